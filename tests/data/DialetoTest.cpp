/*
 * Exercises the SQL dialect end to end: statements go through bd's executar, consultar and
 * escalar, and the results are checked against the dialect's rules for text without case, accents,
 * dates, division, limits, nulls, result names and parameters. The Dialeto fixture builds on
 * BancoTeste, so each test gets a new database holding a Cliente table of seven rows. Those rows
 * get codes 1 to 7 in the order their names are listed in SetUp, and many expectations below
 * depend on those codes. Tests declared with TEST instead of TEST_F call sql::combina,
 * sql::compararSemCaixa and sql::valDeTexto directly and need no database. A few checks run on
 * only one engine, guarded by keva::teste::noServidor() or bd->noServidor().
 */
#include "BancoTeste.h"

#include "common/values/DataHora.h"
#include "data/Dialeto.h"
#include "data/FuncoesSql.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace keva;

// Fixture shared by the database tests: a Cliente table whose names mix case, accents and an
// apostrophe, plus two helpers that turn results into plain lists and values.
class Dialeto : public BancoTeste {
protected:
    // Codes follow the list order: 1 JOSÉ DA SILVA, 2 josé pereira, 3 Érica Souza, 4 Erica Lima, 5
    // ÂNGELA, 6 zeca, 7 D'Ávila. The obs column is left null in every row, which the
    // null-never-matches check relies on.
    void SetUp() override
    {
        // Must come first: the base SetUp creates the temporary folder, starts the server when
        // asked and opens bd, which the statements below use.
        BancoTeste::SetUp();
        bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, nome TEXT(100), obs MEMO)");
        int cod = 1;
        for (const char *n : {"JOSÉ DA SILVA", "josé pereira", "Érica Souza", "Erica Lima", "ÂNGELA", "zeca", "D'Ávila"})
            bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (:C, :N)", {{"C", cod++}, {"N", QString::fromUtf8(n)}});
    }
    // Collects column 0 of every row as text, in the order the query returns them, so a test can
    // compare a whole result with one QStringList.
    QStringList nomes(const QString &sql, const Parametros &p = {})
    {
        QStringList r;
        const Linhas l = bd->consultar(sql, p);
        for (int i = 0; i < l.quantidade(); ++i) r << l.valor(i, 0).texto();
        return r;
    }
    // Evaluates a bare expression with a FROM-less SELECT and returns the first value, as escalar
    // gives it.
    Valor um(const QString &expr) { return bd->escalar("SELECT " + expr); }
};

// Equality and Like ignore case, and accented capitals match their lower-case forms, yet a letter
// with an accent never equals the same letter without one.
TEST_F(Dialeto, TextComparesWithoutRegardToCaseIncludingAccents)
{
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome = :N", {{"N", "josé da silva"}}), QStringList{"JOSÉ DA SILVA"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome = 'JOSÉ PEREIRA'"), QStringList{"josé pereira"});
    // accents still count: Jose is not José
    EXPECT_TRUE(nomes("SELECT nome FROM Cliente WHERE nome = 'jose da silva'").isEmpty());
    // Both José rows match, in COD_CLI order, because "%jos%" ignores case and the é comes after
    // the matched part.
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like :P ORDER BY COD_CLI", {{"P", "%jos%"}}),
              (QStringList{"JOSÉ DA SILVA", "josé pereira"}));
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like '%ÉRICA%'"), QStringList{"Érica Souza"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like 'z_ca'"), QStringList{"zeca"});
    // The apostrophe arrives through a bound parameter, so it needs no doubling, and á in the
    // pattern matches Á in the data.
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like :P", {{"P", "%d'á%"}}), QStringList{"D'Ávila"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like '%'").size(), 7);
    // Every obs is null, so even the pattern that matches any text, as the check above shows with
    // all 7 names, returns nothing here.
    EXPECT_TRUE(nomes("SELECT nome FROM Cliente WHERE obs Like '%'").isEmpty()) << "null never matches";
    // names of tables and columns too
    EXPECT_EQ(nomes("SELECT NOME FROM cliente WHERE cod_cli = 6"), QStringList{"zeca"});
    // groups and distinct follow the same rule
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (8, 'ZECA')");
    // After the insert there are 8 rows, but ZECA and zeca count as one distinct name, so the
    // count stays 7.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM (SELECT DISTINCT nome FROM Cliente)").inteiro(), 7);
}

// Accented letters sort next to their base letter, with case ignored: Â before D, and "Erica Lima"
// before "Érica Souza" because the names first differ at L versus S once the accent is set aside.
TEST_F(Dialeto, OrderingPutsAccentedLettersBesideTheirBase)
{
    EXPECT_EQ(nomes("SELECT nome FROM Cliente ORDER BY nome"),
              (QStringList{"ÂNGELA", "D'Ávila", "Erica Lima", "Érica Souza", "JOSÉ DA SILVA", "josé pereira", "zeca"}));
    // The accent alone does not decide here: without it the texts are "erica" and "erico", and a
    // sorts before o.
    EXPECT_LT(sql::compararSemCaixa("Érica", "Erico"), 0);
    EXPECT_EQ(sql::compararSemCaixa("ção", "ÇÃO"), 0);
    EXPECT_NE(sql::compararSemCaixa("Jose", "José"), 0);
}

// Each case evaluates one expression with um and compares the text of the value. Str puts a space
// before a non-negative number, Int floors (so -7.5 gives -8), Val reads digits until the first
// other character and skips spaces (" 1 2 3" gives 123), and IIf takes the false branch for NULL.
TEST_F(Dialeto, FunctionsOfTheDialect)
{
    // Cases whose negative substr start counts back from the end: start -3 length 2 on "abcdef"
    // gives "de", while start -5 on "abc" begins before the text and keeps only "a". The "000000"
    // || 42 case pads a number to six digits this way.
    struct Caso { const char *expr; const char *esperado; };
    const Caso casos[] = {
        {"Trim('  a b  ')", "a b"},
        {"RTrim('  a b  ')", "  a b"},
        {"Int('2020-03-15 17:45:00')", "2020-03-15 00:00:00"},
        {"DateValue('2020-03-15 17:45:00')", "2020-03-15 00:00:00"},
        {"DateValue('15/03/2020')", "2020-03-15 00:00:00"},
        {"Int(7.9)", "7"},
        {"Int(-7.5)", "-8"},
        {"Year('2020-03-15 17:45:00')", "2020"},
        {"Month('2020-03-15 17:45:00')", "3"},
        {"Day('2020-03-15 17:45:00')", "15"},
        {"Str(5)", " 5"},
        {"Str(-5)", "-5"},
        {"Str(0)", " 0"},
        {"Str(1.5)", " 1.5"},
        {"Val('12abc')", "12"},
        {"Val(' 1 2 3')", "123"},
        {"Val('abc')", "0"},
        {"Val('-3.5x')", "-3.5"},
        {"Val('')", "0"},
        {"IIf(1 > 0, 'sim', 'nao')", "sim"},
        {"IIf(NULL, 'sim', 'nao')", "nao"},
        {"Str(Val('0041'))", " 41"},
        {"substr('abcdef', 2, 3)", "bcd"},
        {"substr('abcdef', -3, 2)", "de"},
        {"substr('abcdef', -2)", "ef"},
        {"substr('abc', -5, 3)", "a"},
        {"substr('000000' || 42, -6, 6)", "000042"},
        {"CAST(julianday('2030-01-11') - julianday('2030-01-01 00:00:00') AS INTEGER)", "10"},
        {"julianday('2000-01-01')", "2451544.5"},
    };
    // Streaming c.expr names the failing case, since all cases share one EXPECT line.
    for (const auto &c : casos)
        EXPECT_EQ(um(c.expr).texto(), QString::fromUtf8(c.esperado)) << c.expr;
    // Date() and Now depend on the clock, so they are compared against hoje() and agora(); Now may
    // be up to 2 seconds off to allow for the time the statement takes.
    EXPECT_EQ(um("Date()").data(), hoje());
    EXPECT_LE(std::abs(um("Now").dataHora().secsTo(agora())), 2);
    EXPECT_EQ(um("Year(Now)").inteiro(), hoje().year());
    EXPECT_TRUE(um("Year(NULL)").ehNulo());
    // Year of null and of text that is not a date both give null, not an error and not zero.
    EXPECT_TRUE(um("Year('bobagem')").ehNulo());
}

// Three cheques are registered today at 17:45, yesterday at 23:59 and tomorrow at midnight. Only
// the first falls on today once Int or DateValue drops the time, so both counts expect 1.
TEST_F(Dialeto, DatesCompareByDayAndRangesIncludeBothEnds)
{
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, DT_CADASTRO DATETIME, Vencimento DATETIME, VALOR MONEY)");
    const QDateTime hojeTarde = dataHora(hoje(), QTime(17, 45));
    bd->executar("INSERT INTO Cheque (DT_CADASTRO, Vencimento) VALUES (:A, :V)", {{"A", hojeTarde}, {"V", QDate(2020, 3, 1)}});
    bd->executar("INSERT INTO Cheque (DT_CADASTRO, Vencimento) VALUES (:A, :V)", {{"A", dataHora(hoje().addDays(-1), QTime(23, 59))}, {"V", QDate(2020, 3, 31)}});
    bd->executar("INSERT INTO Cheque (DT_CADASTRO, Vencimento) VALUES (:A, :V)", {{"A", dataHora(hoje().addDays(1))}, {"V", QDate(2020, 4, 1)}});
    EXPECT_EQ(bd->escalar(" select count(*) from Cheque where int ( Cheque.DT_CADASTRO ) = Date() ").inteiro(), 1);
    EXPECT_EQ(bd->escalar("select count(*) from Cheque where DateValue(DT_CADASTRO) = :DT", {{"DT", hoje()}}).inteiro(), 1);
    // Between includes both ends: the 2020-03-01 and 2020-03-31 due dates count, and 2020-04-01
    // does not, so the result is 2.
    EXPECT_EQ(bd->escalar("select count(*) from Cheque where Vencimento Between :D1 And :D2",
                          {{"D1", QDate(2020, 3, 1)}, {"D2", QDate(2020, 3, 31)}}).inteiro(), 2);
    EXPECT_EQ(bd->escalar("select Month(Vencimento) from Cheque where ID = 3").inteiro(), 4);
    EXPECT_EQ(bd->escalar("select Max(Vencimento) from Cheque").data(), QDate(2020, 4, 1));
}

// Builds two situations and four cheques to check the shapes of query the dialect must accept:
// joins nested in parentheses, grouping, union, distinct, TOP and aggregates of an empty set.
TEST_F(Dialeto, QueryShapes)
{
    bd->executar("CREATE TABLE SitCheque (COD_SIT INTEGER PRIMARY KEY, DESC_SIT TEXT(50))");
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, COD_CLI INTEGER, COD_SIT INTEGER, VALOR MONEY)");
    bd->executar("INSERT INTO SitCheque VALUES (1, 'Pendente')");
    bd->executar("INSERT INTO SitCheque VALUES (3, 'Devolvido')");
    // Each tuple is client, situation and value in cents: client 1 has 10000 and 5050, and client
    // 2 has 100 and 200.
    for (auto [cli, sit, cent] : {std::tuple{1, 1, 10000}, {1, 3, 5050}, {2, 1, 100}, {2, 1, 200}})
        bd->executar("INSERT INTO Cheque (COD_CLI, COD_SIT, VALOR) VALUES (:C, :S, :V)", {{"C", cli}, {"S", sit}, {"V", Money::fromCents(cent)}});
    // joins nested in parentheses
    const Linhas j = bd->consultar(
        "SELECT Cliente.nome, SitCheque.DESC_SIT, Cheque.VALOR FROM (Cheque LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI) "
        "LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.COD_SIT WHERE Cheque.COD_SIT = 3");
    // Only the 5050 cheque has situation 3, and it belongs to client 1, whose name is JOSÉ DA
    // SILVA.
    ASSERT_EQ(j.quantidade(), 1);
    EXPECT_EQ(j.valor(0, 0).texto(), "JOSÉ DA SILVA");
    EXPECT_EQ(j.valor(0, 1).texto(), "Devolvido");
    EXPECT_EQ(j.valor(0, 2).dinheiro(), Money::fromCents(5050));
    // group by, sums as money, order by an expression
    const Linhas g = bd->consultar("SELECT COD_CLI, Sum(VALOR) AS Total, Count(*) AS Qt FROM Cheque GROUP BY COD_CLI ORDER BY Sum(VALOR) DESC");
    ASSERT_EQ(g.quantidade(), 2);
    // Client 1 sums 10000 + 5050 = 15050 cents and sorts first under DESC; client 2 has two
    // cheques, so its Qt is 2.
    EXPECT_EQ(g.valor(0, "Total").dinheiro(), Money::fromCents(15050));
    EXPECT_EQ(g.valor(1, "Qt").inteiro(), 2);
    // union, distinct, top
    EXPECT_EQ(bd->consultar("SELECT COD_CLI FROM Cheque UNION SELECT COD_SIT FROM SitCheque").quantidade(), 3);
    EXPECT_EQ(bd->consultar("SELECT distinct COD_CLI FROM Cheque").quantidade(), 2);
    EXPECT_EQ(bd->consultar("select TOP 1 VALOR from Cheque order by VALOR desc").quantidade(), 1);
    // TOP 1 with a descending order keeps the largest value, 10000 cents.
    EXPECT_EQ(bd->escalar("select TOP 1 VALOR from Cheque order by VALOR desc").dinheiro(), Money::fromCents(10000));
    // max of an empty set is null
    EXPECT_TRUE(bd->escalar(" select max(ID) as ultimo from Cheque where COD_SIT = 99 ").ehNulo());
    EXPECT_EQ(bd->consultar(" select max(ID) as ultimo from Cheque where COD_SIT = 99 ").quantidade(), 1);
    // the engine has no RIGHT JOIN: it says so instead of guessing
    EXPECT_THROW(bd->consultar("SELECT * FROM Cheque RIGHT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.COD_SIT"), ErroBanco);
    // True and False of the dialect
    EXPECT_EQ(bd->escalar("SELECT IIf(True, 'v', 'f')").texto(), "v");
}

// As on the file, on either engine: a division by zero gives null (the
// server would stop the statement), and a negative limit means no limit.
TEST_F(Dialeto, ADivisionByZeroIsEmptyAndANegativeLimitIsNone)
{
    // Each case gives the expected integer, or nullopt where a division by zero must give null.
    // Division runs left to right, so 12 / 2 / 3 is 2, and 9 / 3 / 0 reaches zero only at the last
    // step.
    struct Caso { const char *sql; Parametros p; std::optional<qint64> esperado; };
    // The last three cases divide by column values: for client 1, COD_CLI - 1 is 0; for client 2,
    // 2 * 10 / 2 + 1 is 11; and Int(2 - 1.5) floors 0.5 to 0, so 100 / 0 is null.
    const Caso casos[] = {
        {"SELECT 5 / 0", {}, std::nullopt},
        {"SELECT 12 / 2 / 3", {}, 2},
        {"SELECT -10 / -2", {}, 5},
        {"SELECT 9 / 3 / 0", {}, std::nullopt},
        {"SELECT 8 / :D", {{"D", 0}}, std::nullopt},
        {"SELECT 8 / :D", {{"D", 4}}, 2},
        {"SELECT 6 / (COD_CLI - 1) FROM Cliente WHERE COD_CLI = 1", {}, std::nullopt},
        {"SELECT c.COD_CLI * 10 / c.COD_CLI + 1 FROM Cliente c WHERE c.COD_CLI = 2", {}, 11},
        {"SELECT 100 / Int(COD_CLI - 1.5) FROM Cliente WHERE COD_CLI = 2", {}, std::nullopt},
    };
    // Checks inteiro when a number is expected, and ehNulo when the division is by zero.
    for (const Caso &c : casos) {
        const Valor v = bd->escalar(QString::fromLatin1(c.sql), c.p);
        if (c.esperado) EXPECT_EQ(v.inteiro(), *c.esperado) << c.sql;
        else EXPECT_TRUE(v.ehNulo()) << c.sql;
    }
    const QString pagina = "SELECT nome FROM Cliente ORDER BY COD_CLI LIMIT :N OFFSET :O";
    // A limit of -1 means no limit: 7 rows minus the 2 skipped leaves 5.
    EXPECT_EQ(nomes(pagina, {{"N", -1}, {"O", 2}}).size(), 5);
    EXPECT_EQ(nomes(pagina, {{"N", 2}, {"O", 0}}).size(), 2);
    // A literal negative limit in the text also returns all 7 rows.
    EXPECT_EQ(nomes("SELECT nome FROM Cliente LIMIT -1").size(), 7);
}

// Nulls sort first as on the file; "+coluna" (the file's hint to leave an
// index alone) means the column; a compound statement's columns keep the
// kinds of its first part; a "*" among named columns keeps their names.
TEST_F(Dialeto, NullsFirstPlusHintsCompoundKindsAndStarNames)
{
    // Row 2 gets no Dia and no Nome, so it is the null row in every ordering below.
    bd->executar("CREATE TABLE Venc (ID INTEGER PRIMARY KEY, Dia DATETIME, Nome TEXT(20), Valor MONEY)");
    bd->executar("INSERT INTO Venc VALUES (1, :D, 'b', :V)", {{"D", QDate(2030, 1, 2)}, {"V", Money::fromCents(100)}});
    bd->executar("INSERT INTO Venc (ID, Valor) VALUES (2, :V)", {{"V", Money::fromCents(200)}});
    bd->executar("INSERT INTO Venc VALUES (3, :D, 'a', :V)", {{"D", QDate(2030, 1, 1)}, {"V", Money::fromCents(300)}});
    struct Caso { const char *sql; QStringList ids; };
    const Caso casos[] = {
        {"SELECT ID FROM Venc ORDER BY Dia", {"2", "3", "1"}},
        {"SELECT ID FROM Venc ORDER BY Dia DESC", {"1", "3", "2"}},
        {"SELECT ID FROM Venc ORDER BY Nome ASC, ID", {"2", "3", "1"}},
        {"SELECT ID FROM Venc ORDER BY Upper(Nome) DESC, (ID)", {"1", "3", "2"}},
        {"select top 2 ID from Venc order by ID desc", {"3", "2"}},
        {"SELECT ID FROM Venc WHERE +Dia < '2030-01-02' ORDER BY +Dia", {"3"}},
        {"SELECT ID FROM Venc WHERE ID = +ID AND +Nome = 'A' AND ID + 1 = 4", {"3"}},
    };
    for (const Caso &c : casos) {
        QStringList ids;
        const Linhas l = bd->consultar(QString::fromLatin1(c.sql));
        for (int i = 0; i < l.quantidade(); ++i) ids << l.valor(i, 0).texto();
        EXPECT_EQ(ids, c.ids) << c.sql;
    }
    // The second part has the same column kinds as the first, so Valor reads back as money and Dia
    // as a date on both rows, ordered by ID as 1 then 3.
    const Linhas u = bd->consultar("SELECT 'V' AS T, ID, Dia, Valor FROM Venc WHERE ID = :A "
                                   "UNION ALL SELECT 'X', ID, Dia, Valor FROM Venc WHERE ID = 3 ORDER BY ID", {{"A", 1}});
    ASSERT_EQ(u.quantidade(), 2);
    EXPECT_EQ(u.valor(0, "Valor").dinheiro(), Money::fromCents(100));
    EXPECT_EQ(u.valor(1, "Valor").dinheiro(), Money::fromCents(300));
    EXPECT_EQ(u.valor(0, "Dia").dataHora(), QDateTime(QDate(2030, 1, 2), QTime(0, 0)));
    // On PostgreSQL a descending key gets NULLS LAST and an ascending one NULLS FIRST, which
    // reproduces the file's order of nulls.
    EXPECT_TRUE(sql::traduzir("SELECT ID FROM Venc ORDER BY Dia DESC, ID", sql::Alvo::PostgreSQL).sql.contains("Dia DESC NULLS LAST, ID NULLS FIRST"));
    // Venc.* expands to the four table columns between the two named ones, 1 + 4 + 1 = 6 names.
    const QStringList n = bd->consultar("SELECT 'x' AS Primeiro, Venc.*, ID AS Ultimo FROM Venc WHERE ID = 1").nomes();
    ASSERT_EQ(n.size(), 6);
    EXPECT_EQ(n.first(), "Primeiro");
    EXPECT_EQ(n.last(), "Ultimo");
    EXPECT_EQ(n.mid(1, 4).join(",").toLower(), "id,dia,nome,valor"); // the server's own names are lower case
}

// Under a limit (TOP n, a page) too, both engines give the file's order of
// nulls: first ascending, last descending; the server splits the first key
// into its null rows and the rest, so each part walks an index.
TEST_F(Dialeto, ALimitKeepsTheFilesOrderOfNulls)
{
    // The index on Dia is what the EXPLAIN check at the end expects each part of the split query
    // to use.
    bd->executar("CREATE TABLE Venc (ID INTEGER PRIMARY KEY, Dia DATETIME, Nome TEXT(20), Valor MONEY)");
    bd->executar("CREATE INDEX IX_Venc_Dia ON Venc (Dia)");
    // Rows 2 and 4 have no Dia. Row 1 and row 5 share 2030-01-02, and row 3 has 2030-01-01.
    const struct { int id; std::optional<QDate> dia; const char *nome; } linhas[] = {
        {1, QDate(2030, 1, 2), "b"}, {2, std::nullopt, "c"}, {3, QDate(2030, 1, 1), "a"}, {4, std::nullopt, "a"}, {5, QDate(2030, 1, 2), "d"},
    };
    // A missing date is bound as an empty Valor, which is stored as null; Valor is 100 cents times
    // the ID.
    for (const auto &l : linhas)
        bd->executar("INSERT INTO Venc VALUES (:I, :D, :N, :V)",
                     {{"I", l.id}, {"D", l.dia ? Valor(*l.dia) : Valor()}, {"N", l.nome}, {"V", Money::fromCents(100 * l.id)}});
    struct Caso { const char *sql; Parametros p; QStringList ids; };
    // Ordered by Dia DESC, ID the rows are 1, 5, 3, 2, 4. TOP 1 gives 1; LIMIT 2 OFFSET 2 gives 3,
    // 2; no limit from offset 3 gives 2, 4. Ascending they are 2, 4, 3, 1, 5, so OFFSET 1 LIMIT 2
    // gives 4, 3.
    const Caso casos[] = {
        {"SELECT TOP 1 ID FROM Venc ORDER BY Dia DESC, ID", {}, {"1"}},
        {"select top 2 ID from Venc order by Dia, ID", {}, {"2", "4"}},
        {"SELECT TOP 3 ID FROM Venc ORDER BY Dia, ID DESC", {}, {"4", "2", "3"}},
        {"SELECT TOP 4 ID FROM Venc WHERE Nome <> 'b' ORDER BY Dia DESC, ID DESC", {}, {"5", "3", "4", "2"}},
        {"SELECT ID FROM Venc ORDER BY Dia DESC, ID LIMIT :N OFFSET :O", {{"N", 2}, {"O", 2}}, {"3", "2"}},
        {"SELECT ID FROM Venc ORDER BY Dia DESC, ID LIMIT :N OFFSET :O", {{"N", -1}, {"O", 3}}, {"2", "4"}},
        {"SELECT ID FROM Venc ORDER BY Dia ASC, ID LIMIT :N OFFSET :O", {{"N", 2}, {"O", 1}}, {"4", "3"}},
        {"SELECT TOP 2 ID, Dia AS Quando FROM Venc ORDER BY Quando, ID", {}, {"2", "4"}},
        {"SELECT TOP 2 ID FROM Venc ORDER BY 1 DESC", {}, {"5", "4"}},
        {"SELECT TOP 1 Max(ID) FROM Venc GROUP BY Dia ORDER BY Dia DESC", {}, {"5"}},
    };
    for (const Caso &c : casos) {
        QStringList ids;
        const Linhas l = bd->consultar(QString::fromLatin1(c.sql), c.p);
        for (int i = 0; i < l.quantidade(); ++i) ids << l.valor(i, 0).texto();
        EXPECT_EQ(ids, c.ids) << c.sql;
    }
    // the kinds of the columns survive the split
    const Linhas v = bd->consultar("SELECT TOP 2 Venc.* FROM Venc WHERE ID > :I ORDER BY Dia DESC, ID", {{"I", 0}});
    ASSERT_EQ(v.quantidade(), 2);
    EXPECT_EQ(v.valor(0, "Valor").dinheiro(), Money::fromCents(100));
    EXPECT_EQ(v.valor(1, "Dia").dataHora(), QDateTime(QDate(2030, 1, 2), QTime(0, 0)));
    const QString limitada = "SELECT TOP 5 ID FROM Venc WHERE Nome = :N ORDER BY Dia DESC, ID";
    const QString pg = sql::traduzir(limitada, sql::Alvo::PostgreSQL).sql;
    // The translation splits the first key: the non-null rows with their own order and limit,
    // joined by UNION ALL to a part holding the null rows.
    EXPECT_TRUE(pg.contains("(Dia) IS NOT NULL ORDER BY Dia DESC, ID NULLS FIRST LIMIT 5) UNION ALL (")) << pg.toStdString();
    // The rest needs the server's planner, so it runs only when the database is on the server.
    if (!bd->noServidor()) return;
    // each part walks the index: no sort of the table
    bd->executar("SET enable_seqscan = off");
    // The query's :N parameter must be bound even for EXPLAIN.
    const Linhas plano = bd->consultar("EXPLAIN " + limitada, {{"N", "a"}});
    QString texto;
    // Each row of the plan is one line of text; joining them lets a single contains check search
    // the whole plan.
    for (int i = 0; i < plano.quantidade(); ++i) texto += plano.valor(i, 0).texto() + u'\n';
    EXPECT_TRUE(texto.contains("ix_venc_dia")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Seq Scan")) << texto.toStdString();
}

// Without an escape character, ! is an ordinary character, so "100!%" requires a literal ! and
// does not match "100%". An empty pattern matches only empty text, and each % in "%a%a%a%" needs
// its own a.
TEST(LikeEVal, EdgeCases)
{
    struct Caso { const char *texto, *padrao; bool esperado; };
    const Caso casos[] = {
        {"JOSÉ", "%jos%", true}, {"abc", "a%c", true}, {"abc", "a_c", true}, {"ac", "a_c", false},
        {"", "%", true}, {"", "", true}, {"a", "", false}, {"100%", "100!%", false},
        {"ÇÃO", "%ção", true}, {"aaa", "%a%a%a%", true}, {"aa", "%a%a%a%", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(sql::combina(QString::fromUtf8(c.texto), QString::fromUtf8(c.padrao)), c.esperado) << c.texto << " / " << c.padrao;
    // With ! declared as the escape, !% stands for a literal %, so the same pattern now matches.
    EXPECT_TRUE(sql::combina("100%", "100!%", QChar(u'!')));
    bool inteiro = false;
    // Scientific notation is read as a number, and inteiro is set false because the value did not
    // come from plain digits.
    EXPECT_EQ(sql::valDeTexto("1e3", &inteiro), 1000.0);
    EXPECT_FALSE(inteiro);
    // A sign or a point with no digits reads as 0.
    EXPECT_EQ(sql::valDeTexto("+", &inteiro), 0.0);
    EXPECT_EQ(sql::valDeTexto(".", &inteiro), 0.0);
}

// Compares sql::compararSemCaixa against a direct rule on 20000 random pairs. Since referencia
// returns exactly -1, 0 or 1 and ASSERT_EQ needs equality, compararSemCaixa must return only those
// three values.
TEST(Colacao, FastPathAgreesWithTheFullRule)
{
    // The full rule: letters without case and accents first, then without
    // case; composed and decomposed spellings alike.
    auto referencia = [](const QString &a, const QString &b) {
        // Splits each letter into its base and its marks with NFD, then drops the non-spacing
        // marks, leaving the text without accents.
        auto semAcento = [](const QString &s) {
            QString r;
            for (QChar c : s.normalized(QString::NormalizationForm_D))
                if (c.category() != QChar::Mark_NonSpacing) r += c;
            return r;
        };
        // Case folding comes before NFC so that composed and decomposed spellings of one letter
        // become the same code points.
        const QString fa = a.toCaseFolded().normalized(QString::NormalizationForm_C);
        const QString fb = b.toCaseFolded().normalized(QString::NormalizationForm_C);
        const int p = semAcento(fa).compare(semAcento(fb));
        // The text without accents decides first; only on a tie does the folded text with accents
        // decide, which is how Érica sorts beside Erica and not apart from it.
        const int r = p != 0 ? p : fa.compare(fb);
        return (r > 0) - (r < 0);
    };
    // Holds plain and accented letters in both cases, letters whose case folding is unusual,
    // punctuation and a digit, plus three combining marks (acute, tilde, cedilla) so that
    // decomposed spellings occur.
    const QString alfabeto = QString::fromUtf8("aAeEéÉêÊcCçÇoOõÕ ÿŸǅß'-1") + QStringLiteral("\u0301\u0303\u0327");
    // A fixed seed keeps the pairs the same on every run, so a failure can be reproduced.
    std::srand(7);
    for (int i = 0; i < 20000; ++i) {
        QString a, b;
        // Each text has 0 to 4 characters, since rand() % 5 sets the count, so empty texts are
        // compared too.
        for (int k = std::rand() % 5; k > 0; --k) a += alfabeto[std::rand() % alfabeto.size()];
        for (int k = std::rand() % 5; k > 0; --k) b += alfabeto[std::rand() % alfabeto.size()];
        ASSERT_EQ(sql::compararSemCaixa(a, b), referencia(a, b)) << a.toStdString() << " / " << b.toStdString();
    }
}

// Values computed by functions such as RTrim and Trim must follow the same comparison rule as the
// columns in equality, ordering, DISTINCT, GROUP BY, UNION and IN.
TEST_F(Dialeto, ComputedTextsAlsoCompareWithoutCase)
{
    // results of functions carry no column rule, yet compare as Jet does
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE RTrim(nome) = :N", {{"N", "ZECA"}}), QStringList{"zeca"});
    // The trimmed text equals JOSÉ without case, so the comparison yields 1.
    EXPECT_EQ(bd->escalar("SELECT Trim(' José ') = 'JOSÉ'").inteiro(), 1);
    EXPECT_EQ(nomes("SELECT RTrim(nome) AS Nome FROM Cliente ORDER BY Nome"),
              (QStringList{"ÂNGELA", "D'Ávila", "Erica Lima", "Érica Souza", "JOSÉ DA SILVA", "josé pereira", "zeca"}));
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (8, 'ZECA')");
    // With ZECA added as row 8, Trim gives 8 values, but zeca and ZECA count once, leaving 7
    // groups.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM (SELECT DISTINCT Trim(nome) FROM Cliente)").inteiro(), 7);
    EXPECT_EQ(bd->consultar("SELECT Trim(nome) FROM Cliente GROUP BY Trim(nome)").quantidade(), 7);
    EXPECT_EQ(bd->consultar("SELECT 'zeca' UNION SELECT 'ZECA'").quantidade(), 1);
    // ZECA matches 'ZECA' and ÂNGELA matches 'ângela', so rows 5, 6 and 8 come back in code order.
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE Trim(nome) IN ('ZECA', 'ângela') ORDER BY COD_CLI"), (QStringList{"ÂNGELA", "zeca", "ZECA"}));
    // dates and numbers stored as text keep their order and their index
    bd->executar("CREATE TABLE D (X DATETIME)");
    bd->executar("CREATE INDEX IxD ON D (X)");
    // Dates bound as text strings are stored under the same order as real dates, so the range
    // counts 2020-02-29 10:00 and 2020-03-01 00:00 and leaves out 2021.
    for (const char *d : {"2020-03-01 00:00:00", "2020-02-29 10:00:00", "2021-01-01 00:00:00"})
        bd->executar("INSERT INTO D VALUES (:D)", {{"D", d}});
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM D WHERE X BETWEEN '2020-02-29 00:00:00' AND '2020-03-01 00:00:00'").inteiro(), 2);
    if (!keva::teste::noServidor()) EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
}

TEST_F(Dialeto, ColumnNamesStayAsWritten)
{
    // A result column with no AS keeps the text of its expression as written, including a quoted
    // literal, and AS names keep their case.
    const Linhas l = bd->consultar("SELECT Trim(nome), RTrim(Upper(nome)) AS Grande, 'x' AS Literal, 'y' FROM Cliente WHERE COD_CLI = 6");
    EXPECT_EQ(l.nomes(), (QStringList{"Trim(nome)", "Grande", "Literal", "'y'"}));
    EXPECT_EQ(l.valor(0, "Trim(nome)").texto(), "zeca");
    EXPECT_EQ(l.valor(0, "Grande").texto(), "ZECA");
    // quotes inside typed text are data, never statement text
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cliente WHERE Trim(nome) = :N", {{"N", "D'Ávila"}}).inteiro(), 1);
    // Two quotes inside a literal stand for one, and the text still compares without case against
    // D'Ávila.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cliente WHERE nome = 'D''ÁVILA'").inteiro(), 1);
}

namespace {
// The same name in two spellings: é as a single code point, and e followed by a combining acute
// accent.
const QString joseComposto = QStringLiteral("Jos\u00e9");
const QString joseDecomposto = QStringLiteral("Jose\u0301");
} // namespace

// Equality and Like must treat the composed and decomposed spellings as one text, in both orders
// of the arguments, with case still ignored and the accent still counted.
TEST(FormasUnicode, CompareAsOneText)
{
    struct Caso { QString a, b; bool iguais; };
    const Caso casos[] = {
        {joseComposto, joseDecomposto, true},
        {QStringLiteral("JOS\u00c9"), joseDecomposto, true},            // case too
        {QStringLiteral("Jose"), joseDecomposto, false},               // the accent still counts
        {QStringLiteral("Concei\u00e7\u00e3o"), QStringLiteral("Conceic\u0327a\u0303o"), true},
        {QStringLiteral("\u00c2NGELA"), QStringLiteral("a\u0302ngela"), true},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(sql::compararSemCaixa(c.a, c.b) == 0, c.iguais) << c.a.toStdString() << " / " << c.b.toStdString();
        EXPECT_EQ(sql::compararSemCaixa(c.b, c.a) == 0, c.iguais) << c.b.toStdString() << " / " << c.a.toStdString();
        EXPECT_EQ(sql::combina(c.a, c.b), c.iguais) << c.a.toStdString() << " Like " << c.b.toStdString();
        EXPECT_EQ(sql::combina(c.b, c.a), c.iguais) << c.b.toStdString() << " Like " << c.a.toStdString();
    }
    // a decomposed name sorts where its composed spelling does
    EXPECT_LT(sql::compararSemCaixa(joseDecomposto, QStringLiteral("Josefa")), 0);
    EXPECT_GT(sql::compararSemCaixa(joseDecomposto, QStringLiteral("Jose")), 0);
}

TEST_F(Dialeto, TextIsStoredComposedAndFoundInEitherForm)
{
    SO_NO_ARQUIVO();
    // typed decomposed: stored composed
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (10, :N)", {{"N", joseDecomposto + " Decomposto"}});
    EXPECT_EQ(bd->escalar("SELECT nome FROM Cliente WHERE COD_CLI = 10").texto(), joseComposto + " Decomposto");
    // a row written decomposed by an older copy (statement text is not bound)
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (11, '" + joseDecomposto + " Antigo')");
    ASSERT_EQ(bd->escalar("SELECT nome FROM Cliente WHERE COD_CLI = 11").texto(), joseDecomposto + " Antigo");
    struct Caso { QString sql, parametro; QList<qint64> codigos; };
    const Caso casos[] = {
        {"SELECT COD_CLI FROM Cliente WHERE nome = :P", joseComposto + " ANTIGO", {11}},
        {"SELECT COD_CLI FROM Cliente WHERE nome = :P", joseDecomposto + " decomposto", {10}},
        {"SELECT COD_CLI FROM Cliente WHERE nome Like :P ORDER BY COD_CLI", "%" + joseComposto + " %", {1, 2, 10, 11}},
        {"SELECT COD_CLI FROM Cliente WHERE nome Like :P ORDER BY COD_CLI", "%" + joseDecomposto + " %", {1, 2, 10, 11}},
        {"SELECT COD_CLI FROM Cliente WHERE nome Like :P ORDER BY COD_CLI", "Jos_ a%", {11}},
        {"SELECT COD_CLI FROM Cliente WHERE Trim(nome) = :P", joseComposto + " Antigo", {11}},
    };
    for (const auto &c : casos) {
        QList<qint64> achados;
        const Linhas l = bd->consultar(c.sql, {{"P", c.parametro}});
        for (int i = 0; i < l.quantidade(); ++i) achados << l.valor(i, 0).inteiro();
        EXPECT_EQ(achados, c.codigos) << c.sql.toStdString() << " / " << c.parametro.toStdString();
    }
    if (!keva::teste::noServidor()) EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
}

TEST_F(Dialeto, AUniqueLoginRefusesTheOtherSpelling)
{
    // A unique column must reject a second login that differs only by composition or case.
    bd->executar("CREATE TABLE Usuario (COD_USU INTEGER, LOGIN_USU TEXT(200), CONSTRAINT PkUsuario PRIMARY KEY (COD_USU), "
                 "CONSTRAINT UnLoginUsuario UNIQUE (LOGIN_USU))");
    bd->executar("INSERT INTO Usuario VALUES (1, :L)", {{"L", joseComposto}});
    // The first insert stored the composed name, so the decomposed one, bound or written in the
    // statement, and the capital É all collide with it.
    EXPECT_THROW(bd->executar("INSERT INTO Usuario VALUES (2, :L)", {{"L", joseDecomposto}}), ErroBanco);
    EXPECT_THROW(bd->executar("INSERT INTO Usuario VALUES (3, '" + joseDecomposto + "')"), ErroBanco);
    EXPECT_THROW(bd->executar("INSERT INTO Usuario VALUES (4, 'JOS\u00c9')"), ErroBanco);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Usuario").inteiro(), 1);
}

TEST(LikeEVal, CountsCharactersAndEscapesExactly)
{
    struct Caso { QString texto, padrao; QChar escape; bool esperado; };
    // A default QChar means no escape character.
    const QChar semEscape;
    // Escapes may be % itself: then %% stands for one literal %, never for any run of text, and an
    // escape at the end of the pattern leaves nothing that can match.
    const Caso casos[] = {
        {QStringLiteral("\U0001F600"), "_", semEscape, true},
        {QStringLiteral("\U0001F600"), "__", semEscape, false},
        {QStringLiteral("a\U0001F600b"), "a_b", semEscape, true},
        {joseDecomposto, "jos_", semEscape, true},
        {"", "%%", u'%', false},             // an escaped % is a character, not any run
        {"%", "%%", u'%', true},
        {"abc", "abc%%", u'%', false},
        {"abc%", "abc%%", u'%', true},
        {"", "!%", u'!', false},
        {"a", "%!%", u'!', false},
        {"a%", "%!%", u'!', true},
        {"a_", "a!_", u'!', true},
        {"ab", "a!_", u'!', false},
        {"a", "a!", u'!', false},            // a lone escape at the end matches nothing
        {"a!", "a!!", u'!', true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(sql::combina(c.texto, c.padrao, c.escape), c.esperado)
            << c.texto.toStdString() << " Like " << c.padrao.toStdString() << " escape " << QString(c.escape).toStdString();
}

// Repeats the character counting and escape rules inside SQL statements; the byte escapes are read
// as UTF-8 by fromUtf8, and Like yields 1 or 0.
TEST_F(Dialeto, LikeInStatementsCountsCharactersAndEscapesExactly)
{
    struct Caso { const char *expr; qint64 esperado; };
    const Caso casos[] = {
        {"'\xF0\x9F\x98\x80' Like '_'", 1},
        {"'x\xF0\x9F\x98\x80' Like '__'", 1},
        {"'' Like '%%' ESCAPE '%'", 0},
        {"'abc' Like 'ABC%%' ESCAPE '%'", 0},
        {"'abc%' Like 'ABC%%' ESCAPE '%'", 1},
        {"'' Like '!%' ESCAPE '!'", 0},
        {"'a%' Like '%!%' ESCAPE '!'", 1},
        {"'\xC3\xA9%' Like '\xC3\x89!%' ESCAPE '!'", 1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(um(QString::fromUtf8(c.expr)).inteiro(), c.esperado) << c.expr;
}

namespace {
// Sets TZ for one test and puts the previous value back.
class FusoHorario {
public:
    // The value from getenv is copied into a std::string before setenv, since setenv may overwrite
    // the storage getenv returned.
    explicit FusoHorario(const char *tz)
    {
        const char *antes = std::getenv("TZ");
        // Tells an unset TZ apart from an empty one, so the destructor can unset it again instead
        // of leaving it set to empty text.
        tinha_ = antes != nullptr;
        if (tinha_) anterior_ = antes;
        setenv("TZ", tz, 1);
        // tzset makes the C library's time functions use the new TZ.
        tzset();
    }
    ~FusoHorario()
    {
        // Puts back the earlier value, or removes TZ if it was not set, then applies it with
        // tzset.
        if (tinha_) setenv("TZ", anterior_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool tinha_ = false;
    std::string anterior_;
};
} // namespace

// Date parts must be read from the text itself: a local time that never existed must not move the
// result to another day or hour.
TEST_F(Dialeto, DatePartsIgnoreTheLocalTimeZone)
{
    // 2018-11-04 00:00 to 01:00 did not exist in Sao Paulo (daylight saving)
    FusoHorario fuso("America/Sao_Paulo");
    struct Caso { const char *expr; const char *esperado; };
    // Day-first dates with and without time, and ISO dates, all keep 2018-11-04; 31/02/2018 is no
    // date, and its value reads as empty text.
    const Caso casos[] = {
        {"DateValue('04/11/2018 00:30')", "2018-11-04 00:00:00"},
        {"DateValue('04/11/2018')", "2018-11-04 00:00:00"},
        {"Int('04/11/2018 00:30:15')", "2018-11-04 00:00:00"},
        {"Year('04/11/2018 00:30')", "2018"},
        {"Month('4/11/2018')", "11"},
        {"Day('04/11/2018 00:30')", "4"},
        {"DateValue('2018-11-04 00:30:00')", "2018-11-04 00:00:00"},
        {"Year('2018-11-04 00:30:00')", "2018"},
        {"DateValue('31/02/2018')", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(um(c.expr).texto(), QString::fromUtf8(c.esperado)) << c.expr;
    bd->executar("CREATE TABLE D (X DATETIME)");
    // The instant is given in UTC, so the stored day and the truncated date stay 4 November
    // whatever TZ says.
    bd->executar("INSERT INTO D VALUES (:D)", {{"D", QDateTime(QDate(2018, 11, 4), QTime(0, 30), QTimeZone::utc())}});
    EXPECT_EQ(bd->escalar("SELECT Day(X) FROM D").inteiro(), 4);
    EXPECT_EQ(bd->escalar("SELECT Int(X) FROM D").texto(), "2018-11-04 00:00:00");
}

TEST_F(Dialeto, TranslatorKeepsJetMeaning)
{
    bd->executar("CREATE TABLE T (a INTEGER)");
    bd->executar("CREATE TABLE U (b INTEGER)");
    for (int i = 1; i <= 5; ++i) bd->executar("INSERT INTO T VALUES (:A)", {{"A", i}});
    for (int i = 10; i <= 12; ++i) bd->executar("INSERT INTO U VALUES (:B)", {{"B", i}});
    // Turns a query into its first column joined by commas, or into "erro: " plus the message, so
    // a case expected to work shows the engine's error when it fails.
    auto coluna = [&](const QString &sql) {
        QStringList r;
        try {
            const Linhas l = bd->consultar(sql);
            for (int i = 0; i < l.quantidade(); ++i) r << l.valor(i, 0).texto();
        } catch (const ErroBanco &e) {
            return QStringLiteral("erro: ") + e.mensagem();
        }
        return r.join(u',');
    };
    struct Caso { const char *sql; const char *esperado; };
    // TOP applies only to the SELECT it is written in, never to the whole union or the outer
    // query. For example TOP 1 keeps 1 from T and the union adds 10, 11 and 12.
    const Caso casos[] = {
        // TOP limits its own select only
        {"SELECT TOP 1 a FROM T UNION SELECT b FROM U ORDER BY 1", "1,10,11,12"},
        {"SELECT a FROM T WHERE a > 3 UNION ALL SELECT TOP 2 b FROM U ORDER BY 1 DESC", "11,10,5,4"},
        {"SELECT TOP 2 a FROM T UNION SELECT TOP 1 b FROM U ORDER BY 1", "1,2,10"},
        {"SELECT a FROM T WHERE a IN (SELECT TOP 2 a FROM T ORDER BY a DESC) ORDER BY a", "4,5"},
        {"SELECT count(*) FROM (SELECT TOP 3 a FROM T)", "3"},
        {"SELECT TOP 2 a FROM T WHERE a NOT IN (SELECT TOP 1 a FROM T ORDER BY a) ORDER BY a -- os dois primeiros", "2,3"},
        {"select distinct top 1 b from U order by b desc", "12"},
        // Now after AS is a name
        {"SELECT 7 AS Now", "7"},
        // a blob literal stays one
        {"SELECT hex(X'00FF')", "00FF"},
        {"SELECT length(x'0001ff')", "3"},
    };
    for (const auto &c : casos) {
        // hex() is the file engine's own, not the system's
        if (keva::teste::noServidor() && QByteArray(c.sql).contains("hex(")) continue;
        EXPECT_EQ(coluna(QString::fromUtf8(c.sql)).toStdString(), std::string(c.esperado)) << c.sql;
    }
    // The blob literal comes back as the two bytes 00 and FF.
    EXPECT_EQ(bd->escalar("SELECT X'00FF'").binario(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(bd->consultar("SELECT 7 AS Now").nomes(), QStringList{"Now"});
    // A union takes its column names from the first SELECT.
    EXPECT_EQ(bd->consultar("SELECT TOP 1 a AS Primeiro FROM T UNION SELECT b FROM U").nomes(), QStringList{"Primeiro"});
}

TEST_F(Dialeto, ResultNamesAsWritten)
{
    // Parentheses and words inside quoted text must not alter how the written column names are
    // kept.
    struct Caso { const char *sql; QStringList nomes; };
    const Caso casos[] = {
        {"SELECT 'a(b'", {"'a(b'"}},
        {"SELECT 'a)b', Trim(')(')", {"'a)b'", "Trim(')(')"}},
        {"SELECT Upper('x COLLATE NOCASE)')", {"Upper('x COLLATE NOCASE)')"}},
        {"SELECT IIf(1, 'a(', 'b') AS R, Trim(' (')", {"R", "Trim(' (')"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(bd->consultar(QString::fromUtf8(c.sql)).nomes(), c.nomes) << c.sql;
}

TEST_F(Dialeto, ParametersOfOtherFormsAreAnError)
{
    // Placeholders other than :name followed by letters, including ?, ?1, @, $ and a numeric :1,
    // must be refused with the "Parâmetro sem valor" error even when other parameters are bound.
    const char *casos[] = {
        "SELECT nome FROM Cliente WHERE COD_CLI = ?",
        "SELECT nome FROM Cliente WHERE COD_CLI = ?1",
        "SELECT nome FROM Cliente WHERE COD_CLI = @Cod",
        "SELECT nome FROM Cliente WHERE COD_CLI = $x",
        "SELECT nome FROM Cliente WHERE COD_CLI = :1",
        "UPDATE Cliente SET nome = @Nome WHERE COD_CLI = :C",
    };
    for (const char *c : casos) {
        try {
            // Only C is bound, so every case lacks a value for its placeholder; reaching
            // ADD_FAILURE means the statement ran without the error.
            bd->consultar(c, {{"C", 1}});
            ADD_FAILURE() << "no error for " << c;
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Parâmetro sem valor"))) << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(bd->escalar("SELECT nome FROM Cliente WHERE COD_CLI = 6").texto(), "zeca") << "nothing was changed";
    // the same characters inside texts and quoted names are data
    EXPECT_EQ(bd->escalar("SELECT '?' || ' @a $b :c'").texto(), "? @a $b :c");
}
