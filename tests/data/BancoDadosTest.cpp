/*
 * Tests BancoDados through the BancoTeste fixture, which supplies a connection, the file, its
 * password, a temporary directory and, when one is set, a server. It covers the encrypted file and
 * its password, typed values and named parameters read back, and engine errors passed on in their
 * own words. It also checks that reused statements hold no lock and follow changes to the tables.
 * The rest covers what other workstations cause: busy writers, concurrent saves, copies under a
 * writer, texts with NUL and a file replaced under an open connection. Helper programs named by
 * build macros get the file and password through environment variables.
 */
#include "BancoTeste.h"

#include "data/ConfigBanco.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <functional>

using namespace keva;

TEST_F(BancoTeste, FileIsEncryptedAndNeedsItsPassword)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, nome TEXT(100))");
    bd->executar("INSERT INTO Cliente VALUES (1, 'JOSÉ DA SILVA')");
    bd.reset();

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file lacks the plain SQLite header and the stored name cannot be read in it, so its
    // contents are encrypted.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("JOS"));

    try {
        // A wrong password must surface as ErroBanco with a message saying so, not as a generic
        // failure to open.
        BancoDados::abrir(arquivo, "outra senha");
        FAIL() << "opened with a wrong password";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains("Senha do banco de dados incorreta")) << e.mensagem().toStdString();
    }
    EXPECT_THROW(BancoDados::abrir(dir.filePath("naoexiste.her"), Senha), ErroBanco);
    EXPECT_THROW(BancoDados::abrir(arquivo, Senha, true), ErroBanco) << "create over an existing file";

    auto de_novo = BancoDados::abrir(arquivo, Senha);
    // With the right password, the row written before closing comes back whole, accented letter
    // included.
    EXPECT_EQ(de_novo->escalar("SELECT nome FROM Cliente").texto(), "JOSÉ DA SILVA");
}

TEST_F(BancoTeste, CommandLineToolOpensTheFileGivenThePassword)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Config (nome TEXT(50))");
    bd->executar("INSERT INTO Config VALUES ('Loja Teste')");
    bd.reset();
    const QString cli = QStandardPaths::findExecutable("sqlcipher");
    ASSERT_FALSE(cli.isEmpty()) << "the sqlcipher command-line tool is installed with the project's packages";
    QProcess p;
    p.start(cli, {arquivo});
    ASSERT_TRUE(p.waitForStarted());
    p.write(QByteArray("PRAGMA key = '") + Senha + "';\nSELECT nome FROM Config;\n.quit\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_TRUE(p.readAllStandardOutput().contains("Loja Teste"));
}

TEST(ConfigBanco, PasswordSettingDefaultsToTheInstallationsValueAndCanBeOverridden)
{
    // With the variable unset, the built-in installation value is used; when the variable is set,
    // its value takes over. It is unset again at the end so later tests see the built-in value.
    qunsetenv("CHEQUESKEVA_DB_PASSWORD");
    EXPECT_EQ(senhaBancoDados(), "wersdf678");
    qputenv("CHEQUESKEVA_DB_PASSWORD", "outra");
    EXPECT_EQ(senhaBancoDados(), "outra");
    qunsetenv("CHEQUESKEVA_DB_PASSWORD");
}

TEST_F(BancoTeste, TypedValuesRoundTrip)
{
    // Column types are written as COUNTER, MONEY, DATETIME, IMAGE and DOUBLE, which the layer must
    // accept.
    bd->executar("CREATE TABLE T (ID COUNTER PRIMARY KEY, N INTEGER, S TEXT(50), V MONEY, D DATETIME, B IMAGE, R DOUBLE)");
    const QDateTime quando = QDateTime(QDate(2020, 3, 15), QTime(17, 45, 12), QTimeZone::utc());
    // The explicit length of 8 keeps the leading NUL byte, which a plain C string would cut off.
    const QByteArray binario("\x00\x01\xff jpeg", 8);
    bd->executar("INSERT INTO T (N, S, V, D, B, R) VALUES (:N, :S, :V, :D, :B, :R)",
                 {{"N", 42}, {"S", "O'Brien; DROP TABLE T; --"}, {"V", Money::parse("1.234,5678").value()},
                  {"D", quando}, {"B", binario}, {"R", 2.5}});
    bd->executar("INSERT INTO T (N, S, V, D, B, R) VALUES (:N, :S, :V, :D, :B, :R)",
                 {{"N", Valor()}, {"S", Valor()}, {"V", Valor()}, {"D", Valor()}, {"B", Valor()}, {"R", Valor()}});
    const Linhas l = bd->consultar("SELECT * FROM T ORDER BY ID");
    ASSERT_EQ(l.quantidade(), 2);
    EXPECT_EQ(l.valor(0, "N").inteiro(), 42);
    // The text with a quote and a semicolon is bound as a value, so it is stored as typed and runs
    // nothing.
    EXPECT_EQ(l.valor(0, "S").texto(), "O'Brien; DROP TABLE T; --");
    EXPECT_EQ(l.valor(0, "V").tipo(), Valor::Tipo::Dinheiro);
    // Money keeps four decimal places as an integer: 1.234,5678 is 1234.5678, and times 10000 that
    // is 12345678.
    EXPECT_EQ(l.valor(0, "V").dinheiro().raw(), 12345678);
    EXPECT_EQ(l.valor(0, "D").dataHora(), quando);
    EXPECT_EQ(l.valor(0, "B").binario(), binario);
    EXPECT_DOUBLE_EQ(l.valor(0, "R").real(), 2.5);
    for (const char *c : {"N", "S", "V", "D", "B", "R"}) EXPECT_TRUE(l.valor(1, c).ehNulo()) << c;
    // a null reads as 0 or empty text
    EXPECT_EQ(l.valor(1, "N").inteiro(), 0);
    EXPECT_EQ(l.valor(1, "S").texto(), "");
    EXPECT_TRUE(l.valor(1, "V").dinheiro().isZero());
    // sums of money stay exact
    bd->executar("INSERT INTO T (V) VALUES (:V)", {{"V", Money::parse("0,1").value()}});
    bd->executar("INSERT INTO T (V) VALUES (:V)", {{"V", Money::parse("0,2").value()}});
    // The filter picks the all-null row and the two new ones; Sum skips the null and adds 0,1 and
    // 0,2 to exactly 0,3, which binary floating point would not give.
    EXPECT_EQ(bd->escalar("SELECT Sum(V) FROM T WHERE N IS NULL").dinheiro(), Money::parse("0,3").value());
}

TEST_F(BancoTeste, NamedParametersRepeatedNameIsTwoParameters)
{
    bd->executar("CREATE TABLE T (A INTEGER, B INTEGER)");
    // The same name used twice counts as two parameters, told apart by the occurrence number
    // passed to set, so the first X gets 10 and the second 20.
    bd->executar("INSERT INTO T VALUES (:X, :X)", Parametros().set("X", 1, 10).set("X", 2, 20));
    const Linhas l = bd->consultar("SELECT A, B FROM T");
    EXPECT_EQ(l.valor(0, 0).inteiro(), 10);
    EXPECT_EQ(l.valor(0, 1).inteiro(), 20);
    // names are matched without regard to case
    EXPECT_EQ(bd->escalar("SELECT B FROM T WHERE A = :cod", {{"COD", 10}}).inteiro(), 20);
}

TEST_F(BancoTeste, UnboundParameterAndBadStatementsRaiseTheEngineText)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE T (A INTEGER, B INTEGER)");
    // Bound by name alone, one value fills every occurrence of that name.
    bd->executar("INSERT INTO T VALUES (:X, :X)", {{"X", 7}});
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM T WHERE A = 7 AND B = 7").inteiro(), 1);
    try {
        // An unbound placeholder fails instead of being read as null, and the message names it.
        bd->escalar("SELECT * FROM T WHERE A = :Falta");
        FAIL();
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(":Falta"));
    }
    try {
        bd->consultar("SELECT * FROM NaoExiste");
        FAIL();
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains("no such table: NaoExiste")) << e.mensagem().toStdString();
    }
    // A call holding two statements is refused, so the DROP never runs and the table remains.
    EXPECT_THROW(bd->executar("SELECT 1; DROP TABLE T"), ErroBanco);
    // Table names match without regard to case.
    EXPECT_TRUE(bd->existeTabela("t"));
}

TEST_F(BancoTeste, ALikePatternReadOnceServesOnlyItsOwnStatement)
{
    // the pattern is prepared once per statement: a pattern from a column
    // changes from row to row, and a parameter from one run to the next
    bd->executar("CREATE TABLE P (pad TEXT(20), txt TEXT(20))");
    const char *linhas[][2] = {{"a%", "abc"}, {"%z", "abc"}, {"_b_", "abc"}, {"%é%", "JOSÉ"}, {"!%%", "%x"}};
    for (const auto &l : linhas) bd->executar("INSERT INTO P VALUES (:A, :B)", {{"A", QString::fromUtf8(l[0])}, {"B", QString::fromUtf8(l[1])}});
    // Each row matches against its own pattern: a% and _b_ match abc, %é% matches JOSÉ, %z does
    // not, and !%% needs a leading !, giving 3.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM P WHERE txt Like pad").inteiro(), 3);
    // With ! as escape, !%% means a literal % followed by anything, so it matches %x, giving 4.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM P WHERE txt Like pad ESCAPE '!'").inteiro(), 4);
    for (const auto &[padrao, esperado] : {std::pair{"a%", 3}, {"%é", 1}, {"%", 5}, {"x%", 0}})
        EXPECT_EQ(bd->escalar("SELECT count(*) FROM P WHERE txt Like :P", {{"P", QString::fromUtf8(padrao)}}).inteiro(), esperado) << padrao;
}

// A statement run again reuses its preparation: it must hold no lock between
// uses, stay usable after a failure, and follow the catalogue when a
// structure statement changed it.
TEST_F(BancoTeste, RepeatedStatementsHoldNoLockAndFollowTheCatalogue)
{
    bd->executar("CREATE TABLE T (ID INTEGER PRIMARY KEY, Nome TEXT(20) NOT NULL)");
    const QString inserir = "INSERT INTO T (ID, Nome) VALUES (:I, :N)";
    const QString ler = "SELECT Nome FROM T WHERE ID = :I";
    for (int i = 1; i <= 3; ++i) bd->executar(inserir, {{"I", i}, {"N", QString("n%1").arg(i)}});
    // A duplicate key and then a null in a NOT NULL column both fail; the next insert through the
    // same reused statement must still work.
    EXPECT_THROW(bd->executar(inserir, {{"I", 1}, {"N", "repetido"}}), ErroBanco);
    EXPECT_THROW(bd->executar(inserir, {{"I", 9}, {"N", Valor()}}), ErroBanco);
    bd->executar(inserir, {{"I", 4}, {"N", "n4"}});
    EXPECT_EQ(bd->escalar(ler, {{"I", 4}}).texto(), "n4");
    EXPECT_EQ(bd->escalar(ler, {{"I", 2}}).texto(), "n2");

    // another connection may take the file at once: nothing left open
    auto outra = BancoDados::abrir(arquivo, Senha);
    // With no wait at all, any lock left by the earlier statements would make this transaction
    // fail at once.
    outra->definirEspera(0);
    {
        Transacao t(*outra);
        outra->executar("UPDATE T SET Nome = 'outra' WHERE ID = 2");
        t.confirmar();
    }
    // The reused read sees the other connection's committed change.
    EXPECT_EQ(bd->escalar(ler, {{"I", 2}}).texto(), "outra");

    bd->executar("ALTER TABLE T ADD COLUMN Extra TEXT(10) DEFAULT 'x'");
    // The kept SELECT * text now lists the added column.
    EXPECT_EQ(bd->consultar("SELECT * FROM T WHERE ID = :I", {{"I", 1}}).colunas(), 3);
    bd->executar(inserir, {{"I", 5}, {"N", "n5"}});
    // The reused insert, prepared before the column existed, still leaves it at its default.
    EXPECT_EQ(bd->escalar("SELECT Extra FROM T WHERE ID = :I", {{"I", 5}}).texto(), "x");
}

// A SELECT * kept from before a column was added lists the new column too,
// with rows or without.
TEST(BancoDadosPreparados, AKeptSelectAllFollowsAnAddedColumn)
{
    QTemporaryDir dir;
    // The third argument creates the file; the first test shows it fails over an existing one.
    auto bd = keva::BancoDados::abrir(dir.filePath("p.db"), QStringLiteral("segredo"), true);
    bd->executar(QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT(10))"));
    bd->executar(QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'x')"));
    const QString todos = QStringLiteral("SELECT * FROM T");
    const QString nenhum = QStringLiteral("SELECT * FROM T WHERE A = 5");
    EXPECT_EQ(bd->consultar(todos).colunas(), 2);
    // A query with no rows still reports its columns.
    EXPECT_EQ(bd->consultar(nenhum).colunas(), 2);
    bd->executar(QStringLiteral("ALTER TABLE T ADD C INTEGER DEFAULT 7"));
    bd->executar(QStringLiteral("INSERT INTO T (A) VALUES (2)"));
    const keva::Linhas l = bd->consultar(todos);
    ASSERT_EQ(l.colunas(), 3);
    EXPECT_EQ(l.nomes().last(), QStringLiteral("C"));
    // The row inserted after the change gets C's default, 7.
    EXPECT_EQ(l.valor(1, "C").inteiro(), 7);
    // A kept query with no rows also reports the added column, by name.
    EXPECT_EQ(bd->consultar(nenhum).nomes(), (QStringList{"A", "B", "C"}));
}

// On either engine: a writer holding the database makes another copy's
// transaction wait, then fail with the busy sentence; and after the holder
// ends, the next number each copy takes inside its transaction is its own.
TEST_F(BancoTeste, WritersTakeTurnsAndABusyOneGetsTheClearMessage)
{
    bd->executar("CREATE TABLE Op (N INTEGER PRIMARY KEY, Valor MONEY)");
    auto outro = keva::BancoDados::abrir(arquivo, QString::fromLatin1(Senha));
    // A short wait, so the second writer gives up soon instead of hanging while the first holds
    // its transaction.
    outro->definirEspera(300);
    {
        keva::Transacao tr(*bd);
        bd->executar("INSERT INTO Op (N, Valor) SELECT coalesce(Max(N), 0) + 1, :V FROM Op", {{"V", Money::fromCents(150)}});
        try {
            // Opening the second transaction must itself fail while the first one is open.
            keva::Transacao tr2(*outro);
            ADD_FAILURE() << "a second writer got in";
        } catch (const keva::ErroBanco &e) {
            EXPECT_TRUE(e.ocupado()) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().startsWith("O banco de dados está em uso por outra estação; tente novamente.")) << e.mensagem().toStdString();
        }
        tr.confirmar();
    }
    {
        keva::Transacao tr2(*outro);
        // Inside its own transaction this copy reads the committed maximum, 1, and takes 2.
        outro->executar("INSERT INTO Op (N, Valor) SELECT coalesce(Max(N), 0) + 1, :V FROM Op", {{"V", Money::fromCents(1)}});
        tr2.confirmar();
    }
    const auto l = bd->consultar("SELECT N FROM Op ORDER BY N");
    ASSERT_EQ(l.quantidade(), 2);
    EXPECT_EQ(l.valor(1, 0).inteiro(), 2);
    // 150 cents plus 1 cent.
    EXPECT_EQ(bd->escalar("SELECT Sum(Valor) FROM Op").dinheiro(), Money::fromCents(151));
}

// Two processes saving cheques at once for a bounded time: every save is
// there and every operation number is distinct (the next number is read and
// written inside the writer's turn).
TEST_F(BancoTeste, TwoWorkstationsSavingAtOnceLoseNothingAndShareNoOperationNumber)
{
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, Nome TEXT(50), Valor MONEY)");
    bd->executar("CREATE TABLE LogCheque (ID_LOG COUNTER PRIMARY KEY, ID_CHEQUE INTEGER, COD_OPERACAO INTEGER)");
    // KEVA_TESTE_GRAVACAO_MS sets how long each helper saves, for longer runs; unset, zero or
    // negative gives 3000.
    const int ms = qEnvironmentVariableIntValue("KEVA_TESTE_GRAVACAO_MS") > 0 ? qEnvironmentVariableIntValue("KEVA_TESTE_GRAVACAO_MS") : 3000;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KEVA_ARQUIVO", arquivo);
    env.insert("CHEQUESKEVA_DB_PASSWORD", QString::fromLatin1(Senha));
    // The helpers use the same engine as the fixture: the server when one is set, otherwise the
    // file.
    if (servidor) env.insert("CHEQUESKEVA_SERVIDOR", servidor->conexao());
    else env.remove("CHEQUESKEVA_SERVIDOR");
    QProcess a, b;
    for (QProcess *p : {&a, &b}) p->setProcessEnvironment(env);
    // Each helper gets the duration and a tag, and the checks below read the count of its saves
    // from its standard output.
    a.start(KEVA_GRAVADOR_CHEQUES, {QString::number(ms), "A"});
    b.start(KEVA_GRAVADOR_CHEQUES, {QString::number(ms), "B"});
    int salvos = 0;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(ms + 300000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // A count of zero would mean a helper never got a turn.
        const int n = p->readAllStandardOutput().trimmed().toInt();
        EXPECT_GT(n, 0);
        salvos += n;
    }
    RecordProperty("salvos", salvos); // in --gtest_output=xml, for the long run's report
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque").inteiro(), salvos);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM LogCheque").inteiro(), salvos);
    // As many distinct operation numbers as saves means no two saves shared one.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM (SELECT DISTINCT COD_OPERACAO FROM LogCheque) AS d").inteiro(), salvos);
    // The total assumes 100 cents per save.
    EXPECT_EQ(bd->escalar("SELECT Sum(Valor) FROM Cheque").dinheiro(), Money::fromCents(100) * salvos);
}

// Another workstation saving back to back: opening the file and copying it
// (the backup) wait their turn instead of failing with the engine's text.
TEST_F(BancoTeste, UnderAWriterSavingBackToBackOpeningsAndCopiesWaitTheirTurn)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, Nome TEXT(50), Valor MONEY)");
    bd->executar("CREATE TABLE LogCheque (ID_LOG COUNTER PRIMARY KEY, ID_CHEQUE INTEGER, COD_OPERACAO INTEGER)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KEVA_ARQUIVO", arquivo);
    env.insert("CHEQUESKEVA_DB_PASSWORD", QString::fromLatin1(Senha));
    // Without a server setting, the helper writes to the file.
    env.remove("CHEQUESKEVA_SERVIDOR");
    QProcess escritor;
    escritor.setProcessEnvironment(env);
    escritor.start(KEVA_GRAVADOR_CHEQUES, {"8000", "A"});
    ASSERT_TRUE(escritor.waitForStarted(300000));
    // from its first save on
    QDeadlineTimer inicio(std::chrono::minutes(5));
    // Polls every 20 ms until the first cheque appears, failing if the helper stops or five
    // minutes pass.
    while (bd->escalar("SELECT count(*) FROM Cheque").inteiro() == 0) {
        ASSERT_FALSE(inicio.hasExpired()) << "the writer saved nothing in 5 minutes";
        ASSERT_EQ(escritor.state(), QProcess::Running) << escritor.readAllStandardError().toStdString();
        QThread::msleep(20);
    }
    int copias = 0;
    // Up to 20 open-and-copy cycles while the writer still runs; any ErroBanco fails the test and
    // ends the loop.
    while (escritor.state() == QProcess::Running && copias < 20) {
        try {
            auto outra = BancoDados::abrir(arquivo, Senha);
            outra->copiarPara(dir.filePath(QStringLiteral("copia%1.her").arg(copias)), Senha);
            ++copias;
        } catch (const ErroBanco &e) {
            ADD_FAILURE() << "copy " << copias << ": " << e.mensagem().toStdString();
            break;
        }
    }
    ASSERT_TRUE(escritor.waitForFinished(300000));
    EXPECT_EQ(escritor.exitCode(), 0) << escritor.readAllStandardError().toStdString();
    // At least one copy must have been made while the writer was saving.
    EXPECT_GT(copias, 0);
}

// The server keeps a text only up to a NUL, the file keeps it whole: both
// refuse it at the door, naming the field, and keep what they had; a lone
// NUL is no search either.
TEST_F(BancoTeste, ATextWithANulIsRefusedOnBothEngines)
{
    bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, Nome TEXT(100))");
    bd->executar("INSERT INTO Cliente (COD_CLI, Nome) VALUES (1, 'Ana')");
    const QString comNulo = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
    try {
        bd->executar("INSERT INTO Cliente (COD_CLI, Nome) VALUES (2, :Nome)", {{"Nome", comNulo}});
        FAIL() << "a text with a NUL was written";
    } catch (const ErroBanco &e) {
        // The message names the parameter, Nome, as the field.
        EXPECT_TRUE(e.mensagem().startsWith("O texto de Nome contém um caractere nulo")) << e.mensagem().toStdString();
    }
    EXPECT_THROW(bd->executar("UPDATE Cliente SET Nome = :Nome WHERE COD_CLI = 1", {{"Nome", comNulo}}), ErroBanco);
    // A pattern that is only a NUL is refused too, not run as a search.
    EXPECT_THROW(bd->consultar("SELECT COD_CLI FROM Cliente WHERE Nome Like :N", {{"N", QString(QChar(u'\0'))}}), ErroBanco);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cliente").inteiro(), 1);
    // The refused update left the first row as it was.
    EXPECT_EQ(bd->escalar("SELECT Nome FROM Cliente").texto(), "Ana");
}

// Another workstation restores a backup (a new file renamed over the one
// open here): this connection, which would read the old file and could not
// write, says so instead of reading stale rows or blaming the disk.
TEST_F(BancoTeste, AFileRestoredByAnotherWorkstationIsReportedAsSuch)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Nota (ID INTEGER PRIMARY KEY, Texto TEXT(50))");
    bd->executar("INSERT INTO Nota (ID, Texto) VALUES (1, 'um')");
    const QString copia = dir.filePath("copia.her");
    {
        // A second connection opened straight on the file, working on it while the first stays
        // open.
        auto outra = BancoDados::abrirArquivo(arquivo, Senha);
        outra->executar("INSERT INTO Nota (ID, Texto) VALUES (2, 'dois')");
        // The copy holds rows 1 and 2; row 3 is written after it.
        outra->copiarPara(copia, Senha);
        outra->executar("INSERT INTO Nota (ID, Texto) VALUES (3, 'três')");
        EXPECT_EQ(bd->escalar("SELECT count(*) FROM Nota").inteiro(), 3);
        // rename puts the copy in place under the open file's name, as a restore on another
        // workstation would, while the first connection still has the old file open.
        ASSERT_EQ(std::rename(QFile::encodeName(copia).constData(), QFile::encodeName(arquivo).constData()), 0);
    }
    const QString aviso = "O banco de dados foi restaurado em outra estação; feche e abra o sistema.";
    // A read, a write and a transaction on the old connection must each fail with the same notice.
    for (const auto &uso : std::vector<std::function<void()>>{
             [&] { bd->escalar("SELECT count(*) FROM Nota"); },
             [&] { bd->executar("INSERT INTO Nota (ID, Texto) VALUES (4, 'quatro')"); },
             [&] {
                 Transacao tr(*bd);
                 bd->executar("UPDATE Nota SET Texto = 'UM' WHERE ID = 1");
                 tr.confirmar();
             }}) {
        try {
            uso();
            ADD_FAILURE() << "used the replaced file";
        } catch (const ErroBanco &e) {
            EXPECT_EQ(e.mensagem(), aviso);
        }
    }
    auto nova = BancoDados::abrirArquivo(arquivo, Senha);
    // The restored file has only the copy's two rows, and the refused update did not reach it.
    EXPECT_EQ(nova->escalar("SELECT count(*) FROM Nota").inteiro(), 2);
    EXPECT_EQ(nova->escalar("SELECT Texto FROM Nota WHERE ID = 1").texto(), "um");
}
