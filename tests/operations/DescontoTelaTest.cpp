// The discount screen driven through its handlers, on a real database.
#include "operations/TFrDescontoCheque.h"

#include "../report/PdfTexto.h"
#include "../support/BancoApp.h"
#include "../support/FalhaSimulada.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "data/ArqIni.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace keva;
using namespace keva::desconto;

namespace {

// Parses an amount with a decimal comma, as in "150,00".
Money m(const char *texto) { return Money::parse(QString::fromLatin1(texto)).value(); }

// A fixed "today" handed to prepararDaPesquisa, so the day counts and interest amounts are fixed.
const QDate Hoje(2024, 3, 1);

class DescontoTela : public teste::TesteComBanco {
protected:
    // Inserts a pending cheque (cod_sit 1) with bank '001', agency '1234' and account '5678'.
    // Without codCli, COD_CLI is NULL; the name is read as UTF-8 because callers pass accented
    // names.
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
                      Parametros().set(QStringLiteral("C"), static_cast<long long>(codigo)).set(QStringLiteral("N"), QString::fromUtf8(nome)));
    }
    // Reads back the four discount columns that Salvar writes.
    Linhas gravado(qint64 id)
    {
        return bd().consultar(QStringLiteral("SELECT LoteDesconto, TaxaDesconto, ValorJuroDesconto, DataBaseDesconto FROM Cheque WHERE ID = :Id"),
                              {{QStringLiteral("Id"), static_cast<long long>(id)}});
    }
    static void clicar(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Prices the screen's list at this date and rate through its fields.
    static void gerar(TFrDescontoCheque &tela, QDate base, const char *taxa)
    {
        tela.EdDataBase->setDate(base);
        tela.EdTaxaJuro->selectAll();
        QTest::keyClicks(tela.EdTaxaJuro, QString::fromLatin1(taxa));
        clicar(tela.BuGerarValores);
    }
};

TEST_F(DescontoTela, OpeningFromTheSearchResetsTheScreenAndFillsTheSelectionInOrder)
{
    // DialogosRoteiro collects the dialogs the screen shows, so an empty mostrados() means none
    // appeared.
    DialogosRoteiro roteiro;
    cliente(5, "MARIA");
    const qint64 a = cheque("000123", "1000,00", Hoje.addDays(45), 5, "JOSÉ");
    const qint64 b = cheque("000124", "150,00", Hoje.addDays(1));
    // The rate saved in the ini is what the screen shows as its default rate.
    gravarTaxaJuro(dm().ini(), 2.5);

    TFrDescontoCheque tela;
    // Tag 1 and a lot number are set beforehand to show that prepararDaPesquisa resets both.
    tela.Tag = 1;
    tela.EdNroLote->setText(QStringLiteral("7"));
    tela.prepararDaPesquisa({b, a}, {"Relação de Cheques do titular JOSÉ"}, Hoje);

    EXPECT_EQ(tela.Tag, 0);
    EXPECT_EQ(tela.EdDataBase->date(), Hoje);
    EXPECT_FALSE(tela.BuSalvar->isEnabled());
    EXPECT_DOUBLE_EQ(tela.EdTaxaJuro->value(), 2.5);
    EXPECT_TRUE(tela.EdNroLote->text().isEmpty());
    EXPECT_EQ(tela.relatorio().titleLines(), QStringList{"Relação de Cheques do titular JOSÉ"});
    ASSERT_EQ(tela.CdCheques.size(), 2u);
    // The selection keeps the order given, {b, a}.
    EXPECT_EQ(tela.CdCheques[0].id, b);
    EXPECT_EQ(tela.CdCheques[1].id, a);
    const QAbstractItemModel *grade = tela.DBGrid->model();
    ASSERT_EQ(grade->rowCount(), 2);
    // Column 0 shows the client's name, MARIA, not the holder, JOSÉ.
    EXPECT_EQ(grade->index(1, 0).data().toString(), "MARIA");
    EXPECT_EQ(grade->index(1, 5).data().toString(), "000123") << "the number with six digits";
    // 1000,00 + 150,00 = 1.150,00, and the interest stays 0,00 until priced.
    EXPECT_EQ(tela.EdTotalValor->text(), "1.150,00");
    EXPECT_EQ(tela.EdTotalJuro->text(), "0,00");

    // no cheque chosen: an empty list, and pricing only remembers the rate
    tela.prepararDaPesquisa({}, {}, Hoje);
    EXPECT_EQ(tela.DBGrid->model()->rowCount(), 0);
    // With an empty list the rate 3,75 is still written to the ini, and Salvar stays off.
    gerar(tela, Hoje, "3,75");
    EXPECT_FALSE(tela.BuSalvar->isEnabled());
    EXPECT_DOUBLE_EQ(lerTaxaJuro(dm().ini()), 3.75);
    EXPECT_TRUE(roteiro.mostrados().empty());
}

TEST_F(DescontoTela, PricingSavingAndTheLotOfAMixedSelection)
{
    DialogosRoteiro roteiro;
    const qint64 velho = cheque("000001", "1000,00", Hoje.addDays(45));
    const qint64 novo1 = cheque("000002", "1234,56", Hoje.addDays(17));
    const qint64 novo2 = cheque("000003", "150,00", Hoje.addDays(1));

    TFrDescontoCheque tela;
    tela.prepararDaPesquisa({velho}, {}, Hoje);
    gerar(tela, Hoje, "3");
    ASSERT_TRUE(tela.BuSalvar->isEnabled());
    clicar(tela.BuSalvar);
    EXPECT_EQ(tela.Tag, 1);
    // With no lot yet in the database, the first lot saved is 1.
    EXPECT_EQ(gravado(velho).valor(0, "LoteDesconto").inteiro(), 1) << "the first lot is 1";
    EXPECT_EQ(tela.DBGrid->model()->index(0, 12).data().toLongLong(), 1) << "the lot shows in the grid";

    // the old cheque comes back priced and keeps its values; the new ones get lot 2
    tela.prepararDaPesquisa({novo1, velho, novo2}, {}, Hoje);
    EXPECT_EQ(tela.Tag, 0);
    // Interest is the monthly rate spread over days/30. novo1: 1234,56 × 2,5% × 27/30 = 27,78,
    // where 27 = 17 days + 10 from the earlier base date. novo2: 150 × 2,5% × 11/30 = 1,38.
    gerar(tela, Hoje.addDays(-10), "2,5");
    // The second pricing does not touch rows priced by the first.
    gerar(tela, Hoje, "2,5"); // pricing twice leaves priced rows alone
    EXPECT_EQ(tela.EdTotalJuro->text(), "74,16") << "27,78 + 45,00 + 1,38: the first pricing's date";
    clicar(tela.BuSalvar);
    EXPECT_TRUE(roteiro.mostrados().empty());
    EXPECT_EQ(tela.Tag, 1);
    const Linhas v = gravado(velho), n1 = gravado(novo1), n2 = gravado(novo2);
    EXPECT_EQ(v.valor(0, "LoteDesconto").inteiro(), 1);
    EXPECT_EQ(v.valor(0, "TaxaDesconto").dinheiro(), m("3")) << "the stored rate is not lost";
    EXPECT_EQ(v.valor(0, "ValorJuroDesconto").dinheiro(), m("45,00"));
    // The new cheques get the next lot, 1 + 1 = 2.
    EXPECT_EQ(n1.valor(0, "LoteDesconto").inteiro(), 2);
    EXPECT_EQ(n2.valor(0, "LoteDesconto").inteiro(), 2);
    EXPECT_EQ(n1.valor(0, "TaxaDesconto").dinheiro(), m("2,5"));
    EXPECT_EQ(n1.valor(0, "ValorJuroDesconto").dinheiro(), m("27,78")) << "27 days from the first pricing's date";
}

// Another workstation saves a lot with a cheque of this screen's list after
// it was shown: "Salvar" leaves it out, names it and saves the rest.
TEST_F(DescontoTela, ACheckSavedByAnotherWorkstationMeanwhileIsLeftOutAndNamed)
{
    DialogosRoteiro roteiro;
    const qint64 a = cheque("000001", "1000,00", Hoje.addDays(45));
    const qint64 b = cheque("000002", "150,00", Hoje.addDays(1));
    TFrDescontoCheque tela;
    tela.prepararDaPesquisa({a, b}, {}, Hoje);
    gerar(tela, Hoje, "3");

    // A second TDM on the same folder stands for the other workstation, sharing the database file.
    TDM outra(app().pasta());
    ASSERT_TRUE(outra.DataModuleCreate());
    ListaDesconto daOutra = carregarCheques(outra.bd(), {a});
    gerarValores(daOutra, Hoje, 2);
    // The other workstation saves a in lot 1 at rate 2, after this screen priced it at 3.
    ASSERT_EQ(salvar(outra.bd(), daOutra).gravados, 1);

    clicar(tela.BuSalvar);
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Estes cheques ficaram de fora: mudaram depois de listados.\n"
                                                     "Cheque 000001 - Banco 001, Agência 1234, Conta 5678 - R$ 1.000,00: "
                                                     "movido por outra estação"));
    EXPECT_EQ(gravado(a).valor(0, "TaxaDesconto").dinheiro(), m("2")) << "the other workstation's lot stands";
    // The other workstation's save took lot 1, so b gets lot 2.
    EXPECT_EQ(gravado(b).valor(0, "LoteDesconto").inteiro(), 2);
    EXPECT_EQ(tela.Tag, 1);
}

TEST_F(DescontoTela, CallingUpClearingAndRepricingALot)
{
    DialogosRoteiro roteiro;
    cliente(1, "ZÉLIA");
    cliente(2, "ana");
    const qint64 z = cheque("000010", "1000,00", Hoje.addDays(45), 1);
    const qint64 a = cheque("000011", "1234,56", Hoje.addDays(17), 2);
    TFrDescontoCheque tela;
    tela.prepararDaPesquisa({z, a}, {"Relação de Cheques"}, Hoje);
    gerar(tela, Hoje, "3");
    clicar(tela.BuSalvar);

    // the lot field: not a lot number
    for (const char *texto : {"", "0", "-3"}) {
        tela.EdNroLote->setText(QString::fromLatin1(texto));
        clicar(tela.BuBuscarLote);
        ASSERT_FALSE(roteiro.mostrados().empty()) << texto;
        EXPECT_EQ(roteiro.ultimo().texto, "Informe o número do lote");
        EXPECT_EQ(tela.CdCheques.size(), 2u) << "nothing else changes";
    }
    roteiro.limpar();

    tela.EdNroLote->setText(QStringLiteral("1"));
    // Pressing Return in the lot field also calls up the lot.
    QTest::keyClick(tela.EdNroLote, Qt::Key_Return);
    ASSERT_EQ(tela.CdCheques.size(), 2u);
    // "ana" sorts before "ZÉLIA" because the comparison ignores case.
    EXPECT_EQ(tela.CdCheques[0].nomeCliente, "ana") << "by client name without regard to case";
    EXPECT_FALSE(tela.BuSalvar->isEnabled());
    EXPECT_TRUE(tela.relatorio().titleLines().isEmpty());
    // 45,00 + 20,99 = 65,99, where 20,99 = 1234,56 × 3% × 17/30 rounded.
    EXPECT_EQ(tela.EdTotalJuro->text(), "65,99");

    // Scripts the answer "no" for the next confirmation with this text.
    roteiro.responder(false, QStringLiteral("Confirma a alteração?"));
    clicar(tela.BuLimparLote);
    EXPECT_TRUE(tela.CdCheques[0].precificada()) << "No changes nothing";

    roteiro.responder(true, QStringLiteral("Confirma a alteração?"));
    clicar(tela.BuLimparLote);
    EXPECT_FALSE(tela.CdCheques[0].precificada());
    // Clearing removes the pricing but keeps the cheque in lot 1.
    EXPECT_EQ(tela.CdCheques[0].lote, 1) << "the lot is kept";
    EXPECT_EQ(tela.EdTotalJuro->text(), "0,00");
    EXPECT_EQ(gravado(z).valor(0, "TaxaDesconto").dinheiro(), m("3")) << "nothing written yet";

    // From base Hoje+15, z has 30 days left: 1000 × 2% × 30/30 = 20,00.
    gerar(tela, Hoje.addDays(15), "2");
    clicar(tela.BuSalvar);
    EXPECT_EQ(gravado(z).valor(0, "LoteDesconto").inteiro(), 1);
    EXPECT_EQ(gravado(z).valor(0, "TaxaDesconto").dinheiro(), m("2"));
    EXPECT_EQ(gravado(z).valor(0, "ValorJuroDesconto").dinheiro(), m("20,00"));
    // Saving a called-up lot keeps its number; no lot 2 is created.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE LoteDesconto = 2")).inteiro(), 0);
}

TEST_F(DescontoTela, AFailedSaveSaysSoAndWritesNothing)
{
    DialogosRoteiro roteiro;
    const qint64 a = cheque("000001", "1000,00", Hoje.addDays(45));
    const qint64 b = cheque("000002", "150,00", Hoje.addDays(1));
    // The trigger aborts only b's LoteDesconto update, after a's update would already have run.
    teste::criarFalha(bd(), QStringLiteral("CREATE TRIGGER FalhaDesconto BEFORE UPDATE OF LoteDesconto ON Cheque "
                                           "WHEN NEW.ID = %1 BEGIN SELECT RAISE(ABORT, 'falha no meio'); END")
                                .arg(b));
    TFrDescontoCheque tela;
    tela.prepararDaPesquisa({a, b}, {}, Hoje);
    gerar(tela, Hoje, "3");
    clicar(tela.BuSalvar);
    ASSERT_EQ(roteiro.mostrados().size(), 1u);
    // a is also left unwritten, in both the database and the screen's list, and Tag stays 0.
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith("O lote não foi gravado; nenhum cheque foi alterado.")) << roteiro.ultimo().texto.toStdString();
    EXPECT_EQ(tela.Tag, 0);
    EXPECT_TRUE(gravado(a).valor(0, "LoteDesconto").ehNulo());
    EXPECT_FALSE(tela.CdCheques[0].lote);
}

TEST_F(DescontoTela, TheGridSortsByTitleAndThePrintoutGroupsByClientAndBaseDate)
{
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "pdftotext/pdfinfo missing";
    cliente(1, "ZÉLIA COMÉRCIO");
    cliente(2, "ANA PRADO");
    const qint64 z1 = cheque("000010", "1000,00", Hoje.addDays(45), 1, "JOÃO DA SILVA");
    const qint64 a1 = cheque("000011", "1234,56", Hoje.addDays(17), 2, "PEDRO ALVES");
    const qint64 a2 = cheque("000012", "150,00", Hoje.addDays(1), 2, "PEDRO ALVES");
    TFrDescontoCheque tela;
    tela.prepararDaPesquisa({z1, a1}, {"Relação de Cheques Cliente: teste"}, Hoje);
    gerar(tela, Hoje, "3");
    clicar(tela.BuSalvar);
    tela.prepararDaPesquisa({z1, a1, a2}, {"Relação de Cheques Cliente: teste"}, Hoje);
    // Only a2 is unpriced, so it alone gets base 29/02/2024 (2024 is a leap year) and rate 1,5%:
    // 150 × 1,5% × 2/30 = 0,15.
    gerar(tela, Hoje.addDays(-1), "1,5"); // only a2 is new: another base date

    QHeaderView *titulos = tela.DBGrid->horizontalHeader();
    // Emits the header's click signal directly; the first click on column 9 sorts ascending,
    // putting 150,00 on top.
    titulos->sectionClicked(9); // Valor
    EXPECT_EQ(tela.DBGrid->model()->index(0, 9).data().value<Money>(), m("150,00"));
    titulos->sectionClicked(9);
    EXPECT_EQ(tela.DBGrid->model()->index(0, 9).data().value<Money>(), m("1234,56")) << "a second click descends";

    ListaDesconto lista = tela.CdCheques;
    // Sorts by client name, then base date, so ANA PRADO's a2 (29/02) and a1 (01/03) come before
    // ZÉLIA.
    TFrDescontoCheque::ordenarParaImpressao(lista);
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].id, a2) << "client, then base date";
    EXPECT_EQ(lista[1].id, a1);
    EXPECT_EQ(lista[2].id, z1);

    QTemporaryDir dir;
    // Setting KEVA_GUARDAR_PDF keeps the PDF at that path; otherwise it goes into a temporary
    // directory that is removed at the end of the test.
    const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF") : dir.filePath("desconto.pdf");
    QString erro;
    ASSERT_TRUE(tela.relatorio().savePdf(TFrDescontoCheque::fonteRelatorio(lista), arquivo, &erro)) << erro.toStdString();
    const QString texto = pdf::texto(arquivo);
    const auto pos = [&](const char *t) { return texto.indexOf(QString::fromUtf8(t)); };
    EXPECT_GE(pos("Relação de Cheques Cliente: teste"), 0);
    for (const char *t : {"Lote", "Correntista", "Ban", "Agência", "Vencimento", "Dias", "Juro", "Líquido"})
        EXPECT_GE(pos(t), 0) << t;
    EXPECT_LT(pos("Cliente:"), pos("ANA PRADO"));
    EXPECT_LT(pos("ANA PRADO"), pos("29/02/2024")) << "the first base date of the first client";
    EXPECT_LT(pos("29/02/2024"), pos("01/03/2024"));
    EXPECT_LT(pos("01/03/2024"), pos("ZÉLIA COMÉRCIO"));
    EXPECT_GE(pos("Taxa de Juro"), 0);
    EXPECT_GE(pos("1,50"), 0);
    // The net amount 1.213,57 is 1234,56 − 20,99; the total 2.384,56 is 1000,00 + 1234,56 +
    // 150,00.
    EXPECT_GE(pos("1.213,57"), 0);
    EXPECT_GE(pos("Número de Cheques"), 0);
    EXPECT_GE(pos("R$ 2.384,56"), 0) << "Valor Total";
    EXPECT_GE(pos("R$ 66,14"), 0) << "Juro: 45,00 + 20,99 + 0,15";
    EXPECT_GE(pos("Página 1 de 1"), 0);
    // The PDF's Title metadata is "Relação de Cheques", shorter than the title line shown on the
    // page.
    EXPECT_EQ(pdf::info(arquivo).value("Title"), "Relação de Cheques");
}

} // namespace
