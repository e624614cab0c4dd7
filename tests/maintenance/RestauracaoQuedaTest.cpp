// The real program restoring a backup (`--restore`), killed (SIGKILL, as a
// power cut would) at random moments: the database file is always either the
// old one or the restored one, whole, never a mixture or a half-written file.
#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

// Runs the built program as a child process that restores a backup into a fresh installation,
// kills it at a random moment, and checks the database file it leaves. criar builds two up-to-date
// databases: a copy of one is installed, and a copy of the other is the backup. qualBanco tells
// them apart by client names after an integrity check. iniciar and esperar spawn and reap the
// child. Its standard error is kept in saida.txt beside the installation folder for mensagens, and
// environ hands the test's environment to the child.
extern char **environ;

using namespace keva;

namespace {

pid_t iniciar(const QString &pasta, const QString &backup)
{
    // KEVA_BINARIO is a macro holding the path of the program under test.
    const QByteArray binario = KEVA_BINARIO;
    const QByteArray dir = pasta.toUtf8();
    const QByteArray arquivo = backup.toUtf8();
    const QByteArray saida = (pasta + QStringLiteral("/../saida.txt")).toUtf8();
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // Standard error goes to saida.txt one level above pasta, truncated at each start, so
    // mensagens shows only the last run's output.
    posix_spawn_file_actions_addopen(&acoes, 2, saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    char *args[] = {const_cast<char *>(binario.constData()), const_cast<char *>("--app-dir"), const_cast<char *>(dir.constData()),
                    const_cast<char *>("--restore"),         const_cast<char *>(arquivo.constData()), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, binario.constData(), &acoes, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&acoes);
    // Returns -1 when the spawn failed, and the callers assert a positive pid.
    return rc == 0 ? pid : -1;
}

int esperar(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Also returns -1 when the child ended by a signal, so a SIGKILL that landed gives -1, while a
    // run that had already exited gives its status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QString mensagens(const QString &pasta)
{
    QFile f(pasta + QStringLiteral("/../saida.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// An up-to-date installation holding `clientes` clients named prefixo + n.
void criar(const QString &arquivo, const QString &prefixo, int clientes)
{
    // Creates the file with the database password, then runs the schema update, which must not
    // report an interruption.
    schema::criarBancoNovo(arquivo, senhaBancoDados());
    auto bd = BancoDados::abrir(arquivo, senhaBancoDados());
    ArqIni ini(QFileInfo(arquivo).absolutePath() + QStringLiteral("/ArqIni.ini"));
    ASSERT_FALSE(schema::AtualizarBd(*bd, ini, false).interrompido);
    // All clients go in one transaction, with codes from 1001 and a 300-character obs each, which
    // makes the file larger.
    Transacao t(*bd);
    for (int i = 1; i <= clientes; ++i)
        bd->executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome, obs) VALUES (:C, :N, :O)"),
                     {{QStringLiteral("C"), 1000 + i}, {QStringLiteral("N"), prefixo + QString::number(i)}, {QStringLiteral("O"), QString(300, u'o')}});
    t.confirmar();
}

// "antigo" or "restaurado" when the file is wholly one of them.
QString qualBanco(const QString &arquivo, int antigos, int restaurados)
{
    auto bd = BancoDados::abrir(arquivo, senhaBancoDados());
    // Any integrity result other than exactly "ok" counts as damaged, before any rows are looked
    // at.
    if (bd->verificar() != QStringList{QStringLiteral("ok")}) return QStringLiteral("danificado");
    const qint64 a = bd->escalar(QStringLiteral("SELECT count(*) FROM Cliente WHERE nome LIKE 'Antigo %'")).inteiro();
    const qint64 r = bd->escalar(QStringLiteral("SELECT count(*) FROM Cliente WHERE nome LIKE 'Restaurado %'")).inteiro();
    if (a == antigos && r == 0) return QStringLiteral("antigo");
    if (r == restaurados && a == 0) return QStringLiteral("restaurado");
    // Any other pair of counts, such as 4000 old and some restored, is a mixture and fails the
    // test.
    return QStringLiteral("mistura: %1 antigos, %2 restaurados").arg(a).arg(r);
}

} // namespace

TEST(RestauracaoQueda, KillingTheRestoreAnywhereLeavesAWholeDatabase)
{
    // The two databases hold different numbers of clients, so a partial result shows in either
    // count.
    constexpr int Antigos = 4000, Restaurados = 6000;
    QTemporaryDir modelos;
    const QString antigo = modelos.filePath(QStringLiteral("antigo/Cheques.her"));
    const QString backup = modelos.filePath(QStringLiteral("Backup Cheques 2020_8_5.bak"));
    ASSERT_TRUE(QDir().mkpath(modelos.filePath(QStringLiteral("antigo"))));
    ASSERT_TRUE(QDir().mkpath(modelos.filePath(QStringLiteral("novo"))));
    criar(antigo, QStringLiteral("Antigo "), Antigos);
    criar(modelos.filePath(QStringLiteral("novo/Cheques.her")), QStringLiteral("Restaurado "), Restaurados);
    // The backup is a plain copy of the second database file.
    ASSERT_TRUE(QFile::copy(modelos.filePath(QStringLiteral("novo/Cheques.her")), backup));

    auto instalar = [&](QTemporaryDir &dir) {
        const QString pasta = dir.filePath(QStringLiteral("app"));
        EXPECT_TRUE(QDir().mkpath(pasta));
        EXPECT_TRUE(QFile::copy(antigo, pasta + QStringLiteral("/Cheques.her")));
        // ArqIni.ini is taken from the old database's folder, where criar opened it.
        EXPECT_TRUE(QFile::copy(modelos.filePath(QStringLiteral("antigo/ArqIni.ini")), pasta + QStringLiteral("/ArqIni.ini")));
        return pasta;
    };

    // an uninterrupted restore, and how long it takes
    qint64 duracao = 0;
    {
        QTemporaryDir dir;
        const QString pasta = instalar(dir);
        QElapsedTimer t;
        t.start();
        // The timed run must exit 0 and leave the restored database. Its duration bounds the kill
        // delays below.
        ASSERT_EQ(esperar(iniciar(pasta, backup)), 0) << mensagens(pasta).toStdString();
        duracao = t.elapsed();
        ASSERT_EQ(qualBanco(pasta + QStringLiteral("/Cheques.her"), Antigos, Restaurados), QStringLiteral("restaurado"));
    }

    // KEVA_QUEDAS sets the number of kills, 40 by default.
    const int vezes = qEnvironmentVariableIsSet("KEVA_QUEDAS") ? qEnvironmentVariableIntValue("KEVA_QUEDAS") : 40;
    auto *sorte = QRandomGenerator::global();
    int antigos = 0, restaurados = 0, terminados = 0;
    for (int n = 0; n < vezes; ++n) {
        QTemporaryDir dir;
        const QString pasta = instalar(dir);
        const pid_t pid = iniciar(pasta, backup);
        ASSERT_GT(pid, 0);
        // half of the kills in the first part, where the copies are made
        const qint64 limite = n % 2 ? duracao : duracao / 3;
        QThread::msleep(quint64(sorte->bounded(limite + 1)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        // A child that had already exited when the signal came is reaped with its status and
        // counted as finished.
        if (esperar(pid) != -1) ++terminados;
        const QString estado = qualBanco(pasta + QStringLiteral("/Cheques.her"), Antigos, Restaurados);
        ASSERT_TRUE(estado == QLatin1String("antigo") || estado == QLatin1String("restaurado")) << estado.toStdString() << " after kill " << n;
        (estado == QLatin1String("antigo") ? antigos : restaurados)++;
        // and the next restore completes
        if (n % 8 == 0) {
            // For n = 0, 8, 16 and so on, a new restore over whatever the kill left must succeed.
            ASSERT_EQ(esperar(iniciar(pasta, backup)), 0) << mensagens(pasta).toStdString();
            ASSERT_EQ(qualBanco(pasta + QStringLiteral("/Cheques.her"), Antigos, Restaurados), QStringLiteral("restaurado"));
        }
    }
    std::printf("%d kills: %d left the old database, %d the restored one (%d had finished); full restore %lld ms\n", vezes, antigos,
                restaurados, terminados, duracao);
    // At least one kill must land before the switch, or the interrupted state was never exercised.
    EXPECT_GT(antigos, 0) << "no kill landed before the restored file took the database's place";
}
