#pragma once

#include <QByteArray>
#include <QString>

namespace keva {

// The updater program is only ever started after its signature has been
// checked against the maker's public key (an installation setting).
QString nomeAtualizador();
// Hex Ed25519 public key: CHEQUESKEVA_UPDATE_PUBLIC_KEY, else the build
// setting; empty when none is configured.
QByteArray chavePublicaAtualizacao();
// True when `assinatura` is a valid detached signature of `dados` by `chave`.
bool assinaturaValida(const QByteArray &dados, const QByteArray &assinatura, const QByteArray &chave);
// True when the file at `caminho` and its signature file (`caminho` + ".sig")
// verify with the configured key.
bool atualizadorVerificado(const QString &caminho);

} // namespace keva
