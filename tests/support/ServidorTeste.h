#pragma once

// The engine the data tests run on: the encrypted file, or, with
// KEVA_TEST_ENGINE=postgres, a database of its own on the throwaway cluster
// (tests/support/servidor-pg.sh; CTest starts it as a fixture, a test run by
// hand starts it when it is not running).

#include "data/BancoDados.h"
#include "data/ConfigBanco.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>
#include <QtGlobal>

namespace keva::teste {

inline bool noServidor() { return qEnvironmentVariable("KEVA_TEST_ENGINE") == QLatin1String("postgres"); }

inline QString conexaoCluster(const QString &banco)
{
    return QStringLiteral("host=%1 user=keva dbname=%2").arg(QStringLiteral(KEVA_TEST_PG_DIR), banco);
}

// A new empty database on the cluster; dropped by ~BancoServidorTeste.
class BancoServidorTeste {
public:
    BancoServidorTeste()
    {
        static bool iniciado = false;
        if (!iniciado) {
            const int rc = QProcess::execute(QStringLiteral(KEVA_TEST_PG_SCRIPT), {QStringLiteral("start"), QStringLiteral(KEVA_TEST_PG_DIR)});
            if (rc != 0) throw ErroBanco(QStringLiteral("O servidor de teste não iniciou"));
            iniciado = true;
        }
        static QAtomicInt seq;
        nome_ = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(seq.fetchAndAddRelaxed(1));
        manutencao()->executar(QStringLiteral("DROP DATABASE IF EXISTS ") + nome_);
        manutencao()->executar(QStringLiteral("CREATE DATABASE ") + nome_ + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'"));
        definirConexaoServidor(conexao());
    }
    ~BancoServidorTeste()
    {
        definirConexaoServidor(QString());
        try {
            manutencao()->executar(QStringLiteral("DROP DATABASE IF EXISTS ") + nome_ + QStringLiteral(" WITH (FORCE)"));
        } catch (...) {
        }
    }
    QString conexao() const { return conexaoCluster(nome_); }
    const QString &nome() const { return nome_; }

private:
    static BancoDados *manutencao()
    {
        static std::unique_ptr<BancoDados> m = BancoDados::conectar(conexaoCluster(QStringLiteral("postgres")));
        return m.get();
    }
    QString nome_;
};

} // namespace keva::teste
