/*
 * Tests inspecionar, textoInspecao and verificarIntegridade on a database file that the fixture
 * fills and then closes. The fixture hashes the file's bytes once it is closed, and each test
 * compares that hash with one taken at the end, so any write to the file shows up.
 */
#include "BancoTeste.h"

#include "data/Inspecao.h"

#include <QCryptographicHash>
#include <QFile>

using namespace keva;

namespace {
// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array, which
// never equals a real hash.
QByteArray resumo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class Inspecao : public BancoTeste {
protected:
    // Builds a Usuario table whose names differ in accent and case, gives row 6 a photo and a null
    // balance, then resets the connection so the file is closed before its hash is taken.
    void SetUp() override
    {
        BancoTeste::SetUp();
        bd->executar("CREATE TABLE Usuario (COD_USU INTEGER, LOGIN_USU TEXT(200), SALDO MONEY, FOTO IMAGE, "
                     "CONSTRAINT PkUsuario PRIMARY KEY (COD_USU), CONSTRAINT UnLogin UNIQUE (LOGIN_USU))");
        // orders where an ASCII comparison disagrees with ours
        int cod = 1;
        // A braced list is evaluated left to right, so SALDO uses cod after the increment. Row 1
        // gets -150 + 2000 = 1850 cents, which is shown below as 18.5000.
        for (const char *n : {"Érica", "Fábio", "erico", "Ângela", "Bruno", "ÉDSON"})
            bd->executar("INSERT INTO Usuario (COD_USU, LOGIN_USU, SALDO) VALUES (:C, :L, :S)",
                         {{"C", cod++}, {"L", QString::fromUtf8(n)}, {"S", Money::fromCents(-150 + cod * 1000)}});
        bd->executar("UPDATE Usuario SET FOTO = X'00FF', SALDO = NULL WHERE COD_USU = 6");
        bd.reset();
        antes = resumo(arquivo);
    }
    QString senha() const { return QString::fromLatin1(Senha); }
    QByteArray antes;
};

TEST_F(Inspecao, ReadsRowsAsTextWithTheProgramsRules)
{
    SO_NO_ARQUIVO();
    // Like 'é%' matches Érica and ÉDSON but not erico, so it ignores case but not accents, and row
    // 5 comes in through COD_USU. The expected order is Bruno, ÉDSON, Érica.
    const auto r = inspecionar(arquivo, senha(), "SELECT COD_USU, LOGIN_USU, SALDO, FOTO, Trim(LOGIN_USU) FROM Usuario "
                                                 "WHERE LOGIN_USU Like 'é%' OR COD_USU = 5 ORDER BY LOGIN_USU");
    EXPECT_EQ(r.nomes, (QStringList{"COD_USU", "LOGIN_USU", "SALDO", "FOTO", "Trim(LOGIN_USU)"}));
    ASSERT_EQ(r.linhas.size(), 3u);
    EXPECT_EQ(r.linhas[0], (QStringList{"5", "Bruno", "58.5000", "", "Bruno"}));
    // A null SALDO comes out as empty text, and the blob comes out as an X'..' literal.
    EXPECT_EQ(r.linhas[1], (QStringList{"6", QString::fromUtf8("ÉDSON"), "", "X'00FF'", QString::fromUtf8("ÉDSON")}));
    EXPECT_EQ(r.linhas[2], (QStringList{"1", QString::fromUtf8("Érica"), "18.5000", "", QString::fromUtf8("Érica")}));
    // Names and values are joined with | and each line ends with a newline, and TOP 1 is accepted.
    // Row 2 holds 2850 cents, which prints as -285000, and 'a|b' is printed unescaped.
    EXPECT_EQ(textoInspecao(inspecionar(arquivo, senha(), "SELECT TOP 1 -SALDO AS S, 'a|b' FROM Usuario WHERE COD_USU = 2")),
              "S|'a|b'\n-285000|a|b\n");
    EXPECT_EQ(resumo(arquivo), antes);
}

TEST_F(Inspecao, IntegrityUsesTheProgramsCollation)
{
    SO_NO_ARQUIVO();
    EXPECT_EQ(verificarIntegridade(arquivo, senha()), QStringList{"ok"});
    // The same check run through inspecionar returns one row with one column, ok.
    EXPECT_EQ(inspecionar(arquivo, senha(), "PRAGMA integrity_check").linhas, std::vector<QStringList>{{"ok"}});
    EXPECT_EQ(resumo(arquivo), antes);
}

TEST_F(Inspecao, NothingCanChangeTheFile)
{
    // A file name that must never come to exist, because the ATTACH case would create it.
    const QString anexo = dir.filePath("outro.her");
    // Statements that write, change the schema, run more than one statement, attach another file
    // or carry parameters. Each one must throw.
    const QString casos[] = {
        "UPDATE Usuario SET LOGIN_USU = 'x' WHERE COD_USU = 1",
        "DELETE FROM Usuario",
        "INSERT INTO Usuario (COD_USU, LOGIN_USU) VALUES (9, 'novo')",
        "REINDEX",
        "REINDEX UnLogin",
        "VACUUM",
        "CREATE TABLE X (a INTEGER)",
        "DROP TABLE Usuario",
        "CREATE INDEX Ix ON Usuario (LOGIN_USU)",
        "PRAGMA user_version = 5",
        "SELECT 1; DELETE FROM Usuario",
        "ATTACH '" + anexo + "' AS outro",
        "SELECT * FROM Usuario WHERE COD_USU = :C",
        "SELECT * FROM Usuario WHERE COD_USU = ?",
    };
    for (const auto &sql : casos)
        EXPECT_THROW(inspecionar(arquivo, senha(), sql), ErroBanco) << sql.toStdString();
    EXPECT_EQ(resumo(arquivo), antes);
    EXPECT_FALSE(QFile::exists(anexo));
    // No rollback journal is left beside the file either.
    EXPECT_FALSE(QFile::exists(arquivo + "-journal"));
    // still the program's own file
    auto bd2 = BancoDados::abrir(arquivo, senha());
    // The file still opens through BancoDados and holds all six rows.
    EXPECT_EQ(bd2->escalar("SELECT count(*) FROM Usuario").inteiro(), 6);
}

TEST_F(Inspecao, RefusesAWrongPasswordAndAMissingFile)
{
    EXPECT_THROW(inspecionar(arquivo, "outra senha", "SELECT 1"), ErroBanco);
    EXPECT_THROW(verificarIntegridade(arquivo, "outra senha"), ErroBanco);
    const QString faltando = dir.filePath("nao-existe.her");
    EXPECT_THROW(inspecionar(faltando, senha(), "SELECT 1"), ErroBanco);
    // Inspecting a missing file must not create it.
    EXPECT_FALSE(QFile::exists(faltando));
    EXPECT_EQ(resumo(arquivo), antes);
}
