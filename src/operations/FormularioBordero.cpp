/*
 * Lays out the printed form of one borderô on a report. prepararImpressao reads the borderô's
 * cheque lines and its data, then montar fills report variables from Dados and builds the bands.
 * The title band holds the heading, the debtor's data, the TAC block, the rate table, the totals
 * and the clauses. The cheque list is one line per row of the FonteLinhas source, under a page
 * header on every page. The summary holds the total, place and date, and the signature and witness
 * lines. Cells are placed by millimetres across the page and by a line index inside their band.
 */
#include "operations/FormularioBordero.h"

#include "common/report/Format.h"

namespace keva::bordero {

using namespace report;

namespace {

// Display mask for the rate cells of the table by term.
const QString Taxa = QStringLiteral("#,0.00;-#,0.00");
// Display mask for the money cells: the total in the title and the Valor column and its sum.
const QString Moeda = QStringLiteral("$#,0.00;-$#,0.00");
// A run of underscores printed as the line to sign on, 95 mm wide in the summary.
const QString Travessao = QStringLiteral("_____________________________________________________");

// The conditions of the bank's form, clause by clause.
const char *const Clausulas[] = {
    "1. Os cheques relacionados neste borderô são entregues à CAIXA endossados pela DEVEDORA/MUTUÁRIA, que se obriga a "
    "comunicar aos respectivos emitentes a cessão dos créditos neles representados.",
    "2. Os cheques ficam relacionados neste borderô e permanecem sob a guarda da CAIXA até a sua liquidação, nas "
    "respectivas datas de vencimento (bom para).",
    "3. Após a aceitação dos cheques pela CAIXA, o valor líquido do desconto é creditado na conta corrente da "
    "DEVEDORA/MUTUÁRIA.",
    "4. A liquidação da operação se dá:",
    "4.1. no dia seguinte à data de vencimento de cada cheque, pelo valor nele expresso, mediante a sua apresentação "
    "à compensação;",
    "4.2. por débito na conta corrente da DEVEDORA/MUTUÁRIA (cedente) do valor do cheque que não for pago por "
    "qualquer motivo, acrescido dos encargos previstos no contrato, ficando a CAIXA desde já autorizada a efetuá-lo.",
    "5. A DEVEDORA/MUTUÁRIA declara ter tomado prévio conhecimento das cláusulas do Contrato de Desconto de Cheque "
    "Pré-datado a que se vincula este borderô, as quais aceita integralmente.",
};

// A fixed text cell: the UTF-8 text, at x mm with the given width, on line `linha` of its band.
Cell rotulo(const char *texto, double x, double largura, int linha)
{
    return Cell::label(QString::fromUtf8(texto)).atMm(x, largura).onLine(linha);
}

// The same fixed cell as rotulo, set in bold; used for headings and field titles.
Cell titulo(const char *texto, double x, double largura, int linha)
{
    return rotulo(texto, x, largura, linha).strong();
}

// A cell that prints the report variable `nome` at print time, formatted by `mascara` when one is
// given.
Cell variavel(const char *nome, double x, double largura, int linha, const QString &mascara = {})
{
    return Cell::variable(QString::fromLatin1(nome), mascara).atMm(x, largura).onLine(linha);
}

// An absent rate becomes an invalid QVariant rather than zero, so a missing rate stays distinct
// from 0.00.
QVariant taxa(const std::optional<Money> &t)
{
    return t ? QVariant::fromValue(*t) : QVariant();
}

// `n` is the title band's current line: each `++n` moves down one line, and multi-line blocks add
// their height afterwards. This is `n += 2` for a title and its value, and `n += 3` for the three
// rows of the rate table.
void montar(Report &r, const Dados &d)
{
    r.setMarginsMm(6.35);
    r.setFontSize(8.5);

    // Variables for every value of the borderô, so an empty borderô still
    // prints its whole form.
    r.setVariable(QStringLiteral("Agencia"), d.agencia);
    r.setVariable(QStringLiteral("Operacao"), d.operacao);
    r.setVariable(QStringLiteral("Cedente"), d.cedente);
    r.setVariable(QStringLiteral("CedenteDV"), d.cedenteDV);
    // An invalid date is passed as a null QVariant instead of a date.
    r.setVariable(QStringLiteral("DtMov"), d.dtMov.isValid() ? QVariant(d.dtMov) : QVariant());
    r.setVariable(QStringLiteral("Carteira"), d.carteira);
    r.setVariable(QStringLiteral("Titulo"), d.titulo);
    // A borderô without a TAC gets a null variable.
    r.setVariable(QStringLiteral("tac"), d.tac ? QVariant(*d.tac) : QVariant());
    // d.taxas is indexed in step with ColunasTaxa. The rate cells below read these variables by
    // name.
    for (size_t i = 0; i < ColunasTaxa.size(); ++i)
        r.setVariable(QLatin1String(ColunasTaxa[i]), taxa(d.taxas[i]));
    r.setVariable(QStringLiteral("NCheque"), d.nCheque);
    r.setVariable(QStringLiteral("ValorTotal"), QVariant::fromValue(d.valorTotal));
    r.setVariable(QStringLiteral("Devedor"), d.devedor);
    r.setVariable(QStringLiteral("Responsavel"), d.responsavel);
    r.setVariable(QStringLiteral("CNPJ"), d.cnpj);

    // Title part. Millimetres across the 197 mm between the margins.
    Band &t = r.title();
    t.fontPt = 8.5;
    int n = 0;
    t.add(titulo("Borderô de Desconto - Cheque Pré-Datado", 0, 0, n).center().size(14));
    t.add(rotulo("Grau de sigilo:", 150, 25, ++n).right());
    t.add(Cell::label(QStringLiteral("#00")).atMm(176, 21).onLine(n).strong());
    // The opening paragraph carries the branch city from Dados and wraps over as many lines as it
    // needs.
    t.add(Cell::label(QStringLiteral("A DEVEDORA/MUTUÁRIA, abaixo identificada, cede à Caixa Econômica Federal, Agência") +
                      u' ' + d.cidade + QStringLiteral(", ") +
                      QStringLiteral("como objeto da operação - Desconto de Cheque Pré-datado, realizada nesta data, os "
                                     "cheques relacionados neste borderô, sujeitos às normas discriminadas abaixo, que "
                                     "foram aceitas integralmente."))
              .atMm(0)
              .onLine(++n)
              .wrapped());
    ++n; // blank line
    t.add(titulo("Dados da DEVEDORA/MUTUÁRIA", 0, 0, ++n).size(9.5));
    // One debtor field: a title on line n and its value on line n + 1. A null `variavel` prints
    // the fixed text "2" instead of a variable, which is the case for Tipo.
    struct Campo { const char *rotulo; const char *variavel; double x, largura; const char *mascara; };
    const Campo dados[] = {
        {"Tipo", nullptr, 0, 10, nullptr},           {"Agência", "Agencia", 10, 18, nullptr},
        {"Operação", "Operacao", 28, 20, nullptr},   {"Código do Cedente", "Cedente", 48, 34, nullptr},
        {"DV", "CedenteDV", 82, 8, nullptr},         {"Data Movimento", "DtMov", 90, 32, "dd/mm/yyyy"},
        {"Carteira", "Carteira", 122, 36, nullptr}, {"Título", "Titulo", 158, 39, nullptr},
    };
    // The fields' titles go on this line and their values on the next; `n += 2` below moves past
    // both.
    ++n;
    for (const Campo &c : dados) {
        t.add(titulo(c.rotulo, c.x, c.largura, n));
        t.add(c.variavel ? variavel(c.variavel, c.x, c.largura, n + 1, c.mascara ? QString::fromLatin1(c.mascara) : QString())
                         : Cell::label(QStringLiteral("2")).atMm(c.x, c.largura).onLine(n + 1));
    }
    n += 2;
    ++n; // blank line
    t.add(titulo("TAC - TARIFA DE INCLUSÃO DO BORDERÔ", 0, 100, ++n).size(9.5));
    t.add(titulo("Protesto", 120, 0, n).size(9.5));
    t.add(variavel("tac", 0, 10, ++n).strong());
    t.add(rotulo("1 - Cobra a TAC do Borderô", 10, 105, n));
    t.add(Cell::label(QStringLiteral("2")).atMm(120, 10).onLine(n).strong());
    t.add(rotulo("1 - Com", 130, 0, n));
    t.add(rotulo("2 - Cobra a TAC de forma progressiva durante a semana", 10, 105, ++n));
    t.add(rotulo("2 - Sem", 130, 0, n));
    ++n; // blank line
    t.add(titulo("Taxa de Juros por Prazo (dias)", 0, 0, ++n).size(9.5));
    ++n;
    // Two side-by-side blocks, starting at 0 mm and 100 mm, each with three 30 mm columns: term,
    // monthly rate and yearly rate.
    for (double x : {0.0, 100.0}) {
        t.add(titulo("Vencimento", x, 30, n));
        t.add(titulo("Mensal", x + 30, 30, n).right());
        t.add(titulo("Anual", x + 60, 30, n).right());
    }
    // `linha` is the row below the heading line n. The left block has three ranges and the right
    // block two, so the table is three rows high.
    struct Prazo { const char *rotulo, *mensal, *anual; double x; int linha; };
    const Prazo prazos[] = {
        {"06 a 30", "T06M", "T06A", 0, 1},     {"61 a 90", "T61M", "T61A", 0, 2},   {"121 a 150", "T121M", "T121A", 0, 3},
        {"31 a 60", "T31M", "T31A", 100, 1},   {"91 a 120", "T91M", "T91A", 100, 2},
    };
    for (const Prazo &p : prazos) {
        t.add(rotulo(p.rotulo, p.x, 30, n + p.linha));
        t.add(variavel(p.mensal, p.x + 30, 30, n + p.linha, Taxa).right());
        t.add(variavel(p.anual, p.x + 60, 30, n + p.linha, Taxa).right());
    }
    n += 3;
    ++n; // blank line
    t.add(titulo("Quantidade de Cheques", 0, 45, ++n));
    t.add(variavel("NCheque", 45, 30, n, QStringLiteral("#,0")));
    t.add(titulo("Valor total do Borderô", 100, 40, n));
    t.add(variavel("ValorTotal", 140, 40, n, Moeda).strong());
    t.add(titulo("Devedora/Mutuária", 0, 45, ++n));
    t.add(variavel("Devedor", 45, 78, n).wrapped());
    t.add(titulo("CNPJ", 125, 15, n));
    t.add(variavel("CNPJ", 140, 0, n));
    ++n; // blank line
    t.add(titulo("Operação de Desconto", 0, 0, ++n).size(9.5));
    // Each clause starts on a new line and wraps. Clauses 4.1 and 4.2 are told apart by their
    // first three characters and indented 6 mm.
    for (const char *c : Clausulas) {
        const bool sub = qstrncmp(c, "4.1", 3) == 0 || qstrncmp(c, "4.2", 3) == 0;
        t.add(rotulo(c, sub ? 6 : 0, 0, ++n).wrapped());
    }
    ++n; // blank line
    t.add(titulo("Relação de Cheques para Desconto:", 0, 0, ++n).size(9.5));
    t.spaceAfterMm = 2;

    // The list: page header on every page, one line per cheque.
    r.setColumns({
        Column(QStringLiteral("Banco"), QStringLiteral("Banco"), 20),
        Column(QStringLiteral("Agência"), QStringLiteral("AgenciaC"), 25),
        Column(QStringLiteral("Nº da Conta"), QStringLiteral("Conta"), 40),
        Column(QStringLiteral("Nº Cheque"), QStringLiteral("Cheque"), 30),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 35, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 47, Align::Right, Moeda),
    });
    r.pageHeader().ruleBelow = true;
    r.pageHeader().bold = true;

    Band &p = r.pageFooter();
    p.ruleAbove = true;
    p.fontPt = 7;
    // The page number sits right-aligned on the footer's single line.
    p.add(Cell::pageNumber().atMm(0).right());

    // End: total, place and date, signatures, witnesses.
    Band &s = r.summary();
    s.ruleAbove = true;
    s.bold = false; // only the total and the bank stand out
    int l = 0;
    // The summary places these by column index, not by millimetres: "Total" under Vencimento
    // (index 4) and the sum under Valor (index 5).
    s.add(Cell::label(QStringLiteral("Total")).at(4).strong().onLine(l));
    s.add(Cell::sum(QStringLiteral("Valor"), Moeda).at(5).right().strong().onLine(l));
    ++l;
    // Place and date come from localEData; an invalid movement date leaves only the city.
    s.add(Cell::label(localEData(d.cidade, d.dtMov)).atMm(0).onLine(++l));
    l += 3; // room to sign
    // Two signature lines side by side, at 0–95 mm and 102–197 mm, with the signers' names two
    // lines below.
    s.add(Cell::label(Travessao).atMm(0, 95).onLine(++l));
    s.add(Cell::label(Travessao).atMm(102, 95).onLine(l));
    s.add(rotulo("Assinatura do representante da Devedora/Mutuária", 0, 95, ++l));
    s.add(rotulo("Assinatura do representante da Devedora/Mutuária", 102, 95, l));
    s.add(variavel("Devedor", 0, 95, ++l).wrapped());
    s.add(variavel("Responsavel", 102, 95, l).wrapped());
    l += 3;
    // The manager's line, centred in 51–146 mm, between the two columns.
    s.add(Cell::label(Travessao).atMm(51, 95).onLine(++l).center());
    s.add(rotulo("Assinatura, sob carimbo, do Gerente", 51, 95, ++l).center());
    s.add(titulo("CAIXA ECÔNOMICA FEDERAL", 51, 95, ++l).center());
    ++l;
    s.add(titulo("Testemunhas", 0, 0, ++l));
    ++l;
    // Two witness blocks, at 0 mm and 102 mm. Each has Nome on line l + 1 and CPF on line l + 3,
    // the last lines of the summary.
    for (int par = 0; par < 2; ++par) {
        const double x = par == 0 ? 0 : 102;
        s.add(rotulo("Nome:______________________________________", x, 95, l + 1));
        s.add(rotulo("CPF:______________________________________", x, 95, l + 3));
    }
}

} // namespace

// The date uses the long pattern with weekday and month names. An invalid date gives the city
// followed by " - ." with nothing between.
QString localEData(const QString &cidade, QDate dia)
{
    const QString data = dia.isValid() ? formatDateTime(QDateTime(dia, QTime(0, 0)), QStringLiteral("dddd, dd 'de' mmmm 'de' yyyy"))
                                       : QString();
    return cidade + QStringLiteral(" - ") + data + u'.';
}

// Returns none when ler finds no borderô. The lines are still computed before that check.
std::optional<Impressao> prepararImpressao(BancoDados &bd, int cod)
{
    // This runs before ler, so the data ler reads comes after that recomputation.
    Linhas linhas = linhasImpressao(bd, cod); // recomputes the totals first
    std::optional<Dados> d = ler(bd, cod);
    if (!d)
        return std::nullopt;
    Impressao imp;
    imp.dados = std::move(*d);
    // The report and its row source are owned together by Impressao, so the source lives as long
    // as the report that reads it.
    imp.relatorio = std::make_unique<Report>();
    imp.fonte = std::make_unique<FonteLinhas>(std::move(linhas));
    Report &r = *imp.relatorio;
    const QString numero = QString::number(cod);
    r.setDocumentName(numero);
    // The layout is built first, and the settings shared by every printout are applied after it.
    montar(r, imp.dados);
    ConfiguraRelatorio(r);
    // The borderô number names the document and the e-mail: code 57 gives "Bordero_57".
    r.options().emailAttachmentName = QStringLiteral("Bordero_") + numero;
    r.options().emailSubject = QStringLiteral("Borderô - Caixa ") + numero;
    return imp;
}

} // namespace keva::bordero
