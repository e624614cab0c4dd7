// The first start's upgrade run by the real program, killed (SIGKILL, as a
// power cut would) at random moments again and again, or stopped by a full
// disk: after a normal start the database must be exactly what an
// uninterrupted upgrade gives.
#include "../support/DiscoTeste.h"
#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace keva;

namespace {

struct Execucao {
    pid_t pid = -1;
    QString erros;
};

// Starts `chequeskeva --app-dir PASTA --update-database`; its messages go to
// a file in PASTA.
pid_t iniciar(const QString &pasta)
{
    const QByteArray binario = KEVA_BINARIO;
    const QByteArray dir = pasta.toUtf8();
    const QByteArray saida = (pasta + QStringLiteral("/saida.txt")).toUtf8();
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 2, saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    char *args[] = {const_cast<char *>(binario.constData()), const_cast<char *>("--app-dir"), const_cast<char *>(dir.constData()),
                    const_cast<char *>("--update-database"), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, binario.constData(), &acoes, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&acoes);
    return rc == 0 ? pid : -1;
}

// Exit status of a finished run; -1 when it did not end normally.
int esperar(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int executar(const QString &pasta) { return esperar(iniciar(pasta)); }

QString mensagens(const QString &pasta)
{
    QFile f(pasta + QStringLiteral("/saida.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Everything an upgrade leaves: the catalogue, every row of every table,
// the file's version and the ini file's.
QStringList retrato(const QString &pasta)
{
    QStringList r;
    auto bd = BancoDados::abrir(pasta + QStringLiteral("/Cheques.her"), senhaBancoDados());
    r << QStringLiteral("integridade: ") + bd->escalar(QStringLiteral("PRAGMA integrity_check")).texto();
    r << QStringLiteral("versão do arquivo: %1").arg(bd->versaoEsquema());
    ArqIni ini(pasta + QStringLiteral("/ArqIni.ini"));
    r << QStringLiteral("versão do ini: %1").arg(ini.lerInteiro(QStringLiteral("Config"), QStringLiteral("Atualizacao")));
    const Linhas cat = bd->consultar(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    for (int i = 0; i < cat.quantidade(); ++i) {
        r << cat.valor(i, 0).texto() + u' ' + cat.valor(i, 1).texto() + QStringLiteral(": ") + cat.valor(i, 2).texto();
        if (cat.valor(i, 0).texto() != QLatin1String("table")) continue;
        const Linhas linhas = bd->consultar(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(cat.valor(i, 1).texto()));
        for (int l = 0; l < linhas.quantidade(); ++l) {
            QStringList campos;
            for (int c = 0; c < linhas.colunas(); ++c) {
                const Valor &v = linhas.valor(l, c);
                campos << (v.ehNulo() ? QStringLiteral("null") : v.texto());
            }
            r << QStringLiteral("  ") + campos.join(QStringLiteral(" | "));
        }
    }
    return r;
}

class Queda : public ::testing::Test {
protected:
    // A base database as the installer leaves it, copied for each run.
    static QString base()
    {
        static QTemporaryDir dir;
        static const QString arquivo = [] {
            const QString a = dir.filePath(QStringLiteral("Cheques.her"));
            schema::criarBancoNovo(a, senhaBancoDados());
            return a;
        }();
        return arquivo;
    }
    static void instalar(const QString &pasta)
    {
        ASSERT_TRUE(QFile::copy(base(), pasta + QStringLiteral("/Cheques.her")));
    }
    // The uninterrupted upgrade, how long it took and the size it left.
    static const QStringList &referencia(qint64 *ms = nullptr, qint64 *tamanho = nullptr)
    {
        static QTemporaryDir dir(pastaRapida());
        static qint64 duracao = 0, bytes = 0;
        static const QStringList r = [] {
            instalar(dir.path());
            QElapsedTimer t;
            t.start();
            const int status = executar(dir.path());
            duracao = t.elapsed();
            bytes = QFileInfo(dir.filePath(QStringLiteral("Cheques.her"))).size();
            EXPECT_EQ(status, 0) << mensagens(dir.path()).toStdString();
            return retrato(dir.path());
        }();
        if (ms) *ms = duracao;
        if (tamanho) *tamanho = bytes;
        return r;
    }
    // A kill stops a process the same way on any file system, and memory
    // does not wait for the disk: many more kills fit in a test run.
    static QString pastaRapida()
    {
        return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/keva-queda-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/keva-queda-XXXXXX");
    }
};

// Three batches of installations, so the kills spread over CTest's workers.
class QuedaLote : public Queda, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(QuedaLote, KillingTheUpgradeAnywhereLosesNothing)
{
    qint64 duracao = 0;
    const QStringList &esperado = referencia(&duracao);
    // a start that finds nothing to do
    qint64 ocioso = 0;
    {
        QTemporaryDir dir(pastaRapida());
        instalar(dir.path());
        ASSERT_EQ(executar(dir.path()), 0);
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(executar(dir.path()), 0);
        ocioso = t.elapsed();
    }
    ASSERT_GT(esperado.size(), 100);
    ASSERT_TRUE(esperado.contains(QStringLiteral("integridade: ok")));

    // KEVA_QUEDAS sets the number of installations of each batch, for a
    // longer run
    const int instalacoes = qEnvironmentVariableIsSet("KEVA_QUEDAS") ? qEnvironmentVariableIntValue("KEVA_QUEDAS") : 20;
    auto *sorte = QRandomGenerator::global();
    int mortos = 0;
    for (int n = 0; n < instalacoes; ++n) {
        QTemporaryDir dir(pastaRapida());
        instalar(dir.path());
        // each kill at a random moment of what is left: the start of the
        // program (`ocioso`) plus the upgrade work not yet done
        qint64 restante = duracao;
        for (int q = 0; q < 8; ++q) {
            const pid_t pid = iniciar(dir.path());
            ASSERT_GT(pid, 0);
            const qint64 espera = sorte->bounded(restante + 1);
            QThread::msleep(quint64(espera));
            ASSERT_EQ(::kill(pid, SIGKILL), 0);
            const int status = esperar(pid);
            if (status != -1) {
                // it had finished: the upgrade is complete
                ASSERT_EQ(status, 0) << mensagens(dir.path()).toStdString();
                break;
            }
            ++mortos;
            restante = std::max(restante - std::max<qint64>(espera - ocioso, 0), ocioso + 5);
        }
        // the next normal start
        ASSERT_EQ(executar(dir.path()), 0) << mensagens(dir.path()).toStdString();
        const QStringList obtido = retrato(dir.path());
        ASSERT_EQ(obtido, esperado) << "installation " << n;
    }
    std::printf("%d runs killed during the upgrade of %d installations (full run %lld ms, idle start %lld ms)\n", mortos, instalacoes, duracao, ocioso);
    EXPECT_GT(mortos, 0) << "no kill landed during an upgrade";
}

INSTANTIATE_TEST_SUITE_P(Lotes, QuedaLote, ::testing::Range(1, 4));

TEST_F(Queda, AFullDiskStopsTheUpgradeAndTheNextStartCompletesIt)
{
    qint64 tamanhoFinal = 0;
    const QStringList &esperado = referencia(nullptr, &tamanhoFinal);
    const qint64 tamanhoBase = QFileInfo(base()).size();
    keva::teste::DiscoPequeno disco(8 * 1024 * 1024);
    if (!disco.montado()) GTEST_SKIP() << "mounting a small file system needs root";
    instalar(disco.pasta());

    // leave less room than the upgrade needs
    QFile enchimento(disco.arquivo(QStringLiteral("enchimento")));
    ASSERT_TRUE(enchimento.open(QIODevice::WriteOnly));
    const qint64 deixar = (tamanhoFinal - tamanhoBase) / 3;
    // written, not just sized: a sparse file takes no room
    const QByteArray bloco(4096, 'k');
    while (disco.livre() > deixar) ASSERT_EQ(enchimento.write(bloco), bloco.size()) << enchimento.errorString().toStdString();
    enchimento.flush();
    enchimento.close();
    ASSERT_GT(tamanhoBase, 0);

    EXPECT_EQ(executar(disco.pasta()), 1);
    const QString texto = mensagens(disco.pasta());
    EXPECT_TRUE(texto.contains(QStringLiteral("Não há espaço livre no disco"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("A atualização do banco de dados parou no passo"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Detalhe: "))) << texto.toStdString();
    {
        auto bd = BancoDados::abrir(disco.arquivo(QStringLiteral("Cheques.her")), senhaBancoDados());
        const int parou = bd->versaoEsquema();
        EXPECT_LT(parou, schema::UltimoPasso);
        EXPECT_EQ(bd->escalar(QStringLiteral("PRAGMA integrity_check")).texto(), QStringLiteral("ok"));
    }

    ASSERT_TRUE(QFile::remove(disco.arquivo(QStringLiteral("enchimento"))));
    ASSERT_EQ(executar(disco.pasta()), 0) << mensagens(disco.pasta()).toStdString();
    EXPECT_EQ(retrato(disco.pasta()), esperado);
}
