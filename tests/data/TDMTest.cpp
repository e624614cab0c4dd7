/*
 * Exercises the data module's start-up against real database files in a temporary folder. It
 * covers refusing a missing, foreign or unwritable database, loading the Config values (including
 * from an older table that lacks later columns), the day's cash lock, operation numbering across
 * two connections, and the download helper. Each test builds a TDM over the folder and calls
 * DataModuleCreate before anything else. Warnings and URL openings go to a recording interface
 * instead of dialogs, so the tests check the captured texts. SetUp puts the database password in
 * the environment before any database is opened, and TearDown removes it.
 */
#include "data/TDM.h"

#include "common/values/DataHora.h"
#include "data/ConfigBanco.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../support/DiscoTeste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <functional>

using namespace keva;

namespace {

// Records each warning text with its title and each URL the module asks to open, in call order, so
// a test can check both without any window.
struct Chamadas {
    QStringList avisos, titulos;
    QList<QUrl> urls;
    TDM::Interface interface()
    {
        // The URL callback returns true, so the code under test takes every opening as successful.
        return {[this](const QString &t, const QString &c) { avisos << t; titulos << c; },
                [this](const QUrl &u) { urls << u; return true; }};
    }
};

class TDMTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("CHEQUESKEVA_DB_PASSWORD", "senha-tdm");
    }
    void TearDown() override { qunsetenv("CHEQUESKEVA_DB_PASSWORD"); }
    // A database as an older installation had it: Config without the
    // columns later upgrades add after ValorTaxa.
    void criarBanco(bool configCompleta)
    {
        // Built through a plain connection before any TDM exists, so the module under test only
        // ever opens a file that is already there.
        auto bd = BancoDados::abrir(dir.filePath("Cheques.her"), senhaBancoDados(), true);
        QString config = "CREATE TABLE Config (nome TEXT(50), textCliente TEXT(50), CampoJuro TEXT(50), PercJuroMes MONEY, PercMulta MONEY, UsarCobranca INTEGER";
        if (configCompleta) config += ", UsarLimite INTEGER, JuroOperador MONEY, ValorTaxa MONEY, UsuarioPodeAlterarJuro INTEGER";
        bd->executar(config + ")");
        // The spaces around the text values let the loading test check that they come back
        // trimmed, ' Paciente ' reading as 'Paciente'.
        bd->executar("INSERT INTO Config (textCliente, CampoJuro, PercJuroMes, PercMulta, UsarCobranca) VALUES (' Paciente ', ' Vencimento ', :J, :M, 1)",
                     {{"J", Money::parse("3").value()}, {"M", Money::parse("2,5").value()}});
        if (configCompleta)
            bd->executar("UPDATE Config SET UsarLimite = 1, JuroOperador = :O, ValorTaxa = :T, UsuarioPodeAlterarJuro = 1",
                         {{"O", Money::fromUnits(-1)}, {"T", Money::parse("5").value()}});
        // Only the tables and columns the tests touch are created; CAIXA and LogCheque feed
        // CaixaFechado and getCodOperacaoLOG.
        bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, Nome TEXT(100))");
        bd->executar("CREATE TABLE Cheque (ID_CHEQUE COUNTER PRIMARY KEY, COD_CLI INTEGER)");
        bd->executar("CREATE TABLE CAIXA (ID COUNTER PRIMARY KEY, DATA DATETIME, FECHADO TEXT(3))");
        bd->executar("CREATE TABLE LogCheque (ID COUNTER PRIMARY KEY, COD_OPERACAO INTEGER)");
    }
    QTemporaryDir dir;
    Chamadas chamadas;
};

} // namespace

// With no database file, the start must fail after exactly one four-line warning and one mailto
// link, and must not create the file.
TEST_F(TDMTeste, MissingDatabaseWarnsOpensTheMailAndEnds)
{
    TDM dm(dir.path(), chamadas.interface());
    EXPECT_FALSE(dm.DataModuleCreate());
    ASSERT_EQ(chamadas.avisos.size(), 1);
    EXPECT_EQ(chamadas.titulos[0], "ChequeKEVA");
    const QStringList linhas = chamadas.avisos[0].split('\n');
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], "Não encontro o Banco de Dados,");
    EXPECT_EQ(linhas[1], "entre em contato com o desenvolvedor,");
    // Only the prefix and the trailing space are fixed here, not the address itself.
    EXPECT_TRUE(linhas[2].startsWith("email: ") && linhas[2].endsWith(" "));
    EXPECT_EQ(linhas[3], "o sistema será fechado!");
    ASSERT_EQ(chamadas.urls.size(), 1);
    EXPECT_EQ(chamadas.urls[0].scheme(), "mailto");
    EXPECT_TRUE(chamadas.urls[0].toString(QUrl::FullyDecoded).contains("subject=Cheques KEVA"));
    EXPECT_TRUE(chamadas.urls[0].toString(QUrl::FullyDecoded).contains("body=Erro, não encontrou Banco de Dados."));
    EXPECT_FALSE(QFile::exists(dir.filePath("Cheques.her"))) << "nothing created behind the user's back";
}

// Three files sit at the database path but are not this system's database; each must be refused
// and left byte for byte as it was, checked by size and SHA-256 before and after.
TEST_F(TDMTeste, AFileThatIsNotThisSystemsDatabaseIsRefusedUnchanged)
{
    const QString banco = dir.filePath("Cheques.her");
    auto impressao = [&] {
        QFile f(banco);
        // A file that cannot be opened hashes to an empty array.
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    const struct {
        const char *caso;
        std::function<void()> preparar;
        bool avisa; // otherwise the opening itself refuses it
    } casos[] = {
        {"empty, as an interrupted copy leaves it", [&] { QFile f(banco); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }, true},
        {"another program's database with the same password",
         [&] {
             auto bd = BancoDados::abrir(banco, senhaBancoDados(), true);
             bd->executar("CREATE TABLE Notas (ID INTEGER PRIMARY KEY, Texto TEXT(50))");
             bd->executar("INSERT INTO Notas (ID, Texto) VALUES (1, 'x')");
         },
         true},
        {"not a database at all",
         [&] {
             QFile f(banco);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 4096 bytes of one letter: here the opening itself throws ErroBanco rather than the
             // module warning.
             f.write(QByteArray(4096, 'k'));
         },
         false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Removed first, so each case starts from no file and the previous case's file never
        // carries over.
        QFile::remove(banco);
        c.preparar();
        const QByteArray antes = impressao();
        const qint64 tamanho = QFileInfo(banco).size();
        // Resetting the recorder makes avisos count only this case's warnings.
        chamadas = {};
        TDM dm(dir.path(), chamadas.interface());
        if (c.avisa) {
            EXPECT_FALSE(dm.DataModuleCreate());
            ASSERT_EQ(chamadas.avisos.size(), 1);
            EXPECT_EQ(chamadas.avisos[0], TDM::textoArquivoEstranho(banco));
            EXPECT_FALSE(dm.conectado());
        } else {
            // For this case the refusal arrives as an exception, so reaching ADD_FAILURE means the
            // file was accepted.
            try {
                dm.DataModuleCreate();
                ADD_FAILURE() << "opened";
            } catch (const ErroBanco &e) {
                EXPECT_TRUE(e.mensagem().contains("não é um banco de dados do sistema")) << e.mensagem().toStdString();
            }
        }
        dm.fecharConexao();
        EXPECT_EQ(QFileInfo(banco).size(), tamanho);
        EXPECT_EQ(impressao(), antes);
    }
    // The foreign-file warning tells the user the file was not changed.
    EXPECT_TRUE(TDM::textoArquivoEstranho(banco).contains("não foi alterado"));
}

TEST_F(TDMTeste, AnInstallationThisProcessCannotWriteIsReportedAtStart)
{
    keva::teste::DiscoPequeno disco(4 * 1024 * 1024);
    // The test needs a tiny mounted file system that can later be made read-only; without root it
    // is skipped.
    if (!disco.montado()) GTEST_SKIP() << "mounting a small file system needs root";
    {
        auto bd = BancoDados::abrir(disco.arquivo("Cheques.her"), senhaBancoDados(), true);
        bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY)");
        bd->executar("CREATE TABLE Cheque (ID_CHEQUE INTEGER PRIMARY KEY)");
        // Three bare tables are enough for a successful start, as the first block shows.
        bd->executar("CREATE TABLE Config (nome TEXT(50))");
    }
    {
        TDM dm(disco.pasta(), chamadas.interface());
        EXPECT_TRUE(dm.DataModuleCreate()) << "writable: it starts";
        EXPECT_TRUE(chamadas.avisos.isEmpty());
    }
    // a read-only disk: the permission bits still say "writable"
    ASSERT_TRUE(disco.somenteLeitura());
    TDM dm(disco.pasta(), chamadas.interface());
    EXPECT_FALSE(dm.DataModuleCreate());
    ASSERT_EQ(chamadas.avisos.size(), 1);
    // The expected text is built from the cleaned folder path, since that is the form the warning
    // carries.
    EXPECT_EQ(chamadas.avisos[0], TDM::textoSemGravacao(QDir::cleanPath(disco.pasta())));
    EXPECT_TRUE(chamadas.avisos[0].contains("somente leitura"));
    EXPECT_FALSE(dm.conectado());
}

TEST_F(TDMTeste, LoadsTheConfigurationVariables)
{
    criarBanco(true);
    TDM dm(dir.path(), chamadas.interface());
    ASSERT_TRUE(dm.DataModuleCreate());
    // Every expected value traces back to criarBanco(true): trimmed texts, 3 and 2,5 as Money, -1
    // and 5 from the UPDATE, and 1 for both flags.
    EXPECT_EQ(dm.NomeArquivoBd, dir.filePath("Cheques.her"));
    EXPECT_EQ(dm.CadastroDe, "Paciente");
    EXPECT_EQ(dm.CampoJuro, "Vencimento");
    EXPECT_EQ(dm.PercJuroMensal, Money::fromUnits(3));
    EXPECT_EQ(dm.PercMulta, Money::parse("2,5").value());
    EXPECT_TRUE(dm.UsarCobranca);
    EXPECT_TRUE(dm.UsarLimite);
    EXPECT_EQ(dm.JuroOperador, -1);
    EXPECT_EQ(dm.ValorTaxa, Money::fromUnits(5));
    EXPECT_EQ(dm.UsuarioPodeAlterarJuro, 1);
    EXPECT_TRUE(dm.CLII_USU && dm.CHED_USU);
    EXPECT_TRUE(chamadas.avisos.isEmpty());
}

TEST_F(TDMTeste, OlderConfigStartsWithDefaultsForMissingColumns)
{
    // The older Config lacks UsarLimite, JuroOperador, ValorTaxa and UsuarioPodeAlterarJuro, so
    // these stay false, 0 and zero while the columns before them still load.
    criarBanco(false);
    TDM dm(dir.path(), chamadas.interface());
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_EQ(dm.CadastroDe, "Paciente");
    EXPECT_TRUE(dm.UsarCobranca) << "read before the first missing column";
    EXPECT_FALSE(dm.UsarLimite);
    EXPECT_EQ(dm.JuroOperador, 0);
    EXPECT_TRUE(dm.ValorTaxa.isZero());
}

// CaixaFechado looks only at today's CAIXA rows; NULL, 'NAO', 'NÃO' and empty all keep the day
// open, and only 'SIM' in any letter case, here 'sIm', closes it.
TEST_F(TDMTeste, CashLockAndOperationNumbers)
{
    criarBanco(true);
    TDM dm(dir.path(), chamadas.interface());
    ASSERT_TRUE(dm.DataModuleCreate());
    auto &bd = dm.bd();
    EXPECT_FALSE(dm.CaixaFechado()) << "no row for today";
    // A closed row dated yesterday at 18:00.
    bd.executar("INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')", {{"D", dataHora(hoje().addDays(-1), QTime(18, 0))}});
    EXPECT_FALSE(dm.CaixaFechado()) << "yesterday's lock does not count";
    bd.executar("INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, NULL)", {{"D", dataHora(hoje(), QTime(9, 30))}});
    EXPECT_FALSE(dm.CaixaFechado());
    bd.executar("UPDATE CAIXA SET FECHADO = 'NAO' WHERE FECHADO IS NULL");
    EXPECT_FALSE(dm.CaixaFechado());
    bd.executar("UPDATE CAIXA SET FECHADO = 'NÃO' WHERE FECHADO = 'NAO'");
    EXPECT_FALSE(dm.CaixaFechado());
    bd.executar("UPDATE CAIXA SET FECHADO = '' WHERE FECHADO = 'NÃO'");
    EXPECT_FALSE(dm.CaixaFechado()) << "an empty value keeps the day open";
    // The WHERE clauses pick the row by its current FECHADO value, so the empty value passes
    // through 'NAO' before becoming 'sIm'.
    bd.executar("UPDATE CAIXA SET FECHADO = 'NAO' WHERE FECHADO = ''");
    bd.executar("UPDATE CAIXA SET FECHADO = 'sIm' WHERE FECHADO = 'NAO'");
    EXPECT_TRUE(dm.CaixaFechado());

    // With no LogCheque rows the first number is 1; after a row holding 41 the next is one past
    // it, 42.
    EXPECT_EQ(dm.getCodOperacaoLOG(), 1);
    bd.executar("INSERT INTO LogCheque (COD_OPERACAO) VALUES (41)");
    EXPECT_EQ(dm.getCodOperacaoLOG(), 42);
}

TEST_F(TDMTeste, OperationNumbersStayDistinctAcrossWorkstations)
{
    criarBanco(true);
    // Two TDMs over the same folder act as two workstations sharing one file.
    TDM a(dir.path()), b(dir.path());
    ASSERT_TRUE(a.DataModuleCreate());
    ASSERT_TRUE(b.DataModuleCreate());
    // A short wait, so b's blocked transaction start fails quickly instead of hanging the test.
    b.bd().definirEspera(100);
    // a takes a number inside its write transaction; b cannot take one
    // until a has written its rows.
    Transacao ta(a.bd());
    const int na = a.getCodOperacaoLOG();
    // While a's write transaction is open, b cannot begin its own and gets ErroBanco.
    EXPECT_THROW({ Transacao tb(b.bd()); }, ErroBanco);
    a.bd().executar("INSERT INTO LogCheque (COD_OPERACAO) VALUES (:N)", {{"N", na}});
    ta.confirmar();
    Transacao tb(b.bd());
    // Once a has committed its row with na, b reads na + 1, so the two workstations never share a
    // number.
    EXPECT_EQ(b.getCodOperacaoLOG(), na + 1);
}

TEST_F(TDMTeste, SoNumeroAndReadOnlyFiles)
{
    // SoNumero drops only '.', '-', '/' and spaces; letters and '+' survive, as the second case
    // shows, and empty input stays empty.
    EXPECT_EQ(TDM::SoNumero("12.3-4/5 6"), "123456");
    EXPECT_EQ(TDM::SoNumero("ab.c-x/y z+1"), "abcxyz+1");
    EXPECT_EQ(TDM::SoNumero(""), "");

    criarBanco(true);
    const QString banco = dir.filePath("Cheques.her");
    // Owner and group may only read; after the start the owner's write bit is set again and no
    // warning appears.
    QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    TDM dm(dir.path(), chamadas.interface());
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_TRUE(chamadas.avisos.isEmpty());
    EXPECT_TRUE(QFile::permissions(banco) & QFileDevice::WriteOwner);
}

// A local file URL copies the bytes; a refused connection, a missing source and an empty URL each
// give false.
TEST_F(TDMTeste, DownloadFileIsTrueOnlyOnSuccess)
{
    TDM dm(dir.path());
    const QString origem = dir.filePath("origem.bin");
    QFile f(origem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteudo");
    f.close();
    EXPECT_TRUE(dm.DownloadFile(QUrl::fromLocalFile(origem), dir.filePath("baixado.bin")));
    QFile b(dir.filePath("baixado.bin"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "conteudo");

    // a port nobody listens on
    QTcpServer s;
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
    const quint16 porta = s.serverPort();
    // Closing right after listening leaves a known local port with nobody listening, so the
    // connection is refused at once.
    s.close();
    EXPECT_FALSE(dm.DownloadFile(QUrl(QStringLiteral("http://127.0.0.1:%1/AtualizaChequeKEVA.exe").arg(porta)), dir.filePath("x.exe")));
    // A failed download leaves no destination file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.exe")));
    EXPECT_FALSE(dm.DownloadFile(QUrl::fromLocalFile(dir.filePath("naoexiste")), dir.filePath("y.bin")));
    EXPECT_FALSE(dm.DownloadFile(QUrl(), dir.filePath("z.bin")));
}
