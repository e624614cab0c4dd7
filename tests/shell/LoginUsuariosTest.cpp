/*
 * Tests of the login dialog, the users screen and the main window working together over the
 * USUARIO and UsuarioMenu tables. The fixture inserts users whose stored password is either a hash
 * from senhas::guardar or plain text, as an older database holds it. Screens are driven directly,
 * or through a local registry that plays the modal dialog. Results are read back from the tables,
 * from dm() and from the scripted dialog records. telaUsuarios builds the main window first,
 * because the users screen lists the window's actions as permissions. The menu's hooks let a test
 * supply the login and count how often the program ends.
 */
#include "shell/TFrCadUsuarios.h"
#include "shell/TFrLogin.h"
#include "shell/TFrMenu.h"
#include "shell/Comandos.h"
#include "shell/Senhas.h"

#include "../support/BancoApp.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace keva;

namespace {

// Fixture that owns the dialog script, an optional main window and an optional users screen. The
// later tests rely on these living across one case.
class Acesso : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        teste::TesteComBanco::SetUp();
        roteiro = std::make_unique<DialogosRoteiro>();
    }
    void TearDown() override
    {
        roteiro.reset();
        teste::TesteComBanco::TearDown();
    }

    // Inserts a user whose six rights all take the same value. senhaGuardada is stored exactly as
    // given, so a test chooses between a hash, plain text and an empty password.
    void usuario(int cod, const QString &nome, const QString &login, const QString &senhaGuardada, int direito = 1)
    {
        bd().executar(QStringLiteral("INSERT INTO USUARIO (COD_USU, NOME_USU, LOGIN_USU, SENHA_USU, CLII_USU, CLIA_USU, CLID_USU, "
                                     "CHEI_USU, CHEA_USU, CHED_USU) VALUES (:C, :N, :L, :S, :D, :D, :D, :D, :D, :D)"),
                      {{"C", cod}, {"N", nome}, {"L", login}, {"S", senhaGuardada}, {"D", direito}});
    }
    QString senhaGuardada(int cod)
    {
        return bd().escalar(QStringLiteral("SELECT SENHA_USU FROM USUARIO WHERE COD_USU = :C"), {{"C", cod}}).texto();
    }
    // Permissions of one user for one system as "Nome=Caption" sorted by Nome. The system id
    // defaults to 1, the id these screens write.
    QStringList menuDe(int cod, int sistema = 1)
    {
        const Linhas l = bd().consultar(QStringLiteral("SELECT Nome, Caption FROM UsuarioMenu WHERE COD_USU = :C AND ID_SISTEMA = :S ORDER BY Nome"),
                                        {{"C", cod}, {"S", sistema}});
        QStringList r;
        for (int i = 0; i < l.quantidade(); ++i)
            r << l.valor(i, 0).texto() + u'=' + l.valor(i, 1).texto();
        return r;
    }
    int usuarios(int cod)
    {
        return int(bd().escalar(QStringLiteral("SELECT Count(*) FROM USUARIO WHERE COD_USU = :C"), {{"C", cod}}).inteiro());
    }

    // One attempt at the login dialog; its result.
    int entrar(TFrLogin &fr, const QString &login, const QString &senha)
    {
        // FormShow prepares the dialog without a real show, so an attempt can run on a hidden
        // dialog. The result is Accepted or Rejected after one click on Entrar.
        fr.FormShow();
        fr.EdLogin->setText(login);
        fr.EdSenha->setText(senha);
        fr.BuEntrarClick();
        return fr.result();
    }

    // A main window over this database, the screens joined to it.
    TFrMenu &criarMenu(std::function<bool()> login = {})
    {
        // The login hook defaults to the real fazerLogin. The ending hook only counts calls in
        // encerrou, so a failed login can be observed without the program ending.
        TFrMenu::Ganchos g;
        g.login = login ? login : [] { return fazerLogin(); };
        g.encerrar = [this] { ++encerrou; };
        menu = std::make_unique<TFrMenu>(g);
        ligarComandos(*menu);
        return *menu;
    }

    // The screen copies the menu's action list, which becomes its list of permissions, so a menu
    // is created if there is none yet. A real show and activation is needed where a test checks
    // focus or sends keys; otherwise FormShow alone loads the screen.
    TFrCadUsuarios &telaUsuarios(bool mostrar = false)
    {
        if (!menu)
            criarMenu();
        tela = std::make_unique<TFrCadUsuarios>();
        tela->Acoes = menu->acoes();
        if (mostrar) {
            tela->show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        } else {
            tela->FormShow();
        }
        return *tela;
    }
    // Entering and leaving the code field is what loads an existing user or starts a new one for
    // that code.
    void abrirCodigo(TFrCadUsuarios &fr, const QString &codigo)
    {
        fr.EdCodigoEnter();
        fr.EdCodigo->setText(codigo);
        fr.EdCodigoExit();
    }

    std::unique_ptr<DialogosRoteiro> roteiro;
    std::unique_ptr<TFrMenu> menu;
    std::unique_ptr<TFrCadUsuarios> tela;
    // Counts calls to the menu's ending hook.
    int encerrou = 0;
};

} // namespace

// --- login ---

TEST_F(Acesso, LoginPasswordsAreExactAndLoginNamesIgnoreCase)
{
    // The stored password ends in a blank, so each case can tell exact comparison from trimmed or
    // case-blind comparison.
    usuario(2, "Maria", "maria", senhas::guardar("Abc "));
    struct Caso { const char *login; const char *senha; bool entra; const char *mensagem; };
    const Caso casos[] = {
        {"maria", "Abc ", true, nullptr},
        {"MARIA", "Abc ", true, nullptr},        // the database ignores case in logins
        {"  Maria ", "Abc ", true, nullptr},     // the login is trimmed
        {"maria", "Abc", false, "Senha Incorreta"},   // the trailing blank must be typed
        {"maria", "abc ", false, "Senha Incorreta"},  // passwords keep their case
        {"maria", " Abc ", false, "Senha Incorreta"},
        {"mario", "Abc ", false, "Não encontrou usuário"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.login + std::string("/") + c.senha);
        // Clears the messages of the previous case, so each case counts only its own.
        roteiro->limpar();
        TFrLogin fr;
        EXPECT_EQ(entrar(fr, QString::fromUtf8(c.login), QString::fromUtf8(c.senha)), c.entra ? QDialog::Accepted : QDialog::Rejected);
        // The login box is trimmed even when the attempt fails.
        EXPECT_EQ(fr.EdLogin->text(), QString::fromUtf8(c.login).trimmed());
        if (c.mensagem) {
            ASSERT_EQ(roteiro->mostrados().size(), 1);
            EXPECT_EQ(roteiro->ultimo().texto, QString::fromUtf8(c.mensagem));
            // Only the wrong-password message has its title and warning icon checked.
            if (QString::fromUtf8(c.mensagem) == QLatin1String("Senha Incorreta")) {
                EXPECT_EQ(roteiro->ultimo().titulo, "Login");
                EXPECT_EQ(roteiro->ultimo().icone, IconeMsg::Aviso);
            }
        } else {
            EXPECT_TRUE(roteiro->mostrados().isEmpty());
        }
    }
}

TEST_F(Acesso, LoginLoadsTheUserAndHisSixRights)
{
    usuario(7, "  Joana Dias", "joana", senhas::guardar("pw"), 0);
    // Rights start at 0. CLIA and CHED are set to 1, and CHEI is made null to show that null reads
    // as no right.
    bd().executar("UPDATE USUARIO SET CLIA_USU = 1, CHED_USU = 1, CHEI_USU = NULL WHERE COD_USU = 7");
    TFrLogin fr;
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fr));
    EXPECT_EQ(QApplication::focusWidget(), fr.EdLogin);
    QTest::keyClicks(fr.EdLogin, "JOANA");
    QTest::keyClick(fr.EdLogin, Qt::Key_Return); // leaves "Login": the name appears
    EXPECT_EQ(fr.EdNome->text(), "  Joana Dias");
    EXPECT_EQ(QApplication::focusWidget(), fr.EdSenha);
    EXPECT_EQ(fr.EdSenha->echoMode(), QLineEdit::Password);

    QTest::keyClicks(fr.EdSenha, "pw");
    fr.BuEntrarClick();
    EXPECT_EQ(fr.result(), QDialog::Accepted);
    // The password box is emptied after a successful login.
    EXPECT_TRUE(fr.EdSenha->text().isEmpty()) << "the typed password is not kept";
    EXPECT_EQ(dm().CodUsu, "7");
    EXPECT_EQ(dm().NomeVendedor, "  Joana Dias");
    EXPECT_FALSE(dm().CLII_USU);
    EXPECT_TRUE(dm().CLIA_USU);
    EXPECT_FALSE(dm().CLID_USU);
    EXPECT_FALSE(dm().CHEI_USU) << "null is no right";
    EXPECT_FALSE(dm().CHEA_USU);
    EXPECT_TRUE(dm().CHED_USU);
}

TEST_F(Acesso, EmptyFieldsAndAnEmptyStoredPasswordNeverLogIn)
{
    usuario(3, "Sem Senha", "semsenha", "");
    TFrLogin fr;
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fr));

    // A blank login is trimmed to empty and refused without a message, with focus returned to the
    // login box.
    EXPECT_EQ(entrar(fr, "   ", "x"), QDialog::Rejected);
    EXPECT_EQ(fr.EdLogin->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), fr.EdLogin);

    EXPECT_EQ(entrar(fr, "semsenha", ""), QDialog::Rejected);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdSenha) << "an empty password is never checked";
    EXPECT_TRUE(roteiro->mostrados().isEmpty());

    // A single blank is a real password attempt, checked against the empty stored one and refused
    // with a message.
    EXPECT_EQ(entrar(fr, "semsenha", " "), QDialog::Rejected);
    EXPECT_EQ(roteiro->textos(), QStringList{"Senha Incorreta"});
    EXPECT_EQ(QApplication::focusWidget(), fr.EdSenha);
    EXPECT_TRUE(fr.isVisible()) << "the dialog stays";
}

TEST_F(Acesso, APasswordOfAnOlderDatabaseIsReplacedByItsHashAtTheFirstLogin)
{
    usuario(2, "Maria", "maria", "Velha Senha");
    TFrLogin fr;
    // Plain stored passwords are compared exactly, so the lower-case attempt fails and leaves the
    // row alone.
    EXPECT_EQ(entrar(fr, "maria", "velha senha"), QDialog::Rejected);
    EXPECT_EQ(senhaGuardada(2), "Velha Senha") << "a refused attempt changes nothing";

    // The first successful match against plain text rewrites the row with an argon2id hash of the
    // same password.
    EXPECT_EQ(entrar(fr, "maria", "Velha Senha"), QDialog::Accepted);
    const QString agora = senhaGuardada(2);
    EXPECT_TRUE(agora.startsWith("$argon2id$")) << agora.toStdString();
    EXPECT_EQ(senhas::conferir("Velha Senha", agora), senhas::Resultado::Aceita);

    EXPECT_EQ(entrar(fr, "maria", "Velha Senha"), QDialog::Accepted) << "the hash logs in";
    EXPECT_EQ(senhaGuardada(2), agora) << "a current hash is left alone";
    EXPECT_EQ(entrar(fr, "maria", agora), QDialog::Rejected) << "the hash text is no password";
}

TEST_F(Acesso, LeavingTheLoginWithoutSuccessClosesTheConnection)
{
    {
        TFrLogin fr;
        fr.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fr));
        // The fixture starts with an open connection, so a change here comes from leaving the
        // dialog.
        ASSERT_TRUE(dm().conectado());
        fr.BuSairClick();
        EXPECT_EQ(fr.result(), QDialog::Rejected);
        EXPECT_FALSE(dm().conectado());
    }
    // The database is asked for again so that the second dialog starts with a connection to lose.
    dm().bd();
    TFrLogin fr;
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fr));
    fr.close(); // the window closed in any other way
    EXPECT_FALSE(dm().conectado());
    EXPECT_EQ(fr.result(), QDialog::Rejected);
}

TEST_F(Acesso, TheMainWindowAsksForTheLoginAndEndsWhenItFails)
{
    // Giving user 1 a password makes the main window ask for the login when shown.
    bd().executar("UPDATE USUARIO SET SENHA_USU = :S WHERE COD_USU = 1", {{"S", senhas::guardar("adm")}});
    RegistroTelasLocal registro;
    // The registry answers the login with Sair, so the login fails and the ending hook runs once.
    registro.definirExibicao([](QDialog &t) { return static_cast<TFrLogin &>(t).BuSairClick(), t.result(); });
    criarMenu().show();
    EXPECT_EQ(encerrou, 1);
    EXPECT_FALSE(dm().conectado());
}

// --- users screen ---

TEST_F(Acesso, ThePermissionListIsSortedByCategoryThenCaptionWithHeadingsInTwoColumns)
{
    TFrCadUsuarios &fr = telaUsuarios();
    const auto &e = fr.entradas();
    // One entry per menu action, including actions without a command.
    ASSERT_EQ(e.size(), menu->acoes().size()) << "every action, commandless ones too";
    QStringList categorias, etiquetas, arquivo;
    for (const auto &x : e) {
        if (categorias.isEmpty() || categorias.last() != x.Categoria)
            categorias << x.Categoria;
        if (x.Categoria == "Etiquetas")
            etiquetas << x.Caption;
        if (x.Categoria == "Arquivo")
            arquivo << x.Caption;
    }
    EXPECT_EQ(categorias, (QStringList{"Arquivo", "Cadastro", "Etiquetas", "Operações", "Pesquisa", "Relatórios"}));
    EXPECT_EQ(arquivo, (QStringList{"Ajuda", "Atualizar Sistema", "Configura Leitora", "Configuração", "Sobre"}));
    EXPECT_EQ(etiquetas, (QStringList{"Acompanhamento", "Cargas", "Conferir Carga", "Devoluções", "Etiquetas Faturas", "Financeiro",
                                      "Pedido/Orçamento", "Pós Venda", "Produtos", "Viagem"}));
    EXPECT_EQ(e.front().Nome, "AcAjuda");

    // Headings over their actions, down the first column and on into the second.
    ASSERT_EQ(fr.ListaMenu->columnCount(), 2);
    const int linhas = fr.ListaMenu->rowCount();
    // Maps an item number to its cell down the columns: row is item % linhas and column is item /
    // linhas. With 40 rows, item 41 is row 1 of column 1.
    auto celula = [&](int item) { return fr.ListaMenu->item(item % linhas, item / linhas); };
    EXPECT_EQ(celula(0)->text(), "Arquivo");
    EXPECT_FALSE(celula(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(celula(1)->text(), "Ajuda");
    EXPECT_TRUE(celula(1)->flags() & Qt::ItemIsUserCheckable);
    int titulos = 0;
    // Scans two full columns; cells past the last item are null, hence the check before reading
    // the font.
    for (int i = 0; i < 2 * linhas; ++i)
        if (celula(i) && celula(i)->font().bold())
            ++titulos;
    // Six bold headings, one per category listed above.
    EXPECT_EQ(titulos, 6);
    EXPECT_FALSE(celula(linhas - 1)->font().bold()) << "no heading ends the first column";
    for (const auto &x : e)
        EXPECT_EQ(celula(x.Item)->data(Qt::UserRole).toString(), x.Nome);
    // The two columns hold the entries plus six headings. With 60 entries the bound is 68 / 2 + 1
    // = 35 rows, where the 66 cells need 33.
    EXPECT_LE(linhas, int(e.size() + 8) / 2 + 1);
}

TEST_F(Acesso, UserOneHasEverythingLockedAndCannotBeDeleted)
{
    TFrCadUsuarios &fr = telaUsuarios(true);
    EXPECT_EQ(fr.windowTitle(), "Cadastro de Usuários");
    // The screen opens on code 1 with Confirmar still disabled until the code is entered.
    EXPECT_EQ(fr.EdCodigo->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCodigo);
    EXPECT_FALSE(fr.BuConfirmar->isEnabled());
    QTest::keyClick(fr.EdCodigo, Qt::Key_Return);
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Editando);
    EXPECT_EQ(fr.EdNome->text(), "Administrador");
    // User 1 has every permission marked, and the lists and right boxes are disabled so they
    // cannot be changed.
    EXPECT_EQ(fr.marcados().size(), qsizetype(fr.entradas().size()));
    EXPECT_FALSE(fr.ListaMenu->isEnabled());
    EXPECT_FALSE(fr.GbClientes->isEnabled());
    EXPECT_FALSE(fr.GbCheques->isEnabled());
    EXPECT_EQ(fr.BuConfirmar->text(), "&Alterar");
    EXPECT_FALSE(fr.BuExcluir->isEnabled());
    fr.BuExcluirClick(); // no question: the roteiro would throw
    EXPECT_EQ(usuarios(1), 1);

    // Entering the code again closes the user.
    QTest::keyClick(fr.EdNome, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCodigo);
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Fechado);
    EXPECT_TRUE(fr.marcados().isEmpty());
    EXPECT_FALSE(fr.BuConfirmar->isEnabled());
    EXPECT_EQ(fr.EdNome->text(), "");
}

TEST_F(Acesso, ANewUserNeedsNameAndLoginThenHisRowAndPermissionsAreSaved)
{
    TFrCadUsuarios &fr = telaUsuarios(true);
    fr.EdCodigo->selectAll();
    // The code box accepts digits only, so the "x" is dropped.
    QTest::keyClicks(fr.EdCodigo, "2x"); // letters are not typed in a code
    EXPECT_EQ(fr.EdCodigo->text(), "2");
    QTest::keyClick(fr.EdCodigo, Qt::Key_Return);
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Inserindo);
    EXPECT_EQ(fr.BuConfirmar->text(), "&Incluir");
    EXPECT_TRUE(fr.BuConfirmar->isEnabled());
    EXPECT_FALSE(fr.BuExcluir->isEnabled());
    EXPECT_TRUE(fr.ListaMenu->isEnabled());
    // A new user starts with all six rights ticked and no permission marked.
    for (QCheckBox *c : {fr.CkCliInserir, fr.CkCliAlterar, fr.CkCliExcluir, fr.CkCheInserir, fr.CkCheAlterar, fr.CkCheExcluir})
        EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(fr.marcados().isEmpty());

    // A name of blanks counts as empty, and focus goes to the first missing field.
    fr.EdNome->setText("   ");
    fr.BuConfirmarClick();
    EXPECT_EQ(roteiro->textos(), QStringList{"Falta preencher alguns campos!"});
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
    fr.EdNome->setText("Pedro");
    fr.EdLogin->setText(" ");
    fr.BuConfirmarClick();
    EXPECT_EQ(roteiro->textos().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdLogin);
    EXPECT_EQ(usuarios(2), 0);
    EXPECT_TRUE(menuDe(2).isEmpty());

    // The login is saved trimmed. The unticked "delete cheques" box gives CHED_USU 0, and each
    // marked action is stored with its caption for system 1.
    fr.EdLogin->setText(" pedro ");
    fr.EdSenha->setFocus();
    QTest::keyClicks(fr.EdSenha, "Pw 1");
    fr.CkCheExcluir->setChecked(false);
    fr.marcar("CadCheques", true);
    fr.marcar("AcCaixa", true);
    fr.BuConfirmarClick();
    EXPECT_EQ(roteiro->textos().size(), 2) << "a new user is saved without a question";
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCodigo);
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Fechado);

    const Linhas u = bd().consultar("SELECT * FROM USUARIO WHERE COD_USU = 2");
    ASSERT_EQ(u.quantidade(), 1);
    EXPECT_EQ(u.valor(0, "NOME_USU").texto(), "Pedro");
    EXPECT_EQ(u.valor(0, "LOGIN_USU").texto(), "pedro");
    EXPECT_EQ(u.valor(0, "CHEI_USU").inteiro(), 1);
    EXPECT_EQ(u.valor(0, "CHED_USU").inteiro(), 0);
    EXPECT_EQ(senhas::conferir("Pw 1", u.valor(0, "SENHA_USU").texto()), senhas::Resultado::Aceita);
    EXPECT_EQ(menuDe(2), (QStringList{"AcCaixa=Caixa", "CadCheques=Cheques"}));
}

TEST_F(Acesso, EditingAsksFirstAndRewritesOnlyThisSystemsRows)
{
    // The name is stored with trailing blanks to show that the screen trims it when loading and
    // saving.
    usuario(4, "Ana  ", "ana", senhas::guardar("a"));
    bd().executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption, ID_SISTEMA) VALUES (4, 'CadClientes', 'Clientes', 1)");
    bd().executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption, ID_SISTEMA) VALUES (4, 'AcBackup', 'Backup', 7)");
    // Only the exact "CadClientes" row of system 1 is marked. The lower-case "acbackup" of system
    // 1 matches no action, and system 7's row is ignored.
    bd().executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption, ID_SISTEMA) VALUES (4, 'acbackup', 'Backup', 1)");
    const QString hash = senhaGuardada(4);
    TFrCadUsuarios &fr = telaUsuarios();
    abrirCodigo(fr, "4");
    EXPECT_EQ(fr.EdNome->text(), "Ana");
    EXPECT_EQ(fr.marcados(), QStringList{"CadClientes"}) << "names must match exactly, and only this system's rows count";
    EXPECT_TRUE(fr.BuExcluir->isEnabled());

    fr.marcar("CadClientes", false);
    fr.marcar("RelCheques", true);
    // Refusing the question leaves every row, and the screen stays in editing.
    roteiro->responder(false, "Confirma a alteração?");
    fr.BuConfirmarClick();
    EXPECT_EQ(menuDe(4), (QStringList{"acbackup=Backup", "CadClientes=Clientes"}));
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Editando);

    // Accepting replaces all of this user's system 1 rows, including the unmatched "acbackup",
    // with the marked set. System 7's row stays.
    roteiro->responder(true, "Confirma a alteração?");
    fr.BuConfirmarClick();
    EXPECT_EQ(menuDe(4), QStringList{"RelCheques=Cheques"});
    EXPECT_EQ(menuDe(4, 7), QStringList{"AcBackup=Backup"});
    EXPECT_EQ(bd().escalar("SELECT NOME_USU FROM USUARIO WHERE COD_USU = 4").texto(), "Ana");
    EXPECT_EQ(senhaGuardada(4), hash) << "an untouched password stays as it was";
}

TEST_F(Acesso, ALoginAlreadyInUseIsRefusedWithAClearMessage)
{
    usuario(2, "Maria", "maria", "");
    TFrCadUsuarios &fr = telaUsuarios();
    abrirCodigo(fr, "3");
    fr.marcar("CadCheques", true);
    fr.EdNome->setText("Outra Maria");
    // Logins are compared without case, so "MARIA" clashes with user 2's "maria".
    fr.EdLogin->setText("MARIA");
    fr.BuConfirmarClick();
    ASSERT_EQ(roteiro->mostrados().size(), 1);
    EXPECT_EQ(roteiro->ultimo().texto, "O login \"MARIA\" já pertence ao usuário 2 - Maria.\nEscolha outro login.");
    EXPECT_EQ(usuarios(3), 0);
    EXPECT_TRUE(menuDe(3).isEmpty()) << "nothing of the user is saved";
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Inserindo);

    fr.EdLogin->setText("maria2");
    fr.BuConfirmarClick();
    // A new user is saved without a question, so no message is added.
    EXPECT_EQ(usuarios(3), 1);
    // the user himself keeps his login
    abrirCodigo(fr, "2");
    roteiro->responder(true, "Confirma a alteração?");
    fr.BuConfirmarClick();
    // Saving user 2 with his own login shows only the confirmation question, which brings the
    // count from one to two with no clash message.
    EXPECT_EQ(roteiro->mostrados().size(), 2);
}

TEST_F(Acesso, DeletingAUserKeepsHisPermissionsForTheNextUserWithTheCode)
{
    usuario(5, "Caio", "caio", "");
    bd().executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption, ID_SISTEMA) VALUES (5, 'AcDepositar', 'Depositar', 1)");
    TFrCadUsuarios &fr = telaUsuarios();
    abrirCodigo(fr, "5");
    roteiro->responder(false, "Confirma a exclusão do registro?");
    fr.BuExcluirClick();
    // Refusing the question keeps the user.
    EXPECT_EQ(usuarios(5), 1);
    roteiro->responder(true, "Confirma a exclusão do registro?");
    fr.BuExcluirClick();
    EXPECT_EQ(usuarios(5), 0);
    // The deleted user's UsuarioMenu rows are left in the table.
    EXPECT_EQ(menuDe(5), QStringList{"AcDepositar=Depositar"});
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Fechado);

    abrirCodigo(fr, "5");
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Inserindo);
    // A new user on the same code starts with those leftover permissions marked.
    EXPECT_EQ(fr.marcados(), QStringList{"AcDepositar"});
}

TEST_F(Acesso, AUserWithRecordsInHisNameIsNotDeleted)
{
    usuario(6, "Rui", "rui", "");
    // A cheque recorded under user 6 is what blocks the deletion.
    bd().executar("INSERT INTO Cheque (Valor, COD_USU) VALUES (:V, 6)", {{"V", Money::fromUnits(10)}});
    TFrCadUsuarios &fr = telaUsuarios();
    abrirCodigo(fr, "6");
    roteiro->responder(true, "Confirma a exclusão do registro?");
    fr.BuExcluirClick();
    EXPECT_EQ(roteiro->ultimo().texto, "Este usuário não pode ser excluído: há lançamentos registrados em seu nome.");
    EXPECT_EQ(usuarios(6), 1);
}

TEST_F(Acesso, ThePasswordFieldNeverShowsTheStoredOneAndReplacesItOnlyWhenTyped)
{
    usuario(2, "Maria", "maria", "antiga");
    TFrCadUsuarios &fr = telaUsuarios(true);
    abrirCodigo(fr, "2");
    EXPECT_FALSE(fr.EdSenha->text().contains("antiga"));
    // The box shows a non-empty mask instead of the stored text.
    EXPECT_FALSE(fr.EdSenha->text().isEmpty()) << "a password is there";

    // saved untouched: the old password becomes its hash
    roteiro->responder(true);
    // Saving with the mask untouched turns the plain "antiga" into its hash.
    fr.BuConfirmarClick();
    const QString h = senhaGuardada(2);
    EXPECT_EQ(senhas::conferir("antiga", h), senhas::Resultado::Aceita);

    // typed after the mask: only what was typed counts
    abrirCodigo(fr, "2");
    fr.EdSenha->setFocus();
    fr.EdSenha->end(false);
    // Typing after the mask replaces it, so the box holds only the typed "Nova".
    QTest::keyClicks(fr.EdSenha, "Nova");
    EXPECT_EQ(fr.EdSenha->text(), "Nova");
    roteiro->responder(true);
    fr.BuConfirmarClick();
    EXPECT_EQ(senhas::conferir("Nova", senhaGuardada(2)), senhas::Resultado::Aceita);

    // one Backspace empties it: no password
    abrirCodigo(fr, "2");
    fr.EdSenha->setFocus();
    QTest::keyClick(fr.EdSenha, Qt::Key_Backspace);
    EXPECT_EQ(fr.EdSenha->text(), "");
    roteiro->responder(true);
    fr.BuConfirmarClick();
    // An emptied box stores an empty password.
    EXPECT_EQ(senhaGuardada(2), "");
}

TEST_F(Acesso, TheLookupPutsTheChosenCodeAndOpensTheUser)
{
    usuario(9, "Zeca", "zeca", "");
    RegistroTelasLocal registro;
    QString tabela;
    // Plays the lookup dialog. It records the table, key and name columns it was given, then
    // returns code 9 as chosen.
    registro.definirExibicao([&](QDialog &t) {
        auto &p = static_cast<TFrPesquisa &>(t);
        tabela = p.Tabela + u'.' + p.Chave + u'.' + p.Nome;
        p.CodRetorno = "9";
        return int(QDialog::Accepted);
    });
    TFrCadUsuarios &fr = telaUsuarios(true);
    QTest::keyClick(fr.EdCodigo, Qt::Key_F3);
    EXPECT_EQ(tabela, "USUARIO.COD_USU.NOME_USU");
    EXPECT_EQ(fr.EdCodigo->text(), "9");
    EXPECT_EQ(fr.EdNome->text(), "Zeca");
    EXPECT_EQ(fr.estado(), TFrCadUsuarios::Estado::Editando);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
}

// --- the whole road: screen, next start, login, permissions ---

TEST_F(Acesso, RemovingUserOnesPasswordRemovesTheLoginAtTheNextStart)
{
    RegistroTelasLocal registro;
    int logins = 0;
    // Every login dialog is counted and answered with user 1's login and the password set below.
    registro.definirExibicao([&](QDialog &t) {
        ++logins;
        auto &l = static_cast<TFrLogin &>(t);
        return entrar(l, "administrador", "Adm 1");
    });
    // the administrator gives himself a password
    TFrCadUsuarios &fr = telaUsuarios(true);
    // Return on the preloaded code 1 opens the administrator.
    QTest::keyClick(fr.EdCodigo, Qt::Key_Return);
    fr.EdSenha->setFocus();
    QTest::keyClicks(fr.EdSenha, "Adm 1");
    roteiro->responder(true, "Confirma a alteração?");
    fr.BuConfirmarClick();
    // The screen is closed before the next window, standing in for a restart.
    tela.reset();

    // With a password now stored, showing the window asks for the login once and does not end the
    // program.
    criarMenu().show();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(encerrou, 0);
    EXPECT_EQ(dm().CodUsu, "1");

    // and takes it away again
    TFrCadUsuarios &fr2 = telaUsuarios(true);
    QTest::keyClick(fr2.EdCodigo, Qt::Key_Return);
    fr2.EdSenha->setFocus();
    // Selecting all and deleting clears the mask, so an empty password is stored.
    fr2.EdSenha->selectAll();
    QTest::keyClick(fr2.EdSenha, Qt::Key_Delete);
    roteiro->responder(true, "Confirma a alteração?");
    fr2.BuConfirmarClick();
    EXPECT_EQ(senhaGuardada(1), "");
    tela.reset();

    criarMenu().show();
    // With no password stored, the new window does not ask for the login, so the count stays at
    // one.
    EXPECT_EQ(logins, 1) << "no login at the next start";
}

TEST_F(Acesso, AUserSavedWithNothingCheckedSeesEveryActionDisabled)
{
    // Gives user 1 a password, so the next window asks for a login.
    bd().executar("UPDATE USUARIO SET SENHA_USU = :S WHERE COD_USU = 1", {{"S", senhas::guardar("adm")}});
    TFrCadUsuarios &fr = telaUsuarios();
    abrirCodigo(fr, "2");
    fr.EdNome->setText("Joao");
    fr.EdLogin->setText("joao");
    fr.EdSenha->setText("pw");
    // The signal is sent by hand so the screen treats the text as a typed password rather than the
    // mask.
    emit fr.EdSenha->textEdited("pw");
    // No permission is marked. Only CLID is unticked, leaving CHED at its default of ticked.
    fr.CkCliExcluir->setChecked(false);
    fr.BuConfirmarClick();
    ASSERT_EQ(usuarios(2), 1);
    EXPECT_TRUE(menuDe(2).isEmpty());
    tela.reset();

    RegistroTelasLocal registro;
    // Logs in as the new user, with the login in another case.
    registro.definirExibicao([&](QDialog &t) { return entrar(static_cast<TFrLogin &>(t), "JOAO", "pw"); });
    TFrMenu &m = criarMenu();
    m.show();
    EXPECT_EQ(dm().CodUsu, "2");
    EXPECT_EQ(dm().NomeVendedor, "Joao");
    EXPECT_FALSE(dm().CLID_USU);
    EXPECT_TRUE(dm().CHED_USU);
    // With no UsuarioMenu rows for this user, every action of the window is disabled.
    for (QAction *a : m.acoes())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}
