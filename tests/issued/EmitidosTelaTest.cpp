// The issued-cheque screens driven through their handlers on a real
// database, dialogs answered by script: the account register, the entry
// (first use, proposal, series through the one assistant, payment date,
// closed cash), the search and the report as PDF.
#include "../report/VisualizacaoPdf.h"
#include "../support/BancoApp.h"
#include "cheques/TFrChequeAssistente.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/report/Output.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "issued/ChequesEmitidos.h"
#include "issued/TFrCadConta.h"
#include "issued/TFrChequeEmitido.h"
#include "issued/TFrPesChequeEmitidos.h"
#include "issued/TFrRelChequeEmi.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::emitidos;
using namespace Qt::StringLiterals;

// gtest picks up this overload, so QString values appear in failure messages as quoted UTF-8 text.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The question and warning texts as the screens show them. roteiro.responder queues an answer for
// the question with this text, and the tests compare the last message shown against them.
const QString textoAlteracao = u"Confirma a alteração?"_s;
const QString textoExclusao = u"Confirma a exclusão do registro?"_s;
const QString textoCaixa = u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s;

// Parses an amount written with a thousands dot and a decimal comma, such as "1.250,40". The
// result is dereferenced at once, so every literal given here must parse.
Money reais(const char *t)
{
    return *Money::parse(QString::fromUtf8(t));
}

// Fixture for the screens. Every dialog a screen opens goes through the registry's display hook,
// so no modal window waits for a user during the run.
class Telas : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // The hook records each dialog's objectName in exibidas and returns aoExibir's result, or
        // Rejected when no handler is set.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            return aoExibir ? aoExibir(t) : int(QDialog::Rejected);
        });
        // Client 70 is the recipient that the entry and search tests pick.
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (70, 'Fornecedor Alfa')"_s);
    }
    void conta(qint64 cod, const QString &nome)
    {
        // Accounts share bank, agency and number, so their labels differ only by holder and code.
        gravarConta(bd(), {cod, nome, u"Banco do Brasil"_s, u"1234"_s, u"55-1"_s}, true);
    }
    void emitido(qint64 conta, qint64 numero, QDate venc, const char *valor = "100,00", QDate pago = {})
    {
        // Stores a cheque issued on 2 Jan 2026 for "Aluguel"; an empty paid date leaves
        // dataDeposito null. On failure the ASSERT ends only this helper, and the test carries on.
        ChequeEmitido c;
        c.conta = conta;
        c.numero = numero;
        c.emissao = QDate(2026, 1, 2);
        c.vencimento = venc;
        c.valor = reais(valor);
        c.dataDeposito = pago;
        c.destino = u"Aluguel"_s;
        ASSERT_EQ(gravarNovo(dm(), c), Resultado::Gravou);
    }
    int quantosEmitidos() { return int(bd().escalar(u"SELECT Count(*) FROM ChequeEmi"_s).inteiro()); }
    void numero(TFrChequeEmitido &t, const QString &n)
    {
        // Runs the focus-in, typing and focus-out sequence the number field gets from a user.
        // Entering may propose a number, and leaving loads that cheque or starts a new one.
        t.EdNumChequeEnter();
        t.EdNumCheque->setText(n);
        t.EdNumChequeExit();
    }

    // Answers message boxes by script and keeps the ones shown, so tests can read the last text,
    // its title or all of them.
    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    QStringList exibidas;
    // Set per test; stands in for the user on each dialog the hook receives.
    std::function<int(QDialog &)> aoExibir;
};

// ---- the account register ----

TEST_F(Telas, AccountRegisterProposesCreatesAndKeepsADeclinedChange)
{
    // FormShow proposes the next free code, which is 1 with no account at all.
    TFrCadConta t;
    t.FormShow();
    EXPECT_EQ(t.EdCod->text(), u"1"_s);  // no account at all

    // a free code that is not the proposed one starts a new account with it
    t.EdCod->setText(u"7"_s);
    t.EdCodExit();
    ASSERT_EQ(t.estado(), TFrCadConta::Estado::Novo);
    t.EdNomeC->setText(u"   "_s);
    // A name of spaces only is refused, and the screen stays in Novo so the fields can be filled
    // in.
    t.BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Falta preencher alguns campos!"_s);
    EXPECT_EQ(t.estado(), TFrCadConta::Estado::Novo);
    t.EdNomeC->setText(u"Loja Centro"_s);
    t.EdAgencia->setText(u"0001"_s);
    t.BuOKClick();
    // Saving returns the code in CodRetorno and stores the agency typed.
    EXPECT_EQ(t.CodRetorno, u"7"_s);
    EXPECT_EQ(lerConta(bd(), 7)->agencia, u"0001"_s);

    // an existing code loads it for change; "Não" closes without saving
    t.FormShow();
    // The next proposal is 8, one past the highest code stored.
    EXPECT_EQ(t.EdCod->text(), u"8"_s);
    t.EdCod->setText(u"7"_s);
    t.EdCodExit();
    // An existing code switches the screen to editing: the OK button reads "&Alterar" and delete
    // is enabled.
    ASSERT_EQ(t.estado(), TFrCadConta::Estado::Editando);
    EXPECT_EQ(t.BuOK->text(), u"&Alterar"_s);
    EXPECT_TRUE(t.BuExcluir->isEnabled());
    t.EdNomeC->setText(u"Outro nome"_s);
    // The "Não" is queued before the click, so the name change is dropped and the screen goes back
    // to Nenhum.
    roteiro.responder(false, textoAlteracao);
    t.BuOKClick();
    EXPECT_EQ(lerConta(bd(), 7)->correntista, u"Loja Centro"_s);
    EXPECT_EQ(t.estado(), TFrCadConta::Estado::Nenhum);

    // an account with issued cheques is refused by the database, and stays
    emitido(7, 1, QDate(2026, 2, 1));
    t.FormShow();
    t.EdCod->setText(u"7"_s);
    t.EdCodExit();
    // Confirming the delete of an account that has an issued cheque: the database refuses it, an
    // error titled TituloErro is shown, and the account remains.
    roteiro.responder(true, textoExclusao);
    t.BuExcluirClick();
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_TRUE(lerConta(bd(), 7).has_value());
}

// ---- the entry screen ----

TEST_F(Telas, FirstUseAsksForAnAccountUntilOneExistsOncePerRun)
{
    int vezes = 0;
    // Rejects the account screen the first time and creates an account during the second showing,
    // so the entry keeps asking until an account exists.
    aoExibir = [&](QDialog &t) {
        if (t.objectName() == u"TFrCadConta"_s && ++vezes == 2)
            conta(1, u"Loja Centro"_s);
        return int(QDialog::Rejected);
    };
    TFrChequeEmitido t;
    t.FormShow();
    // The register is shown twice, and the TextoSemConta warning comes each time.
    EXPECT_EQ(vezes, 2);
    int avisos = 0;
    for (const auto &m : roteiro.mostrados())
        avisos += m.texto == TFrChequeEmitido::TextoSemConta;
    EXPECT_EQ(avisos, 2);
    ASSERT_EQ(t.CbConta->count(), 1);
    // The label reads holder - bank ( agency - account ) - Código: code.
    EXPECT_EQ(t.CbConta->currentText(), u"Loja Centro - Banco do Brasil ( 1234 - 55-1 ) - Código: 1"_s);

    // later in the run no message comes back, even with no account
    bd().executar(u"DELETE FROM Conta"_s);
    roteiro.limpar();
    // A second FormShow in the same run asks nothing even with the table emptied, and the list
    // stays empty.
    t.FormShow();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(t.CbConta->count(), 0);
}

TEST_F(Telas, NewChequeProposalListAndTotals)
{
    conta(1, u"Loja Centro"_s);
    TFrChequeEmitido t;
    t.FormShow();
    // Leaving the account field on an account with no cheques proposes no number.
    t.CbContaExit();
    EXPECT_TRUE(t.EdNumCheque->text().isEmpty());  // first cheque of the account: nothing proposed
    numero(t, u"500"_s);
    ASSERT_EQ(t.estado(), TFrChequeEmitido::Estado::Novo);
    // The number is shown padded to six digits, the issue date is today, and delete stays disabled
    // for a new cheque.
    EXPECT_EQ(t.EdNumCheque->text(), u"000500"_s);
    EXPECT_EQ(t.EdEmissao->text(), formatarData(hoje()));
    EXPECT_FALSE(t.BuExcluir->isEnabled());

    // the due date is required
    t.BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Informe a data de Vencimento do Cheque"_s);
    EXPECT_EQ(quantosEmitidos(), 0);

    // a due date before the issue date stays refused
    t.EdVencimento->setText(formatarData(hoje().addDays(-1)));
    // The due date is checked when its field is left; a date one day before today's issue date is
    // refused.
    t.EdVencimentoExit();
    EXPECT_EQ(roteiro.ultimo().texto, u"A Data de Vencimento não pode ser Menor que a Data do Cadastro"_s);
    // 31 February is refused as an invalid date.
    t.EdVencimento->setText(u"31/02/2030"_s);
    t.EdVencimentoExit();
    EXPECT_EQ(roteiro.ultimo().texto, u"A data não é válida!"_s);

    t.EdVencimento->setText(formatarData(hoje().addDays(10)));
    t.EdValor->setText(u"1.250,40"_s);
    t.EdDestino->setText(u"Aluguel"_s);
    t.CbDestinatario->setCurrentIndex(t.CbDestinatario->findText(u"Fornecedor Alfa"_s));
    // The save takes the value parsed from "1.250,40", recipient 70 from the combo, and situation
    // 1.
    t.BuOKClick();
    const auto gravado = lerCheque(bd(), 1, 500);
    ASSERT_TRUE(gravado.has_value());
    EXPECT_EQ(gravado->valor, reais("1.250,40"));
    EXPECT_EQ(gravado->codFor, 70);
    EXPECT_EQ(gravado->codSit, 1);
    // The tab, the last-cheques list and both total grids all show the new cheque.
    EXPECT_EQ(t.PcCheques->tabText(0), u"Total de 1 cheques"_s);
    EXPECT_EQ(t.modeloUltimos()->rowCount(), 1);
    EXPECT_EQ(t.GrUltimos->model()->index(0, 0).data().toString(), u"000500"_s);
    // the totals show money, not the engine's raw sum
    EXPECT_EQ(t.GrTotais->model()->index(0, 2).data().value<Money>(), reais("1.250,40"));
    EXPECT_EQ(t.GrAno->model()->index(0, 3).data().value<Money>(), reais("1.250,40"));
    // back on the number, the next one proposed
    EXPECT_EQ(t.EdNumCheque->text(), u"000501"_s);
    EXPECT_EQ(t.estado(), TFrChequeEmitido::Estado::Nenhum);

    // after a higher number registered earlier, the last registered + 1
    emitido(1, 100, hoje());
    // Cheque 100 was registered after 500, and the proposal is 101, not 501: it follows the cheque
    // registered last, not the highest number.
    t.EdNumChequeEnter();
    EXPECT_EQ(t.EdNumCheque->text(), u"000101"_s);
}

TEST_F(Telas, EmptiedPaymentDateKeepsTheStoredOneAndDeclinedChangeStaysUnsaved)
{
    conta(1, u"Loja Centro"_s);
    emitido(1, 10, QDate(2030, 5, 1), "80,00", QDate(2030, 5, 3));
    TFrChequeEmitido t;
    // Tag 1 together with an account and a number opens the screen straight on that cheque for
    // editing.
    t.Tag = 1;
    t.CodConta = 1;
    t.NumCheque = 10;
    t.FormShow();
    ASSERT_EQ(t.estado(), TFrChequeEmitido::Estado::Editando);
    EXPECT_EQ(t.EdPago->text(), u"03/05/2030"_s);
    EXPECT_TRUE(t.BuExcluir->isEnabled());

    t.EdValor->setText(u"90,00"_s);
    roteiro.responder(false, textoAlteracao);
    t.BuOKClick();
    // After a declined change the screen stays in editing with the typed value, while the database
    // still holds 80,00.
    EXPECT_EQ(t.estado(), TFrChequeEmitido::Estado::Editando);
    EXPECT_EQ(t.EdValor->text(), u"90,00"_s);
    EXPECT_EQ(lerCheque(bd(), 1, 10)->valor, reais("80,00"));

    t.EdPago->clear();
    // Emptying the paid date and leaving the field does not wipe the stored date: the save stores
    // the new value and keeps 3 May 2030.
    t.EdPagoExit();
    roteiro.responder(true, textoAlteracao);
    t.BuOKClick();
    const auto lido = lerCheque(bd(), 1, 10);
    EXPECT_EQ(lido->valor, reais("90,00"));
    EXPECT_EQ(lido->dataDeposito, QDate(2030, 5, 3));

    // a typed payment date is stored
    numero(t, u"10"_s);
    // Cheque 10 is opened again through the number field before the new paid date is typed.
    t.EdPago->setText(u"04/05/2030"_s);
    t.EdPagoExit();
    roteiro.responder(true, textoAlteracao);
    t.BuOKClick();
    EXPECT_EQ(lerCheque(bd(), 1, 10)->dataDeposito, QDate(2030, 5, 4));
    // Saving leaves Tag as it was.
    EXPECT_EQ(t.Tag, 1);
    t.BuFecharClick();
    EXPECT_EQ(t.Tag, 0);  // closing resets it
}

TEST_F(Telas, SeriesOfThreeGoesThroughTheOneAssistantWithoutALimit)
{
    conta(1, u"Loja Centro"_s);
    emitido(1, 21, QDate(2030, 1, 1));  // already in use: left alone
    // a received cheque's limit left in the shared assistant must not apply here
    telas().tela<TFrChequeAssistente>().vLimiteCliente = reais("1,00");
    QString numeroCheques;
    // Drives the shared assistant as a user would: shows it, reads the count it was given,
    // generates the cheques, saves them and accepts.
    aoExibir = [&](QDialog &d) {
        auto *as = qobject_cast<TFrChequeAssistente *>(&d);
        if (!as) return int(QDialog::Rejected);
        as->FormShow();
        numeroCheques = as->EdNumeroCheques->text();
        as->BuGerarClick();
        as->BuSalvarClick();
        return int(QDialog::Accepted);
    };
    TFrChequeEmitido t;
    t.FormShow();
    numero(t, u"20"_s);
    t.EdVencimento->setText(u"31/01/2030"_s);
    t.EdValor->setText(u"300,00"_s);
    t.EdDestino->setText(u"Equipamento"_s);
    t.EdTotalParcelas->setText(u"3"_s);
    // With three installments, OK opens the assistant instead of saving a single cheque.
    t.BuOKClick();
    EXPECT_EQ(numeroCheques, u"3"_s);
    // The assistant is shown once, with 3 as its count.
    EXPECT_EQ(exibidas.count(u"TFrChequeAssistente"_s), 1);
    EXPECT_EQ(lerCheque(bd(), 1, 21)->destino, u"Aluguel"_s);
    // Cheque 22 is installment 3 of 3, due 31 Mar 2030, two months after 31 Jan, at the full
    // 300,00 typed. That amount is above the 1,00 limit left in the assistant.
    const auto ultimo = lerCheque(bd(), 1, 22);
    ASSERT_TRUE(ultimo.has_value());
    EXPECT_EQ(ultimo->parcela, 3);
    EXPECT_EQ(ultimo->totalParcelas, 3);
    EXPECT_EQ(ultimo->vencimento, QDate(2030, 3, 31));
    EXPECT_EQ(ultimo->valor, reais("300,00"));
    EXPECT_EQ(ultimo->destino, u"Equipamento"_s);
    // The list then shows all three cheques.
    EXPECT_EQ(t.modeloUltimos()->rowCount(), 3);
    // the received cheques' screen starts its assistant at 0 again
    EXPECT_EQ(telas().tela<TFrChequeAssistente>().NumeroCheques, 0);
}

TEST_F(Telas, ClosedCashRefusesSaveAndDelete)
{
    conta(1, u"Loja Centro"_s);
    emitido(1, 10, QDate(2030, 5, 1));
    // A CAIXA row for today, marked as closed.
    bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}});
    TFrChequeEmitido t;
    t.FormShow();
    numero(t, u"11"_s);
    t.EdVencimento->setText(u"01/06/2030"_s);
    // Saving a new cheque is refused with the closed-cash message, and cheque 11 is not stored.
    t.BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, textoCaixa);
    EXPECT_FALSE(lerCheque(bd(), 1, 11).has_value());
    numero(t, u"10"_s);
    roteiro.limpar();
    // Deleting the existing cheque 10 is refused in the same way, and the row stays.
    t.BuExcluirClick();
    ASSERT_EQ(roteiro.mostrados().size(), 1);  // no question asked
    EXPECT_EQ(roteiro.ultimo().texto, textoCaixa);
    EXPECT_TRUE(lerCheque(bd(), 1, 10).has_value());
}

// ---- search ----

TEST_F(Telas, SearchRemembersChoicesBindsFiltersAndReturnsToTheRow)
{
    conta(1, u"Loja Centro"_s);
    conta(2, u"Loja Bairro"_s);
    emitido(1, 10, QDate(2030, 5, 1));
    emitido(2, 10, QDate(2030, 6, 1));
    // Account 2's cheque gets recipient 70, situation 2 and a destination containing a percent
    // sign.
    ChequeEmitido c = *lerCheque(bd(), 2, 10);
    c.destino = u"Luz 10% off"_s;
    c.codFor = 70;
    c.codSit = 2;
    ASSERT_EQ(gravarAlteracao(dm(), c), Resultado::Gravou);
    // FormShow restores the choices stored under PesquisaEmitidos.
    dm().ini().escreverTexto(u"PesquisaEmitidos"_s, u"CbSituacao"_s, u"2"_s);
    dm().ini().escreverTexto(u"PesquisaEmitidos"_s, u"CbDestinatario"_s, u"70"_s);

    TFrPesChequeEmitidos t;
    t.FormShow();
    EXPECT_EQ(t.CbSituacao->currentData().toLongLong(), 2);
    EXPECT_EQ(t.CbDestinatario->currentText(), u"Fornecedor Alfa"_s);
    EXPECT_EQ(t.CbDestinatario->count(), 2);  // "Todos" and the one recipient with cheques
    EXPECT_EQ(t.CbConta->itemText(1), u"Loja Bairro - Banco do Brasil ( 1234 - 55-1 ) "_s);
    // Alterar stays disabled until rows are listed.
    EXPECT_FALSE(t.BuAlterar->isEnabled());

    t.EdDestino->setText(u"10%"_s);
    // "10%" is matched as plain text: one row, with the count shown in EdRegistros, the
    // destination and situation in the title, and printing enabled.
    t.BuLocalizarClick();
    EXPECT_EQ(t.quantidade(), 1);
    EXPECT_EQ(t.EdRegistros->text(), u"1"_s);
    EXPECT_TRUE(t.titulo().contains(u" Destino: 10% Situação: "_s)) << t.titulo().toStdString();
    EXPECT_TRUE(t.BuImprimir->isEnabled());

    // the situation chosen is remembered, "Todas" too
    t.CbSituacao->setCurrentIndex(0);
    // With every situation and every recipient, "_" as text matches no destination, so nothing is
    // listed and Alterar is disabled. The situation index 0 is written back to the ini file.
    t.CbDestinatario->setCurrentIndex(0);
    t.EdDestino->setText(u"_"_s);
    t.BuLocalizarClick();
    EXPECT_EQ(t.quantidade(), 0);
    EXPECT_FALSE(t.BuAlterar->isEnabled());
    EXPECT_EQ(dm().ini().lerTexto(u"PesquisaEmitidos"_s, u"CbSituacao"_s), u"0"_s);

    // "Alterar" opens the entry on the row, then the list finds it again
    t.EdDestino->clear();
    // With no text both cheques are listed, and row 0 shows its number padded to six digits.
    t.BuLocalizarClick();
    ASSERT_EQ(t.quantidade(), 2);
    EXPECT_EQ(t.GrPesquisa->model()->index(0, 1).data().toString(), u"000010"_s);
    t.GrPesquisa->setCurrentIndex(t.GrPesquisa->model()->index(1, 0));
    qint64 abertaConta = 0, abertoNumero = 0;
    int tag = 0;
    // Captures which cheque the entry screen was asked to open, then rejects the dialog.
    aoExibir = [&](QDialog &d) {
        if (auto *e = qobject_cast<TFrChequeEmitido *>(&d)) {
            abertaConta = e->CodConta;
            abertoNumero = e->NumCheque;
            tag = e->Tag;
        }
        return int(QDialog::Rejected);
    };
    t.BuAlterarClick();
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(abertaConta, 1);  // newest due date first: account 2's cheque is row 0
    EXPECT_EQ(abertoNumero, 10);
    // After the entry closes, the search lists again and selects the same cheque, at row 1.
    EXPECT_EQ(t.GrPesquisa->currentIndex().row(), 1);
}

// The search refuses a range whose end comes before its start, on each of
// its ranges, listing nothing; the report too, when it filters by due date.
TEST_F(Telas, AnInvertedRangeIsRefusedByTheSearchAndTheReport)
{
    conta(1, u"Loja Centro"_s);
    emitido(1, 10, QDate(2030, 6, 1));
    const QString invertido = u"A data final é anterior à data inicial."_s;
    TFrPesChequeEmitidos t;
    t.FormShow();
    const std::pair<QLineEdit *, QLineEdit *> campos[] = {
        {t.EdVencimentoIni, t.EdVencimentoFim}, {t.EdEmissaoIni, t.EdEmissaoFim}, {t.EdPagoIni, t.EdPagoFim}};
    // For each pair of fields: an unfiltered search finds the one cheque. Then 2 Jun to 1 Jun
    // brings only the refusal, no rows, and focus on the end field. Both fields are cleared for
    // the next pair.
    for (const auto &[de, ate] : campos) {
        SCOPED_TRACE(ate->objectName().toStdString());
        t.BuLocalizarClick();
        ASSERT_EQ(t.quantidade(), 1);
        de->setText(u"02/06/2030"_s);
        ate->setText(u"01/06/2030"_s);
        roteiro.limpar();
        t.BuLocalizarClick();
        EXPECT_EQ(roteiro.textos(), QStringList{invertido});
        EXPECT_EQ(t.quantidade(), 0);
        EXPECT_EQ(t.focusWidget(), ate);
        de->clear();
        ate->clear();
    }

    TFrRelChequeEmi r;
    r.FormShow();
    // The report refuses the same inverted range once its due-date filter is switched on.
    r.CkVencimento->setChecked(true);
    r.EdVencimento->setText(u"02/06/2030"_s);
    r.EdAte->setText(u"01/06/2030"_s);
    roteiro.limpar();
    r.BuImprimirClick();
    EXPECT_EQ(roteiro.textos(), QStringList{invertido});
    EXPECT_EQ(r.focusWidget(), r.EdAte);
}

// ---- report ----

class Relatorio : public Telas {
protected:
    // Runs acao with the PDF written to a file in the temporary folder and returns the PDF's text
    // with whitespace collapsed, so multi-word phrases match however the text was spaced out.
    QString visualizar(const std::function<void()> &acao)
    {
        return pdf::textoDaVisualizacao(dir_.filePath(u"r.pdf"_s), acao).simplified();
    }
    QTemporaryDir dir_;
};

TEST_F(Relatorio, GroupedByAccountWithTotalsAsPdf)
{
    // Text extraction needs external tools, so without them the test is skipped rather than
    // failed.
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    // The company name printed on the report comes from Config.
    bd().executar(u"UPDATE Config SET nome = 'Loja Modelo Ltda'"_s);
    conta(1, u"Loja Centro"_s);
    conta(2, u"Loja Bairro"_s);
    emitido(1, 10, QDate(2030, 5, 1), "100,00");
    emitido(1, 11, QDate(2030, 5, 2), "50,50");
    emitido(2, 12, QDate(2030, 5, 3), "1.000,00");
    TFrRelChequeEmi t;
    t.FormShow();
    EXPECT_EQ(t.CbConta->currentIndex(), 1);  // the first account
    t.CbConta->setCurrentIndex(0);            // every account
    const QString texto = visualizar([&] { t.BuImprimirClick(); });
    EXPECT_TRUE(texto.contains(u"Relatório de Cheques Emitidos"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Loja Modelo Ltda"_s));
    EXPECT_TRUE(texto.contains(u"Loja Bairro - Banco do Brasil (1234) 55-1"_s));
    // Per account: Loja Bairro has 1.000,00 in one cheque, and Loja Centro has 100,00 + 50,50 =
    // 150,50 in two. The grand total is 1.150,50 over three cheques.
    EXPECT_TRUE(texto.contains(u"Total em Cheques da Conta: R$ 1.000,00 Nº de cheques: 1"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Total em Cheques da Conta: R$ 150,50 Nº de cheques: 2"_s));
    EXPECT_TRUE(texto.contains(u"Total em Cheques: R$ 1.150,50 Nº de cheques: 3"_s));
    // Loja Bairro is printed before Loja Centro.
    EXPECT_LT(texto.indexOf(u"Loja Bairro"_s), texto.indexOf(u"Loja Centro"_s));
    // Cheque 12 is printed padded to six digits.
    EXPECT_TRUE(texto.contains(u"000012"_s));
    EXPECT_FALSE(texto.contains(u"…"_s)) << "a text cut short";
}

TEST_F(Relatorio, NothingFoundAndNoAccount)
{
    TFrRelChequeEmi t;
    t.FormShow();
    EXPECT_EQ(t.CbConta->currentIndex(), 0);  // no account: every account
    // With no cheque at all, the report shows "Não encontrou cheques" under the app's title.
    t.BuImprimirClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Não encontrou cheques"_s);
    EXPECT_EQ(roteiro.ultimo().titulo, u"Cheques KEVA"_s);
    conta(1, u"Loja Centro"_s);
    emitido(1, 10, QDate(2030, 5, 1));
    t.FormShow();
    t.CkVencimento->setChecked(true);
    // A due range in January 2031 misses the only cheque, due 1 May 2030, so the same message
    // comes back.
    t.EdVencimento->setText(u"01/01/2031"_s);
    t.EdAte->setText(u"31/01/2031"_s);
    roteiro.limpar();
    t.BuImprimirClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Não encontrou cheques"_s);
}

// ---- the main window ----

TEST_F(Telas, ActionsOpenTheirScreens)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    // ligarComandos connects the menu's actions to their screens; the hooks here are left empty.
    ligarComandos(menu);
    conta(1, u"Loja Centro"_s);
    QString classe;
    int tag = -1;
    aoExibir = [&](QDialog &d) {
        // className includes the keva namespace, as the expected names show.
        classe = QString::fromLatin1(d.metaObject()->className());
        if (auto *e = qobject_cast<TFrChequeEmitido *>(&d))
            tag = e->Tag;
        return int(QDialog::Rejected);
    };
    const std::vector<std::pair<const char *, const char *>> casos{
        {"AcChequeEmitidos", "keva::TFrChequeEmitido"},
        {"AcPesChequesEmitidos", "keva::TFrPesChequeEmitidos"},
        {"AcRelChequeEmi", "keva::TFrRelChequeEmi"},
    };
    // Each action is looked up by object name and must be enabled. Triggering it must show its
    // screen through the display hook.
    for (const auto &[acao, tela] : casos) {
        auto *a = menu.findChild<QAction *>(QLatin1String(acao));
        ASSERT_NE(a, nullptr) << acao;
        EXPECT_TRUE(a->isEnabled()) << acao;
        classe.clear();
        a->trigger();
        EXPECT_EQ(classe, QLatin1String(tela)) << acao;
    }
    auto *f8 = menu.findChild<QAction *>(u"AcChequeEmitidos"_s);
    // F8 is the shortcut for the entry screen.
    EXPECT_EQ(f8->shortcut(), QKeySequence(Qt::Key_F8));
}

} // namespace
