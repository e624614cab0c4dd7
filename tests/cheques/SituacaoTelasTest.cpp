/*
 * Drives the situation and origin register screens the way a user would, against a test database,
 * and checks both what the screen shows and what ends up in the tables. The fixture's `abrir`
 * installs a display hook in a local screen registry, so each screen opens for real. The lookup
 * dialog is never shown: it answers at once with `escolhaPesquisa`. Questions and messages go
 * through `roteiro`, which replays scripted answers and records what was shown. Each test sets
 * `QuemChamou` before opening, because the caller mode decides whether saving or declining closes
 * the screen.
 */
#include "cheques/TFrCadOrigem.h"
#include "cheques/TFrCadSituacao.h"

#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "../support/BancoApp.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Saves a picture of a screen when KEVA_TELAS names a folder.
void fotografar(QWidget &tela, const QString &nome)
{
    // An unset or empty variable skips the picture, so normal runs write no files.
    const QString pasta = qEnvironmentVariable("KEVA_TELAS");
    if (!pasta.isEmpty())
        tela.grab().save(QDir(pasta).filePath(nome + u".png"_s));
}

// Shared setup for the screen tests: a database from `TesteComBanco`, the screen registry hook,
// the scripted dialogs and the lookup's canned answer.
class TelasTeste : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // A question with no scripted answer becomes a test failure instead of waiting for a user.
        // Tests that expect no question at all rely on this.
        roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    }
    // Shows a screen as a caller would; `durante` drives it while shown.
    template <class T> int abrir(T &fr, std::function<void(T &)> durante)
    {
        // The hook replaces how the registry shows every dialog while it is set. A later `abrir`
        // call installs a new one over it.
        registro.definirExibicao([&](QDialog &t) {
            // Lookup dialogs are short-circuited. They return Accepted with the code chosen in
            // `escolhaPesquisa` and record which table, key and name column they were asked for.
            if (auto *pesquisa = qobject_cast<TFrPesquisa *>(&t)) {
                pesquisa->CodRetorno = escolhaPesquisa;
                // Joined as Tabela.Chave.Nome, so a lookup over situations reads
                // "SitCheque.COD_SIT.DESC_SIT".
                pesquisado = pesquisa->Tabela + u"."_s + pesquisa->Chave + u"."_s + pesquisa->Nome;
                return int(QDialog::Accepted);
            }
            t.show();
            // `durante` sends keys to the window, so it must be active first or key and focus
            // checks would fail.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
            durante(static_cast<T &>(t));
            // The dialog's result is read before hiding, so a screen that closed itself with
            // accept or reject reports that outcome to `mostrar`.
            const int r = t.result();
            t.hide();
            return r;
        });
        // Returns whatever the hook returned, so tests can compare it with QDialog::Accepted or
        // Rejected.
        return telas().mostrar(fr);
    }
    QString situacao(int cod)
    {
        // The code is bound as a parameter. A missing row reads back as whatever `texto()` gives
        // for an empty result.
        return bd().escalar("SELECT DESC_SIT FROM SitCheque WHERE COD_SIT = :C", {{"C", cod}}).texto();
    }
    QString foco() const
    {
        // Compares by object name, so the widgets' object names must match their member names for
        // the focus checks to work.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Moves the cursor as the user does and lets Qt deliver the move.
    static void irPara(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        // Waiting zero milliseconds runs the event loop once. The focus-change handlers, which
        // load or propose codes, then run before the next check.
        QTest::qWait(0);
    }

    RegistroTelasLocal registro;
    DialogosRoteiro roteiro;
    QString escolhaPesquisa;
    QString pesquisado;
};

} // namespace

// Menu mode with a full walk through creating situation 5 from the keyboard.
TEST_F(TelasTeste, SituationFromTheMenuCreatesANewOneByKeys)
{
    auto &fr = telas().tela<TFrCadSituacao>();
    fr.QuemChamou = u"FrMenu"_s;
    // A leftover return code, set so the test can prove that showing the screen clears it.
    fr.CodRetorno = u"9"_s;
    const int r = abrir<TFrCadSituacao>(fr, [&](TFrCadSituacao &fr) {
        EXPECT_EQ(fr.windowTitle(), "Cadastro de Situação");
        EXPECT_EQ(fr.CodRetorno, "") << "emptied on show";
        // the list, ordered by name, flags as Sim/Não
        ASSERT_EQ(fr.quantidadeNaLista(), 4);
        QStringList nomes;
        for (int i = 0; i < 4; ++i) nomes << fr.textoNaLista(i, u"Situacao"_s);
        EXPECT_EQ(nomes, (QStringList{"Devolvido", "Pendente", "Recebido", "Substituído"}));
        EXPECT_EQ(fr.textoNaLista(0, u"Devolvidos"_s), "Sim");
        EXPECT_EQ(fr.textoNaLista(1, u"Limite"_s), "Sim");
        EXPECT_EQ(fr.textoNaLista(2, u"Compensados"_s), "Sim");
        EXPECT_EQ(fr.textoNaLista(3, u"Limite"_s), "Não");
        EXPECT_NE(qobject_cast<DelegadoZebrado *>(fr.GrSituacoes->itemDelegate()), nullptr);

        // cursor on the code, the next code proposed and selected, nothing open
        EXPECT_EQ(foco(), "EdCodSit");
        // With codes 1 to 4 taken, the proposed code is 5. It is selected, so typing replaces it.
        EXPECT_EQ(fr.EdCodSit->text(), "5");
        EXPECT_EQ(fr.EdCodSit->selectedText(), "5");
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Nenhum);
        EXPECT_FALSE(fr.BuOK->isEnabled());
        EXPECT_FALSE(fr.BuNovo->isEnabled());
        EXPECT_FALSE(fr.BuExcluir->isEnabled());
        EXPECT_EQ(fr.BuOK->text(), "&Incluir");

        // only digits in the code; Enter loads it as a new situation
        QTest::keyClicks(fr.EdCodSit, u"x"_s);
        // A letter typed into the code field is rejected, so the text stays "5".
        EXPECT_EQ(fr.EdCodSit->text(), "5");
        // Enter on a free code opens it as a new record and moves the cursor to the name.
        QTest::keyClick(fr.EdCodSit, Qt::Key_Return);
        EXPECT_EQ(foco(), "EdDescSit");
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Novo);
        EXPECT_TRUE(fr.BuOK->isEnabled());
        EXPECT_EQ(fr.BuOK->text(), "&Incluir");
        EXPECT_FALSE(fr.BuExcluir->isEnabled());
        for (QComboBox *cb : {fr.CbDevolvido, fr.CbCompensado, fr.CbLimite})
            EXPECT_EQ(cb->currentText(), "Não") << "a new situation starts with every flag off";

        // a blank name is refused
        QTest::keyClicks(fr.EdDescSit, u"   "_s);
        // Called directly rather than through a click, so the scripted message can be read back at
        // once.
        fr.BuOKClick();
        EXPECT_EQ(roteiro.ultimo().texto, "Falta preencher alguns campos!");
        // Focus goes back to the name through an event, hence the wait before checking it.
        QTest::qWait(0);
        EXPECT_EQ(foco(), "EdDescSit");
        EXPECT_TRUE(fr.isVisible());
        // A refused save leaves no return code.
        EXPECT_EQ(fr.CodRetorno, "");

        fr.EdDescSit->setText(u"Protestado"_s);
        // Enter walks the flags; the limit one set to "Sim"
        QTest::keyClick(fr.EdDescSit, Qt::Key_Return);
        EXPECT_EQ(foco(), "CbDevolvido");
        QTest::keyClick(fr.CbDevolvido, Qt::Key_Return);
        QTest::keyClick(fr.CbCompensado, Qt::Key_Return);
        EXPECT_EQ(foco(), "CbLimite");
        // Index 1 is the "Sim" entry, which the stored IN_LIMITE of 1 checked below confirms.
        fr.CbLimite->setCurrentIndex(1);
        fotografar(fr, u"TFrCadSituacao"_s);
        QTest::keyClick(fr.CbLimite, Qt::Key_Return);
        ASSERT_EQ(foco(), "BuOK");
        // Enter on the focused OK button saves. In menu mode a new record that is saved closes the
        // screen.
        QTest::keyClick(fr.BuOK, Qt::Key_Return);
        EXPECT_FALSE(fr.isVisible()) << "a new situation saved closes the screen";
    });
    EXPECT_EQ(r, int(QDialog::Accepted));
    // The saved code is handed back to the caller through CodRetorno.
    EXPECT_EQ(fr.CodRetorno, "5");
    const Linhas l = bd().consultar("SELECT DESC_SIT, IN_DEVOLVIDO, IN_COMPENSADO, IN_LIMITE FROM SitCheque WHERE COD_SIT = 5");
    ASSERT_EQ(l.quantidade(), 1);
    EXPECT_EQ(l.valor(0, 0).texto(), "Protestado");
    EXPECT_EQ(l.valor(0, 1).inteiro(), 0);
    EXPECT_EQ(l.valor(0, 2).inteiro(), 0);
    EXPECT_EQ(l.valor(0, 3).inteiro(), 1) << "only now do its cheques count toward the limit";
}

// Altering situation 2, with confirmation, in both caller modes.
TEST_F(TelasTeste, SituationAlteredStaysOpenAndNoClosesOutsideMenuMode)
{
    auto &fr = telas().tela<TFrCadSituacao>();
    fr.QuemChamou = u"FrMenu"_s;
    abrir<TFrCadSituacao>(fr, [&](TFrCadSituacao &fr) {
        fr.EdCodSit->setText(u"2"_s);
        QTest::keyClick(fr.EdCodSit, Qt::Key_Return);
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Editando);
        EXPECT_EQ(fr.BuOK->text(), "&Alterar");
        EXPECT_TRUE(fr.BuOK->isEnabled());
        EXPECT_TRUE(fr.BuExcluir->isEnabled());
        EXPECT_TRUE(fr.BuNovo->isEnabled());
        EXPECT_EQ(fr.EdDescSit->text(), "Recebido");
        EXPECT_EQ(fr.CbCompensado->currentText(), "Sim");
        EXPECT_EQ(fr.CbDevolvido->currentText(), "Não");

        // The trailing space is expected to be trimmed, since the list check below reads
        // "Compensado".
        fr.EdDescSit->setText(u"Compensado "_s);
        fr.CbDevolvido->setCurrentIndex(1);
        // Scripted answers are consumed in order, one per question, and the question text must
        // match.
        roteiro.responder(true, u"Confirma a alteração?"_s);
        fr.BuOKClick();
        EXPECT_TRUE(fr.isVisible()) << "an alteration keeps the screen open";
        EXPECT_EQ(fr.CodRetorno, "2");
        // Row 0 because the list is sorted by name and "Compensado" now sorts first.
        EXPECT_EQ(fr.textoNaLista(0, u"Situacao"_s), "Compensado") << "list refreshed";

        // not confirmed, in mode "FrMenu": the screen closes
        roteiro.responder(false, u"Confirma a alteração?"_s);
        fr.EdDescSit->setText(u"Outro nome"_s);
        fr.BuOKClick();
        // In "FrMenu" mode a declined alteration closes the screen without saving "Outro nome".
        EXPECT_FALSE(fr.isVisible());
    });
    // The declined close does not clear the code returned by the earlier confirmed save.
    EXPECT_EQ(fr.CodRetorno, "2") << "the code saved before";
    EXPECT_EQ(situacao(2), "Compensado");
    EXPECT_EQ(bd().escalar("SELECT IN_DEVOLVIDO FROM SitCheque WHERE COD_SIT = 2").inteiro(), 1);

    // from the cheque screen: No closes and returns nothing
    fr.QuemChamou = u"FrCadSit"_s;
    // The same screen object is reopened. Its fields are filled again on show, from the new caller
    // mode.
    const int r = abrir<TFrCadSituacao>(fr, [&](TFrCadSituacao &fr) {
        fr.EdCodSit->setText(u"3"_s);
        // Leaving the code field loads the record, just as Enter does.
        irPara(fr.EdDescSit);
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Editando);
        fr.EdDescSit->setText(u"Voltou"_s);
        roteiro.responder(false, u"Confirma a alteração?"_s);
        fr.BuOKClick();
        EXPECT_FALSE(fr.isVisible());
    });
    // Coming from the cheque screen, a declined alteration closes as Rejected with an empty return
    // code, and the database keeps "Devolvido".
    EXPECT_EQ(r, int(QDialog::Rejected));
    EXPECT_EQ(fr.CodRetorno, "");
    EXPECT_EQ(situacao(3), "Devolvido");
    // Every scripted answer was used, so no question was skipped.
    EXPECT_EQ(roteiro.respostasSobrando(), 0);
}

// A double-click on the list switches the caller mode to "Menu". After that a declined alteration
// keeps the screen open and returns to the code field.
TEST_F(TelasTeste, SituationDoubleClickSwitchesToMenuModeAndNovo)
{
    auto &fr = telas().tela<TFrCadSituacao>();
    fr.QuemChamou = u"FrCadSit"_s;
    abrir<TFrCadSituacao>(fr, [&](TFrCadSituacao &fr) {
        // "Substituído" is the fourth row by name
        fr.GrSituacoes->setCurrentIndex(fr.GrSituacoes->model()->index(3, 0));
        fr.GrSituacoesDblClick();
        EXPECT_EQ(fr.QuemChamou, "Menu");
        EXPECT_EQ(fr.EdCodSit->text(), "4");
        EXPECT_EQ(fr.EdDescSit->text(), "Substituído");
        QTest::qWait(0);
        EXPECT_EQ(foco(), "EdDescSit");

        // in mode "Menu" a No returns to the code
        roteiro.responder(false, u"Confirma a alteração?"_s);
        fr.BuOKClick();
        EXPECT_TRUE(fr.isVisible());
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Nenhum);
        // Back on the code field, the next free code, 5, is proposed again.
        EXPECT_EQ(fr.EdCodSit->text(), "5");
        QTest::qWait(0);
        EXPECT_EQ(foco(), "EdCodSit");
        // OK with nothing open behaves like No
        fr.BuOKClick();
        EXPECT_TRUE(fr.isVisible());

        // Novo: the next code as a new situation, cursor on the name
        fr.EdCodSit->setText(u"1"_s);
        irPara(fr.EdDescSit);
        ASSERT_TRUE(fr.BuNovo->isEnabled());
        // Novo ignores the open code and starts a new situation at the next free code.
        fr.BuNovoClick();
        EXPECT_EQ(fr.EdCodSit->text(), "5");
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Novo);
        EXPECT_EQ(fr.EdDescSit->text(), "");
        QTest::qWait(0);
        EXPECT_EQ(foco(), "EdDescSit");

        // F3 on the code: the lookup over the situations
        escolhaPesquisa = u"3"_s;
        irPara(fr.EdCodSit);
        // F3 on the code field opens the lookup. The hook answers "3", which loads situation 3 for
        // editing.
        QTest::keyClick(fr.EdCodSit, Qt::Key_F3);
        EXPECT_EQ(pesquisado, "SitCheque.COD_SIT.DESC_SIT");
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Editando);
        EXPECT_EQ(fr.EdDescSit->text(), "Devolvido");
        // Closing without saving clears the return code.
        fr.BuFecharClick();
    });
    EXPECT_EQ(fr.CodRetorno, "");
}

// Deletion is refused for a situation a cheque refers to, and done only after a Yes for an unused
// one.
TEST_F(TelasTeste, SituationInUseIsNotDeleted)
{
    // A cheque in situation 2 makes that situation undeletable.
    bd().executar("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Valor, cod_sit) VALUES ('001', '1', '2', '000001', :V, 2)",
                  {{"V", Money::fromUnits(10)}});
    // Code 6 is inserted with no cheque referring to it.
    bd().executar("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (6, 'Sem uso')");
    auto &fr = telas().tela<TFrCadSituacao>();
    fr.QuemChamou = u"FrMenu"_s;
    abrir<TFrCadSituacao>(fr, [&](TFrCadSituacao &fr) {
        fr.EdCodSit->setText(u"2"_s);
        irPara(fr.EdDescSit);
        // The refusal comes before any confirmation, so no answer is scripted. A question here
        // would trip `aoFaltarResposta`.
        fr.BuExcluirClick(); // no question is asked: the roteiro has no answer
        // The count in the message comes from the cheques referring to the situation: one here, in
        // the singular.
        EXPECT_EQ(roteiro.ultimo().texto, "Não é possível excluir este registro: ainda há 1 cheque recebido ligado a ele.");
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Editando);

        irPara(fr.EdCodSit);
        fr.EdCodSit->setText(u"6"_s);
        irPara(fr.EdDescSit);
        // Declining the confirmation leaves the row, as the check below shows.
        roteiro.responder(false, u"Confirma a exclusão do registro?"_s);
        fr.BuExcluirClick();
        EXPECT_EQ(situacao(6), "Sem uso");
        roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
        fr.BuExcluirClick();
        EXPECT_EQ(fr.estado(), TFrCadSituacao::Estado::Nenhum);
        // With 6 gone and 1 to 4 left, the proposed code is 5 again and the list is back to four
        // rows.
        EXPECT_EQ(fr.EdCodSit->text(), "5") << "back to the code";
        EXPECT_EQ(fr.quantidadeNaLista(), 4);
        fr.BuFecharClick();
    });
    EXPECT_EQ(situacao(2), "Recebido");
    // The refused deletion left the cheque in place.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Cheque").inteiro(), 1);
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM SitCheque WHERE COD_SIT = 6").inteiro(), 0);
    EXPECT_EQ(roteiro.respostasSobrando(), 0);
}

// Origin register: a new origin from the cheque screen, alteration with Yes and No, then deletion
// refused and allowed.
TEST_F(TelasTeste, OriginRegister)
{
    auto &fr = telas().tela<TFrCadOrigem>();
    fr.QuemChamou = u"FrCadSit"_s;
    const int r = abrir<TFrCadOrigem>(fr, [&](TFrCadOrigem &fr) {
        EXPECT_EQ(fr.windowTitle(), "Cadastro de Origem");
        // Opened from the cheque screen, it starts directly in Novo at the next code, with the
        // cursor on the description.
        EXPECT_EQ(fr.EdCodOri->text(), "2");
        EXPECT_EQ(fr.estado(), TFrCadOrigem::Estado::Novo);
        EXPECT_EQ(fr.BuOK->text(), "&Incluir");
        EXPECT_EQ(foco(), "EdDescOri");
        fr.BuOKClick();
        EXPECT_EQ(roteiro.ultimo().texto, "Falta preencher alguns campos!");
        EXPECT_TRUE(fr.isVisible());
        // The apostrophe checks that the text reaches the table intact, as the query below
        // confirms.
        QTest::keyClicks(fr.EdDescOri, u"Loja d'Centro"_s);
        QTest::keyClick(fr.EdDescOri, Qt::Key_Return);
        EXPECT_EQ(foco(), "EdObsOri");
        QTest::keyClicks(fr.EdObsOri, u"Filial 2"_s);
        fotografar(fr, u"TFrCadOrigem"_s);
        QTest::keyClick(fr.EdObsOri, Qt::Key_Return);
        ASSERT_EQ(foco(), "BuOK");
        QTest::keyClick(fr.BuOK, Qt::Key_Return);
        EXPECT_FALSE(fr.isVisible());
    });
    EXPECT_EQ(r, int(QDialog::Accepted));
    EXPECT_EQ(fr.CodRetorno, "2");
    EXPECT_EQ(bd().escalar("SELECT DESC_ORI FROM Origem WHERE COD_ORI = 2").texto(), "Loja d'Centro");
    EXPECT_EQ(bd().escalar("SELECT OBS_ORI FROM Origem WHERE COD_ORI = 2").texto(), "Filial 2");

    // an existing origin: No closes without saving, Yes saves and closes
    for (bool sim : {false, true}) {
        // A leftover return code, so each round can check that showing clears it.
        fr.CodRetorno = u"2"_s;
        abrir<TFrCadOrigem>(fr, [&](TFrCadOrigem &fr) {
            EXPECT_EQ(fr.CodRetorno, "");
            // Escape in the description leaves the record and puts the cursor on the code.
            QTest::keyClick(fr.EdDescOri, Qt::Key_Escape);
            ASSERT_EQ(foco(), "EdCodOri");
            // With origins 1 and 2 present, 3 is proposed. It is selected, so typing "1" replaces
            // it.
            EXPECT_EQ(fr.EdCodOri->text(), "3") << "entering the code proposes the next one";
            QTest::keyClicks(fr.EdCodOri, u"1"_s);
            QTest::keyClick(fr.EdCodOri, Qt::Key_Return);
            EXPECT_EQ(fr.estado(), TFrCadOrigem::Estado::Editando);
            EXPECT_EQ(fr.BuOK->text(), "&Alterar");
            EXPECT_TRUE(fr.BuExcluir->isEnabled());
            EXPECT_EQ(fr.EdDescOri->text(), "Origem");
            EXPECT_EQ(fr.EdObsOri->text(), "Cadastro Padrão, pode ser alterado ");
            fr.EdDescOri->setText(u"Balcão"_s);
            roteiro.responder(sim, u"Confirma a alteração?"_s);
            fr.BuOKClick();
            // In this caller mode both answers close the screen. Only Yes saves and returns the
            // code.
            EXPECT_FALSE(fr.isVisible());
        });
        EXPECT_EQ(fr.CodRetorno, sim ? "1" : "");
        // The No round runs first, so the Yes round still finds "Origem" before renaming it.
        EXPECT_EQ(bd().escalar("SELECT DESC_ORI FROM Origem WHERE COD_ORI = 1").texto(), sim ? "Balcão" : "Origem");
    }

    // deleting: refused while a cheque uses it, done when nothing does
    bd().executar("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Valor, cod_sit, COD_ORI) VALUES ('001', '1', '2', '000001', :V, 1, 2)",
                  {{"V", Money::fromUnits(10)}});
    // Origin 3 has no cheques, so it can be deleted. Origin 2 is used by the cheque inserted
    // above.
    bd().executar("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (3, 'Feira')");
    abrir<TFrCadOrigem>(fr, [&](TFrCadOrigem &fr) {
        escolhaPesquisa = u"2"_s;
        // The locate button opens the same lookup as F3, here over ORIGEM.
        fr.BuLocalizar->click();
        EXPECT_EQ(pesquisado, "ORIGEM.COD_ORI.DESC_ORI");
        EXPECT_EQ(fr.EdDescOri->text(), "Loja d'Centro");
        fr.BuExcluirClick();
        EXPECT_EQ(roteiro.ultimo().texto, "Não é possível excluir este registro: ainda há 1 cheque recebido ligado a ele.");
        escolhaPesquisa = u"3"_s;
        // F3 works from the description field too. It replaces the open origin 2 with origin 3.
        QTest::keyClick(fr.EdDescOri, Qt::Key_F3);
        EXPECT_EQ(fr.EdDescOri->text(), "Feira");
        roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
        fr.BuExcluirClick();
        EXPECT_EQ(fr.estado(), TFrCadOrigem::Estado::Nenhum);
        // With 1 and 2 left, 3 is proposed again.
        EXPECT_EQ(fr.EdCodOri->text(), "3") << "back to the code, the next code proposed";
        fr.BuFecharClick();
    });
    EXPECT_EQ(fr.CodRetorno, "");
    // Origins 1 and 2 remain. The cheque that blocked deleting 2 is untouched.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Origem").inteiro(), 2);
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Cheque").inteiro(), 1);
}
