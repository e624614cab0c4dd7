// Discount of cheques: pricing, lots and saving, against a real database.
#include "operations/DescontoCheques.h"

#include "../support/BancoApp.h"
#include "data/ArqIni.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::desconto;

namespace {

Money m(const char *texto)
{
    return Money::parse(QString::fromLatin1(texto)).value();
}

// Pricing date of every case; each due date is Base.addDays(n), so a case's expected day count is
// exactly its offset n.
const QDate Base(2024, 3, 1);

// Builds a row holding only id, amount and due date, so it starts unpriced and gerarValores will
// price it.
LinhaDesconto linha(qint64 id, const char *valor, QDate vencimento)
{
    LinhaDesconto l;
    l.id = id;
    l.valor = m(valor);
    l.vencimento = vencimento;
    return l;
}

// One pricing case: the amount, the rate in percent and the days from Base, then the expected raw
// interest to four places, the interest rounded to cents and the net amount.
struct CasoPreco {
    const char *nome;
    const char *valor;
    double taxa;
    int dias;
    const char *bruto; // nullptr: not computed (due on or before the base date)
    const char *juro, *liquido;
};

// The expected figures agree with amount × rate % × days / 30. For example, 1234,56 × 2,5 % × 17 /
// 30 = 17,4896, which rounds to 17,49 and leaves 1234,56 − 17,49 = 1217,07 net. Likewise 150,00 ×
// 1,5 % × 1 / 30 = 0,0750, which rounds up to 0,08.
const CasoPreco casosPreco[] = {
    {"45 days at 3 %", "1000,00", 3, 45, "45,0000", "45,00", "955,00"},
    {"17 days at 2,5 %", "1234,56", 2.5, 17, "17,4896", "17,49", "1217,07"},
    {"raw 0,0750 rounds up", "150,00", 1.5, 1, "0,0750", "0,08", "149,92"},
    // exactly 7,50495 in decimals; its long double is just below the tie
    {"tie in decimals", "500,33", 1.5, 30, "7,5049", "7,50", "492,83"},
    {"due on the base date", "1000,00", 3, 0, nullptr, "0,00", "1000,00"},
    {"due before the base date", "1000,00", 3, -5, nullptr, "0,00", "1000,00"},
};

TEST(DescontoPreco, TheExamplesOfTheDiscount)
{
    for (const CasoPreco &c : casosPreco) {
        SCOPED_TRACE(c.nome);
        // With no days to charge, only the row pricing is checked. Such a row is still counted as
        // priced, with no interest and the full amount as net.
        if (c.bruto) {
            EXPECT_EQ(juroBruto(m(c.valor), taxaComoDinheiro(c.taxa), c.dias), m(c.bruto));
        }
        ListaDesconto lista{linha(1, c.valor, Base.addDays(c.dias))};
        // gerarValores returns how many rows this call priced.
        EXPECT_EQ(gerarValores(lista, Base, c.taxa), 1);
        const LinhaDesconto &l = lista[0];
        EXPECT_EQ(l.dataBase, Base);
        EXPECT_EQ(l.taxa, taxaComoDinheiro(c.taxa));
        EXPECT_EQ(l.dias, c.dias);
        EXPECT_EQ(l.juro, m(c.juro));
        EXPECT_EQ(l.liquido, m(c.liquido));
    }
}

TEST(DescontoPreco, NegativeAmountsRoundAwayFromZero)
{
    // −150,00 × 1,5 % × 1 / 30 = −0,075, which becomes −0,08, the mirror of 0,075 becoming 0,08.
    EXPECT_EQ(juroDesconto(m("-150,00"), m("1,5"), 1), m("-0,08"));
}

TEST(DescontoPreco, PricingTwiceLeavesPricedRowsAlone)
{
    // At Base and 3 %, row 1 is 1000,00 × 3 % × 45 / 30 = 45,00 and row 2 is 150,00 × 3 % × 1 / 30
    // = 0,15.
    ListaDesconto lista{linha(1, "1000,00", Base.addDays(45)), linha(2, "150,00", Base.addDays(1))};
    EXPECT_EQ(gerarValores(lista, Base, 3), 2);
    const LinhaDesconto primeira = lista[0];

    lista.push_back(linha(3, "1000,00", Base.addDays(45)));
    // Only the appended unpriced row is counted. The two rows already priced keep their date, rate
    // and amounts.
    EXPECT_EQ(gerarValores(lista, Base.addDays(10), 1), 1); // another date and rate
    EXPECT_EQ(lista[0].dataBase, primeira.dataBase);
    EXPECT_EQ(lista[0].taxa, primeira.taxa);
    EXPECT_EQ(lista[0].dias, 45);
    EXPECT_EQ(lista[0].juro, m("45,00"));
    EXPECT_EQ(lista[1].juro, m("0,15"));
    // only the new row takes the new date and rate: 35 days at 1 %
    EXPECT_EQ(lista[2].dias, 35);
    // 1000,00 × 1 % × 35 / 30 = 11,666…, which rounds to 11,67.
    EXPECT_EQ(lista[2].juro, m("11,67"));
    // No row is left unpriced, so any date and rate price nothing.
    EXPECT_EQ(gerarValores(lista, Base, 3), 0);

    // Sums over every row: 1000 + 150 + 1000 = 2150,00 and 45,00 + 0,15 + 11,67 = 56,82, so the
    // net is 2150,00 − 56,82 = 2093,18.
    const Totais t = totalizar(lista);
    EXPECT_EQ(t.quantidade, 3);
    EXPECT_EQ(t.valor, m("2150,00"));
    EXPECT_EQ(t.juro, m("56,82"));
    EXPECT_EQ(t.liquido, m("2093,18"));

    // clearing makes every row priceable again and keeps the lot
    lista[0].lote = 4;
    limparDadosDoLote(lista);
    EXPECT_FALSE(lista[0].precificada());
    EXPECT_FALSE(lista[0].taxa || lista[0].dias || lista[0].liquido || lista[0].dataBase.isValid());
    EXPECT_EQ(lista[0].lote, 4);
    // Cleared rows add nothing to the interest total.
    EXPECT_EQ(totalizar(lista).juro, Money());
    // All three rows are priced again at Base and 3 %, so the third row now has 45 days and 45,00
    // instead of 11,67.
    EXPECT_EQ(gerarValores(lista, Base, 3), 3);
    EXPECT_EQ(lista[2].juro, m("45,00"));
}

TEST(DescontoPreco, AnEmptyListPricesNothing)
{
    ListaDesconto lista;
    EXPECT_EQ(gerarValores(lista, Base, 3), 0);
}

TEST(DescontoLote, TheTypedLotNumber)
{
    // Surrounding spaces are trimmed and a minus sign is kept. Empty text, letters, a decimal
    // comma or a trailing letter all read as 0.
    const std::pair<const char *, qint64> casos[] = {
        {"12", 12}, {" 7 ", 7}, {"", 0}, {"abc", 0}, {"1,5", 0}, {"3x", 0}, {"-3", -3}, {"0", 0},
    };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(lerNumeroLote(QString::fromLatin1(texto)), esperado) << texto;
}

// Fixture on a real database: its helpers insert cheques and clients with plain SQL and read back
// what salvar wrote.
class Desconto : public teste::TesteComBanco {
protected:
    // Inserts a situation-1 cheque at bank 001, agency 1234, account 5678. Without codCli, COD_CLI
    // stays NULL. Returns the new ID.
    qint64 cheque(const char *numero, const char *valor, QDate vencimento, std::optional<qint64> codCli = {},
                  const char *nome = "CORRENTISTA")
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Nome, cod_sit, Valor, Vencimento) "
                                     "VALUES (:CodCli, '001', '1234', '5678', :Numero, :Nome, 1, :Valor, :Vencimento)"),
                      Parametros()
                          .set(QStringLiteral("CodCli"), codCli ? Valor(static_cast<long long>(*codCli)) : Valor())
                          .set(QStringLiteral("Numero"), QString::fromLatin1(numero))
                          .set(QStringLiteral("Nome"), QString::fromUtf8(nome))
                          .set(QStringLiteral("Valor"), m(valor))
                          .set(QStringLiteral("Vencimento"), vencimento));
        return bd().ultimoIdInserido();
    }
    void cliente(qint64 codigo, const char *nome)
    {
        bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (:C, :N)"),
                      Parametros().set(QStringLiteral("C"), static_cast<long long>(codigo)).set(QStringLiteral("N"), QString::fromLatin1(nome)));
    }
    // Reads the six discount columns that salvar writes for one cheque.
    Linhas gravado(qint64 id)
    {
        return bd().consultar(QStringLiteral("SELECT DataBaseDesconto, LoteDesconto, TaxaDesconto, DiasJuroDesconto, "
                                             "ValorJuroDesconto, ValorLiquidoDesconto FROM Cheque WHERE ID = :Id"),
                              {{QStringLiteral("Id"), static_cast<long long>(id)}});
    }
    // Counts cheques holding any lot, to tell whether a save left anything behind.
    int chequesComLote()
    {
        return int(bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE LoteDesconto IS NOT NULL")).inteiro());
    }
};

TEST_F(Desconto, TheSelectionComesInItsOrderWithItsClient)
{
    cliente(5, "MARIA");
    const qint64 a = cheque("000123", "1000,00", Base.addDays(45), 5, "JOSÉ");
    const qint64 b = cheque("12a", "150,00", Base.addDays(1));
    // The rows follow the order of the requested ids, not the insertion order. The id 999999
    // matches no cheque.
    const ListaDesconto lista = carregarCheques(bd(), {b, 999999, a});
    ASSERT_EQ(lista.size(), 2u); // a cheque that no longer exists is left out
    EXPECT_EQ(lista[0].id, b);
    // The number "12a" is not numeric, so it gives no number, while "000123" reads as 123 below.
    // With no client, the client name is empty.
    EXPECT_FALSE(lista[0].numero);
    EXPECT_TRUE(lista[0].nomeCliente.isEmpty());
    const LinhaDesconto &l = lista[1];
    EXPECT_EQ(l.id, a);
    EXPECT_EQ(l.numero, 123);
    EXPECT_EQ(l.valor, m("1000,00"));
    EXPECT_EQ(l.vencimento, Base.addDays(45));
    EXPECT_EQ(l.banco, QStringLiteral("001"));
    EXPECT_EQ(l.agencia, QStringLiteral("1234"));
    EXPECT_EQ(l.conta, QStringLiteral("5678"));
    // correntista comes from the cheque's Nome column, and nomeCliente from Cliente through
    // COD_CLI.
    EXPECT_EQ(l.correntista, QStringLiteral("JOSÉ"));
    EXPECT_EQ(l.nomeCliente, QStringLiteral("MARIA"));
    // A cheque with no stored discount loads unpriced, with no lot and no rate.
    EXPECT_FALSE(l.precificada() || l.lote || l.taxa);
}

// The first save gives lot 1; a later selection mixing that lot's cheque with
// new ones gives the new ones one new lot and rewrites the old one under its
// old lot with its stored rate.
TEST_F(Desconto, AMixedSelectionGetsOneNewLotAndKeepsTheOld)
{
    const qint64 velho = cheque("000001", "1000,00", Base.addDays(45));
    const qint64 naoPrecificado = cheque("000002", "300,00", Base.addDays(10));
    ListaDesconto lista = carregarCheques(bd(), {velho, naoPrecificado});
    gerarValores(lista, Base, 3);
    // With its interest cleared the row counts as unpriced, so salvar skips it and gives it no
    // lot.
    lista[1].juro.reset(); // an unpriced row is skipped
    ResultadoGravacao r = salvar(bd(), lista);
    EXPECT_EQ(r.gravados, 1);
    // No lot exists yet, so the new lot is 1.
    EXPECT_EQ(r.loteNovo, 1);
    EXPECT_EQ(lista[0].lote, 1);
    EXPECT_FALSE(lista[1].lote);
    EXPECT_TRUE(gravado(naoPrecificado).valor(0, QStringLiteral("LoteDesconto")).ehNulo());

    const qint64 novo1 = cheque("000003", "1234,56", Base.addDays(17));
    const qint64 novo2 = cheque("000004", "150,00", Base.addDays(1));
    // Loading restores the stored lot, rate, base date, days and amounts, so the old cheque
    // arrives already priced.
    lista = carregarCheques(bd(), {novo1, velho, novo2});
    const LinhaDesconto &antigo = lista[1];
    EXPECT_EQ(antigo.lote, 1);
    EXPECT_TRUE(antigo.precificada());
    EXPECT_EQ(antigo.taxa, m("3"));
    EXPECT_EQ(antigo.dataBase, Base);
    EXPECT_EQ(antigo.dias, 45);
    EXPECT_EQ(antigo.juro, m("45,00"));
    EXPECT_EQ(antigo.liquido, m("955,00"));

    // Only the two new rows are priced. The old row keeps its 3 % and its 45,00.
    EXPECT_EQ(gerarValores(lista, Base, 2.5), 2);
    r = salvar(bd(), lista);
    EXPECT_EQ(r.gravados, 3);
    // All three rows are written, but only one new lot number is taken.
    EXPECT_EQ(r.loteNovo, 2);
    EXPECT_EQ(lista[0].lote, 2);
    EXPECT_EQ(lista[1].lote, 1);
    EXPECT_EQ(lista[2].lote, 2);

    const Linhas v = gravado(velho);
    EXPECT_EQ(v.valor(0, QStringLiteral("LoteDesconto")).inteiro(), 1);
    EXPECT_EQ(v.valor(0, QStringLiteral("TaxaDesconto")).dinheiro(), m("3"));
    EXPECT_EQ(v.valor(0, QStringLiteral("ValorJuroDesconto")).dinheiro(), m("45,00"));
    const Linhas n = gravado(novo1);
    EXPECT_EQ(n.valor(0, QStringLiteral("LoteDesconto")).inteiro(), 2);
    EXPECT_EQ(n.valor(0, QStringLiteral("DataBaseDesconto")).data(), Base);
    EXPECT_EQ(n.valor(0, QStringLiteral("TaxaDesconto")).dinheiro(), m("2,5"));
    EXPECT_EQ(n.valor(0, QStringLiteral("DiasJuroDesconto")).inteiro(), 17);
    // 1234,56 × 2,5 % × 17 / 30 = 17,4896, which rounds to 17,49.
    EXPECT_EQ(n.valor(0, QStringLiteral("ValorJuroDesconto")).dinheiro(), m("17,49"));
    EXPECT_EQ(n.valor(0, QStringLiteral("ValorLiquidoDesconto")).dinheiro(), m("1217,07"));
    EXPECT_EQ(gravado(novo2).valor(0, QStringLiteral("LoteDesconto")).inteiro(), 2);
}

TEST_F(Desconto, ACalledUpLotClearedAndPricedAgainKeepsItsNumber)
{
    cliente(1, "ZULMIRA");
    cliente(2, "ANA");
    const qint64 z = cheque("000001", "1000,00", Base.addDays(45), 1);
    const qint64 a2 = cheque("000002", "150,00", Base.addDays(40), 2);
    const qint64 semCliente = cheque("000003", "150,00", Base.addDays(40));
    const qint64 a1 = cheque("000004", "150,00", Base.addDays(40), 2);
    const qint64 outroLote = cheque("000005", "150,00", Base.addDays(40), 2);
    // Lot 7 is written directly on a cheque outside the selection, so 7 becomes the largest lot.
    bd().executar(QStringLiteral("UPDATE Cheque SET LoteDesconto = 7 WHERE ID = :Id"), {{QStringLiteral("Id"), static_cast<long long>(outroLote)}});

    ListaDesconto lista = carregarCheques(bd(), {z, a2, semCliente});
    // Priced at Base+2, so z gets 45 − 2 = 43 days. The appended a1 is then priced at Base, while
    // the three rows already priced are left as they are.
    gerarValores(lista, Base.addDays(2), 3);
    lista.push_back(carregarCheques(bd(), {a1})[0]);
    gerarValores(lista, Base, 3);
    // The largest lot is 7, so the new lot is 7 + 1 = 8.
    EXPECT_EQ(salvar(bd(), lista).loteNovo, 8); // the largest lot + 1

    lista = buscarLote(bd(), 8);
    ASSERT_EQ(lista.size(), 4u);
    // by client name (none first), then base date
    EXPECT_EQ(lista[0].id, semCliente);
    EXPECT_EQ(lista[1].id, a1);
    EXPECT_EQ(lista[2].id, a2);
    EXPECT_EQ(lista[3].id, z);
    EXPECT_EQ(lista[3].nomeCliente, QStringLiteral("ZULMIRA"));
    EXPECT_EQ(lista[3].taxa, m("3"));
    EXPECT_EQ(lista[3].dias, 43);
    // An unused lot number gives an empty list.
    EXPECT_TRUE(buscarLote(bd(), 9).empty());

    // Clearing keeps lot 8, so the repriced rows are rewritten under it and no new lot is taken.
    limparDadosDoLote(lista);
    gerarValores(lista, Base, 1.5);
    const ResultadoGravacao r = salvar(bd(), lista);
    EXPECT_EQ(r.gravados, 4);
    EXPECT_FALSE(r.loteNovo);
    const Linhas v = gravado(z);
    EXPECT_EQ(v.valor(0, QStringLiteral("LoteDesconto")).inteiro(), 8);
    EXPECT_EQ(v.valor(0, QStringLiteral("TaxaDesconto")).dinheiro(), m("1,5"));
    EXPECT_EQ(v.valor(0, QStringLiteral("DiasJuroDesconto")).inteiro(), 45);
    // Repriced from Base, so z has 45 days: 1000,00 × 1,5 % × 45 / 30 = 22,50.
    EXPECT_EQ(v.valor(0, QStringLiteral("ValorJuroDesconto")).dinheiro(), m("22,50"));
}

TEST_F(Desconto, ACheckDeletedMeanwhileIsSkipped)
{
    const qint64 a = cheque("000001", "1000,00", Base.addDays(45));
    const qint64 b = cheque("000002", "150,00", Base.addDays(1));
    ListaDesconto lista = carregarCheques(bd(), {a, b});
    gerarValores(lista, Base, 3);
    // The cheque is deleted after loading. salvar writes the remaining row without failing.
    bd().executar(QStringLiteral("DELETE FROM Cheque WHERE ID = :Id"), {{QStringLiteral("Id"), static_cast<long long>(a)}});
    const ResultadoGravacao r = salvar(bd(), lista);
    EXPECT_EQ(r.gravados, 1);
    EXPECT_EQ(gravado(b).valor(0, QStringLiteral("LoteDesconto")).inteiro(), 1);
}

// Two workstations hold the same cheques. The other one saves a lot with
// one of them (priced meanwhile) and reprices a cheque of an old lot; this
// list, read before, leaves both out and saves the rest.
TEST_F(Desconto, ACheckPricedOrRepricedByAnotherWorkstationIsLeftOut)
{
    const qint64 a = cheque("000001", "1000,00", Base.addDays(45));
    const qint64 b = cheque("000002", "150,00", Base.addDays(1));
    const qint64 c = cheque("000003", "300,00", Base.addDays(10));
    {
        ListaDesconto velho = carregarCheques(bd(), {c});
        gerarValores(velho, Base, 1);
        // c is saved in lot 1 before either list is read.
        salvar(bd(), velho); // lot 1
    }
    ListaDesconto lista = carregarCheques(bd(), {a, b, c});
    // Clearing keeps c's lot 1, so this list would rewrite c under lot 1 at 3 %.
    limparDadosDoLote(lista);
    gerarValores(lista, Base, 3);

    // A second data module on the same folder, with its own connection, plays the other
    // workstation.
    TDM outra(app().pasta());
    ASSERT_TRUE(outra.DataModuleCreate());
    ListaDesconto daOutra = carregarCheques(outra.bd(), {a, c});
    limparDadosDoLote(daOutra);
    gerarValores(daOutra, Base, 2);
    // The other workstation saves a under new lot 2 and rewrites c under lot 1 at 2 %.
    ASSERT_EQ(salvar(outra.bd(), daOutra).gravados, 2); // a in lot 2, c repriced in lot 1

    const ResultadoGravacao r = salvar(bd(), lista);
    EXPECT_EQ(r.gravados, 1);
    // deixados holds indices into lista: a at 0 and c at 2. b is saved under new lot 3, the
    // largest lot 2 plus 1.
    EXPECT_EQ(r.deixados, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(gravado(a).valor(0, QStringLiteral("LoteDesconto")).inteiro(), 2);
    EXPECT_EQ(gravado(a).valor(0, QStringLiteral("TaxaDesconto")).dinheiro(), m("2")) << "the other workstation's lot stands";
    EXPECT_EQ(gravado(c).valor(0, QStringLiteral("TaxaDesconto")).dinheiro(), m("2"));
    EXPECT_EQ(gravado(b).valor(0, QStringLiteral("LoteDesconto")).inteiro(), 3);
    // For each left-out row, the message gives the cheque number, bank, agency, account, formatted
    // amount and the reason.
    const QString texto = mensagemDeixados(lista, r.deixados);
    EXPECT_TRUE(texto.contains(QStringLiteral("Cheque 000001 - Banco 001, Agência 1234, Conta 5678 - R$ 1.000,00: movido por outra estação")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cheque 000003")));

    // this list's own save is no change by another: saving again goes through
    EXPECT_EQ(salvar(bd(), lista).gravados, 1);
}

// A failure on the second cheque undoes the first: nothing is written, no
// lot number is used up and the rows keep no lot.
TEST_F(Desconto, AFailureInTheMiddleOfASaveWritesNothing)
{
    const qint64 a = cheque("000001", "1000,00", Base.addDays(45));
    const qint64 b = cheque("000002", "150,00", Base.addDays(1));
    const qint64 c = cheque("000003", "300,00", Base.addDays(10));
    // The trigger aborts any update of the lot on b, which comes after a in the list being saved.
    bd().executar(QStringLiteral("CREATE TRIGGER FalhaDesconto BEFORE UPDATE OF LoteDesconto ON Cheque "
                                 "WHEN NEW.ID = %1 BEGIN SELECT RAISE(ABORT, 'falha no meio'); END")
                      .arg(b));
    ListaDesconto lista = carregarCheques(bd(), {a, b, c});
    gerarValores(lista, Base, 3);
    // The save throws ErroBanco, and a's write is undone with it.
    EXPECT_THROW(salvar(bd(), lista), ErroBanco);
    EXPECT_EQ(chequesComLote(), 0);
    // The rows in memory are not given the lot either.
    for (const LinhaDesconto &l : lista)
        EXPECT_FALSE(l.lote);

    bd().executar(QStringLiteral("DROP TRIGGER FalhaDesconto"));
    const ResultadoGravacao r = salvar(bd(), lista);
    EXPECT_EQ(r.gravados, 3);
    // The save now takes lot 1, which shows the failed save used up no lot number.
    EXPECT_EQ(r.loteNovo, 1);
    EXPECT_EQ(chequesComLote(), 3);
}

TEST_F(Desconto, TheRateIsRememberedInTheIniFile)
{
    ArqIni &ini = dm().ini();
    // With no rate stored, the rate reads as 0.
    EXPECT_EQ(lerTaxaJuro(ini), 0.0);
    gravarTaxaJuro(ini, 2.75);
    // The rate is kept as text with a decimal comma, under section DescontoCheques and key
    // TaxaJuro. A second ArqIni on the same path shows it reached the file.
    EXPECT_EQ(ArqIni(ini.caminho()).lerTexto(QStringLiteral("DescontoCheques"), QStringLiteral("TaxaJuro")), QStringLiteral("2,75"));
    EXPECT_EQ(lerTaxaJuro(ArqIni(ini.caminho())), 2.75);
}

// The statements on Cheque are seeks, as the engine plans them through the
// program's connection.
TEST_F(Desconto, TheStatementsOnChequeAreSeeks)
{
    // sql refers to the statement constants directly. p binds their parameters, and esperado is a
    // pattern for one plan step.
    struct Caso {
        const QString &sql;
        Parametros p;
        const char *esperado;
    };
    // The patterns are anchored at the start and matched ignoring case, so MaiorLote's "cheque"
    // also matches "Cheque".
    const Caso casos[] = {
        {sql::ChequesDoLote, {{QStringLiteral("Lote"), 3}}, "^SEARCH TABLE Cheque USING INDEX IX_Cheque_Lote \\(LoteDesconto=\\?\\)"},
        {sql::MaiorLote, {}, "^SEARCH TABLE cheque USING COVERING INDEX IX_Cheque_Lote"},
        {sql::ChequePorId, {{QStringLiteral("Id"), 3}}, "^SEARCH TABLE Cheque USING INTEGER PRIMARY KEY"},
        {sql::GravarDesconto,
         Parametros()
             .set(QStringLiteral("DataBase"), Base)
             .set(QStringLiteral("Lote"), 1)
             .set(QStringLiteral("Taxa"), m("3"))
             .set(QStringLiteral("Dias"), 1)
             .set(QStringLiteral("Juro"), m("1"))
             .set(QStringLiteral("Liquido"), m("1"))
             .set(QStringLiteral("Id"), 3),
         "^SEARCH TABLE Cheque USING INTEGER PRIMARY KEY"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        // EXPLAIN QUERY PLAN asks SQLite how it would run the statement with these parameters,
        // without running it. The detail column of each row is one step.
        const Linhas l = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql, c.p);
        QStringList passos;
        for (int i = 0; i < l.quantidade(); ++i)
            passos << l.valor(i, QStringLiteral("detail")).texto();
        const QString texto = passos.join(QStringLiteral(" | "));
        const QRegularExpression esperado(QLatin1String(c.esperado), QRegularExpression::CaseInsensitiveOption);
        // At least one step must be the expected index or primary-key search.
        EXPECT_TRUE(std::any_of(passos.begin(), passos.end(), [&](const QString &p) { return esperado.match(p).hasMatch(); }))
            << texto.toStdString();
        // No step may scan the whole Cheque table. The \b keeps a longer table name that starts
        // with Cheque from matching.
        EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("SCAN TABLE Cheque\\b"), QRegularExpression::CaseInsensitiveOption)))
            << texto.toStdString();
    }
}

} // namespace
