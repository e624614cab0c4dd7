#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace keva::report {

// Display masks of printed reports, read the way the report masks of the old
// desktop tools read them, with Brazilian separators and names.
//
// Numbers: "pos;neg;zero" sections; 0 and # digit places, "," groups
// thousands, "." is the decimal point, "$" is the currency symbol ("R$"),
// quoted text is literal. A negative value shown by a negative section loses
// its sign ("(#,0.00)"); with one section it gets a "-". Rounding is half
// away from zero, exact for Money and integers.
//
// Dates: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h/hh),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, "/" ":" and quoted literals.
// Letters are read without regard to case ("HH:nn").

QString formatNumber(const QVariant &value, const QString &mask);
QString formatDateTime(const QDateTime &value, const QString &mask);

// Chooses by the value's type: Money and numbers through formatNumber, QDate
// and QDateTime through formatDateTime, text right-trimmed. An empty mask
// gives the usual display of the type. Null gives "". With blankWhenZero a
// numeric zero gives "".
QString formatValue(const QVariant &value, const QString &mask = {}, bool blankWhenZero = false);

// True for Money, integers and floating point values.
bool isNumeric(const QVariant &value);
// Zero for numeric values; false for everything else.
bool isZero(const QVariant &value);

QString monthName(int month);       // "janeiro"
QString weekdayName(int dayOfWeek); // 1 = "segunda-feira" ... 7 = "domingo"

} // namespace keva::report
