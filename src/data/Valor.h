#pragma once

#include "common/values/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace keva {

// One value going to or coming from the database. Money travels as its raw
// ten-thousandths, date-times as canonical text; the typed readers below
// undo that. A null reads as 0, empty text or an invalid date.
class Valor {
public:
    enum class Tipo { Nulo, Inteiro, Real, Texto, Dinheiro, DataHora, Binario };

    Valor() = default;
    Valor(std::nullptr_t) {}
    Valor(int v) : v_(std::int64_t(v)) {}
    Valor(long v) : v_(std::int64_t(v)) {}
    Valor(long long v) : v_(std::int64_t(v)) {}
    Valor(bool v) : v_(std::int64_t(v ? 1 : 0)) {}
    Valor(double v) : v_(v) {}
    Valor(const QString &v) : v_(v) {}
    Valor(const char *v) : v_(QString::fromUtf8(v)) {}
    Valor(Money v) : v_(v) {}
    Valor(const QDateTime &v) : v_(v) {}
    Valor(QDate v) : v_(v.isValid() ? QDateTime(v, QTime(0, 0), QTimeZone::utc()) : QDateTime()) {}
    Valor(const QByteArray &v) : v_(v) {}

    Tipo tipo() const { return static_cast<Tipo>(v_.index()); }
    bool ehNulo() const;

    std::int64_t inteiro() const;
    double real() const;
    QString texto() const;
    Money dinheiro() const;
    QDateTime dataHora() const;
    QDate data() const;
    bool booleano() const { return inteiro() != 0; }
    QByteArray binario() const;

    // Money as keva::Money, date-times as QDateTime, null as an invalid QVariant.
    QVariant paraVariant() const;
    static Valor deVariant(const QVariant &v);

    // Canonical stored form of a date-time: "yyyy-MM-dd HH:mm:ss".
    static QString textoCanonico(const QDateTime &dt);
    static QDateTime lerCanonico(const QString &texto);

    bool operator==(const Valor &o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, QString, Money, QDateTime, QByteArray> v_;
};

} // namespace keva
