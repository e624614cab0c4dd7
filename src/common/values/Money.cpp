/*
 * Implements the fixed-point Money value: amounts are a 64-bit raw count scaled by Scale, and the
 * arithmetic runs in 128-bit integers. Most results come back through dentro, which throws
 * ErroDinheiro outside the int64 range, while parse gives nothing for an out-of-range amount.
 * Rounding goes through roundHalfEven128 everywhere except roundedHalfAway and truncated. parse
 * and fromDouble both first turn their input into an exact decimal fraction num/den, then scale
 * and round it once. format rounds to the requested places before splitting units from the
 * fraction.
 */
#include "common/values/Money.h"

#include <QList>
#include <QStringView>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace keva {

namespace {

[[noreturn]] void estouro()
{
    throw ErroDinheiro("Valor fora do limite aceito (R$ 922.337.203.685.477,58).");
}

// The bounds of the raw int64 are held in 128 bits, so a result can be checked before it is
// narrowed.
constexpr __int128 kMaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr __int128 kMinRaw = std::numeric_limits<std::int64_t>::min();

bool cabe(__int128 v) { return v >= kMinRaw && v <= kMaxRaw; }

std::int64_t dentro(__int128 v)
{
    if (!cabe(v)) estouro();
    return static_cast<std::int64_t>(v);
}

// Divides with ties to even, correcting the truncating C++ quotient. For 5/2, q=2 and r=1, so
// twice equals den; q is even and stays 2. For -7/2, q=-3 and r=-1, a tie with odd q, so q becomes
// -4. A negative den is flipped first, so the sign of num decides the direction.
__int128 roundHalfEven128(__int128 num, __int128 den)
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
    return q;
}

bool soDigitos(QStringView t)
{
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

// "1.234.567": a first group of one to three digits not starting with zero,
// then groups of exactly three. A dot anywhere else is a slip of the finger
// ("1.000.00", "10.5"), never a separator to drop.
bool agrupado(QStringView t)
{
    const auto grupos = t.split(u'.');
    if (grupos.size() < 2) return false;
    const QStringView primeiro = grupos.front();
    if (primeiro.isEmpty() || primeiro.size() > 3 || primeiro.front() == u'0' || !soDigitos(primeiro))
        return false;
    for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos[i].size() != 3 || !soDigitos(grupos[i])) return false;
    return true;
}

// Factor between the raw unit and the last kept decimal: stepFor(2)=100, stepFor(0)=10000,
// stepFor(4)=1.
std::int64_t stepFor(int decimals)
{
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i) step *= 10;
    return step;
}

QStringView semPontos(QStringView t, QString &guarda)
{
    guarda = t.toString();
    guarda.remove(u'.');
    return guarda;
}

} // namespace

void Money::foraDoLimite() { estouro(); }

std::int64_t divRoundHalfEven(__int128 num, __int128 den)
{
    return dentro(roundHalfEven128(num, den));
}

Money Money::fromDouble(double value)
{
    if (std::isnan(value))
        throw ErroDinheiro("O número não é um valor.");
    // Beyond this the decimal text below would not fit 128 bits; the range
    // itself is checked exactly at the end.
    if (!std::isfinite(value) || std::fabs(value) >= 1.0e15)
        foraDoLimite();
    // Round the decimal the double stands for (its shortest round-trip
    // text), not its binary expansion: 0.00015 is a tie and goes to 0.0002.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        foraDoLimite();
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    bool negative = false;
    __int128 num = 0, den = 1;
    bool afterPoint = false;
    for (char ch : text) {
        if (ch == '-') { negative = true; continue; }
        if (ch == '.') { afterPoint = true; continue; }
        // Fraction digits past this many are dropped, which bounds num and den.
        if (afterPoint && den > (__int128)1000000000000000000LL) break;
        num = num * 10 + (ch - '0');
        if (afterPoint) den *= 10;
    }
    const __int128 raw = roundHalfEven128(num * Scale, den);
    return fromRaw(dentro(negative ? -raw : raw));
}

std::optional<Money> Money::parse(const QString &input)
{
    QStringView t = QStringView(input).trimmed();
    // One sign at most: "-R$ 1,50" (formatCurrency), "R$ -1,50", "-1,50",
    // "(1,50)" (report masks), each with or without "R$".
    bool negative = false;
    // Parentheses are checked first; a leading minus is then checked on both sides of "R$", but
    // only while no sign has been seen.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (!negative && t.startsWith(u'-')) { negative = true; t = t.mid(1).trimmed(); }
    if (t.startsWith(QLatin1String("R$"))) t = t.mid(2).trimmed();
    if (!negative && t.startsWith(u'-')) { negative = true; t = t.mid(1).trimmed(); }
    if (t.isEmpty())
        return std::nullopt;

    QStringView intPart, fracPart;
    QString guarda;
    const qsizetype commas = t.count(u',');
    const qsizetype dots = t.count(u'.');
    if (commas > 1)
        return std::nullopt;
    // With a comma, the dots before it must be thousands groups: "1.234,50" gives intPart "1234"
    // and fracPart "50".
    if (commas == 1) {
        const qsizetype c = t.indexOf(u',');
        intPart = t.left(c);
        fracPart = t.mid(c + 1);
        if (dots > 0) {
            if (!agrupado(intPart)) return std::nullopt;
            intPart = semPontos(intPart, guarda);
        }
    } else if (dots == 0) {
        intPart = t;
    } else if (agrupado(t)) {
        intPart = semPontos(t, guarda);
    } else if (dots == 1) {
        // "1234.50": a lone dot is a decimal point, unless three digits
        // follow it, which only a thousands dot may do ("1.234" above);
        // "1234.567" or "0.125" are refused rather than guessed.
        const qsizetype d = t.indexOf(u'.');
        if (t.size() - d - 1 == 3) return std::nullopt;
        intPart = t.left(d);
        fracPart = t.mid(d + 1);
    } else {
        return std::nullopt;
    }
    // A lone "," or "." leaves both parts empty and is refused; ",5" passes as half a unit.
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if (!soDigitos(intPart) || !soDigitos(fracPart))
        return std::nullopt;
    // Leading zeros do not count toward the range.
    while (intPart.size() > 1 && intPart.front() == u'0') intPart = intPart.mid(1);
    // Fifteen integer digits at most limit num before the 128-bit arithmetic below. The exact
    // range is checked after rounding, and a value outside it gives nothing instead of throwing.
    if (intPart.size() > 15)
        return std::nullopt;
    __int128 num = 0;
    for (QChar ch : intPart) num = num * 10 + (ch.unicode() - '0');
    __int128 den = 1;
    for (QChar ch : fracPart) {
        if (den > (__int128)1000000000000000000LL) break; // beyond any meaningful precision
        num = num * 10 + (ch.unicode() - '0');
        den *= 10;
    }
    const __int128 raw = roundHalfEven128(num * Scale, den);
    const __int128 comSinal = negative ? -raw : raw;
    if (!cabe(comSinal))
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(comSinal));
}

QString Money::format(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    // Rounded in 128 bits: showing the largest amounts never throws.
    const __int128 step = stepFor(decimals);
    // Rounding to the step first means the fraction's digits past decimals are zeros, so left()
    // below only cuts zeros.
    const __int128 v = roundHalfEven128(raw_, step) * step;
    const bool neg = v < 0;
    const unsigned __int128 a = static_cast<unsigned __int128>(neg ? -v : v);
    const auto units = static_cast<unsigned long long>(a / Scale);
    const auto frac = static_cast<unsigned long long>(a % Scale);
    QString digits = QString::number(units);
    QString grouped;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A dot goes before each digit that leaves a multiple of three digits after it: "1234567"
        // becomes "1.234.567".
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
    const QString s = format(2);
    // The minus goes before "R$"; when rounding left no minus in s, s is used as is.
    if (raw_ < 0)
        return QStringLiteral("-R$ ") + (s.startsWith(u'-') ? s.mid(1) : s);
    return QStringLiteral("R$ ") + s;
}

Money Money::roundedHalfEven(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const __int128 step = stepFor(decimals);
    return fromRaw(dentro(roundHalfEven128(raw_, step) * step));
}

Money Money::truncated(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t step = stepFor(decimals);
    // C++ division truncates toward zero, so raw -12399 with step 100 becomes -12300. The
    // magnitude only shrinks, so no range check is needed.
    return fromRaw((raw_ / step) * step);
}

Money Money::roundedHalfAway(int decimals) const
{
    if (raw_ == 0 || decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const __int128 step = stepFor(decimals);
    const __int128 v = raw_;
    // Half a step is moved away from zero before truncating: 12350 with step 100 gives 12400, and
    // -12350 gives -12400. dentro catches a result pushed past the int64 range.
    const __int128 r = v > 0 ? ((v + step / 2) / step) * step : ((v - step / 2) / step) * step;
    return fromRaw(dentro(r));
}

Money Money::operator*(Money o) const
{
    return fromRaw(divRoundHalfEven(static_cast<__int128>(raw_) * o.raw_, Scale));
}

Money Money::dividedBy(Money o) const
{
    if (o.raw_ == 0)
        throw ErroDinheiro("Divisão de valor por zero.");
    // Raw times Scale over the divisor keeps the quotient in the same scale; a zero divisor throws
    // instead of dividing.
    return fromRaw(divRoundHalfEven(static_cast<__int128>(raw_) * Scale, o.raw_));
}

Money Money::dividedBy(std::int64_t n) const
{
    if (n == 0)
        throw ErroDinheiro("Divisão de valor por zero.");
    return fromRaw(divRoundHalfEven(raw_, n));
}

} // namespace keva
