// The deposit and remittance screens, driven through their handlers with the
// dialogs answered by script and the screens they open recorded.
#include "operations/TFrDeposito.h"
#include "operations/TFrRemessaCustodia.h"

#include "../support/BancoApp.h"
#include "../support/FalhaSimulada.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrCorrigeCheque.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace keva;

// Lets gtest print QString values, including those inside a QStringList, as quoted UTF-8 text when
// an expectation fails.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The exact question text that queued answers are matched against in roteiro.responder. A queued
// answer is used only when this question is shown.
const QString Confirma = QStringLiteral("Confirma a alteração?");

// Fixture for the deposit tests. Every test gets a test database and user code "1". Screens opened
// through the registry are recorded and rejected, with the remittance and cheque screens' inputs
// copied out for checking.
class Telas : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because dm() and bd() come from it.
        TesteComBanco::SetUp();
        dm().CodUsu = QStringLiteral("1");
        // The lambda captures this, so it writes into the fixture's fields. It stays in force
        // until a test installs its own hook.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            if (auto *r = qobject_cast<TFrRemessaCustodia *>(&t)) {
                // Copies what the deposit screen handed to the remittance screen before it was
                // shown, so tests can check the date and destination situation.
                remessaData = r->DataDeposito;
                remessaSit = r->COD_SIT_DESTINO;
            }
            if (auto *c = qobject_cast<TFrCheque *>(&t))
                chequeAberto = c->QuemChamou + u' ' + c->IDCheque;
            // Rejected means no nested screen blocks, and the calling screen carries on as if the
            // user cancelled.
            return int(QDialog::Rejected);
        });
    }

    // Inserts a cheque with a fixed bank, agency, account and CPF and an issue date of today. The
    // value is typed the Brazilian way ("100,00") and parsed by Money::parse, whose result is
    // unwrapped with value(). Returns the new row's ID.
    qint64 cheque(const char *numero, int sit, QDate vencimento, const char *valor = "100,00", const char *nome = "Ana")
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, cod_sit, "
                                     "COD_ORI, FComp, FTipificacao, CPF) VALUES ('748', '101', '12345', :N, :Nome, :E, :V, :Valor, "
                                     ":S, 1, '18', '5', '123.456.789-01')"),
                      Parametros()
                          .set(QStringLiteral("N"), QString::fromLatin1(numero))
                          .set(QStringLiteral("Nome"), QString::fromUtf8(nome))
                          .set(QStringLiteral("E"), hoje())
                          .set(QStringLiteral("V"), vencimento)
                          .set(QStringLiteral("Valor"), Money::parse(QString::fromLatin1(valor)).value())
                          .set(QStringLiteral("S"), sit));
        // The ID identifies the cheque in the lists, the LogCheque rows and the screens opened for
        // it.
        return bd().ultimoIdInserido();
    }
    int situacao(qint64 id)
    {
        // Reads the cheque's current situation back from the table, so the tests check what was
        // written rather than what the screen shows.
        return int(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), id}}).inteiro());
    }
    // Every deposited cheque adds one LogCheque row, so this count tells how many cheques were
    // actually written.
    qint64 logs() { return bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque")).inteiro(); }
    std::vector<qint64> ids(const deposito::Lista &l)
    {
        // IDs are kept in list order, so comparisons also check the order of the screen's lists.
        std::vector<qint64> r;
        for (const auto &c : l)
            r.push_back(c.id);
        return r;
    }
    // The six buttons: Incluir, Incluir Todos, Alterar, Excluir, Excluir Todos, Depositar.
    QString botoes(const TFrDeposito &t)
    {
        QString s;
        for (const QPushButton *b : {t.BuIncluir, t.BuIncluirTodos, t.BuAlterar, t.BuExcluir, t.BuExcluirTodos, t.BuDepositar})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }

    // Local registry whose lifetime matches the fixture; screens opened through it go to the hook
    // set in SetUp.
    RegistroTelasLocal registro;
    // Scripted dialogs: records every message shown and hands out queued answers to matching
    // questions.
    DialogosRoteiro roteiro;
    QStringList exibidas;
    QDate remessaData;
    // Starts at 0 so a test can tell the remittance screen was never shown.
    int remessaSit = 0;
    QString chequeAberto;
};

TEST_F(Telas, OpeningTheDepositScreen)
{
    // The due date 40 days back sits exactly on the default start date checked below.
    cheque("000001", 1, hoje().addDays(-40));
    // Situation 2 is not pending, so the default listing would leave it out.
    cheque("000002", 2, hoje().addDays(-90)); // not pending
    TFrDeposito t;
    t.FormShow();
    EXPECT_EQ(t.DtIni->text(), formatarData(hoje().addDays(-40)));
    EXPECT_EQ(t.DtFim->text(), formatarData(hoje()));
    EXPECT_EQ(t.CbListaOrigem->currentText(), QStringLiteral("Todas"));
    EXPECT_EQ(t.CbSituacaoLista->currentText(), QStringLiteral("Pendente"));
    EXPECT_EQ(t.CbSituacaoLista->itemText(0), QStringLiteral("Todas"));
    EXPECT_EQ(t.CbSituacaoDestino->currentText(), QStringLiteral("Recebido"));
    EXPECT_EQ(t.CbSituacaoDestino->findText(QStringLiteral("Todas")), -1);
    // Nothing is listed on opening, so every button starts disabled.
    EXPECT_EQ(botoes(t), QStringLiteral("000000"));
    // The grid stays empty until Listar is pressed.
    EXPECT_EQ(t.GrPendentes->model()->rowCount(), 0);

    // the dates are kept between openings, the lists are not
    t.DtIni->setText(QStringLiteral("01/01/2020"));
    // A listing is made so the next FormShow has lists to clear.
    t.BuListarClick();
    // The second FormShow keeps the typed start date but empties both lists and disables every
    // button again.
    t.FormShow();
    EXPECT_EQ(t.DtIni->text(), QStringLiteral("01/01/2020"));
    EXPECT_TRUE(t.pendentes().empty());
    EXPECT_EQ(botoes(t), QStringLiteral("000000"));
}

// A range whose end comes before its start is refused on each of the two
// ranges, listing nothing, with the cursor on that end.
TEST_F(Telas, AnInvertedRangeListsNothing)
{
    cheque("000001", 1, hoje().addDays(-3));
    TFrDeposito t;
    t.FormShow();
    // The due-date range and the issue-date range, each tried in turn.
    const std::pair<QLineEdit *, QLineEdit *> campos[] = {{t.DtIni, t.DtFim}, {t.MeDtEmiINI, t.MeDtEmiFIM}};
    for (const auto &[de, ate] : campos) {
        SCOPED_TRACE(ate->objectName().toStdString());
        // Each round restores a valid due range and empty issue dates, so only the pair under test
        // is inverted.
        t.DtIni->setText(formatarData(hoje().addDays(-10)));
        t.DtFim->setText(formatarData(hoje()));
        t.MeDtEmiINI->clear();
        t.MeDtEmiFIM->clear();
        // Start today and end yesterday, so the end comes one day before the start.
        de->setText(formatarData(hoje()));
        ate->setText(formatarData(hoje().addDays(-1)));
        // Clearing the recorded messages makes the check below see only this round's refusal.
        roteiro.limpar();
        t.BuListarClick();
        EXPECT_EQ(roteiro.textos(), QStringList{QStringLiteral("A data final é anterior à data inicial.")});
        EXPECT_TRUE(t.pendentes().empty());
        // Focus goes to the end field of the refused pair.
        EXPECT_EQ(t.focusWidget(), ate);
    }
}

TEST_F(Telas, MovingChequesBetweenTheLists)
{
    // The values differ so the totals below show which cheques moved.
    const qint64 a = cheque("000001", 1, hoje().addDays(-3), "10,00");
    const qint64 b = cheque("000002", 1, hoje().addDays(-2), "20,00");
    const qint64 c = cheque("000003", 1, hoje().addDays(-1), "30,00");
    TFrDeposito t;
    t.FormShow();
    t.BuListarClick();
    // Listed in insertion order, which is also due-date order here.
    EXPECT_EQ(ids(t.pendentes()), (std::vector<qint64>{a, b, c}));
    EXPECT_EQ(t.GbPendentes->title(), QStringLiteral("Cheques na Situação: Pendente"));
    // 10 + 20 + 30 = 60, shown as "R$ 60,00".
    EXPECT_EQ(t.EdTotalPendentes->text(), QStringLiteral("R$ 60,00"));
    EXPECT_EQ(botoes(t), QStringLiteral("111000"));
    t.GrDepositarDblClick(); // "Excluir" disabled: nothing happens
    EXPECT_TRUE(t.lote().empty());

    // Row 1 of the pending grid is cheque b.
    t.selecionar(t.GrPendentes, 1);
    // A double-click on a pending row moves it into the batch, as Incluir does.
    t.GrPendentesDblClick();
    EXPECT_EQ(ids(t.lote()), std::vector<qint64>{b});
    EXPECT_EQ(botoes(t), QStringLiteral("111111"));
    EXPECT_EQ(t.EdTotalDepositar->text(), QStringLiteral("R$ 20,00"));
    // The pending total drops by b's value: 60 − 20 = 40.
    EXPECT_EQ(t.EdTotalPendentes->text(), QStringLiteral("R$ 40,00"));

    t.BuIncluirTodosClick();
    EXPECT_TRUE(t.pendentes().empty());
    EXPECT_EQ(ids(t.lote()), (std::vector<qint64>{a, b, c}));
    // With nothing pending, the include and Alterar buttons are disabled; the batch buttons and
    // Depositar are enabled.
    EXPECT_EQ(botoes(t), QStringLiteral("000111"));

    // Row 2 of the batch is c.
    t.selecionar(t.GrDepositar, 2);
    t.BuExcluirClick();
    // Only c returns to the pending list.
    EXPECT_EQ(ids(t.pendentes()), std::vector<qint64>{c});
    // Both lists are now non-empty, so every button is enabled.
    EXPECT_EQ(botoes(t), QStringLiteral("111111"));

    t.BuExcluirTodosClick();
    // All three are back in their original order, not in the order they were moved.
    EXPECT_EQ(ids(t.pendentes()), (std::vector<qint64>{a, b, c}));
    EXPECT_EQ(botoes(t), QStringLiteral("111000"));

    // nothing listed: "Não Encontrou!", both lists empty
    t.CbSituacaoLista->setCurrentText(QStringLiteral("Devolvido"));
    t.BuListarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Não Encontrou!"));
    EXPECT_TRUE(t.pendentes().empty());
    EXPECT_EQ(botoes(t), QStringLiteral("000000"));
}

// Each check stops the deposit before anything is written, in this order.
TEST_F(Telas, TheChecksBeforeADeposit)
{
    // One refusal per case. The checks run in the order of the cases, each one before the first
    // write.
    struct Caso {
        const char *nome;
        bool caixaFechado;
        const char *destino;
        const char *sitDestino;
        std::optional<bool> resposta; // the confirmation, when asked
        const char *mensagem;         // nullptr: only the confirmation
    };
    // Each case passes the checks listed before it: the day is open, the destination is given, and
    // the situations differ.
    const Caso casos[] = {
        {"cash closed", true, "", "Pendente", std::nullopt, "Caixa FECHADO, não pode mais alterar/cadastrar os cheques"},
        {"no destination", false, "   ", "Pendente", std::nullopt, "Informe o Destino dos Cheques"},
        {"equal situations", false, "Banco", "Pendente", std::nullopt,
         "A situação de Destino tem que ser\ndiferente da situação de origem"},
        {"declined", false, "Banco", "Recebido", false, nullptr},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // A separate BancoApp per case, so one case's closed-cash row cannot reach the next case.
        teste::BancoApp app;
        app.dm().CodUsu = QStringLiteral("1");
        // A CAIXA row for today marked 'SIM' makes the cash count as closed.
        if (k.caixaFechado)
            app.bd().executar(QStringLiteral("INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"), {{QStringLiteral("D"), hoje()}});
        // A minimal pending cheque due today. It is enough to fill the batch.
        app.bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Cheque, Vencimento, Valor, cod_sit) VALUES ('748', '1', :V, 0, 1)"),
                          {{QStringLiteral("V"), hoje()}});
        TFrDeposito t;
        t.FormShow();
        t.BuListarClick();
        t.BuIncluirTodosClick();
        // "   " is whitespace only: it is trimmed to empty and refused as no destination.
        t.EdDestino->setText(QString::fromUtf8(k.destino));
        // "Pendente" equals the listed situation, so the deposit is refused. "Recebido" differs,
        // so the confirmation is asked.
        t.CbSituacaoDestino->setCurrentText(QString::fromUtf8(k.sitDestino));
        roteiro.limpar();
        // Only the declined case queues an answer. It is No.
        if (k.resposta)
            roteiro.responder(*k.resposta, Confirma);
        t.BuDepositarClick();
        // Shows that the queued No was used. In the other cases there is nothing queued to use.
        EXPECT_EQ(roteiro.respostasSobrando(), 0);
        if (k.mensagem) {
            ASSERT_EQ(roteiro.mostrados().size(), 1);
            EXPECT_EQ(roteiro.ultimo().texto, QString::fromUtf8(k.mensagem));
        }
        // No LogCheque row and the cheque still pending: nothing was written in any case.
        EXPECT_EQ(app.bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque")).inteiro(), 0);
        EXPECT_EQ(app.bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE cod_sit = 1")).inteiro(), 1);
        EXPECT_EQ(t.lote().size(), 1u) << "the batch stays for another try";
        if (std::string(k.nome) == "no destination") {
            EXPECT_EQ(t.EdDestino->text(), QString()) << "trimmed in place";
        }
    }
}

// The screen's list is older than another workstation's deposit of one of
// its cheques: that one is left out and named, the rest is deposited. Then
// the day closes (through the other workstation) while "Confirma a
// alteração?" is open: answered Yes, nothing is written.
TEST_F(Telas, AStaleListAndADayClosedWhileTheQuestionIsOpen)
{
    // Two pending cheques due today. The listing returns a first, so a is the one the other
    // station takes.
    const qint64 a = cheque("000001", 1, hoje()), b = cheque("000002", 1, hoje());
    // A second data module on the same folder stands for another workstation sharing the database.
    TDM outra(app().pasta());
    // DataModuleCreate must succeed before outra.bd() can be used.
    ASSERT_TRUE(outra.DataModuleCreate());
    outra.CodUsu = QStringLiteral("1");

    TFrDeposito t;
    t.FormShow();
    t.BuListarClick();
    t.BuIncluirTodosClick();
    t.EdDestino->setText(QStringLiteral("Banco B"));
    t.CbSituacaoDestino->setCurrentText(QStringLiteral("Devolvido"));
    // The other station lists situation 1 with codOri 0 and keeps only the first cheque, a.
    deposito::Lista primeiro = deposito::listar(outra.bd(), deposito::Filtro{.codSit = 1, .codOri = 0});
    primeiro.resize(1);
    // a is deposited to situation 2 before the screen's own deposit. The screen still holds a in
    // its batch.
    ASSERT_EQ(deposito::depositar(outra, primeiro, QStringLiteral("Banco A"), 2, std::nullopt, agora()).depositados, 1);
    roteiro.responder(true, Confirma);
    // The screen deposits b to situation 3 and skips a, because a no longer has the situation it
    // was listed with.
    t.BuDepositarClick();
    // then the list is read again and finds nothing left
    EXPECT_EQ(roteiro.textos(), (QStringList{Confirma,
                                             QStringLiteral("Estes cheques ficaram de fora: mudaram depois da listagem.\n"
                                                            "Cheque 000001 - Banco 748, Agência 101, Conta 12345 - R$ 100,00: "
                                                            "movido por outra estação"),
                                             QStringLiteral("Não Encontrou!")}));
    // a keeps the situation written by the other station.
    EXPECT_EQ(situacao(a), 2);
    EXPECT_EQ(situacao(b), 3);
    // One LogCheque row from each station.
    EXPECT_EQ(logs(), 2);

    // New pending cheque for the second part of the test.
    const qint64 c = cheque("000003", 1, hoje());
    t.BuListarClick();
    t.BuIncluirTodosClick();
    t.EdDestino->setText(QStringLiteral("Banco B"));
    t.CbSituacaoDestino->setCurrentText(QStringLiteral("Recebido"));
    roteiro.limpar();
    // The callback runs while the question is open, before the answer. The day is closed there
    // through the other connection, so the check made after Yes sees it.
    roteiro.responder(true, Confirma, [&] {
        outra.bd().executar(QStringLiteral("INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"), {{QStringLiteral("D"), hoje()}});
    });
    t.BuDepositarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Caixa FECHADO, não pode mais alterar/cadastrar os cheques"));
    // c stays pending, and no log row is added.
    EXPECT_EQ(situacao(c), 1);
    EXPECT_EQ(logs(), 2);
}

TEST_F(Telas, ADepositThenTheRemittanceScreenAndTheListAgain)
{
    const qint64 a = cheque("000001", 1, hoje().addDays(-3));
    const qint64 b = cheque("000002", 1, hoje().addDays(-2));
    const qint64 fica = cheque("000003", 1, hoje().addDays(-1));
    // With UsarRemessa on, the remittance screen opens after a successful deposit.
    bd().executar(QStringLiteral("UPDATE Config SET UsarRemessa = 1"));
    TFrDeposito t;
    t.FormShow();
    t.BuListarClick();
    // Two Incluir clicks move a and b into the batch. fica stays pending.
    t.BuIncluirClick();
    t.BuIncluirClick();
    // The padded destination is stored trimmed, as checked below.
    t.EdDestino->setText(QStringLiteral("  Sicredi  "));
    t.CbSituacaoLista->setCurrentText(QStringLiteral("Todas")); // changed after listing: no block
    // The destination situation is the default "Recebido", which these assertions show is
    // situation 2.
    roteiro.responder(true, Confirma);
    t.BuDepositarClick();
    EXPECT_EQ(situacao(a), 2);
    EXPECT_EQ(situacao(b), 2);
    EXPECT_EQ(situacao(fica), 1);
    EXPECT_EQ(logs(), 2);
    // Both log rows share one operation code, so one deposit is one operation.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(DISTINCT COD_OPERACAO) FROM LogCheque")).inteiro(), 1);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Destino FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).texto(),
              QStringLiteral("Sicredi"));
    EXPECT_EQ(exibidas, QStringList{QStringLiteral("TFrRemessaCustodia")});
    // The remittance screen gets today's date and the destination situation the batch went to.
    EXPECT_EQ(remessaData, hoje());
    EXPECT_EQ(remessaSit, 2);
    // listed again from situation 1
    EXPECT_EQ(t.CbSituacaoLista->currentText(), QStringLiteral("Pendente"));
    // The list is read again, so only fica is pending and the batch is empty.
    EXPECT_EQ(ids(t.pendentes()), std::vector<qint64>{fica});
    EXPECT_TRUE(t.lote().empty());

    // without remittances the screen does not open
    bd().executar(QStringLiteral("UPDATE Config SET UsarRemessa = 0"));
    exibidas.clear();
    // fica is the only pending row, so Incluir moves it.
    t.BuIncluirClick();
    t.EdDestino->setText(QStringLiteral("Sicredi"));
    roteiro.responder(true, Confirma);
    t.BuDepositarClick();
    // The deposit still succeeds with UsarRemessa off; only the remittance screen is skipped.
    EXPECT_EQ(situacao(fica), 2);
    EXPECT_TRUE(exibidas.isEmpty());
}

// "Todas" as the filter situation never blocks: a cheque already in the
// destination situation is deposited again.
TEST_F(Telas, TodasAllowsARedeposit)
{
    // The cheque is already in situation 2, the default destination.
    const qint64 a = cheque("000001", 2, hoje());
    TFrDeposito t;
    t.FormShow();
    t.CbSituacaoLista->setCurrentText(QStringLiteral("Todas"));
    t.BuListarClick();
    EXPECT_EQ(t.GbPendentes->title(), QStringLiteral("Cheques na Situação: Todas"));
    t.BuIncluirClick();
    // "Todas" is set again after the listing, so the situation at deposit time is still "Todas".
    t.CbSituacaoLista->setCurrentText(QStringLiteral("Todas"));
    t.EdDestino->setText(QStringLiteral("Outro banco"));
    roteiro.responder(true, Confirma);
    t.BuDepositarClick();
    EXPECT_EQ(situacao(a), 2);
    const Linhas l = bd().consultar(QStringLiteral("SELECT COD_SIT_ORIGEM, COD_SIT_DESTINO FROM LogCheque"));
    ASSERT_EQ(l.quantidade(), 1);
    // The log records origin 2 and destination 2: the situation did not change.
    EXPECT_EQ(l.valor(0, 0).inteiro(), 2);
    EXPECT_EQ(l.valor(0, 1).inteiro(), 2);
}

// A failure in the middle: the user is told how far it went, and the lists
// are read again, so no deposited cheque stays in the batch for a second try.
TEST_F(Telas, AFailureInTheMiddleIsToldAndTheListsAreReadAgain)
{
    // The earlier due date puts this cheque first, so it is deposited before the failure.
    cheque("000001", 1, hoje().addDays(-2));
    const qint64 k = cheque("000002", 1, hoje().addDays(-1));
    // The trigger aborts only k's LogCheque insert, with the message "disco cheio".
    teste::criarFalha(bd(), QStringLiteral("CREATE TRIGGER Falha BEFORE INSERT ON LogCheque WHEN NEW.ID_CHEQUE = %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END").arg(k));
    TFrDeposito t;
    t.FormShow();
    t.BuListarClick();
    t.BuIncluirTodosClick();
    t.EdDestino->setText(QStringLiteral("Banco"));
    roteiro.responder(true, Confirma);
    t.BuDepositarClick();
    // The confirmation comes first, then a single error message.
    ASSERT_EQ(roteiro.mostrados().size(), 2); // the confirmation, then the error
    const QString erro = roteiro.mostrados().at(1).texto;
    EXPECT_TRUE(erro.contains(QStringLiteral("disco cheio"))) << erro.toStdString();
    // The error tells how many cheques were done out of the batch: 1 of 2.
    EXPECT_TRUE(erro.contains(QStringLiteral("1 de 2 cheques foram depositados antes do erro."))) << erro.toStdString();
    // After the lists are read again, only k is pending and the batch is empty, so a second try
    // cannot redeposit the first cheque.
    EXPECT_EQ(ids(t.pendentes()), std::vector<qint64>{k});
    EXPECT_TRUE(t.lote().empty());
    // k's situation change did not remain once its log insert failed.
    EXPECT_EQ(situacao(k), 1);
    EXPECT_EQ(logs(), 1);
}

TEST_F(Telas, AlterarOpensTheChequeAndEmptiesTheBatch)
{
    cheque("000001", 1, hoje().addDays(-2));
    const qint64 b = cheque("000002", 1, hoje().addDays(-1));
    TFrDeposito t;
    t.FormShow();
    t.BuListarClick();
    // Incluir moves the first cheque. b is then at row 0 of the pending grid.
    t.BuIncluirClick();
    t.selecionar(t.GrPendentes, 0);
    // Opens the cheque screen for b with the caller "Deposito". On return the batch is emptied and
    // the list read again.
    t.BuAlterarClick();
    EXPECT_EQ(chequeAberto, QStringLiteral("Deposito %1").arg(b));
    EXPECT_TRUE(t.lote().empty());
    EXPECT_EQ(t.pendentes().size(), 2u);
    // After the re-read both cheques are pending, and the cursor lands on b, now at row 1.
    EXPECT_EQ(t.GrPendentes->currentIndex().row(), 1) << "back on the same cheque";
}

// --- the remittance screen ---

class TelaRemessa : public Telas {
protected:
    // Writes a deposit log row dated today, from situation 1 to 2, without using the deposit
    // screen. The remittance screen, opened for today and situation 2, then finds the cheque.
    void deposito(qint64 id)
    {
        bd().executar(QStringLiteral("INSERT INTO LogCheque (ID_CHEQUE, DataDeposito, COD_SIT_ORIGEM, COD_SIT_DESTINO, "
                                     "COD_OPERACAO) VALUES (:I, :D, 1, 2, 1)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("D"), hoje()}});
    }
    // Reads the generated file's lines. A missing file gives an empty list.
    QList<QByteArray> linhas(const TFrRemessaCustodia &t)
    {
        QFile f(t.caminhoArquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Splitting on '\n' leaves each line's CR in place and an empty last piece after the final
        // newline, which is dropped.
        QList<QByteArray> l = f.readAll().split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

TEST_F(TelaRemessa, TheRememberedAgreementTheListAndTheFile)
{
    // Two agreements, so the combo has a remembered one and one other to choose between.
    bd().executar(QStringLiteral("INSERT INTO Convenio (COD_CON, COD_BAN, NOME, AGENCIA, AGENCIADV, CONTA, CONTADV) "
                                 "VALUES (1, '748', 'ZETA LTDA', 101, '5', 98765, 'X'), "
                                 "(2, '748', 'ALFA SA', 202, '1', 11111, '2')"));
    // The INI remembers agreement 1. The screen should select it on opening.
    dm().ini().escreverTexto(QStringLiteral("REMESSA"), QStringLiteral("CODIGO"), QStringLiteral("1"));
    // The more expensive cheque is due later, so ordering by due date puts the cheaper one first.
    const qint64 caro = cheque("000002", 2, hoje().addDays(20), "900,00", "Ana");
    const qint64 barato = cheque("000001", 2, hoje().addDays(10), "50,00", "Bia");
    deposito(caro);
    deposito(barato);

    TFrRemessaCustodia t;
    t.DataDeposito = hoje();
    t.COD_SIT_DESTINO = 2;
    t.FormShow();
    ASSERT_EQ(t.CbBanco->count(), 2);
    // Items are ordered by name. Each check digit is appended to its number: 11111 with "2" gives
    // "111112", and 202 with "1" gives "2021".
    EXPECT_EQ(t.CbBanco->itemText(0), QStringLiteral("ALFA SA / Conta:111112 / Agência:2021"));
    // The remembered agreement is selected, and its fields fill the edits below.
    EXPECT_EQ(t.CbBanco->currentText(), QStringLiteral("ZETA LTDA / Conta:98765X / Agência:1015"));
    EXPECT_EQ(t.EdConta->text(), QStringLiteral("98765"));
    EXPECT_EQ(t.EdAgenciaDV->text(), QStringLiteral("5"));
    EXPECT_EQ(t.EdNome->text(), QStringLiteral("ZETA LTDA"));
    EXPECT_EQ(t.EdNCheques->text(), QStringLiteral("2"));
    // 900,00 + 50,00 = 950,00.
    EXPECT_EQ(t.EdTotal->text(), QStringLiteral("R$ 950,00"));
    // Column 3 is the cheque number, and the cheaper cheque comes first by due date.
    EXPECT_EQ(t.GrCheques->model()->index(0, 3).data().toString(), QStringLiteral("000001")) << "by due date";

    t.BuGerarRemessaClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Terminou"));
    EXPECT_EQ(roteiro.ultimo().titulo, QStringLiteral("Arquivo de Custódia"));
    // The file name ends with the day and month of today's date.
    EXPECT_TRUE(t.caminhoArquivo().endsWith(QStringLiteral("/Remessa_Banco748/MVTO") + hoje().toString(QStringLiteral("ddMM"))
                                            + QStringLiteral(".TXT")));
    const QList<QByteArray> l1 = linhas(t);
    // Header, two detail records and a trailer.
    ASSERT_EQ(l1.size(), 4);
    EXPECT_TRUE(l1[0].startsWith("1000001098765ZETA LTDA"));
    // In a detail record, the cheque number sits at offset 23, six characters long.
    EXPECT_EQ(l1[1].mid(23, 6), QByteArray("000001"));
    EXPECT_EQ(l1[3].left(22), QByteArray("3000004000000000095000"));

    // a click on the title "Nome" (ascending) puts Ana first: details and numbers follow, the trailer stays
    t.GrCheques->horizontalHeader()->sectionClicked(11);
    t.BuGerarRemessaClick();
    const QList<QByteArray> l2 = linhas(t);
    ASSERT_EQ(l2.size(), 4);
    EXPECT_EQ(l2[1].mid(23, 6), QByteArray("000002"));
    // The detail record's leading characters follow its new position in the file.
    EXPECT_EQ(l2[1].left(7), QByteArray("2000002"));
    EXPECT_EQ(l2[2].mid(7), l1[1].mid(7));
    // The trailer is identical, since the count and total did not change.
    EXPECT_EQ(l2[3], l1[3]);
    // Generating with the remembered agreement leaves the INI as it was.
    EXPECT_EQ(dm().ini().lerTexto(QStringLiteral("REMESSA"), QStringLiteral("CODIGO")), QStringLiteral("1"));
}

TEST_F(TelaRemessa, GeneratingSavesTheAgreementAndTellsWhatWasLeftOut)
{
    const qint64 bom = cheque("000001", 2, hoje().addDays(10));
    // The letter in the cheque number keeps this cheque out of the file.
    const qint64 ruim = cheque("00A002", 2, hoje().addDays(11));
    deposito(bom);
    deposito(ruim);
    TFrRemessaCustodia t;
    t.DataDeposito = hoje();
    t.COD_SIT_DESTINO = 2;
    t.FormShow();
    // There are no agreements, so the agency, account and name must be typed.
    EXPECT_EQ(t.CbBanco->count(), 0);

    t.BuGerarRemessaClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Informe o Número da Agênica, Conta e Nome do Cliente"));
    EXPECT_EQ(roteiro.ultimo().titulo, QStringLiteral("Remessa"));
    // The refusal happens before any file is written.
    EXPECT_FALSE(QFile::exists(t.caminhoArquivo()));

    // A letter in the agency is refused, even with an account given.
    t.EdAgencia->setText(QStringLiteral("12a"));
    t.EdConta->setText(QStringLiteral("555"));
    t.BuGerarRemessaClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("A Agência e a Conta devem ter apenas números."));

    // The leading zero and the padded name are accepted. Both show up normalised in the saved
    // agreement below.
    t.EdAgencia->setText(QStringLiteral("0101"));
    t.EdNome->setText(QStringLiteral("  NOVA EMPRESA "));
    roteiro.limpar();
    t.BuGerarRemessaClick();
    // First the left-out cheque is named, then "Terminou".
    ASSERT_EQ(roteiro.mostrados().size(), 2);
    EXPECT_EQ(roteiro.mostrados()[0].texto,
              QStringLiteral("Estes cheques não foram incluídos no arquivo:\n"
                             "Cheque 00A002 (Banco 748, Agência 101, Conta 12345): o número do cheque (\"00A002\") contém "
                             "caracteres que não são dígitos."));
    EXPECT_EQ(roteiro.mostrados()[1].texto, QStringLiteral("Terminou"));
    // Generating saved the typed data as a new agreement: agency "0101" shows as 101, and the name
    // is trimmed.
    EXPECT_EQ(t.CbBanco->count(), 1);
    EXPECT_EQ(t.CbBanco->currentText(), QStringLiteral("NOVA EMPRESA / Conta:555 / Agência:101"));
    // the remembered agreement is the one chosen when the button was pressed: none
    EXPECT_EQ(dm().ini().lerTexto(QStringLiteral("REMESSA"), QStringLiteral("CODIGO")), QString());
    // Header, the one valid detail and the trailer.
    EXPECT_EQ(linhas(t).size(), 3);
}

TEST_F(TelaRemessa, NothingDepositedStillWritesHeaderAndTrailer)
{
    TFrRemessaCustodia t;
    t.DataDeposito = hoje();
    t.COD_SIT_DESTINO = 2;
    t.FormShow();
    // No deposits exist for today, so opening the screen reports nothing found.
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Não Encontrou!"));
    t.EdNome->setText(QStringLiteral("EMPRESA"));
    t.BuGerarRemessaClick();
    const QList<QByteArray> l = linhas(t);
    // Only a header and a trailer.
    ASSERT_EQ(l.size(), 2);
    // The trailer's count and total reflect an empty file.
    EXPECT_EQ(l[1].left(22), QByteArray("3000002000000000000000"));
    EXPECT_EQ(l[1].size(), 106) << "105 characters and CR";
}

TEST_F(TelaRemessa, DoubleClickOpensTheChequeAndComesBackToIt)
{
    const qint64 a = cheque("000001", 2, hoje().addDays(10));
    const qint64 b = cheque("000002", 2, hoje().addDays(11));
    deposito(a);
    deposito(b);
    TFrRemessaCustodia t;
    t.DataDeposito = hoje();
    t.COD_SIT_DESTINO = 2;
    t.FormShow();
    // Row 1 is b: the rows follow due date, and b's is the later one.
    t.GrCheques->setCurrentIndex(t.GrCheques->model()->index(1, 0));
    t.GrChequesDblClick();
    // The cheque screen was opened for b with the caller "Deposito".
    EXPECT_EQ(chequeAberto, QStringLiteral("Deposito %1").arg(b));
    // The cursor returns to b's row after the re-read.
    EXPECT_EQ(t.GrCheques->currentIndex().row(), 1);
}

// From the cheque screen to the bank's file: cheques typed with their
// accounts the usual way (dash, dots, slash) are deposited through the
// deposit screen and all named in the custody file; one typed with a letter
// is refused, corrected from the list through the cheque screen ("Corrigir
// Dados Bancários") and sent in the file of the same day.
TEST_F(TelaRemessa, TypedAccountsReachTheFileAndARefusedChequeIsCorrectedTheSameDay)
{
    // The deposit below opens the remittance screen because of this setting.
    bd().executar(QStringLiteral("UPDATE Config SET UsarRemessa = 1"));
    // The question asked after each save. It is answered No, so each cheque starts from a fresh
    // holder.
    const QString textoMais = QStringLiteral("Cadastrar mais cheques para o mesmo correntista");
    {
        // The cheque screen lives only in this block, so it is gone before the deposit screen
        // runs.
        TFrCheque c;
        c.QuemChamou = QStringLiteral("Menu");
        c.FormShow();
        // Three accounts written with the usual separators, and one with the letter O in place of
        // a zero.
        const std::pair<const char *, const char *> digitados[] = {
            {"12345-6", "000001"}, {"1.234.567-8", "000002"}, {"98765/0", "000003"}, {"4567O-1", "000004"}};
        for (const auto &[conta, numero] : digitados) {
            // Each Enter, set and Exit triple runs the field's focus handlers in the order a user
            // would trigger them.
            c.EdCodCliEnter();
            c.EdCodCli->setText(QStringLiteral("00"));
            c.EdCodCliExit();
            c.EdBancoEnter();
            c.EdBanco->setText(QStringLiteral("237"));
            c.EdBancoExit();
            c.EdAgencia->setText(QStringLiteral("0101"));
            c.EdConta->setText(QString::fromLatin1(conta));
            c.EdContaExit();
            c.EdChequeEnter();
            c.EdCheque->setText(QString::fromLatin1(numero));
            c.EdChequeExit();
            // Every number is new, so each save inserts a cheque instead of editing one.
            ASSERT_EQ(c.estado(), TFrCheque::Estado::Novo) << conta;
            c.EdValor->setText(QStringLiteral("100,00"));
            c.EdValorExit();
            c.EdVencimento->setText(formatarData(hoje()));
            c.EdVencimentoExit();
            c.EdCorrentista->setText(QStringLiteral("Correntista ") + QString::fromLatin1(numero));
            roteiro.responder(false, textoMais);
            c.BuOKClick();
        }
    }
    // The account keeps its dots and dash in the table; only the file strips them.
    ASSERT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE Conta = '1.234.567-8'")).inteiro(), 1)
        << "stored as typed";

    QList<QByteArray> primeiro, segundo;
    QStringList avisos;
    // Replaces the fixture's hook with one that drives the nested screens. The remittance screen
    // opens the cheque screen, which opens the correction screen. Each is handled here when it
    // opens.
    registro.definirExibicao([&](QDialog &t) {
        exibidas << t.objectName();
        if (auto *r = qobject_cast<TFrRemessaCustodia *>(&t)) {
            r->FormShow();
            r->EdConta->setText(QStringLiteral("98765"));
            r->EdNome->setText(QStringLiteral("EMPRESA EXEMPLO"));
            r->BuGerarRemessaClick();
            primeiro = linhas(*r);
            // The first file's warnings are kept before the messages are cleared for the second
            // run.
            avisos = roteiro.textos();
            // the refused cheque, opened from the list and corrected
            for (int i = 0; i < r->GrCheques->model()->rowCount(); ++i)
                if (r->GrCheques->model()->index(i, 2).data().toString() == QLatin1String("4567O-1"))
                    r->GrCheques->setCurrentIndex(r->GrCheques->model()->index(i, 0));
            // Opens the cheque screen for the refused cheque, which reaches the next branch of
            // this hook.
            r->GrChequesDblClick();
            roteiro.limpar();
            r->BuGerarRemessaClick();
            segundo = linhas(*r);
            EXPECT_EQ(roteiro.textos(), QStringList{QStringLiteral("Terminou")});
        } else if (auto *c = qobject_cast<TFrCheque *>(&t)) {
            c->FormShow();
            EXPECT_TRUE(c->BuCorrigir->isEnabled());
            // Opens the correction screen, handled by the branch below.
            c->BuCorrigirClick();
        } else if (auto *k = qobject_cast<TFrCorrigeCheque *>(&t)) {
            k->FormShow();
            EXPECT_EQ(k->EdConta->text(), QStringLiteral("4567O-1"));
            // The O is replaced with a zero.
            k->EdConta->setText(QStringLiteral("45670-1"));
            roteiro.responder(true, Confirma);
            k->BuOKClick();
            // Returns the correction dialog's own result, so the cheque screen sees it accepted
            // rather than rejected.
            return k->result();
        }
        return int(QDialog::Rejected);
    });

    TFrDeposito d;
    d.FormShow();
    d.BuListarClick();
    ASSERT_EQ(d.pendentes().size(), 4u);
    d.BuIncluirTodosClick();
    d.EdDestino->setText(QStringLiteral("Sicredi"));
    roteiro.responder(true, Confirma);
    d.BuDepositarClick();
    // The order of openings shows the nesting: remittance, then cheque, then correction.
    EXPECT_EQ(exibidas, (QStringList{QStringLiteral("TFrRemessaCustodia"), QStringLiteral("TFrCheque"),
                                     QStringLiteral("TFrCorrigeCheque")}));

    // Skips the header and trailer, pairing each detail's cheque number with the ten-character
    // account at offset 29. For example, "12345-6" appears as "0000123456". The pairs are sorted
    // so order does not matter.
    auto contas = [](const QList<QByteArray> &l) {
        QStringList r;
        for (int i = 1; i + 1 < l.size(); ++i)
            r << QString::fromLatin1(l[i].mid(23, 6) + ' ' + l[i].mid(29, 10));
        r.sort();
        return r;
    };
    // the three typed the usual way are in the first file; the fourth is told
    EXPECT_EQ(contas(primeiro), (QStringList{QStringLiteral("000001 0000123456"), QStringLiteral("000002 0012345678"),
                                             QStringLiteral("000003 0000987650")}));
    EXPECT_TRUE(avisos.join(u'\n').contains(QStringLiteral("Cheque 000004 (Banco 237, Agência 0101, Conta 4567O-1): a conta "
                                                           "(\"4567O-1\") contém caracteres que não são dígitos.")))
        << avisos.join(u'\n').toStdString();
    // corrected, the same day's file names all four
    EXPECT_EQ(contas(segundo), (QStringList{QStringLiteral("000001 0000123456"), QStringLiteral("000002 0012345678"),
                                            QStringLiteral("000003 0000987650"), QStringLiteral("000004 0000456701")}));
    // Header, four details and trailer.
    ASSERT_EQ(segundo.size(), 6);
    // The trailer starts differently from the first file's, reflecting the four details now in the
    // file.
    EXPECT_TRUE(segundo[5].startsWith("3000006000000000040000"));
    // The correction is logged as a row with no deposit date, with the old and new account
    // described in Destino.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE DataDeposito IS NULL AND Destino = :T"),
                           {{QStringLiteral("T"), QStringLiteral("Dados bancários corrigidos: Conta 4567O-1 para 45670-1")}})
                  .inteiro(),
              1);
}

} // namespace
