#pragma once

#include <QString>

struct sqlite3;

namespace keva::sql {

// Registers on a connection what the system's statements rely on: text
// compared without regard to case (accented letters too) through the NOCASE
// collation and Like, and the functions Int, DateValue, Date, Now, Year,
// Month, Day, Str, Val and IIf.
void registrarFuncoes(sqlite3 *db);

// The comparisons behind them, exposed for tests and for in-memory sorting.
int compararSemCaixa(const QString &a, const QString &b);
bool combina(const QString &texto, const QString &padrao, QChar escape = QChar());
// Val(): the number at the start of a text (blanks ignored), 0 when none.
double valDeTexto(const QString &texto, bool *inteiro = nullptr);

} // namespace keva::sql
