/*
 * Helpers for dates, Brazilian taxpayer numbers (CPF, CNPJ) and numeric key filters. Month
 * arithmetic works on year and month by floor division, then clamps the day to the target month.
 * The formatters pad a short text with zeros and then insert separators, while the validators
 * strip separators and recompute both check digits from weighted sums of the leading digits.
 * lerDataDigitada turns a masked field into plain dd/mm/yyyy text and hands it to lerData.
 */
#include "common/values/Rotinas.h"

#include "common/values/DataHora.h"

#include <QStringList>

namespace keva {

namespace {

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

bool somenteDigitos(const QString &s)
{
    for (QChar c : s)
        if (!ehDigito(c))
            return false;
    return true;
}

// Floor division, so that a month count below zero still lands on 1..12.
int divPiso(int a, int b)
{
    // C++ division truncates toward zero, so a negative quotient with a remainder is one too high.
    // For divPiso(-1, 12), q starts at 0; the remainder -1 is nonzero and the signs differ, so q
    // becomes -1.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int digito(const QString &s, int i) { return s.at(i).unicode() - u'0'; }

} // namespace

QDate SomarMeses(int meses, QDate data)
{
    if (!data.isValid())
        return {};
    int ano = data.year();
    int mes = data.month() + meses;
    int dia = data.day();
    // Example: 15/03/2024 with meses = -3 gives mes = 0 and anos = divPiso(-1, 12) = -1, so the
    // result is year 2023, month 12, day 15. With meses = 11 on 31/01/2024, mes = 12 and anos = 0.
    const int anos = divPiso(mes - 1, 12);
    ano += anos;
    mes -= 12 * anos;
    // Only day 31 needs clamping for 30-day months. For February, every day above 28 becomes 28 or
    // 29, decided by the target year, not the source year.
    if ((mes == 4 || mes == 6 || mes == 9 || mes == 11) && dia == 31)
        dia = 30;
    if (mes == 2 && dia > 28)
        dia = QDate::isLeapYear(ano) ? 29 : 28;
    return QDate(ano, mes, dia);
}

int UltimoDiaMes(QDate data)
{
    return data.isValid() ? data.daysInMonth() : 0;
}

QString SomenteDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto.trimmed())
        if (ehDigito(c))
            r.append(c);
    return r;
}

QString FormatarCPF(const QString &texto)
{
    QString s = texto.trimmed();
    // Zeros are added on the left: "123456789" becomes "00123456789". No digit check is made here,
    // so a text of 11 characters with letters is formatted as it stands.
    if (s.size() >= 7 && s.size() <= 10)
        s = s.rightJustified(11, u'0');
    if (s.size() != 11)
        return {};
    return s.mid(0, 3) + u'.' + s.mid(3, 3) + u'.' + s.mid(6, 3) + u'-' + s.mid(9, 2);
}

QString FormatarCNPJ(const QString &texto)
{
    QString s = texto.trimmed();
    if (s.size() == 12 || s.size() == 13)
        s = s.rightJustified(14, u'0');
    if (s.size() != 14)
        return {};
    return s.mid(0, 2) + u'.' + s.mid(2, 3) + u'.' + s.mid(5, 3) + u'/' + s.mid(8, 4) + u'-' + s.mid(12, 2);
}

bool ValidarCPF(const QString &texto)
{
    QString d = texto;
    d.remove(u'.').remove(u'-');
    d = d.trimmed();
    if (d.size() != 11 || !somenteDigitos(d))
        return false;

    // A remainder of 0 or 1 gives check digit 0; otherwise the digit is 11 minus the remainder.
    // Example: s1 = 100 gives 100 % 11 = 1, so dv1 = 0. The second sum weights the nine digits 11
    // down to 3 and the first check digit by 2.
    auto dv = [](int soma) { const int r = soma % 11; return r < 2 ? 0 : 11 - r; };
    int s1 = 0;
    for (int i = 0; i < 9; ++i)
        s1 += (10 - i) * digito(d, i);
    const int dv1 = dv(s1);
    int s2 = 2 * dv1;
    for (int i = 0; i < 9; ++i)
        s2 += (11 - i) * digito(d, i);
    const int dv2 = dv(s2);
    return digito(d, 9) == dv1 && digito(d, 10) == dv2;
}

bool ValidarCNPJ(const QString &texto)
{
    QString d = texto.trimmed();
    d.remove(u'-').remove(u'.').remove(u'/');
    if (d.size() != 14 || !somenteDigitos(d))
        return false;

    static constexpr int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // A remainder of 0 or 1 makes r 11 or 10, both mapped to 0. Example: soma = 100 gives 100 % 11
    // = 1, r = 10, digit 0.
    auto dv = [](int soma) { const int r = 11 - soma % 11; return r >= 10 ? 0 : r; };
    int s1 = 0;
    for (int i = 0; i < 12; ++i)
        s1 += pesos1[i] * digito(d, i);
    const int dv1 = dv(s1);
    // The second digit uses pesos2[0..11] over the twelve base digits, plus pesos2[12] (2) over
    // the first check digit.
    int s2 = pesos2[12] * dv1;
    for (int i = 0; i < 12; ++i)
        s2 += pesos2[i] * digito(d, i);
    const int dv2 = dv(s2);
    return digito(d, 12) == dv1 && digito(d, 13) == dv2;
}

Money ArredondarValor(int decimais, Money valor)
{
    return valor.roundedHalfAway(decimais);
}

bool TeclaNumericaAceita(QChar c)
{
    // Carriage return and newline stand for Enter, '\b' for Backspace and 0x1b for Esc.
    return ehDigito(c) || c == u'\r' || c == u'\n' || c == u'\b' || c == QChar(0x1b);
}

bool TeclaNumericaAceita(int tecla, const QString &texto)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    // Qt gives the keys that type no character codes from Key_Escape up.
    if (tecla >= Qt::Key_Escape && tecla < Qt::Key_unknown)
        return true;
    // No text means the key types nothing, so there is nothing to refuse.
    if (texto.isEmpty())
        return true;
    // Every character must pass, so a pasted "12a" is refused as a whole.
    for (QChar c : texto)
        if (!TeclaNumericaAceita(c))
            return false;
    return true;
}

std::optional<QDate> lerDataDigitada(const QString &texto)
{
    // Example: "_1/02/2024" splits into "_1", "02" and "2024"; the blank-to-space step and
    // trimming turn the first part into "1", and lerData receives "1/02/2024". A part made only of
    // blanks gives nothing.
    QStringList partes = texto.split(u'/');
    if (partes.size() != 3)
        return std::nullopt;
    for (QString &p : partes) {
        p.replace(u'_', u' ');
        p = p.trimmed();
        if (p.isEmpty())
            return std::nullopt;
    }
    return lerData(partes.join(u'/'));
}

} // namespace keva
