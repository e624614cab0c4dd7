// Runs one read-only query, or the engine's integrity check, on an encrypted database file and
// returns the result as text. SQLITE_HAS_CODEC is defined before the engine header so that
// sqlite3_key is declared. ConexaoLeitura opens the file read-only, applies the password, proves
// it by reading the schema, registers the system's functions and only then turns on query_only.
// executar translates the statement from the system's dialect and accepts a single statement with
// no parameters that the engine reports as read-only. It then turns each cell into text, and each
// public call opens and closes its own connection.
#define SQLITE_HAS_CODEC 1
#include "data/Inspecao.h"

#include "data/BancoDados.h"
#include "data/Dialeto.h"
#include "data/FuncoesSql.h"

#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace keva {

namespace {

QString textoMotor(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// A connection that cannot write: opened read-only, and query_only on top.
class ConexaoLeitura {
public:
    ConexaoLeitura(const QString &arquivo, const QString &senha)
    {
        // Checked first because a read-only open never creates the file, and this message names
        // the path.
        if (!QFileInfo(arquivo).isFile())
            throw ErroBanco(QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(arquivo), SQLITE_CANTOPEN);
        const QByteArray caminho = arquivo.toUtf8();
        // FULLMUTEX serialises use of this connection across threads.
        if (sqlite3_open_v2(caminho.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
            throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                                .arg(arquivo, db_ ? textoMotor(db_) : QStringLiteral("sem memória")),
                            SQLITE_CANTOPEN);
        QByteArray chave = senha.toUtf8();
        const int rc = sqlite3_key(db_, chave.constData(), chave.size());
        // The key bytes are overwritten as soon as the engine has taken them.
        chave.fill('\0');
        if (rc != SQLITE_OK) throw ErroBanco(QStringLiteral("Não foi possível aplicar a senha do banco de dados"), rc);
        sqlite3_busy_timeout(db_, 5000);
        // The key is only tried on the first read, so this count is what exposes a wrong password.
        if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const int codigo = sqlite3_extended_errcode(db_);
            // The low byte is the primary code, so extended NOTADB and CORRUPT codes match too.
            if ((codigo & 0xff) == SQLITE_NOTADB || (codigo & 0xff) == SQLITE_CORRUPT)
                throw ErroBanco(QStringLiteral("Senha do banco de dados incorreta, ou o arquivo %1 não é um banco de dados do sistema").arg(arquivo), codigo);
            throw ErroBanco(QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(arquivo, textoMotor(db_)), codigo);
        }
        // Registered before any user table is read, so NOCASE columns and Like use the system's
        // rules.
        sql::registrarFuncoes(db_);
        if (sqlite3_exec(db_, "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados só para leitura: %1").arg(textoMotor(db_)));
    }
    ~ConexaoLeitura() { if (db_) sqlite3_close_v2(db_); }
    ConexaoLeitura(const ConexaoLeitura &) = delete;
    ConexaoLeitura &operator=(const ConexaoLeitura &) = delete;
    sqlite3 *db() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

struct Comando {
    sqlite3_stmt *st = nullptr;
    // Finalizes on every way out of executar, each throw included.
    ~Comando() { if (st) sqlite3_finalize(st); }
};

QString textoDe(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        const char *tipo = sqlite3_column_decltype(st, i);
        // money is kept in ten-thousandths
        if (tipo && (qstrnicmp(tipo, "MONEY", 5) == 0 || qstrnicmp(tipo, "CURRENCY", 8) == 0)) {
            // The magnitude is taken unsigned, so the most negative int64 does not overflow when
            // negated.
            const quint64 a = v < 0 ? quint64(0) - quint64(v) : quint64(v);
            return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + u'.' +
                   QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
        }
        return QString::number(v);
    }
    // 17 significant digits are enough to give back the exact double.
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(st, i), 'g', 17);
    case SQLITE_BLOB: {
        const QByteArray b(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        // Blobs print as an SQL hex literal, e.g. bytes 0x0A 0xFF give X'0AFF'.
        return QStringLiteral("X'") + QString::fromLatin1(b.toHex().toUpper()) + u'\'';
    }
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
}

ResultadoInspecao executar(sqlite3 *db, const QString &consulta)
{
    sql::Traduzido t;
    try {
        // Translated for the encrypted file, the default target.
        t = sql::traduzir(consulta);
    } catch (const std::exception &e) {
        throw ErroBanco(QString::fromUtf8(e.what()));
    }
    // Named parameters cannot be given values here; the message names the first one.
    if (!t.nomes.isEmpty())
        throw ErroBanco(QStringLiteral("A inspeção não aceita parâmetros (:%1); escreva os valores no comando").arg(t.nomes.front()));
    const QByteArray b = t.sql.toUtf8();
    Comando c;
    const char *resto = nullptr;
    if (sqlite3_prepare_v2(db, b.constData(), b.size(), &c.st, &resto) != SQLITE_OK)
        throw ErroBanco(QStringLiteral("Comando inválido: %1").arg(textoMotor(db)), sqlite3_extended_errcode(db));
    // Preparing succeeds with no statement when the text is blank or only a comment.
    if (!c.st) throw ErroBanco(QStringLiteral("Comando vazio"));
    // resto points after the first statement; any text left there is a second statement.
    if (resto && QByteArray(resto).trimmed().size() > 0)
        throw ErroBanco(QStringLiteral("Apenas um comando por vez: %1").arg(QString::fromUtf8(resto).trimmed()));
    // The engine's own read-only test decides, not the statement's first word; a placeholder that
    // reached the engine has nothing to bind.
    if (!sqlite3_stmt_readonly(c.st) || sqlite3_bind_parameter_count(c.st) != 0)
        throw ErroBanco(QStringLiteral("A inspeção só lê o banco de dados: use SELECT ou PRAGMA integrity_check. "
                                       "Alterações se fazem pelo sistema."));
    ResultadoInspecao r;
    const int ncol = sqlite3_column_count(c.st);
    // Header names drop the text rule that traduzir adds to result columns.
    for (int i = 0; i < ncol; ++i) r.nomes << sql::semRegraDeTexto(QString::fromUtf8(sqlite3_column_name(c.st, i)));
    int rc;
    while ((rc = sqlite3_step(c.st)) == SQLITE_ROW) {
        QStringList linha;
        for (int i = 0; i < ncol; ++i) linha << textoDe(c.st, i);
        r.linhas.push_back(linha);
    }
    // Anything but DONE after the rows, such as a busy timeout or a read error, is reported with
    // the engine's message.
    if (rc != SQLITE_DONE)
        throw ErroBanco(QStringLiteral("A consulta falhou: %1").arg(textoMotor(db)), sqlite3_extended_errcode(db));
    return r;
}

} // namespace

ResultadoInspecao inspecionar(const QString &arquivo, const QString &senha, const QString &consulta)
{
    ConexaoLeitura con(arquivo, senha);
    return executar(con.db(), consulta);
}

QStringList verificarIntegridade(const QString &arquivo, const QString &senha)
{
    ConexaoLeitura con(arquivo, senha);
    const ResultadoInspecao r = executar(con.db(), QStringLiteral("PRAGMA integrity_check"));
    QStringList linhas;
    // Each result row becomes one line with its cells joined by '|'.
    for (const auto &l : r.linhas) linhas << l.join(u'|');
    return linhas;
}

QString textoInspecao(const ResultadoInspecao &r)
{
    // A header line of column names, then one line per row, all '|'-separated and each ended by a
    // newline.
    QString s = r.nomes.join(u'|') + u'\n';
    for (const auto &l : r.linhas) s += l.join(u'|') + u'\n';
    return s;
}

} // namespace keva
