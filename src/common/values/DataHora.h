#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace keva {

// Date-times are naive wall-clock values (what the user typed or the clock
// on the wall showed). They are held in QDateTime with the UTC spec only so
// that Qt never applies daylight-saving shifts to them: midnight of a day on
// which clocks moved still exists.
QDateTime dataHora(QDate date, QTime time = QTime(0, 0));
QDateTime agora();   // this moment, naive, whole seconds
QDate hoje();

// The Brazilian locale, explicit, never the machine's.
const QLocale &localeBR();

// "dd/mm/yyyy"
QString formatarData(QDate date);
// "dd/mm/yyyy hh:mm:ss"
QString formatarDataHora(const QDateTime &dt);
// Strict dd/mm/yyyy (also d/m/yyyy); nothing for anything else.
std::optional<QDate> lerData(const QString &text);

} // namespace keva
