/*
 * Presents query rows as a report source and takes each column's kind from the SQL type declared
 * for it.
 */
#include "common/report/FonteLinhas.h"

namespace keva {

FonteLinhas::FonteLinhas(Linhas linhas) : linhas_(std::move(linhas)) {}

std::optional<TipoCampo> FonteLinhas::fieldType(int field) const
{
    // Matches prefixes of the upper-cased declared type, so "DATETIME" gives DataHora and
    // "INTEGER" gives Inteiro. Any other type returns nothing, which leaves effectiveType to infer
    // the kind from the values.
    const QString tipo = linhas_.tipoDeclarado(field).toUpper();
    if (tipo.startsWith(QLatin1String("MONEY")) || tipo.startsWith(QLatin1String("CURRENCY"))) return TipoCampo::Dinheiro;
    if (tipo.startsWith(QLatin1String("DATE"))) return TipoCampo::DataHora;
    if (tipo.startsWith(QLatin1String("INT"))) return TipoCampo::Inteiro;
    if (tipo.startsWith(QLatin1String("TEXT")) || tipo.startsWith(QLatin1String("VARCHAR")) || tipo.startsWith(QLatin1String("CHAR"))
        || tipo.startsWith(QLatin1String("LONGTEXT")) || tipo.startsWith(QLatin1String("MEMO")))
        return TipoCampo::Texto;
    return std::nullopt;
}

} // namespace keva
