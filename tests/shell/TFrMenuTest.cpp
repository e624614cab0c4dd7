/*
 * Tests the main menu window against a freshly created and upgraded database, and the check that a
 * downloaded updater is signed. The fixture injects hooks through TFrMenu::Ganchos that count
 * upgrades, logins and shutdowns and supply today's date, so tests can move time and decide the
 * login outcome. Each test builds the menu through criarMenu after setting up rows in the
 * database, then drives methods such as AplicarPermissaoMenu, listaChequeDia or close and checks
 * actions, settings in the ini file and the dialogs recorded by DialogosRoteiro.
 */
#include "shell/TFrMenu.h"

#include "common/report/Desktop.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/values/DataHora.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "shell/Atualizacao.h"

#include <QAction>
#include <QLabel>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace keva;

namespace {

// A new installation brought to the current shape, with its data module.
class MenuTeste : public ::testing::Test {
protected:
    // The database password variable is set first, before the database file is created and the
    // data module opened; the schema is then upgraded and the interest variables loaded, in that
    // order.
    void SetUp() override
    {
        qputenv("CHEQUESKEVA_DB_PASSWORD", "senha-menu");
        ASSERT_TRUE(dir.isValid());
        schema::criarBancoNovo(dir.filePath("Cheques.her"), senhaBancoDados());
        dm = std::make_unique<TDM>(dir.path());
        definirDM(dm.get());
        ASSERT_TRUE(dm->DataModuleCreate());
        schema::AtualizarBd(dm->bd(), dm->ini(), false);
        dm->AtualizarVariaveisJuro();
    }
    void TearDown() override
    {
        // The menu is destroyed while the data module is still registered, and only then is the
        // registration cleared.
        menu.reset();
        definirDM(nullptr);
        qunsetenv("CHEQUESKEVA_DB_PASSWORD");
    }
    // Each hook counts its calls; login answers loginAceito and hoje answers dataDeHoje, so a test
    // changes those fields to steer the menu. Calling criarMenu again replaces and destroys the
    // previous menu.
    TFrMenu &criarMenu()
    {
        TFrMenu::Ganchos g;
        g.atualizarBd = [this](bool) { ++upgrades; };
        g.login = [this] { ++logins; return loginAceito; };
        g.encerrar = [this] { ++encerrou; };
        g.hoje = [this] { return dataDeHoje; };
        menu = std::make_unique<TFrMenu>(g);
        return *menu;
    }
    void cheque(QDate vencimento, const char *valor)
    {
        // Inserts a cheque with situation 1; Money::parse takes comma decimals such as "200,25".
        dm->bd().executar("INSERT INTO Cheque (Vencimento, Valor, cod_sit) VALUES (:V, :M, 1)",
                          {{"V", vencimento}, {"M", Money::parse(valor).value()}});
    }
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrMenu> menu;
    // Starts at the real date when the fixture is built; tests shift it to simulate days passing.
    QDate dataDeHoje = hoje();
    int upgrades = 0, logins = 0, encerrou = 0;
    bool loginAceito = true;
};

} // namespace

TEST_F(MenuTeste, CreationRunsTheUpgradeAndSelectsCadastro)
{
    TFrMenu &m = criarMenu();
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(m.windowTitle(), "Controle de Cheques KEVA");
    EXPECT_EQ(m.barra()->tabText(m.barra()->currentIndex()), "Cadastro");
    // The menu registers 51 actions, and F7 and F8 are shortcuts for cheques and issued cheques.
    EXPECT_EQ(m.acoes().size(), 51u);
    EXPECT_EQ(m.acao("CadCheques")->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(m.acao("AcChequeEmitidos")->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(m.acao("AcDefenirSenha")->property("categoria").toString(), "Operações");
    EXPECT_EQ(m.acao("AcListaCargas")->property("categoria").toString(), "Etiquetas");
}

TEST_F(MenuTeste, ChequesDueTodayEntry)
{
    // Due tomorrow, so it must not count as due today.
    cheque(dataDeHoje.addDays(1), "50");
    TFrMenu &m = criarMenu();
    m.show();
    EXPECT_TRUE(m.entradaChequeDia()->isHidden()) << "no cheque due today";

    cheque(dataDeHoje, "1000");
    cheque(dataDeHoje, "200,25");
    cheque(dataDeHoje, "34,25");
    // Re-reads the due cheques: 1000 + 200,25 + 34,25 gives 3 cheques totalling R$ 1.234,50, while
    // the 50 due tomorrow is left out.
    m.listaChequeDia();
    EXPECT_FALSE(m.entradaChequeDia()->isHidden());
    EXPECT_EQ(m.entradaChequeDia()->text(), "Cheques Vencendo\n3 = R$ 1.234,50");
}

TEST_F(MenuTeste, PermissionsOfAUserMatchNamesExactly)
{
    TFrMenu &m = criarMenu();
    // Only these three actions get commands; an action without a command stays disabled even for
    // user 1.
    for (const char *n : {"CadClientes", "CadCheques", "AcDepositar"}) m.definirComando(n, [] {});
    dm->bd().executar("INSERT INTO Usuario (COD_USU, NOME_USU, LOGIN_USU, SENHA_USU) VALUES (2, 'Maria', 'maria', '')");
    dm->bd().executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption, ID_SISTEMA) VALUES (2, 'CadCheques', 'Cheques', 1)");
    // Stored in lower case, so it must not enable the action named CadClientes.
    dm->bd().executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption, ID_SISTEMA) VALUES (2, 'cadclientes', 'Clientes', 7)");
    dm->CodUsu = "2";
    dm->CLII_USU = false;
    m.AplicarPermissaoMenu();
    EXPECT_TRUE(m.acao("CadCheques")->isEnabled());
    EXPECT_FALSE(m.acao("CadClientes")->isEnabled()) << "case must match";
    EXPECT_FALSE(m.acao("AcDepositar")->isEnabled());
    EXPECT_FALSE(m.acao("AcSair")->isEnabled());
    // Applying permissions must not change the rights flag set at login.
    EXPECT_FALSE(dm->CLII_USU) << "the login's rights stay";

    // nothing granted: every action off
    dm->bd().executar("DELETE FROM UsuarioMenu");
    m.AplicarPermissaoMenu();
    for (QAction *a : m.acoes()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    // user 1 has everything that exists
    dm->CodUsu.clear();
    m.AplicarPermissaoMenu();
    EXPECT_EQ(dm->CodUsu, "1");
    EXPECT_TRUE(dm->CLII_USU);
    EXPECT_TRUE(m.acao("CadClientes")->isEnabled());
    EXPECT_TRUE(m.acao("AcSair")->isEnabled());
    EXPECT_FALSE(m.acao("AcCaixa")->isEnabled()) << "an action without a command stays off";
}

TEST_F(MenuTeste, LoginOnlyWhenUserOneHasAPassword)
{
    // A password of blanks counts as none, so no login is asked and the user becomes 1.
    dm->bd().executar("UPDATE Usuario SET SENHA_USU = '   ' WHERE COD_USU = 1");
    {
        TFrMenu &m = criarMenu();
        m.show();
        EXPECT_EQ(logins, 0) << "blanks are no password";
        EXPECT_EQ(dm->CodUsu, "1");
    }
    dm->bd().executar("UPDATE Usuario SET SENHA_USU = 'x' WHERE COD_USU = 1");
    // With a real password and a refused login, the login hook runs once and the shutdown hook
    // follows.
    loginAceito = false;
    TFrMenu &m = criarMenu();
    m.show();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(encerrou, 1) << "no login, no application";
    // Showing the window again must not ask for the login a second time.
    m.hide();
    m.show();
    EXPECT_EQ(logins, 1) << "asked once per run";
}

TEST_F(MenuTeste, BackupReminderOnClose)
{
    // Records every dialog shown and supplies scripted answers while it lives.
    DialogosRoteiro roteiro;
    {
        TFrMenu &m = criarMenu();
        m.show();
        m.close();
        EXPECT_TRUE(roteiro.mostrados().isEmpty()) << "a new installation is not reminded";
        // Closing stores today's date as the last backup date, so a new installation starts with
        // no reminder.
        EXPECT_EQ(dm->ini().lerData("Backup", "Ultimo"), dataDeHoje);
        EXPECT_EQ(encerrou, 1);
    }
    // After exactly 30 days no question is asked; one more day brings a single question titled
    // "Cheques KEVA", which the script answers No.
    dataDeHoje = dataDeHoje.addDays(30);
    // Reopens the data module before each new menu, as the previous menu was closed.
    ASSERT_TRUE(dm->DataModuleCreate());
    criarMenu().close();
    EXPECT_TRUE(roteiro.mostrados().isEmpty()) << "exactly 30 days: no question";

    dataDeHoje = dataDeHoje.addDays(1);
    ASSERT_TRUE(dm->DataModuleCreate());
    roteiro.responder(false, "É extramamente importante realizar backup,\nrealizar backup agora");
    criarMenu().close();
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_EQ(roteiro.ultimo().titulo, "Cheques KEVA");
}

TEST_F(MenuTeste, PanelStateAndLimitsAction)
{
    TFrMenu &m = criarMenu();
    m.show();
    EXPECT_FALSE(m.acao("AcDefinirLimites")->isVisible());
    // The collapsed panel state is saved on close and restored by the next menu.
    m.recolherPainel(true);
    m.close();
    EXPECT_TRUE(dm->ini().lerBooleano("MenuEsquerda", "Visivel"));

    ASSERT_TRUE(dm->DataModuleCreate());
    // The limits action depends on UsarLimite; after reloading the interest variables,
    // ConfiguracaoDepois shows it without a new menu.
    dm->bd().executar("UPDATE Config SET UsarLimite = 1");
    TFrMenu &n = criarMenu();
    n.show();
    EXPECT_TRUE(n.painelRecolhido());
    dm->AtualizarVariaveisJuro();
    n.ConfiguracaoDepois();
    EXPECT_TRUE(n.acao("AcDefinirLimites")->isVisible()) << "without restarting";

    // Figure option 1 in the ini file hides the figure once the configuration is applied again.
    dm->ini().escreverInteiro("Figura", "Opcao", 1);
    n.ConfiguracaoDepois();
    EXPECT_FALSE(n.figuraVisivel());
}

TEST(Atualizacao, OnlyASignedUpdaterIsTrusted)
{
    // Generates a fresh key pair and signs the program bytes with a detached signature.
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray programa("#!/bin/sh\necho atualizando\n");
    QByteArray assinatura(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(assinatura.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(programa.constData()), programa.size(), sk);
    const QByteArray chave(reinterpret_cast<const char *>(pk), sizeof pk);
    EXPECT_TRUE(assinaturaValida(programa, assinatura, chave));
    // One appended byte, an empty key or a too-short signature must each make verification fail.
    EXPECT_FALSE(assinaturaValida(programa + " ", assinatura, chave));
    EXPECT_FALSE(assinaturaValida(programa, assinatura, QByteArray()));
    EXPECT_FALSE(assinaturaValida(programa, QByteArray("curta"), chave));

    QTemporaryDir dir;
    // The updater file and its signature in a sibling ".sig" file are written side by side.
    const QString caminho = dir.filePath(nomeAtualizador());
    QFile f(caminho), s(caminho + ".sig");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && s.open(QIODevice::WriteOnly));
    f.write(programa);
    s.write(assinatura);
    f.close();
    s.close();
    qunsetenv("CHEQUESKEVA_UPDATE_PUBLIC_KEY");
    EXPECT_FALSE(atualizadorVerificado(caminho)) << "no key configured: nothing is trusted";
    // The public key is read from the environment as hex; with it set the signed file verifies,
    // and it is removed again so later tests see no key.
    qputenv("CHEQUESKEVA_UPDATE_PUBLIC_KEY", chave.toHex());
    EXPECT_TRUE(atualizadorVerificado(caminho));
    qunsetenv("CHEQUESKEVA_UPDATE_PUBLIC_KEY");
}

TEST_F(MenuTeste, HelpAndTheSystemPageTellTheAddressWhenNothingOpensIt)
{
    TFrMenu &m = criarMenu();
    auto *pagina = m.findChild<QLabel *>("LinkPagina");
    ASSERT_NE(pagina, nullptr);
    // The label text holds a link with its address in double quotes; section takes the text
    // between the first and second quote.
    const QString enderecoPagina = pagina->text().section('"', 1, 1);
    ASSERT_TRUE(enderecoPagina.startsWith("https://"));

    QList<QUrl> pedidos;
    bool abre = false;
    // Replaces the desktop opener so that nothing opens; each request is recorded and answered
    // with abre.
    acoesDesktop().abrirEndereco = [&](const QUrl &u) { pedidos << u; return abre; };
    DialogosRoteiro roteiro;
    m.AcAjudaExecute();
    emit pagina->linkActivated(enderecoPagina);
    // Help asks for a PDF and the link asks for the page; as neither opened, each shows a dialog
    // containing its address.
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_TRUE(pedidos[0].toString().endsWith(".pdf"));
    EXPECT_EQ(pedidos[1].toString(), enderecoPagina);
    ASSERT_EQ(roteiro.mostrados().size(), 2);
    EXPECT_TRUE(roteiro.mostrados()[0].texto.contains(pedidos[0].toString()));
    EXPECT_TRUE(roteiro.mostrados()[1].texto.contains(enderecoPagina));

    // opened: nothing to say
    roteiro.limpar();
    abre = true;
    m.AcAjudaExecute();
    emit pagina->linkActivated(enderecoPagina);
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    // Puts back the real desktop opener so later tests are not affected.
    restaurarAcoesDesktop();
}

TEST_F(MenuTeste, EveryCommandBarCaptionIsWholeOnA1024WideScreen)
{
    TFrMenu &m = criarMenu();
    m.resize(1024, 640);
    m.show();
    // Every tab page is checked in turn at a width of 1024.
    for (int p = 0; p < m.barra()->count(); ++p) {
        m.barra()->setCurrentIndex(p);
        QCoreApplication::processEvents();
        SCOPED_TRACE(m.barra()->tabText(p).toStdString());
        EXPECT_LE(m.minimumSizeHint().width(), 1024);
        const auto botoes = m.barra()->widget(p)->findChildren<QToolButton *>();
        ASSERT_FALSE(botoes.isEmpty());
        for (QToolButton *b : botoes) {
            // Hidden buttons take no space, so only visible ones are measured.
            if (!b->isVisible())
                continue;
            // narrower than it asks for, the style elides the caption ("Confi…itora")
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            // The button's right edge, mapped into window coordinates, must lie within the window.
            EXPECT_LE(b->mapTo(&m, QPoint(b->width(), 0)).x(), m.width()) << b->text().toStdString();
        }
    }
    m.hide();
}
