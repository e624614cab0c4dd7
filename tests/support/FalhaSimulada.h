#pragma once

// A write refused on purpose, on either engine: the tests state it as the
// file engine's trigger
//   CREATE TRIGGER nome BEFORE INSERT|UPDATE [OF coluna]|DELETE ON tabela
//     [WHEN condição] BEGIN SELECT RAISE(ABORT, 'mensagem'); END
// and on the test server it becomes a PL/pgSQL function and its trigger
// (the system's dialect has no triggers, so they go to libpq directly).

#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "support/ServidorTeste.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <stdexcept>

namespace keva::teste {

// On the database `bd` is connected to, whichever test database is current.
inline void executarNoServidor(BancoDados &bd, const QString &sql)
{
    const QString banco = bd.escalar(QStringLiteral("SELECT current_database()")).texto();
    PGconn *pg = PQconnectdb(conexaoCluster(banco).toUtf8().constData());
    PGresult *r = PQstatus(pg) == CONNECTION_OK ? PQexec(pg, sql.toUtf8().constData()) : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string erro = PQerrorMessage(pg);
    PQclear(r);
    PQfinish(pg);
    if (!ok) throw std::runtime_error("falha simulada no servidor: " + erro);
}

inline void criarFalha(BancoDados &bd, const QString &gatilho)
{
    if (!bd.noServidor()) {
        bd.executar(gatilho);
        return;
    }
    static const QRegularExpression forma(
        QStringLiteral("^\\s*CREATE TRIGGER (\\w+) BEFORE (INSERT|UPDATE(?: OF \\w+)?|DELETE) ON (\\w+)(?: WHEN (.*?))?\\s+"
                       "BEGIN SELECT RAISE\\(ABORT, '([^']*)'\\); END\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = forma.match(gatilho);
    if (!m.hasMatch()) throw std::runtime_error("criarFalha: gatilho fora da forma: " + gatilho.toStdString());
    const QString nome = m.captured(1), funcao = QStringLiteral("falha_") + m.captured(1);
    const QString sql = QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION '%2'; END $f$; "
                                       "CREATE TRIGGER %3 BEFORE %4 ON %5 FOR EACH ROW %6 EXECUTE FUNCTION %1();")
                            .arg(funcao, m.captured(5), nome, m.captured(2), m.captured(3),
                                 m.captured(4).isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(m.captured(4)));
    executarNoServidor(bd, sql);
}

// Takes the refusal away again (`tabela` names it on the server).
inline void removerFalha(BancoDados &bd, const QString &nome, const QString &tabela)
{
    if (!bd.noServidor()) {
        bd.executar(QStringLiteral("DROP TRIGGER ") + nome);
        return;
    }
    executarNoServidor(bd, QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION falha_%1();").arg(nome, tabela));
}

} // namespace keva::teste
