/*
 * Tests for Money, a fixed-point amount kept as a signed 64-bit count of ten-thousandths (1.5 is
 * raw 15000). The tests cover creation from doubles, cents and whole units; Brazilian formatting
 * and parsing; three rounding modes; and overflow, which must throw keva::ErroDinheiro. One test
 * chains format and parse to check that every written form reads back.
 */
#include "common/values/Money.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using keva::Money;

// Ties go to the even digit: 0.00015 is 1.5 ten-thousandths and becomes 2, and 0.00025 is 2.5 and
// also becomes 2. 0.00005 becomes 0. -1.23456 is not a tie and rounds to -12346.
TEST(Money, FromDoubleRoundsHalfToEvenAtTenThousandths)
{
    struct Case { double in; std::int64_t raw; };
    const Case cases[] = {
        {1.5, 15000}, {0.00005, 0}, {0.00015, 2}, {-0.00015, -2}, {0.00025, 2},
        {1234.5678, 12345678}, {-1.23456, -12346}, {0.0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::fromDouble(c.in).raw(), c.raw) << c.in;
}

TEST(Money, FormatsTheBrazilianWay)
{
    // Dots group thousands and a comma separates decimals. For negatives the minus sign comes
    // before "R$".
    EXPECT_EQ(Money::fromCents(123450).formatCurrency(), "R$ 1.234,50");
    EXPECT_EQ(Money::fromCents(5).formatCurrency(), "R$ 0,05");
    EXPECT_EQ(Money::fromCents(-100).formatCurrency(), "-R$ 1,00");
    EXPECT_EQ(Money::fromCents(123456789012).format(), "1.234.567.890,12");
    EXPECT_EQ(Money::fromUnits(1000).format(), "1.000,00");
    // digits beyond the centavo are rounded half to even when shown
    EXPECT_EQ(Money::fromRaw(10050).format(), "1,00");
    // Raw 10150 is 1,0150, halfway between 1,01 and 1,02, so the even 1,02 is shown; raw 10050
    // shows 1,00 for the same reason.
    EXPECT_EQ(Money::fromRaw(10150).format(), "1,02");
    EXPECT_EQ(Money().formatCurrency(), "R$ 0,00");
}

TEST(Money, ParsesTypedAmounts)
{
    struct Case { const char *in; std::int64_t raw; };
    // A dot followed by exactly three digits is read as a thousands mark ("1.234" is 1234). Other
    // dot forms are decimals ("1.5", "12.3456"). Parentheses mean a negative. Parsed digits past
    // four decimals are rounded half to even, so "0,00015" is raw 2. The two int64 limits parse
    // exactly.
    const Case ok[] = {
        {"1.234,50", 12345000}, {"1234,5", 12345000}, {"R$ 1.234,50", 12345000},
        {"-12", -120000}, {"0,00005", 0}, {"0,00015", 2}, {"1234.50", 12345000},
        {"1.234", 12340000}, {",5", 5000}, {"(1,00)", -10000},
        {"1.234.567,89", 12345678900}, {"1.234.567", 12345670000}, {"999.999,99", 9999999900},
        {"1.5", 15000}, {"0.5", 5000}, {"12.3456", 123456}, {"0,125", 1250},
        {"000000000000000000001,00", 10000},
        // what format() and formatCurrency() write, negatives included
        {"-R$ 1,50", -15000}, {"R$ -1,50", -15000}, {"- R$ 1.234,50", -12345000},
        {"(R$ 1,50)", -15000}, {"-1.234.567,89", -12345678900}, {"R$ 0,00", 0},
        {"922.337.203.685.477,5807", std::numeric_limits<std::int64_t>::max()},
        {"-922.337.203.685.477,5808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto &c : ok) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->raw(), c.raw) << c.in;
    }
    // Rejected input yields an empty optional, not zero. A leading "0" group ("0.125",
    // "01.234,00") makes the thousands reading invalid.
    const char *bad[] = {
        "", " ", "abc", "1,2,3", "12a", "R$", "-", "1e5", "999999999999999999999",
        // thousands dots that do not group exactly three digits
        "1.000.00", "10.5,00", "1.23,45", "1.2345,00", "1234.567", "0.125", "01.234,00",
        ".123", "1..234", "1.234.", "1.234.5678", "12.34.567,00", "1,234.50",
        // two signs, a sign in the wrong place, out of range
        "--1", "-(1,00)", "-R$ -1", "R$ 1-", "1 000,00", "922.337.203.685.477,5808",
    };
    for (const char *b : bad)
        EXPECT_FALSE(Money::parse(QString::fromUtf8(b)).has_value()) << b;
}

TEST(Money, ReadsBackEveryFormItWrites)
{
    // The extremes are cut to multiples of 100 raw, so rounding them to cents changes nothing and
    // cannot overflow.
    const std::int64_t raws[] = {
        0, 1, -1, 10000, -15000, 12345000, -12345678900, 9999999999999,
        std::numeric_limits<std::int64_t>::max() / 100 * 100,
        std::numeric_limits<std::int64_t>::min() / 100 * 100,
    };
    for (std::int64_t raw : raws) {
        const Money m = Money::fromRaw(raw);
        SCOPED_TRACE(m.format(4).toStdString());
        for (const QString &texto : {m.format(4), m.format(), m.formatCurrency()}) {
            const auto lido = Money::parse(texto);
            ASSERT_TRUE(lido.has_value()) << texto.toStdString();
            // format(4) keeps all four decimals and must read back exactly. format() and
            // formatCurrency() show cents, so they read back as the half-even rounding to two
            // places.
            EXPECT_EQ(*lido, texto == m.format(4) ? m : m.roundedHalfEven(2)) << texto.toStdString();
        }
    }
    // The extremes are shown without throwing.
    EXPECT_EQ(Money::fromRaw(std::numeric_limits<std::int64_t>::max()).format(4), "922.337.203.685.477,5807");
    // The minimum ends in ...477,5808. The 08 past the cents is below half, so it shows ,58 rather
    // than rounding to ,59.
    EXPECT_EQ(Money::fromRaw(std::numeric_limits<std::int64_t>::min()).formatCurrency(), "-R$ 922.337.203.685.477,58");
}

TEST(Money, OutOfRangeIsAnErrorNeverAnotherAmount)
{
    const Money max = Money::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Money min = Money::fromRaw(std::numeric_limits<std::int64_t>::min());
    // One trillion units is raw 1e16, so multiplying it by 1000 gives 1e19, past the int64 maximum
    // of about 9.22e18.
    const Money trilhao = Money::fromUnits(1'000'000'000'000);
    const Money umDecimoMilesimo = Money::fromRaw(1);
    const struct {
        const char *caso;
        std::function<Money()> conta;
    } casos[] = {
        {"max + 0,0001", [&] { return max + umDecimoMilesimo; }},
        {"min - 0,0001", [&] { return min - umDecimoMilesimo; }},
        {"-min", [&] { return -min; }},
        {"+=", [&] { Money m = max; m += umDecimoMilesimo; return m; }},
        {"-=", [&] { Money m = min; m -= umDecimoMilesimo; return m; }},
        {"vezes inteiro", [&] { return trilhao * 1000; }},
        {"vezes dinheiro", [&] { return trilhao * trilhao; }},
        {"dividido por 0,0001", [&] { return trilhao.dividedBy(umDecimoMilesimo); }},
        {"dividido por zero", [&] { return trilhao.dividedBy(Money()); }},
        {"dividido por zero inteiro", [&] { return trilhao.dividedBy(std::int64_t(0)); }},
        {"min dividido por -1", [&] { return min.dividedBy(std::int64_t(-1)); }},
        {"fromDouble(1e15)", [] { return Money::fromDouble(1e15); }},
        {"fromDouble(-1e300)", [] { return Money::fromDouble(-1e300); }},
        {"fromDouble(9.3e14)", [] { return Money::fromDouble(9.3e14); }},
        {"fromDouble(inf)", [] { return Money::fromDouble(std::numeric_limits<double>::infinity()); }},
        {"fromDouble(NaN)", [] { return Money::fromDouble(std::numeric_limits<double>::quiet_NaN()); }},
        {"fromUnits", [] { return Money::fromUnits(std::numeric_limits<std::int64_t>::max() / 1000); }},
        {"fromCents", [] { return Money::fromCents(std::numeric_limits<std::int64_t>::min() / 10); }},
        {"arredondar o máximo", [&] { return max.roundedHalfEven(0); }},
        {"arredondar o mínimo", [&] { return min.roundedHalfAway(0); }},
    };
    for (const auto &c : casos)
        EXPECT_THROW(c.conta(), keva::ErroDinheiro) << c.caso;
    // Just inside the range still works.
    EXPECT_EQ((max - umDecimoMilesimo + umDecimoMilesimo), max);
    EXPECT_EQ(Money::fromDouble(9.2e14).raw(), 9200000000000000000LL);
    EXPECT_EQ(Money::fromDouble(-9.2e14).raw(), -9200000000000000000LL);
    EXPECT_EQ(trilhao.dividedBy(Money::fromUnits(1000)), Money::fromUnits(1'000'000'000));
    // Truncation moves toward zero, so even the minimum can drop its last two digits without
    // overflowing.
    EXPECT_EQ(min.truncated(2).raw(), std::numeric_limits<std::int64_t>::min() / 100 * 100);
}

TEST(Money, RoundingModes)
{
    // Half-away sends ties away from zero for either sign, half-even sends them to the even digit,
    // and truncated drops digits toward zero (-19999 becomes -19900). Four places is the full
    // precision, so it changes nothing.
    EXPECT_EQ(Money::fromRaw(10050).roundedHalfAway(2).raw(), 10100);
    EXPECT_EQ(Money::fromRaw(-10050).roundedHalfAway(2).raw(), -10100);
    EXPECT_EQ(Money::fromRaw(10049).roundedHalfAway(2).raw(), 10000);
    EXPECT_EQ(Money::fromRaw(10050).roundedHalfEven(2).raw(), 10000);
    EXPECT_EQ(Money::fromRaw(10150).roundedHalfEven(2).raw(), 10200);
    EXPECT_EQ(Money::fromRaw(19999).truncated(2).raw(), 19900);
    EXPECT_EQ(Money::fromRaw(-19999).truncated(2).raw(), -19900);
    EXPECT_EQ(Money::fromRaw(12345).roundedHalfAway(4).raw(), 12345);
}

TEST(Money, ArithmeticIsExact)
{
    // 0.1 + 0.2 is exactly 0.3, unlike doubles
    EXPECT_EQ(Money::parse("0,1")->raw() + Money::parse("0,2")->raw(), Money::parse("0,3")->raw());
    // Multiplying two Money values scales the product back to four decimals: 1000 × 0,03 is
    // exactly 30.
    EXPECT_EQ((Money::fromUnits(1000) * Money::parse("0,03").value()).raw(), Money::fromUnits(30).raw());
    // 10 divided by 3 is kept at four decimals, 3,3333 (raw 33333).
    EXPECT_EQ(Money::fromUnits(10).dividedBy(3).raw(), 33333);
        EXPECT_LT(Money::fromCents(1), Money::fromCents(2));
}
