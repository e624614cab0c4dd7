#include "BancoTeste.h"

#include "common/values/DataHora.h"
#include "data/FuncoesSql.h"

using namespace keva;

class Dialeto : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, nome TEXT(100), obs MEMO)");
        int cod = 1;
        for (const char *n : {"JOSÉ DA SILVA", "josé pereira", "Érica Souza", "Erica Lima", "ÂNGELA", "zeca", "D'Ávila"})
            bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (:C, :N)", {{"C", cod++}, {"N", QString::fromUtf8(n)}});
    }
    QStringList nomes(const QString &sql, const Parametros &p = {})
    {
        QStringList r;
        const Linhas l = bd->consultar(sql, p);
        for (int i = 0; i < l.quantidade(); ++i) r << l.valor(i, 0).texto();
        return r;
    }
    Valor um(const QString &expr) { return bd->escalar("SELECT " + expr); }
};

TEST_F(Dialeto, TextComparesWithoutRegardToCaseIncludingAccents)
{
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome = :N", {{"N", "josé da silva"}}), QStringList{"JOSÉ DA SILVA"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome = 'JOSÉ PEREIRA'"), QStringList{"josé pereira"});
    // accents still count: Jose is not José
    EXPECT_TRUE(nomes("SELECT nome FROM Cliente WHERE nome = 'jose da silva'").isEmpty());
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like :P ORDER BY COD_CLI", {{"P", "%jos%"}}),
              (QStringList{"JOSÉ DA SILVA", "josé pereira"}));
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like '%ÉRICA%'"), QStringList{"Érica Souza"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like 'z_ca'"), QStringList{"zeca"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like :P", {{"P", "%d'á%"}}), QStringList{"D'Ávila"});
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE nome Like '%'").size(), 7);
    EXPECT_TRUE(nomes("SELECT nome FROM Cliente WHERE obs Like '%'").isEmpty()) << "null never matches";
    // names of tables and columns too
    EXPECT_EQ(nomes("SELECT NOME FROM cliente WHERE cod_cli = 6"), QStringList{"zeca"});
    // groups and distinct follow the same rule
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (8, 'ZECA')");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM (SELECT DISTINCT nome FROM Cliente)").inteiro(), 7);
}

TEST_F(Dialeto, OrderingPutsAccentedLettersBesideTheirBase)
{
    EXPECT_EQ(nomes("SELECT nome FROM Cliente ORDER BY nome"),
              (QStringList{"ÂNGELA", "D'Ávila", "Erica Lima", "Érica Souza", "JOSÉ DA SILVA", "josé pereira", "zeca"}));
    EXPECT_LT(sql::compararSemCaixa("Érica", "Erico"), 0);
    EXPECT_EQ(sql::compararSemCaixa("ção", "ÇÃO"), 0);
    EXPECT_NE(sql::compararSemCaixa("Jose", "José"), 0);
}

TEST_F(Dialeto, FunctionsOfTheDialect)
{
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
    };
    for (const auto &c : casos)
        EXPECT_EQ(um(c.expr).texto(), QString::fromUtf8(c.esperado)) << c.expr;
    EXPECT_EQ(um("Date()").data(), hoje());
    EXPECT_LE(std::abs(um("Now").dataHora().secsTo(agora())), 2);
    EXPECT_EQ(um("Year(Now)").inteiro(), hoje().year());
    EXPECT_TRUE(um("Year(NULL)").ehNulo());
    EXPECT_TRUE(um("Year('bobagem')").ehNulo());
}

TEST_F(Dialeto, DatesCompareByDayAndRangesIncludeBothEnds)
{
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, DT_CADASTRO DATETIME, Vencimento DATETIME, VALOR MONEY)");
    const QDateTime hojeTarde = dataHora(hoje(), QTime(17, 45));
    bd->executar("INSERT INTO Cheque (DT_CADASTRO, Vencimento) VALUES (:A, :V)", {{"A", hojeTarde}, {"V", QDate(2020, 3, 1)}});
    bd->executar("INSERT INTO Cheque (DT_CADASTRO, Vencimento) VALUES (:A, :V)", {{"A", dataHora(hoje().addDays(-1), QTime(23, 59))}, {"V", QDate(2020, 3, 31)}});
    bd->executar("INSERT INTO Cheque (DT_CADASTRO, Vencimento) VALUES (:A, :V)", {{"A", dataHora(hoje().addDays(1))}, {"V", QDate(2020, 4, 1)}});
    EXPECT_EQ(bd->escalar(" select count(*) from Cheque where int ( Cheque.DT_CADASTRO ) = Date() ").inteiro(), 1);
    EXPECT_EQ(bd->escalar("select count(*) from Cheque where DateValue(DT_CADASTRO) = :DT", {{"DT", hoje()}}).inteiro(), 1);
    EXPECT_EQ(bd->escalar("select count(*) from Cheque where Vencimento Between :D1 And :D2",
                          {{"D1", QDate(2020, 3, 1)}, {"D2", QDate(2020, 3, 31)}}).inteiro(), 2);
    EXPECT_EQ(bd->escalar("select Month(Vencimento) from Cheque where ID = 3").inteiro(), 4);
    EXPECT_EQ(bd->escalar("select Max(Vencimento) from Cheque").data(), QDate(2020, 4, 1));
}

TEST_F(Dialeto, QueryShapes)
{
    bd->executar("CREATE TABLE SitCheque (COD_SIT INTEGER PRIMARY KEY, DESC_SIT TEXT(50))");
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, COD_CLI INTEGER, COD_SIT INTEGER, VALOR MONEY)");
    bd->executar("INSERT INTO SitCheque VALUES (1, 'Pendente')");
    bd->executar("INSERT INTO SitCheque VALUES (3, 'Devolvido')");
    for (auto [cli, sit, cent] : {std::tuple{1, 1, 10000}, {1, 3, 5050}, {2, 1, 100}, {2, 1, 200}})
        bd->executar("INSERT INTO Cheque (COD_CLI, COD_SIT, VALOR) VALUES (:C, :S, :V)", {{"C", cli}, {"S", sit}, {"V", Money::fromCents(cent)}});
    // joins nested in parentheses
    const Linhas j = bd->consultar(
        "SELECT Cliente.nome, SitCheque.DESC_SIT, Cheque.VALOR FROM (Cheque LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI) "
        "LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.COD_SIT WHERE Cheque.COD_SIT = 3");
    ASSERT_EQ(j.quantidade(), 1);
    EXPECT_EQ(j.valor(0, 0).texto(), "JOSÉ DA SILVA");
    EXPECT_EQ(j.valor(0, 1).texto(), "Devolvido");
    EXPECT_EQ(j.valor(0, 2).dinheiro(), Money::fromCents(5050));
    // group by, sums as money, order by an expression
    const Linhas g = bd->consultar("SELECT COD_CLI, Sum(VALOR) AS Total, Count(*) AS Qt FROM Cheque GROUP BY COD_CLI ORDER BY Sum(VALOR) DESC");
    ASSERT_EQ(g.quantidade(), 2);
    EXPECT_EQ(g.valor(0, "Total").dinheiro(), Money::fromCents(15050));
    EXPECT_EQ(g.valor(1, "Qt").inteiro(), 2);
    // union, distinct, top
    EXPECT_EQ(bd->consultar("SELECT COD_CLI FROM Cheque UNION SELECT COD_SIT FROM SitCheque").quantidade(), 3);
    EXPECT_EQ(bd->consultar("SELECT distinct COD_CLI FROM Cheque").quantidade(), 2);
    EXPECT_EQ(bd->consultar("select TOP 1 VALOR from Cheque order by VALOR desc").quantidade(), 1);
    EXPECT_EQ(bd->escalar("select TOP 1 VALOR from Cheque order by VALOR desc").dinheiro(), Money::fromCents(10000));
    // max of an empty set is null
    EXPECT_TRUE(bd->escalar(" select max(ID) as ultimo from Cheque where COD_SIT = 99 ").ehNulo());
    EXPECT_EQ(bd->consultar(" select max(ID) as ultimo from Cheque where COD_SIT = 99 ").quantidade(), 1);
    // the engine has no RIGHT JOIN: it says so instead of guessing
    EXPECT_THROW(bd->consultar("SELECT * FROM Cheque RIGHT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.COD_SIT"), ErroBanco);
    // True and False of the dialect
    EXPECT_EQ(bd->escalar("SELECT IIf(True, 'v', 'f')").texto(), "v");
}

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
    EXPECT_TRUE(sql::combina("100%", "100!%", QChar(u'!')));
    bool inteiro = false;
    EXPECT_EQ(sql::valDeTexto("1e3", &inteiro), 1000.0);
    EXPECT_FALSE(inteiro);
    EXPECT_EQ(sql::valDeTexto("+", &inteiro), 0.0);
    EXPECT_EQ(sql::valDeTexto(".", &inteiro), 0.0);
}

TEST(Colacao, FastPathAgreesWithTheFullRule)
{
    // The full rule: letters without case and accents first, then without case.
    auto referencia = [](const QString &a, const QString &b) {
        auto semAcento = [](const QString &s) {
            QString r;
            for (QChar c : s.normalized(QString::NormalizationForm_D))
                if (c.category() != QChar::Mark_NonSpacing) r += c;
            return r;
        };
        const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
        const int p = semAcento(fa).compare(semAcento(fb));
        const int r = p != 0 ? p : fa.compare(fb);
        return (r > 0) - (r < 0);
    };
    const QString alfabeto = QString::fromUtf8("aAeEéÉêÊcCçÇoOõÕ ÿŸǅß'-1");
    std::srand(7);
    for (int i = 0; i < 20000; ++i) {
        QString a, b;
        for (int k = std::rand() % 5; k > 0; --k) a += alfabeto[std::rand() % alfabeto.size()];
        for (int k = std::rand() % 5; k > 0; --k) b += alfabeto[std::rand() % alfabeto.size()];
        ASSERT_EQ(sql::compararSemCaixa(a, b), referencia(a, b)) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST_F(Dialeto, ComputedTextsAlsoCompareWithoutCase)
{
    // results of functions carry no column rule, yet compare as Jet does
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE RTrim(nome) = :N", {{"N", "ZECA"}}), QStringList{"zeca"});
    EXPECT_EQ(bd->escalar("SELECT Trim(' José ') = 'JOSÉ'").inteiro(), 1);
    EXPECT_EQ(nomes("SELECT RTrim(nome) AS Nome FROM Cliente ORDER BY Nome"),
              (QStringList{"ÂNGELA", "D'Ávila", "Erica Lima", "Érica Souza", "JOSÉ DA SILVA", "josé pereira", "zeca"}));
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (8, 'ZECA')");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM (SELECT DISTINCT Trim(nome) FROM Cliente)").inteiro(), 7);
    EXPECT_EQ(bd->consultar("SELECT Trim(nome) FROM Cliente GROUP BY Trim(nome)").quantidade(), 7);
    EXPECT_EQ(bd->consultar("SELECT 'zeca' UNION SELECT 'ZECA'").quantidade(), 1);
    EXPECT_EQ(nomes("SELECT nome FROM Cliente WHERE Trim(nome) IN ('ZECA', 'ângela') ORDER BY COD_CLI"), (QStringList{"ÂNGELA", "zeca", "ZECA"}));
    // dates and numbers stored as text keep their order and their index
    bd->executar("CREATE TABLE D (X DATETIME)");
    bd->executar("CREATE INDEX IxD ON D (X)");
    for (const char *d : {"2020-03-01 00:00:00", "2020-02-29 10:00:00", "2021-01-01 00:00:00"})
        bd->executar("INSERT INTO D VALUES (:D)", {{"D", d}});
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM D WHERE X BETWEEN '2020-02-29 00:00:00' AND '2020-03-01 00:00:00'").inteiro(), 2);
    EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
}

TEST_F(Dialeto, ColumnNamesStayAsWritten)
{
    const Linhas l = bd->consultar("SELECT Trim(nome), RTrim(Upper(nome)) AS Grande, 'x' AS Literal, 'y' FROM Cliente WHERE COD_CLI = 6");
    EXPECT_EQ(l.nomes(), (QStringList{"Trim(nome)", "Grande", "Literal", "'y'"}));
    EXPECT_EQ(l.valor(0, "Trim(nome)").texto(), "zeca");
    EXPECT_EQ(l.valor(0, "Grande").texto(), "ZECA");
    // quotes inside typed text are data, never statement text
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cliente WHERE Trim(nome) = :N", {{"N", "D'Ávila"}}).inteiro(), 1);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cliente WHERE nome = 'D''ÁVILA'").inteiro(), 1);
}
