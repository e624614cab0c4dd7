/*
 * Builds the SQL and the banded report layouts for the cheque reports: one listing per Tipo, and a
 * pending-cheques report grouped by client. montarConsulta and montarPendentes produce a Consulta
 * whose parameter names match the placeholders they append. descrever and descreverPendentes
 * configure a Report whose column, group and cell field names must match the aliases the SQL
 * selects, such as NomeCli, Mes, Vencimento, Valor and NomeBan. The query and the layout of one
 * Tipo go together, since the extra column and the grouping keys differ per type. The last
 * functions read the company name and the situation and origin pick lists.
 */
#include "reports/RelatorioCheques.h"

#include "common/values/DataHora.h"
#include "common/values/Money.h"

namespace keva::relcheques {

using namespace report;

namespace {

// Detail amounts show negatives in parentheses; kTotal adds the currency sign and shows negatives
// with a minus.
const QString kDetalhe = QStringLiteral("#,0.00;(#,0.00)");
const QString kTotal = QStringLiteral("$#,0.00;-$#,0.00");
const QString kQuantidade = QStringLiteral("0");
const QString kData = QStringLiteral("dd/mm/yyyy");

// Any character QChar::isDigit accepts counts; a field with no digit adds no condition.
bool temDigito(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

// What the user typed is literal inside the pattern, % and _ included.
QString padraoContem(const QString &texto)
{
    // For example, 50%_a becomes %50\%\_a%, which the query matches with ESCAPE '\'.
    QString p = QStringLiteral("%");
    for (QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
        p += c;
    }
    return p + u'%';
}

// The columns every cheque member reads; the month number is the grouping
// key of the month groups (so January of two years is one group when they
// follow each other).
const QString kColunas = QStringLiteral(
    "SELECT Trim(Cliente.nome) AS NomeCli, Cheque.Banco, %1 AS NomeBan, Cheque.Agencia, Cheque.Conta, Cheque.Cheque, "
    "Cheque.Emissao, Cheque.Vencimento, Month(Cheque.Vencimento) AS Mes, Cheque.Valor, Cheque.Destino%2, "
    "Trim(Cheque.Nome) AS NomeCorrentista ");

// Cheques with no client or no situation still appear, with those columns NULL, because both joins
// are LEFT.
const QString kDeCheque = QStringLiteral(
    "FROM Cheque LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI "
    "LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit ");

// Equal dates give "que vencem em" and one date; otherwise the range reads "entre ... e ...".
QString textoDatas(const Filtro &f)
{
    if (f.de == f.ate)
        return QStringLiteral(" que vencem em ") + formatarData(f.de);
    return QStringLiteral(" que vencem entre ") + formatarData(f.de) + QStringLiteral(" e ") + formatarData(f.ate);
}

// Both days included: from the first day's midnight to before the day after
// the last, so a stored time never drops a row and the index serves.
void periodo(QString &where, Parametros &p, const QString &coluna, const QString &nome, QDate de, QDate ate)
{
    where += QStringLiteral(" AND %1 >= :%2De AND %1 < :%2Ate").arg(coluna, nome);
    // Parameter names carry a prefix, such as VencDe or EmiAte, so two ranges can share one query,
    // as in montarPendentes.
    p.set(nome + QStringLiteral("De"), de);
    p.set(nome + QStringLiteral("Ate"), ate.addDays(1));
}

// Appends "coluna IN (:Sit0, :Sit1, ...)" with one bound parameter per code and returns the
// placeholder list; the callers here do not use the return value.
QString listaCodigos(QString &where, Parametros &p, const QString &coluna, const QString &prefixo,
                     const std::vector<qint64> &codigos)
{
    QStringList nomes;
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        const QString n = prefixo + QString::number(i);
        nomes << u':' + n;
        p.set(n, codigos[i]);
    }
    where += QStringLiteral(" AND %1 IN (%2)").arg(coluna, nomes.join(QStringLiteral(", ")));
    return nomes.join(QStringLiteral(", "));
}

} // namespace

// Dates appear in the title for the types that always filter by them, and for PorSituacao and
// PorOrigem only when comDatas is set.
QString titulo(const Filtro &f)
{
    switch (f.tipo) {
    case Tipo::PorVencimento:
        return QStringLiteral("Relatório de Cheques") + textoDatas(f);
    case Tipo::PorBanco:
        return QStringLiteral("Relatório de Cheques por Banco") + textoDatas(f);
    case Tipo::PorSituacao:
        return QStringLiteral("Relatório de Cheques") + (f.comDatas ? textoDatas(f) : QString()) + QStringLiteral(" (") +
               f.nomeSituacao.trimmed() + u')';
    case Tipo::PorOrigem:
        return QStringLiteral("Relatório de Cheques") + (f.comDatas ? textoDatas(f) : QString()) + QStringLiteral(" (") +
               f.nomeOrigem.trimmed() + u')';
    case Tipo::PorCorrentista:
        return QStringLiteral("Relatório de Cheques por Correntista");
    case Tipo::PorCliente:
        return QStringLiteral("Relatório de Cheques do Cliente");
    }
    return {};
}

Consulta montarConsulta(const Filtro &f)
{
    Consulta c;
    c.titulo = titulo(f);
    // "1 = 1" lets every condition be appended with AND.
    QString where = QStringLiteral("WHERE 1 = 1");
    // Without the bank join, NomeBan is a single blank literal, so the column list has the same
    // shape for every type.
    QString nomeBanco = QStringLiteral("' '");
    // Fills the %2 slot: the situation description for every type except PorSituacao, which gets
    // the observation, and PorCorrentista, which gets the CPF.
    QString extra = QStringLiteral(", SitCheque.DESC_SIT");
    QString de = kDeCheque;
    // ID after the due date fixes the order among cheques due on the same day.
    QString ordem = QStringLiteral("ORDER BY Cheque.Vencimento, Cheque.ID");
    switch (f.tipo) {
    case Tipo::PorVencimento:
        periodo(where, c.parametros, QStringLiteral("Cheque.Vencimento"), QStringLiteral("Venc"), f.de, f.ate);
        break;
    case Tipo::PorBanco:
        // An inner join: a cheque whose bank is not registered is left out.
        nomeBanco = QStringLiteral("Trim(BANCO.DESC_BAN)");
        de += QStringLiteral("INNER JOIN BANCO ON BANCO.COD_BAN = Cheque.Banco ");
        periodo(where, c.parametros, QStringLiteral("Cheque.Vencimento"), QStringLiteral("Venc"), f.de, f.ate);
        ordem = QStringLiteral("ORDER BY Trim(BANCO.DESC_BAN), Cheque.Vencimento, Cheque.ID");
        break;
    case Tipo::PorSituacao:
        extra = QStringLiteral(", Cheque.Observacao");
        where += QStringLiteral(" AND Cheque.cod_sit = :Sit");
        c.parametros.set(QStringLiteral("Sit"), f.codSituacao);
        if (f.comDatas)
            periodo(where, c.parametros, QStringLiteral("Cheque.Vencimento"), QStringLiteral("Venc"), f.de, f.ate);
        break;
    case Tipo::PorOrigem:
        where += QStringLiteral(" AND Cheque.COD_ORI = :Ori");
        c.parametros.set(QStringLiteral("Ori"), f.codOrigem);
        // todasSituacoes skips the IN list; otherwise only the codes in f.situacoes pass.
        if (!f.todasSituacoes)
            listaCodigos(where, c.parametros, QStringLiteral("Cheque.cod_sit"), QStringLiteral("Sit"), f.situacoes);
        if (f.comDatas)
            periodo(where, c.parametros, QStringLiteral("Cheque.Vencimento"), QStringLiteral("Venc"), f.de, f.ate);
        break;
    case Tipo::PorCorrentista: {
        extra = QStringLiteral(", Cheque.CPF");
        // Document numbers must match exactly, and only when the typed text has at least one
        // digit, so a blank field or a bare mask adds no condition.
        auto igual = [&](const QString &coluna, const QString &nome, const QString &texto) {
            if (!temDigito(texto)) return;
            where += QStringLiteral(" AND %1 = :%2").arg(coluna, nome);
            c.parametros.set(nome, texto.trimmed());
        };
        // Text fields match anywhere in the column, with the user's wildcard characters taken
        // literally.
        auto contem = [&](const QString &coluna, const QString &nome, const QString &texto) {
            if (texto.trimmed().isEmpty()) return;
            where += QStringLiteral(" AND %1 Like :%2 ESCAPE '\\'").arg(coluna, nome);
            c.parametros.set(nome, padraoContem(texto.trimmed()));
        };
        igual(QStringLiteral("Cheque.CPF"), QStringLiteral("CPF"), f.cpf);
        contem(QStringLiteral("Cheque.Nome"), QStringLiteral("Nome"), f.nome);
        igual(QStringLiteral("Cheque.CNPJ"), QStringLiteral("CNPJ"), f.cnpj);
        contem(QStringLiteral("Cheque.Observacao"), QStringLiteral("Obs"), f.observacao);
        igual(QStringLiteral("Cliente.CPF_CLI"), QStringLiteral("CPFCli"), f.cpfCliente);
        contem(QStringLiteral("Cliente.nome"), QStringLiteral("NomeCli"), f.nomeCliente);
        igual(QStringLiteral("Cliente.CPF_CLI"), QStringLiteral("CNPJCli"), f.cnpjCliente);
        // The trimmed name of the account holder is also the group key descrever uses for this
        // type, so equal names arrive together.
        ordem = QStringLiteral("ORDER BY Trim(Cheque.Nome), Cheque.Vencimento, Cheque.ID");
        break;
    }
    case Tipo::PorCliente:
        where += QStringLiteral(" AND Cheque.COD_CLI = :Cli");
        c.parametros.set(QStringLiteral("Cli"), f.codCliente);
        break;
    }
    // %1 receives the bank name expression and %2 the extra column.
    c.sql = kColunas.arg(nomeBanco, extra) + de + where + u' ' + ordem;
    return c;
}

namespace {

// Index of the "Valor" column in each member's layout: totals sit under it.
constexpr int kColValor = 7;

std::vector<Column> colunasCheque(Tipo tipo)
{
    // Nine common columns with Valor at index 7 (kColValor), then two that depend on the type;
    // each field name is an alias of the SQL.
    std::vector<Column> cols{
        Column(QStringLiteral("Cliente"), QStringLiteral("NomeCli"), 15).wrapped(),
        Column(QStringLiteral("Banco"), QStringLiteral("Banco"), 4),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 5),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 7),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 5),
        Column(QStringLiteral("Emissão"), QStringLiteral("Emissao"), 6.5, Align::Left, kData),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 7, Align::Left, kData),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 8, Align::Right, kDetalhe),
        Column(QStringLiteral("Correntista"), QStringLiteral("NomeCorrentista"), 16).wrapped(),
    };
    switch (tipo) {
    case Tipo::PorSituacao:
        cols.push_back(Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 10).wrapped());
        cols.push_back(Column(QStringLiteral("Observação"), QStringLiteral("Observacao"), 12).wrapped());
        break;
    case Tipo::PorCorrentista:
        cols.push_back(Column(QStringLiteral("CPF"), QStringLiteral("CPF"), 9));
        cols.push_back(Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 10).wrapped());
        break;
    default:
        cols.push_back(Column(QStringLiteral("Situação"), QStringLiteral("DESC_SIT"), 8).wrapped());
        cols.push_back(Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 10).wrapped());
        break;
    }
    return cols;
}

// A label ending at the column before Valor and the amount under Valor.
void total(Band &b, int linha, const QString &rotulo, Cell valor)
{
    b.add(Cell::label(rotulo).at(0, kColValor).right().onLine(linha));
    b.add(valor.at(kColValor).right().onLine(linha));
}

void cabecalhoMes(Group &g, const QString &mascara = QStringLiteral("mmmm - yyyy"))
{
    g.header.add(Cell::field(QStringLiteral("Vencimento"), mascara).at(0, 4));
}

void cabecalhoDia(Group &g, const QString &mascara = QStringLiteral("dddd', 'dd' de 'mmmm' de 'yyyy"))
{
    g.header.add(Cell::field(QStringLiteral("Vencimento"), mascara).at(0, 6));
}

void resumo(Report &r)
{
    // Grand totals on two lines of the summary band: the sum of Valor and the number of rows.
    total(r.summary(), 0, QStringLiteral("Total em Cheques:"), Cell::sum(QStringLiteral("Valor"), kTotal));
    total(r.summary(), 1, QStringLiteral("Nº de Cheques:"), Cell::count(kQuantidade));
}

} // namespace

void descrever(Report &r, Tipo tipo, const QString &titulo, const QString &empresa)
{
    // Groups and summary cells are cleared first, so describing the same Report again does not
    // stack bands.
    r.groups().clear();
    r.summary().cells.clear();
    r.setDocumentName(tipo == Tipo::PorBanco ? QStringLiteral("Relatório de Cheques po Banco")
                                             : QStringLiteral("Relatório de Cheques"));
    r.setOrientation(QPageLayout::Landscape);
    r.setMarginsMm(8);
    r.setFontSize(8);
    r.setTitleLines({titulo, empresa});
    r.setColumns(colunasCheque(tipo));

    const QString valor = QStringLiteral("Valor");
    switch (tipo) {
    case Tipo::PorVencimento: {
        // Groups are added from outer to inner; Mes is only the month number, so rows sorted by
        // due date keep each month together.
        Group &mes = r.addGroup(QStringLiteral("Mes"));
        cabecalhoMes(mes);
        total(mes.footer, 0, QStringLiteral("Total em Cheques do Mês:"), Cell::sum(valor, kTotal));
        total(mes.footer, 1, QStringLiteral("Nº de Cheques do Mês:"), Cell::count(kQuantidade));
        Group &dia = r.addGroup(QStringLiteral("Vencimento"));
        cabecalhoDia(dia);
        total(dia.footer, 0, QString(), Cell::sum(valor, kTotal));
        // The first footer cell, the empty label that total() added, is replaced by a formatted
        // due-date label, so the day appears in the text.
        dia.footer.cells.front() = Cell::field(QStringLiteral("Vencimento"), QStringLiteral("'Total do dia 'dd' de 'mmmm':"))
                                       .at(0, kColValor).right();
        break;
    }
    case Tipo::PorBanco: {
        // The bank is the outermost group, which is why the PorBanco query orders by the trimmed
        // bank name first.
        Group &banco = r.addGroup(QStringLiteral("NomeBan"));
        banco.header.add(Cell::field(QStringLiteral("NomeBan")).at(0, 6));
        total(banco.footer, 0, QStringLiteral("Total em Cheques do Banco:"), Cell::sum(valor, kTotal));
        Group &mes = r.addGroup(QStringLiteral("Mes"));
        cabecalhoMes(mes);
        total(mes.footer, 0, QStringLiteral("Total em Cheques do Mês:"), Cell::sum(valor, kTotal));
        Group &dia = r.addGroup(QStringLiteral("Vencimento"));
        cabecalhoDia(dia, QStringLiteral("dd - mmmm - yyyy"));
        total(dia.footer, 0, QString(), Cell::sum(valor, kTotal));
        dia.footer.cells.front() =
            Cell::field(QStringLiteral("Vencimento"), QStringLiteral("'Total do dia 'dd':")).at(0, kColValor).right();
        break;
    }
    case Tipo::PorSituacao: {
        Group &mes = r.addGroup(QStringLiteral("Mes"));
        cabecalhoMes(mes);
        total(mes.footer, 0, QStringLiteral("Total em Cheques do Mês:"), Cell::sum(valor, kTotal));
        total(mes.footer, 1, QStringLiteral("Nº de Cheques:"), Cell::count(kQuantidade));
        break;
    }
    case Tipo::PorCorrentista: {
        // Grouped by the holder's name, matching the ORDER BY of PorCorrentista; the header shows
        // the CPF and name fields.
        Group &c = r.addGroup(QStringLiteral("NomeCorrentista"));
        c.header.add(Cell::label(QStringLiteral("CPF:")).at(0));
        c.header.add(Cell::field(QStringLiteral("CPF")).at(1, 3));
        c.header.add(Cell::field(QStringLiteral("NomeCorrentista")).at(4, 6));
        total(c.footer, 0, QStringLiteral("Total em Cheques do Correntista:"), Cell::sum(valor, kTotal));
        total(c.footer, 1, QStringLiteral("Nº de Cheques:"), Cell::count(kQuantidade));
        break;
    }
    case Tipo::PorOrigem: {
        Group &mes = r.addGroup(QStringLiteral("Mes"));
        cabecalhoMes(mes);
        total(mes.footer, 0, QStringLiteral("Total em Cheques do Mês:"), Cell::sum(valor, kTotal));
        total(mes.footer, 1, QStringLiteral("Nº de Cheques:"), Cell::count(kQuantidade));
        Group &dia = r.addGroup(QStringLiteral("Vencimento"));
        cabecalhoDia(dia);
        total(dia.footer, 0, QStringLiteral("Total do Dia:"), Cell::sum(valor, kTotal));
        total(dia.footer, 1, QStringLiteral("Nº de Cheques:"), Cell::count(kQuantidade));
        break;
    }
    case Tipo::PorCliente: {
        // The query keeps a single client, so the NomeCli group spans every row and Mes splits it
        // by month.
        Group &cli = r.addGroup(QStringLiteral("NomeCli"));
        cli.header.add(Cell::field(QStringLiteral("NomeCli")).at(0, 6));
        total(cli.footer, 0, QStringLiteral("Total em Cheques do Mês:"), Cell::sum(valor, kTotal));
        total(cli.footer, 1, QStringLiteral("Nº de Cheques do Mês:"), Cell::count(kQuantidade));
        Group &mes = r.addGroup(QStringLiteral("Mes"));
        cabecalhoMes(mes);
        break;
    }
    }
    // The summary and the shared settings come after the groups of each type.
    resumo(r);
    ConfiguraRelatorio(r);
}

// ------------------------------------------------------------ pending

Consulta montarPendentes(const FiltroPendentes &f)
{
    Consulta c;
    QString where = QStringLiteral("WHERE 1 = 1");
    // Situations are always filtered here; this filter has no "all" choice.
    listaCodigos(where, c.parametros, QStringLiteral("Cheque.cod_sit"), QStringLiteral("Sit"), f.situacoes);
    // Each range is optional and uses its own parameter prefix.
    if (f.filtrarVencimento)
        periodo(where, c.parametros, QStringLiteral("Cheque.Vencimento"), QStringLiteral("Venc"), f.vencDe, f.vencAte);
    if (f.filtrarEmissao)
        periodo(where, c.parametros, QStringLiteral("Cheque.Emissao"), QStringLiteral("Emi"), f.emiDe, f.emiAte);
    // COD_CLI keeps two clients of the same name apart (each has its own
    // limit); it comes last so the spreadsheet keeps the listed columns first.
    c.sql = QStringLiteral(
                "SELECT Trim(Cliente.nome) AS NomeCliente, SitCheque.DESC_SIT AS SituacaoCheque, "
                "Trim(Cheque.Nome) AS Correntista, Cheque.cod_sit, Cheque.Banco, Cheque.Agencia, Cheque.Conta, Cheque.Cheque, "
                "Cheque.Vencimento, Cheque.Valor, Cheque.Destino, Cheque.Observacao, Cheque.Emissao, Cliente.LIMITE AS limite, "
                "Cheque.COD_CLI "
                "FROM Cheque LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI "
                "LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit ") +
            where +
            QStringLiteral(" ORDER BY Trim(Cliente.nome), Cheque.COD_CLI, Trim(Cheque.Nome), Cheque.Vencimento, Cheque.ID");
    c.titulo = QStringLiteral("Relatório de Cheques Pendentes");
    return c;
}

// Builds the filter line under the title: codes 2 and 5 with a due range give "Situações: 2, 5
// vencimento entre <de> e <ate>".
QString linhaFiltroPendentes(const FiltroPendentes &f)
{
    QStringList codigos;
    for (qint64 s : f.situacoes)
        codigos << QString::number(s);
    QString t = QStringLiteral("Situações: ") + codigos.join(QStringLiteral(", "));
    auto faixa = [&](const QString &entre, const QString &em, QDate de, QDate ate) {
        // The same day on both ends collapses to the "em" wording with one date.
        if (de == ate)
            t += em + formatarData(de);
        else
            t += entre + formatarData(de) + QStringLiteral(" e ") + formatarData(ate);
    };
    if (f.filtrarVencimento)
        faixa(QStringLiteral(" vencimento entre "), QStringLiteral(" vencimento em "), f.vencDe, f.vencAte);
    if (f.filtrarEmissao)
        faixa(QStringLiteral(" emitidos entre "), QStringLiteral(" emitidos em "), f.emiDe, f.emiAte);
    return t;
}

void descreverPendentes(Report &r, const QString &empresa, const QString &linhaFiltro, bool detalhes)
{
    r.groups().clear();
    r.summary().cells.clear();
    r.title().cells.clear();
    r.setDocumentName(QStringLiteral("Relatório de Cheques Pendentes"));
    r.setOrientation(QPageLayout::Landscape);
    r.setMarginsMm(8);
    r.setFontSize(8);
    r.setTitleLines({empresa, QStringLiteral("Relatório de Cheques Pendentes")});
    r.title().add(Cell::label(linhaFiltro).atMm(0).center().wrapped());
    const QString kSaldo = QStringLiteral("#,0.00;- #,0.00");
    const QString kSoma = QStringLiteral("#,0.00;-#,0.00");
    r.setColumns({
        Column(QStringLiteral("Banco"), QStringLiteral("Banco"), 4),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 5),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 7),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 5),
        Column(QStringLiteral("Emissão"), QStringLiteral("Emissao"), 6.5, Align::Left, kData),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 7, Align::Left, kData),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 8, Align::Right, kDetalhe),
        Column(QStringLiteral("Correntista"), QStringLiteral("Correntista"), 15).wrapped(),
        Column(QStringLiteral("Situação"), QStringLiteral("SituacaoCheque"), 8).wrapped(),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 10).wrapped(),
        Column(QStringLiteral("Observação"), QStringLiteral("Observacao"), 12).wrapped(),
    });
    // With detalhes false the page header, detail rows and client header are hidden, leaving only
    // the client footers and the summary.
    r.pageHeader().visible = detalhes;
    r.detail().visible = detalhes;

    // Grouped by COD_CLI, not by name, so two clients with the same name keep separate totals and
    // limits; the query orders by COD_CLI within each name for this.
    Group &cli = r.addGroup(QStringLiteral("COD_CLI"));
    cli.header.add(Cell::field(QStringLiteral("NomeCliente")).at(0, 8));
    cli.header.visible = detalhes;
    Band &rod = cli.footer;
    rod.ruleAbove = detalhes;
    // The client name repeats in the footer, so it still shows when the header is hidden.
    rod.add(Cell::field(QStringLiteral("NomeCliente")).at(0, 5).wrapped());
    rod.add(Cell::label(QStringLiteral("Total:")).at(5).right());
    rod.add(Cell::sum(QStringLiteral("Valor"), kSoma).at(6).right());
    rod.add(Cell::label(QStringLiteral("Nº de Cheques:")).at(7).right());
    rod.add(Cell::count(kQuantidade).at(8));
    rod.add(Cell::label(QStringLiteral("Limite:")).at(5).right().onLine(1));
    // A NULL limit is shown as a zero Money amount.
    rod.add(Cell::computed([](const Context &c) {
                const QVariant l = c.value(QStringLiteral("limite"));
                return l.isNull() ? QVariant::fromValue(Money()) : l;
            }, kSoma).at(6).right().onLine(1));
    rod.add(Cell::label(QStringLiteral("Saldo:")).at(7).right().onLine(1));
    // A missing limit counts as 0, so the balance is then minus the total.
    rod.add(Cell::computed([](const Context &c) -> QVariant {
                const QVariant l = c.value(QStringLiteral("limite"));
                const QVariant s = c.sum(QStringLiteral("Valor"));
                const Money limite = l.isNull() ? Money() : l.value<Money>();
                // When the group's sum is not a Money value, the balance is the limit alone;
                // otherwise a limit of 1.000,00 and a total of 1.250,00 give "- 250,00".
                if (s.metaType() != QMetaType::fromType<Money>())
                    return QVariant::fromValue(limite);
                return QVariant::fromValue(limite - s.value<Money>());
            }, kSaldo).at(8).onLine(1));

    // The grand totals use the same column positions as the client footer.
    Band &res = r.summary();
    res.add(Cell::label(QStringLiteral("Total:")).at(5).right());
    res.add(Cell::sum(QStringLiteral("Valor"), kSoma).at(6).right());
    res.add(Cell::label(QStringLiteral("Nº de Cheques:")).at(7).right());
    res.add(Cell::count(kQuantidade).at(8));
    ConfiguraRelatorio(r);
}

// ------------------------------------------------------------ lists

QString nomeEmpresa(BancoDados &bd)
{
    // The first row of Config, trimmed; with no rows the name is empty.
    const Linhas l = bd.consultar(QStringLiteral("SELECT nome FROM Config"));
    return l.vazia() ? QString() : l.valor(0, 0).texto().trimmed();
}

namespace {
// The first column is read as the code and the second as the trimmed name, in the query's order.
std::vector<Item> itens(BancoDados &bd, const QString &sql)
{
    const Linhas l = bd.consultar(sql);
    std::vector<Item> r;
    r.reserve(std::size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back({l.valor(i, 0).inteiro(), l.valor(i, 1).texto().trimmed()});
    return r;
}
} // namespace

std::vector<Item> situacoes(BancoDados &bd)
{
    // Ordered by description, then by code for equal descriptions.
    return itens(bd, QStringLiteral("SELECT COD_SIT, DESC_SIT FROM SitCheque ORDER BY DESC_SIT, COD_SIT"));
}

std::vector<Item> origens(BancoDados &bd)
{
    return itens(bd, QStringLiteral("SELECT COD_ORI, DESC_ORI FROM Origem ORDER BY DESC_ORI, COD_ORI"));
}

} // namespace keva::relcheques
