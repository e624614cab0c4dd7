// The backup, restore and compaction screens driven through their handlers,
// and the main window's commands that open them.
#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "maintenance/Copias.h"
#include "maintenance/TFrBackup.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace keva;

namespace {

// Adds a temporary folder for backups and the scripted dialogs; the database and data module come
// from TesteComBanco.
class TelasCopias : public teste::TesteComBanco {
protected:
    // The path where a backup made today is expected, built with the same naming rule the backup
    // code uses.
    QString arquivoDoDia() const { return destino.filePath(manutencao::nomeArquivoBackup(hoje())); }
    qint64 clientes() { return bd().escalar(QStringLiteral("SELECT count(*) FROM Cliente")).inteiro(); }
    QTemporaryDir destino;
    DialogosRoteiro roteiro;
};

} // namespace

// The 30-day reminder's "Sim" opens the backup screen, and a backup made
// there stops the reminder.
TEST_F(TelasCopias, ReminderYesMakesTheBackup)
{
    SO_NO_ARQUIVO();
    // 31 days ago is past the 30-day limit, so the menu asks for a backup when it opens.
    dm().ini().escreverData(QStringLiteral("Backup"), QStringLiteral("Ultimo"), hoje().addDays(-31));
    RegistroTelasLocal registro;
    QStringList mostradas;
    // Every dialog shown through the local registry arrives here instead of running modally. This
    // one fills in the folder and saves, then reports Rejected.
    registro.definirExibicao([&](QDialog &t) {
        mostradas << t.objectName();
        // A reference dynamic_cast throws std::bad_cast if any other screen is shown, which fails
        // the test.
        auto &fr = dynamic_cast<TFrBackup &>(t);
        fr.FormShow();
        fr.EdDestino->setText(destino.path());
        fr.BuSalvar->click();
        return int(QDialog::Rejected);
    });
    {
        TFrMenu menu(TFrMenu::Ganchos{});
        ligarComandos(menu);
        ASSERT_TRUE(menu.acao(QStringLiteral("AcBackup"))->isEnabled());
        // Answers "Sim" to the reminder's question, matched by its exact text.
        roteiro.responder(true, QStringLiteral("É extramamente importante realizar backup,\nrealizar backup agora"));
        menu.close();
    }
    EXPECT_EQ(mostradas, QStringList{QStringLiteral("TFrBackup")});
    EXPECT_TRUE(QFile::exists(arquivoDoDia()));
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Backup do dados realizado com sucesso."));
    // A successful backup stores today as the last one, which is what keeps the second menu below
    // from asking.
    EXPECT_EQ(dm().ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo")), hoje());

    roteiro.limpar();
    {
        TFrMenu menu(TFrMenu::Ganchos{});
        ligarComandos(menu);
        menu.close();
    }
    // The same age check now finds today's date, so no dialog appears at all.
    EXPECT_TRUE(roteiro.mostrados().isEmpty()) << "asked again right after a backup";
}

TEST_F(TelasCopias, BackupScreenAsksForAFolderUntilItHasOne)
{
    SO_NO_ARQUIVO();
    // A saved folder that does not exist; FormShow still shows it unchanged.
    dm().ini().escreverTexto(QStringLiteral("backup"), QStringLiteral("destino"), destino.filePath(QStringLiteral("sumiu")));
    TFrBackup fr;
    fr.FormShow();
    EXPECT_EQ(fr.EdDestino->text(), destino.filePath(QStringLiteral("sumiu")));

    struct Caso {
        QString campo, mensagem;
    };
    // An empty field and a missing folder each give their own message, then the folder picker. A
    // cancelled picker leaves the field unchanged and writes nothing.
    for (const Caso &c : {Caso{QString(), QStringLiteral("Informe o diretório para salvar o backup")},
                          Caso{destino.filePath(QStringLiteral("sumiu")), QStringLiteral("Diretório inválido")}}) {
        roteiro.limpar();
        fr.EdDestino->setText(c.campo);
        roteiro.responderEscolherPasta(QString()); // the picker cancelled
        fr.BuSalvarClick();
        // Exactly the message, then the picker, and nothing else.
        ASSERT_EQ(roteiro.mostrados().size(), 2);
        EXPECT_EQ(roteiro.mostrados()[0].texto, c.mensagem);
        EXPECT_EQ(roteiro.mostrados()[1].tipo, TipoDialogo::EscolherPasta);
        EXPECT_EQ(fr.EdDestino->text(), c.campo);
    }
    EXPECT_TRUE(QDir(destino.path()).isEmpty());

    // a folder chosen in the picker, then saved
    roteiro.limpar();
    fr.EdDestino->clear();
    roteiro.responderEscolherPasta(destino.path());
    // This click, made with an empty field, puts the picked folder into the field in native
    // separators; the next click makes the backup.
    fr.BuSalvarClick();
    EXPECT_EQ(fr.EdDestino->text(), QDir::toNativeSeparators(destino.path()));
    fr.BuSalvarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Backup do dados realizado com sucesso."));
    EXPECT_TRUE(QFile::exists(arquivoDoDia()));
    // The folder actually used is remembered in the form in which it was saved.
    EXPECT_EQ(dm().ini().lerTexto(QStringLiteral("backup"), QStringLiteral("destino")), QDir::toNativeSeparators(destino.path()));
}

TEST_F(TelasCopias, RestoreScreenConfirmsRestoresAndRefusesAForeignFile)
{
    SO_NO_ARQUIVO();
    // The backup is taken before client 900 exists, so restoring it must remove that client again.
    const QString backup = manutencao::fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
    bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (900, 'Depois do backup')"));
    const qint64 comNovo = clientes();

    TFrRestaurarBackup fr;
    fr.FormShow();
    EXPECT_TRUE(fr.EdArquivo->text().isEmpty());
    // nothing typed: the message, then the chooser in the backup folder
    roteiro.responderAbrirArquivo(QString());
    fr.BuRestaurarClick();
    ASSERT_EQ(roteiro.mostrados().size(), 2);
    EXPECT_EQ(roteiro.mostrados()[0].texto, QStringLiteral("Informe o arquivo de backup"));
    // The chooser opens in the folder the backup was written to, filtered to .bak files.
    EXPECT_EQ(roteiro.mostrados()[1].caminho, destino.path());
    EXPECT_EQ(roteiro.mostrados()[1].filtro, QStringLiteral("Backup (*.bak)"));

    // "Não": nothing restored
    roteiro.limpar();
    fr.EdArquivo->setText(backup);
    // Answering "Não" to the confirmation leaves the data as it is.
    roteiro.responder(false, QStringLiteral("Confirma a alteração?"));
    fr.BuRestaurarClick();
    EXPECT_EQ(clientes(), comNovo);

    // a foreign file: told, nothing changed, the button usable again
    QFile estranho(destino.filePath(QStringLiteral("estranho.bak")));
    ASSERT_TRUE(estranho.open(QIODevice::WriteOnly));
    // 8192 bytes of 'z' are not a backup of this program, so restore refuses the file even after
    // confirmation.
    estranho.write(QByteArray(8192, 'z'));
    estranho.close();
    roteiro.limpar();
    fr.EdArquivo->setText(estranho.fileName());
    roteiro.responder(true, QStringLiteral("Confirma a alteração?"));
    fr.BuRestaurarClick();
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QStringLiteral("não é um backup do Controle de Cheques KEVA")));
    // The button is usable again after the failure, so another file can be tried.
    EXPECT_TRUE(fr.BuRestaurar->isEnabled());
    EXPECT_EQ(clientes(), comNovo);

    // "Sim" on the real backup
    roteiro.limpar();
    fr.EdArquivo->setText(backup);
    roteiro.responder(true, QStringLiteral("Confirma a alteração?"));
    fr.BuRestaurarClick();
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(QStringLiteral("Restauração realizada com sucesso\n"))) << roteiro.ultimo().texto.toStdString();
    // One client fewer: the one inserted after the backup was taken.
    EXPECT_EQ(clientes(), comNovo - 1);
    EXPECT_TRUE(fr.BuRestaurar->isEnabled());
}

TEST_F(TelasCopias, RecuperarBaseOpensTheCompactionWhichTellsItsOutcome)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    // Disabled until ligarComandos connects the commands.
    ASSERT_FALSE(menu.botaoRecuperarBase()->isEnabled());
    ligarComandos(menu);
    ASSERT_TRUE(menu.botaoRecuperarBase()->isEnabled());
    for (const char *acao : {"AcBackup", "AcRestore", "AcSincronizar"}) EXPECT_TRUE(menu.acao(QLatin1String(acao))->isEnabled()) << acao;

    RegistroTelasLocal registro;
    QString mostrada;
    registro.definirExibicao([&](QDialog &t) {
        mostrada = t.objectName();
        // Runs the compaction from inside the display hook, as a user's click would.
        dynamic_cast<TFrRecuperarCompactar &>(t).BuCompactar->click();
        return int(QDialog::Rejected);
    });
    menu.botaoRecuperarBase()->click();
    EXPECT_EQ(mostrada, QStringLiteral("TFrRecuperarCompactar"));
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(QStringLiteral("Banco de dados compactado e verificado com sucesso."))) << roteiro.ultimo().texto.toStdString();

    // another workstation writing: told, not silent (the server's
    // compaction does not wait for writers)
    if (teste::noServidor()) return;
    // A second connection to the same file, holding an open transaction, acts as the other
    // workstation.
    auto outra = BancoDados::abrir(dm().NomeArquivoBd, senhaBancoDados());
    Transacao gravando(*outra);
    roteiro.limpar();
    TFrRecuperarCompactar fr;
    // the wait for the other workstation is the connection's own (5 s)
    fr.BuCompactarClick();
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QStringLiteral("em uso por outra estação"))) << roteiro.ultimo().texto.toStdString();
}

// A database on a server: closing a month after the last backup asks
// nothing, and the backup screen says where backups are made.
TEST_F(TelasCopias, OnTheServerNoReminderAndTheBackupScreenSaysWhy)
{
    if (!teste::noServidor()) GTEST_SKIP() << "só no servidor";
    // Past the 30-day limit, yet on a server no reminder is shown.
    dm().ini().escreverData(QStringLiteral("Backup"), QStringLiteral("Ultimo"), hoje().addDays(-31));
    {
        TFrMenu menu(TFrMenu::Ganchos{});
        ligarComandos(menu);
        menu.close();
    }
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    TFrBackup fr;
    fr.FormShow();
    fr.EdDestino->setText(destino.path());
    // Refused before anything is written, hence the empty folder checked below.
    fr.BuSalvarClick();
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QStringLiteral("feita no próprio servidor"))) << roteiro.ultimo().texto.toStdString();
    EXPECT_TRUE(QDir(destino.path()).isEmpty());
}
