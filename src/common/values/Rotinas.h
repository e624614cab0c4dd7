#pragma once

#include "common/values/Money.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

namespace keva {

// Adds whole months; a day that does not exist in the target month falls on
// that month's last day (31/01 + 1 -> 28/02 or 29/02). Invalid date -> invalid.
QDate SomarMeses(int meses, QDate data);
// Number of days of the date's month (28..31); 0 for an invalid date.
int UltimoDiaMes(QDate data);

// Trims, then keeps only the characters 0-9.
QString SomenteDigitos(const QString &texto);
// "999.999.999-99"; 7 to 10 characters are zero-padded; other lengths give "".
QString FormatarCPF(const QString &texto);
// "99.999.999/9999-99"; 12 or 13 characters are zero-padded; other lengths give "".
QString FormatarCNPJ(const QString &texto);
// Check digits of a CPF, with or without "." and "-".
bool ValidarCPF(const QString &texto);
// Check digits of a CNPJ, with or without ".", "/" and "-".
bool ValidarCNPJ(const QString &texto);

// Half away from zero to 0..3 decimals; 0 and 4 or more decimals unchanged.
Money ArredondarValor(int decimais, Money valor);

// Key filter of code fields: digits, Enter, Backspace and Esc pass.
bool TeclaNumericaAceita(QChar c);
// Same test for a key event (Qt::Key plus the text it types). Keys that type
// no character (arrows, Tab, Delete, F-keys) are left alone.
bool TeclaNumericaAceita(int tecla, const QString &texto);

// Text of a masked date field ("!99/99/9999;1;_"): dd/mm/yyyy, where the
// mask's blanks ("_" or " ") around the digits of each part are ignored.
std::optional<QDate> lerDataDigitada(const QString &texto);

} // namespace keva
