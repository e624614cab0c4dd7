#pragma once

// The PostgreSQL engine behind BancoDados (internal to src/data).

#include "data/BancoDados.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace keva {

class MotorPg {
public:
    // Connects with a libpq connection text ("host=... dbname=... user=...");
    // the password comes from libpq's password file or PGPASSWORD, never
    // from the text the program keeps. Throws ErroBanco. Unless the text
    // says otherwise, the connection waits at most PrazoConexao seconds,
    // keeps itself alive over idle networks and gives up on data the
    // network never delivers.
    static std::unique_ptr<MotorPg> conectar(const QString &conexao);
    static constexpr int PrazoConexao = 10;  // seconds
    static constexpr int PrazoComando = 10;  // minutes: long reports still finish
    ~MotorPg();

    // One statement already in the engine's text, $n bound to valores in
    // order. Inside a transaction a failed statement is undone alone, as
    // on the file engine, so the transaction goes on.
    int executar(const QString &sqlMotor, const std::vector<Valor> &valores, Linhas *saida, const QStringList &nomesEscritos = {});
    void executarDireto(const QString &sqlMotor);
    bool executarSilencioso(const QString &sqlMotor);

    void comecar();          // the outermost transaction: one writer at a time
    // Outside a transaction, a connection lost since its last use is
    // connected again, with the session as it was set. Throws ErroBanco
    // while the server cannot be reached.
    void garantirConexao();
    bool emTransacao = false;
    void definirEspera(int ms);
    void interromper();
    qint64 ultimoId();
    // Declared kinds of columns change with structure statements.
    void esquecerTipos()
    {
        tipos_.clear();
        tiposRamo_.clear();
    }
    // The schema keva: collation, domains, functions, the version row.
    void prepararEsquema();

    [[noreturn]] void falhar(const pg_result *r, const QString &contexto = {}) const;
    // Throws the "may have been written" error when the connection is gone.
    void falharIncerto(const pg_result *r) const;

private:
    MotorPg() = default;
    void abrirSessao();
    [[noreturn]] void falharConexao(const QString &motor, qint64 decorridoMs) const;
    QString tipoDeclarado(unsigned int tabela, int coluna);
    std::vector<QString> tiposDoPrimeiroRamo(const QString &sqlMotor);

    pg_conn *con_ = nullptr;
    int esperaMs_ = 5000;
    std::atomic<bool> interrompido_{false};
    QHash<unsigned int, QHash<int, QString>> tipos_;
    QHash<QString, std::vector<QString>> tiposRamo_; // by the first SELECT of a compound one
};

} // namespace keva
