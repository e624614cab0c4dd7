#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace keva {

// Exact amount with four decimal places, held as ten-thousandths (the
// database's currency type). Never goes through a double except when a
// caller explicitly converts from or to one.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { Money m; m.raw_ = tenThousandths; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromRaw(cents * 100); }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half to even at 0.0001.
    static Money fromDouble(double value);
    // Parses "1.234,50", "1234,5", "-12", "R$ 1.234,50" and also "1234.50"
    // when the text has a single dot and no comma. Rounds half to even beyond
    // four decimals. Empty or malformed text gives nothing.
    static std::optional<Money> parse(const QString &text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / Scale; }
    constexpr bool isZero() const { return raw_ == 0; }

    // "1.234,50" (two decimals, half to even for the digits dropped).
    QString format(int decimals = 2) const;
    // "R$ 1.234,50" with a plain blank, "-R$ 1,00" for negatives.
    QString formatCurrency() const;

    // Rounding to fewer decimals (0..4).
    Money roundedHalfEven(int decimals) const;
    Money truncated(int decimals) const;
    // Half away from zero; 0 and decimals >= 4 unchanged.
    Money roundedHalfAway(int decimals) const;

    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money operator-() const { return fromRaw(-raw_); }
    Money &operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money &operator-=(Money o) { raw_ -= o.raw_; return *this; }
    Money operator*(std::int64_t n) const { return fromRaw(raw_ * n); }
    // Product of two amounts, rounded half to even at 0.0001.
    Money operator*(Money o) const;
    // Quotient rounded half to even at 0.0001; division by zero gives zero.
    Money dividedBy(Money o) const;
    Money dividedBy(std::int64_t n) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t raw_ = 0;
};

// Rounds the exact quotient num/den half to even (den != 0).
std::int64_t divRoundHalfEven(__int128 num, __int128 den);

} // namespace keva

Q_DECLARE_METATYPE(keva::Money)
