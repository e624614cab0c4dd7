/*
 * Converts between the tagged variant held by Valor and the plain types the rest of the program
 * reads, and between Valor and QVariant. Each typed reader maps every alternative of the variant
 * to a result. Instead of throwing, it falls back to 0, empty text, a zero Money or an invalid
 * date. Date-times are kept as text in the form textoCanonico writes. dataHora parses that text
 * back through lerCanonico whenever the variant holds a string, and lerCanonico gives UTC
 * date-times.
 */
#include "data/Valor.h"

#include <QTimeZone>
#include <cmath>

namespace keva {

bool Valor::ehNulo() const
{
    // Valor(QDate) stores an invalid date as an invalid QDateTime, so that value counts as null
    // too.
    if (std::holds_alternative<std::monostate>(v_))
        return true;
    if (auto *d = std::get_if<QDateTime>(&v_))
        return !d->isValid();
    return false;
}

std::int64_t Valor::inteiro() const
{
    return std::visit([](const auto &x) -> std::int64_t {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::int64_t>) return x;
        else if constexpr (std::is_same_v<T, double>) return std::isfinite(x) ? std::int64_t(std::trunc(x)) : 0;
        else if constexpr (std::is_same_v<T, QString>) {
            bool ok = false;
            // The integer parse is tried first, so large integers keep digits that a double would
            // lose. " 42 " gives 42, "12.9" falls through to 12, and "abc" gives 0.
            const auto v = x.trimmed().toLongLong(&ok);
            if (ok) return v;
            const double d = x.trimmed().toDouble(&ok);
            return ok && std::isfinite(d) ? std::int64_t(std::trunc(d)) : 0;
        }
        else if constexpr (std::is_same_v<T, Money>) return x.raw() / Money::Scale;
        else return 0;
    }, v_);
}

double Valor::real() const
{
    return std::visit([](const auto &x) -> double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::int64_t>) return double(x);
        else if constexpr (std::is_same_v<T, double>) return x;
        else if constexpr (std::is_same_v<T, QString>) { bool ok = false; double d = x.trimmed().toDouble(&ok); return ok ? d : 0; }
        else if constexpr (std::is_same_v<T, Money>) return x.toDouble();
        else return 0;
    }, v_);
}

QString Valor::texto() const
{
    return std::visit([](const auto &x) -> QString {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::int64_t>) return QString::number(x);
        else if constexpr (std::is_same_v<T, double>) return QString::number(x, 'g', 15);
        else if constexpr (std::is_same_v<T, QString>) return x;
        else if constexpr (std::is_same_v<T, Money>) return x.format(2);
        else if constexpr (std::is_same_v<T, QDateTime>) return x.isValid() ? x.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        else if constexpr (std::is_same_v<T, QByteArray>) return QString::fromUtf8(x);
        else return QString();
    }, v_);
}

Money Valor::dinheiro() const
{
    return std::visit([](const auto &x) -> Money {
        using T = std::decay_t<decltype(x)>;
        // Stored amounts are raw ten-thousandths: an integer read from a
        // money column or a sum of one is raw, never units.
        if constexpr (std::is_same_v<T, std::int64_t>) return Money::fromRaw(x);
        else if constexpr (std::is_same_v<T, double>) {
            // The bound keeps the conversion inside the int64 range. The double is taken as a raw
            // count, so 12.5 rounds to raw 12 under the default ties-to-even mode.
            if (!std::isfinite(x) || std::fabs(x) > 9.0e18) return Money();
            return Money::fromRaw(std::int64_t(std::nearbyint(x)));
        }
        else if constexpr (std::is_same_v<T, QString>) return Money::parse(x).value_or(Money());
        else if constexpr (std::is_same_v<T, Money>) return x;
        else return Money();
    }, v_);
}

QDateTime Valor::dataHora() const
{
    if (auto *d = std::get_if<QDateTime>(&v_)) return *d;
    // Numbers and bytes do not convert to dates.
    if (auto *s = std::get_if<QString>(&v_)) return lerCanonico(*s);
    return QDateTime();
}

QDate Valor::data() const
{
    const QDateTime dt = dataHora();
    return dt.isValid() ? dt.date() : QDate();
}

QByteArray Valor::binario() const
{
    if (auto *b = std::get_if<QByteArray>(&v_)) return *b;
    // Text is returned as its UTF-8 bytes.
    if (auto *s = std::get_if<QString>(&v_)) return s->toUtf8();
    return QByteArray();
}

QVariant Valor::paraVariant() const
{
    return std::visit([](const auto &x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return QVariant();
        else if constexpr (std::is_same_v<T, std::int64_t>) return QVariant::fromValue(qlonglong(x));
        else if constexpr (std::is_same_v<T, Money>) return QVariant::fromValue(x);
        else if constexpr (std::is_same_v<T, QDateTime>) return x.isValid() ? QVariant(x) : QVariant();
        else return QVariant(x);
    }, v_);
}

Valor Valor::deVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return Valor();
    // Only a QVariant whose exact type is Money keeps the Money kind.
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>()) return Valor(v.value<Money>());
    switch (v.metaType().id()) {
    // Valor(bool) stores 1 or 0 as an integer.
    case QMetaType::Bool: return Valor(v.toBool());
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Short: case QMetaType::Long:
        return Valor(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return Valor(v.toDouble());
    // A QDate becomes midnight UTC through the Valor(QDate) constructor.
    case QMetaType::QDate: return Valor(v.toDate());
    case QMetaType::QDateTime: return Valor(v.toDateTime());
    case QMetaType::QByteArray: return Valor(v.toByteArray());
    // Every other type, such as ULongLong, is stored as its toString() text.
    default: return Valor(v.toString());
    }
}

QString Valor::textoCanonico(const QDateTime &dt)
{
    // The time is written as held, with no zone marker; milliseconds are dropped.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The number written by n digits from position de; -1 when one is not a digit.
int digitos(const QString &t, int de, int n)
{
    // The caller must ensure that de + n does not exceed the text's length; lerCanonico calls this
    // only on text of at least 19 characters.
    int v = 0;
    for (int i = de; i < de + n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

QDateTime Valor::lerCanonico(const QString &texto)
{
    // Looking the zone up costs more than reading the text: once.
    static const QTimeZone utc = QTimeZone::utc();
    const QString t = texto.trimmed();
    // The shortest form accepted is the ten-character date "yyyy-MM-dd".
    if (t.size() < 10) return QDateTime();
    // The stored form "yyyy-MM-dd HH:mm:ss" read directly: a grid of
    // thousands of cheques reads two dates a row.
    if (t.size() >= 19 && t[4] == u'-' && t[7] == u'-' && t[13] == u':' && t[16] == u':') {
        const int ano = digitos(t, 0, 4), mes = digitos(t, 5, 2), dia = digitos(t, 8, 2);
        const int h = digitos(t, 11, 2), m = digitos(t, 14, 2), seg = digitos(t, 17, 2);
        // A non-digit in any field falls through to the Qt parsing below instead of failing
        // outright.
        if (ano >= 0 && mes >= 0 && dia >= 0 && h >= 0 && m >= 0 && seg >= 0) {
            const QDate d(ano, mes, dia);
            const QTime hora(h, m, seg);
            // Well-formed digits with impossible values, such as month 13 or hour 24, give an
            // invalid result.
            if (!d.isValid() || !hora.isValid()) return QDateTime();
            return QDateTime(d, hora, utc);
        }
    }
    // Only the first 10 characters are read as the date. At 19 characters or more the time has
    // seconds, at 16 it has minutes, and shorter text means midnight. Anything after the seconds,
    // such as fractions or a zone, is ignored.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return QDateTime();
    QTime hora(0, 0);
    if (t.size() >= 19) {
        hora = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
        if (!hora.isValid()) return QDateTime();
    } else if (t.size() >= 16) {
        hora = QTime::fromString(t.mid(11, 5), QStringLiteral("HH:mm"));
        if (!hora.isValid()) return QDateTime();
    }
    // The result is marked UTC whatever zone the text was written in.
    return QDateTime(d, hora, utc);
}

} // namespace keva
