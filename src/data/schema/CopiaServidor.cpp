/*
 * Copies a local database file into an empty server database and checks the result. The server is
 * first given the current shape through the same base build and upgrade steps as any installation;
 * then the file's tables are ordered so referenced tables come first, the rows the steps seeded
 * are truncated, and each table is copied in rowid order in its own transaction. After the rows,
 * identity sequences are moved past the file's autonumber mark. Each table is then proven by row
 * counts, money sums and an order-free MD5 fingerprint of each text column, computed here by
 * SomaTextos and on the server in SQL, with one report line per table.
 */
#include "data/schema/CopiaServidor.h"

#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>

namespace keva::schema {

namespace {

// A file column present on the server, with flags from its declared type that decide the proof it
// gets: a money sum, a text fingerprint, or only the row count.
struct Coluna {
    QString nome;
    bool dinheiro = false;
    bool texto = false;
};

// An order-free fingerprint of a text column: the count of its texts and
// the sum of the first 64 bits of each one's MD5 (of its UTF-8 in NFC, the
// form the copy writes), the same the server computes in SQL.
struct SomaTextos {
    qint64 quantos = 0;
    // Each term is a signed 64-bit value; 128 bits keep the total exact for far more rows than a
    // table holds, where a qint64 sum could overflow.
    __int128 soma = 0;
    void somar(const QString &t)
    {
        const QByteArray h = QCryptographicHash::hash(t.normalized(QString::NormalizationForm_C).toUtf8(), QCryptographicHash::Md5);
        quint64 x = 0;
        // The first 8 hash bytes read big-endian, the same bits the server takes from the first 16
        // hex digits of md5() cast to bit(64).
        for (int i = 0; i < 8; ++i) x = (x << 8) | quint8(h[i]);
        // Reinterpreted as signed, like the server's bit(64)-to-bigint cast: a hash whose first
        // byte is 0x80 or more adds a negative term.
        soma += qint64(x);
        ++quantos;
    }
    // Formats "count/sum" exactly as the server query does. C++ remainders keep the dividend's
    // sign, so each digit is taken as an absolute value and the sign is written once: −123 gives
    // digits 3, 2, 1 and then "-123".
    QString texto() const
    {
        __int128 v = soma;
        const bool negativo = v < 0;
        QString r;
        do {
            const int d = int(v % 10);
            r.prepend(QChar(u'0' + (d < 0 ? -d : d)));
            v /= 10;
        } while (v != 0);
        return QString::number(quantos) + u'/' + (negativo ? QStringLiteral("-") : QString()) + r;
    }
};

// Reads the file's column names and declared types from SQLite's table_info in declaration order;
// the type text is matched loosely, so "MONEY" at the start marks money and TEXT, CHAR or MEMO
// anywhere marks text.
std::vector<Coluna> colunasDoArquivo(BancoDados &bd, const QString &tabela)
{
    std::vector<Coluna> r;
    // the name comes from the file's own catalogue, quoted
    const Linhas l = bd.consultar(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(tabela).replace(u'"', QStringLiteral("\"\""))));
    for (int i = 0; i < l.quantidade(); ++i)
    {
        const QString tipo = l.valor(i, QStringLiteral("type")).texto();
        r.push_back({l.valor(i, QStringLiteral("name")).texto(), tipo.startsWith(QLatin1String("MONEY"), Qt::CaseInsensitive),
                     tipo.contains(QLatin1String("TEXT"), Qt::CaseInsensitive) || tipo.contains(QLatin1String("CHAR"), Qt::CaseInsensitive) ||
                         tipo.contains(QLatin1String("MEMO"), Qt::CaseInsensitive)});
    }
    return r;
}

// Wraps a name as an identifier with inner quotes doubled: a"b becomes "a""b".
QString citado(const QString &nome)
{
    QString n = nome;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The highest number the file's autonumber has given: its sqlite_sequence
// mark when the column is the table's own key (the file's AUTOINCREMENT),
// and never below the largest number present.
qint64 marcaAutoNumero(BancoDados &bd, const QString &tabela, const QString &coluna)
{
    // Starts from the largest value present, or 0 for an empty table.
    qint64 marca = bd.escalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(citado(coluna), citado(tabela))).inteiro();
    bool chave = false;
    int colunasChave = 0;
    const Linhas info = bd.consultar(QStringLiteral("PRAGMA table_info(%1)").arg(citado(tabela)));
    // Counts the key columns and notes whether the given column is among them.
    for (int i = 0; i < info.quantidade(); ++i) {
        if (info.valor(i, QStringLiteral("pk")).inteiro() == 0)
            continue;
        ++colunasChave;
        chave = chave || info.valor(i, QStringLiteral("name")).texto().compare(coluna, Qt::CaseInsensitive) == 0;
    }
    // The sequence mark applies only when the column is the whole primary key; sqlite_sequence
    // exists only once some table has used AUTOINCREMENT.
    if (chave && colunasChave == 1 && bd.existeTabela(QStringLiteral("sqlite_sequence"))) {
        const Valor seq = bd.escalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :T COLLATE NOCASE"),
                                     {{QStringLiteral("T"), tabela}});
        // No row for the table leaves the largest present value. With IDs 1–7 present and 8
        // deleted, seq 8 gives 8.
        if (!seq.ehNulo())
            marca = std::max<qint64>(marca, seq.inteiro());
    }
    return marca;
}

} // namespace

// Throws ErroBanco on any failure, including a server that already has tables; per-table
// differences are reported in the result instead of thrown.
ResultadoCopiaServidor copiarParaServidor(const QString &arquivo, const QString &senha, const QString &conexao,
                                          const std::function<void(const QString &)> &progresso)
{
    // The progress callback is optional; each message goes through here.
    auto dizer = [&](const QString &t) { if (progresso) progresso(t); };
    auto origem = BancoDados::abrirArquivo(arquivo, senha);
    auto destino = BancoDados::conectar(conexao);
    // Any table in the public schema refuses the copy before anything is written.
    if (destino->escalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")).inteiro() > 0)
        throw ErroBanco(QStringLiteral("O banco de dados do servidor não está vazio: a cópia só é feita para um banco sem tabelas."));

    // The current shape, by the same steps as any installation.
    {
        // The process-wide server connection points at the target only while the base build and
        // upgrade run, and the earlier one is restored on success and on every throw.
        const QString antes = conexaoServidor();
        definirConexaoServidor(conexao);
        try {
            criarBancoNovo(arquivo + QStringLiteral(".servidor-inexistente"), senha);
            QTemporaryDir pasta;
            // The ini file lives in a temporary folder, so the upgrade's ini writes leave the
            // installation's own ini untouched.
            ArqIni ini(pasta.filePath(QStringLiteral("ArqIni.ini")));
            auto bd = BancoDados::conectar(conexao);
            const auto r = AtualizarBd(*bd, ini, false, {});
            // A stopped upgrade already showed nothing (no hooks); its stop becomes an exception
            // so no rows are copied onto an incomplete shape.
            if (r.interrompido) throw ErroBanco(QStringLiteral("A estrutura do banco no servidor não foi concluída."));
        } catch (...) {
            definirConexaoServidor(antes);
            throw;
        }
        definirConexaoServidor(antes);
    }
    dizer(QStringLiteral("Estrutura criada no servidor (versão %1).").arg(destino->versaoEsquema()));

    ResultadoCopiaServidor resultado;
    // The file's tables by name, leaving out SQLite's own tables and names starting with keva.
    const Linhas doArquivo = origem->consultar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'keva%' ORDER BY name"));
    // Referenced tables first, so every row finds the row it refers to.
    const Linhas referencias = destino->consultar(QStringLiteral(
        "SELECT CAST(CAST(conrelid AS regclass) AS text), CAST(CAST(confrelid AS regclass) AS text) FROM pg_constraint WHERE contype = 'f'"));
    QStringList pendentes, tabelas;
    for (int t = 0; t < doArquivo.quantidade(); ++t) pendentes << doArquivo.valor(t, 0).texto();
    // Repeatedly moves out every pending table whose referenced tables have all left pending; with
    // Cheque referring to Cliente, Cliente goes first.
    while (!pendentes.isEmpty()) {
        bool andou = false;
        for (int i = 0; i < pendentes.size(); ++i) {
            bool pronta = true;
            for (int r = 0; r < referencias.quantidade(); ++r) {
                const QString filha = referencias.valor(r, 0).texto(), mae = referencias.valor(r, 1).texto();
                // A table that refers to itself does not wait for itself.
                if (filha.compare(pendentes[i], Qt::CaseInsensitive) != 0 || mae.compare(filha, Qt::CaseInsensitive) == 0) continue;
                for (const QString &p : std::as_const(pendentes))
                    if (p.compare(mae, Qt::CaseInsensitive) == 0) pronta = false;
            }
            if (!pronta) continue;
            // takeAt shifts the later entries down, so i is stepped back to visit the one that
            // moved into this slot.
            tabelas << pendentes.takeAt(i--);
            andou = true;
        }
        // A pass that moved nothing means the remaining tables wait on each other, and they are
        // appended in their current order.
        if (!andou) { tabelas << pendentes; pendentes.clear(); } // a cycle: as they come
    }
    // The rows the steps seeded (Config, banks, accounts) give way to the
    // file's, all at once (they refer to each other).
    {
        // One TRUNCATE naming every table at once, since tables referred to by foreign keys can be
        // emptied only together with the tables that refer to them.
        const Linhas todas = destino->consultar(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"));
        QStringList nomes;
        for (int i = 0; i < todas.quantidade(); ++i) nomes << citado(todas.valor(i, 0).texto());
        if (!nomes.isEmpty()) destino->executar(QStringLiteral("TRUNCATE TABLE ") + nomes.join(QStringLiteral(", ")));
    }
    for (const QString &tabela : std::as_const(tabelas)) {
        // A file table the upgrade did not create on the server is reported and makes the overall
        // result not confer.
        if (!destino->existeTabela(tabela)) {
            resultado.linhas << QStringLiteral("%1: não existe no servidor (não copiada)").arg(tabela);
            resultado.confere = false;
            continue;
        }
        std::vector<Coluna> colunas;
        // Only columns present on both sides are copied and checked; file columns unknown to the
        // server are dropped silently.
        for (const auto &c : colunasDoArquivo(*origem, tabela))
            if (destino->existeColuna(tabela, c.nome)) colunas.push_back(c);
        QStringList nomes;
        for (const auto &c : colunas) nomes << citado(c.nome);
        const QString lista = nomes.join(QStringLiteral(", "));
        // one row a statement: Parametros looks each name up among all the
        // others, so a statement of many rows costs more than its round trips
        constexpr int Lote = 1;
        QString insercao;
        {
            QStringList linhas;
            for (int r = 0; r < Lote; ++r) {
                QStringList ps;
                for (size_t c = 0; c < colunas.size(); ++c) ps << QStringLiteral(":p%1_%2").arg(r).arg(c);
                linhas << u'(' + ps.join(QStringLiteral(", ")) + u')';
            }
            // E.g. INSERT INTO "Cheque" ("ID", "COD_CLI", ...) VALUES (:p0_0, :p0_1, ...).
            insercao = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(citado(tabela), lista) + linhas.join(QStringLiteral(", "));
        }
        std::vector<SomaTextos> textos(colunas.size());
        // a value the server refuses names its row and column
        auto inserir = [&](const QString &sql, const Parametros &p, qint64 linha) {
            try {
                destino->executar(sql, p);
            } catch (const ErroBanco &e) {
                throw ErroBanco(QStringLiteral("%1, linha %2 do arquivo: %3").arg(tabela).arg(linha).arg(e.mensagem()), e.codigo());
            }
        };
        // One server transaction per table: its rows and its sequence marks are confirmed
        // together.
        Transacao tr(*destino);
        // Starts below any rowid, so the first batch reads from the table's first row.
        qint64 ultimo = std::numeric_limits<qint64>::min();
        qint64 copiadas = 0;
        for (;;) {
            // Keyset paging: up to 5000 rows after the last rowid seen, with the rowid in column 0
            // and the copied columns shifted by one.
            const Linhas l = origem->consultar(QStringLiteral("SELECT rowid AS keva_linha, %1 FROM %2 WHERE rowid > :U ORDER BY rowid LIMIT 5000")
                                                   .arg(lista, citado(tabela)),
                                               {{QStringLiteral("U"), ultimo}});
            if (l.vazia()) break;
            for (int k = 0; k < l.quantidade(); ++k)
                for (size_t c = 0; c < colunas.size(); ++c)
                    if (colunas[c].texto && !l.valor(k, int(c) + 1).ehNulo()) {
                        const QString t = l.valor(k, int(c) + 1).texto();
                        // the server would keep it only up to the NUL
                        if (t.contains(QChar(u'\0')))
                            throw ErroBanco(QStringLiteral("%1, linha %2 do arquivo: o texto de %3 contém um caractere nulo, que o banco de dados "
                                                           "não grava; corrija-o no arquivo e repita a cópia.")
                                                .arg(tabela)
                                                .arg(l.valor(k, 0).inteiro())
                                                .arg(colunas[c].nome));
                        textos[c].somar(t);
                    }
            // Inserts the batch in groups of Lote rows; each error names the file rowid of the
            // group's first row.
            int i = 0;
            for (; i + Lote <= l.quantidade(); i += Lote) {
                Parametros p;
                for (int r = 0; r < Lote; ++r)
                    for (size_t c = 0; c < colunas.size(); ++c) p.set(QStringLiteral("p%1_%2").arg(r).arg(c), l.valor(i + r, int(c) + 1));
                inserir(insercao, p, l.valor(i, 0).inteiro());
            }
            // Rows left over when the batch size is not a multiple of Lote go one to a statement.
            for (; i < l.quantidade(); ++i) {
                Parametros p;
                QStringList ps;
                for (size_t c = 0; c < colunas.size(); ++c) {
                    ps << QStringLiteral(":p0_%1").arg(c);
                    p.set(QStringLiteral("p0_%1").arg(c), l.valor(i, int(c) + 1));
                }
                inserir(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(citado(tabela), lista, ps.join(QStringLiteral(", "))), p,
                        l.valor(i, 0).inteiro());
            }
            copiadas += l.quantidade();
            // The last rowid of this batch becomes the lower bound of the next query.
            ultimo = l.valor(l.quantidade() - 1, 0).inteiro();
        }
        // autonumbers continue after the file's high-water mark, not after
        // the largest number left: a deleted newest row keeps its number
        // (and its picture files) to itself
        const Linhas identidades = destino->consultar(
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' AND table_name = lower(:T) AND is_identity = 'YES'"),
            {{QStringLiteral("T"), tabela}});
        for (int i = 0; i < identidades.quantidade(); ++i) {
            const QString c = identidades.valor(i, 0).texto();
            const qint64 marca = marcaAutoNumero(*origem, tabela, c);
            const QString sequencia = QStringLiteral("CAST(pg_get_serial_sequence(:T, :C) AS regclass)");
            Parametros p{{QStringLiteral("T"), tabela.toLower()}, {QStringLiteral("C"), c}};
            // setval with a mark makes the next number mark+1; with (1 = 0), which is false, the
            // sequence is set not yet called, so its next number is 1.
            if (marca > 0)
                destino->escalar(QStringLiteral("SELECT setval(%1, :V)").arg(sequencia), p.set(QStringLiteral("V"), marca));
            else // nothing given yet: the first number is 1
                destino->escalar(QStringLiteral("SELECT setval(%1, 1, (1 = 0))").arg(sequencia), p);
        }
        tr.confirmar();

        // the proof: counts and money sums on both sides
        const QString contar = QStringLiteral("SELECT count(*) FROM %1").arg(citado(tabela));
        // The copy confers only when the file, the server and the rows actually sent all give the
        // same count.
        const qint64 naOrigem = origem->escalar(contar).inteiro();
        const qint64 noServidor = destino->escalar(contar).inteiro();
        bool confere = naOrigem == noServidor && naOrigem == copiadas;
        QString linha = QStringLiteral("%1: %2 linhas no arquivo, %3 no servidor").arg(tabela).arg(naOrigem).arg(noServidor);
        for (const auto &c : colunas) {
            if (!c.dinheiro) continue;
            const QString somar = QStringLiteral("SELECT coalesce(Sum(%1), 0) FROM %2").arg(citado(c.nome), citado(tabela));
            // Money sums compare as raw integers and are formatted only for the report.
            const qint64 a = origem->escalar(somar).inteiro();
            const qint64 b = destino->escalar(somar).inteiro();
            confere = confere && a == b;
            linha += QStringLiteral("; soma de %1: %2 e %3").arg(c.nome, Money::fromRaw(a).format(), Money::fromRaw(b).format());
        }
        for (size_t c = 0; c < colunas.size(); ++c) {
            if (!colunas[c].texto) continue;
            // The server's twin of SomaTextos: count of non-null values and the sum of each md5's
            // first 64 bits as signed bigint, in the same "count/sum" text.
            const QString impressao = destino
                                          ->escalar(QStringLiteral("SELECT CAST(count(%1) AS text) || '/' || CAST(coalesce(sum(CAST(CAST("
                                                                   "'x' || substr(md5(%1), 1, 16) AS bit(64)) AS bigint)), 0) AS text) FROM %2")
                                                        .arg(citado(colunas[c].nome.toLower()), citado(tabela.toLower())))
                                          .texto();
            // Equal texts mean the same count and the same hash sum, whatever the row order on
            // either side.
            if (impressao == textos[c].texto()) continue;
            confere = false;
            linha += QStringLiteral("; os textos de %1 diferem").arg(colunas[c].nome);
        }
        linha += confere ? QStringLiteral(" — confere") : QStringLiteral(" — NÃO CONFERE");
        // The overall result confers only while every table confers.
        resultado.confere = resultado.confere && confere;
        resultado.linhas << linha;
        dizer(linha);
    }
    return resultado;
}

} // namespace keva::schema
