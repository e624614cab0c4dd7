/*
 * Table-driven checks of the report formatters: formatNumber and formatDateTime apply a mask to a
 * value, formatValue chooses the formatting from the value's type and can blank zeros, and
 * monthName and weekdayName give Portuguese names. Each expected text follows Brazilian
 * conventions: '.' groups thousands, ',' marks decimals, and '$' in a mask becomes "R$ ". Number
 * masks hold up to three sections separated by ';', for positive, negative and zero values.
 */
#include "common/report/Format.h"
#include "common/values/Money.h"
#include "ImprimirQString.h"

#include <gtest/gtest.h>

using keva::Money;
using namespace keva::report;

namespace {

QVariant money(const char *text)
{
    // The parse result is dereferenced without a check, so each literal given here must be an
    // amount written with a decimal comma.
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

} // namespace

TEST(ReportFormat, NumberMasks)
{
    struct Case { QVariant value; const char *mask; const char *expected; };
    // Worked cases: 999,995 rounds half away from zero to 1000,00 and then gains its dot as
    // 1.000,00; the double 2.675 lies just below 2.675 in binary, but its shortest decimal text
    // "2.675" is what gets rounded, giving 2,68; 0.1 + 0.2 prints as 0.30000000000000004 and
    // becomes 0,30.
    const Case cases[] = {
        // money in detail lines: negatives in parentheses
        {money("1234,5"), "#,0.00;(#,0.00)", "1.234,50"},
        {money("-1234,5"), "#,0.00;(#,0.00)", "(1.234,50)"},
        {money("0"), "#,0.00;(#,0.00)", "0,00"},
        {money("1234567,891"), "#,0.00;-#,0.00", "1.234.567,89"},
        {money("-0,5"), "#,0.00;-#,0.00", "-0,50"},
        {money("-200"), "#,0.00;- #,0.00", "- 200,00"},
        // totals: the currency symbol of the locale
        {money("1234,5"), "$#,0.00;-$#,0.00", "R$ 1.234,50"},
        {money("-1234,5"), "$#,0.00;-$#,0.00", "-R$ 1.234,50"},
        {money("-7"), "$#,0.00;($#,0.00)", "(R$ 7,00)"},
        {money("1234,5"), "R$ #,#0.00", "R$ 1.234,50"},   // captions write the symbol out
        {money("-1234,5"), "#,#0.00;(#,#0.00)", "(1.234,50)"},
        // counts
        {QVariant(qint64(12345)), "#,0;-#,0", "12.345"},
        {QVariant(0), "#,0;-#,0", "0"},
        {QVariant(-3), "#,0;-#,0", "-3"},
        {QVariant(7), "#000", "007"},
        // rounding half away from zero, exact for Money, at the mask's places
        {money("0,005"), "#,0.00", "0,01"},
        {money("-0,005"), "#,0.00;-#,0.00", "-0,01"},
        {money("2,675"), "#,0.00", "2,68"},
        {money("999,995"), "#,0.00", "1.000,00"},
        {QVariant(2.675), "0.00", "2,68"},   // the double's shortest decimal text is rounded
        {QVariant(0.1 + 0.2), "0.00", "0,30"},
        // a negative that rounds to zero shows as zero, without sign
        {money("-0,004"), "#,0.00;(#,0.00)", "0,00"},
        {money("-0,004"), "#,0.00;-#,0.00;'zero'", "zero"},
        // one section: a minus sign in front; empty negative section = positive section
        {money("-5"), "$#,0.00", "-R$ 5,00"},
        {money("-5"), "#,0.00;;", "-5,00"},
        // optional decimals and literals
        {QVariant(1.5), "0.0#", "1,5"},
        {QVariant(1.256), "0.0#", "1,26"},
        {QVariant(3), "0 'dias'", "3 dias"},
        {QVariant(0), "#", ""},
        {QVariant(1234567), "0", "1234567"},
        // plain display
        {QVariant(1234.5), "", "1234,5"},
        {QVariant(-2), "", "-2"},
    };
    // All rows share one assertion, so the mask and value are streamed to name the failing row.
    for (const auto &c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value.toString().toStdString();
}

TEST(ReportFormat, DateMasks)
{
    // 3 July 2023 was a Monday; 5 March 2020 a Thursday.
    const QDateTime jul(QDate(2023, 7, 3), QTime(9, 5, 7));
    const QDateTime mar(QDate(2020, 3, 5), QTime(14, 30, 0));
    struct Case { QDateTime value; const char *mask; const char *expected; };
    // Tokens: d/dd day, ddd/dddd short and long weekday, m/mm month but minutes after an hour
    // token, mmm/mmmm short and long month, nn minutes, yy two-digit year while yyy and yyyy give
    // four, ddddd the short date, c the date plus the time unless it is midnight; quoted text is
    // literal and upper case acts like lower case.
    const Case cases[] = {
        {jul, "dd/mm/yyyy", "03/07/2023"},
        {jul, "d/m/yy", "3/7/23"},
        {jul, "mmmm - yyyy", "julho - 2023"},
        {mar, "mmmm - yyyy", "março - 2020"},
        {jul, "dddd, dd 'de' mmmm 'de' yyyy", "segunda-feira, 03 de julho de 2023"},
        {jul, "dddd', 'dd' de 'mmmm' de 'yyyy", "segunda-feira, 03 de julho de 2023"},
        {mar, "dddd', 'dd' de 'mmmm' de 'yyyy", "quinta-feira, 05 de março de 2020"},
        {jul, "'Total do dia 'dd' de 'mmmm':'", "Total do dia 03 de julho:"},
        {jul, "'Total do dia 'dd':'", "Total do dia 03:"},
        {jul, "dd - mmmm - yyyy", "03 - julho - 2023"},
        {jul, "dd/mm/yyyy dddd", "03/07/2023 segunda-feira"},
        {jul, "ddd dd/mmm", "seg 03/jul"},
        {QDateTime(QDate(2023, 7, 8), QTime()), "dddd ddd", "sábado sáb"},
        {mar, "HH:nn", "14:30"},
        {jul, "hh:mm:ss", "09:05:07"},   // m after h is minutes
        {jul, "h:n:s", "9:5:7"},
        {mar, "dd/mm/yyyy hh:nn:ss", "05/03/2020 14:30:00"},
        {mar, "dd/mm/yyy", "05/03/2020"},
        {mar, "ddddd", "05/03/2020"},
        {mar, "c", "05/03/2020 14:30:00"},
        {QDateTime(QDate(2020, 3, 5), QTime(0, 0)), "c", "05/03/2020"},
        {mar, "DD/MM/YYYY", "05/03/2020"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDateTime(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected)) << c.mask;
    // Months are numbered 1 to 12, each with a name.
    for (int m = 1; m <= 12; ++m)
        EXPECT_FALSE(monthName(m).isEmpty());
    EXPECT_EQ(monthName(2), QStringLiteral("fevereiro"));
    // Weekdays count from Monday as 1, as QDate::dayOfWeek does, so 3 is Wednesday.
    EXPECT_EQ(weekdayName(3), QStringLiteral("quarta-feira"));
}

TEST(ReportFormat, ValueByTypeAndBlankWhenZero)
{
    // Without a mask, dates show as dd/mm/yyyy, a date-time keeps its time only when it is not
    // midnight, text loses its trailing blanks and money shows two decimals without a symbol.
    EXPECT_EQ(formatValue(QVariant()), "");
    EXPECT_EQ(formatValue(QVariant(QDate(2020, 3, 5))), "05/03/2020");
    EXPECT_EQ(formatValue(QVariant(QDate(2020, 3, 5)), "mmmm - yyyy"), "março - 2020");
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2020, 3, 5), QTime(14, 30)))), "05/03/2020 14:30:00");
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2020, 3, 5), QTime(0, 0)))), "05/03/2020");
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("BANCO DO BRASIL   "))), "BANCO DO BRASIL");
    EXPECT_EQ(formatValue(money("1234,5")), "1.234,50");
    EXPECT_EQ(formatValue(money("1234,5"), "$#,0.00;($#,0.00)"), "R$ 1.234,50");

    // blank when zero: empty for any zero, the masked text otherwise
    EXPECT_EQ(formatValue(money("0"), "$#,0.00;($#,0.00)", true), "");
    // Blanking covers Money, double and integer zeros alike; a non-zero value such as -3 still
    // goes through its negative section.
    EXPECT_EQ(formatValue(QVariant(0.0), "#,0.00", true), "");
    EXPECT_EQ(formatValue(QVariant(0), "#,0", true), "");
    EXPECT_EQ(formatValue(money("-3"), "$#,0.00;($#,0.00)", true), "(R$ 3,00)");
    EXPECT_EQ(formatValue(money("0"), "$#,0.00;($#,0.00)", false), "R$ 0,00");
    // A null string with blanking on also gives an empty text.
    EXPECT_EQ(formatValue(QVariant(QString()), {}, true), "");
}
