// Database access over either an encrypted SQLite file (SQLCipher, whose key call the define
// before the header exposes) or a PostgreSQL server through MotorPg, chosen when a connection
// opens. Statements use :Nome placeholders. They are translated for the target engine by
// sql::traduzir, cached along with their prepared statements in Preparados, bound from Parametros
// by name and occurrence, and read into Linhas. CREATE and ALTER TABLE texts go to the structure
// analyser; on the file these changes may rewrite the catalogue and set precisaReabrir_, and the
// connection is then reopened once no transaction is open. Transacao nests: the outermost level
// uses BEGIN IMMEDIATE, inner levels use savepoints. Engine failures become ErroBanco with a
// Portuguese sentence chosen from the result code.
#define SQLITE_HAS_CODEC 1
#include "data/BancoDados.h"

#include "data/ConfigBanco.h"
#include "data/Dialeto.h"
#include "data/FuncoesSql.h"
#include "data/MotorPg.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

namespace keva {

bool ErroBanco::ocupado() const
{
    // Masking with 0xff reduces an extended result code to its primary code, so for example
    // SQLITE_BUSY_SNAPSHOT counts as busy.
    return (codigo_ & 0xff) == SQLITE_BUSY || (codigo_ & 0xff) == SQLITE_LOCKED;
}

bool ErroBanco::semEspaco() const { return (codigo_ & 0xff) == SQLITE_FULL; }

// How long an opening or a backup waits its turn behind other workstations'
// writes before it says the file is in use.
constexpr int EsperaVezMs = 60000;

QString frasePorCodigo(int codigo)
{
    // Extended codes are masked to their primary code; any code not listed falls to the general
    // refusal sentence.
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("O banco de dados está em uso por outra estação; tente novamente.");
    case SQLITE_FULL: return QStringLiteral("Não há espaço livre no disco para gravar no banco de dados. Libere espaço e tente novamente.");
    case SQLITE_IOERR: return QStringLiteral("Erro de leitura ou gravação no disco do banco de dados.");
    case SQLITE_READONLY: return QStringLiteral("O banco de dados não pode ser alterado: o arquivo ou a pasta não permite gravação.");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("Sem permissão para usar o arquivo do banco de dados.");
    case SQLITE_CANTOPEN: return QStringLiteral("Não foi possível abrir o arquivo do banco de dados.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("O arquivo do banco de dados está danificado ou não é um banco de dados do sistema.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("O banco de dados recusou a gravação: o registro repete uma chave ou depende de outro registro.");
    case SQLITE_TOOBIG: return QStringLiteral("O valor é grande demais para o banco de dados.");
    case SQLITE_NOMEM: return QStringLiteral("Falta memória para concluir a operação no banco de dados.");
    case SQLITE_INTERRUPT: return QStringLiteral("A leitura do banco de dados foi interrompida.");
    default: return QStringLiteral("O banco de dados recusou a operação.");
    }
}

// A restore on another workstation puts a new file in place of the one this
// connection opened: what it reads is the old file, and it cannot write.
static void conferirArquivo(sqlite3 *db)
{
    // The file-control call sets mudou to nonzero when the opened file has been unlinked or
    // renamed. A null handle (server connection) skips the check.
    int mudou = 0;
    if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &mudou) == SQLITE_OK && mudou)
        throw ErroBanco(QStringLiteral("O banco de dados foi restaurado em outra estação; feche e abra o sistema."), SQLITE_READONLY_DBMOVED);
}

// ---------------------------------------------------------------- Parametros

Parametros::Parametros(std::initializer_list<std::pair<QString, Valor>> lista)
{
    // Each pair is set with occurrence 0, so a name repeated in the list keeps its last value.
    for (const auto &[n, v] : lista) set(n, v);
}

Parametros &Parametros::set(const QString &nome, const Valor &valor)
{
    return set(nome, 0, valor);
}

Parametros &Parametros::set(const QString &nome, int ocorrencia, const Valor &valor)
{
    // A name matches without regard to case, but only within the same occurrence; an existing
    // entry has its value replaced instead of gaining a second one.
    for (auto &i : itens_)
        if (i.ocorrencia == ocorrencia && i.nome.compare(nome, Qt::CaseInsensitive) == 0) { i.valor = valor; return *this; }
    itens_.push_back({nome, ocorrencia, valor});
    return *this;
}

bool Parametros::valorDe(const QString &nome, int ocorrencia, Valor &saida) const
{
    const Item *geral = nullptr;
    // An exact occurrence wins; otherwise an occurrence-0 entry serves every occurrence. Example:
    // set("X", v) and set("X", 2, w) give the first :X the value v and the second the value w.
    for (const auto &i : itens_) {
        if (i.nome.compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (i.ocorrencia == ocorrencia) { saida = i.valor; return true; }
        if (i.ocorrencia == 0) geral = &i;
    }
    if (geral) { saida = geral->valor; return true; }
    return false;
}

// ---------------------------------------------------------------- Linhas

int Linhas::indice(const QString &nome) const
{
    // Linear search, first match without regard to case; -1 when no column has the name.
    for (int i = 0; i < nomes_.size(); ++i)
        if (nomes_[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const Valor &Linhas::valor(int linha, int coluna) const
{
    // at() throws std::out_of_range for a bad row or column, not ErroBanco.
    return linhas_.at(size_t(linha)).at(size_t(coluna));
}

const Valor &Linhas::valor(int linha, const QString &coluna) const
{
    const int c = indice(coluna);
    if (c < 0) throw ErroBanco(QStringLiteral("Campo não encontrado: %1").arg(coluna));
    return valor(linha, c);
}

// ---------------------------------------------------------------- BancoDados

namespace {

// Finalizes a one-off statement on every exit path, including a throw from falhar.
struct Comando {
    sqlite3_stmt *st = nullptr;
    ~Comando() { if (st) sqlite3_finalize(st); }
};

QString textoMotor(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

bool comecaComEstrutura(const QString &sql)
{
    // Only texts that begin with CREATE TABLE or ALTER TABLE are offered to the structure
    // analyser; all other texts run as ordinary statements.
    static const QRegularExpression re(QStringLiteral("^\\s*(CREATE\\s+TABLE|ALTER\\s+TABLE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

Valor lerColuna(sqlite3_stmt *st, int i, const QString &tipo)
{
    // The declared column type picks the value type. Integers in MONEY or CURRENCY columns are raw
    // ten-thousandths and become Money. Text in DATE columns becomes a date when it parses
    // canonically, and otherwise stays text. Expressions have no declared type, so their values
    // keep the engine's storage class.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return Valor();
    case SQLITE_INTEGER: {
        const auto v = sqlite3_column_int64(st, i);
        if (tipo.startsWith(QLatin1String("MONEY"), Qt::CaseInsensitive) || tipo.startsWith(QLatin1String("CURRENCY"), Qt::CaseInsensitive))
            return Valor(Money::fromRaw(v));
        return Valor(static_cast<long long>(v));
    }
    case SQLITE_FLOAT: return Valor(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(st, i);
        return Valor(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, i)));
    }
    default: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        const QString s = QString::fromUtf8(t, sqlite3_column_bytes(st, i));
        if (tipo.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive)) {
            const QDateTime dt = Valor::lerCanonico(s);
            if (dt.isValid()) return Valor(dt);
        }
        return Valor(s);
    }
    }
}

void ligar(sqlite3_stmt *st, int i, const Valor &v)
{
    // Parameter indexes are 1-based. SQLITE_TRANSIENT makes the engine copy the bytes, which is
    // needed because each local QByteArray dies at the end of its case.
    switch (v.tipo()) {
    case Valor::Tipo::Nulo: sqlite3_bind_null(st, i); break;
    case Valor::Tipo::Inteiro: sqlite3_bind_int64(st, i, v.inteiro()); break;
    case Valor::Tipo::Real: sqlite3_bind_double(st, i, v.real()); break;
    // Money is stored as its raw ten-thousandths, which lerColuna turns back into Money for MONEY
    // or CURRENCY columns.
    case Valor::Tipo::Dinheiro: sqlite3_bind_int64(st, i, v.dinheiro().raw()); break;
    case Valor::Tipo::DataHora: {
        if (v.ehNulo()) { sqlite3_bind_null(st, i); break; }
        const QByteArray b = Valor::textoCanonico(v.dataHora()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case Valor::Tipo::Texto: {
        // One spelling per text: a name typed decomposed is stored as the
        // precomposed one.
        const QByteArray b = v.texto().normalized(QString::NormalizationForm_C).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case Valor::Tipo::Binario: {
        const QByteArray b = v.binario();
        sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

// A text with a NUL would be kept whole on the file and cut at the NUL on
// the server: neither engine gets one, so both keep the same texts.
void recusarNulo(const Valor &v, const QString &parametro)
{
    if (v.tipo() == Valor::Tipo::Texto && v.texto().contains(QChar(u'\0')))
        throw ErroBanco(QStringLiteral("O texto de %1 contém um caractere nulo, que o banco de dados não grava; retire-o e tente novamente.").arg(parametro),
                        SQLITE_MISMATCH);
}

// The value of each placeholder of a translated statement, in order.
std::vector<Valor> valoresDe(const sql::Traduzido &t, const Parametros &p)
{
    // Occurrences are counted per lower-cased name, so in "a = :X OR b = :x" the names get
    // occurrences 1 and 2 when passed to valorDe.
    std::vector<Valor> r;
    r.reserve(size_t(t.nomes.size()));
    QHash<QString, int> contagem;
    for (int i = 0; i < t.nomes.size(); ++i) {
        const int ocorrencia = ++contagem[t.nomes[i].toLower()];
        Valor v;
        if (!p.valorDe(t.nomes[i], ocorrencia, v))
            throw ErroBanco(QStringLiteral("Nenhum valor informado para o parâmetro :%1").arg(t.nomes[i]));
        recusarNulo(v, t.nomes[i]);
        r.push_back(std::move(v));
    }
    return r;
}

// A name on the server: unquoted names are folded to lower case there.
QString citarPg(const QString &nome)
{
    // Example: Nome"A becomes "nome""a": the name is lower-cased, inner quotes are doubled and the
    // result is wrapped in quotes.
    QString n = nome.toLower();
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString citar(const QString &nome)
{
    // The case is kept, since the file engine compares names without regard to case anyway.
    QString n = nome;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// Carries the analysed structure command to executarEstrutura or executarEstruturaPg.
struct EstruturaPendente {
    sql::ComandoEstrutura cmd;
};

// The translation of each statement text, and its prepared statement while
// it is not in use (reset, bindings cleared, so it holds no lock). Bounded:
// emptied when full. Statements belong to one handle: dropped before the
// connection is reopened or closed.
struct BancoDados::Preparados {
    // Both maps are bounded by this count. When a map is full it is emptied whole rather than
    // trimmed, so a reference returned by traduzir is valid only until the next insertion.
    static constexpr int Limite = 64;
    sql::Alvo alvo = sql::Alvo::SQLCipher;
    QHash<QString, sql::Traduzido> traducoes;
    QHash<QString, sqlite3_stmt *> livres;

    ~Preparados() { descartar(); }
    void descartar()
    {
        for (sqlite3_stmt *st : std::as_const(livres)) sqlite3_finalize(st);
        livres.clear();
    }
    const sql::Traduzido &traduzir(const QString &texto)
    {
        auto it = traducoes.constFind(texto);
        if (it != traducoes.constEnd()) return *it;
        if (traducoes.size() >= Limite) traducoes.clear();
        return *traducoes.insert(texto, sql::traduzir(texto, alvo));
    }
    // A prepared statement of this text, taken out of the cache (a nested
    // use of the same text prepares its own).
    sqlite3_stmt *tomar(const QString &sqlMotor) { return livres.take(sqlMotor); }
    // Resetting ends the statement's read, so a cached statement holds no lock. If a nested use
    // already returned the same text, the second copy is finalized. At the limit every free
    // statement is finalized before this one is kept.
    void devolver(const QString &sqlMotor, sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (livres.contains(sqlMotor)) {
            sqlite3_finalize(st);
            return;
        }
        if (livres.size() >= Limite) descartar();
        livres.insert(sqlMotor, st);
    }
};

BancoDados::BancoDados() : preparados_(std::make_unique<Preparados>()) {}

std::unique_ptr<BancoDados> BancoDados::abrir(const QString &arquivo, const QString &senha, bool criar)
{
    // A non-empty server connection text overrides the file, and the file arguments are then
    // ignored.
    if (const QString servidor = conexaoServidor(); !servidor.isEmpty()) return conectar(servidor);
    return abrirArquivo(arquivo, senha, criar);
}

std::unique_ptr<BancoDados> BancoDados::conectar(const QString &conexao)
{
    std::unique_ptr<BancoDados> bd(new BancoDados);
    bd->pg_ = MotorPg::conectar(conexao);
    // The target is switched before any statement is translated, so the translation cache holds
    // only server texts.
    bd->pg_->prepararEsquema();
    bd->preparados_->alvo = sql::Alvo::PostgreSQL;
    return bd;
}

std::unique_ptr<BancoDados> BancoDados::abrirArquivo(const QString &arquivo, const QString &senha, bool criar)
{
    // Opening never creates a file by accident: criar requires the file to be absent, and
    // otherwise the file must exist.
    if (!criar && !QFileInfo::exists(arquivo))
        throw ErroBanco(QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(arquivo), SQLITE_CANTOPEN);
    if (criar && QFileInfo::exists(arquivo))
        throw ErroBanco(QStringLiteral("O arquivo do banco de dados já existe: %1").arg(arquivo), SQLITE_CANTOPEN);
    std::unique_ptr<BancoDados> bd(new BancoDados);
    bd->arquivo_ = arquivo;
    const QByteArray caminho = arquivo.toUtf8();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (criar ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(caminho.constData(), &bd->db_, flags, nullptr) != SQLITE_OK) {
        // A failed open may still leave a handle carrying the engine's message; no handle at all
        // means allocation failed.
        const QString msg = bd->db_ ? textoMotor(bd->db_) : QStringLiteral("sem memória");
        throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(arquivo, msg), SQLITE_CANTOPEN);
    }
    // The key comes first; a read of the catalogue proves it is right.
    QByteArray chave = senha.toUtf8();
    const int rcKey = sqlite3_key(bd->db_, chave.constData(), chave.size());
    // The key bytes are overwritten as soon as the engine has them.
    chave.fill('\0');
    if (rcKey != SQLITE_OK)
        throw ErroBanco(QStringLiteral("Não foi possível aplicar a senha do banco de dados"), rcKey);
    // Each statement waits up to 5 s on a locked file. The loop below repeats such waits until
    // EsperaVezMs has passed.
    sqlite3_busy_timeout(bd->db_, 5000);
    {
        // Another workstation saving back to back may keep the file for
        // longer than one wait: the opening waits its turn a while more.
        QDeadlineTimer paciencia(EsperaVezMs);
        int rc = SQLITE_OK;
        // Each pass prepares a new statement, since Comando finalizes it at the end of the pass.
        // With a wrong key, the first read of the catalogue fails as SQLITE_NOTADB.
        do {
            Comando c;
            rc = sqlite3_prepare_v2(bd->db_, "SELECT count(*) FROM sqlite_master", -1, &c.st, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(c.st);
        } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !paciencia.hasExpired());
        if (rc != SQLITE_ROW) {
            if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
                throw ErroBanco(QStringLiteral("Senha do banco de dados incorreta, ou o arquivo %1 não é um banco de dados do sistema").arg(arquivo), rc);
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                throw ErroBanco(frasePorCodigo(rc) + QStringLiteral("\nDetalhe: ") + textoMotor(bd->db_), rc, ErroBanco::Natureza::Outra,
                                textoMotor(bd->db_));
            throw ErroBanco(QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(arquivo, textoMotor(bd->db_)), rc);
        }
    }
    sql::registrarFuncoes(bd->db_);
    // Both settings belong to this connection only, so reabrir gets them again through
    // abrirArquivo. A negative cache_size is a size in KiB, about 16 MB here.
    bd->executarDireto(QStringLiteral("PRAGMA foreign_keys = ON"));
    bd->executarDireto(QStringLiteral("PRAGMA cache_size = -16000"));
    // Kept so that reabrir can open the same file again; wiped in the destructor.
    bd->senha_ = senha;
    return bd;
}

void BancoDados::interromper()
{
    // A step running on another thread stops with SQLITE_INTERRUPT, which falhar then reports.
    if (pg_) pg_->interromper();
    if (db_) sqlite3_interrupt(db_);
}

BancoDados::~BancoDados()
{
    // Cached statements are finalized first, so sqlite3_close_v2 can release the handle at once
    // instead of leaving it pending.
    preparados_.reset();
    if (db_) sqlite3_close_v2(db_);
    senha_.fill(u'\0');
}

void BancoDados::definirEspera(int ms)
{
    if (pg_) pg_->definirEspera(ms);
    else sqlite3_busy_timeout(db_, ms);
}

void BancoDados::falhar(const QString &contexto) const
{
    // This always throws. A moved file takes precedence; otherwise an "already exists" or
    // "duplicate column name" message is marked JaExiste, so callers can tell that a structure
    // change was already applied.
    conferirArquivo(db_);
    const int codigo = sqlite3_extended_errcode(db_);
    const QString motor = textoMotor(db_);
    static const QRegularExpression jaExiste(QStringLiteral("already exists|^duplicate column name"));
    static const QRegularExpression faltaObjeto(QStringLiteral("^no such (table|column)"));
    const bool existe = (codigo & 0xff) == SQLITE_ERROR && jaExiste.match(motor).hasMatch();
    QString frase = frasePorCodigo(codigo);
    if ((codigo & 0xff) == SQLITE_ERROR && faltaObjeto.match(motor).hasMatch())
        frase = QStringLiteral("O banco de dados não tem a tabela ou o campo que esta operação usa; a atualização do banco pode não ter terminado.");
    QString msg = frase + QStringLiteral("\nDetalhe: ") + motor;
    if (!contexto.isEmpty()) msg = contexto + QStringLiteral(": ") + msg;
    throw ErroBanco(msg, codigo, existe ? ErroBanco::Natureza::JaExiste : ErroBanco::Natureza::Outra, motor);
}

void BancoDados::executarDireto(const QString &sqlMotor)
{
    if (pg_) {
        // On the server, BEGIN IMMEDIATE becomes MotorPg's own transaction start. Every other text
        // goes straight to the engine, with no translation and no parameters.
        if (sqlMotor == QLatin1String("BEGIN IMMEDIATE")) pg_->comecar();
        else pg_->executarDireto(sqlMotor);
        return;
    }
    const QByteArray b = sqlMotor.toUtf8();
    Comando c;
    if (sqlite3_prepare_v2(db_, b.constData(), b.size(), &c.st, nullptr) != SQLITE_OK) falhar();
    int rc;
    // Any rows the statement returns are read and discarded.
    while ((rc = sqlite3_step(c.st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) falhar();
}

int BancoDados::executarTraduzido(const QString &texto, const Parametros &p, Linhas *saida)
{
    // A pending reopen waits for depth 0, because swapping the handle would end an open
    // transaction.
    if (precisaReabrir_ && profundidade_ == 0) reabrir();
    const sql::Traduzido *traduzido = nullptr;
    try {
        traduzido = &preparados_->traduzir(texto);
    } catch (const std::runtime_error &e) {
        throw ErroBanco(QString::fromUtf8(e.what()));
    }
    // a copy: a nested statement (from an SQL function) may empty the cache
    const sql::Traduzido t = *traduzido;
    if (pg_) {
        pg_->emTransacao = profundidade_ > 0;
        return pg_->executar(t.sql, valoresDe(t, p), saida, t.colunas);
    }
    // Inside a transaction the file was already checked when the transaction began.
    if (profundidade_ == 0) conferirArquivo(db_);
    // Back to the cache when done, reset, whatever happens.
    struct Emprestado {
        Preparados &cache;
        const QString &sql;
        sqlite3_stmt *st = nullptr;
        bool devolver = false;
        sqlite3 *db;
        ~Emprestado()
        {
            if (!st) return;
            // a statement of a handle since replaced is not kept
            if (devolver && sqlite3_db_handle(st) == db) cache.devolver(sql, st);
            else sqlite3_finalize(st);
        }
    } c{*preparados_, t.sql, nullptr, false, db_};
    c.st = preparados_->tomar(t.sql);
    if (!c.st) {
        const QByteArray b = t.sql.toUtf8();
        const char *resto = nullptr;
        // resto points past the first statement; a non-blank tail means the text held more than
        // one statement.
        if (sqlite3_prepare_v2(db_, b.constData(), b.size(), &c.st, &resto) != SQLITE_OK) falhar();
        if (!c.st) throw ErroBanco(QStringLiteral("Comando vazio"));
        if (resto && QByteArray(resto).trimmed().size() > 0)
            throw ErroBanco(QStringLiteral("Apenas um comando por vez: %1").arg(QString::fromUtf8(resto).trimmed()));
        // Every placeholder the engine sees must be one of ours: any other
        // would read as null.
        if (sqlite3_bind_parameter_count(c.st) != t.nomes.size())
            throw ErroBanco(QStringLiteral("Parâmetro sem valor no comando (use :Nome): %1").arg(texto.trimmed()));
    }
    // Set only after the checks, so a freshly prepared statement that fails them is finalized
    // rather than cached.
    c.devolver = true;
    QHash<QString, int> contagem;
    // Binding follows the same name and occurrence lookup as valoresDe, in placeholder order.
    for (int i = 0; i < t.nomes.size(); ++i) {
        const QString chave = t.nomes[i].toLower();
        const int ocorrencia = ++contagem[chave];
        Valor v;
        if (!p.valorDe(t.nomes[i], ocorrencia, v))
            throw ErroBanco(QStringLiteral("Nenhum valor informado para o parâmetro :%1").arg(t.nomes[i]));
        recusarNulo(v, t.nomes[i]);
        ligar(c.st, i + 1, v);
    }
    const int ncol = sqlite3_column_count(c.st);
    // Names and declared types are captured before stepping. A column with no declared type (an
    // expression) gets an empty type, so lerColuna applies no MONEY or DATE conversion to it.
    if (saida) {
        saida->nomes_.clear();
        saida->tipos_.clear();
        for (int i = 0; i < ncol; ++i) {
            saida->nomes_ << sql::semRegraDeTexto(QString::fromUtf8(sqlite3_column_name(c.st, i)));
            const char *d = sqlite3_column_decltype(c.st, i);
            saida->tipos_.push_back(d ? QString::fromUtf8(d) : QString());
        }
    }
    int rc;
    while ((rc = sqlite3_step(c.st)) == SQLITE_ROW) {
        if (!saida) continue;
        std::vector<Valor> linha;
        linha.reserve(size_t(ncol));
        for (int i = 0; i < ncol; ++i) linha.push_back(lerColuna(c.st, i, saida->tipos_[size_t(i)]));
        saida->linhas_.push_back(std::move(linha));
    }
    if (rc != SQLITE_DONE) falhar();
    // sqlite3_changes reports the rows changed by the connection's latest INSERT, UPDATE or
    // DELETE, so for a query it repeats the count of an earlier write.
    return sqlite3_changes(db_);
}

int BancoDados::executar(const QString &sql, const Parametros &p)
{
    if (precisaReabrir_ && profundidade_ == 0) reabrir();
    if (comecaComEstrutura(sql)) {
        sql::ComandoEstrutura cmd;
        try {
            cmd = sql::analisarEstrutura(sql, pg_ ? sql::Alvo::PostgreSQL : sql::Alvo::SQLCipher);
        } catch (const std::exception &e) {
            throw ErroBanco(QString::fromUtf8(e.what()));
        }
        // A text the analyser classes as Nenhum falls through and runs as an ordinary statement.
        if (cmd.tipo != sql::ComandoEstrutura::Tipo::Nenhum) {
            if (pg_) executarEstruturaPg(EstruturaPendente{cmd});
            else executarEstrutura(EstruturaPendente{cmd});
            return 0;
        }
    }
    return executarTraduzido(sql, p, nullptr);
}

Linhas BancoDados::consultar(const QString &sql, const Parametros &p)
{
    Linhas r;
    executarTraduzido(sql, p, &r);
    return r;
}

Valor BancoDados::escalar(const QString &sql, const Parametros &p)
{
    const Linhas l = consultar(sql, p);
    // An empty result gives a null Valor; otherwise the first column of the first row is returned.
    if (l.vazia() || l.colunas() == 0) return Valor();
    return l.valor(0, 0);
}

qint64 BancoDados::ultimoIdInserido() const
{
    if (pg_) {
        pg_->emTransacao = profundidade_ > 0;
        return pg_->ultimoId();
    }
    // This is the rowid of the connection's latest successful INSERT.
    return sqlite3_last_insert_rowid(db_);
}

int BancoDados::versaoEsquema()
{
    // the server keeps it in its schema keva, beside the tables
    if (pg_) return int(escalar(QStringLiteral("SELECT versao FROM keva.versao")).inteiro());
    // user_version is an integer kept in the file header, 0 in a new file.
    return int(escalar(QStringLiteral("PRAGMA user_version")).inteiro());
}

void BancoDados::gravarVersaoEsquema(int versao)
{
    if (pg_) executar(QStringLiteral("UPDATE keva.versao SET versao = :V"), {{QStringLiteral("V"), versao}});
    else executarDireto(QStringLiteral("PRAGMA user_version = %1").arg(versao));
}

void BancoDados::copiarPara(const QString &destino, const QString &senha)
{
    if (pg_)
        throw ErroBanco(QStringLiteral("A cópia de segurança de um banco de dados no servidor é feita no próprio servidor (pg_dump)."));
    if (precisaReabrir_ && profundidade_ == 0) reabrir();
    sqlite3 *dst = nullptr;
    const QByteArray caminho = destino.toUtf8();
    // desistir always throws, after closing the destination and deleting the file and its journal.
    auto desistir = [&](int rc, const QString &motor) {
        if (dst) sqlite3_close_v2(dst);
        QFile::remove(destino);
        QFile::remove(destino + QStringLiteral("-journal"));
        throw ErroBanco(QStringLiteral("A cópia do banco de dados não foi feita: %1\nDetalhe: %2").arg(frasePorCodigo(rc), motor), rc, ErroBanco::Natureza::Outra,
                        motor);
    };
    if (sqlite3_open_v2(caminho.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        desistir(SQLITE_CANTOPEN, dst ? textoMotor(dst) : QString());
    {
        // The destination gets the same key before its first page is written:
        // never a plain copy.
        QByteArray chave = senha.toUtf8();
        const int rc = sqlite3_key(dst, chave.constData(), chave.size());
        chave.fill('\0');
        if (rc != SQLITE_OK) desistir(rc, textoMotor(dst));
    }
    // The destination's wait covers its own locking; waits on the source use db_'s timeout.
    sqlite3_busy_timeout(dst, 5000);
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", db_, "main");
    if (!b) desistir(sqlite3_extended_errcode(dst), textoMotor(dst));
    int rc = SQLITE_OK;
    // All pages in one step: one read transaction on the source. A writer
    // holding the file makes the step busy (after this connection's wait);
    // under a workstation saving back to back the copy waits its turn.
    QDeadlineTimer paciencia(EsperaVezMs);
    do {
        // A page count of -1 copies all remaining pages in one step. Busy results are retried
        // every 50 ms until EsperaVezMs has passed.
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(50);
    } while (!paciencia.hasExpired());
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // The destination's extended code is preferred when set, but busy results keep their own
        // code, so the message says the file is in use.
        const int codigo = sqlite3_extended_errcode(dst) != SQLITE_OK ? sqlite3_extended_errcode(dst) : rc;
        desistir(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? rc : codigo, textoMotor(dst));
    }
    sqlite3_close_v2(dst);
    dst = nullptr;
    try {
        // The copy is opened again with the same key and must report exactly one "ok"; if it
        // cannot be opened or fails the check, it is deleted before the error is rethrown.
        auto prova = abrirArquivo(destino, senha);
        if (prova->verificar() != QStringList{QStringLiteral("ok")})
            throw ErroBanco(QStringLiteral("A cópia do banco de dados não confere com o original."), SQLITE_CORRUPT);
    } catch (const ErroBanco &e) {
        QFile::remove(destino);
        throw;
    }
}

void BancoDados::compactar()
{
    // VACUUM cannot run inside a transaction, on either engine.
    if (profundidade_ > 0) throw ErroBanco(QStringLiteral("Compactação do banco de dados dentro de uma transação"));
    if (pg_) {
        pg_->garantirConexao();
        pg_->executarDireto(QStringLiteral("VACUUM"));
        return;
    }
    if (precisaReabrir_) reabrir();
    executarDireto(QStringLiteral("VACUUM"));
}

QStringList BancoDados::verificar()
{
    if (pg_) {
        // the server checks its own pages; a query proves the connection
        escalar(QStringLiteral("SELECT 1"));
        return {QStringLiteral("ok")};
    }
    // quick_check returns one row "ok" when the file is sound, and otherwise one row per problem
    // found.
    const Linhas l = consultar(QStringLiteral("PRAGMA quick_check"));
    QStringList r;
    for (int i = 0; i < l.quantidade(); ++i) r << l.valor(i, 0).texto();
    return r;
}

bool BancoDados::existeTabela(const QString &tabela)
{
    if (pg_)
        return !consultar(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = 'public' AND table_name = lower(:T)"),
                          {{QStringLiteral("T"), tabela}}).vazia();
    // Names are compared lower-cased on both sides, so "Clientes" finds a table created as
    // "clientes".
    return !consultar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:T)"),
                      {{QStringLiteral("T"), tabela}}).vazia();
}

bool BancoDados::existeColuna(const QString &tabela, const QString &coluna)
{
    if (pg_)
        return !consultar(QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = 'public' AND table_name = lower(:T) "
                                         "AND column_name = lower(:C)"),
                          {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}}).vazia();
    // table_info takes no bound parameter, so the name is quoted into the text. Checking the table
    // first makes a missing table give false.
    if (!existeTabela(tabela)) return false;
    const Linhas l = consultar(QStringLiteral("PRAGMA table_info(") + citar(tabela) + u')');
    const int c = l.indice(QStringLiteral("name"));
    for (int i = 0; i < l.quantidade(); ++i)
        if (l.valor(i, c).texto().compare(coluna, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void BancoDados::executarEstrutura(const EstruturaPendente &e)
{
    using T = sql::ComandoEstrutura::Tipo;
    const auto &cmd = e.cmd;
    const QString tabela = citar(cmd.tabela);
    static const QRegularExpression naoNulo(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    // The engine adds no NOT NULL column without a default, not even to an
    // empty table: the column goes in without it and the catalogue gets it.
    auto naoNuloSemPadrao = [&](const sql::ComandoEstrutura::Coluna &c) {
        // This is a column added with NOT NULL but no default. ADD COLUMN cannot take it, so the
        // constraint goes in through the catalogue edit below.
        return cmd.tipo == T::AdicionarColunas && !c.soRestricao && c.padrao.isEmpty() && c.definicao.contains(naoNulo);
    };
    // After a catalogue edit this connection's parsed schema is stale until
    // the transaction ends, and ADD COLUMN works from offsets into it.
    if (precisaReabrir_)
        throw ErroBanco(QStringLiteral("Conclua a alteração de estrutura anterior antes de outra na mesma transação"));
    // The catalogue is edited when any column carries a default, is constraint-only or is NOT NULL
    // without a default, and for every column alteration.
    bool editaCatalogo = false;
    for (const auto &c : cmd.colunas)
        if (!c.padrao.isEmpty() || c.soRestricao || naoNuloSemPadrao(c)) editaCatalogo = true;
    if (cmd.tipo == T::AlterarColuna) editaCatalogo = true;
    {
        // The whole change runs in one transaction; a throw rolls it back through the Transacao
        // destructor.
        Transacao tr(*this);
        switch (cmd.tipo) {
        case T::CriarTabela:
            executarDireto(cmd.criar);
            break;
        case T::AdicionarColunas:
            if (!existeTabela(cmd.tabela))
                throw ErroBanco(QStringLiteral("A tabela %1 não existe").arg(cmd.tabela), SQLITE_ERROR);
            for (const auto &c : cmd.colunas) {
                if (c.soRestricao) {
                    // Jet refuses a reference that the rows break.
                    if (!existeColuna(cmd.tabela, c.nome))
                        throw ErroBanco(QStringLiteral("O campo %1 não existe").arg(c.nome), SQLITE_ERROR);
                    const QString col = citar(c.nome);
                    // This looks for a row whose non-null value is missing from the referenced
                    // column. Example: a row with 7 when the referenced column holds only 1 to 5
                    // blocks the reference.
                    if (!consultar(QStringLiteral("SELECT 1 FROM ") + tabela + QStringLiteral(" WHERE ") + col + QStringLiteral(" IS NOT NULL AND ") + col +
                                   QStringLiteral(" NOT IN (SELECT ") + citar(c.colunaReferida) + QStringLiteral(" FROM ") + citar(c.tabelaReferida) +
                                   QStringLiteral(") LIMIT 1")).vazia())
                        throw ErroBanco(QStringLiteral("Há registros de %1 cujo %2 não existe em %3").arg(cmd.tabela, c.nome, c.tabelaReferida));
                    continue;
                }
                QString def = c.definicao;
                if (def.contains(naoNulo)) {
                    // Rows that exist would hold null in a column that
                    // refuses it.
                    if (!consultar(QStringLiteral("SELECT 1 FROM ") + tabela + QStringLiteral(" LIMIT 1")).vazia())
                        throw ErroBanco(QStringLiteral("Não é possível acrescentar a coluna obrigatória %1 a uma tabela com registros").arg(c.nome));
                    // The constraint is dropped from the ADD COLUMN text and put back through the
                    // catalogue edit: naoNuloSemPadrao, or the default branch, writes the full
                    // definition.
                    def.remove(naoNulo);
                }
                executarDireto(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD COLUMN ") + def);
            }
            break;
        case T::AlterarColuna:
            // Only existence is checked here; the new definition is written by the catalogue edit.
            if (!existeColuna(cmd.tabela, cmd.colunas.front().nome))
                throw ErroBanco(QStringLiteral("O campo %1 não existe").arg(cmd.colunas.front().nome), SQLITE_ERROR);
            break;
        case T::Nenhum:
            break;
        }

        // Autonumber columns that are not the row key are numbered by
        // triggers from a counter that only grows, so a number is never
        // given twice; existing rows are numbered in their order.
        for (const auto &c : cmd.colunas) {
            if (!c.autoNumero) continue;
            const QString col = citar(c.nome);
            // One counter per table and column, matched without regard to case.
            executarDireto(QStringLiteral("CREATE TABLE IF NOT EXISTS keva_autonumero (tabela TEXT COLLATE NOCASE NOT NULL, "
                                          "coluna TEXT COLLATE NOCASE NOT NULL, ultimo INTEGER NOT NULL, PRIMARY KEY (tabela, coluna))"));
            // Existing rows are numbered 1..n in rowid order, each getting the count of rows with
            // a rowid up to its own. Example: rowids 3, 7 and 9 get 1, 2 and 3.
            if (cmd.tipo == T::AdicionarColunas)
                executarDireto(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + col +
                               QStringLiteral(" = (SELECT count(*) FROM ") + tabela + QStringLiteral(" AS k WHERE k.rowid <= ") + tabela + QStringLiteral(".rowid)"));
            // The counter restarts at the column's current maximum, or 0 for an empty table; OR
            // REPLACE overwrites an earlier counter for the same column.
            executarTraduzido(QStringLiteral("INSERT OR REPLACE INTO keva_autonumero (tabela, coluna, ultimo) VALUES (:T, :C, coalesce((SELECT max(") +
                                  col + QStringLiteral(") FROM ") + tabela + QStringLiteral("), 0))"),
                              {{QStringLiteral("T"), cmd.tabela}, {QStringLiteral("C"), c.nome}}, nullptr);
            const QString base = QStringLiteral("keva_auto_") + cmd.tabela + u'_' + c.nome;
            // Trigger bodies take no bound parameters, so the names are written as literals with
            // apostrophes doubled.
            const QString onde = QStringLiteral(" WHERE tabela = '") + QString(cmd.tabela).replace(u'\'', QStringLiteral("''")) +
                                 QStringLiteral("' AND coluna = '") + QString(c.nome).replace(u'\'', QStringLiteral("''")) + u'\'';
            // An insert that leaves the column null takes the next counter value, which is written
            // into the new row by rowid.
            executarDireto(QStringLiteral("CREATE TRIGGER ") + citar(base) + QStringLiteral(" AFTER INSERT ON ") + tabela +
                           QStringLiteral(" WHEN NEW.") + col + QStringLiteral(" IS NULL BEGIN UPDATE keva_autonumero SET ultimo = ultimo + 1") + onde +
                           QStringLiteral("; UPDATE ") + tabela + QStringLiteral(" SET ") + col + QStringLiteral(" = (SELECT ultimo FROM keva_autonumero") + onde +
                           QStringLiteral(") WHERE rowid = NEW.rowid; END"));
            // An explicit value raises the counter to at least that value. Example: counter 5,
            // explicit 10 gives counter 10, so the next null insert gets 11.
            executarDireto(QStringLiteral("CREATE TRIGGER ") + citar(base + QStringLiteral("_dado")) + QStringLiteral(" AFTER INSERT ON ") + tabela +
                           QStringLiteral(" WHEN NEW.") + col + QStringLiteral(" IS NOT NULL BEGIN UPDATE keva_autonumero SET ultimo = max(ultimo, NEW.") + col +
                           QStringLiteral(")") + onde + QStringLiteral("; END"));
        }

        if (editaCatalogo) {
            // Defaults the engine cannot take in ADD COLUMN, and new column
            // types, are written into the catalogue; existing rows are first
            // given their value so they never read a moving default.
            QString criar = escalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:T)"),
                                    {{QStringLiteral("T"), cmd.tabela}}).texto();
            for (const auto &c : cmd.colunas) {
                const QString col = citar(c.nome);
                QString nova;
                if (cmd.tipo == T::AlterarColuna) {
                    nova = c.definicao;
                } else if (!c.padrao.isEmpty()) {
                    // Rows that exist get a stored null, so the default set
                    // below applies only to rows inserted from now on.
                    executarDireto(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + col + QStringLiteral(" = NULL"));
                    nova = c.definicao + QStringLiteral(" DEFAULT ") + c.padrao;
                } else if (c.soRestricao) {
                    static const QRegularExpression nomeRestricao(QStringLiteral("^CONSTRAINT\\s+(\\S+)"), QRegularExpression::CaseInsensitiveOption);
                    // A constraint name already present in the CREATE text is reported as
                    // JaExiste, like an engine "already exists" error.
                    const QString nome = nomeRestricao.match(c.definicao).captured(1);
                    if (!nome.isEmpty() && criar.contains(QRegularExpression(QStringLiteral("\\bCONSTRAINT\\s+") + QRegularExpression::escape(nome) + QStringLiteral("\\b"),
                                                                             QRegularExpression::CaseInsensitiveOption)))
                        throw ErroBanco(QStringLiteral("A restrição %1 já existe").arg(nome), SQLITE_ERROR, ErroBanco::Natureza::JaExiste);
                    const QString atual = sql::definicaoColuna(criar, c.nome);
                    if (atual.contains(c.definicao, Qt::CaseInsensitive))
                        throw ErroBanco(QStringLiteral("A coluna %1 já tem essa referência").arg(c.nome), SQLITE_ERROR, ErroBanco::Natureza::JaExiste);
                    nova = atual + u' ' + c.definicao;
                } else if (naoNuloSemPadrao(c)) {
                    nova = c.definicao;
                } else continue;
                // An empty result means the column was not found in the CREATE text, and it is
                // reported that way.
                const QString trocado = sql::substituirColuna(criar, c.nome, nova);
                if (trocado.isEmpty()) throw ErroBanco(QStringLiteral("O campo %1 não existe").arg(c.nome), SQLITE_ERROR);
                criar = trocado;
            }
            // The new text must parse before it replaces the old one.
            const auto abre = criar.indexOf(u'(');
            if (abre < 0) throw ErroBanco(QStringLiteral("Definição da tabela %1 ilegível").arg(cmd.tabela));
            // A temporary table with the same body makes the engine parse the new text. A syntax
            // error throws through falhar before the catalogue is touched.
            executarDireto(QStringLiteral("CREATE TEMP TABLE keva_validacao ") + criar.mid(abre));
            executarDireto(QStringLiteral("DROP TABLE temp.keva_validacao"));
            // The schema version is raised by one so that other connections parse the schema
            // again. writable_schema is switched off on both the failing path and the normal path.
            const qint64 versao = escalar(QStringLiteral("PRAGMA schema_version")).inteiro();
            executarDireto(QStringLiteral("PRAGMA writable_schema = ON"));
            try {
                executarTraduzido(QStringLiteral("UPDATE sqlite_master SET sql = :S WHERE type = 'table' AND lower(name) = lower(:T)"),
                                  {{QStringLiteral("S"), criar}, {QStringLiteral("T"), cmd.tabela}}, nullptr);
                executarDireto(QStringLiteral("PRAGMA schema_version = %1").arg(versao + 1));
            } catch (...) {
                executarDireto(QStringLiteral("PRAGMA writable_schema = OFF"));
                throw;
            }
            executarDireto(QStringLiteral("PRAGMA writable_schema = OFF"));
            // This also blocks a second structure change in the same transaction (see the check
            // above) until the reopen.
            precisaReabrir_ = true;
        }
        tr.confirmar();
    }
    // Only the outermost level reopens; an enclosing Transacao reopens when it confirms.
    if (precisaReabrir_ && profundidade_ == 0) reabrir();
}

// The server's structure statements are transactional: all or nothing as
// they are. Autonumbers are identity columns (numbers never given twice).
void BancoDados::executarEstruturaPg(const EstruturaPendente &e)
{
    using T = sql::ComandoEstrutura::Tipo;
    const auto &cmd = e.cmd;
    const QString tabela = citarPg(cmd.tabela);
    {
        Transacao tr(*this);
        switch (cmd.tipo) {
        case T::CriarTabela:
            pg_->executarDireto(cmd.criar);
            break;
        case T::AdicionarColunas:
            if (!existeTabela(cmd.tabela))
                throw ErroBanco(QStringLiteral("A tabela %1 não existe").arg(cmd.tabela), SQLITE_ERROR);
            for (const auto &c : cmd.colunas) {
                if (c.soRestricao) {
                    // "CONSTRAINT n REFERENCES t (k)" on a column that exists
                    static const QRegularExpression forma(QStringLiteral("^(CONSTRAINT\\s+\\S+\\s+)?(REFERENCES\\b.*)$"),
                                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
                    const auto m = forma.match(c.definicao.trimmed());
                    if (!m.hasMatch()) throw ErroBanco(QStringLiteral("Restrição não suportada: %1").arg(c.definicao));
                    // Example: "CONSTRAINT fk1 REFERENCES clientes (id)" on column Cliente becomes
                    // ALTER TABLE "t" ADD CONSTRAINT fk1 FOREIGN KEY ("cliente") REFERENCES
                    // clientes (id).
                    pg_->executarDireto(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD ") + m.captured(1) + QStringLiteral("FOREIGN KEY (") +
                                        citarPg(c.nome) + QStringLiteral(") ") + m.captured(2));
                    continue;
                }
                pg_->executarDireto(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD COLUMN ") + c.definicao);
                // as on the file: rows that exist keep null, new rows get the default
                if (!c.padrao.isEmpty())
                    pg_->executarDireto(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ") + citarPg(c.nome) +
                                        QStringLiteral(" SET DEFAULT ") + c.padrao);
            }
            break;
        case T::AlterarColuna: {
            const auto &c = cmd.colunas.front();
            if (!existeColuna(cmd.tabela, c.nome))
                throw ErroBanco(QStringLiteral("O campo %1 não existe").arg(c.nome), SQLITE_ERROR);
            QString base = c.tipo;
            // The cast drops a trailing COLLATE clause: a type "varchar(50) COLLATE x" is cast
            // with ::varchar(50), while TYPE keeps the full text.
            base.remove(QRegularExpression(QStringLiteral("\\s+COLLATE\\s+\\S+$"), QRegularExpression::CaseInsensitiveOption));
            pg_->executarDireto(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ") + citarPg(c.nome) + QStringLiteral(" TYPE ") +
                                c.tipo + QStringLiteral(" USING ") + citarPg(c.nome) + QStringLiteral("::") + base);
            break;
        }
        case T::Nenhum:
            break;
        }
        pg_->esquecerTipos();
        tr.confirmar();
    }
}

void BancoDados::reabrir()
{
    // This connection keeps its parsed schema after a catalogue edit; a new
    // connection reads the new one. The old handle closes with `novo`.
    auto novo = abrirArquivo(arquivo_, senha_);
    preparados_->descartar();
    std::swap(db_, novo->db_);
    precisaReabrir_ = false;
}

bool BancoDados::executarDiretoSilencioso(const QString &sqlMotor)
{
    // Returns false instead of throwing, for the rollback paths of the Transacao destructor, which
    // must not throw.
    if (pg_) return pg_->executarSilencioso(sqlMotor);
    const QByteArray b = sqlMotor.toUtf8();
    Comando c;
    if (sqlite3_prepare_v2(db_, b.constData(), b.size(), &c.st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(c.st)) == SQLITE_ROW) {}
    return rc == SQLITE_DONE;
}

// ---------------------------------------------------------------- Transacao

Transacao::Transacao(BancoDados &bd) : bd_(bd)
{
    // At the outermost level a pending reopen and the moved-file check come first. BEGIN IMMEDIATE
    // then takes the write lock at once, waiting up to the busy timeout. Inner levels use
    // savepoints with increasing numbers, such as keva_sp_3.
    if (bd_.profundidade_ == 0) {
        if (bd_.precisaReabrir_) bd_.reabrir();
        conferirArquivo(bd_.db_);
        bd_.executarDireto(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        savepoint_ = QStringLiteral("keva_sp_%1").arg(++bd_.seqSavepoint_);
        bd_.executarDireto(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    // The depth grows only after the begin succeeds, so a failed begin leaves it unchanged.
    ++bd_.profundidade_;
}

void Transacao::confirmar()
{
    // A second call does nothing. If COMMIT throws, ativa_ stays true and the destructor rolls
    // back.
    if (!ativa_) return;
    if (savepoint_.isEmpty()) bd_.executarDireto(QStringLiteral("COMMIT"));
    else bd_.executarDireto(QStringLiteral("RELEASE ") + savepoint_);
    ativa_ = false;
    --bd_.profundidade_;
    // A catalogue edit inside it: the connection reads the new catalogue.
    if (bd_.profundidade_ == 0 && bd_.precisaReabrir_) bd_.reabrir();
}

Transacao::~Transacao()
{
    if (!ativa_) return;
    // The depth is lowered before the rollback statements, whose failures are ignored.
    --bd_.profundidade_;
    if (savepoint_.isEmpty()) {
        bd_.executarDiretoSilencioso(QStringLiteral("ROLLBACK"));
        // reopened before the next statement (precisaReabrir_ stays set)
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it.
        bd_.executarDiretoSilencioso(QStringLiteral("ROLLBACK TO ") + savepoint_);
        bd_.executarDiretoSilencioso(QStringLiteral("RELEASE ") + savepoint_);
    }
}

} // namespace keva
