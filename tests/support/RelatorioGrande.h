/*
 * Builds a large cheque report for the report engine's tests and benchmark. chequesRelatorio fills
 * a TableSource with made-up rows in rising due-date order, so the month and due-day fields change
 * only between groups. descreverPorVencimento lays out columns, a month group, a day group and a
 * summary over that source's field names, so the two must be used together.
 */
#pragma once
// The large report of the report engine's tests and benchmark: cheques by due date, month
// and day groups, a summary; its rows made up.
#include "common/report/Report.h"
#include "common/values/Money.h"

#include <QDate>
#include <QVariant>

namespace keva::teste {

using namespace keva::report;

// A two-section format, the part after the semicolon for negative values, used by every group and
// summary sum.
inline const QString kMoeda = QStringLiteral("$#,0.00;-$#,0.00");

// Values are carried as Money built from whole cents, not as floating point.
inline QVariant dinheiro(qint64 centavos)
{
    return QVariant::fromValue(Money::fromCents(centavos));
}

// Cheques due over several months, a few days a month, several per day;
// some values negative, some names long enough to wrap.
inline TableSource chequesRelatorio(int linhas, int porDia = 6, int diasPorMes = 5)
{
    // These names are the fields that descreverPorVencimento's columns, groups and sums refer to.
    TableSource t(QStringList{"NomeCli", "Banco", "Agencia", "Conta", "Cheque", "Emissao", "Vencimento", "Mes",
                              "Valor", "Destino", "DESC_SIT", "NomeCorrentista"});
    t.reserve(linhas);
    for (int i = 0; i < linhas; ++i) {
        // With porDia 6 and diasPorMes 5, row 31 gives dia 5 and mes 1, so its due date is
        // 2020-02-03. Each month's due days are 3, 5, 7, 9 and 11.
        const int dia = i / porDia;                 // a new due day every porDia rows
        const int mes = dia / diasPorMes;           // a new month every diasPorMes days
        const QDate venc = QDate(2020, 1, 1).addMonths(mes).addDays(2 * (dia % diasPorMes) + 2);
        // Rows 5, 22, 39 and so on are negative, row 5 being -1005 cents. The others grow by 137
        // cents each, so row 1 is 10137.
        const qint64 centavos = (i % 17 == 5) ? -(1000 + i) : 10000 + 137 * i;
        // Rows 0, 23, 46 and so on get a name long enough to wrap in its column.
        const QString correntista = (i % 23 == 0)
            ? QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE ALBUQUERQUE E SILVA %1").arg(i)
            : QStringLiteral("Correntista %1").arg(i);
        // The client names cycle through 7 values and carry trailing spaces. Mes holds the due
        // month's number, so it changes whenever the month group does.
        t.addRow({QStringLiteral("Cliente %1   ").arg(i % 7), QStringLiteral("001"), QStringLiteral("1234"),
                  QStringLiteral("%1-5").arg(10000 + i), QStringLiteral("%1").arg(500000 + i, 6, 10, QChar(u'0')),
                  QDate(2019, 12, 1), venc, venc.month(), dinheiro(centavos), QStringLiteral("Depósito"),
                  QStringLiteral("Pendente"), correntista});
    }
    return t;
}

// The report of cheques by due date: month and day groups, summary.
inline void descreverPorVencimento(Report &r, const QString &titulo = QStringLiteral("Relatório grande"))
{
    r.setDocumentName(QStringLiteral("Relatório de Cheques"));
    // Landscape with 6.35 mm margins, a quarter inch, holds the eleven columns.
    r.setOrientation(QPageLayout::Landscape);
    r.setMarginsMm(6.35);
    r.setTitleLines({titulo, QStringLiteral("Empresa de Teste Ltda")});
    r.setColumns({
        Column(QStringLiteral("Cliente"), QStringLiteral("NomeCli"), 16).wrapped(),
        {QStringLiteral("Banco"), QStringLiteral("Banco"), 5},
        {QStringLiteral("Agência"), QStringLiteral("Agencia"), 6},
        {QStringLiteral("Conta"), QStringLiteral("Conta"), 8},
        {QStringLiteral("Cheque"), QStringLiteral("Cheque"), 7},
        {QStringLiteral("Emissão"), QStringLiteral("Emissao"), 8, Align::Left, QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 8, Align::Left, QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), 9, Align::Right, QStringLiteral("#,0.00;(#,0.00)")},
        Column(QStringLiteral("Correntista"), QStringLiteral("NomeCorrentista"), 20).wrapped(),
        Column(QStringLiteral("Situação"), QStringLiteral("DESC_SIT"), 8).wrapped(),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 9).wrapped(),
    });
    // The month group is added before the due-date group, and both have footers with a sum of
    // Valor in column 7.
    Group &mes = r.addGroup(QStringLiteral("Mes"));
    mes.header.add(Cell::field(QStringLiteral("Vencimento"), QStringLiteral("mmmm - yyyy")).at(0, 4));
    mes.footer.add(Cell::label(QStringLiteral("Total em Cheques do Mês:")).at(0, 7).right());
    mes.footer.add(Cell::sum(QStringLiteral("Valor"), kMoeda).at(7).right());
    mes.footer.add(Cell::label(QStringLiteral("Nº de Cheques do Mês:")).at(0, 7).right().onLine(1));
    mes.footer.add(Cell::count().at(7).right().onLine(1));
    Group &dia = r.addGroup(QStringLiteral("Vencimento"));
    dia.header.add(Cell::field(QStringLiteral("Vencimento"), QStringLiteral("dddd', 'dd' de 'mmmm' de 'yyyy")).at(0, 6));
    dia.footer.add(Cell::field(QStringLiteral("Vencimento"), QStringLiteral("'Total do dia 'dd' de 'mmmm':'")).at(0, 7).right());
    dia.footer.add(Cell::sum(QStringLiteral("Valor"), kMoeda).at(7).right());
    // The summary repeats the month footer's total and count over all rows.
    r.summary().add(Cell::label(QStringLiteral("Total em Cheques:")).at(0, 7).right());
    r.summary().add(Cell::sum(QStringLiteral("Valor"), kMoeda).at(7).right());
    r.summary().add(Cell::label(QStringLiteral("Nº de Cheques:")).at(0, 7).right().onLine(1));
    r.summary().add(Cell::count().at(7).right().onLine(1));
    ConfiguraRelatorio(r);
}

} // namespace keva::teste
