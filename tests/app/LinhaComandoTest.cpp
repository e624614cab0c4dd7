// The program's command line, run as a scheduled job runs it: no display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds the result of one run. After a timeout, status stays -1 and caiu stays false, so the
// status check of that case fails.
struct Saida {
    int status = -1;
    bool caiu = false;
    QString texto, erro;
};

// Runs the built program as a child process with the given arguments and collects its exit code,
// crash flag, stdout and stderr.
Saida executar(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removes the display variables so the program sees no graphical screen. The folder and server
    // variables are removed too, so only the arguments choose where it works.
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "CHEQUESKEVA_APP_DIR", "CHEQUESKEVA_SERVIDOR"})
        env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KEVA_BINARIO), args);
    Saida s;
    // On timeout the process is killed and reaped, so it does not outlive the test, and the
    // failure is recorded here.
    if (!p.waitForFinished(5 * 60 * 1000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the program did not end within 5 minutes";
        return s;
    }
    // A crash is kept apart from the exit code, because a crashed process can still report any
    // code.
    s.caiu = p.exitStatus() != QProcess::NormalExit;
    s.status = p.exitCode();
    // Both streams are decoded as UTF-8 because the expected texts contain accented letters.
    s.texto = QString::fromUtf8(p.readAllStandardOutput());
    s.erro = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// Every case shares one temporary folder, and the cases run in order. --create-database runs
// before the backups, which then find the database. Backing up to a file path is refused with
// status 1; backing up to an existing folder succeeds and leaves exactly one copy.
TEST(LinhaComando, HelpErrorsAndTasksNeedNoDisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "app" subfolder does not exist before the test; the --create-database case is expected
    // to make it.
    const QString pasta = dir.filePath(QStringLiteral("app"));
    struct Caso {
        QStringList args;
        int status;
        const char *saida;    // in stdout
        const char *erro;     // in stderr
    };
    // Exit status 0 means success, 2 a command-line usage error, and 1 a failure at run time, such
    // as no display or a bad backup target. An empty expected text matches any output, because
    // every string contains the empty string.
    const Caso casos[] = {
        {{QStringLiteral("--help")}, 0, "Pasta da aplicação (banco de dados e ArqIni.ini).", ""},
        {{QStringLiteral("-h")}, 0, "--backup <pasta>", ""},
        {{QStringLiteral("--version")}, 0, "Controle de Cheques KEVA", ""},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}, 0, "Controle de Cheques KEVA", ""},
        {{QStringLiteral("--opcao-que-nao-existe")}, 2, "", "--help\" para ver as opções."},
        {{QStringLiteral("--app-dir")}, 2, "", "--help\" para ver as opções."},
        {{QStringLiteral("solto")}, 2, "", "Argumento não reconhecido: solto"},
        {{}, 1, "", "Não há tela gráfica"},
        {{QStringLiteral("--app-dir"), pasta, QStringLiteral("--create-database")}, 0, "Banco de dados criado", ""},
        {{QStringLiteral("--app-dir"), pasta, QStringLiteral("--backup"), dir.filePath(QStringLiteral("copia.bak"))}, 1, "",
         "--backup espera uma pasta existente"},
        {{QStringLiteral("--app-dir"), pasta, QStringLiteral("--backup"), dir.path()}, 0, "Backup do dados realizado com sucesso", ""},
    };
    for (const Caso &c : casos) {
        const Saida s = executar(c.args);
        // The arguments joined by spaces name the case in each failure message.
        const std::string rotulo = c.args.join(u' ').toStdString();
        EXPECT_FALSE(s.caiu) << rotulo << ": " << s.erro.toStdString();
        EXPECT_EQ(s.status, c.status) << rotulo << ": " << s.erro.toStdString();
        EXPECT_TRUE(s.texto.contains(QString::fromUtf8(c.saida))) << rotulo << ": " << s.texto.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(c.erro))) << rotulo << ": " << s.erro.toStdString();
    }
    // what it made is the user's alone, whatever the caller's umask
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // The folder must have owner-only read, write and execute, the execute bit being what lets the
    // folder be entered.
    EXPECT_EQ(QFile::permissions(pasta), rw | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // The database file made by --create-database must be readable and writable by its owner
    // alone.
    EXPECT_EQ(QFile::permissions(pasta + QStringLiteral("/Cheques.her")), rw);
    // The copy is found by its name pattern. Exactly one is expected, because only the last case
    // backs up successfully.
    const QStringList copias = QDir(dir.path()).entryList({QStringLiteral("Backup Cheques *.bak")}, QDir::Files);
    ASSERT_EQ(copias.size(), 1);
    EXPECT_EQ(QFile::permissions(dir.filePath(copias.constFirst())), rw);
}

} // namespace
