#pragma once

// The PostgreSQL engine behind BancoDados (internal to src/data).

#include "data/BancoDados.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace keva {

class MotorPg {
public:
    // Connects with a libpq connection text ("host=... dbname=... user=...");
    // the password comes from libpq's password file or PGPASSWORD, never
    // from the text the program keeps. Throws ErroBanco.
    static std::unique_ptr<MotorPg> conectar(const QString &conexao);
    ~MotorPg();

    // One statement already in the engine's text, $n bound to valores in
    // order. Inside a transaction a failed statement is undone alone, as
    // on the file engine, so the transaction goes on.
    int executar(const QString &sqlMotor, const std::vector<Valor> &valores, Linhas *saida, const QStringList &nomesEscritos = {});
    void executarDireto(const QString &sqlMotor);
    bool executarSilencioso(const QString &sqlMotor);

    void comecar();          // the outermost transaction: one writer at a time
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

private:
    MotorPg() = default;
    QString tipoDeclarado(unsigned int tabela, int coluna);
    std::vector<QString> tiposDoPrimeiroRamo(const QString &sqlMotor);

    pg_conn *con_ = nullptr;
    QHash<unsigned int, QHash<int, QString>> tipos_;
    QHash<QString, std::vector<QString>> tiposRamo_; // by the first SELECT of a compound one
};

} // namespace keva
