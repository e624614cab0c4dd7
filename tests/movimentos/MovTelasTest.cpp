// The ledger screens driven through their handlers: the list's balances and
// caption, the closed-cash lock, the entry's defaults and checks, the
// transfer and the trial balance with its printout.
#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "movimentos/ComboArvore.h"
#include "movimentos/TFrMovContas.h"
#include "movimentos/TFrMovLanc.h"
#include "movimentos/TFrMovTransferencia.h"
#include "movimentos/TFrRelBalancete.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/ui/Grade.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::movimentos;
using namespace Qt::StringLiterals;

namespace {

// Every dialog shown through the local registry is recorded by object name in abertas_ and handed
// to aoMostrar_ when one is set. Otherwise it reports Rejected without running modally.
class TelasLivro : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the database exists before any screen is built.
        TesteComBanco::SetUp();
        registro_.definirExibicao([this](QDialog &t) {
            abertas_ << t.objectName();
            return aoMostrar_ ? aoMostrar_(t) : int(QDialog::Rejected);
        });
    }
    qint64 conta(const QString &masc)
    {
        return bd().escalar(u" SELECT COD_CDC FROM PLANOCONTAS WHERE MASC_CDC = :M "_s, {{u"M"_s, masc}}).inteiro();
    }
    // Writes a movement directly through gravar. A positive entrada makes it an income; anything
    // else makes it an expense.
    void lancar(int caixa, QDate data, Money entrada, Money saida, std::optional<qint64> c = {}, int usuario = 1)
    {
        Movimento m;
        m.tipo = entrada > Money() ? TipoEntrada : TipoSaida;
        m.caixa = caixa;
        m.usuario = usuario;
        m.historico = u"mov"_s;
        m.entrada = entrada;
        m.saida = saida;
        m.conta = c;
        m.data = data;
        // An ASSERT inside a void helper returns only from the helper; the calling test goes on
        // but is marked failed.
        ASSERT_EQ(gravar(dm(), m), Resultado::Gravado);
    }
    int contarMovimentos() { return int(bd().escalar(u" SELECT Count(*) FROM MOVCONTAS "_s).inteiro()); }

    RegistroTelasLocal registro_;
    DialogosRoteiro roteiro_;
    QStringList abertas_;
    std::function<int(QDialog &)> aoMostrar_;
    // 1 Mar 2026, the reference day for every test.
    const QDate d1{2026, 3, 1};
};

TEST_F(TelasLivro, ListShowsTheBalancesInBlueOrRedAndTheCaption)
{
    // Register 1 starts at 100. With +50 and -30 before d1 the previous balance is 120; d1's +10
    // makes the period 10 and the final balance 130, shown in blue.
    bd().executar(u" UPDATE MOV_CAIXA SET SALDO_INICIAL_CAIXA = :S WHERE COD_CAIXA = 1 "_s, {{u"S"_s, Money::fromUnits(100)}});
    lancar(1, d1.addDays(-5), Money::fromUnits(50), {});
    lancar(1, d1.addDays(-2), {}, Money::fromUnits(30));
    lancar(1, d1, Money::fromUnits(10), {});
    // 123456 cents spent from register 2, so its final balance is -1.234,56 and shows in red.
    lancar(2, d1, {}, Money::fromCents(123456));

    TFrMovContas fr;
    fr.ListaCaixas();
    escolherCaixa(fr.CbCaixa, 1);
    fr.EdDataInicial->setDate(d1);
    fr.EdDataFinal->setDate(d1);
    fr.ListarMovimento();
    EXPECT_EQ(fr.modelo()->rowCount(), 1);
    EXPECT_EQ(fr.LbSaldoAnterior->text(), u"R$ 120,00"_s);
    EXPECT_EQ(fr.LbSaldoPeriodo->text(), u"R$ 10,00"_s);
    EXPECT_EQ(fr.LbSaldoFinal->text(), u"R$ 130,00"_s);
    EXPECT_TRUE(fr.LbSaldoFinal->styleSheet().contains(u"blue"_s));
    // A single day is captioned with "em"; the range below uses "entre … até".
    EXPECT_EQ(fr.GbLancamentos->title(), u"Lançamentos no Caixa: Caixa em 01/03/2026"_s);

    escolherCaixa(fr.CbCaixa, 2);
    fr.EdDataFinal->setDate(d1.addDays(3));
    fr.ListarMovimento();
    EXPECT_EQ(fr.LbSaldoFinal->text(), u"R$ -1.234,56"_s);
    EXPECT_TRUE(fr.LbSaldoFinal->styleSheet().contains(u"red"_s));
    EXPECT_EQ(fr.GbLancamentos->title(), u"Lançamentos no Caixa: Conta Corrente Banco entre 01/03/2026 até 04/03/2026"_s);

    // a value that is no amount is said, and the list stays
    fr.EdValor->setText(u"12,3,4"_s);
    fr.ListarMovimento();
    EXPECT_EQ(roteiro_.ultimo().texto, u"O valor digitado não é válido: 12,3,4"_s);
}

TEST_F(TelasLivro, NewMovementsAreRefusedWhileTodaysCashIsClosed)
{
    // A closed cash row for now makes each of the three buttons show the message instead of
    // opening a screen.
    bd().executar(u" INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'Sim') "_s, {{u"D"_s, agora()}});
    TFrMovContas fr;
    fr.FormShow();
    fr.BuEntradaClick();
    fr.BuSaidaClick();
    fr.BuTransferenciaClick();
    EXPECT_TRUE(abertas_.isEmpty());
    // One message for each button pressed.
    ASSERT_EQ(roteiro_.mostrados().size(), 3);
    EXPECT_EQ(roteiro_.ultimo().texto, u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s);

    // With FECHADO no longer 'Sim', the entry and transfer buttons open their screens.
    bd().executar(u" UPDATE CAIXA SET FECHADO = 'NAO' "_s);
    fr.BuEntradaClick();
    fr.BuTransferenciaClick();
    EXPECT_EQ(abertas_, (QStringList{u"TFrMovLanc"_s, u"TFrMovTransferencia"_s}));
}

TEST_F(TelasLivro, ImportedLinesAreShownOnTheirRegisterAndPeriod)
{
    lancar(2, d1.addDays(2), Money::fromUnits(3), {});
    TFrMovContas fr;
    fr.FormShow();
    fr.EdHistorico->setText(u"nada disso"_s);
    fr.EdValor->setText(u"1,00"_s);
    // The static hook answers the import dialog with register 2 and the period 1 to 6 Mar. It is
    // reset right after the click so later tests see no hook.
    TFrMovContas::AbrirImportacao = [&](QWidget *, int &caixa, QDate &de, QDate &ate) {
        caixa = 2;
        de = d1;
        ate = d1.addDays(5);
        return true;
    };
    fr.BuImportarClick();
    TFrMovContas::AbrirImportacao = nullptr;
    EXPECT_EQ(caixaEscolhido(fr.CbCaixa), 2);
    EXPECT_EQ(fr.EdDataInicial->date(), d1);
    // The filters typed earlier are cleared, so the income of 3 on 3 Mar in register 2 is the
    // single row listed.
    EXPECT_TRUE(fr.EdHistorico->text().isEmpty());
    EXPECT_TRUE(fr.EdValor->text().isEmpty());
    EXPECT_EQ(fr.modelo()->rowCount(), 1);
}

TEST_F(TelasLivro, ReopeningARowByKeyEReturnsToIt)
{
    // Incomes of 3, 1 and 2 on the same day, written in that order.
    for (int valor : {3, 1, 2})
        lancar(1, d1, Money::fromUnits(valor), {});
    TFrMovContas fr;
    fr.FormShow();
    fr.EdDataInicial->setDate(d1);
    fr.EdDataFinal->setDate(d1);
    fr.ListarMovimento();
    // Sorting by column 4, "Receita", puts the income of 1, the second one written, first.
    fr.ordenacao()->tituloClicado(4);   // by "Receita": the second movement first
    fr.GrLancamentos->setCurrentIndex(fr.GrLancamentos->model()->index(0, 0));
    const qint64 id = fr.idAtual();
    EXPECT_EQ(lerMovimento(bd(), id)->entrada, Money::fromUnits(1));
    qint64 aberto = 0;
    aoMostrar_ = [&](QDialog &t) {
        aberto = static_cast<TFrMovLanc &>(t).Tag;
        return int(QDialog::Rejected);
    };
    // Shift+E opens the entry screen on the current row's id; after the screen closes, the same
    // row is current again.
    QTest::keyClick(fr.GrLancamentos, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(aberto, id);
    EXPECT_EQ(fr.idAtual(), id);
}

TEST_F(TelasLivro, StatementOfAnEmptyListSaysSo)
{
    TFrMovContas fr;
    fr.FormShow();
    fr.BuExtratoClick();
    EXPECT_EQ(roteiro_.ultimo().texto, u"Não tem lançamentos"_s);
}

TEST_F(TelasLivro, NewIncomeTakesTheLastIncomesRegisterAndAccountAndChecksItsFields)
{
    // The last income, on register 2 with this account, supplies the defaults of a new income.
    const qint64 vista = conta(u"4.1.01.01"_s);
    lancar(2, d1, Money::fromUnits(9), {}, vista);
    TFrMovLanc fr;
    fr.Tag = 0;
    fr.TagTipo = TipoEntrada;
    fr.FormShow();
    EXPECT_EQ(caixaEscolhido(fr.CbCaixa), 2);
    EXPECT_EQ(fr.CbPlanoConta->currentText(), u"Vendas de Mercadorias a Vista - 4.1.01.01"_s);
    EXPECT_FALSE(fr.EdReceita->isReadOnly());
    EXPECT_TRUE(fr.EdDespesa->isReadOnly());
    // For an income, the expense field is read-only and cannot take focus.
    EXPECT_EQ(fr.EdDespesa->focusPolicy(), Qt::NoFocus);

    // The checks come in order: history first, then income.
    fr.BuOKClick();
    EXPECT_EQ(roteiro_.ultimo().texto, u"Informe o Histórico"_s);
    fr.EdHistorico->setText(u"venda"_s);
    fr.BuOKClick();
    EXPECT_EQ(roteiro_.ultimo().texto, u"Informe a Receita"_s);
    // "1.234,5" reads as 1234.50, i.e. 123450 cents.
    fr.EdReceita->setText(u"1.234,5"_s);
    fr.EdDespesa->setText(u"99"_s);   // read-only for an income: never saved
    fr.BuOKClick();
    EXPECT_EQ(fr.result(), QDialog::Accepted);
    const auto m = lerMovimento(bd(), fr.movimento().id);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->entrada, Money::fromCents(123450));
    EXPECT_EQ(m->saida, Money());
    EXPECT_EQ(m->conta, vista);
    EXPECT_EQ(m->caixa, 2);
}

TEST_F(TelasLivro, AnAccountGoneFromTheChartIsRefusedAndNoAccountIsNull)
{
    // The highest account code; the test relies on it being ISS, the account selected below.
    const qint64 nova = bd().escalar(u" SELECT Max(COD_CDC) FROM PLANOCONTAS "_s).inteiro();
    TFrMovLanc fr;
    fr.TagTipo = TipoSaida;
    fr.FormShow();
    ASSERT_TRUE(fr.CbPlanoConta->selecionarTexto(u"ISS - 4.2.02.08"_s));
    // The chosen account is deleted while the screen still holds it, so saving must refuse it.
    bd().executar(u" DELETE FROM PLANOCONTAS WHERE COD_CDC = :C "_s, {{u"C"_s, qlonglong(nova)}});
    fr.EdHistorico->setText(u"imposto"_s);
    fr.EdDespesa->setText(u"10"_s);
    fr.BuOKClick();
    EXPECT_EQ(roteiro_.ultimo().texto, u"Escolha uma conta válida"_s);
    EXPECT_EQ(contarMovimentos(), 0);

    // With no account chosen, the movement is saved with a NULL account.
    fr.CbPlanoConta->selecionarTexto(QString());
    fr.BuOKClick();
    EXPECT_EQ(fr.result(), QDialog::Accepted);
    EXPECT_TRUE(bd().escalar(u" SELECT ID_PLANOCONTAS FROM MOVCONTAS "_s).ehNulo());
}

TEST_F(TelasLivro, EditingAMovementAsksAndDeletingAsks)
{
    lancar(1, d1, {}, Money::fromUnits(5));
    const qint64 id = bd().escalar(u" SELECT Max(ID_MOVCONTAS) FROM MOVCONTAS "_s).inteiro();
    TFrMovLanc fr;
    // A Tag holding an existing id opens that movement for editing and makes deletion available.
    fr.Tag = id;
    fr.FormShow();
    EXPECT_TRUE(fr.BuExcluir->isEnabled());
    EXPECT_TRUE(fr.EdReceita->isReadOnly());   // an expense
    fr.EdDespesa->setText(u"6"_s);
    roteiro_.responder(true, u"Confirma a alteração?"_s);
    fr.BuOKClick();
    EXPECT_EQ(lerMovimento(bd(), id)->saida, Money::fromUnits(6));
    // Reloaded so that the delete works on the saved record.
    fr.FormShow();
    roteiro_.responder(true, u"Confirma a exclusão do registro?"_s);
    fr.BuExcluirClick();
    EXPECT_EQ(contarMovimentos(), 0);
}

TEST_F(TelasLivro, TransferScreenChecksAndWritesBothLegs)
{
    // The user code decides which name EdUsuario shows.
    dm().CodUsu = u"1"_s;
    TFrMovTransferencia fr;
    fr.FormShow();
    EXPECT_EQ(fr.windowTitle(), u"FrMovTransferencia"_s);
    EXPECT_EQ(fr.CbTipo->currentData().toInt(), TipoSaida);
    EXPECT_EQ(fr.EdUsuario->text(), dm().bd().escalar(u" SELECT NOME_USU FROM Usuario WHERE COD_USU = 1 "_s).texto().trimmed());
    escolherCaixa(fr.CbOrigem, 1);
    // Using the same register as both origin and destination is refused, and nothing is written.
    escolherCaixa(fr.CbDestino, 1);
    fr.EdHistorico->setText(u"depósito"_s);
    fr.EdValor->setText(u"200"_s);
    fr.BuOKClick();
    EXPECT_EQ(roteiro_.ultimo().texto, u"A conta ou Origem de destino deve ser diferente"_s);
    EXPECT_EQ(contarMovimentos(), 0);
    escolherCaixa(fr.CbDestino, 2);
    fr.BuOKClick();
    EXPECT_EQ(fr.result(), QDialog::Accepted);
    // Both legs are written: 200 into register 2 and 200 out of register 1.
    EXPECT_EQ(bd().escalar(u" SELECT Sum(VLRENTRADA) FROM MOVCONTAS WHERE COD_CAIXA = 2 "_s).dinheiro(), Money::fromUnits(200));
    EXPECT_EQ(bd().escalar(u" SELECT Sum(VLRSAIDA) FROM MOVCONTAS WHERE COD_CAIXA = 1 "_s).dinheiro(), Money::fromUnits(200));
}

// A period whose end comes before its start is refused on the screens of
// the ledger, with the message and the cursor on the end date; nothing is
// listed or computed over it. The same day at both ends is a period.
TEST_F(TelasLivro, AnInvertedPeriodIsRefusedOnEveryLedgerScreen)
{
    // Two incomes of 100 on register 1, on 28 Feb and 1 Mar 2026.
    lancar(1, d1.addDays(-1), Money::fromUnits(100), {}, conta(u"4.1.01.01"_s));
    lancar(1, d1, Money::fromUnits(100), {}, conta(u"4.1.01.01"_s));
    const QString invertido = u"A data final é anterior à data inicial."_s;
    // A single trial-balance instance from the registry, reused by every case through Preparar.
    auto &balancete = telas().tela<TFrRelBalancete>();
    TFrMovContas lista;
    lista.ListaCaixas();
    escolherCaixa(lista.CbCaixa, 1);
    // A one-day period lists one movement and 28 Feb to 1 Mar lists two; the trial balance has 4
    // rows in both accepted cases.
    const struct {
        const char *caso;
        QDate de, ate;
        bool recusa;
        int linhasBalancete, linhasLista;
    } casos[] = {
        {"end before start", d1, d1.addDays(-1), true, 0, 0},
        {"a day before", d1.addDays(1), d1, true, 0, 0},
        {"one day", d1, d1, false, 4, 1},
        {"in order", d1.addDays(-1), d1, false, 4, 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        balancete.Preparar(c.de, c.ate);
        roteiro_.limpar();
        balancete.BuListarClick();
        EXPECT_EQ(roteiro_.textos().contains(invertido), c.recusa) << roteiro_.textos().join(u" | "_s).toStdString();
        EXPECT_EQ(balancete.modelo()->rowCount(), c.linhasBalancete);
        EXPECT_EQ(balancete.BuVisualizar->isEnabled(), !c.recusa);

        lista.EdDataInicial->setDate(c.de);
        lista.EdDataFinal->setDate(c.ate);
        roteiro_.limpar();
        lista.ListarMovimento();
        EXPECT_EQ(roteiro_.textos().contains(invertido), c.recusa) << roteiro_.textos().join(u" | "_s).toStdString();
        // A refused period leaves the cursor in the end date.
        if (c.recusa)
            EXPECT_EQ(lista.focusWidget(), lista.EdDataFinal);
        else
            EXPECT_EQ(lista.modelo()->rowCount(), c.linhasLista);
    }
}

TEST_F(TelasLivro, TrialBalanceListsPrintsAndOpensWithTheListsDates)
{
    lancar(1, d1, Money::fromUnits(100), {}, conta(u"4.1.01.01"_s));
    TFrMovContas lista;
    lista.EdDataInicial->setDate(d1);
    lista.EdDataFinal->setDate(d1.addDays(30));
    // The trial balance opens with the list's period, and its export stays disabled until it has
    // been listed.
    aoMostrar_ = [&](QDialog &t) {
        auto &fr = static_cast<TFrRelBalancete &>(t);
        EXPECT_EQ(fr.EdDataInicial->date(), d1);
        EXPECT_EQ(fr.EdDataFinal->date(), d1.addDays(30));
        EXPECT_FALSE(fr.BuVisualizar->isEnabled());
        fr.BuListarClick();
        return int(QDialog::Rejected);
    };
    // Opens the registry's instance, so after the dialog closes it still holds the listed rows
    // checked below.
    lista.BuBalanceteClick();
    auto &fr = telas().tela<TFrRelBalancete>();
    ASSERT_EQ(fr.modelo()->rowCount(), 4);
    EXPECT_TRUE(fr.BuVisualizar->isEnabled());
    EXPECT_FALSE(fr.PbProgresso->isVisible());
    // The first row is bold and the second is not.
    EXPECT_TRUE(fr.modelo()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(fr.modelo()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"balancete.pdf"_s);
    QString erro;
    // Printing goes through the report's savePdf on the model; on failure, erro holds the reason.
    ASSERT_TRUE(fr.relatorio().savePdf(ModelSource(fr.modelo()), pdf, &erro)) << erro.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF".
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

} // namespace
