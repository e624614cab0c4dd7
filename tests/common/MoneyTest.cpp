#include "common/values/Money.h"

#include <gtest/gtest.h>

using keva::Money;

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
    EXPECT_EQ(Money::fromCents(123450).formatCurrency(), "R$ 1.234,50");
    EXPECT_EQ(Money::fromCents(5).formatCurrency(), "R$ 0,05");
    EXPECT_EQ(Money::fromCents(-100).formatCurrency(), "-R$ 1,00");
    EXPECT_EQ(Money::fromCents(123456789012).format(), "1.234.567.890,12");
    EXPECT_EQ(Money::fromUnits(1000).format(), "1.000,00");
    // digits beyond the centavo are rounded half to even when shown
    EXPECT_EQ(Money::fromRaw(10050).format(), "1,00");
    EXPECT_EQ(Money::fromRaw(10150).format(), "1,02");
    EXPECT_EQ(Money().formatCurrency(), "R$ 0,00");
}

TEST(Money, ParsesTypedAmounts)
{
    struct Case { const char *in; std::int64_t raw; };
    const Case ok[] = {
        {"1.234,50", 12345000}, {"1234,5", 12345000}, {"R$ 1.234,50", 12345000},
        {"-12", -120000}, {"0,00005", 0}, {"0,00015", 2}, {"1234.50", 12345000},
        {"1.234", 12340000}, {",5", 5000}, {"(1,00)", -10000},
    };
    for (const auto &c : ok) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->raw(), c.raw) << c.in;
    }
    for (const char *bad : {"", " ", "abc", "1,2,3", "12a", "R$", "-", "1e5", "999999999999999999999"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, RoundingModes)
{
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
    EXPECT_EQ((Money::fromUnits(1000) * Money::parse("0,03").value()).raw(), Money::fromUnits(30).raw());
    EXPECT_EQ(Money::fromUnits(10).dividedBy(3).raw(), 33333);
    EXPECT_EQ(Money::fromUnits(1).dividedBy(Money()).raw(), 0);
    EXPECT_LT(Money::fromCents(1), Money::fromCents(2));
}
