#pragma once

// The engine the data tests run on: the encrypted file, or, with
// KEVA_TEST_ENGINE=postgres, a database of its own on the throwaway cluster
// (tests/support/servidor-pg.sh; CTest starts it as a fixture, a test run by
// hand starts it when it is not running).

#include "data/BancoDados.h"
#include "data/ConfigBanco.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QThread>
#include <QCoreApplication>
#include <QProcess>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace keva::teste {

inline bool noServidor() { return qEnvironmentVariable("KEVA_TEST_ENGINE") == QLatin1String("postgres"); }

// What only the file engine has (its catalogue, pragmas, query plans, file copies).
#define SO_NO_ARQUIVO()                                                                                                                    \
    if (keva::teste::noServidor()) GTEST_SKIP() << "só no arquivo"

inline QString conexaoCluster(const QString &banco)
{
    return QStringLiteral("host=%1 user=keva dbname=%2").arg(QStringLiteral(KEVA_TEST_PG_DIR), banco);
}

// The cluster (started when it is not running) and a connection to its
// maintenance database, kept for the whole test program.
inline BancoDados &manutencaoServidor()
{
    static std::unique_ptr<BancoDados> m = [] {
        const int rc = QProcess::execute(QStringLiteral(KEVA_TEST_PG_SCRIPT), {QStringLiteral("start"), QStringLiteral(KEVA_TEST_PG_DIR)});
        if (rc != 0) throw ErroBanco(QStringLiteral("O servidor de teste não iniciou"));
        return BancoDados::conectar(conexaoCluster(QStringLiteral("postgres")));
    }();
    return *m;
}

// A new database on the cluster, empty or a copy of `modelo`; dropped by
// ~BancoServidorTeste.
class BancoServidorTeste {
public:
    explicit BancoServidorTeste(const QString &modelo = QString())
    {
        static QAtomicInt seq;
        nome_ = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(seq.fetchAndAddRelaxed(1));
        BancoDados &m = manutencaoServidor();
        m.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + nome_);
        m.executar(QStringLiteral("CREATE DATABASE ") + nome_
                   + (modelo.isEmpty() ? QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'")
                                       : QStringLiteral(" TEMPLATE ") + modelo));
        definirConexaoServidor(conexao());
    }
    ~BancoServidorTeste()
    {
        definirConexaoServidor(QString());
        try {
            manutencaoServidor().executar(QStringLiteral("DROP DATABASE IF EXISTS ") + nome_ + QStringLiteral(" WITH (FORCE)"));
        } catch (...) {
        }
    }
    QString conexao() const { return conexaoCluster(nome_); }
    const QString &nome() const { return nome_; }

private:
    QString nome_;
};

// A database brought to shape by `preparar` (which finds the server set as
// the connection) once and kept on the cluster as `nome`, for
// BancoServidorTeste to copy. The tests of one program run in parallel
// processes: one makes it under a lock, under another name until complete,
// so a program stopped half-way leaves no half-made model behind.
inline void garantirModeloServidor(const QString &nome, const std::function<void()> &preparar)
{
    BancoDados &m = manutencaoServidor();
    const QString trava = QString::number(qHash(nome) & 0x7fffffff);
    // Another test process may be making it: wait as long as that takes on
    // a busy machine (the connection's lock timeout is a few seconds).
    QDeadlineTimer limite(std::chrono::minutes(15));
    while (m.escalar(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(%1) THEN 1 ELSE 0 END").arg(trava)).inteiro() == 0) {
        if (limite.hasExpired())
            throw ErroBanco(QStringLiteral("O modelo %1 do servidor de teste não ficou pronto em 15 minutos (outro processo o prepara).").arg(nome));
        QThread::msleep(100);
    }
    try {
        if (m.escalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :N"), {{QStringLiteral("N"), nome}}).inteiro() == 0) {
            const QString parcial = nome + QStringLiteral("_parcial");
            m.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + parcial + QStringLiteral(" WITH (FORCE)"));
            m.executar(QStringLiteral("CREATE DATABASE ") + parcial + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'"));
            definirConexaoServidor(conexaoCluster(parcial));
            preparar();
            definirConexaoServidor(QString());
            m.executar(QStringLiteral("ALTER DATABASE ") + parcial + QStringLiteral(" RENAME TO ") + nome);
        }
    } catch (...) {
        definirConexaoServidor(QString());
        m.executar(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_unlock(%1)) AS t").arg(trava));
        throw;
    }
    m.executar(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_unlock(%1)) AS t").arg(trava));
}

} // namespace keva::teste
