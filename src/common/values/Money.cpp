#include "common/values/Money.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <cstdlib>

namespace keva {

std::int64_t divRoundHalfEven(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r != 0) {
        __int128 twice = (r < 0 ? -r : r) * 2;
        bool away = twice > den || (twice == den && (q % 2 != 0));
        if (away)
            q += (num < 0) ? -1 : 1;
    }
    return static_cast<std::int64_t>(q);
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.0e14)
        return Money();
    // Round the decimal the double stands for (its shortest round-trip
    // text), not its binary expansion: 0.00015 is a tie and goes to 0.0002.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return fromRaw(static_cast<std::int64_t>(std::nearbyint(value * Scale)));
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    bool negative = false;
    __int128 num = 0, den = 1;
    bool afterPoint = false;
    for (char ch : text) {
        if (ch == '-') { negative = true; continue; }
        if (ch == '.') { afterPoint = true; continue; }
        if (afterPoint && den > (__int128)1000000000000000000LL) break;
        num = num * 10 + (ch - '0');
        if (afterPoint) den *= 10;
    }
    const std::int64_t raw = divRoundHalfEven(num * Scale, den);
    return fromRaw(negative ? -raw : raw);
}

std::optional<Money> Money::parse(const QString &input)
{
    QString t = input.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) { negative = true; t = t.mid(1).trimmed(); }
    else if (t.startsWith(u'(') && t.endsWith(u')')) { negative = true; t = t.mid(1, t.size() - 2).trimmed(); }
    if (t.isEmpty())
        return std::nullopt;
    const int commas = int(t.count(u','));
    const int dots = int(t.count(u'.'));
    QString intPart, fracPart;
    if (commas > 1)
        return std::nullopt;
    if (commas == 1) {
        const int c = int(t.indexOf(u','));
        intPart = t.left(c);
        fracPart = t.mid(c + 1);
        intPart.remove(u'.');
    } else if (dots == 1) {
        // "1234.50": a lone dot followed by other than three digits is a
        // decimal point; "1.234" stays a thousands separator.
        const int d = int(t.indexOf(u'.'));
        if (t.size() - d - 1 == 3) { intPart = t; intPart.remove(u'.'); }
        else { intPart = t.left(d); fracPart = t.mid(d + 1); }
    } else {
        intPart = t;
        intPart.remove(u'.');
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    for (QChar ch : intPart) if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
    for (QChar ch : fracPart) if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
    if (intPart.size() > 14)
        return std::nullopt;
    __int128 units = intPart.isEmpty() ? 0 : intPart.toLongLong();
    __int128 num = units;
    __int128 den = 1;
    for (QChar ch : fracPart) {
        if (den > (__int128)1000000000000000000LL) break; // beyond any meaningful precision
        num = num * 10 + (ch.unicode() - '0');
        den *= 10;
    }
    std::int64_t raw = divRoundHalfEven(num * Scale, den);
    return fromRaw(negative ? -raw : raw);
}

QString Money::format(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Money r = roundedHalfEven(decimals);
    std::int64_t v = r.raw_;
    const bool neg = v < 0;
    unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    unsigned long long units = a / Scale;
    unsigned long long frac = a % Scale;
    QString digits = QString::number(units);
    QString grouped;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += u'.';
        grouped += digits[i];
    }
    if (decimals > 0) {
        QString f = QString::number(frac).rightJustified(4, u'0').left(decimals);
        grouped += u',' + f;
    }
    return neg ? u'-' + grouped : grouped;
}

QString Money::formatCurrency() const
{
    if (raw_ < 0)
        return QStringLiteral("-R$ ") + (-*this).format(2);
    return QStringLiteral("R$ ") + format(2);
}

static std::int64_t stepFor(int decimals)
{
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i) step *= 10;
    return step;
}

Money Money::roundedHalfEven(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t step = stepFor(decimals);
    return fromRaw(divRoundHalfEven(raw_, step) * step);
}

Money Money::truncated(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t step = stepFor(decimals);
    return fromRaw((raw_ / step) * step);
}

Money Money::roundedHalfAway(int decimals) const
{
    if (raw_ == 0 || decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t step = stepFor(decimals);
    if (raw_ > 0)
        return fromRaw(((raw_ + step / 2) / step) * step);
    return fromRaw(((raw_ - step / 2) / step) * step);
}

Money Money::operator*(Money o) const
{
    return fromRaw(divRoundHalfEven(static_cast<__int128>(raw_) * o.raw_, Scale));
}

Money Money::dividedBy(Money o) const
{
    if (o.raw_ == 0) return Money();
    return fromRaw(divRoundHalfEven(static_cast<__int128>(raw_) * Scale, o.raw_));
}

Money Money::dividedBy(std::int64_t n) const
{
    if (n == 0) return Money();
    return fromRaw(divRoundHalfEven(raw_, n));
}

} // namespace keva
