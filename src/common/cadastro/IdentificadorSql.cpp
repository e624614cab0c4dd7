/*
 * Accepts only a name of 1 to 64 ASCII letters, underscores or digits, with no leading digit, and
 * returns it unchanged. For example, "COD_CLI" passes, while "1A" and "NOME CLI" throw.
 */
#include "common/cadastro/IdentificadorSql.h"

#include <stdexcept>

namespace keva {

QString identificadorSql(const QString &nome)
{
    bool ok = !nome.isEmpty() && nome.size() <= 64;
    for (qsizetype i = 0; ok && i < nome.size(); ++i) {
        const QChar c = nome[i];
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digito = c >= u'0' && c <= u'9';
        ok = letra || (digito && i > 0);
    }
    if (!ok)
        throw std::invalid_argument("nome de tabela ou coluna inválido: " + nome.toStdString());
    return nome;
}

} // namespace keva
