// The received cheque search screen on a real database: its filters as
// typed, the views and their totals, the remembered choices, opening on a
// client, the round trip through the cheque entry, the printed list, the
// spreadsheet and the hand-over to the discount.
#include "cheques/TFrCheque.h"
#include "cheques/TFrPesCheque.h"
#include "common/report/Desktop.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "data/ArqIni.h"
#include "../report/LeitorXlsx.h"
#include "../report/PdfTexto.h"
#include "../report/PreviaPdf.h"
#include "../support/BancoApp.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Drives the cheque search screen against a real database, with each scenario going through the
// screen's own widgets and buttons. The fixture seeds origin 2 and clients 12 and 13, inserts
// cheques from Dados, and routes every dialog the screen shows through a hook that records its
// object name and answers with aoExibir. Tests set filter fields and call the click handlers, then
// read back the grid models, the title, the totals fields, the ini file and the messages collected
// in roteiro. Each test calls FormShow before searching, the same way the screen runs when opened.
struct Dados {
    QString nome = u"Correntista"_s;
    // Cents, so the default is R$ 100,00; the two-argument cheque() overload replaces it.
    qint64 centavos = 10000;
    // Due 10/05/2030, the day the range tests type at both ends.
    QDate vencimento = QDate(2030, 5, 10);
    // 0 binds a NULL COD_CLI, so the row has no client and its client name shows empty.
    qint64 cli = 0;
    // Situation 1 is listed as "Pendente" and origin 1 is the row seeded with the database, not
    // the "Loja" origin added in SetUp.
    int sit = 1;
    int ori = 1;
    // Any of these left empty is stored as NULL, not as an empty text.
    QString cpf, cnpj, destino, observacao;
    // The two-argument cheque() overload replaces this with its own running number.
    QString numero = u"000001"_s;
    // 0 binds a NULL LoteDesconto.
    qint64 lote = 0;
};

class TelaPesquisa : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = u"1"_s;
        bd().executar(u"INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (12, 'CLIENTE DOZE')"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (13, 'OUTRO')"_s);
        // Every dialog shown through the registry is logged by object name, then answered by
        // aoExibir. With no aoExibir set it is Rejected, so an opened entry screen changes
        // nothing.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            return aoExibir ? aoExibir(t) : int(QDialog::Rejected);
        });
        // Created after the hook is installed. Tests still call FormShow themselves, and a test
        // may replace this screen with a fresh one.
        tela = std::make_unique<TFrPesCheque>();
    }
    void TearDown() override
    {
        // AbrirDesconto is reached through the class, not this screen, and tests set it to lambdas
        // that capture their own locals. Clearing it keeps the next test from calling into a
        // finished frame.
        TFrPesCheque::AbrirDesconto = nullptr;
        // Destroyed before the database teardown, while the connection it used still exists.
        tela.reset();
        TesteComBanco::TearDown();
    }

    // Inserts one cheque with fixed bank '001', agency '1234', account '5555' and emission
    // 02/01/2030, and returns the new ID. Tests compare that ID with idNaLinha and idAtual.
    qint64 cheque(const Dados &d)
    {
        // Empty strings become NULL values, matching how a cheque without a CPF, CNPJ, destination
        // or note is expected to be stored.
        auto texto = [](const QString &s) { return s.isEmpty() ? Valor() : Valor(s); };
        bd().executar(u"INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Vencimento, Emissao, COD_CLI, "
                      "cod_sit, COD_ORI, CPF, CNPJ, Destino, Observacao, LoteDesconto) VALUES (:Nome, '001', '1234', "
                      "'5555', :Num, :Valor, :Venc, :Emis, :Cli, :Sit, :Ori, :Cpf, :Cnpj, :Dest, :Obs, :Lote)"_s,
                      {{u"Nome"_s, d.nome},
                       {u"Num"_s, d.numero},
                       {u"Valor"_s, Money::fromCents(d.centavos)},
                       {u"Venc"_s, d.vencimento},
                       {u"Emis"_s, QDate(2030, 1, 2)},
                       {u"Cli"_s, d.cli > 0 ? Valor(qlonglong(d.cli)) : Valor()},
                       {u"Sit"_s, d.sit},
                       {u"Ori"_s, d.ori},
                       {u"Cpf"_s, texto(d.cpf)},
                       {u"Cnpj"_s, texto(d.cnpj)},
                       {u"Dest"_s, texto(d.destino)},
                       {u"Obs"_s, texto(d.observacao)},
                       {u"Lote"_s, d.lote > 0 ? Valor(qlonglong(d.lote)) : Valor()}});
        return bd().ultimoIdInserido();
    }
    // Shortcut for cheques that differ only by holder and amount. It numbers them from numero_, so
    // the first call in a test gives "000001" and the third "000003".
    qint64 cheque(const QString &nome, qint64 centavos = 10000)
    {
        Dados d;
        d.nome = nome;
        d.centavos = centavos;
        d.numero = QString::number(++numero_).rightJustified(6, u'0');
        return cheque(d);
    }

    // The column of a view's field title.
    static int coluna(QTableView *g, const QString &titulo)
    {
        // Compares header titles as shown, so a renamed title returns -1, and every index built
        // from it is then invalid.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }
    // A column of a view as shown, as text.
    static QStringList textos(QTableView *g, const QString &titulo)
    {
        QStringList r;
        const int c = coluna(g, titulo);
        for (int i = 0; i < g->model()->rowCount(); ++i) {
            const QVariant v = g->model()->index(i, c).data();
            // Only values whose type really is Money go through format(), so 150000 cents reads
            // "1.500,00". Everything else uses toString, and a NULL client name becomes an empty
            // string.
            r << (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().format() : v.toString());
        }
        return r;
    }
    // Asks the screen for the cheque ID of each row in display order, so the list reflects the
    // current sort rather than the order rows were read.
    QList<qint64> ids(QTableView *g)
    {
        QList<qint64> r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << tela->idNaLinha(g, i);
        return r;
    }
    void escolher(QComboBox *c, const QString &texto)
    {
        const int i = c->findText(texto);
        // A failed ASSERT here returns only from this helper. The calling test still records the
        // failure and keeps running.
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }

    // Collects the messages the screen shows (textos, mostrados) and supplies scripted answers to
    // its questions (responder). limpar empties what was collected.
    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    // Object names of the dialogs shown, in order, filled by the registry hook.
    QStringList exibidas;
    std::function<int(QDialog &)> aoExibir;
    std::unique_ptr<TFrPesCheque> tela;
    // Counter behind the two-argument cheque() overload; it starts at 0 in every test.
    int numero_ = 0;
};

} // namespace

TEST_F(TelaPesquisa, NoFilterListsEveryChequeByCorrentistaWithTotals)
{
    Dados d;
    // Three cheques whose names differ in case and accent. Only "ana" has client 12, and only
    // "Érico" gets charges below.
    d.nome = u"Zilda"_s, d.centavos = 2000, d.numero = u"000001"_s;
    const qint64 z = cheque(d);
    d.nome = u"ana"_s, d.centavos = 150000, d.numero = u"000002"_s, d.cli = 12;
    const qint64 a = cheque(d);
    d.nome = u"Érico"_s, d.centavos = 15000, d.numero = u"000003"_s, d.cli = 0;
    const qint64 e = cheque(d);
    // Charges only on "Érico": interest 3,00, final 153,00, discount interest 4,50 and discount
    // net 145,50. The other rows keep NULLs, which the totals must count as zero.
    bd().executar(u"UPDATE Cheque SET ValorJuro = :J, ValorFinal = :F, ValorJuroDesconto = :JD, ValorLiquidoDesconto = :L "
                  "WHERE ID = :Id"_s,
                  {{u"J"_s, Money::fromCents(300)}, {u"F"_s, Money::fromCents(15300)}, {u"JD"_s, Money::fromCents(450)},
                   {u"L"_s, Money::fromCents(14550)}, {u"Id"_s, e}});

    // Each tester watches the source model behind a view's sort proxy for the rest of the test.
    // Any inconsistent reset or row signal fails the test.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testadores;
    for (QTableView *g : {tela->GrPesquisa, tela->GrJuro, tela->GrDesconto})
        testadores.push_back(std::make_unique<QAbstractItemModelTester>(tela->ordenacao(g)->proxy()->sourceModel()));
    tela->FormShow();
    // Showing the screen does not search. The list is empty and the buttons that act on it stay
    // disabled.
    EXPECT_EQ(tela->quantidade(), 0);
    for (QPushButton *b : {tela->BuAlterar, tela->BuImprimir, tela->BuExcel})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    tela->BuLocalizarClick();

    // "ana", "Érico", "Zilda". A plain code-point order would put "Zilda" before "ana" and "Érico"
    // last.
    EXPECT_EQ(ids(tela->GrPesquisa), (QList<qint64>{a, e, z})) << "by correntista, without regard to case or accent";
    EXPECT_EQ(tela->titulo(), u"Relação de Cheques"_s);
    for (QPushButton *b : {tela->BuAlterar, tela->BuImprimir, tela->BuExcel})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // 1.500,00 + 150,00 + 20,00, and 2000 + 150000 + 15000 cents gives the R$ 1.670,00 total
    // below.
    EXPECT_EQ(textos(tela->GrPesquisa, u"Valor"_s), (QStringList{u"1.500,00"_s, u"150,00"_s, u"20,00"_s}));
    EXPECT_EQ(textos(tela->GrPesquisa, u"Nome do Cliente"_s), (QStringList{u"CLIENTE DOZE"_s, QString(), QString()}));
    EXPECT_EQ(textos(tela->GrPesquisa, u"Situação"_s), (QStringList(3, u"Pendente"_s)));
    // the totals under each view
    EXPECT_EQ(tela->EdRegistros->text(), u"3"_s);
    EXPECT_EQ(tela->EdTotal->text(), u"R$ 1.670,00"_s);
    // Interest and final totals come from "Érico" alone; its NULL partners add nothing. The
    // discount value total repeats the plain total of 1.670,00.
    EXPECT_EQ(tela->EdTotalJuro->text(), u"R$ 3,00"_s);
    EXPECT_EQ(tela->EdTotalFinal->text(), u"R$ 153,00"_s);
    EXPECT_EQ(tela->EdTotalTaxa->text(), u"R$ 0,00"_s);
    EXPECT_EQ(tela->EdTotalValorDesconto->text(), u"R$ 1.670,00"_s);
    EXPECT_EQ(tela->EdTotalJuroDesconto->text(), u"R$ 4,50"_s);
    EXPECT_EQ(tela->EdTotalLiquidoDesconto->text(), u"R$ 145,50"_s);

    // "Ordenar por" Vencimento searches again at once: newest due date first
    bd().executar(u"UPDATE Cheque SET Vencimento = '2031-01-01 00:00:00' WHERE ID = :Id"_s, {{u"Id"_s, z}});
    // Changing the sort combo runs the search by itself, with no click on Localizar. The cheque
    // moved to 2031 comes first.
    tela->CbOrdem->setCurrentText(u"Vencimento"_s);
    EXPECT_EQ(ids(tela->GrPesquisa).first(), z);

    // a value that is no amount is said, and nothing is listed
    tela->EdValor->setText(u"1.000.00"_s);
    tela->BuLocalizarClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"O valor digitado não é válido: 1.000.00"_s});
    EXPECT_EQ(tela->quantidade(), 0);
    EXPECT_FALSE(tela->BuImprimir->isEnabled());
    // "150" is read as 150,00, which matches the 15000-cent cheque only and not 1.500,00 or 20,00.
    tela->EdValor->setText(u"150"_s);
    tela->BuLocalizarClick();
    EXPECT_EQ(ids(tela->GrPesquisa), QList<qint64>{e}) << "exactly 150,00";
    EXPECT_EQ(tela->titulo(), u"Relação de Cheques no valor de R$ 150,00"_s);
}

// A range whose end comes before its start is refused, naming no cheque,
// with the cursor on that end; the same day at both ends lists the day.
TEST_F(TelaPesquisa, AnInvertedRangeIsRefusedOnEachOfItsFields)
{
    // Shows the collection range fields, so the loop below checks that pair as well.
    bd().executar(u"UPDATE Config SET UsarProximaCobranca = 1"_s);
    Dados d;
    d.vencimento = QDate(2030, 5, 10);
    cheque(d);
    tela->FormShow();
    const QString invertido = u"A data final é anterior à data inicial."_s;
    const struct { QLineEdit *de, *ate; } campos[] = {
        {tela->EdVencimentoIni, tela->EdVencimentoFim}, {tela->EdEmissaoIni, tela->EdEmissaoFim},
        {tela->EdCobrancaIni, tela->EdCobrancaFim},     {tela->EdLancadosIni, tela->EdLancadosFim},
        {tela->EdAlteradosIni, tela->EdAlteradosFim},
    };
    // Per pair: a plain search lists the one cheque, then 11/05 to 10/05 must show the message,
    // empty the list and disable printing. Focus must end on the end field, and both fields are
    // cleared for the next pair.
    for (const auto &c : campos) {
        SCOPED_TRACE(c.ate->objectName().toStdString());
        tela->BuLocalizarClick();
        ASSERT_EQ(tela->quantidade(), 1);
        c.de->setText(u"11/05/2030"_s);
        c.ate->setText(u"10/05/2030"_s);
        // Only this round's message is compared.
        roteiro.limpar();
        tela->BuLocalizarClick();
        EXPECT_EQ(roteiro.textos(), QStringList{invertido});
        EXPECT_EQ(tela->quantidade(), 0);
        EXPECT_FALSE(tela->BuImprimir->isEnabled());
        EXPECT_EQ(tela->focusWidget(), c.ate);
        c.de->clear();
        c.ate->clear();
    }
    // Same day at both ends includes the cheque due on that day.
    tela->EdVencimentoIni->setText(u"10/05/2030"_s);
    tela->EdVencimentoFim->setText(u"10/05/2030"_s);
    roteiro.limpar();
    tela->BuLocalizarClick();
    EXPECT_TRUE(roteiro.textos().isEmpty());
    EXPECT_EQ(tela->quantidade(), 1);
}

TEST_F(TelaPesquisa, TabGoesThroughTheFiltersInTheirOrder)
{
    const QList<QWidget *> esperado{tela->EdTitular, tela->EdCPF, tela->EdCNPJ, tela->EdBanco, tela->EdAgencia,
                                    tela->EdConta, tela->EdCheque, tela->EdValor, tela->EdVencimentoIni,
                                    tela->EdVencimentoFim, tela->EdEmissaoIni, tela->EdEmissaoFim, tela->EdCobrancaIni,
                                    tela->EdCobrancaFim, tela->EdLancadosIni, tela->EdLancadosFim, tela->EdAlteradosIni,
                                    tela->EdAlteradosFim, tela->CbOrigem, tela->EdDestino, tela->EdObservacao,
                                    tela->CbSituacao, tela->CbCliente, tela->CbOrdem, tela->BuLocalizar};
    QList<QWidget *> visto;
    // Follows the focus chain from EdTitular, keeping only the expected widgets. Stops after
    // collecting that many or when the chain wraps back, so it cannot loop forever.
    for (QWidget *w = tela->EdTitular; visto.size() < esperado.size(); w = w->nextInFocusChain()) {
        if (esperado.contains(w))
            visto << w;
        if (w->nextInFocusChain() == tela->EdTitular)
            break;
    }
    EXPECT_EQ(visto, esperado);
}

TEST_F(TelaPesquisa, ConfigurationShowsTheChargesViewAndTheCollectionFilter)
{
    // UsarCobranca and UsarProximaCobranca in all four combinations.
    const struct { int cobranca, proxima; } casos[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.cobranca << "/" << c.proxima);
        bd().executar(u"UPDATE Config SET UsarCobranca = :C, UsarProximaCobranca = :P"_s,
                      {{u"C"_s, c.cobranca}, {u"P"_s, c.proxima}});
        // Starts on the third tab, so the check after FormShow proves showing returns to the first
        // view.
        tela->PcResultado->setCurrentIndex(2);
        tela->FormShow();
        EXPECT_EQ(tela->PcResultado->currentIndex(), 0) << "the first view";
        // isHidden and isTabVisible rather than isVisible: the window is never shown, so isVisible
        // would be false for every child in all four cases.
        EXPECT_EQ(tela->PcResultado->isTabVisible(tela->PcResultado->indexOf(tela->TsJuro)), c.cobranca == 1);
        EXPECT_EQ(!tela->PnCobranca->isHidden(), c.proxima == 1);
    }
    // a hidden collection filter does not filter
    Dados d;
    d.nome = u"Sem Cobrança"_s;
    cheque(d);
    // The inserted cheque has no next-collection date, so an applied 2020 range would drop it. A
    // count of 1 shows the hidden filter is ignored.
    bd().executar(u"UPDATE Config SET UsarProximaCobranca = 0"_s);
    tela->FormShow();
    tela->EdCobrancaIni->setText(u"01/01/2020"_s);
    tela->EdCobrancaFim->setText(u"02/01/2020"_s);
    tela->BuLocalizarClick();
    EXPECT_EQ(tela->quantidade(), 1);
}

TEST_F(TelaPesquisa, RememberedChoicesComeBackAndTextFiltersAreEmptied)
{
    tela->FormShow();
    escolher(tela->CbSituacao, u"Recebido"_s);
    escolher(tela->CbOrigem, u"Loja"_s);
    tela->EdTitular->setText(u"ana"_s);
    tela->EdCPF->setText(u"529.982.247-25"_s);
    tela->EdDestino->setText(u"Cofre"_s);
    tela->EdVencimentoIni->setText(u"01/05/2030"_s);
    tela->EdVencimentoFim->setText(u"31/05/2030"_s);
    tela->BuLocalizarClick();
    // Filter fragments follow a fixed order, and combo choices appear by name.
    EXPECT_EQ(tela->titulo(), u"Relação de Cheques do titular ana do CPF 529.982.247-25 com Vencimento entre 01/05/2030 e "
                              "31/05/2030 Origem: Loja Destino: Cofre Situação: Recebido"_s);
    // The ini keeps codes, not texts: "Recebido" is stored as its situation code and "Loja" as
    // origin 2.
    EXPECT_EQ(dm().ini().lerTexto(u"Pesquisa"_s, u"CbSituacao"_s), u"2"_s);
    EXPECT_EQ(dm().ini().lerTexto(u"Pesquisa"_s, u"CbOrigem"_s), u"2"_s);
    // Closing the screen, as Cancel would.
    tela->done(QDialog::Rejected);

    // reopened: the lists as chosen, the texts emptied, the dates kept, no list
    tela->FormShow();
    EXPECT_EQ(tela->CbSituacao->currentText(), u"Recebido"_s);
    EXPECT_EQ(tela->CbOrigem->currentText(), u"Loja"_s);
    EXPECT_EQ(tela->CbCliente->currentText(), u"Todos"_s);
    EXPECT_EQ(tela->CbSituacao->itemText(0), u"Todas"_s);
    EXPECT_EQ(tela->CbOrigem->itemText(0), u"Todas"_s);
    EXPECT_TRUE(tela->EdTitular->text().isEmpty());
    EXPECT_TRUE(tela->EdDestino->text().isEmpty());
    // The CPF field has an input mask, so "empty" reads as its bare punctuation.
    EXPECT_EQ(tela->EdCPF->text(), u"..-"_s) << "the empty mask";
    EXPECT_EQ(tela->EdVencimentoIni->text(), u"01/05/2030"_s);
    EXPECT_EQ(tela->EdVencimentoFim->text(), u"31/05/2030"_s);
    EXPECT_EQ(tela->quantidade(), 0);
    EXPECT_FALSE(tela->BuAlterar->isEnabled());

    // the next run (a new screen) reads them too, and the client this screen never writes
    dm().ini().escreverTexto(u"Pesquisa"_s, u"CbCliente"_s, u"13"_s);
    // A new screen models a new run: the combos come from the ini, but the dates typed into the
    // old screen are gone.
    tela = std::make_unique<TFrPesCheque>();
    tela->FormShow();
    EXPECT_EQ(tela->CbSituacao->currentText(), u"Recebido"_s);
    EXPECT_EQ(tela->CbOrigem->currentText(), u"Loja"_s);
    EXPECT_EQ(tela->CbCliente->currentText(), u"OUTRO"_s);
    // The date mask leaves slashes and blanks, so the field counts as empty once those are
    // removed.
    EXPECT_TRUE(tela->EdVencimentoIni->text().remove(u'/').trimmed().isEmpty());
}

TEST_F(TelaPesquisa, OpeningOnAClientSearchesAtOnce)
{
    Dados d;
    d.cli = 12, d.nome = u"Do Doze"_s;
    const qint64 doze = cheque(d);
    d.cli = 13, d.nome = u"Do Treze"_s, d.numero = u"000002"_s;
    cheque(d);
    d.cli = 99, d.nome = u"Sem Cadastro"_s, d.numero = u"000003"_s;
    const qint64 semCadastro = cheque(d);

    // Presetting the client code before FormShow makes showing search straight away, filtered on
    // that client.
    tela->v_cod_cli = 12;
    tela->FormShow();
    EXPECT_EQ(ids(tela->GrPesquisa), QList<qint64>{doze});
    EXPECT_EQ(tela->CbCliente->currentText(), u"CLIENTE DOZE"_s);
    EXPECT_EQ(tela->titulo(), u"Relação de Cheques Cliente: CLIENTE DOZE"_s);
    EXPECT_TRUE(tela->BuAlterar->isEnabled());
    tela->done(QDialog::Rejected);
    // Closing resets the preset code, so the next FormShow does not search again.
    EXPECT_EQ(tela->v_cod_cli, 0);
    EXPECT_EQ(tela->quantidade(), 0) << "closing clears the list";

    // reopened without a client: nothing searched
    tela->FormShow();
    EXPECT_EQ(tela->quantidade(), 0);

    // a code whose client row is gone still filters on it
    tela->v_cod_cli = 99;
    tela->FormShow();
    EXPECT_EQ(ids(tela->GrPesquisa), QList<qint64>{semCadastro});
    EXPECT_EQ(tela->titulo(), u"Relação de Cheques Cliente: 99"_s);
}

TEST_F(TelaPesquisa, TypedTextsAreTakenLiterally)
{
    // Rows where an unescaped LIKE wildcard would match too much. "_" and "%" would match every
    // holder, "50%" would also catch "50 pago" and "axb 500 pago", and "a_b" would catch "axb".
    const struct { const char *nome, *destino, *observacao; } linhas[] = {
        {"ANA D'ÁVILA", "Rua D'Oeste", "50% pago"}, {"BRUNO_SILVA", "C:\\pasta", "a_b"},
        {"CARLOS 50%", "Cpasta", "axb 500 pago"}, {"bruno silva", "Oeste", "50 pago"}};
    int n = 0;
    for (const auto &l : linhas) {
        Dados d;
        d.nome = QString::fromUtf8(l.nome), d.destino = QString::fromUtf8(l.destino);
        d.observacao = QString::fromUtf8(l.observacao), d.numero = QString::number(++n).rightJustified(6, u'0');
        cheque(d);
    }
    tela->FormShow();
    const struct { QLineEdit *campo; const char *digitado; QStringList esperado; } casos[] = {
        {tela->EdTitular, "d'ávila", {u"ANA D'ÁVILA"_s}},
        {tela->EdTitular, "%", {u"CARLOS 50%"_s}},
        {tela->EdTitular, "_", {u"BRUNO_SILVA"_s}},
        {tela->EdTitular, "' OR 1=1 --", {}},
        {tela->EdDestino, "'", {u"ANA D'ÁVILA"_s}},
        {tela->EdDestino, ":\\p", {u"BRUNO_SILVA"_s}},
        {tela->EdObservacao, "50%", {u"ANA D'ÁVILA"_s}},
        {tela->EdObservacao, "a_b", {u"BRUNO_SILVA"_s}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        // All three text filters are emptied, so each case tests a single field.
        for (QLineEdit *e : {tela->EdTitular, tela->EdDestino, tela->EdObservacao})
            e->clear();
        const QString digitado = QString::fromUtf8(c.digitado);
        // QTest types ASCII keys only
        if (std::all_of(digitado.begin(), digitado.end(), [](QChar ch) { return ch.unicode() < 128; }))
            QTest::keyClicks(c.campo, digitado);
        else
            c.campo->insert(digitado);
        tela->BuLocalizarClick();
        EXPECT_EQ(textos(tela->GrPesquisa, u"Titular"_s), c.esperado);
    }
    // No message at any point, not even for the quote or the SQL-looking text.
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(tela->titulo(), u"Relação de Cheques Obs: a_b"_s);
}

TEST_F(TelaPesquisa, TitleClicksSortByAmountAndToggleWhereTheViewSaysSo)
{
    // Turns on the charges view, so all three grids are live.
    bd().executar(u"UPDATE Config SET UsarCobranca = 1"_s);
    cheque(u"A"_s, 15000);
    cheque(u"B"_s, 2000);
    cheque(u"C"_s, 150000);
    tela->FormShow();
    tela->BuLocalizarClick();
    const QStringList subindo{u"20,00"_s, u"150,00"_s, u"1.500,00"_s};
    const QStringList descendo{u"1.500,00"_s, u"150,00"_s, u"20,00"_s};
    const struct { QTableView *grade; QStringList segundoClique; } casos[] = {
        {tela->GrPesquisa, descendo}, {tela->GrJuro, subindo}, {tela->GrDesconto, descendo}};
    // In each view the first click on Valor sorts ascending: 20,00, 150,00, 1.500,00. A second
    // click reverses the order in the main and discount views, but the charges view stays
    // ascending.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.grade->objectName().toStdString());
        const int col = coluna(c.grade, u"Valor"_s);
        c.grade->horizontalHeader()->sectionClicked(col);
        EXPECT_EQ(textos(c.grade, u"Valor"_s), subindo);
        c.grade->horizontalHeader()->sectionClicked(col);
        EXPECT_EQ(textos(c.grade, u"Valor"_s), c.segundoClique);
    }
    // A new search discards every view's sort, back to holder order, with no sort column (-1) left
    // on the discount view.
    tela->BuLocalizarClick();
    EXPECT_EQ(textos(tela->GrPesquisa, u"Titular"_s), (QStringList{u"A"_s, u"B"_s, u"C"_s})) << "a search drops the sort";
    EXPECT_EQ(tela->ordenacao(tela->GrDesconto)->coluna(), -1);
}

TEST_F(TelaPesquisa, AfterAlterarTheCursorIsBackOnTheSameChequeWhereverItMoved)
{
    cheque(u"ANA"_s, 30000);
    const qint64 beto = cheque(u"BETO"_s, 10000);
    cheque(u"CARLA"_s, 20000);
    tela->FormShow();
    tela->BuLocalizarClick();
    // sorted by value, BETO first
    tela->GrPesquisa->horizontalHeader()->sectionClicked(coluna(tela->GrPesquisa, u"Valor"_s));
    tela->GrPesquisa->setCurrentIndex(tela->GrPesquisa->model()->index(0, 0));
    ASSERT_EQ(tela->idAtual(tela->GrPesquisa), beto);

    QString modo;
    // Plays the entry screen: records caller, cheque ID and Tag, shows it as the real display
    // would, renames the holder, answers yes to the confirmation and presses OK.
    aoExibir = [&](QDialog &t) {
        auto *fr = qobject_cast<TFrCheque *>(&t);
        if (!fr)
            return int(QDialog::Rejected);
        modo = u"%1/%2/%3"_s.arg(fr->QuemChamou, fr->IDCheque).arg(fr->Tag);
        fr->FormShow();   // as showing it does
        EXPECT_EQ(fr->estado(), TFrCheque::Estado::Editando);
        fr->EdCorrentista->setText(u"ZECA"_s);
        roteiro.responder(true, u"Confirma a alteração?"_s);
        fr->BuOKClick();
        return int(QDialog::Accepted);
    };
    tela->BuAlterarClick();
    // Opened from the search for editing the current cheque, with Tag 2.
    EXPECT_EQ(modo, u"Pesquisa/%1/2"_s.arg(beto));
    EXPECT_EQ(bd().escalar(u"SELECT Nome FROM Cheque WHERE ID = :Id"_s, {{u"Id"_s, beto}}).texto(), u"ZECA"_s);
    // After saving, the search runs again in name order, so the renamed cheque moves from row 0 to
    // row 2. The cursor follows its ID, not its row.
    EXPECT_EQ(textos(tela->GrPesquisa, u"Titular"_s), (QStringList{u"ANA"_s, u"CARLA"_s, u"ZECA"_s}))
        << "sort dropped, searched again";
    EXPECT_EQ(tela->idAtual(tela->GrPesquisa), beto);
    EXPECT_EQ(tela->GrPesquisa->currentIndex().row(), 2);

    // a double click on the discount view does the same there; the charges view opens nothing
    exibidas.clear();
    aoExibir = nullptr;
    tela->PcResultado->setCurrentWidget(tela->TsDesconto);
    // NoUpdate makes row 1 current without selecting it, so the empty selection checked at the end
    // proves returning selects nothing.
    tela->GrDesconto->selectionModel()->setCurrentIndex(tela->GrDesconto->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    const qint64 carla = tela->idAtual(tela->GrDesconto);
    // Double-clicking the charges view opens nothing. The discount view opens the entry, rejected
    // here since aoExibir is cleared, and the cursor stays on the same cheque.
    tela->GradeDblClick(tela->GrJuro);
    EXPECT_TRUE(exibidas.isEmpty());
    tela->GradeDblClick(tela->GrDesconto);
    EXPECT_EQ(exibidas, QStringList{u"TFrCheque"_s});
    EXPECT_EQ(tela->idAtual(tela->GrDesconto), carla);
    EXPECT_TRUE(tela->idsSelecionados().isEmpty()) << "returning is not choosing";
}

TEST_F(TelaPesquisa, NovoOpensTheEntryForTheChosenClientAndSearchesAgain)
{
    const struct { const char *cliente; QString esperado; } casos[] = {
        {"CLIENTE DOZE", u"PesquisaChequeNovo/12/0"_s}, {"Todos", u"Menu//0"_s}};
    tela->FormShow();
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cliente);
        escolher(tela->CbCliente, QString::fromUtf8(c.cliente));
        QString modo;
        // While the entry is "open", a cheque for client 12 is inserted. The search that runs on
        // return must list it, so the count grows 1 then 2 across the cases.
        aoExibir = [&](QDialog &t) {
            auto *fr = qobject_cast<TFrCheque *>(&t);
            modo = u"%1/%2/%3"_s.arg(fr->QuemChamou, fr->Cliente).arg(fr->Tag);
            Dados d;
            d.cli = 12;
            d.numero = QString::number(++n).rightJustified(6, u'0');
            cheque(d);   // what the user entered meanwhile
            return int(QDialog::Rejected);
        };
        tela->BuNovoClick();
        EXPECT_EQ(modo, c.esperado);
        EXPECT_EQ(tela->quantidade(), n) << "searched again";
    }
}

TEST_F(TelaPesquisa, ImprimirPreviewsTheListWithTheCpfCnpjRule)
{
    // Needs the command-line PDF text tools; skipped when they are absent.
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    // The CPF/CNPJ column shows the CPF when present and complete. A CNPJ is shown when there is
    // no CPF or the CPF is cut short, and nothing when both are empty.
    const struct { const char *nome, *cpf, *cnpj, *mostrado; } casos[] = {
        {"AAA SO CPF", "529.982.247-25", "", "529.982.247-25"},
        {"BBB SO CNPJ", "", "11.222.333/0001-81", "11.222.333/0001-81"},
        {"CCC OS DOIS", "111.444.777-35", "45.997.418/0001-53", "111.444.777-35"},
        {"DDD CPF PELA METADE", "111.444.7", "06.990.590/0001-23", "06.990.590/0001-23"},
        {"EEE NENHUM", "", "", ""},
    };
    int n = 0;
    for (const auto &c : casos) {
        Dados d;
        d.nome = QString::fromUtf8(c.nome), d.cpf = QString::fromUtf8(c.cpf), d.cnpj = QString::fromUtf8(c.cnpj);
        // Every cheque is 1.234,56, so five give 5 × 123456 = 617280 cents, the R$ 6.172,80 total
        // checked below.
        d.destino = u"Destino %1"_s.arg(n), d.centavos = 123456, d.numero = QString::number(++n).rightJustified(6, u'0');
        cheque(d);
    }
    tela->FormShow();
    tela->EdBanco->setText(u"001"_s);
    tela->BuLocalizarClick();
    ASSERT_EQ(tela->quantidade(), 5);

    QTemporaryDir dir;
    // KEVA_GUARDAR_PDF keeps the PDF at a chosen path. Otherwise it goes in the temporary
    // directory, which is removed at the end.
    const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF")
                                                                          : dir.filePath(u"relacao.pdf"_s);
    ASSERT_TRUE(teste::salvarPrevia(roteiro, arquivo, [&] { tela->BuImprimirClick(); }));

    const QString texto = pdf::texto(arquivo);
    EXPECT_TRUE(texto.contains(u"Relação de Cheques Banco Nro 001"_s)) << texto.toStdString();
    for (const char *t : {"Correntista", "Destino", "Ban", "Agência", "Conta", "Cheque", "CPF/CNPJ", "Situação", "Valor",
                          "Vencimento", "Número de Cheques", "Valor Total", "R$ 6.172,80", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    const QStringList linhas = texto.split(u'\n');
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto linha = std::find_if(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(QString::fromUtf8(c.nome)); });
        ASSERT_NE(linha, linhas.end());
        EXPECT_TRUE(linha->contains(u"1.234,56"_s) && linha->contains(u"10/05/2030"_s) && linha->contains(u"Pendente"_s)) << linha->toStdString();
        for (const char *doc : {c.cpf, c.cnpj}) {
            // For each stored document, the row must contain it exactly when it is the one the
            // rule shows.
            if (*doc) {
                EXPECT_EQ(linha->contains(QString::fromUtf8(doc)), QString::fromUtf8(doc) == QString::fromUtf8(c.mostrado))
                    << linha->toStdString();
            }
        }
    }
    // The destinations are numbered 0 to 4; "Destino 3" belongs to the fourth cheque.
    EXPECT_TRUE(texto.contains(u"Destino 3"_s));
    const auto info = pdf::info(arquivo);
    EXPECT_EQ(info.value(u"Title"_s), u"Relação de Cheques Banco Nro 001"_s);
    // 595 by 842 points is A4 in portrait.
    EXPECT_TRUE(info.value(u"Page size"_s).contains(u"595 x 842"_s)) << "A4 portrait";
}

TEST_F(TelaPesquisa, ExcelWritesTheListedRowsToARealSpreadsheet)
{
    if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
        GTEST_SKIP() << "unzip not installed";
    QTemporaryDir dir;
    // Output goes to the temporary directory, and opening a file only records its path.
    definirPastaBaseDeSaida(dir.path());
    QStringList abertos;
    acoesDesktop().abrirArquivo = [&](const QString &p) { abertos << p; return true; };
    cheque(u"BETA"_s, 123450);
    cheque(u"ALFA"_s, 2000);
    tela->FormShow();
    tela->BuLocalizarClick();
    tela->BuExcelClick();
    // Both are put back before any ASSERT, so a failed check below cannot leave them redirected.
    definirPastaBaseDeSaida({});
    restaurarAcoesDesktop();

    // On failure, prints the messages the screen gave, which explains why nothing was opened.
    ASSERT_EQ(abertos.size(), 1) << roteiro.textos().join(u" | "_s).toStdString();
    const LeitorXlsx x(abertos[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.linhas(), 3) << "the title row and two cheques";
    // find the columns by their titles in row 1
    QMap<QString, QString> colunaDe;
    // Reads header cells A1 to Z1 and AA1 to AZ1. Each header must be bold, and each title is
    // mapped to its column letters.
    for (char c = 'A'; c <= 'Z'; ++c)
        for (const QString &pref : {QString(), u"A"_s}) {
            const QString ref = pref + QChar(c) + u"1"_s;
            if (x.existe(ref)) {
                EXPECT_TRUE(x.celula(ref).negrito) << ref.toStdString();
                colunaDe[x.celula(ref).valor] = pref + QChar(c);
            }
        }
    ASSERT_TRUE(colunaDe.contains(u"Titular"_s));
    ASSERT_TRUE(colunaDe.contains(u"Valor"_s));
    ASSERT_TRUE(colunaDe.contains(u"Situação"_s));
    // Rows follow the list: ALFA before BETA.
    EXPECT_EQ(x.celula(colunaDe[u"Titular"_s] + u"2"_s).valor, u"ALFA"_s);
    EXPECT_EQ(x.celula(colunaDe[u"Titular"_s] + u"3"_s).valor, u"BETA"_s);
    const CelulaXlsx valor = x.celula(colunaDe[u"Valor"_s] + u"3"_s);
    // The amount is written as a number cell, 123450 cents as 1234.5, not as formatted text.
    EXPECT_EQ(valor.tipo, u"n"_s);
    EXPECT_DOUBLE_EQ(valor.valor.toDouble(), 1234.5);
    EXPECT_EQ(x.celula(colunaDe[u"Situação"_s] + u"2"_s).valor, u"Pendente"_s);
    EXPECT_EQ(tela->GrPesquisa->currentIndex().row(), 1) << "the list stands on its last row";
}

TEST_F(TelaPesquisa, DescontarHandsTheSelectedIdsInTheListsOrder)
{
    cheque(u"ANA"_s, 30000);
    cheque(u"BETO"_s, 10000);
    cheque(u"CARLA"_s, 20000);
    tela->FormShow();
    // Clicking with AbrirDesconto unset does nothing, since TearDown left it null.
    tela->BuDescontarClick();   // no hook: nothing happens

    QList<QList<qint64>> recebidos;
    QStringList titulos;
    int resposta = 0;
    // Records each hand-over and returns resposta. A result of 0 leaves the list as it is; 1 makes
    // the screen search again.
    TFrPesCheque::AbrirDesconto = [&](const QList<qint64> &ids, const QStringList &t) {
        recebidos << ids;
        titulos = t;
        return resposta;
    };
    tela->EdValor->setText(u"100"_s);
    tela->BuLocalizarClick();
    EXPECT_EQ(tela->quantidade(), 1);
    // With nothing selected the hook still runs, with an empty list, plus the current title.
    tela->BuDescontarClick();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_TRUE(recebidos[0].isEmpty()) << "none selected: the discount screen opens empty";
    EXPECT_EQ(titulos, QStringList{u"Relação de Cheques no valor de R$ 100,00"_s});

    tela->EdValor->clear();
    tela->BuLocalizarClick();
    tela->PcResultado->setCurrentWidget(tela->TsDesconto);
    QTableView *g = tela->GrDesconto;
    g->horizontalHeader()->sectionClicked(coluna(g, u"Valor"_s));
    // Two clicks sort descending: ANA 300,00, CARLA 200,00, BETO 100,00.
    g->horizontalHeader()->sectionClicked(coluna(g, u"Valor"_s));   // descending: ANA, CARLA, BETO
    const QList<qint64> ordem = ids(g);
    g->selectionModel()->select(g->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g->selectionModel()->select(g->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tela->BuDescontarClick();
    // Row 2 was selected before row 0, yet the IDs arrive in list order.
    EXPECT_EQ(recebidos.last(), (QList<qint64>{ordem[0], ordem[2]}));
    EXPECT_EQ(tela->ordenacao(g)->coluna(), coluna(g, u"Valor"_s)) << "a result of 0 changes nothing";

    // Selects every row in display order and puts the cursor on the first.
    tela->BuSelecionarTodosClick();
    EXPECT_EQ(tela->idsSelecionados(), ordem);
    EXPECT_EQ(g->currentIndex().row(), 0);
    tela->BuDesmarcarTodosClick();
    EXPECT_TRUE(tela->idsSelecionados().isEmpty());

    // cheques discounted: the sort goes and the list is read again
    tela->BuSelecionarTodosClick();
    // A result of 1 means cheques were discounted: the sort is dropped, the list reread and the
    // selection cleared.
    resposta = 1;
    tela->BuDescontarClick();
    EXPECT_EQ(recebidos.last(), ordem);
    EXPECT_EQ(tela->ordenacao(g)->coluna(), -1);
    EXPECT_TRUE(tela->idsSelecionados().isEmpty());
    EXPECT_EQ(textos(g, u"Titular"_s), (QStringList{u"ANA"_s, u"BETO"_s, u"CARLA"_s}));
}
