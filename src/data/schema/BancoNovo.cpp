/*
 * Builds the shape every installation starts from, five base tables plus the one Config row and
 * the bank list, inside a single Transacao through montar. criarBancoNovo runs it on a new
 * encrypted file and deletes the file again when anything throws. criarBancoNovoSeFaltar builds
 * under a private temporary name and renames into place, so the first creator wins.
 * criarNoServidorSeVazio runs the same montar on an empty server database. tamanhosDeTexto replays
 * the same CREATE statements and every upgrade step's structural statements to learn each text
 * column's declared length.
 */
#include "data/schema/BancoNovo.h"

#include "data/BancoDados.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/TamanhosTexto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace keva::schema {

namespace {

// The shape of a database as installed; every later table and column comes
// from the upgrade steps.
const char *const TabelasBase[] = {
    "CREATE TABLE Cliente (COD_CLI Integer, nome Text(100), endereco Text(200), cidade Text(100), "
    "telefone Text(50), celular Text(50), fonepro Text(50), email Text(100), site Text(100), "
    "Contato Text(100), obs Text(250), aniver Date, anivercasamento Date, "
    "CONSTRAINT PkCliente PRIMARY KEY (COD_CLI))",

    "CREATE TABLE Cheque (ID AUTOINCREMENT, COD_CLI Integer, Banco Text(3), Agencia Text(20), "
    "Conta Text(20), Cheque Text(6), Nome Text(100), Emissao Date, Vencimento Date, Valor Money, "
    "Destino Text(200), CONSTRAINT PkCheque PRIMARY KEY (ID))",

    "CREATE TABLE Config (nome Text(200), endereco Text(200), cidade Text(100), telefone Text(50), "
    "site Text(100), email Text(100))",

    "CREATE TABLE BANCO (COD_BAN Text(3), DESC_BAN Text(100), ABRV_BAN Text(30), "
    "CONSTRAINT PkBanco PRIMARY KEY (COD_BAN))",

    "CREATE TABLE Equipe (id AUTOINCREMENT, NOME Text(200), Telefone Text(50), EMAIL Text(100), "
    "aniver Date, CONSTRAINT PkEquipe PRIMARY KEY (id))",
};

// One row of the BANCO table: the three-character code that is its primary key, the full name and
// the short name, all as UTF-8 literals.
struct Banco { const char *codigo, *nome, *abreviado; };

// Seeded into BANCO by montar; the codes are the table's primary key, so a repeated code would
// make the insert throw and the whole base be discarded.
const Banco Bancos[] = {
    {"001", "Banco do Brasil", "BB"},
    {"003", "Banco da Amazônia", "BASA"},
    {"004", "Banco do Nordeste", "BNB"},
    {"021", "Banestes", "Banestes"},
    {"033", "Santander", "Santander"},
    {"037", "Banpará", "Banpará"},
    {"041", "Banrisul", "Banrisul"},
    {"047", "Banese", "Banese"},
    {"070", "BRB - Banco de Brasília", "BRB"},
    {"077", "Banco Inter", "Inter"},
    {"085", "Cooperativa Central Ailos", "Ailos"},
    {"104", "Caixa Econômica Federal", "CEF"},
    {"136", "Unicred", "Unicred"},
    {"208", "Banco BTG Pactual", "BTG"},
    {"212", "Banco Original", "Original"},
    {"237", "Bradesco", "Bradesco"},
    {"246", "Banco ABC Brasil", "ABC"},
    {"260", "Nu Pagamentos (Nubank)", "Nubank"},
    {"318", "Banco BMG", "BMG"},
    {"336", "Banco C6", "C6"},
    {"341", "Itaú Unibanco", "Itaú"},
    {"389", "Banco Mercantil do Brasil", "Mercantil"},
    {"399", "HSBC (histórico)", "HSBC"},
    {"409", "Unibanco (histórico)", "Unibanco"},
    {"422", "Banco Safra", "Safra"},
    {"479", "BankBoston (histórico)", "BankBoston"},
    {"623", "Banco Pan", "Pan"},
    {"655", "Banco Votorantim (BV)", "BV"},
    {"745", "Citibank", "Citibank"},
    {"748", "Sicredi", "Sicredi"},
    {"756", "Sicoob", "Sicoob"},
};

// Creates the tables in the order listed, then the rows; confirmar is reached only after the last
// bank row, so a throw from any statement leaves it unconfirmed.
void montar(BancoDados &bd)
{
    Transacao tr(bd);
    for (const char *criar : TabelasBase)
        bd.executar(QString::fromUtf8(criar));
    // The single Config row, with every column blank, to which later upgrade steps add their
    // Config columns.
    bd.executar(QStringLiteral("INSERT INTO Config (nome, endereco, cidade, telefone, site, email) VALUES ('', '', '', '', '', '')"));
    for (const Banco &b : Bancos)
        bd.executar(QStringLiteral("INSERT INTO BANCO (COD_BAN, DESC_BAN, ABRV_BAN) VALUES (:C, :D, :A)"),
                    {{QStringLiteral("C"), QString::fromUtf8(b.codigo)},
                     {QStringLiteral("D"), QString::fromUtf8(b.nome)},
                     {QStringLiteral("A"), QString::fromUtf8(b.abreviado)}});
    tr.confirmar();
}

} // namespace

void criarBancoNovo(const QString &arquivo, const QString &senha)
{
    // An existing file is refused before anything is opened.
    if (QFileInfo::exists(arquivo))
        throw ErroBanco(QStringLiteral("O arquivo do banco de dados já existe: %1").arg(arquivo));
    // Declared outside the try so the catch can close the file before deleting it.
    std::unique_ptr<BancoDados> bd;
    try {
        bd = BancoDados::abrir(arquivo, senha, true);
        montar(*bd);
    } catch (...) {
        // Closes the connection first, so the file is no longer held open when it is removed.
        bd.reset();
        QFile::remove(arquivo);
        // The SQLite rollback journal beside the file is removed too, so no stray journal is left
        // for a later file of the same name.
        QFile::remove(arquivo + QStringLiteral("-journal"));
        // Rethrows the original exception, so the caller sees the real cause after the cleanup.
        throw;
    }
}

} // namespace keva::schema

namespace keva::schema {

// Returns false without touching anything when the opened database is not on the server; there the
// table count and the build share transaction t.
bool criarNoServidorSeVazio(const QString &senha)
{
    auto bd = BancoDados::abrir(QString(), senha);
    if (!bd->noServidor()) return false;
    Transacao t(*bd);
    // Any table in the public schema counts, whether ours or another program's, and the database
    // is then left alone.
    if (bd->escalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")).inteiro() > 0)
        return false;
    montar(*bd);
    t.confirmar();
    return true;
}

// The existence check is only a fast path; the rename below decides the race between workstations.
bool criarBancoNovoSeFaltar(const QString &arquivo, const QString &senha)
{
    if (QFileInfo::exists(arquivo)) return false;
    const QFileInfo info(arquivo);
    // mkpath creates the whole folder chain and also succeeds when the folder is already there.
    if (!QDir().mkpath(info.absolutePath()))
        throw ErroBanco(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(info.absolutePath())));
    // Full path plus ".novo-", the process id and 8 hex digits of a random 32-bit number
    // (zero-padded), e.g. "…/keva.db.novo-4312-0a1b2c3d", so two processes never build into the
    // same file.
    const QString provisorio = QStringLiteral("%1.novo-%2-%3")
                                   .arg(info.absoluteFilePath())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // A failure here throws with the temporary file already removed by criarBancoNovo's own
    // cleanup.
    criarBancoNovo(provisorio, senha);
    // Qt renames without replacing (RENAME_NOREPLACE on Linux): the first
    // creator wins and the other copy is dropped.
    if (QFile::rename(provisorio, info.absoluteFilePath())) return true;
    // The rename failed: this copy is discarded whatever the reason.
    QFile::remove(provisorio);
    // The target now exists, so another process won the race and this one reports that it did not
    // create it.
    if (QFileInfo::exists(arquivo)) return false;
    throw ErroBanco(QStringLiteral("Não foi possível gravar o banco de dados em %1").arg(QDir::toNativeSeparators(arquivo)));
}

} // namespace keva::schema

namespace keva::schema {

// For one table (name compared case-insensitively) returns lower-case column name → declared
// length for text-like types with a length. Statements are replayed in order, so a later ADD or
// ALTER of a column overrides its earlier entry.
QHash<QString, int> tamanhosDeTexto(const QString &tabela)
{
    // Matches "CREATE TABLE name (" or "ALTER TABLE name ADD/ALTER"; capture 2 is the token after
    // the name, and the column text starts right after it.
    static const QRegularExpression criar(QStringLiteral("^\\s*(?:CREATE\\s+TABLE|ALTER\\s+TABLE)\\s+(\\w+)\\s*(\\(|ADD\\b|ALTER\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Column name, type word and an optional "(n)" length, e.g. "nome Text(100)" gives nome, Text,
    // 100.
    static const QRegularExpression coluna(QStringLiteral("(\\w+)\\s+(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression texto(QStringLiteral("^(?:TEXT|VARCHAR|CHAR|NVARCHAR|NCHAR)$"), QRegularExpression::CaseInsensitiveOption);
    QHash<QString, int> r;
    auto ler = [&](const QString &sql) {
        const auto m = criar.match(sql);
        if (!m.hasMatch() || m.captured(1).compare(tabela, Qt::CaseInsensitive) != 0) return;
        const bool alterar = m.captured(2).compare(QLatin1String("ALTER"), Qt::CaseInsensitive) == 0;
        // column definitions are separated by commas outside parentheses
        const QString resto = sql.mid(m.capturedEnd(2));
        QStringList itens;
        int nivel = 0, inicio = 0;
        // Splits at commas outside parentheses: for "COD_CLI Integer, nome Text(100))" the comma
        // at depth 0 ends "COD_CLI Integer", the "(100)" goes to depth 1 and back, and the final
        // ")" drops to −1, ending "nome Text(100)" and the scan.
        for (int i = 0; i < resto.size(); ++i) {
            if (resto[i] == u'(') ++nivel;
            else if (resto[i] == u')') --nivel;
            if ((resto[i] == u',' && nivel == 0) || nivel < 0) {
                itens << resto.mid(inicio, i - inicio);
                inicio = i + 1;
                if (nivel < 0) break;
            }
        }
        // Reached when no closing parenthesis ended the scan (an ALTER ... ADD clause), adding the
        // text after the last comma.
        if (nivel >= 0) itens << resto.mid(inicio);
        for (QString item : std::as_const(itens)) {
            item = item.trimmed();
            // "ADD COLUMN x Text(50)" and "ADD x Text(50)" are read alike.
            item.remove(QRegularExpression(QStringLiteral("^COLUMN\\s+"), QRegularExpression::CaseInsensitiveOption));
            const auto c = coluna.match(item);
            // Items whose name and type do not start at the item's beginning are ignored.
            if (!c.hasMatch() || c.capturedStart() != 0) continue;
            const QString nome = c.captured(1).toLower();
            // Table constraints such as "CONSTRAINT PkCliente PRIMARY KEY (...)" are not columns.
            if (nome == QLatin1String("constraint")) continue;
            // "nome Text(100)" stores 100; "obs Memo" or a bare "Text" drops the column, so a
            // column later widened to a long text no longer reports a length.
            if (texto.match(c.captured(2)).hasMatch() && !c.captured(3).isEmpty()) r.insert(nome, c.captured(3).toInt());
            else r.remove(nome); // another type (a long text) from here on
        }
    };
    // Base tables first, then the steps in list order, so each column ends with its latest
    // definition.
    for (const char *s : TabelasBase) ler(QString::fromUtf8(s));
    for (const Passo &p : passos())
        for (const QString &s : p.estrutura) ler(s);
    return r;
}

} // namespace keva::schema
