/*
 * Tests that creating a new database gives an encrypted file holding only the base tables, one
 * configuration row and the list of banks. They also check that creation refuses to overwrite a
 * file and removes a file it left half-made, and that every primary-key column of a fully upgraded
 * database rejects null. The first-start variant also creates missing folders. It returns true
 * only when it made the file, and it keeps an existing file as it is.
 */
#include "data/BancoDados.h"
#include "data/schema/BancoNovo.h"
#include "../support/BancoApp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keva;

namespace {
const char *const Senha = "senha-de-teste";

QStringList colunas(BancoDados &bd, const QString &tabela)
{
    QStringList r;
    const Linhas l = bd.consultar("PRAGMA table_info(" + tabela + ")");
    for (int i = 0; i < l.quantidade(); ++i) r << l.valor(i, "name").texto();
    return r;
}
} // namespace

TEST(BancoNovo, HoldsOnlyTheBaseTablesWithConfigAndBanks)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Cheques.her");
    schema::criarBancoNovo(arquivo, Senha);

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A bank name stored in the base data would show up in the raw bytes of an unencrypted SQLite
    // file, so its absence shows the pages are encrypted.
    EXPECT_FALSE(f.readAll().contains("Banco do Brasil")) << "the file is encrypted";
    f.close();
    // Opening with a different password must throw rather than return an unusable connection.
    EXPECT_THROW(BancoDados::abrir(arquivo, "outra"), ErroBanco);

    auto bd = BancoDados::abrir(arquivo, Senha);
    QStringList tabelas;
    // Tables named sqlite%, such as the sequence table, are internal to SQLite and left out of the
    // comparison.
    const Linhas t = bd->consultar("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    for (int i = 0; i < t.quantidade(); ++i) tabelas << t.valor(i, 0).texto();
    EXPECT_EQ(tabelas, (QStringList{"BANCO", "Cheque", "Cliente", "Config", "Equipe"}));

    EXPECT_EQ(colunas(*bd, "Cliente"), (QStringList{"COD_CLI", "nome", "endereco", "cidade", "telefone", "celular", "fonepro", "email",
                                                    "site", "Contato", "obs", "aniver", "anivercasamento"}));
    EXPECT_EQ(colunas(*bd, "Cheque"), (QStringList{"ID", "COD_CLI", "Banco", "Agencia", "Conta", "Cheque", "Nome", "Emissao", "Vencimento",
                                                   "Valor", "Destino"}));
    EXPECT_EQ(colunas(*bd, "Config"), (QStringList{"nome", "endereco", "cidade", "telefone", "site", "email"}));
    EXPECT_EQ(colunas(*bd, "BANCO"), (QStringList{"COD_BAN", "DESC_BAN", "ABRV_BAN"}));
    EXPECT_EQ(colunas(*bd, "Equipe"), (QStringList{"id", "NOME", "Telefone", "EMAIL", "aniver"}));
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Config").inteiro(), 1);

    const Linhas bancos = bd->consultar("SELECT COD_BAN, DESC_BAN FROM BANCO ORDER BY COD_BAN");
    // Codes are stored as three-digit text, for example '001', not as integers.
    EXPECT_GE(bancos.quantidade(), 24);
    for (int i = 0; i < bancos.quantidade(); ++i)
        EXPECT_TRUE(QRegularExpression("^\\d{3}$").match(bancos.valor(i, 0).texto()).hasMatch()) << bancos.valor(i, 0).texto().toStdString();
    EXPECT_EQ(bd->escalar("SELECT DESC_BAN FROM BANCO WHERE COD_BAN = '001'").texto(), "Banco do Brasil");
    EXPECT_EQ(bd->escalar("SELECT DESC_BAN FROM BANCO WHERE int(COD_BAN) = 104").texto(), QString::fromUtf8("Caixa Econômica Federal"));
    EXPECT_EQ(bd->escalar("SELECT DESC_BAN FROM BANCO WHERE COD_BAN = '748'").texto(), "Sicredi");
    // Code '341' is already in the base data, so this insert must hit the uniqueness of COD_BAN.
    EXPECT_THROW(bd->executar("INSERT INTO BANCO (COD_BAN, DESC_BAN) VALUES ('341', 'Outro Itaú')"), ErroBanco) << "the code identifies the bank";

    // cheques are numbered by the database, never reusing a number
    bd->executar("INSERT INTO Cheque (Nome) VALUES ('a')");
    bd->executar("DELETE FROM Cheque");
    bd->executar("INSERT INTO Cheque (Nome) VALUES ('b')");
    // Only AUTOINCREMENT gives 2 here; a plain rowid on the emptied table would reuse 1.
    EXPECT_EQ(bd->escalar("SELECT ID FROM Cheque").inteiro(), 2);
}

TEST(BancoNovo, NeverTouchesAnExistingFileAndLeavesNothingHalfMade)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Cheques.her");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dados de outra instalação");
    }
    // The file already exists, so creation must fail and leave its bytes as they were.
    EXPECT_THROW(schema::criarBancoNovo(arquivo, Senha), ErroBanco);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QString::fromUtf8("dados de outra instalação"));

    // criarBancoNovo does not create missing folders, and a failure must not leave one behind.
    EXPECT_THROW(schema::criarBancoNovo(dir.filePath("nao-existe/Cheques.her"), Senha), ErroBanco);
    EXPECT_FALSE(QDir(dir.filePath("nao-existe")).exists());

    // the file opens, then its first write fails: the half-made file goes
    const QString outro = dir.filePath("Novo.her");
    // A folder with the rollback-journal name stops SQLite from creating its journal, so the file
    // opens but its first write fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Novo.her-journal"));
    EXPECT_THROW(schema::criarBancoNovo(outro, Senha), ErroBanco);
    EXPECT_FALSE(QFile::exists(outro));
}

TEST(Chaves, NoKeyColumnOfAnUpToDateDatabaseTakesNull)
{
    teste::BancoApp app;
    BancoDados &bd = app.bd();
    // every key column, of the base tables and of those the upgrade creates
    const Linhas tabelas = bd.consultar("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    int chaves = 0;
    for (int t = 0; t < tabelas.quantidade(); ++t) {
        const QString tabela = tabelas.valor(t, 0).texto();
        const Linhas l = bd.consultar("PRAGMA table_info(\"" + tabela + "\")");
        for (int i = 0; i < l.quantidade(); ++i) {
            // A nonzero pk marks the column's position in the primary key; SQLite accepts NULL in
            // non-integer primary keys unless NOT NULL is declared.
            if (l.valor(i, "pk").inteiro() == 0) continue;
            ++chaves;
            EXPECT_EQ(l.valor(i, "notnull").inteiro(), 1) << tabela.toStdString() << "." << l.valor(i, "name").texto().toStdString();
        }
    }
    // A floor on the count keeps the loop from passing when it finds no keys at all.
    EXPECT_GT(chaves, 40);
    // keys of several columns, and of text, refuse an empty part
    bd.executar("INSERT INTO Conta (COD_CON) VALUES (1)");
    bd.executar("INSERT INTO Bordero (COD_BOR) VALUES (1)");
    bd.executar("INSERT INTO REMESSA (COD_REM) VALUES (1)");
    const char *inserts[] = {
        "INSERT INTO BANCO (COD_BAN, DESC_BAN) VALUES (NULL, 'Sem código')",
        "INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (1, NULL)",
        "INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (NULL, 7)",
        "INSERT INTO BorderoDet (COD_BOR, ID_CHEQUE) VALUES (1, NULL)",
        "INSERT INTO REMESSA_DET (COD_REM, ORDEM_REM) VALUES (1, NULL)",
        "INSERT INTO PEDIDO_CHEQUE (ID_PEDIDO, ID_CHEQUE) VALUES (NULL, NULL)",
    };
    for (const char *sql : inserts)
        EXPECT_THROW(bd.executar(sql), ErroBanco) << sql;
    // The same pair with both parts set is accepted, which shows the failures came from the nulls.
    bd.executar("INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (1, 7)");
    EXPECT_EQ(bd.escalar("SELECT count(*) FROM ChequeEmi").inteiro(), 1);
}

TEST(BancoNovo, FirstStartCreatesTheMissingFolderAndFileOnceAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath("dados/ChequesKEVA");
    const QString arquivo = pasta + "/Cheques.her";
    ASSERT_TRUE(schema::criarBancoNovoSeFaltar(arquivo, Senha));
    EXPECT_EQ(BancoDados::abrir(arquivo, Senha)->escalar("SELECT count(*) FROM Config").inteiro(), 1);
    // Hidden files are listed too, so no journal or temporary file may remain.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{"Cheques.her"});

    // a second start (or another workstation) keeps what is there
    auto bd = BancoDados::abrir(arquivo, Senha);
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (1, 'Maria')");
    // The connection is closed before the second start checks the file.
    bd.reset();
    EXPECT_FALSE(schema::criarBancoNovoSeFaltar(arquivo, Senha));
    EXPECT_EQ(BancoDados::abrir(arquivo, Senha)->escalar("SELECT nome FROM Cliente").texto(), "Maria");

    // a folder that cannot be made is told, nothing is left behind
    QFile bloqueio(dir.filePath("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_THROW(schema::criarBancoNovoSeFaltar(dir.filePath("arquivo/ChequesKEVA/Cheques.her"), Senha), ErroBanco);
}
