/*
 * Builds and reads the naive wall-clock date-times and dd/mm/yyyy texts declared in the header.
 */
#include "common/values/DataHora.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace keva {

QDateTime dataHora(QDate date, QTime time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

QDateTime agora()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    // Milliseconds are dropped and the local wall time is kept as is, then labelled UTC by
    // dataHora.
    return dataHora(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDate hoje()
{
    return QDate::currentDate();
}

const QLocale &localeBR()
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}

QString formatarData(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatarDataHora(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

std::optional<QDate> lerData(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The captures are passed as year, month, day in QDate's order; QDate rejects impossible
    // values such as day 31 of month 4, so those give nothing too.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace keva
