/*
 * Checks an updater file against a detached Ed25519 signature with libsodium. The public key comes
 * from the environment variable, else from the build macro, and is converted from hex to bytes.
 * The program and its ".sig" companion are each read whole. A file that cannot be opened, a key or
 * signature of the wrong size, or libsodium failing to start all give false rather than an
 * exception.
 */
#include "shell/Atualizacao.h"

#include <QFile>
#include <sodium.h>

namespace keva {

QString nomeAtualizador() { return QStringLiteral("AtualizaChequeKEVA"); }

QByteArray chavePublicaAtualizacao()
{
    QByteArray hex = qgetenv("CHEQUESKEVA_UPDATE_PUBLIC_KEY");
    if (hex.isEmpty()) hex = QByteArray(KEVA_UPDATE_PUBLIC_KEY);
    // trimmed() drops blanks or a trailing newline around the setting before fromHex, which skips
    // any character that is not a hex digit.
    return QByteArray::fromHex(hex.trimmed());
}

bool assinaturaValida(const QByteArray &dados, const QByteArray &assinatura, const QByteArray &chave)
{
    if (sodium_init() < 0) return false;
    // A key or signature of the wrong length is refused before libsodium is called; this includes
    // the empty key produced when nothing is configured.
    if (chave.size() != crypto_sign_PUBLICKEYBYTES || assinatura.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                       reinterpret_cast<const unsigned char *>(dados.constData()),
                                       static_cast<unsigned long long>(dados.size()),
                                       reinterpret_cast<const unsigned char *>(chave.constData())) == 0;
}

bool atualizadorVerificado(const QString &caminho)
{
    QFile programa(caminho), assinatura(caminho + QStringLiteral(".sig"));
    if (!programa.open(QIODevice::ReadOnly) || !assinatura.open(QIODevice::ReadOnly)) return false;
    return assinaturaValida(programa.readAll(), assinatura.readAll(), chavePublicaAtualizacao());
}

} // namespace keva
