/*
 * Makes a PostgreSQL server, reached through libpq, answer the rest of the program as the
 * encrypted SQLite file engine does. Server errors become SQLite result codes inside ErroBanco,
 * with Portuguese sentences. The keva schema supplies the collation, domains and functions that
 * the program's statements expect. Rows come back as Valor values typed from the tables' declared
 * types. conectar opens the connection and runs abrirSessao, and prepararEsquema builds the
 * schema. comecar opens a locked transaction, and executar binds parameters, runs the statement
 * (under a savepoint when emTransacao is set) and converts the rows. tipos_ and tiposRamo_ cache
 * the catalogue lookups until esquecerTipos clears them on reconnection.
 */
#include "data/MotorPg.h"

#include <QRegularExpression>

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>

namespace keva {

namespace {

// Type numbers of PostgreSQL's built-in types (pg_type.oid).
constexpr Oid Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Oid_ = 26, Float4 = 700, Float8 = 701, Numeric = 1700;

// Owns one PGresult and clears it when it leaves scope. Because falhar throws while the result is
// still in scope, the result is freed during unwinding after the error text has been read from it.
struct Resultado {
    // Null until a libpq call's result is stored here; a null result is never cleared.
    PGresult *r = nullptr;
    ~Resultado() { if (r) PQclear(r); }
};

// Both a command without rows and a query with rows count as success. Any other status is a
// failure, including a null result, which libpq reports as a fatal error.
bool ok(const PGresult *r)
{
    const auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// The server's error class as the file engine's result code, so that the
// same sentences and classifications (ocupado, jaExiste, semEspaco) hold.
int codigoDe(const QString &estado)
{
    // Lock waits, deadlocks, serialization failures and servers refusing new connections all
    // become SQLITE_BUSY, so callers treat them like a locked file.
    static const char *ocupado[] = {"55P03", "40P01", "40001", "53300", "57P03"};
    for (const char *e : ocupado) if (estado == QLatin1String(e)) return SQLITE_BUSY;
    // the file's extended codes, which callers may tell apart
    if (estado == QLatin1String("23503")) return SQLITE_CONSTRAINT_FOREIGNKEY;
    // The exact constraint states must be tested before the class-23 prefix below, or they would
    // all collapse into plain SQLITE_CONSTRAINT.
    if (estado == QLatin1String("23505")) return SQLITE_CONSTRAINT_UNIQUE;
    if (estado == QLatin1String("23502")) return SQLITE_CONSTRAINT_NOTNULL;
    if (estado == QLatin1String("23514")) return SQLITE_CONSTRAINT_CHECK;
    // Any other integrity violation, for example "23P01", falls back to the generic constraint
    // code.
    if (estado.startsWith(QLatin1String("23"))) return SQLITE_CONSTRAINT;
    if (estado == QLatin1String("53100")) return SQLITE_FULL;
    if (estado == QLatin1String("53200")) return SQLITE_NOMEM;
    if (estado == QLatin1String("57014")) return SQLITE_INTERRUPT;
    if (estado == QLatin1String("58030")) return SQLITE_IOERR;
    if (estado.startsWith(QLatin1String("XX0"))) return SQLITE_CORRUPT;
    if (estado == QLatin1String("25006")) return SQLITE_READONLY;
    if (estado.startsWith(QLatin1String("28")) || estado == QLatin1String("42501")) return SQLITE_AUTH;
    if (estado == QLatin1String("22001") || estado == QLatin1String("54000")) return SQLITE_TOOBIG;
    // An empty state means the server sent no SQLSTATE at all, as happens when the failure is on
    // the client or the link, so it is treated like a connection that could not be opened.
    if (estado.startsWith(QLatin1String("08")) || estado.isEmpty()) return SQLITE_CANTOPEN;
    return SQLITE_ERROR;
}

// Turns a pg_type name into the declared type text that executar tests. The keva domains give the
// program's own kinds, which executar reads as "MONEY" and a "DATE" prefix. Any other name is only
// upper-cased, for example "numeric" to "NUMERIC".
QString declaradoDe(const QByteArray &tipo)
{
    if (tipo == "keva_dinheiro") return QStringLiteral("MONEY");
    if (tipo == "keva_datahora") return QStringLiteral("DATETIME");
    if (tipo == "keva_logico") return QStringLiteral("BOOLEAN");
    if (tipo == "text") return QStringLiteral("TEXT");
    if (tipo == "int8" || tipo == "int4" || tipo == "int2") return QStringLiteral("INTEGER");
    if (tipo == "float8" || tipo == "float4") return QStringLiteral("REAL");
    if (tipo == "bytea") return QStringLiteral("BLOB");
    return QString::fromUtf8(tipo).toUpper();
}

// The schema keva: what the system's statements rely on, created once per
// database. Text columns compare under keva.nocase (ICU, case ignored,
// accents not, canonical spellings equal); the functions have the file
// engine's meaning.
const char *const Esquema[] = {
    "CREATE SCHEMA IF NOT EXISTS keva",
    "CREATE COLLATION IF NOT EXISTS keva.nocase (provider = icu, locale = 'und-u-kk-true-ks-level2', deterministic = false)",
    "DO $$ BEGIN CREATE DOMAIN keva.keva_dinheiro AS bigint; EXCEPTION WHEN duplicate_object THEN NULL; END $$",
    "DO $$ BEGIN CREATE DOMAIN keva.keva_datahora AS text COLLATE \"C\"; EXCEPTION WHEN duplicate_object THEN NULL; END $$",
    "DO $$ BEGIN CREATE DOMAIN keva.keva_logico AS integer; EXCEPTION WHEN duplicate_object THEN NULL; END $$",
    "CREATE TABLE IF NOT EXISTS keva.versao (versao integer NOT NULL)",
    "INSERT INTO keva.versao (versao) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM keva.versao)",
    // stored yyyy-mm-dd [hh:mm[:ss]] and typed dd/mm/yyyy [hh:mm[:ss]], naive
    "CREATE OR REPLACE FUNCTION keva.data_de(t text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $f$ "
    "DECLARE m text[]; BEGIN "
    "IF t IS NULL THEN RETURN NULL; END IF; "
    "m := regexp_match(btrim(t) COLLATE \"C\", '^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$'); "
    "IF m IS NULL THEN "
    "  m := regexp_match(btrim(t) COLLATE \"C\", '^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$'); "
    "  IF m IS NULL THEN RETURN NULL; END IF; "
    "  m := ARRAY[m[3], m[2], m[1], m[4], m[5], m[6]]; "
    "END IF; "
    "RETURN make_timestamp(m[1]::int, m[2]::int, m[3]::int, coalesce(m[4], '0')::int, coalesce(m[5], '0')::int, coalesce(m[6], '0')::double precision); "
    "EXCEPTION WHEN others THEN RETURN NULL; END $f$",
    "CREATE OR REPLACE FUNCTION keva.texto_data(d timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS') $f$",
    "CREATE OR REPLACE FUNCTION keva.now() RETURNS text LANGUAGE sql VOLATILE AS $f$ SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS') $f$",
    "CREATE OR REPLACE FUNCTION keva.date() RETURNS text LANGUAGE sql VOLATILE AS $f$ SELECT to_char(current_date, 'YYYY-MM-DD') || ' 00:00:00' $f$",
    "CREATE OR REPLACE FUNCTION keva.datevalue(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT keva.texto_data(date_trunc('day', keva.data_de(t))) $f$",
    "CREATE OR REPLACE FUNCTION keva.year(t text) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(year FROM keva.data_de(t))::integer $f$",
    "CREATE OR REPLACE FUNCTION keva.month(t text) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(month FROM keva.data_de(t))::integer $f$",
    "CREATE OR REPLACE FUNCTION keva.day(t text) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT extract(day FROM keva.data_de(t))::integer $f$",
    // Val: the number at the start of a text, blanks ignored anywhere, 0 when none
    "CREATE OR REPLACE FUNCTION keva.val(t text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN t IS NULL THEN NULL ELSE coalesce((regexp_match(regexp_replace(t COLLATE \"C\", '[ \\t\\r\\n]', '', 'g'), "
    "'^([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)'))[1]::numeric, 0) END $f$",
    "CREATE OR REPLACE FUNCTION keva.val(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $f$ SELECT v $f$",
    "CREATE OR REPLACE FUNCTION keva.val(v integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS $f$ SELECT v::bigint $f$",
    "CREATE OR REPLACE FUNCTION keva.val(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$ SELECT v $f$",
    "CREATE OR REPLACE FUNCTION keva.val(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$ SELECT v $f$",
    // Int: the whole part of a number, the day of a date-time
    "CREATE OR REPLACE FUNCTION keva.int(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $f$ SELECT v $f$",
    "CREATE OR REPLACE FUNCTION keva.int(v integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS $f$ SELECT v::bigint $f$",
    "CREATE OR REPLACE FUNCTION keva.int(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$ SELECT floor(v) $f$",
    "CREATE OR REPLACE FUNCTION keva.int(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$ SELECT floor(v) $f$",
    "CREATE OR REPLACE FUNCTION keva.int(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN keva.data_de(t) IS NOT NULL THEN keva.texto_data(date_trunc('day', keva.data_de(t))) "
    "ELSE floor(keva.val(t))::text END $f$",
    // Str: a number as text, a blank before it when not negative
    "CREATE OR REPLACE FUNCTION keva.str(v bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN v >= 0 THEN ' ' ELSE '' END || v::text $f$",
    "CREATE OR REPLACE FUNCTION keva.str(v integer) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT keva.str(v::bigint) $f$",
    "CREATE OR REPLACE FUNCTION keva.str(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN v >= 0 THEN ' ' ELSE '' END || trim_scale(v)::text $f$",
    "CREATE OR REPLACE FUNCTION keva.str(v double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN v >= 0 THEN ' ' ELSE '' END || v::text $f$",
    "CREATE OR REPLACE FUNCTION keva.str(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT keva.str(keva.val(t)) $f$",
    // substr as on the file: a negative start counts from the end
    "CREATE OR REPLACE FUNCTION keva.substr(t text, s bigint, n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN s < 0 THEN substr(t, (length(t) + s + 1)::integer, greatest(n, 0)::integer) "
    "ELSE substr(t, s::integer, greatest(n, 0)::integer) END $f$",
    "CREATE OR REPLACE FUNCTION keva.substr(t text, s bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN s < 0 THEN substr(t, (length(t) + s + 1)::integer) ELSE substr(t, s::integer) END $f$",
    // julianday: days since noon, 24 November 4714 BC, as on the file
    "CREATE OR REPLACE FUNCTION keva.julianday(t text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT extract(julian FROM keva.data_de(t)) - 0.5 $f$",
    // IIf: a null or zero condition takes the third value
    "CREATE OR REPLACE FUNCTION keva.iif(c boolean, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN c THEN a ELSE b END $f$",
    "CREATE OR REPLACE FUNCTION keva.iif(c bigint, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN c <> 0 THEN a ELSE b END $f$",
    "CREATE OR REPLACE FUNCTION keva.iif(c integer, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN c <> 0 THEN a ELSE b END $f$",
    "CREATE OR REPLACE FUNCTION keva.iif(c double precision, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN c <> 0 THEN a ELSE b END $f$",
    "CREATE OR REPLACE FUNCTION keva.iif(c text, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $f$ "
    "SELECT CASE WHEN keva.val(c) <> 0 THEN a ELSE b END $f$",
};

} // namespace

// On failure falharConexao throws, and the unique_ptr then deletes the half-built object, whose
// destructor finishes con_. On success the session settings are applied before the engine is
// handed out.
std::unique_ptr<MotorPg> MotorPg::conectar(const QString &conexao)
{
    std::unique_ptr<MotorPg> m(new MotorPg);
    const QByteArray texto = conexao.toUtf8();
    // valores points into prazo and texto, so both arrays must stay alive until PQconnectdbParams
    // returns.
    const QByteArray prazo = QByteArray::number(PrazoConexao);
    // The bounds come first: the connection text (a "key=value" text or a
    // URI, expanded from dbname) may set its own.
    const char *chaves[] = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                            "dbname", nullptr};
    // Keepalives: idle 30 s, then a probe every 10 s, dropped after 3 failed probes;
    // unacknowledged data is given up after 60000 ms.
    const char *valores[] = {prazo.constData(), "1", "30", "10", "3", "60000", texto.constData(), nullptr};
    QElapsedTimer relogio;
    relogio.start();
    // The third argument (expand_dbname = 1) parses the dbname entry as a full connection text.
    // Settings in that text override the bounds listed before it.
    m->con_ = PQconnectdbParams(chaves, valores, 1);
    // con_ is null only when libpq could not allocate a connection, hence the "sem memória"
    // detail.
    if (!m->con_ || PQstatus(m->con_) != CONNECTION_OK)
        m->falharConexao(m->con_ ? QString::fromUtf8(PQerrorMessage(m->con_)).trimmed() : QStringLiteral("sem memória"), relogio.elapsed());
    m->abrirSessao();
    return m;
}

// What the connection keeps besides the database's own objects: set again
// after a reconnection.
void MotorPg::abrirSessao()
{
    // Every text is sent with toUtf8 and read with fromUtf8, so the server must exchange UTF-8
    // whatever its default encoding.
    PQsetClientEncoding(con_, "UTF8");
    // Naive local date-times as on the workstation: the server's own time
    // zone may be another.
    QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // The zone name goes inside a quoted literal below. An empty name, or one containing an
    // apostrophe, is replaced by UTC rather than being spliced into the statement.
    if (zona.isEmpty() || zona.contains(u'\'')) zona = QStringLiteral("UTC");
    // Unqualified table names are looked up in public first. The keva objects (versao, the
    // domains, the functions) can then be named without their schema where no earlier schema has
    // the same name.
    executarDireto(QStringLiteral("SET search_path = public, keva"));
    executarDireto(QStringLiteral("SET TimeZone = '%1'").arg(zona));
    // The regular expressions in Esquema write \d inside ordinary quoted literals. Those
    // backslashes reach the regex engine unchanged only with this setting on.
    executarDireto(QStringLiteral("SET standard_conforming_strings = on"));
    // A statement running past PrazoComando minutes is cancelled by the server with 57014. falhar
    // words that as a timeout when interrompido_ is false.
    executarDireto(QStringLiteral("SET statement_timeout = '%1min'").arg(PrazoComando));
    // The lock wait lives in esperaMs_ and is lost with the old session, so it is applied again on
    // every new one.
    definirEspera(esperaMs_);
}

// Always throws. The timeout actually in force is read back from the connection, because the
// user's connection text may have replaced PrazoConexao. Example: with prazo 10, an elapsed time
// of 9200 ms is at least 9000 ms, so the message says the server did not answer. An elapsed time
// of 300 ms gives the generic refusal message.
void MotorPg::falharConexao(const QString &motor, qint64 decorridoMs) const
{
    // the bound in force (the connection text may have set another)
    int prazo = 0;
    if (con_)
        if (PQconninfoOption *opcoes = PQconninfo(con_)) {
            for (PQconninfoOption *o = opcoes; o->keyword; ++o)
                if (qstrcmp(o->keyword, "connect_timeout") == 0 && o->val) prazo = std::atoi(o->val);
            PQconninfoFree(opcoes);
        }
    // libpq counts whole seconds: it may give up a little before the bound
    if (prazo > 0 && decorridoMs >= (prazo - 1) * 1000LL)
        throw ErroBanco(QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos; verifique a rede e o servidor e tente novamente.\nDetalhe: %2")
                            .arg(prazo)
                            .arg(motor),
                        SQLITE_CANTOPEN, ErroBanco::Natureza::Outra, motor);
    throw ErroBanco(QStringLiteral("Não foi possível conectar ao servidor do banco de dados.\nDetalhe: %1").arg(motor), SQLITE_CANTOPEN,
                    ErroBanco::Natureza::Outra, motor);
}

// Costs only a status check while the link is up. PQreset reconnects with the same parameters, so
// the user's connection text still applies.
void MotorPg::garantirConexao()
{
    if (PQstatus(con_) == CONNECTION_OK) return;
    QElapsedTimer relogio;
    relogio.start();
    PQreset(con_);
    if (PQstatus(con_) != CONNECTION_OK) {
        const QString motor = QString::fromUtf8(PQerrorMessage(con_)).trimmed();
        try {
            // falharConexao always throws. Its timeout message passes through unchanged, and its
            // generic message is replaced below. This relies on the generic message's opening
            // words, so rewording it in falharConexao changes what happens here.
            falharConexao(motor, relogio.elapsed());
        } catch (const ErroBanco &e) {
            if (!e.mensagem().startsWith(QLatin1String("Não foi possível conectar"))) throw;
            throw ErroBanco(QStringLiteral("A conexão com o servidor do banco de dados falhou; verifique a rede e tente novamente.\nDetalhe: %1").arg(motor),
                            SQLITE_CANTOPEN, ErroBanco::Natureza::Outra, motor);
        }
    }
    // the server may be another copy of the database (restored): its
    // catalogue numbers are read again
    esquecerTipos();
    // A reset connection starts from the server's defaults, so encoding, search_path, zone and
    // timeouts must be set again.
    abrirSessao();
}

MotorPg::~MotorPg()
{
    // Owns the connection: con_ is finished only here, including when conectar throws.
    if (con_) PQfinish(con_);
}

// Runs only when the probe shows an older schema or none. Every statement in Esquema tolerates
// existing objects (IF NOT EXISTS, duplicate_object handlers, OR REPLACE, an INSERT guarded by NOT
// EXISTS). A workstation that waited on the advisory lock therefore re-runs the list harmlessly
// after another has committed it. The lock ends with COMMIT or ROLLBACK.
void MotorPg::prepararEsquema()
{
    // the newest function tells a schema made by an older program apart
    Resultado r{PQexec(con_, "SELECT to_regclass('keva.versao') IS NOT NULL AND to_regproc('keva.julianday') IS NOT NULL")};
    if (!ok(r.r)) falhar(r.r);
    // The probe returns one boolean row; libpq's text form of true is "t".
    if (QByteArray(PQgetvalue(r.r, 0, 0)) == "t") return;
    // Several workstations may start at once on a new database.
    executarDireto(QStringLiteral("BEGIN"));
    try {
        executarDireto(QStringLiteral("SELECT pg_advisory_xact_lock(7240101)"));
        for (const char *s : Esquema) executarDireto(QString::fromUtf8(s));
        executarDireto(QStringLiteral("COMMIT"));
    } catch (...) {
        // Silent, so a failing rollback on a broken link cannot hide the original error, which is
        // rethrown.
        executarSilencioso(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Always throws. The SQLSTATE picks the result code, unless the link is now bad, which forces
// SQLITE_CANTOPEN. Duplicate-object states mark the error as JaExiste. A cancellation with
// interrompido_ set keeps frasePorCodigo's wording, while one without it is described as the
// server's timeout. With a context the message reads "contexto: frase\nDetalhe: motor".
void MotorPg::falhar(const PGresult *r, const QString &contexto) const
{
    const QString estado = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    QString motor = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString();
    // A null or empty result message falls back to the connection's last error, which holds the
    // reason when the link itself failed.
    if (motor.isEmpty()) motor = QString::fromUtf8(PQerrorMessage(con_)).trimmed();
    // a lost connection, whatever the server managed to say before it went
    const bool caiu = con_ && PQstatus(con_) == CONNECTION_BAD;
    const int codigo = caiu ? SQLITE_CANTOPEN : codigoDe(estado);
    static const char *jaExiste[] = {"42P07", "42701", "42710", "42P06", "42723"};
    bool existe = false;
    for (const char *e : jaExiste) if (estado == QLatin1String(e)) existe = true;
    QString frase = frasePorCodigo(codigo);
    if (estado == QLatin1String("42P01") || estado == QLatin1String("42703"))
        frase = QStringLiteral("O banco de dados não tem a tabela ou o campo que esta operação usa; a atualização do banco pode não ter terminado.");
    else if (codigo == SQLITE_CANTOPEN)
        frase = QStringLiteral("A conexão com o servidor do banco de dados falhou; verifique a rede e tente novamente.");
    else if (codigo == SQLITE_INTERRUPT && !interrompido_)
        frase = QStringLiteral("O servidor do banco de dados não concluiu a operação em %1 minutos e ela foi cancelada; tente novamente mais tarde.")
                    .arg(PrazoComando);
    QString msg = frase + QStringLiteral("\nDetalhe: ") + motor;
    if (!contexto.isEmpty()) msg = contexto + QStringLiteral(": ") + msg;
    throw ErroBanco(msg, codigo, existe ? ErroBanco::Natureza::JaExiste : ErroBanco::Natureza::Outra, motor);
}

void MotorPg::executarDireto(const QString &sqlMotor)
{
    const QByteArray b = sqlMotor.toUtf8();
    // The status is taken before the call, so a COMMIT sent on an already dead link is an ordinary
    // failure: it never reached the server.
    const bool viva = PQstatus(con_) == CONNECTION_OK;
    Resultado r{PQexec(con_, b.constData())};
    if (!ok(r.r)) {
        // Only a COMMIT that was sent on a live link and then lost the link has an unknown
        // outcome. falharIncerto throws only in that case and otherwise returns, letting falhar
        // report the error.
        if (viva && sqlMotor == QLatin1String("COMMIT")) falharIncerto(r.r);
        falhar(r.r);
    }
}

// The connection went while the server had a commit in hand: it may have
// been written. Saying "failed" would have the user type it again.
void MotorPg::falharIncerto(const pg_result *r) const
{
    // If the link is still up, the server's answer is definite and the caller reports it normally.
    if (PQstatus(con_) != CONNECTION_BAD) return;
    const QString motor = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(con_)).trimmed();
    throw ErroBanco(QStringLiteral("A conexão com o servidor caiu durante a gravação; ela pode ter sido gravada. Confira antes de repetir.\nDetalhe: %1")
                        .arg(motor),
                    SQLITE_CANTOPEN, ErroBanco::Natureza::Outra, motor);
}

// Used for cleanup and optional steps: the outcome is only returned, never thrown, so it cannot
// replace an error already being raised.
bool MotorPg::executarSilencioso(const QString &sqlMotor)
{
    const QByteArray b = sqlMotor.toUtf8();
    Resultado r{PQexec(con_, b.constData())};
    return ok(r.r);
}

// Reconnection is tried before BEGIN because a reset inside a transaction would silently drop it.
// A holder longer than lock_timeout (esperaMs_) makes the lock call fail with 55P03, which
// codigoDe turns into SQLITE_BUSY. The ROLLBACK before throwing keeps the connection from staying
// in an aborted transaction.
void MotorPg::comecar()
{
    garantirConexao();
    executarDireto(QStringLiteral("BEGIN"));
    // One writer at a time, as on the file (BEGIN IMMEDIATE): every
    // "read the last number, write the next" inside a transaction is safe,
    // and a holder longer than the wait gives the same busy error.
    Resultado r{PQexec(con_, "SELECT pg_advisory_xact_lock(7240100)")};
    if (!ok(r.r)) {
        executarSilencioso(QStringLiteral("ROLLBACK"));
        falhar(r.r);
    }
}

void MotorPg::definirEspera(int ms)
{
    // PostgreSQL reads lock_timeout 0 as "wait forever", so zero or negative values are raised to
    // 1 ms; for example definirEspera(0) stores 1.
    esperaMs_ = std::max(ms, 1);
    // kept for a reconnection: a lost connection gets it when it is made again
    if (PQstatus(con_) == CONNECTION_OK) executarDireto(QStringLiteral("SET lock_timeout = %1").arg(esperaMs_));
}

void MotorPg::interromper()
{
    // Set before the cancel request so that falhar, seeing the resulting 57014, reports a
    // cancellation by the user rather than the server's timeout.
    interrompido_ = true;
    // PQgetCancel gives null when there is no usable connection; the text of any PQcancel error is
    // discarded.
    if (PGcancel *c = PQgetCancel(con_)) {
        char erro[256];
        PQcancel(c, erro, sizeof erro);
        PQfreeCancel(c);
    }
}

// lastval() fails when this session has not yet used a sequence. Inside a transaction that failure
// would abort the transaction, so the call is fenced by a savepoint that is rolled back only on
// failure and always released. The result is 0 when there is no value.
qint64 MotorPg::ultimoId()
{
    if (emTransacao) executarSilencioso(QStringLiteral("SAVEPOINT keva_id"));
    Resultado r{PQexec(con_, "SELECT lastval()")};
    const bool certo = ok(r.r) && PQntuples(r.r) == 1;
    if (emTransacao) {
        if (!certo) executarSilencioso(QStringLiteral("ROLLBACK TO SAVEPOINT keva_id"));
        executarSilencioso(QStringLiteral("RELEASE SAVEPOINT keva_id"));
    }
    return certo ? std::strtoll(PQgetvalue(r.r, 0, 0), nullptr, 10) : 0;
}

// Results are cached per table OID in tipos_, with one catalogue query filling every column.
// attnum > 0 leaves out system columns, and dropped columns are skipped. A failed query stores an
// empty map, so that table's columns answer empty text until the cache is cleared. value() also
// gives empty text for an unknown column number.
QString MotorPg::tipoDeclarado(unsigned int tabela, int coluna)
{
    auto it = tipos_.constFind(tabela);
    if (it == tipos_.constEnd()) {
        QHash<int, QString> colunas;
        const QByteArray t = QByteArray::number(tabela);
        const char *valores[] = {t.constData()};
        Resultado r{PQexecParams(con_,
                                 "SELECT a.attnum, t.typname FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                 "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped",
                                 1, nullptr, valores, nullptr, nullptr, 0)};
        if (ok(r.r))
            for (int i = 0; i < PQntuples(r.r); ++i)
                colunas.insert(std::atoi(PQgetvalue(r.r, i, 0)), declaradoDe(QByteArray(PQgetvalue(r.r, i, 1))));
        it = tipos_.insert(tabela, colunas);
    }
    return it->value(coluna);
}

namespace {

// The first SELECT of a compound statement up to its WHERE (or the end of
// its FROM): empty when the statement is not compound or that part takes
// parameters. A first member in parentheses ("(SELECT ... LIMIT n) UNION
// ALL (...)", a limited statement split at its nulls) is read inside them.
QString primeiroRamo(const QString &sql)
{
    // Example: "(SELECT a FROM t LIMIT 5) UNION ALL (SELECT b FROM u)". The matching ")" is
    // followed by UNION, so the call recurses on "SELECT a FROM t LIMIT 5 UNION SELECT 1". That
    // scan meets UNION at depth 0 and returns "SELECT a FROM t LIMIT 5 ".
    const QString aparado = sql.trimmed();
    if (aparado.startsWith(u'(')) {
        int nivel = 0;
        for (qsizetype i = 0; i < aparado.size(); ++i) {
            const QChar c = aparado[i];
            // A quoted name or literal is skipped by jumping to the next same quote. A doubled
            // quote therefore reads as two adjacent quotings, and an unclosed one gives up.
            if (c == u'\'' || c == u'"') {
                const qsizetype fim = aparado.indexOf(c, i + 1);
                if (fim < 0) return {};
                i = fim;
                continue;
            }
            if (c == u'(') ++nivel;
            else if (c == u')' && --nivel == 0) {
                static const QRegularExpression composto(QStringLiteral("^\\s*(union|except|intersect)\\b"),
                                                         QRegularExpression::CaseInsensitiveOption);
                // Parentheses not followed by a set operator mean the statement is not compound.
                if (!composto.match(aparado.mid(i + 1)).hasMatch()) return {};
                // the member alone, cut as a statement of its own
                return primeiroRamo(aparado.mid(1, i - 1) + QStringLiteral(" UNION SELECT 1"));
            }
        }
        return {};
    }
    // corte marks the first top-level WHERE, GROUP or HAVING. parametro records a "$" seen before
    // corte. The branch is prepared with no parameter types, so a "$n" in the kept text makes it
    // unusable, while one after corte is cut away.
    int nivel = 0, corte = -1;
    bool parametro = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const int fim = sql.indexOf(c, i + 1);
            if (fim < 0) return {};
            i = fim;
            continue;
        }
        if (c == u'(') ++nivel;
        else if (c == u')') --nivel;
        else if (c == u'$' && corte < 0) parametro = true;
        // Only whole words at depth 0 are read, so keywords inside subqueries and names such as
        // "reunion" are ignored.
        if (nivel != 0 || !c.isLetter() || (i > 0 && (sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_'))) continue;
        int f = i;
        while (f < sql.size() && (sql[f].isLetterOrNumber() || sql[f] == u'_')) ++f;
        const QStringView palavra = QStringView(sql).mid(i, f - i);
        if (palavra.compare(u"union", Qt::CaseInsensitive) == 0 || palavra.compare(u"except", Qt::CaseInsensitive) == 0 ||
            palavra.compare(u"intersect", Qt::CaseInsensitive) == 0)
            return parametro ? QString() : sql.left(corte < 0 ? i : corte);
        if (corte < 0 && (palavra.compare(u"where", Qt::CaseInsensitive) == 0 || palavra.compare(u"group", Qt::CaseInsensitive) == 0 ||
                          palavra.compare(u"having", Qt::CaseInsensitive) == 0))
            corte = i;
        // Skips the rest of the word so its inner letters are not taken as new words.
        i = f - 1;
    }
    // No top-level set operator, so not compound.
    return {};
}

} // namespace

// A compound statement's columns come from no table on the server; on the
// file they take the declared kinds of its first SELECT's columns (money,
// dates), and so they do here: that SELECT is described once, not run.
std::vector<QString> MotorPg::tiposDoPrimeiroRamo(const QString &sqlMotor)
{
    // Keyed by the branch text, and empty answers are cached too, so a branch that cannot be
    // prepared is tried once. The unnamed prepared statement is described, never executed. Columns
    // computed from expressions have table 0 and get empty text.
    const QString ramo = primeiroRamo(sqlMotor);
    if (ramo.isEmpty()) return {};
    auto it = tiposRamo_.constFind(ramo);
    if (it != tiposRamo_.constEnd()) return *it;
    std::vector<QString> tipos;
    // A failed prepare inside a transaction would abort it; the savepoint confines the failure and
    // is released either way.
    if (emTransacao) executarSilencioso(QStringLiteral("SAVEPOINT keva_ramo"));
    const QByteArray texto = ramo.toUtf8();
    Resultado p{PQprepare(con_, "", texto.constData(), 0, nullptr)};
    const bool preparado = ok(p.r);
    if (preparado) {
        Resultado d{PQdescribePrepared(con_, "")};
        if (ok(d.r))
            for (int c = 0; c < PQnfields(d.r); ++c) {
                const Oid tabela = PQftable(d.r, c);
                tipos.push_back(tabela ? tipoDeclarado(tabela, PQftablecol(d.r, c)) : QString());
            }
    }
    if (emTransacao) {
        if (!preparado) executarSilencioso(QStringLiteral("ROLLBACK TO SAVEPOINT keva_ramo"));
        executarSilencioso(QStringLiteral("RELEASE SAVEPOINT keva_ramo"));
    }
    tiposRamo_.insert(ramo, tipos);
    return tipos;
}

// Binds the parameters, runs the statement and, when saida is given, fills it with converted rows;
// the result is the affected-row count. Each pointer points into textos, which is sized once up
// front, so its byte arrays never move before PQexecParams reads them. A type of 0 leaves the type
// to the server.
int MotorPg::executar(const QString &sqlMotor, const std::vector<Valor> &valores, Linhas *saida, const QStringList &nomesEscritos)
{
    const int n = int(valores.size());
    std::vector<Oid> tipos(size_t(n), 0);
    std::vector<QByteArray> textos{size_t(n)};
    std::vector<const char *> ponteiros(size_t(n), nullptr);
    std::vector<int> tamanhos(size_t(n), 0), formatos(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const Valor &v = valores[size_t(i)];
        QByteArray &b = textos[size_t(i)];
        // Texts and integers go as "unknown": the server reads them as the
        // column or operator they meet needs, as the file engine does.
        switch (v.tipo()) {
        // The pointer stays null, which libpq sends as SQL NULL.
        case Valor::Tipo::Nulo: continue;
        case Valor::Tipo::Inteiro: b = QByteArray::number(v.inteiro()); break;
        // 17 significant digits are enough for the double to round-trip exactly through text.
        case Valor::Tipo::Real: b = QByteArray::number(v.real(), 'g', 17); tipos[size_t(i)] = Float8; break;
        // Money travels as its raw integer typed int8, the domain's base type.
        case Valor::Tipo::Dinheiro: b = QByteArray::number(v.dinheiro().raw()); tipos[size_t(i)] = Int8; break;
        case Valor::Tipo::DataHora:
            if (v.ehNulo()) continue;
            b = Valor::textoCanonico(v.dataHora()).toUtf8();
            break;
        // Texts are sent in Unicode composed form, so the same words reach the server with one
        // spelling.
        case Valor::Tipo::Texto: b = v.texto().normalized(QString::NormalizationForm_C).toUtf8(); break;
        case Valor::Tipo::Binario:
            // Binary data goes in binary format with an explicit length, so zero bytes are kept.
            b = v.binario();
            tipos[size_t(i)] = Bytea;
            formatos[size_t(i)] = 1;
            tamanhos[size_t(i)] = int(b.size());
            break;
        }
        ponteiros[size_t(i)] = b.constData();
    }
    // Inside a transaction no reconnection is tried, since it would lose the transaction. The
    // statement runs under savepoint keva_cmd, so a failing statement is undone alone and leaves
    // the transaction usable instead of aborted.
    const bool protegido = emTransacao;
    if (!protegido) garantirConexao();
    // Cleared for each statement so that an earlier cancellation cannot make a later timeout read
    // as the user's doing.
    interrompido_ = false;
    if (protegido) executarDireto(QStringLiteral("SAVEPOINT keva_cmd"));
    const QByteArray sqlB = sqlMotor.toUtf8();
    Resultado r{PQexecParams(con_, sqlB.constData(), n, tipos.data(), ponteiros.data(), tamanhos.data(), formatos.data(), 0)};
    if (!ok(r.r)) {
        if (protegido) {
            executarSilencioso(QStringLiteral("ROLLBACK TO SAVEPOINT keva_cmd"));
            executarSilencioso(QStringLiteral("RELEASE SAVEPOINT keva_cmd"));
        } else if (!sqlMotor.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            // a write on its own is its own commit; the server told nothing
            // (no error of its own) before the connection went
            if (QByteArray(PQresultErrorField(r.r, PG_DIAG_SQLSTATE)).isEmpty()) falharIncerto(r.r);
        }
        falhar(r.r);
    }
    // Released on success so savepoints do not pile up over a long transaction.
    if (protegido) executarDireto(QStringLiteral("RELEASE SAVEPOINT keva_cmd"));
    if (saida) {
        const int ncol = PQnfields(r.r);
        const int nlin = PQntuples(r.r);
        QStringList nomes;
        std::vector<QString> declarados;
        std::vector<Oid> oids;
        // the names as written (the server folds them to lower case); a "*"
        // among them spans the columns left over
        const qsizetype estrela = nomesEscritos.indexOf(QStringLiteral("*"));
        // Example: with nomesEscritos {"Id","*","Total"} and 5 columns, estrela is 1 and sobra is
        // 5 - 2 = 3. Column 0 is "Id", columns 1 to 3 keep the server's names, and column 4 takes
        // nomesEscritos[4 - 3 + 1] = "Total". Without "*", the written names are used only when
        // their count equals ncol.
        const qsizetype sobra = ncol - (nomesEscritos.size() - 1);
        const bool escritos = estrela < 0 ? nomesEscritos.size() == ncol : sobra >= 0;
        for (int c = 0; c < ncol; ++c) {
            if (!escritos || (estrela >= 0 && c >= estrela && c < estrela + sobra)) nomes << QString::fromUtf8(PQfname(r.r, c));
            else nomes << nomesEscritos[estrela >= 0 && c >= estrela + sobra ? c - sobra + 1 : c];
            const Oid tabela = PQftable(r.r, c);
            declarados.push_back(tabela ? tipoDeclarado(tabela, PQftablecol(r.r, c)) : QString());
            oids.push_back(PQftype(r.r, c));
        }
        // Only columns still without a declared type borrow the first branch's type, and only when
        // that branch has the same column count.
        if (std::find(declarados.begin(), declarados.end(), QString()) != declarados.end()) {
            const std::vector<QString> ramo = tiposDoPrimeiroRamo(sqlMotor);
            if (int(ramo.size()) == ncol)
                for (int c = 0; c < ncol; ++c)
                    if (declarados[size_t(c)].isEmpty()) declarados[size_t(c)] = ramo[size_t(c)];
        }
        std::vector<std::vector<Valor>> linhas;
        linhas.reserve(size_t(nlin));
        for (int l = 0; l < nlin; ++l) {
            std::vector<Valor> linha;
            linha.reserve(size_t(ncol));
            for (int c = 0; c < ncol; ++c) {
                if (PQgetisnull(r.r, l, c)) { linha.emplace_back(); continue; }
                const char *v = PQgetvalue(r.r, l, c);
                const int tam = PQgetlength(r.r, l, c);
                const QString &decl = declarados[size_t(c)];
                switch (oids[size_t(c)]) {
                case Int8: case Int4: case Int2: case Oid_: {
                    const long long x = std::strtoll(v, nullptr, 10);
                    // A column declared MONEY whose values arrive as an integer type becomes Money
                    // from its raw integer; other integers stay plain.
                    if (decl == QLatin1String("MONEY")) linha.emplace_back(Money::fromRaw(x));
                    else linha.emplace_back(x);
                    break;
                }
                // The text form of a boolean is "t" or "f", stored as the integer 1 or 0.
                case Bool: linha.emplace_back(static_cast<long long>(v[0] == 't')); break;
                case Float4: case Float8: linha.emplace_back(std::strtod(v, nullptr)); break;
                case Numeric: {
                    // sums of integers: exact when whole and in range
                    const QByteArray t(v, tam);
                    bool inteiro = false;
                    // Example: "42" gives the integer 42, "42.5" gives the double 42.5, and a
                    // whole value too large for long long fails toLongLong and also becomes a
                    // double.
                    const long long x = t.contains('.') ? 0 : t.toLongLong(&inteiro);
                    if (inteiro) linha.emplace_back(x);
                    else linha.emplace_back(std::strtod(v, nullptr));
                    break;
                }
                case Bytea: {
                    size_t tamanho = 0;
                    // Results are in text format, so bytea arrives escaped; it is decoded, copied
                    // into a QByteArray and the libpq buffer is freed.
                    unsigned char *bin = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &tamanho);
                    linha.emplace_back(QByteArray(reinterpret_cast<const char *>(bin), qsizetype(tamanho)));
                    PQfreemem(bin);
                    break;
                }
                default: {
                    const QString s = QString::fromUtf8(v, tam);
                    // Declared types starting with "DATE" are parsed from the canonical text. Text
                    // that does not parse stays a plain string.
                    if (decl.startsWith(QLatin1String("DATE"))) {
                        const QDateTime dt = Valor::lerCanonico(s);
                        if (dt.isValid()) { linha.emplace_back(dt); break; }
                    }
                    linha.emplace_back(s);
                }
                }
            }
            linhas.push_back(std::move(linha));
        }
        // The names, declared types and rows replace whatever saida held before.
        saida->nomes_ = nomes;
        saida->tipos_ = std::move(declarados);
        saida->linhas_ = std::move(linhas);
    }
    const char *afetadas = PQcmdTuples(r.r);
    // PQcmdTuples gives empty text for statements without a count, which becomes 0.
    return afetadas && *afetadas ? std::atoi(afetadas) : 0;
}

} // namespace keva
