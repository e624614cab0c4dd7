#pragma once

#include <QString>

namespace keva {

// Table and column names given to the generic screens come from fixed lists
// in the callers' code. This is the last guard before such a name is written
// into a statement: a plain identifier passes unchanged, anything else throws
// std::invalid_argument (a programming error, never user input).
QString identificadorSql(const QString &nome);

} // namespace keva
