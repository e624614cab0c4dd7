/*
 * Tests general helpers: month arithmetic and month length on QDate, digit extraction, CPF and
 * CNPJ formatting and check-digit validation, rounding of Money to a number of decimals, a key
 * filter for numeric fields, and reading a date typed into a masked field. Most tests are tables
 * of input and expected output, with the input echoed on failure.
 */
#include "common/values/Rotinas.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {
// Parses a dd/MM/yyyy literal; text that does not match gives an invalid QDate.
QDate d(const char *ddmmyyyy) { return QDate::fromString(QString::fromLatin1(ddmmyyyy), u"dd/MM/yyyy"); }
}

TEST(Rotinas, SomarMesesKeepsTheDayOrFallsOnTheMonthsLastDay)
{
    // When the target month is shorter, the day is clamped to its last day: 31/01/2021 plus 1
    // gives 28/02/2021, and 29/02/2020 plus 12 gives 28/02/2021. Otherwise the day is kept, and
    // the year carries, as 15/11/2021 plus 14 gives 15/01/2023.
    struct Case { const char *de; int meses; const char *para; };
    const Case cases[] = {
        {"31/01/2021", 1, "28/02/2021"}, {"31/01/2020", 1, "29/02/2020"},
        {"31/03/2021", 1, "30/04/2021"}, {"30/11/2021", 2, "30/01/2022"},
        {"31/05/2021", 0, "31/05/2021"}, {"31/12/2021", 2, "28/02/2022"},
        {"29/02/2020", 12, "28/02/2021"}, {"30/01/2024", 1, "29/02/2024"},
        {"15/11/2021", 14, "15/01/2023"}, {"31/08/2021", 1, "30/09/2021"},
        {"31/10/2021", 1, "30/11/2021"}, {"31/07/2021", 11, "30/06/2022"},
        // not used by callers, but must not leave the calendar
        {"15/01/2021", -1, "15/12/2020"}, {"31/03/2021", -1, "28/02/2021"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SomarMeses(c.meses, d(c.de)), d(c.para)) << c.de << " + " << c.meses;
    // An invalid date stays invalid instead of becoming a real date.
    EXPECT_FALSE(SomarMeses(1, QDate()).isValid());
}

TEST(Rotinas, UltimoDiaMes)
{
    EXPECT_EQ(UltimoDiaMes(d("15/02/2024")), 29);
    EXPECT_EQ(UltimoDiaMes(d("15/02/2023")), 28);
    EXPECT_EQ(UltimoDiaMes(d("10/12/2023")), 31);
    EXPECT_EQ(UltimoDiaMes(d("01/04/2023")), 30);
    EXPECT_EQ(UltimoDiaMes(d("15/02/1900")), 28);
    EXPECT_EQ(UltimoDiaMes(d("15/02/2000")), 29);
    // An invalid date has no month, and the expected result is 0.
    EXPECT_EQ(UltimoDiaMes(QDate()), 0);
}

TEST(Rotinas, SomenteDigitos)
{
    EXPECT_EQ(SomenteDigitos(u" 111.444.777-35 "_s), u"11144477735"_s);
    EXPECT_EQ(SomenteDigitos(u"11.222.333/0001-81"_s), u"11222333000181"_s);
    EXPECT_EQ(SomenteDigitos(u"a1b2 c3"_s), u"123"_s);
    EXPECT_EQ(SomenteDigitos(u"٣"_s), QString());   // other scripts' digits are not 0-9
    EXPECT_EQ(SomenteDigitos(QString()), QString());
}

TEST(Rotinas, FormatarCPFeCNPJ)
{
    // CPF formatting pads to 11 digits when there are 7 to 11 digits ("1234567" becomes
    // 000.012.345-67) and returns empty otherwise. CNPJ pads to 14 from 12 to 14 digits.
    // Surrounding spaces are ignored.
    struct Case { const char *in; const char *cpf; const char *cnpj; };
    const Case cases[] = {
        {"1234567890", "012.345.678-90", ""},
        {"12345678901", "123.456.789-01", ""},
        {" 12345678901 ", "123.456.789-01", ""},
        {"1234567", "000.012.345-67", ""},
        {"123456", "", ""},
        {"", "", ""},
        {"123456789012", "", "00.123.456/7890-12"},
        {"1234567000195", "", "01.234.567/0001-95"},
        {"11222333000181", "", "11.222.333/0001-81"},
        {"112223330001811", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatarCPF(QString::fromLatin1(c.in)), QString::fromLatin1(c.cpf)) << c.in;
        EXPECT_EQ(FormatarCNPJ(QString::fromLatin1(c.in)), QString::fromLatin1(c.cnpj)) << c.in;
    }
}

TEST(Rotinas, ValidarCPF)
{
    // The check digits are what decide: all-zero and repeated-digit numbers pass. Only dots, a
    // dash and surrounding spaces are allowed as extra characters, so slashes and inner spaces
    // fail, as do 10 or 12 digits.
    for (const char *ok : {"111.444.777-35", "11144477735", " 111.444.777-35 ", "123.456.789-09",
                           "000.000.000-00", "111.111.111-11"})
        EXPECT_TRUE(ValidarCPF(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"111.444.777-36", "111.444.777-3", "111.444.777-3a", "111/444/777-35",
                            "1114447773", "111444777350", "", "   ", "123.456.789-00", "111 444 777 35"})
        EXPECT_FALSE(ValidarCPF(QString::fromLatin1(bad))) << bad;
}

TEST(Rotinas, ValidarCNPJ)
{
    for (const char *ok : {"11.222.333/0001-81", "11222333000181", " 11.222.333/0001-81 ",
                           "00.000.000/0000-00", "60.746.948/0001-12"})
        EXPECT_TRUE(ValidarCNPJ(QString::fromLatin1(ok))) << ok;
    // Letter O in place of zeros, letters, 15 digits and inner spaces are rejected.
    for (const char *bad : {"11.222.333/0001-82", "11.222.333/0001-8", "11.222.333/0OO1-81",
                            "11a22333000181", "112223330001811", "", "11 222 333 0001 81"})
        EXPECT_FALSE(ValidarCNPJ(QString::fromLatin1(bad))) << bad;
}

// The raw value has four decimals, so with decimais 2 the value 10050 (1,0050) is a tie and goes
// away from zero, to 10100. With 4 or more places there is nothing to round.
TEST(Rotinas, ArredondarValorHalfAwayFromZero)
{
    struct Case { int decimais; std::int64_t de; std::int64_t para; };
    const Case cases[] = {
        {2, 10050, 10100}, {2, -10050, -10100}, {2, 10049, 10000}, {2, -10049, -10000},
        {0, 25000, 30000}, {0, -25000, -30000}, {0, 24999, 20000},
        {1, 12500, 13000}, {3, 12345, 12350}, {3, -12345, -12350},
        {4, 12345, 12345}, {5, 12345, 12345}, {2, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArredondarValor(c.decimais, Money::fromRaw(c.de)).raw(), c.para)
            << c.decimais << " " << c.de;
}

TEST(Rotinas, TeclaNumericaAceita)
{
    // Characters accepted are digits, Enter (CR), Backspace and Escape. Letters, sign, separators,
    // space, Tab and the Ctrl+V control character are rejected.
    for (QChar c : u"0123456789\r\b\x1b"_s)
        EXPECT_TRUE(TeclaNumericaAceita(c)) << int(c.unicode());
    for (QChar c : u"a-., /\t\x16"_s)
        EXPECT_FALSE(TeclaNumericaAceita(c)) << int(c.unicode());

    struct Case { int tecla; const char *texto; bool aceita; };
    // With a key code, keys that bring no text (arrows, F5), Delete and Tab are accepted even
    // though Tab's character alone is rejected. Ctrl+V and space stay rejected.
    const Case cases[] = {
        {Qt::Key_5, "5", true}, {Qt::Key_A, "a", false}, {Qt::Key_Minus, "-", false},
        {Qt::Key_Return, "\r", true}, {Qt::Key_Enter, "\r", true}, {Qt::Key_Backspace, "\b", true},
        {Qt::Key_Escape, "\x1b", true}, {Qt::Key_Left, "", true}, {Qt::Key_Delete, "\x7f", true},
        {Qt::Key_Tab, "\t", true}, {Qt::Key_F5, "", true}, {Qt::Key_V, "\x16", false},
        {Qt::Key_Space, " ", false}, {Qt::Key_unknown, "x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeclaNumericaAceita(c.tecla, QString::fromLatin1(c.texto)), c.aceita) << c.tecla;
}

TEST(Rotinas, LerDataDigitadaReadsTheMaskedField)
{
    struct Case { const char *in; const char *data; };
    // Mask fillers '_' and spaces are dropped and single digits are padded ("5_/3_/2020" gives
    // 05/03/2020). An impossible date, an incomplete year, a missing part or an extra part gives
    // no value.
    const Case cases[] = {
        {"05/03/2020", "05/03/2020"}, {"5/3/2020", "05/03/2020"}, {"5_/3_/2020", "05/03/2020"},
        {" 5/03/2020", "05/03/2020"}, {"29/02/2024", "29/02/2024"},
        {"29/02/2023", nullptr}, {"31/04/2021", nullptr}, {"__/__/____", nullptr}, {"  /  /    ", nullptr},
        {"//", nullptr}, {"05/03/20__", nullptr}, {"05/03", nullptr}, {"", nullptr},
        {"aa/bb/cccc", nullptr}, {"05/13/2020", nullptr}, {"00/01/2020", nullptr}, {"05/03/2020/1", nullptr},
    };
    for (const auto &c : cases) {
        const auto r = lerDataDigitada(QString::fromLatin1(c.in));
        // A nullptr expected date marks a case that must be rejected.
        if (c.data) {
            ASSERT_TRUE(r.has_value()) << c.in;
            EXPECT_EQ(*r, d(c.data)) << c.in;
        } else {
            EXPECT_FALSE(r.has_value()) << c.in;
        }
    }
}
