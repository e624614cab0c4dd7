/*
 * Turns report values into display text with a comma for decimals, '.' for thousands and
 * Portuguese month and weekday names. A number is first converted to an exact Decimal digit
 * string, whether it comes from an integer, a double, a Money or money text. roundTo then rounds
 * it half away from zero, and a mask section lays it out. A mask holds up to three sections split
 * by ';' for positive, negative and zero values; it may also carry quoted literals and '$' for the
 * currency symbol. formatValue picks the path by the value's type: formatDateTime for dates and
 * times, formatNumber for numbers, trimmed text for strings.
 */
#include "common/report/Format.h"

#include "common/values/Money.h"

#include <charconv>
#include <cmath>
#include <string>

namespace keva::report {

namespace {

// Indexed by month - 1 and by QDate::dayOfWeek() - 1, where Monday is 1.
const char *const kMeses[12] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char *const kDias[7] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                              "sexta-feira", "sábado", "domingo"};
const char *const kDiasCurtos[7] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};

const QString kCurrencySymbol = QStringLiteral("R$");

// An exact decimal: value = digits * 10^-scale, magnitude only.
struct Decimal {
    bool negative = false;
    std::string digits = "0";
    int scale = 0;

    bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

Decimal fromInteger(qint64 v)
{
    Decimal d;
    d.negative = v < 0;
    // The magnitude is computed in unsigned arithmetic, so the most negative qint64 does not
    // overflow when negated.
    const quint64 mag = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    d.digits = std::to_string(mag);
    return d;
}

Decimal fromUnsigned(quint64 v)
{
    Decimal d;
    d.digits = std::to_string(v);
    return d;
}

std::optional<Decimal> fromDouble(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    char buf[400];
    // Shortest text that reads back as the same double: 0.1 stays 0.1.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    const std::string s(buf, res.ptr);
    Decimal d;
    d.negative = v < 0;
    const auto dot = s.find('.');
    if (dot == std::string::npos) {
        d.digits = s;
    } else {
        // The point is removed and scale counts the fraction digits, so "0.125" becomes digits
        // "0125" with scale 3.
        d.digits = s.substr(0, dot) + s.substr(dot + 1);
        d.scale = int(s.size() - dot - 1);
    }
    return d;
}

Decimal fromMoney(Money m)
{
    // raw() is read as ten-thousandths, so raw 25000 is 2.5000.
    Decimal d = fromInteger(m.raw());
    d.scale = 4;
    return d;
}

std::optional<Decimal> toDecimal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>())
        return fromMoney(v.value<Money>());
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return fromInteger(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return fromUnsigned(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::QString:
        // Text only counts as a number when Money::parse accepts it; any other string has no
        // decimal value.
        if (const auto m = Money::parse(v.toString()))
            return fromMoney(*m);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Rounds half away from zero to `decimals` places; returns integer and
// fraction digit strings (fraction exactly `decimals` long).
void roundTo(const Decimal &d, int decimals, std::string &intPart, std::string &fracPart)
{
    std::string digits = d.digits;
    int scale = d.scale;
    // Pads with zeros up to the wanted places, so 1.5 at 2 places becomes "150" with scale 2.
    if (scale < decimals) {
        digits.append(std::size_t(decimals - scale), '0');
        scale = decimals;
    }
    // Ensures at least one integer digit before splitting, so 0.005 as "5" with scale 3 becomes
    // "0005".
    if (digits.size() <= std::size_t(scale))
        digits.insert(0, std::size_t(scale) + 1 - digits.size(), '0');
    if (scale > decimals) {
        // Example: "12345" with scale 3 at 2 places keeps "1234" and looks at '5', rounds up to
        // "1235", and yields "12" and "35". The carry runs through nines, so "0999" at 2 places
        // gives "100", that is 1,00.
        const std::size_t keep = digits.size() - std::size_t(scale - decimals);
        const char first = digits[keep];
        std::string kept = digits.substr(0, keep);
        if (first >= '5') {
            int i = int(kept.size()) - 1;
            while (i >= 0 && kept[std::size_t(i)] == '9') {
                kept[std::size_t(i)] = '0';
                --i;
            }
            if (i < 0)
                kept.insert(kept.begin(), '1');
            else
                ++kept[std::size_t(i)];
        }
        digits = kept;
        scale = decimals;
    }
    if (digits.size() <= std::size_t(decimals))
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    intPart = digits.substr(0, digits.size() - std::size_t(decimals));
    fracPart = digits.substr(digits.size() - std::size_t(decimals));
    const auto nz = intPart.find_first_not_of('0');
    // Leading zeros are stripped, so a zero integer part comes back empty. The callers supply "0"
    // through minInt or their own fallback.
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

struct Section {
    QString prefix, suffix;
    bool hasPattern = false;
    bool thousands = false;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
};

bool isPatternChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Reads one mask section into prefix, digit pattern and suffix. Example: "#,0.00" sets thousands,
// minInt 1, minFrac 2 and maxFrac 2. A quoted literal, or any character met inside the pattern,
// ends the pattern, and pattern characters after that are plain text.
Section parseSection(const QString &text)
{
    Section s;
    enum { Prefix, Pattern, Suffix } state = Prefix;
    bool afterPoint = false;
    int fracPlace = 0;
    auto literal = [&](const QString &t) { (state == Prefix ? s.prefix : s.suffix) += t; };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            if (state == Pattern)
                state = Suffix;
            const int end = text.indexOf(c, i + 1);
            const int stop = end < 0 ? int(text.size()) : end;
            literal(text.mid(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        if (state != Suffix && isPatternChar(c)) {
            state = Pattern;
            s.hasPattern = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                // A ',' only switches grouping on before the point; after the point it is ignored.
                if (!afterPoint)
                    s.thousands = true;
            } else if (afterPoint) {
                ++fracPlace;
                s.maxFrac = fracPlace;
                if (c == u'0')
                    s.minFrac = fracPlace;
            } else if (c == u'0') {
                ++s.minInt;
            }
            continue;
        }
        if (state == Pattern)
            state = Suffix;
        // "$#,0.00" gives the prefix "R$ " with a space, because digits follow. "R$#,0.00" keeps
        // its own "R$" as written.
        if (c == u'$' && !(state == Prefix ? s.prefix : s.suffix).endsWith(u'R')) {
            // "$" stands for the currency symbol; "R$" written out stays as it is.
            const bool digitsFollow = i + 1 < text.size() && isPatternChar(text[i + 1]);
            literal(digitsFollow ? kCurrencySymbol + u' ' : kCurrencySymbol);
        } else {
            literal(QString(c));
        }
    }
    return s;
}

// Splits on ';' only outside quotes and keeps the quote characters in each section for
// parseSection to read.
QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

QString applySection(const Section &s, const std::string &intDigits, const std::string &fracDigits)
{
    // A section with no digit pattern prints only its literal text, whatever the value.
    if (!s.hasPattern)
        return s.prefix + s.suffix;
    std::string ip = intDigits;
    if (int(ip.size()) < s.minInt)
        ip.insert(0, std::size_t(s.minInt) - ip.size(), '0');
    std::string fp = fracDigits;
    // Trailing fraction zeros are dropped down to minFrac, so with "0.0#" the value 1.50 prints as
    // "1,5".
    while (int(fp.size()) > s.minFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    QString out = s.prefix;
    if (s.thousands) {
        const int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            // Puts a '.' before each group of three counted from the right: "1234567" becomes
            // "1.234.567".
            if (i > 0 && (n - i) % 3 == 0)
                out += u'.';
            out += QChar(ip[std::size_t(i)]);
        }
    } else {
        out += QString::fromLatin1(ip.c_str());
    }
    if (!fp.empty())
        out += u',' + QString::fromLatin1(fp.c_str());
    return out + s.suffix;
}

QString generalNumber(const Decimal &d)
{
    // Plain figures: no grouping, comma for decimals, no trailing zeros.
    std::string ip, fp;
    // Rounding at the value's own scale only splits the digits; nothing is lost. For example Money
    // 2.5000 prints as "2,5", and a negative zero prints without its sign.
    roundTo(d, d.scale, ip, fp);
    while (!fp.empty() && fp.back() == '0')
        fp.pop_back();
    QString out = QString::fromLatin1(ip.empty() ? "0" : ip.c_str());
    if (!fp.empty())
        out += u',' + QString::fromLatin1(fp.c_str());
    if (d.negative && !d.isZero())
        out.prepend(u'-');
    return out;
}

QString pad2(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

QString monthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMeses[month - 1]) : QString();
}

QString weekdayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(kDias[dayOfWeek - 1]) : QString();
}

bool isNumeric(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.metaType() == QMetaType::fromType<Money>())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::Long: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::SChar: case QMetaType::UInt: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UShort: case QMetaType::UChar: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isZero(const QVariant &value)
{
    if (!isNumeric(value))
        return false;
    const auto d = toDecimal(value);
    return d && d->isZero();
}

QString formatNumber(const QVariant &value, const QString &mask)
{
    const auto dec = toDecimal(value);
    // Values that are not numbers show nothing, except strings, which come back unchanged.
    if (!dec)
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (mask.isEmpty())
        return generalNumber(*dec);

    const QStringList parts = splitSections(mask);
    const Section pos = parseSection(parts[0]);
    const bool hasNeg = parts.size() > 1 && !parts[1].isEmpty();
    const bool hasZero = parts.size() > 2 && !parts[2].isEmpty();

    const bool negative = dec->negative && !dec->isZero();
    // The negative section carries its own sign marks, so no '-' is added when it is used.
    const Section chosen = negative && hasNeg ? parseSection(parts[1]) : pos;
    std::string ip, fp;
    roundTo(*dec, chosen.maxFrac, ip, fp);
    // Zero is judged after rounding at the chosen section's places, so -0.004 with "0.00" counts
    // as zero and shows no sign.
    const bool roundsToZero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;
    if (roundsToZero || !negative) {
        if (roundsToZero && hasZero)
            return applySection(parseSection(parts[2]), ip, fp);
        // The positive section is applied next, so the value is rounded again at that section's
        // places.
        if (roundsToZero && negative && chosen.maxFrac != pos.maxFrac)
            roundTo(*dec, pos.maxFrac, ip, fp);
        return applySection(pos, ip, fp);
    }
    if (hasNeg)
        return applySection(chosen, ip, fp);
    // Without a negative section, the positive layout gets a leading '-'.
    return u'-' + applySection(pos, ip, fp);
}

// Mask letters ignore case and repeat into runs, so "dd" is the 2-digit day and "mmmm" the month
// name. An 'm' run that follows an 'h' is read as minutes, while 'n' always means minutes. Quoted
// text is copied as it is; a quote with no closing mate runs to the end of the mask.
QString formatDateTime(const QDateTime &value, const QString &mask)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    QChar lastLetter;
    const int n = int(mask.size());
    for (int i = 0; i < n;) {
        const QChar c = mask[i];
        if (c == u'\'' || c == u'"') {
            const int end = mask.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar up = c.toUpper();
        int run = 1;
        while (i + run < n && mask[i + run].toUpper() == up)
            ++run;
        QChar token = up;
        if (token == u'M' && lastLetter == u'H')
            token = u'N';
        // Only letters update lastLetter, so "hh:mm" still reads minutes across the ':'.
        if (c.isLetter())
            lastLetter = up;
        i += run;
        switch (token.unicode()) {
        case u'Y':
            // One or two 'y' give a 2-digit year, more give 4 digits: 2024 prints as "24" or
            // "2024".
            out += run <= 2 ? pad2(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            break;
        case u'M':
            if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += pad2(d.month());
            else if (run == 3) out += monthName(d.month()).left(3);
            else out += monthName(d.month());
            break;
        case u'D':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += pad2(d.day());
            else if (run == 3) out += QString::fromUtf8(kDiasCurtos[d.dayOfWeek() - 1]);
            else if (run == 4) out += weekdayName(d.dayOfWeek());
            else if (run == 5) out += formatDateTime(value, QStringLiteral("dd/mm/yyyy"));
            else out += formatDateTime(value, QStringLiteral("dddd, d 'de' mmmm 'de' yyyy"));
            break;
        case u'H':
            out += run == 1 ? QString::number(t.hour()) : pad2(t.hour());
            break;
        case u'N':
            out += run == 1 ? QString::number(t.minute()) : pad2(t.minute());
            break;
        case u'S':
            out += run == 1 ? QString::number(t.second()) : pad2(t.second());
            break;
        case u'Z':
            out += run < 3 ? QString::number(t.msec()) : QString::number(t.msec()).rightJustified(3, u'0');
            break;
        case u'T':
            // 't' is hours and minutes; "tt" adds seconds.
            out += formatDateTime(value, run == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"));
            break;
        case u'C':
            out += formatDateTime(value, QStringLiteral("dd/mm/yyyy"));
            // 'c' is the date alone at midnight, otherwise the date followed by the time with
            // seconds.
            if (t != QTime(0, 0))
                out += u' ' + formatDateTime(value, QStringLiteral("hh:nn:ss"));
            break;
        default:
            // '/', ':' and any other character stand for themselves.
            out += QString(run, c);
            break;
        }
    }
    return out;
}

QString formatValue(const QVariant &value, const QString &mask, bool blankWhenZero)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Only numeric values count as zero here; an empty string or a midnight date is still shown.
    if (blankWhenZero && isZero(value))
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return {};
        return formatDateTime(QDateTime(d, QTime(0, 0)), mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (mask.isEmpty())
            return formatDateTime(dt, QStringLiteral("c"));
        return formatDateTime(dt, mask);
    }
    case QMetaType::QTime:
        // A bare time is placed on an arbitrary valid date, only so that formatDateTime can read
        // its hour fields.
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()),
                              mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::QString: {
        QString s = value.toString();
        int end = int(s.size());
        // Only trailing whitespace is removed; leading spaces are kept.
        while (end > 0 && s[end - 1].isSpace())
            --end;
        s.truncate(end);
        return s;
    }
    default:
        break;
    }
    if (isNumeric(value)) {
        if (mask.isEmpty() && value.metaType() == QMetaType::fromType<Money>())
            return formatNumber(value, QStringLiteral("#,0.00"));
        return formatNumber(value, mask);
    }
    return value.toString();
}

} // namespace keva::report
