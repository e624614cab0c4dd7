/*
 * Tests the cheque reports: building titles, filter SQL and report layouts, then rendering PDFs
 * and checking the extracted text. The RelCheques fixture seeds a small database. Its imprimir
 * helper builds a query with montarConsulta and runs it. It then lays out the report with
 * descrever and hands the rows to pdfDe, which saves a PDF and returns its text. emOrdem checks
 * that expected fragments appear in order, and ocorrencias counts one fragment. The pending-cheque
 * tests follow the same path through montarPendentes, descreverPendentes and pdfDe.
 */
#include "reports/RelatorioCheques.h"

#include "../report/PdfTexto.h"
#include "../support/BancoApp.h"
#include "common/report/FonteLinhas.h"
#include "common/report/PreparedReport.h"
#include "common/values/Money.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace keva;
using namespace keva::relcheques;

namespace {

// A small known installation: two clients (Ana with a limit of 1.000,00),
// cheques in January and February 2020 and January 2021, one of an
// unregistered bank (999), one without a client.
class RelCheques : public teste::TesteComBanco {
protected:
    // Runs the base setup first so the database exists. Bank 999 is deleted so that one cheque
    // points at an unregistered bank, which the by-bank test relies on. Banks 001 and 237 get
    // fixed names because the bank group headers print them.
    void SetUp() override
    {
        TesteComBanco::SetUp();
        bd().executar("UPDATE Config SET nome = 'Loja Modelo Ltda'");
        bd().executar("DELETE FROM BANCO WHERE COD_BAN = '999'");
        bd().executar("UPDATE BANCO SET DESC_BAN = 'Banco Alfa' WHERE COD_BAN = '001'");
        bd().executar("UPDATE BANCO SET DESC_BAN = 'Banco Beta' WHERE COD_BAN = '237'");
        bd().executar("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Balcão')");
        // Ana's limit is 100000 cents, printed as 1.000,00. Bruno has no limit, and the pending
        // report shows it as 0,00.
        bd().executar("INSERT INTO Cliente (COD_CLI, nome, LIMITE, CPF_CLI) VALUES (1, 'Ana Souza', :L, '222.222.222-22')",
                      {{"L", Money::fromCents(100000)}});
        bd().executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (2, 'Bruno Lima')");
        // Situation 1 prints as Pendente and situation 2 as Recebido in the by-date test. Origin 2
        // is the 'Balcão' row inserted above, so only 000003 and 000005 come from it.
        cheque(1, "001", "000001", QDate(2020, 1, 15), 10000, 1, 1, "Carlos Dias", "111.111.111-11", "obs um");
        cheque(1, "001", "000002", QDate(2020, 1, 15), 5050, 2, 1, "Carlos Dias", "111.111.111-11", "");
        cheque(2, "999", "000003", QDate(2020, 1, 20), 20000, 1, 2, "Dora Reis", "", "");
        // Client 0 becomes a NULL COD_CLI in cheque(), so this 1.000,00 cheque belongs to no
        // client.
        cheque(0, "237", "000004", QDate(2021, 1, 5), 100000, 1, 1, "Eva Melo", "", "");
        cheque(1, "237", "000005", QDate(2020, 2, 10), 110000, 3, 2, "Carlos Dias", "111.111.111-11", "devolvido 50%");
    }

    // Inserts one cheque with fixed agency, account, destination and an emission date of
    // 01/12/2019. A client code of 0 is stored as NULL, and the amount is given in cents.
    void cheque(qint64 cli, const char *banco, const char *numero, QDate venc, qint64 centavos, int sit, int ori,
                const char *nome, const char *cpf, const char *obs)
    {
        bd().executar("INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Nome, CPF, Emissao, Vencimento, Valor, "
                      "cod_sit, COD_ORI, Destino, Observacao) VALUES (:Cli, :B, '1234', '5678-9', :N, :Nome, :CPF, :E, :V, "
                      ":Valor, :S, :O, 'Depósito', :Obs)",
                      {{"Cli", cli ? Valor(cli) : Valor(nullptr)}, {"B", banco}, {"N", numero}, {"Nome", QString::fromUtf8(nome)},
                       {"CPF", cpf}, {"E", QDate(2019, 12, 1)}, {"V", venc}, {"Valor", Money::fromCents(centavos)},
                       {"S", sit}, {"O", ori}, {"Obs", QString::fromUtf8(obs)}});
    }

    // The PDF text of a member over the installation, and its row count.
    QString imprimir(const Filtro &f, int *linhas = nullptr)
    {
        // Runs the same SQL and parameters the report would use, so the row count and the printed
        // text describe the same rows.
        const Consulta c = montarConsulta(f);
        const Linhas l = bd().consultar(c.sql, c.parametros);
        if (linhas) *linhas = l.quantidade();
        report::Report r;
        // The company name comes from Config, which SetUp sets to 'Loja Modelo Ltda'.
        descrever(r, f.tipo, c.titulo, nomeEmpresa(bd()));
        return pdfDe(r, l);
    }

    QString pdfDe(const report::Report &r, const Linhas &l)
    {
        // The counter gives each PDF its own file name, so several prints in one test do not
        // overwrite each other.
        const QString arquivo = dir_.filePath(QStringLiteral("r%1.pdf").arg(++n_));
        QString erro;
        // A failed save is reported with the error text, and the text is still extracted from
        // whatever file exists.
        EXPECT_TRUE(r.savePdf(FonteLinhas(l), arquivo, &erro)) << erro.toStdString();
        // When KEVA_GUARDAR_PDF is set, a copy is kept under that prefix plus the test name and
        // counter, so the output can be inspected.
        if (qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF"))
            QFile::copy(arquivo, qEnvironmentVariable("KEVA_GUARDAR_PDF") + QStringLiteral("-%1-%2.pdf")
                                     .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                     .arg(n_));
        return pdf::texto(arquivo);
    }

    // The temporary directory and all PDFs in it are removed when the fixture is destroyed.
    QTemporaryDir dir_;
    int n_ = 0;
};

// Each fragment is found after the previous one, blanks collapsed.
::testing::AssertionResult emOrdem(const QString &texto, const QStringList &partes)
{
    // simplified() trims the text and turns every run of whitespace into one space, so line breaks
    // in the PDF text match the single spaces in the fragments.
    const QString t = texto.simplified();
    qsizetype pos = 0;
    for (const QString &p : partes) {
        const qsizetype i = t.indexOf(p, pos);
        if (i < 0)
            return ::testing::AssertionFailure() << "\"" << p.toStdString() << "\" not found after position " << pos
                                                 << " in:\n" << t.toStdString();
        // The next search starts after the end of this match, so two fragments never match the
        // same text and the order is strict.
        pos = i + p.size();
    }
    return ::testing::AssertionSuccess();
}

int ocorrencias(const QString &texto, const QString &parte)
{
    // Counts in the whitespace-collapsed text, as emOrdem does.
    return int(texto.simplified().count(parte));
}

// Only the type and the date range are set; every other filter field keeps its default.
Filtro periodo(Tipo t, QDate de, QDate ate)
{
    Filtro f;
    f.tipo = t;
    f.de = de;
    f.ate = ate;
    return f;
}

} // namespace

// Titles use "em" when both dates are the same day and "entre X e Y" otherwise. A situation or
// origin name is appended in parentheses. With comDatas false the date phrase is dropped.
TEST(RelChequesTitulo, DatesSituationsAndOrigins)
{
    struct Caso {
        Filtro f;
        const char *titulo;
    };
    Filtro sit = periodo(Tipo::PorSituacao, QDate(2020, 1, 1), QDate(2020, 1, 31));
    sit.nomeSituacao = "Pendente";
    Filtro sitSemData = sit;
    sitSemData.comDatas = false;
    Filtro ori = periodo(Tipo::PorOrigem, QDate(2020, 3, 5), QDate(2020, 3, 5));
    ori.nomeOrigem = "Balcão";
    const std::vector<Caso> casos{
        {periodo(Tipo::PorVencimento, QDate(2020, 3, 5), QDate(2020, 3, 5)), "Relatório de Cheques que vencem em 05/03/2020"},
        {periodo(Tipo::PorVencimento, QDate(2020, 3, 5), QDate(2020, 3, 6)),
         "Relatório de Cheques que vencem entre 05/03/2020 e 06/03/2020"},
        {periodo(Tipo::PorBanco, QDate(2020, 3, 5), QDate(2020, 3, 5)), "Relatório de Cheques por Banco que vencem em 05/03/2020"},
        {sit, "Relatório de Cheques que vencem entre 01/01/2020 e 31/01/2020 (Pendente)"},
        {sitSemData, "Relatório de Cheques (Pendente)"},
        {ori, "Relatório de Cheques que vencem em 05/03/2020 (Balcão)"},
        {periodo(Tipo::PorCorrentista, {}, {}), "Relatório de Cheques por Correntista"},
        {periodo(Tipo::PorCliente, {}, {}), "Relatório de Cheques do Cliente"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(titulo(c.f), QString::fromUtf8(c.titulo));
}

// Totals over all five cheques: January 2020 is 100,00 + 50,50 + 200,00 = 350,50, February is
// 1.100,00, and January 2021 is 1.000,00. The grand total is 2.450,50.
TEST_F(RelCheques, ByDueDateGroupsByMonthAndDayWithTotals)
{
    int n = 0;
    const QString t = imprimir(periodo(Tipo::PorVencimento, QDate(2020, 1, 1), QDate(2021, 12, 31)), &n);
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques que vencem entre 01/01/2020 e 31/12/2021", "Loja Modelo Ltda",
                            "Cliente Banco Agência Conta Cheque Emissão Vencimento Valor Correntista Situação Destino",
                            "janeiro - 2020", "quarta-feira, 15 de janeiro de 2020",
                            "Ana Souza 001 1234 5678-9 000001 01/12/2019 15/01/2020 100,00 Carlos Dias Pendente Depósito",
                            "50,50", "Recebido", "Total do dia 15 de janeiro: R$ 150,50",
                            "segunda-feira, 20 de janeiro de 2020", "Bruno Lima 999", "Total do dia 20 de janeiro: R$ 200,00",
                            "Total em Cheques do Mês: R$ 350,50", "Nº de Cheques do Mês: 3",
                            "fevereiro - 2020", "Total em Cheques do Mês: R$ 1.100,00", "Nº de Cheques do Mês: 1",
                            "janeiro - 2021", "237 1234 5678-9 000004", "Total do dia 05 de janeiro: R$ 1.000,00",
                            "Total em Cheques do Mês: R$ 1.000,00", "Nº de Cheques do Mês: 1",
                            "Total em Cheques: R$ 2.450,50", "Nº de Cheques: 5", "Página 1 de 1"}));
}

// The one-day range: the title reads "em", and only that day's cheques.
TEST_F(RelCheques, OneDayRangeListsThatDayOnly)
{
    int n = 0;
    const QString t = imprimir(periodo(Tipo::PorVencimento, QDate(2020, 1, 15), QDate(2020, 1, 15)), &n);
    // Only 000001 and 000002 fall on 15/01/2020: 100,00 + 50,50 = 150,50.
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques que vencem em 15/01/2020", "Total em Cheques: R$ 150,50", "Nº de Cheques: 2"}));
}

// The month group breaks on the month number alone: January 2020 and
// January 2021, next to each other in the list, make one group.
TEST_F(RelCheques, JanuaryOfTwoYearsInARowIsOneMonthGroup)
{
    // The situation 1 cheques are 000001 (100,00), 000003 (200,00) and 000004 (1.000,00),
    // totalling 1.300,00. Their due dates in January 2020 and January 2021 end up in a single
    // month group.
    Filtro f = periodo(Tipo::PorSituacao, QDate(2000, 1, 1), QDate(2000, 1, 1));
    f.codSituacao = 1;
    f.nomeSituacao = "Pendente";
    f.comDatas = false; // the dates, far from every cheque, are ignored
    int n = 0;
    const QString t = imprimir(f, &n);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques (Pendente)", "Cliente Banco Agência Conta Cheque Emissão Vencimento Valor "
                                                                "Correntista Destino Observação",
                            "janeiro - 2020", "15/01/2020 100,00 Carlos Dias Depósito obs um", "20/01/2020", "05/01/2021",
                            "Total em Cheques do Mês: R$ 1.300,00", "Nº de Cheques: 3", "Total em Cheques: R$ 1.300,00"}));
    // A single month footer and no "janeiro - 2021" header show that the year is not part of the
    // break.
    EXPECT_EQ(ocorrencias(t, "janeiro - 2021"), 0);
    EXPECT_EQ(ocorrencias(t, "Total em Cheques do Mês:"), 1);

    // The same filter with its dates applied matches no cheque, because none is due in 2000.
    f.comDatas = true;   // now the dates apply: nothing in 2000
    const Consulta c = montarConsulta(f);
    EXPECT_TRUE(bd().consultar(c.sql, c.parametros).vazia());
}

// The bank report joins BANCO: the cheque of bank 999 is not listed,
// while the by-date report of the same dates has it.
TEST_F(RelCheques, ByBankLeavesOutUnregisteredBanks)
{
    // Four rows instead of five: cheque 000003 of bank 999 is dropped. Banco Alfa totals 100,00 +
    // 50,50 = 150,50 and Banco Beta totals 1.100,00 + 1.000,00 = 2.100,00, so the overall total is
    // 2.250,50.
    int n = 0;
    const QString t = imprimir(periodo(Tipo::PorBanco, QDate(2020, 1, 1), QDate(2021, 12, 31)), &n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(ocorrencias(t, "000003"), 0);
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques por Banco que vencem entre 01/01/2020 e 31/12/2021", "Banco Alfa",
                            "janeiro - 2020", "15 - janeiro - 2020", "000001", "000002", "Total do dia 15: R$ 150,50",
                            "Total em Cheques do Mês: R$ 150,50", "Total em Cheques do Banco: R$ 150,50", "Banco Beta",
                            "fevereiro - 2020", "10 - fevereiro - 2020", "000005", "Total do dia 10: R$ 1.100,00",
                            "Total em Cheques do Mês: R$ 1.100,00", "janeiro - 2021", "000004",
                            "Total em Cheques do Banco: R$ 2.100,00", "Total em Cheques: R$ 2.250,50", "Nº de Cheques: 4"}));
    // The by-date query over the same range still returns all five rows, so only the bank join
    // removes 000003.
    const Consulta c = montarConsulta(periodo(Tipo::PorVencimento, QDate(2020, 1, 1), QDate(2021, 12, 31)));
    EXPECT_EQ(bd().consultar(c.sql, c.parametros).quantidade(), 5);
}

TEST_F(RelCheques, ByCorrentistaCombinesFiltersAndGroupsByName)
{
    struct Caso {
        const char *nome;
        std::function<void(Filtro &)> preencher;
        QStringList numeros;
    };
    // Expected numbers follow the name order: Carlos Dias (000001, 000002, 000005), then Dora
    // Reis, then Eva Melo. A CPF or CNPJ made only of mask characters filters nothing. Lowercase
    // "reis" finds "Dora Reis". A '%' in the remark filter is matched literally, so it finds only
    // the remark holding a percent sign.
    const std::vector<Caso> casos{
        {"none", [](Filtro &) {}, {"000001", "000002", "000005", "000003", "000004"}},
        {"CPF", [](Filtro &f) { f.cpf = "111.111.111-11"; }, {"000001", "000002", "000005"}},
        {"empty mask", [](Filtro &f) { f.cpf = "   .   .   -  "; f.cnpj = "  .   .   /    -  "; },
         {"000001", "000002", "000005", "000003", "000004"}},
        {"name contains", [](Filtro &f) { f.nome = "reis"; }, {"000003"}},
        {"remark contains, % literal", [](Filtro &f) { f.observacao = "50%"; }, {"000005"}},
        {"% alone matches no remark", [](Filtro &f) { f.observacao = "%"; }, {"000005"}},
        {"client CPF", [](Filtro &f) { f.cpfCliente = "222.222.222-22"; }, {"000001", "000002", "000005"}},
        {"client name and cheque name", [](Filtro &f) { f.nomeCliente = "bruno"; f.nome = "Carlos"; }, {}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Filtro f = periodo(Tipo::PorCorrentista, {}, {});
        k.preencher(f);
        const Consulta c = montarConsulta(f);
        const Linhas l = bd().consultar(c.sql, c.parametros);
        QStringList numeros;
        for (int i = 0; i < l.quantidade(); ++i)
            numeros << l.valor(i, "Cheque").texto();
        EXPECT_EQ(numeros, k.numeros);
    }
    // Carlos Dias totals 100,00 + 50,50 + 1.100,00 = 1.250,50 over three cheques.
    const QString t = imprimir(periodo(Tipo::PorCorrentista, {}, {}));
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques por Correntista", "CPF", "CPF: 111.111.111-11 Carlos Dias",
                            "Total em Cheques do Correntista: R$ 1.250,50", "Nº de Cheques: 3", "Dora Reis",
                            "Total em Cheques do Correntista: R$ 200,00", "Nº de Cheques: 1", "Eva Melo",
                            "Total em Cheques: R$ 2.450,50", "Nº de Cheques: 5"}));
}

TEST_F(RelCheques, ByOriginFiltersCheckedSituationsAndGroupsDays)
{
    // Origin 2 in 2020 gives 000003 (200,00, situation 1) and 000005 (1.100,00, situation 3),
    // totalling 1.300,00.
    Filtro f = periodo(Tipo::PorOrigem, QDate(2020, 1, 1), QDate(2020, 12, 31));
    f.codOrigem = 2;
    f.nomeOrigem = "Balcão";
    int n = 0;
    QString t = imprimir(f, &n);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques que vencem entre 01/01/2020 e 31/12/2020 (Balcão)", "janeiro - 2020",
                            "segunda-feira, 20 de janeiro de 2020", "000003", "Total do Dia: R$ 200,00", "Nº de Cheques: 1",
                            "Total em Cheques do Mês: R$ 200,00", "Nº de Cheques: 1", "fevereiro - 2020", "000005",
                            "Total em Cheques: R$ 1.300,00", "Nº de Cheques: 2"}));
    // Limiting the situations to 3 and 4 leaves only 000005, at 1.100,00.
    f.todasSituacoes = false;
    f.situacoes = {3, 4};
    t = imprimir(f, &n);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(emOrdem(t, {"000005", "Total em Cheques: R$ 1.100,00"}));
}

TEST_F(RelCheques, OneClientGroupsTheClientAndItsMonths)
{
    // Client 1 owns 000001, 000002 and 000005; no date range is set, so all three are listed,
    // totalling 1.250,50.
    Filtro f = periodo(Tipo::PorCliente, {}, {});
    f.codCliente = 1;
    int n = 0;
    const QString t = imprimir(f, &n);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(emOrdem(t, {"Relatório de Cheques do Cliente", "Ana Souza", "janeiro - 2020", "000001", "000002",
                            "fevereiro - 2020", "000005", "Total em Cheques do Mês: R$ 1.250,50", "Nº de Cheques do Mês: 3",
                            "Total em Cheques: R$ 1.250,50", "Nº de Cheques: 3"}));
}

TEST_F(RelCheques, PendingByClientShowsLimitAndBalance)
{
    FiltroPendentes f;
    // Situations 1 and 3 match four cheques. Ana has 100,00 + 1.100,00 = 1.200,00 against a limit
    // of 1.000,00, giving a balance of -200,00. The clientless cheque has 1.000,00 against a limit
    // of 0, giving -1.000,00. Bruno has 200,00, giving -200,00. The overall total is 2.400,00.
    f.situacoes = {1, 3};
    const Consulta c = montarPendentes(f);
    const Linhas l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 4);
    const QStringList colunas{"NomeCliente", "SituacaoCheque", "Correntista", "cod_sit", "Banco", "Agencia", "Conta",
                              "Cheque", "Vencimento", "Valor", "Destino", "Observacao", "Emissao", "limite"};
    // The first fourteen columns must come in this order; any columns after them are not checked.
    EXPECT_EQ(l.nomes().mid(0, colunas.size()), colunas);

    for (const bool detalhes : {true, false}) {
        SCOPED_TRACE(detalhes ? "with details" : "without details");
        f.detalhes = detalhes;
        report::Report r;
        descreverPendentes(r, nomeEmpresa(bd()), linhaFiltroPendentes(f), detalhes);
        const QString t = pdfDe(r, l);
        // The cheque without a client comes first (empty name), limit 0.
        EXPECT_TRUE(emOrdem(t, {"Loja Modelo Ltda", "Relatório de Cheques Pendentes", "Situações: 1, 3",
                                "Total: 1.000,00 Nº de Cheques: 1", "Limite: 0,00 Saldo: - 1.000,00",
                                "Ana Souza Total: 1.200,00 Nº de Cheques: 2", "Limite: 1.000,00 Saldo: - 200,00",
                                "Bruno Lima Total: 200,00 Nº de Cheques: 1", "Limite: 0,00 Saldo: - 200,00",
                                "Total: 2.400,00 Nº de Cheques: 4"}));
        // Without details the column header and the cheque lines are gone. "Carlos Dias" appears
        // on two detail lines: 000001 and 000005.
        EXPECT_EQ(ocorrencias(t, "Correntista"), detalhes ? 1 : 0) << "column header";
        EXPECT_EQ(ocorrencias(t, "Carlos Dias"), detalhes ? 2 : 0) << "detail lines";
    }
}

TEST(RelChequesPendentes, FilterLine)
{
    FiltroPendentes f;
    // Situations are listed comma-separated. A one-day due range reads "em", and an emission range
    // reads "emitidos entre".
    f.situacoes = {1, 3, 12};
    EXPECT_EQ(linhaFiltroPendentes(f), "Situações: 1, 3, 12");
    f.filtrarVencimento = true;
    f.vencDe = f.vencAte = QDate(2020, 1, 15);
    f.filtrarEmissao = true;
    f.emiDe = QDate(2019, 12, 1);
    f.emiAte = QDate(2019, 12, 31);
    EXPECT_EQ(linhaFiltroPendentes(f), "Situações: 1, 3, 12 vencimento em 15/01/2020 emitidos entre 01/12/2019 e 31/12/2019");
    f.vencAte = QDate(2020, 1, 16);
    f.filtrarEmissao = false;
    EXPECT_EQ(linhaFiltroPendentes(f), "Situações: 1, 3, 12 vencimento entre 15/01/2020 e 16/01/2020");
}

// Pending with date filters: a cheque due on the last day counts, even
// with a time stored; one due the day after does not.
TEST_F(RelCheques, PendingDateRangesIncludeBothDays)
{
    // Gives 000003 a time of day on its due date, so the upper bound has to cover the whole last
    // day.
    bd().executar("UPDATE Cheque SET Vencimento = '2020-01-20 14:30:00' WHERE Cheque = '000003'");
    FiltroPendentes f;
    f.situacoes = {1};
    f.filtrarVencimento = true;
    f.vencDe = QDate(2020, 1, 15);
    f.vencAte = QDate(2020, 1, 20);
    Consulta c = montarPendentes(f);
    // Situation 1 cheques due from 15 to 20 January are 000001 and 000003.
    EXPECT_EQ(bd().consultar(c.sql, c.parametros).quantidade(), 2);
    f.vencAte = QDate(2020, 1, 19);
    c = montarPendentes(f);
    // Ending on the 19th drops 000003 and leaves only 000001.
    EXPECT_EQ(bd().consultar(c.sql, c.parametros).quantidade(), 1);
}

// Each filtered statement seeks its index on Cheque.
TEST_F(RelCheques, FilteredStatementsSeekTheirIndex)
{
    SO_NO_ARQUIVO();
    Filtro sit = periodo(Tipo::PorSituacao, QDate(2020, 1, 1), QDate(2020, 1, 31));
    sit.codSituacao = 1;
    Filtro cli = periodo(Tipo::PorCliente, {}, {});
    cli.codCliente = 1;
    Filtro cpf = periodo(Tipo::PorCorrentista, {}, {});
    cpf.cpf = "111.111.111-11";
    FiltroPendentes pend;
    pend.situacoes = {1, 3};
    const std::vector<std::pair<Consulta, const char *>> casos{
        {montarConsulta(periodo(Tipo::PorVencimento, QDate(2020, 1, 1), QDate(2020, 1, 31))), "IX_Cheque_Vencimento"},
        {montarConsulta(periodo(Tipo::PorBanco, QDate(2020, 1, 1), QDate(2020, 1, 31))), "IX_Cheque_Vencimento"},
        {montarConsulta(sit), "IX_Cheque_Situacao"},
        {montarConsulta(cli), "IX_Cheque_Cliente"},
        {montarConsulta(cpf), "IX_Cheque_CPF"},
        {montarPendentes(pend), "IX_Cheque_Situacao"},
    };
    for (const auto &[c, indice] : casos) {
        // SQLite's EXPLAIN QUERY PLAN returns one row per plan step, with the step text in the
        // detail column.
        const Linhas l = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql, c.parametros);
        QStringList passos;
        for (int i = 0; i < l.quantidade(); ++i)
            passos << l.valor(i, QStringLiteral("detail")).texto();
        const QString texto = passos.join(QStringLiteral(" | "));
        // The regex accepts a plain or covering index on Cheque and requires a constrained search
        // on the named index, shown by the opening parenthesis.
        EXPECT_TRUE(texto.contains(QRegularExpression(
            QStringLiteral("SEARCH TABLE Cheque USING (COVERING )?INDEX %1 \\(").arg(QLatin1String(indice)))))
            << texto.toStdString();
        // A full scan of Cheque anywhere in the plan fails the case.
        EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("SCAN TABLE Cheque\\b")))) << texto.toStdString();
    }
}

// A long report reports its progress and stops when told to.
TEST_F(RelCheques, PreparingReportsProgressAndCanBeCancelled)
{
    {
        // The transaction wraps the 1500 inserts. Their due dates cycle over 90 days from
        // 01/03/2020 and their amounts are 1000 + i cents, which yields many day groups and over
        // ten pages.
        Transacao tr(bd());
        for (int i = 0; i < 1500; ++i)
            cheque(1, "001", "100000", QDate(2020, 3, 1).addDays(i % 90), 1000 + i, 1, 1, "Fulano", "", "");
        tr.confirmar();
    }
    const Consulta c = montarConsulta(periodo(Tipo::PorVencimento, QDate(2020, 1, 1), QDate(2021, 12, 31)));
    const FonteLinhas fonte(bd().consultar(c.sql, c.parametros));
    report::Report r;
    descrever(r, Tipo::PorVencimento, c.titulo, "x");
    int chamadas = 0, ultimo = -1, total = 0;
    QString erro;
    auto prep = r.prepare(fonte, &erro, [&](int feito, int de) {
        // Progress must never move backwards between calls.
        EXPECT_GE(feito, ultimo);
        ultimo = feito;
        total = de;
        ++chamadas;
        return true;
    });
    ASSERT_TRUE(prep);
    EXPECT_GT(chamadas, 3);
    // The total the callback receives is twice the row count.
    EXPECT_EQ(total, 2 * fonte.rowCount());
    EXPECT_GT(prep->pageCount(), 10);

    // The error is preset so the check below proves that a cancelled prepare clears it.
    erro = "antes";
    // The callback returns false once progress reaches 1000, which cancels preparation and makes
    // prepare return nothing.
    prep = r.prepare(fonte, &erro, [&](int feito, int) { return feito < 1000; });
    EXPECT_FALSE(prep);
    EXPECT_TRUE(erro.isEmpty()) << "a cancel is no error";
}

// Two clients with the same name keep their own limit and balance.
TEST_F(RelCheques, PendingKeepsClientsOfTheSameNameApart)
{
    // A second Ana Souza with a limit of 5.000,00. Her 300,00 cheque leaves 4.700,00. The first
    // Ana's only situation 1 cheque is 000001, leaving 1.000,00 - 100,00 = 900,00.
    bd().executar("INSERT INTO Cliente (COD_CLI, nome, LIMITE) VALUES (3, 'Ana Souza', :L)", {{"L", Money::fromCents(500000)}});
    cheque(3, "001", "000009", QDate(2020, 1, 16), 30000, 1, 1, "Zeca", "", "");
    FiltroPendentes f;
    f.situacoes = {1};
    const Consulta c = montarPendentes(f);
    report::Report r;
    descreverPendentes(r, nomeEmpresa(bd()), linhaFiltroPendentes(f), true);
    const QString t = pdfDe(r, bd().consultar(c.sql, c.parametros));
    EXPECT_TRUE(emOrdem(t, {"Ana Souza Total: 100,00 Nº de Cheques: 1", "Limite: 1.000,00 Saldo: 900,00",
                            "Ana Souza Total: 300,00 Nº de Cheques: 1", "Limite: 5.000,00 Saldo: 4.700,00"}));
}
