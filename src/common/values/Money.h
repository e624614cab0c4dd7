#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace keva {

// An amount that does not fit the money range (about ±922 trillion reais),
// a division by zero or a real that is not a number. Arithmetic never wraps
// into another amount: it throws this instead. what() is in Portuguese.
class ErroDinheiro : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Exact amount with four decimal places, held as ten-thousandths (the
// database's currency type). Never goes through a double except when a
// caller explicitly converts from or to one.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { Money m; m.raw_ = tenThousandths; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromRaw(mul(cents, 100)); }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(mul(units, Scale)); }
    // Rounds half to even at 0.0001. Throws ErroDinheiro for a real out of
    // range, infinite or not a number.
    static Money fromDouble(double value);
    // Reads "1.234,50", "1234,5", "-12", "R$ 1.234,50", "-R$ 1,50",
    // "R$ -1,50", "(1,00)" and also "1234.50" (a lone dot not followed by
    // exactly three digits is a decimal point). Thousands dots must group
    // exactly three digits ("1.234.567,89"). Rounds half to even beyond four
    // decimals. Empty, malformed or out-of-range text gives nothing: it is
    // what the user typed, and each screen says so in its own words.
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

    // Every operation below throws ErroDinheiro when the result is out of range.
    constexpr Money operator+(Money o) const { return fromRaw(add(raw_, o.raw_)); }
    constexpr Money operator-(Money o) const { return fromRaw(sub(raw_, o.raw_)); }
    constexpr Money operator-() const { return fromRaw(sub(0, raw_)); }
    constexpr Money &operator+=(Money o) { raw_ = add(raw_, o.raw_); return *this; }
    constexpr Money &operator-=(Money o) { raw_ = sub(raw_, o.raw_); return *this; }
    constexpr Money operator*(std::int64_t n) const { return fromRaw(mul(raw_, n)); }
    // Product of two amounts, rounded half to even at 0.0001.
    Money operator*(Money o) const;
    // Quotient rounded half to even at 0.0001; division by zero throws.
    Money dividedBy(Money o) const;
    Money dividedBy(std::int64_t n) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    [[noreturn]] static void foraDoLimite();
    static constexpr std::int64_t add(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r)) foraDoLimite();
        return r;
    }
    static constexpr std::int64_t sub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r)) foraDoLimite();
        return r;
    }
    static constexpr std::int64_t mul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r)) foraDoLimite();
        return r;
    }

    std::int64_t raw_ = 0;
};

// Rounds the exact quotient num/den half to even (den != 0). Throws
// ErroDinheiro when the result does not fit 64 bits.
std::int64_t divRoundHalfEven(__int128 num, __int128 den);

} // namespace keva

Q_DECLARE_METATYPE(keva::Money)
