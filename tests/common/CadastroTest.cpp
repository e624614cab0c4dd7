/*
 * Tests TFrPesquisa, a name lookup over whatever table, key and name columns it is given;
 * TFrCadastroGeral, a code-and-description register opened through CadastroGeral; and the text
 * built by textoExclusaoRecusada. Both fixtures work on a test database from TesteComBanco.
 * Messages go to a DialogosRoteiro, which records each one and answers confirmations from a script
 * in order. CadastroGeral's dialog is displayed through RegistroTelasLocal: its display hook shows
 * the window, runs the test's lambda while it is shown and hands back result(), so the code
 * CadastroGeral returns is what the lambda's clicks produced.
 */
#include "ImprimirQt.h"
#include "common/cadastro/Referencias.h"
#include "common/cadastro/TFrCadastroGeral.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "../support/BancoApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Five named clients plus one without a name.
class PesquisaTeste : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // The names hold accents and come from UTF-8 literals, hence fromUtf8 before they are
        // bound.
        for (auto [cod, nome] : std::initializer_list<std::pair<int, const char *>>{
                 {1, "SILVA & FILHOS"}, {2, "Ana Souza"}, {3, "D'Ávila Comércio"}, {4, "josiane"}, {5, "Érica Sim"}})
            bd().executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (:C, :N)", {{"C", cod}, {"N", QString::fromUtf8(nome)}});
        // Row 6 has no name: a blank search lists 5 rows, while Count(*) on the table still gives
        // 6.
        bd().executar("INSERT INTO Cliente (COD_CLI) VALUES (6)"); // no name: never listed
    }

    // The lookup shown and active, over the clients.
    TFrPesquisa &abrir()
    {
        // The table, key and name column must be set before showing; Pesquisar reads them and
        // refuses a table name that is not a plain identifier.
        fr.Tabela = u"CLIENTE"_s;
        fr.Chave = u"COD_CLI"_s;
        fr.Nome = u"nome"_s;
        fr.show();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function that returns void
        // and this one returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&fr));
        return fr;
    }
    QStringList nomes() const
    {
        QStringList r;
        for (int i = 0; i < fr.quantidade(); ++i) r << fr.nomeNaLinha(i);
        return r;
    }
    TFrPesquisa fr;
};

} // namespace

TEST_F(PesquisaTeste, EachCharacterSearchesOnTheTextTypedBeforeIt)
{
    abrir();
    // Records the argument of every pesquisou signal, that is, the text each search ran on.
    QSignalSpy pesquisas(&fr, &TFrPesquisa::pesquisou);
    ASSERT_EQ(QApplication::focusWidget(), fr.EdNome);
    QTest::keyClicks(fr.EdNome, u"sil"_s);
    // The box shows what was typed in capitals.
    EXPECT_EQ(fr.EdNome->text(), "SIL") << "shown in capitals";
    // Three keys, three searches, each on the text as it was before that key: "", "S", "SI". The
    // list is always one character behind the box.
    ASSERT_EQ(pesquisas.count(), 3);
    EXPECT_EQ(pesquisas[0][0].toString(), "");
    EXPECT_EQ(pesquisas[1][0].toString(), "S");
    EXPECT_EQ(pesquisas[2][0].toString(), "SI");
    // the list holds what contains "SI" (any case, accents included) until the next search
    EXPECT_EQ(nomes(), (QStringList{"Érica Sim", "josiane", "SILVA & FILHOS"}));
    // The text reaches the query as a bound parameter, not pasted into the SQL.
    EXPECT_TRUE(fr.ultimoSql().contains(":p_nome")) << "typed text is bound";

    // Enter is no character: no search, the cursor goes to the list, which
    // copies its current name into the box; arrows copy again.
    QTest::keyClick(fr.EdNome, Qt::Key_Return);
    EXPECT_EQ(pesquisas.count(), 3);
    EXPECT_EQ(QApplication::focusWidget(), fr.GrLista);
    // Moving into the list copies the current row's name into the box, in capitals.
    EXPECT_EQ(fr.EdNome->text(), "ÉRICA SIM");
    QTest::keyClick(fr.GrLista, Qt::Key_Down);
    EXPECT_EQ(fr.EdNome->text(), "JOSIANE");

    // Enter on the list goes to Ok, Enter on Ok chooses.
    QTest::keyClick(fr.GrLista, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fr.BuOk);
    QTest::keyClick(fr.BuOk, Qt::Key_Return);
    EXPECT_FALSE(fr.isVisible());
    EXPECT_EQ(fr.result(), QDialog::Accepted);
    // The code comes back as text: josiane is client 4.
    EXPECT_EQ(fr.CodRetorno, "4");
}

TEST_F(PesquisaTeste, EscInTheBoxClosesWithoutResult)
{
    abrir();
    QTest::keyClicks(fr.EdNome, u"an"_s);
    QTest::keyClick(fr.EdNome, Qt::Key_Escape);
    EXPECT_FALSE(fr.isVisible());
    EXPECT_EQ(fr.result(), QDialog::Rejected);
    // Esc leaves no result behind.
    EXPECT_EQ(fr.CodRetorno, "");

    // shown again: empty list, empty box, no old result
    fr.CodRetorno = u"9"_s;
    abrir();
    EXPECT_FALSE(fr.listaAberta());
    EXPECT_EQ(fr.CodRetorno, "");
    EXPECT_EQ(fr.EdNome->text(), "");
}

TEST_F(PesquisaTeste, ApostropheAndEmptyTextAndDoubleClick)
{
    abrir();
    // Pesquisar is called directly, without typing; accents and an apostrophe still match.
    fr.Pesquisar(u"d'á"_s);
    EXPECT_EQ(nomes(), QStringList{"D'Ávila Comércio"});
    fr.Pesquisar(u"   "_s);
    // Blank text lists every row that has a name; the nameless client 6 is left out.
    EXPECT_EQ(fr.quantidade(), 5) << "every row that has a name";
    EXPECT_NE(qobject_cast<DelegadoZebrado *>(fr.GrLista->itemDelegate()), nullptr) << "zebra rows";
    // Row 1 in name order is D'Ávila Comércio.
    fr.GrLista->setCurrentIndex(fr.GrLista->model()->index(1, 0));
    fr.GrListaDblClick();
    EXPECT_EQ(fr.CodRetorno, "3") << "ordered by name: Ana Souza, D'Ávila Comércio, ...";
}

TEST_F(PesquisaTeste, AtualizarAndOkWithoutRows)
{
    abrir();
    // XYZ matches no name.
    fr.EdNome->setText(u"XYZ"_s);
    fr.BuAtualizarClick();
    EXPECT_TRUE(fr.listaAberta());
    EXPECT_EQ(fr.quantidade(), 0);
    // Atualizar sends the cursor back to the box, and entering the box empties it.
    EXPECT_EQ(fr.EdNome->text(), "") << "back in the box, which empties it";
    // Ok on an empty list chooses nothing and CodRetorno stays empty.
    fr.BuOkClick();
    EXPECT_EQ(fr.CodRetorno, "");
}

TEST_F(PesquisaTeste, NamesThatAreNotPlainIdentifiersAreRefused)
{
    // A table name followed by a second statement: Pesquisar throws std::invalid_argument, and the
    // count of 6 shows nothing was deleted.
    fr.Tabela = u"CLIENTE; DELETE FROM CLIENTE"_s;
    fr.Chave = u"COD_CLI"_s;
    fr.Nome = u"nome"_s;
    EXPECT_THROW(fr.Pesquisar({}), std::invalid_argument);
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Cliente").inteiro(), 6);
}

namespace {

// Each test gets its own screen registry and message script for its whole run.
class CadastroGeralTeste : public teste::TesteComBanco {
protected:
    // Shows the register as a caller would; `durante` drives it while shown.
    QString abrir(const QString &tabela, const QString &codigo, const QString &descricao, const QString &inicial,
                  std::function<void(TFrCadastroGeral &)> durante)
    {
        // [&] captures durante by reference, so this hook is valid only while abrir runs; every
        // call to abrir installs a new one.
        registro.definirExibicao([&](QDialog &t) {
            t.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
            // The hook assumes the dialog shown is the register. A test that opens some other
            // dialog from inside durante installs its own hook first.
            durante(static_cast<TFrCadastroGeral &>(t));
            // The result is read before hiding, while the dialog still holds what the lambda's
            // clicks set.
            const int r = t.result();
            t.hide();
            return r;
        });
        // Returns the code that was saved, or an empty string when the register is closed without
        // saving.
        return CadastroGeral(u"Cadastro de Bancos"_s, tabela, codigo, descricao, inicial);
    }
    // Reads a bank's description as stored, trailing spaces included.
    QString banco(const QString &cod)
    {
        return bd().escalar("SELECT DESC_BAN FROM BANCO WHERE COD_BAN = :C", {{"C", cod}}).texto();
    }
    RegistroTelasLocal registro;
    DialogosRoteiro roteiro;
};

} // namespace

// An initial code that is not in the table opens a new row with that code filled in.
TEST_F(CadastroGeralTeste, UnregisteredBankOpensAsNewRowWithThatCode)
{
    ASSERT_EQ(bd().escalar("SELECT Count(*) FROM BANCO WHERE COD_BAN = '999'").inteiro(), 0);
    const QString cod = abrir(u"BANCO"_s, u"COD_BAN"_s, u"DESC_BAN"_s, u"999"_s, [](TFrCadastroGeral &fr) {
        EXPECT_EQ(fr.windowTitle(), "Cadastro de Bancos");
        // A new row offers "&Incluir", keeps Excluir disabled and puts the cursor on the
        // description.
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Novo);
        EXPECT_EQ(fr.EdCodigo->text(), "999");
        EXPECT_EQ(fr.BuOK->text(), "&Incluir");
        EXPECT_FALSE(fr.BuExcluir->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
        QTest::keyClicks(fr.EdNome, u"Banco Novo"_s);
        // No answer is scripted, and the script fails on an unanswered question, so saving a new
        // row asks nothing.
        fr.BuOKClick();
    });
    EXPECT_EQ(cod, "999");
    EXPECT_EQ(banco(u"999"_s), "Banco Novo");

    // "&Fechar" returns nothing
    EXPECT_EQ(abrir(u"BANCO"_s, u"COD_BAN"_s, u"DESC_BAN"_s, u"998"_s, [](TFrCadastroGeral &fr) {
                  fr.EdNome->setText(u"Outro"_s);
                  fr.BuFecharClick();
              }),
              "");
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM BANCO WHERE COD_BAN = '998'").inteiro(), 0);
}

TEST_F(CadastroGeralTeste, BlankDescriptionOfANewRowIsRefused)
{
    const QString cod = abrir(u"BANCO"_s, u"COD_BAN"_s, u"DESC_BAN"_s, u"997"_s, [&](TFrCadastroGeral &fr) {
        // A description of spaces only counts as empty.
        fr.EdNome->setText(u"   "_s);
        fr.BuOKClick();
        // The refusal is only a message: the dialog stays open and still in Novo.
        EXPECT_EQ(roteiro.ultimo().texto, "Falta preencher alguns campos!");
        EXPECT_TRUE(fr.isVisible());
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Novo);
        fr.BuFecharClick();
    });
    EXPECT_EQ(cod, "");
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM BANCO WHERE COD_BAN = '997'").inteiro(), 0);
}

TEST_F(CadastroGeralTeste, ExistingRowAsksForConfirmationEvenUnchanged)
{
    // Stored with trailing spaces, to show what OK writes back.
    bd().executar("INSERT INTO BANCO (COD_BAN, DESC_BAN) VALUES ('990', 'Banco Antigo   ')");
    // Run twice, answering No and then Yes.
    for (bool sim : {false, true}) {
        roteiro.responder(sim, u"Confirma a alteração?"_s);
        const QString cod = abrir(u"BANCO"_s, u"COD_BAN"_s, u"DESC_BAN"_s, u"990"_s, [](TFrCadastroGeral &fr) {
            EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Editando);
            EXPECT_EQ(fr.BuOK->text(), "&Alterar");
            EXPECT_TRUE(fr.BuExcluir->isEnabled());
            // The stored spaces do not appear in the box.
            EXPECT_EQ(fr.EdNome->text(), "Banco Antigo");
            // OK asks for confirmation even with nothing changed, and either answer closes the
            // dialog.
            fr.BuOKClick();
            EXPECT_FALSE(fr.isVisible());
        });
        // No returns nothing and keeps the old text; Yes returns the code and writes back the
        // trimmed description.
        EXPECT_EQ(cod, sim ? "990" : "");
        EXPECT_EQ(banco(u"990"_s), sim ? "Banco Antigo" : "Banco Antigo   ");
    }
    // Every scripted answer was used.
    EXPECT_EQ(roteiro.respostasSobrando(), 0);
}

TEST_F(CadastroGeralTeste, NextCodeAndKeyboardEntry)
{
    // The register screen from the registry, used here only to ask for the next code.
    TFrCadastroGeral &fr = telas().tela<TFrCadastroGeral>();
    fr.Tabela = u"CONTA"_s; // empty after the upgrade
    fr.Codigo = u"COD_CON"_s;
    fr.Descricao = u"NOMEC_CON"_s;
    // An empty table proposes code 1.
    EXPECT_EQ(fr.proximoCodigo(), 1);
    fr.Tabela = u"SitCheque"_s;
    fr.Codigo = u"COD_SIT"_s;
    fr.Descricao = u"DESC_SIT"_s;
    // The same value, 5, is proposed when the register opens with no initial code.
    EXPECT_EQ(fr.proximoCodigo(), 5);

    const QString cod = abrir(u"SitCheque"_s, u"COD_SIT"_s, u"DESC_SIT"_s, {}, [](TFrCadastroGeral &fr) {
        EXPECT_EQ(fr.EdCodigo->text(), "5") << "proposed";
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Novo);
        // back to the code, type another one, Enter loads it
        QTest::keyClick(fr.EdNome, Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), fr.EdCodigo);
        EXPECT_EQ(fr.EdCodigo->selectedText(), "5");
        QTest::keyClicks(fr.EdCodigo, u"2"_s);
        // Code 2 exists, so Enter loads "Recebido" and the state becomes Editando.
        QTest::keyClick(fr.EdCodigo, Qt::Key_Return);
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Editando);
        EXPECT_EQ(fr.EdNome->text(), "Recebido");
        // a code that is no number in an integer column
        QTest::keyClick(fr.EdNome, Qt::Key_Escape);
        // "x1" in an integer column gives a message (checked after the dialog closes) and the
        // state becomes Nenhum.
        QTest::keyClicks(fr.EdCodigo, u"x1"_s);
        QTest::keyClick(fr.EdCodigo, Qt::Key_Return);
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Nenhum);
        // Pending events are processed first; the cursor is back in the code field only after
        // that.
        QTest::qWait(0);
        EXPECT_EQ(QApplication::focusWidget(), fr.EdCodigo);
        // a new situation by keys alone
        QTest::keyClicks(fr.EdCodigo, u"12"_s);
        QTest::keyClick(fr.EdCodigo, Qt::Key_Return);
        QTest::keyClicks(fr.EdNome, u"Protestado"_s);
        QTest::keyClick(fr.EdNome, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), fr.BuOK);
        QTest::keyClick(fr.BuOK, Qt::Key_Return);
    });
    // The integer warning is the only message of the whole session; the inclusion asked nothing.
    EXPECT_EQ(roteiro.textos(), QStringList{"O código deve ser um número inteiro."});
    // Any free code can be saved, not just the proposed one.
    EXPECT_EQ(cod, "12") << "gaps allowed";
    EXPECT_EQ(bd().escalar("SELECT DESC_SIT FROM SitCheque WHERE COD_SIT = 12").texto(), "Protestado");
}

TEST_F(CadastroGeralTeste, DeletingASituationNeverTakesItsChequesAlong)
{
    // A cheque that uses situation 3; situation 7 has no cheques.
    bd().executar("INSERT INTO Cheque (COD_CLI, Valor, cod_sit) VALUES (1, :V, 3)", {{"V", Money::fromRaw(1500000)}});
    bd().executar("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (7, 'Sem uso')");
    abrir(u"SitCheque"_s, u"COD_SIT"_s, u"DESC_SIT"_s, u"3"_s, [&](TFrCadastroGeral &fr) {
        // Deleting situation 3 is refused with the count of cheques, without asking, and the
        // record stays open.
        fr.BuExcluirClick();
        EXPECT_EQ(roteiro.ultimo().texto,
                  "Não é possível excluir este registro: ainda há 1 cheque recebido ligado a ele.");
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Editando);

        roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
        // setText and an explicit exit handler load code 7 as leaving the field would.
        fr.EdCodigo->setText(u"7"_s);
        fr.EdCodigoExit();
        fr.BuExcluirClick();
        // After a deletion nothing is loaded and the code field shows the next code.
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Nenhum);
        EXPECT_EQ(fr.EdCodigo->text(), "5") << "back on the code, next code proposed";
        fr.BuFecharClick();
    });
    // The cheque survives; of situations 3 and 7 only 3 is left.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Cheque").inteiro(), 1);
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM SitCheque WHERE COD_SIT IN (3, 7)").inteiro(), 1);
}

TEST_F(CadastroGeralTeste, LocalizarLoadsTheChosenCode)
{
    // The register needs a lookup screen from the registry, so this test registers a factory for
    // one.
    registro.definirFabrica<TFrPesquisa>([] { return std::make_unique<TFrPesquisa>(); });
    abrir(u"SitCheque"_s, u"COD_SIT"_s, u"DESC_SIT"_s, {}, [&](TFrCadastroGeral &fr) {
        // the lookup, shown by the register, answers "3"
        registro.definirExibicao([](QDialog &t) {
            auto &p = static_cast<TFrPesquisa &>(t);
            EXPECT_EQ(p.Tabela, "SitCheque");
            EXPECT_EQ(p.Chave, "COD_SIT");
            EXPECT_EQ(p.Nome, "DESC_SIT");
            p.CodRetorno = u"3"_s;
            return int(QDialog::Accepted);
        });
        // Triggering the action opens the lookup and loads the code it returns.
        fr.AcLocalizar->trigger();
        EXPECT_EQ(fr.EdCodigo->text(), "3");
        EXPECT_EQ(fr.EdNome->text(), "Devolvido");
        EXPECT_EQ(fr.estado(), TFrCadastroGeral::Estado::Editando);
        fr.BuFecharClick();
    });
}

TEST(Referencias, RefusalTextListsEveryUse)
{
    // No uses give an empty text; several are joined with ", " and a final " e ", and the phrase
    // takes the plural "ligados".
    EXPECT_EQ(textoExclusaoRecusada({}), "");
    EXPECT_EQ(textoExclusaoRecusada({u"2 cheques recebidos"_s, u"1 título"_s, u"3 lançamentos de contas"_s}),
              "Não é possível excluir este registro: ainda há 2 cheques recebidos, 1 título e "
              "3 lançamentos de contas ligados a ele.");
}
