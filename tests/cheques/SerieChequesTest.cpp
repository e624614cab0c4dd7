/*
 * Tests for cheque series: serie::gerar turns a first number, value, due date and interval into
 * numbered rows, and serie::gravar writes them as copies of a saved base cheque in one
 * transaction, skipping numbers the account already holds and refusing the whole series when the
 * client's balance cannot take it. The screen fixtures drive TFrChequeAssistente directly through
 * its handlers and grid model. They then drive TFrCheque, whose "Sim" to the follow-up question
 * opens the assistant through a RegistroTelasLocal hook that fills and saves it. DialogosRoteiro
 * records every message and scripts the answers, so no test blocks on a dialog.
 */
#include "cheques/LancamentoCheque.h"
#include "cheques/SerieCheques.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrChequeAssistente.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "../support/BancoApp.h"
#include "../support/FalhaSimulada.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;
using serie::Intervalo;

// GoogleTest finds this overload by name, so failed QString comparisons print the text in quotes
// instead of raw bytes.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Text that does not match dd/MM/yyyy, or a day the month lacks, gives an invalid QDate, which
// then fails the comparisons where it is used.
QDate data(const char *ddmmyyyy)
{
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), u"dd/MM/yyyy"_s);
}

// Formats each row's due date so that a whole series can be compared with a list of expected
// strings in one expectation.
QStringList datas(const std::vector<serie::LinhaSerie> &l)
{
    QStringList r;
    for (const auto &x : l)
        r << x.vencimento.toString(u"dd/MM/yyyy"_s);
    return r;
}

} // namespace

TEST(SerieCheques, DueDatesOfEachInterval)
{
    // Monthly rows keep the base's day, clamped to the month's length. 31/01 gives 28/02 and then
    // 31/03, not 28/03, so each month is counted from the base and not from the row before it.
    const struct {
        const char *caso;
        Intervalo intervalo;
        int dias, quantidade;
        const char *base;
        QStringList esperado;
    } casos[] = {
        {"monthly from 31/01, non-leap", Intervalo::Mensal, 30, 6, "31/01/2023",
         {u"31/01/2023"_s, u"28/02/2023"_s, u"31/03/2023"_s, u"30/04/2023"_s, u"31/05/2023"_s, u"30/06/2023"_s}},
        {"monthly from 31/01, leap", Intervalo::Mensal, 30, 4, "31/01/2024",
         {u"31/01/2024"_s, u"29/02/2024"_s, u"31/03/2024"_s, u"30/04/2024"_s}},
        {"monthly from 30/01 keeps 30 after February", Intervalo::Mensal, 30, 3, "30/01/2023",
         {u"30/01/2023"_s, u"28/02/2023"_s, u"30/03/2023"_s}},
        {"monthly across the year", Intervalo::Mensal, 30, 3, "15/12/2023",
         {u"15/12/2023"_s, u"15/01/2024"_s, u"15/02/2024"_s}},
        {"fortnightly from 10/03", Intervalo::Quinzenal, 15, 4, "10/03/2023",
         {u"10/03/2023"_s, u"25/03/2023"_s, u"09/04/2023"_s, u"24/04/2023"_s}},
        {"weekly", Intervalo::Semanal, 7, 3, "28/02/2024", {u"28/02/2024"_s, u"06/03/2024"_s, u"13/03/2024"_s}},
        {"typed days", Intervalo::Dias, 10, 3, "25/12/2023", {u"25/12/2023"_s, u"04/01/2024"_s, u"14/01/2024"_s}},
        {"one cheque: nothing", Intervalo::Mensal, 30, 1, "31/01/2023", {}},
        {"no days typed: nothing", Intervalo::Dias, 0, 3, "31/01/2023", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The same first number 123 and value 500 in every case, so only the dates differ between
        // the cases.
        const auto l = serie::gerar(123, Money::fromUnits(500), data(c.base), c.intervalo, c.dias, c.quantidade);
        EXPECT_EQ(datas(l), c.esperado);
        // Every generated row has a 1-based order, a number that grows by one from the first, and
        // the base value.
        for (size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].ordem, int(i) + 1);
            EXPECT_EQ(l[i].numero, 123 + qint64(i));
            EXPECT_EQ(l[i].valor, Money::fromUnits(500));
        }
    }
    // Numbers are zero-padded to six digits, the width stored in the Cheque table.
    EXPECT_EQ(serie::numeroTexto(124), u"000124"_s);
}

namespace {

// Each test starts from client 7 with a zero limit and one saved base cheque, 000123, on account
// 55555. A series of four monthly rows from 31/01/2023 therefore begins with a number that already
// exists.
class GravarSerie : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, LIMITE) VALUES (7, 'Cliente Sete', :L)"_s,
                      {{u"L"_s, Money()}});
        base.codCli = 7;
        base.banco = u"001"_s;
        base.agencia = u"1234"_s;
        base.conta = u"55555"_s;
        base.numero = u"000123"_s;
        base.valor = Money::fromUnits(500);
        base.codOri = 1;
        base.nome = u"Maria da Silva"_s;
        base.cpf = u"529.982.247-25"_s;
        base.destino = u"Fornecedor"_s;
        base.observacao = u"talão"_s;
        base.emissao = data("01/01/2023");
        base.vencimento = data("31/01/2023");
        base.percJuro = Money::fromUnits(3);
        base.percMulta = Money::fromUnits(2);
        base.valorTaxa = Money::fromUnits(5);
        // The base carries a CMC7 line, so the copies can show that it is not carried over.
        base.fcmc7 = u"<00112345<0000000123>000000055555:"_s;
        ASSERT_TRUE(lancamento::gravarNovo(bd(), base));
        // Charges are computed only when collection is in use, measured from the due date.
        config.usarCobranca = true;
        config.campoJuro = u"Vencimento"_s;
    }
    std::vector<serie::LinhaSerie> quatro()
    {
        return serie::gerar(123, Money::fromUnits(500), data("31/01/2023"), Intervalo::Mensal, 30, 4);
    }
    // Counts all cheques, so tests can check that a refused or failed series leaves the table as
    // it was.
    qint64 cheques() { return bd().escalar(u"SELECT Count(*) FROM Cheque"_s).inteiro(); }

    lancamento::ChequeRecebido base;
    ConfigJuro config;
};

} // namespace

TEST_F(GravarSerie, CopiesOfTheBaseWithTheirOwnNumberDateValueAndCharges)
{
    auto linhas = quatro();
    linhas[3].valor = Money::fromUnits(650); // edited in the grid
    // 000125 exists for this account: skipped; the same number elsewhere does not count
    lancamento::ChequeRecebido outro = base;
    outro.numero = u"000125"_s;
    ASSERT_TRUE(lancamento::gravarNovo(bd(), outro));
    outro.conta = u"99999"_s;
    outro.numero = u"000126"_s;
    ASSERT_TRUE(lancamento::gravarNovo(bd(), outro));

    const auto r = serie::gravar(bd(), base, linhas, config, data("01/01/2023"), false);
    EXPECT_FALSE(r.excedeLimite);
    // Skipped numbers are reported in row order, and the base row counts among them.
    EXPECT_EQ(r.pulados, (QStringList{u"000123"_s, u"000125"_s}));
    ASSERT_EQ(r.criados.size(), 2u);

    const struct { const char *numero, *vencimento; int valor; } esperados[] = {
        {"000124", "28/02/2023", 500}, {"000126", "30/04/2023", 650}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(esperados[i].numero);
        // The ids in criados follow row order, matching the expected table.
        const auto c = *lancamento::lerChequePorId(bd(), r.criados[i]);
        EXPECT_EQ(c.numero, QString::fromLatin1(esperados[i].numero));
        EXPECT_EQ(c.vencimento, data(esperados[i].vencimento));
        EXPECT_EQ(c.valor, Money::fromUnits(esperados[i].valor));
        EXPECT_EQ(c.codCli, base.codCli);
        EXPECT_EQ(c.banco, base.banco);
        EXPECT_EQ(c.conta, base.conta);
        EXPECT_EQ(c.nome, base.nome);
        EXPECT_EQ(c.cpf, base.cpf);
        EXPECT_EQ(c.destino, base.destino);
        EXPECT_EQ(c.observacao, base.observacao);
        EXPECT_EQ(c.emissao, base.emissao);
        EXPECT_EQ(c.codSit, base.codSit);
        EXPECT_EQ(c.codOri, base.codOri);
        EXPECT_EQ(c.percJuro, base.percJuro);
        // the base's CMC7 line names the base's number
        EXPECT_TRUE(c.fcmc7.isEmpty());
        // the charges are CalcularJuro's for this row
        EncargosCheque e = c.encargos();
        // Clearing the stored charges and recomputing them from the same fields, config and date
        // shows that the saved figures come from CalcularJuro and not from the base's own charges.
        e.valorJuro = e.valorMulta = e.valorFinal = Money();
        CalcularJuro(e, config, data("01/01/2023"));
        EXPECT_GT(c.valorJuro, Money());
        EXPECT_EQ(c.valorJuro, e.valorJuro);
        EXPECT_EQ(c.valorMulta, e.valorMulta);
        EXPECT_EQ(c.valorFinal, e.valorFinal);
    }
    // 500,00 from 01/01 to 28/02 (58 days) at 3 %: 500 x 1,9333 x 3 = 2899,95 -> 28,99
    EXPECT_EQ(lancamento::lerChequePorId(bd(), r.criados[0])->valorJuro, Money::fromCents(2899));
    // Writing a series adds no rows to the cheque log.
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM LogCheque"_s).inteiro(), 0);
}

TEST_F(GravarSerie, AllOrNothing)
{
    const qint64 antes = cheques();
    // a failure at the third row leaves none of the series
    teste::criarFalha(bd(), u"CREATE TRIGGER falha BEFORE INSERT ON Cheque WHEN NEW.Cheque = '000126' "
                            "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s);
    // 000123 is skipped and 000124 and 000125 are inserted before 000126 aborts. The count check
    // below shows those two inserts were rolled back with the failure.
    EXPECT_THROW(serie::gravar(bd(), base, quatro(), config, data("01/01/2023"), false), ErroBanco);
    EXPECT_EQ(cheques(), antes);
}

TEST_F(GravarSerie, TheLimitAsItStandsNowRefusesTheWholeSeries)
{
    bd().executar(u"UPDATE Cliente SET LIMITE = :L WHERE COD_CLI = 7"_s, {{u"L"_s, Money::fromUnits(1500)}});
    const qint64 antes = cheques();
    // used 500 of 1500: three more of 500 do not fit, two do
    auto r = serie::gravar(bd(), base, quatro(), config, data("01/01/2023"), true);
    EXPECT_TRUE(r.excedeLimite);
    // The balance is the limit minus what the client already has, here 1500 - 500.
    EXPECT_EQ(r.saldoLimite, Money::fromUnits(1000));
    EXPECT_TRUE(r.criados.empty());
    EXPECT_EQ(cheques(), antes);

    // without limits in use nothing is measured
    auto tres = quatro();
    // Dropping the last row leaves two new cheques of 500, exactly the 1000 balance, and a total
    // equal to the balance is accepted.
    tres.pop_back();
    r = serie::gravar(bd(), base, tres, config, data("01/01/2023"), true);
    EXPECT_FALSE(r.excedeLimite);
    EXPECT_EQ(r.criados.size(), 2u);
    EXPECT_EQ(cheques(), antes + 2);
}

// ---------------------------------------------------------------- screens

namespace {

// The assistant is prepared as the entry screen would leave it: first number 123, value 500, due
// date 31/01/2024, then FormShow.
class TelaAssistente : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        fr = std::make_unique<TFrChequeAssistente>();
        fr->Numero = 123;
        fr->Valor = Money::fromUnits(500);
        fr->Vencimento = data("31/01/2024");
        fr->FormShow();
    }
    // CbIntervaloExit is called after setting the interval so that the days field is refreshed
    // before generating, as leaving the combo would do.
    void gerar(int quantidade, int intervalo = 0)
    {
        fr->CbIntervalo->setCurrentIndex(intervalo);
        fr->CbIntervaloExit();
        fr->EdNumeroCheques->setText(QString::number(quantidade));
        fr->BuGerarClick();
    }
    // Goes through the model's setData, as the grid's editor would; false means the model refused
    // the text and shows a message.
    bool editar(int linha, int coluna, const QString &texto)
    {
        return fr->modelo()->setData(fr->modelo()->index(linha, coluna), texto);
    }
    DialogosRoteiro roteiro;
    std::unique_ptr<TFrChequeAssistente> fr;
};

// The exact refusal text, compared verbatim with the last message shown.
const QString limite1000 = u"O cliente não limite para esse todas de cheques. Saldo do limite = 1.000,00"_s;

} // namespace

TEST_F(TelaAssistente, GeneratesEditsAndHandsTheListBack)
{
    EXPECT_EQ(fr->EdNumero->text(), u"000123"_s);
    EXPECT_EQ(fr->EdDias->text(), u"30"_s);
    EXPECT_TRUE(fr->EdDias->isReadOnly());
    EXPECT_FALSE(fr->BuSalvar->isEnabled());

    // One cheque is only the base itself, so no rows appear and saving stays disabled.
    gerar(1);
    EXPECT_EQ(fr->modelo()->rowCount(), 0);
    EXPECT_FALSE(fr->BuSalvar->isEnabled());

    gerar(4);
    ASSERT_EQ(fr->modelo()->rowCount(), 4);
    EXPECT_EQ(fr->modelo()->index(1, ModeloSerie::ColNumero).data().toString(), u"000124"_s);
    EXPECT_EQ(fr->modelo()->index(1, ModeloSerie::ColVencimento).data().toDate(), data("29/02/2024"));
    // The total counts all four rows, the base's row included: 4 x 500.
    EXPECT_EQ(fr->EdValorTotal->text(), u"2.000,00"_s);
    EXPECT_EQ(fr->EdTotalCheques->text(), u"4"_s);
    EXPECT_TRUE(fr->BuSalvar->isEnabled());

    // the grid's edits: a good one is kept, a bad one refused with a message
    EXPECT_FALSE(fr->modelo()->flags(fr->modelo()->index(0, ModeloSerie::ColOrdem)) & Qt::ItemIsEditable);
    // Changing row 2 from 500 to 750 raises the total by 250.
    EXPECT_TRUE(editar(2, ModeloSerie::ColValor, u"750,00"_s));
    EXPECT_EQ(fr->EdValorTotal->text(), u"2.250,00"_s);
    EXPECT_TRUE(editar(3, ModeloSerie::ColVencimento, u"02/05/2024"_s));
    EXPECT_TRUE(editar(3, ModeloSerie::ColNumero, u"200"_s));
    const struct { int coluna; const char *texto, *mensagem; } ruins[] = {
        {ModeloSerie::ColValor, "abc", "O valor digitado não é válido: abc"},
        {ModeloSerie::ColValor, "-5,00", "O valor digitado não é válido: -5,00"},
        {ModeloSerie::ColVencimento, "31/02/2024", "A data não é válida!"},
        {ModeloSerie::ColNumero, "1234567", "O Número do cheque deve ter 6 Dígitos!"},
        {ModeloSerie::ColNumero, "12a", "O Número do cheque deve ter 6 Dígitos!"},
    };
    // Each refused edit leaves the row unchanged and shows its own message, read back from the
    // recorder.
    for (const auto &r : ruins) {
        SCOPED_TRACE(r.texto);
        EXPECT_FALSE(editar(3, r.coluna, QString::fromLatin1(r.texto)));
        EXPECT_EQ(roteiro.ultimo().texto, QString::fromUtf8(r.mensagem));
    }

    // Saving sets Tag to 1 and copies the grid's rows, edits included, into lista for the caller.
    fr->BuSalvarClick();
    EXPECT_EQ(fr->Tag, 1);
    ASSERT_EQ(fr->lista.size(), 4u);
    EXPECT_EQ(fr->lista[2].valor, Money::fromUnits(750));
    EXPECT_EQ(fr->lista[3].numero, 200);
    EXPECT_EQ(fr->lista[3].vencimento, data("02/05/2024"));

    // shown again: an empty list
    fr->FormShow();
    EXPECT_EQ(fr->modelo()->rowCount(), 0);
    EXPECT_EQ(fr->Tag, 0);
    gerar(3);
    // Cancelling leaves Tag at 0 and clears both lista and the grid, even after a series was
    // generated.
    fr->BuCancelarClick();
    EXPECT_EQ(fr->Tag, 0);
    EXPECT_TRUE(fr->lista.empty());
    EXPECT_EQ(fr->modelo()->rowCount(), 0);
}

TEST_F(TelaAssistente, IntervalsAndTheLimit)
{
    // Index 3 is the typed-days interval, so the days field becomes editable and the first
    // generation runs with whatever it held.
    gerar(3, 3); // "Dias": typed
    EXPECT_FALSE(fr->EdDias->isReadOnly());
    fr->EdDias->setText(u"10"_s);
    fr->BuGerarClick();
    ASSERT_EQ(fr->modelo()->rowCount(), 3);
    // From 31/01/2024 two steps of 10 days give 20/02/2024.
    EXPECT_EQ(fr->modelo()->index(2, ModeloSerie::ColVencimento).data().toDate(), data("20/02/2024"));
    // Changing the index alone, with no exit call, is enough to fill in 15 days and lock the field
    // again.
    fr->CbIntervalo->setCurrentIndex(2);
    EXPECT_EQ(fr->EdDias->text(), u"15"_s);
    EXPECT_TRUE(fr->EdDias->isReadOnly());

    // the list's total, base included, against the balance
    fr->vLimiteCliente = Money::fromUnits(1000);
    // Two rows total 1000, equal to the balance, so saving is allowed; three rows total 1500 and
    // are refused.
    gerar(2);
    EXPECT_TRUE(fr->BuSalvar->isEnabled());
    gerar(3);
    EXPECT_FALSE(fr->BuSalvar->isEnabled());
    EXPECT_EQ(roteiro.ultimo().texto, limite1000);
    // With saving disabled the click does nothing, so Tag stays 0.
    fr->BuSalvarClick();
    EXPECT_EQ(fr->Tag, 0);

    // an edit over the balance disables it too; back under, enabled again
    gerar(2);
    ASSERT_TRUE(fr->BuSalvar->isEnabled());
    // 500 + 500,01 passes the 1000 balance by one cent.
    EXPECT_TRUE(editar(1, ModeloSerie::ColValor, u"500,01"_s));
    EXPECT_FALSE(fr->BuSalvar->isEnabled());
    EXPECT_TRUE(editar(1, ModeloSerie::ColValor, u"400,00"_s));
    EXPECT_TRUE(fr->BuSalvar->isEnabled());
}

TEST_F(TelaAssistente, ACellTypedInTheGridCounts)
{
    // The window must be shown and active for simulated keys to reach the grid.
    fr->show();
    QApplication::setActiveWindow(fr.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fr.get()));
    gerar(3);
    fr->GrCheques->setFocus();
    fr->GrCheques->setCurrentIndex(fr->modelo()->index(1, ModeloSerie::ColValor));
    // Typing over a selected cell opens its editor with that first character, so the value becomes
    // "750" once "50" is added.
    QTest::keyClick(fr->GrCheques, Qt::Key_7);
    auto *editor = fr->GrCheques->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "typing opens the cell's editor";
    QTest::keyClicks(editor, u"50"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits the editor's text queued
    EXPECT_EQ(fr->modelo()->linhas()[1].valor, Money::fromUnits(750));
    // 500 + 750 + 500.
    EXPECT_EQ(fr->EdValorTotal->text(), u"1.750,00"_s);
    EXPECT_TRUE(fr->isVisible()) << "Enter in the grid never closes the assistant";
}

namespace {

// Client 7 has a limit of 2000. The dialog hook stands in for showing any window, so the assistant
// is filled, generated and saved without a user.
class EntradaComAssistente : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = u"1"_s;
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, LIMITE) VALUES (7, 'Cliente Sete', :L)"_s,
                      {{u"L"_s, Money::fromUnits(2000)}});
        // Every window shown is recorded by name; anything other than the assistant is rejected at
        // once.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            auto *a = qobject_cast<TFrChequeAssistente *>(&t);
            if (!a)
                return int(QDialog::Rejected);
            limiteRecebido = a->vLimiteCliente;
            a->FormShow();
            // A quantity of zero acts as closing the assistant without saving.
            if (!quantidade)
                return int(QDialog::Rejected);
            a->EdNumeroCheques->setText(QString::number(quantidade));
            a->BuGerarClick();
            salvarHabilitado = a->BuSalvar->isEnabled();
            a->BuSalvarClick();
            // Only a save that set Tag to 1 counts as accepted, so a click on a disabled Save
            // still returns Rejected.
            return int(a->Tag == 1 ? QDialog::Accepted : QDialog::Rejected);
        });
        tela = std::make_unique<TFrCheque>();
        tela->QuemChamou = u"Menu"_s;
        tela->FormShow();
    }
    // Fields are filled in the order of their enter and exit handlers, as focus would move on the
    // real screen.
    void primeiroCheque()
    {
        tela->EdCodCliEnter();
        tela->EdCodCli->setText(u"7"_s);
        tela->EdCodCliExit();
        tela->EdBancoEnter();
        tela->EdBanco->setText(u"001"_s);
        tela->EdBancoExit();
        tela->EdAgencia->setText(u"1234"_s);
        tela->EdConta->setText(u"55555"_s);
        tela->EdContaExit();
        tela->EdChequeEnter();
        tela->EdCheque->setText(u"000123"_s);
        tela->EdChequeExit();
        // After leaving the number field an unused number puts the screen in the new-cheque state;
        // the rest of the entry depends on it.
        ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
        tela->EdValor->setText(u"500,00"_s);
        tela->EdValorExit();
        tela->EdVencimento->setText(u"31/01/2031"_s);
        tela->EdVencimentoExit();
        // Answers "Sim" to the question that follows saving, which is what can open the assistant.
        roteiro.responder(true, u"Cadastrar mais cheques para o mesmo correntista"_s);
        tela->BuOKClick();
    }
    QStringList numeros()
    {
        QStringList r;
        const Linhas l = bd().consultar(u"SELECT Cheque FROM Cheque ORDER BY Cheque"_s);
        for (int i = 0; i < l.quantidade(); ++i)
            r << l.valor(i, 0).texto();
        return r;
    }

    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    QStringList exibidas;
    int quantidade = 0;
    std::optional<Money> limiteRecebido;
    bool salvarHabilitado = false;
    std::unique_ptr<TFrCheque> tela;
};

} // namespace

TEST_F(EntradaComAssistente, YesOpensTheAssistantAndTheSeriesIsCreated)
{
    dm().UsarLimite = true;
    quantidade = 3;
    primeiroCheque();
    EXPECT_EQ(exibidas, QStringList{u"TFrChequeAssistente"_s});
    // The assistant gets the limit minus the base just saved: 2000 - 500.
    EXPECT_EQ(limiteRecebido, Money::fromUnits(1500));
    EXPECT_EQ(numeros(), (QStringList{u"000123"_s, u"000124"_s, u"000125"_s}));
    // Monthly from 31/01/2031, the third row falls on 31/03/2031.
    EXPECT_EQ(bd().escalar(u"SELECT Vencimento FROM Cheque WHERE Cheque = '000125'"_s).data(), data("31/03/2031"));
    // the panels count the new cheques; back on the number
    EXPECT_EQ(tela->saldoLimite(), Money::fromUnits(500));
    EXPECT_EQ(tela->focusWidget(), tela->EdCheque);
}

// The assistant's balance: none when there is no limit to check; a used-up
// limit (0 or less) lets no series through, as one below the list's total.
TEST(SerieCheques, ABalanceOfZeroOrLessFitsNothing)
{
    const struct {
        int total;
        std::optional<int> saldo;
        bool cabe;
    } casos[] = {{1500, std::nullopt, true}, {500, 0, false}, {500, -100, false}, {1, 0, false},
                 {1500, 1500, true}, {1501, 1500, false}};
    for (const auto &c : casos) {
        // -999999 only labels the trace for the case with no balance.
        SCOPED_TRACE(c.saldo ? *c.saldo : -999999);
        const std::optional<Money> saldo = c.saldo ? std::optional(Money::fromUnits(*c.saldo)) : std::nullopt;
        EXPECT_EQ(serie::cabeNoSaldo(Money::fromUnits(c.total), saldo), c.cabe) << c.total;
    }
}

// The first cheque saved, "Sim" to the series: with the limit used up
// exactly by it, the assistant cannot save and nothing more is created.
TEST_F(EntradaComAssistente, AUsedUpLimitStopsTheSeries)
{
    const struct {
        const char *caso;
        bool usarLimite;
        int limite;
        std::optional<Money> recebido;
        QStringList numeros;
    } casos[] = {
        {"used up exactly by the base", true, 500, Money(), {u"000123"_s}},
        {"room for the series", true, 2000, Money::fromUnits(1500), {u"000123"_s, u"000124"_s, u"000125"_s}},
        {"no limit for the client", true, 0, std::nullopt, {u"000123"_s, u"000124"_s, u"000125"_s}},
        {"limits not in use", false, 500, std::nullopt, {u"000123"_s, u"000124"_s, u"000125"_s}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case clears the cheques, sets the client's limit and the flag, clears the recorder
        // and shows the screen again, so no case sees another's rows or messages.
        bd().executar(u"DELETE FROM Cheque"_s);
        bd().executar(u"UPDATE Cliente SET LIMITE = :L WHERE COD_CLI = 7"_s, {{u"L"_s, Money::fromUnits(c.limite)}});
        dm().UsarLimite = c.usarLimite;
        quantidade = 3;
        limiteRecebido.reset();
        roteiro.limpar();
        tela->QuemChamou = u"Menu"_s;
        tela->FormShow();
        primeiroCheque();
        EXPECT_EQ(limiteRecebido, c.recebido);
        EXPECT_EQ(numeros(), c.numeros);
        // A series was refused exactly when only the base was saved; then Save must have been
        // disabled and the refusal shown once.
        const bool recusou = c.numeros.size() == 1;
        EXPECT_EQ(salvarHabilitado, !recusou) << "\"Salvar e Fechar\"";
        EXPECT_EQ(roteiro.textos().filter(u"O cliente não limite"_s).size(), recusou ? 1 : 0)
            << roteiro.textos().join(u" | "_s).toStdString();
    }
}

TEST_F(EntradaComAssistente, OnlyWithTheFlagAndOnlyWhenSaved)
{
    // With the assistant flag off, "Sim" to the question opens no window, and only the base is
    // saved.
    bd().executar(u"UPDATE Config SET UsarAssis = 0"_s);
    quantidade = 3;
    primeiroCheque();
    EXPECT_TRUE(exibidas.isEmpty());
    EXPECT_EQ(numeros(), QStringList{u"000123"_s});

    // closed without saving: nothing more
    bd().executar(u"UPDATE Config SET UsarAssis = 1"_s);
    quantidade = 0;
    // The second entry types only number, value and due date, relying on the client and account
    // kept after the earlier "Sim".
    tela->EdChequeEnter();
    tela->EdCheque->setText(u"000200"_s);
    tela->EdChequeExit();
    tela->EdValor->setText(u"100,00"_s);
    tela->EdValorExit();
    tela->EdVencimento->setText(u"31/01/2031"_s);
    tela->EdVencimentoExit();
    roteiro.responder(true, u"Cadastrar mais cheques para o mesmo correntista"_s);
    tela->BuOKClick();
    EXPECT_EQ(exibidas, QStringList{u"TFrChequeAssistente"_s});
    // The assistant was shown but rejected, so only 000200 was added.
    EXPECT_EQ(numeros(), (QStringList{u"000123"_s, u"000200"_s}));
}
