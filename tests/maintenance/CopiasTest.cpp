// Backup, restore and compaction on real installations: the copies are
// encrypted and consistent, a bad file changes nothing, a full disk or a busy
// file is told and leaves everything as it was.
#include "../support/BancoApp.h"
#include "../support/DiscoTeste.h"
#include "data/ConfigBanco.h"
#include "maintenance/Copias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace keva;
using namespace keva::manutencao;
using namespace Qt::StringLiterals;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The table name is appended as it stands, so callers can pass "Cliente WHERE ..." to count a
// filtered set.
qint64 contar(BancoDados &bd, const QString &tabela) { return bd.escalar(QStringLiteral("SELECT count(*) FROM ") + tabela).inteiro(); }

// All rows go into one transaction. Each carries 400 characters in obs, so a few thousand rows
// make the file large enough to fill the small disk and to leave room for compaction to reclaim.
void inserirClientes(BancoDados &bd, int de, int quantos, const QString &prefixo)
{
    Transacao t(bd);
    for (int i = de; i < de + quantos; ++i)
        bd.executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome, obs) VALUES (:C, :N, :O)"),
                    {{QStringLiteral("C"), i}, {QStringLiteral("N"), prefixo + QString::number(i)}, {QStringLiteral("O"), QString(400, u'x')}});
    t.confirmar();
}

// Includes hidden files and sorts by name, so leftover temporaries whose names start with '.' show
// up in the comparisons.
QStringList arquivosDe(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class Copias : public teste::TesteComBanco {
protected:
    // A fresh folder for each test, removed when the test ends.
    QTemporaryDir destino;
};

} // namespace

TEST(NomeBackup, DateWithoutLeadingZeros)
{
    // Month and day are written without zero padding: 5 August 2020 gives 2020_8_5.
    EXPECT_EQ(nomeArquivoBackup(QDate(2020, 8, 5)), QStringLiteral("Backup Cheques 2020_8_5.bak"));
    EXPECT_EQ(nomeArquivoBackup(QDate(2021, 12, 31)), QStringLiteral("Backup Cheques 2021_12_31.bak"));
}

TEST_F(Copias, BackupIsEncryptedAndOpensOnlyWithTheKey)
{
    SO_NO_ARQUIVO();
    inserirClientes(bd(), 1000, 50, QStringLiteral("Cliente "));
    // A trailing separator still gives one file in that folder.
    const QString arquivo = fazerBackup(dm(), destino.path() + QLatin1Char('/'), QDate(2020, 8, 5));
    EXPECT_EQ(arquivo, destino.filePath(QStringLiteral("Backup Cheques 2020_8_5.bak")));
    EXPECT_EQ(arquivosDe(destino.path()), QStringList{QStringLiteral("Backup Cheques 2020_8_5.bak")});

    // Neither the plain SQLite header nor a client's name can be read from the bytes, so the copy
    // is stored encrypted.
    EXPECT_FALSE(conteudo(arquivo).startsWith("SQLite format 3"));
    EXPECT_FALSE(conteudo(arquivo).contains("Cliente 1010"));
    // The copy opens only with the program's key; any other key raises ErroBanco.
    EXPECT_THROW(BancoDados::abrir(arquivo, QStringLiteral("outra senha")), ErroBanco);
    auto copia = BancoDados::abrir(arquivo, senhaBancoDados());
    // verificar gives a single "ok" when the copy passes its integrity check.
    EXPECT_EQ(copia->verificar(), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(contar(*copia, QStringLiteral("Cliente")), contar(bd(), QStringLiteral("Cliente")));
    EXPECT_EQ(copia->escalar(QStringLiteral("SELECT nome FROM Cliente WHERE COD_CLI = 1010")).texto(), QStringLiteral("Cliente 1010"));
    EXPECT_EQ(copia->versaoEsquema(), bd().versaoEsquema());

    // the reminder's date and the folder
    EXPECT_EQ(dm().ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo")), QDate(2020, 8, 5));
    // The folder is remembered exactly as it was given, trailing separator included.
    EXPECT_EQ(dm().ini().lerTexto(QStringLiteral("backup"), QStringLiteral("destino")), destino.path() + QLatin1Char('/'));
}

TEST_F(Copias, SecondBackupOfTheDayReplacesTheFirst)
{
    SO_NO_ARQUIVO();
    fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
    inserirClientes(bd(), 1000, 3, QStringLiteral("Depois "));
    // The same date gives the same name, so the second backup overwrites the first and the copy
    // holds the rows added between them.
    fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
    EXPECT_EQ(arquivosDe(destino.path()).size(), 1);
    auto copia = BancoDados::abrir(destino.filePath(nomeArquivoBackup(QDate(2020, 8, 5))), senhaBancoDados());
    EXPECT_EQ(contar(*copia, QStringLiteral("Cliente")), contar(bd(), QStringLiteral("Cliente")));
}

TEST_F(Copias, BackupToAMissingFolderWritesNothing)
{
    // An empty path and a folder that does not exist are both refused with "Diretório inválido".
    for (const QString &pasta : {QString(), destino.filePath(QStringLiteral("nao-existe"))}) {
        try {
            fazerBackup(dm(), pasta, QDate(2020, 8, 5));
            ADD_FAILURE() << "no error for " << pasta.toStdString();
        } catch (const ErroBanco &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Diretório inválido"));
        }
    }
    // A failed backup records no date for the reminder.
    EXPECT_FALSE(dm().ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo")));
}

// On the server the backup and the restore are the server's own (pg_dump):
// both say so and change nothing; the compaction tells the database's size.
TEST_F(Copias, OnTheServerBackupAndRestoreAreRefusedAndCompactionTellsItsSize)
{
    // Runs only when the tests use the server; on a file database this test is skipped.
    if (!teste::noServidor()) GTEST_SKIP() << "só no servidor";
    inserirClientes(bd(), 1000, 5, QStringLiteral("Cliente "));
    const qint64 antes = contar(bd(), QStringLiteral("Cliente"));
    try {
        fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
        ADD_FAILURE() << "backup made";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("feita no próprio servidor"))) << e.mensagem().toStdString();
    }
    EXPECT_TRUE(arquivosDe(destino.path()).isEmpty());
    EXPECT_FALSE(dm().ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo")));
    try {
        restaurarBackup(dm(), destino.filePath(QStringLiteral("qualquer.bak")), QDateTime::currentDateTime());
        ADD_FAILURE() << "restored";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("A restauração de um banco de dados no servidor"))) << e.mensagem().toStdString();
    }
    // Compaction still runs on the server and reports a size before and after, while the rows stay
    // as they were.
    const ResultadoCompactacao r = compactarBanco(dm());
    EXPECT_GT(r.antes, 0);
    EXPECT_GT(r.depois, 0);
    EXPECT_EQ(contar(bd(), QStringLiteral("Cliente")), antes);
}

// The engine's copy runs in one read transaction: a workstation writing all
// the while (each transaction changes every row) never leaves half of a
// write in the copy, and its writes go on before and after.
TEST_F(Copias, BackupIsConsistentWhileAnotherConnectionWrites)
{
    SO_NO_ARQUIVO();
    // 3000 rows of 250 characters give the copy enough pages that a write could land while it is
    // still running.
    bd().executar(QStringLiteral("CREATE TABLE Teste (ID Integer, Volta Integer, Dados Text(255), CONSTRAINT PkTeste PRIMARY KEY (ID))"));
    {
        Transacao t(bd());
        for (int i = 1; i <= 3000; ++i)
            bd().executar(QStringLiteral("INSERT INTO Teste (ID, Volta, Dados) VALUES (:I, 0, :D)"),
                          {{QStringLiteral("I"), i}, {QStringLiteral("D"), QString(250, QChar(u'a' + i % 26))}});
        t.confirmar();
    }
    std::atomic<bool> parar{false};
    std::atomic<int> voltas{0};
    std::string erroEscritor;
    std::thread escritor([&] {
        try {
            // The writer uses its own connection to the same file, as another workstation would.
            auto outro = BancoDados::abrir(dm().NomeArquivoBd, senhaBancoDados());
            // Gives the writer a wait of 30000 on a busy file, so it waits out each copy instead
            // of ending with an error that the test would report.
            outro->definirEspera(30000);
            // Each transaction raises Volta on every row, so any copy holding only part of a
            // transaction would show two different values.
            while (!parar) {
                Transacao t(*outro);
                outro->executar(QStringLiteral("UPDATE Teste SET Volta = Volta + 1"));
                t.confirmar();
                ++voltas;
            }
        } catch (const std::exception &e) {
            erroEscritor = e.what();
        }
    });
    while (voltas < 2) std::this_thread::yield();
    for (int i = 0; i < 6; ++i) {
        // The copy must hold at least the writes finished before it began, so it is never older
        // than its start.
        const int antes = voltas;
        const QString arquivo = fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
        auto copia = BancoDados::abrir(arquivo, senhaBancoDados());
        const Linhas l = copia->consultar(QStringLiteral("SELECT min(Volta), max(Volta), count(*) FROM Teste"));
        EXPECT_EQ(l.valor(0, 0).inteiro(), l.valor(0, 1).inteiro()) << "a write copied halfway";
        EXPECT_EQ(l.valor(0, 2).inteiro(), 3000);
        EXPECT_GE(l.valor(0, 0).inteiro(), antes);
        EXPECT_EQ(copia->verificar(), QStringList{QStringLiteral("ok")});
        // Waits for two more writes between copies, showing that the writer keeps going; it stops
        // waiting if the writer has failed, so the loop cannot spin forever.
        const int meta = voltas + 2;
        while (voltas < meta && erroEscritor.empty()) std::this_thread::yield();
    }
    parar = true;
    escritor.join();
    EXPECT_EQ(erroEscritor, "");
    // Two writes before the first copy plus two after each of the six copies give at least 12.
    EXPECT_GE(voltas, 12);
}

TEST_F(Copias, BackupOnAFullDiskKeepsTheOlderBackupAndTheReminder)
{
    SO_NO_ARQUIVO();
    // A file system of 600 KiB; the test is skipped where mounting is not allowed.
    teste::DiscoPequeno disco(600 * 1024);
    if (!disco.montado()) GTEST_SKIP() << "no right to mount a small file system";
    fazerBackup(dm(), disco.pasta(), QDate(2020, 8, 5));
    const QByteArray anterior = conteudo(disco.pasta() + QStringLiteral("/") + nomeArquivoBackup(QDate(2020, 8, 5)));
    // 3000 rows of over 400 characters each make the next copy too big for the small disk.
    inserirClientes(bd(), 1000, 3000, QStringLiteral("Cliente "));
    // An older reminder date, so the test can see that a failed backup does not advance it.
    dm().ini().escreverData(QStringLiteral("Backup"), QStringLiteral("Ultimo"), QDate(2020, 1, 1));
    try {
        fazerBackup(dm(), disco.pasta(), QDate(2020, 8, 5));
        ADD_FAILURE() << "the backup did not fail";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("espaço"))) << e.mensagem().toStdString();
    }
    // The earlier backup keeps its bytes, and no other file is left beside it.
    EXPECT_EQ(conteudo(disco.pasta() + QStringLiteral("/") + nomeArquivoBackup(QDate(2020, 8, 5))), anterior);
    EXPECT_EQ(arquivosDe(disco.pasta()), QStringList{nomeArquivoBackup(QDate(2020, 8, 5))});
    EXPECT_EQ(dm().ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo")), QDate(2020, 1, 1));
}

TEST_F(Copias, RestorePutsTheBackupInPlaceAndKeepsASafetyCopy)
{
    SO_NO_ARQUIVO();
    inserirClientes(bd(), 1000, 10, QStringLiteral("Antes "));
    const QString arquivo = fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
    inserirClientes(bd(), 2000, 5, QStringLiteral("Depois "));
    const qint64 clientesAtuais = contar(bd(), QStringLiteral("Cliente"));

    // The time of the restore names the safety copy of the database being replaced.
    const auto r = restaurarBackup(dm(), arquivo, QDateTime(QDate(2020, 8, 6), QTime(9, 5, 7)));
    EXPECT_FALSE(r.atualizacao.interrompido) << r.atualizacao.erro.toStdString();
    EXPECT_EQ(contar(bd(), QStringLiteral("Cliente WHERE nome LIKE 'Depois%'")), 0);
    EXPECT_EQ(contar(bd(), QStringLiteral("Cliente WHERE nome LIKE 'Antes%'")), 10);
    // The date is unpadded as in backup names, the time padded: 9:05:07 on 6 August 2020 gives
    // 2020_8_6 09h05m07.
    EXPECT_EQ(r.copiaSeguranca, QDir(app().pasta()).filePath(QStringLiteral("Backup Cheques antes da restauração 2020_8_6 09h05m07.bak")));
    // The safety copy holds the data from just before the restore, "Depois" rows included.
    auto seguranca = BancoDados::abrir(r.copiaSeguranca, senhaBancoDados());
    EXPECT_EQ(contar(*seguranca, QStringLiteral("Cliente")), clientesAtuais);
    // no temporary file left behind
    for (const QString &f : arquivosDe(app().pasta())) EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << f.toStdString();
}

TEST_F(Copias, RestoreOfAForeignOrTruncatedFileChangesNothing)
{
    SO_NO_ARQUIVO();
    inserirClientes(bd(), 1000, 300, QStringLiteral("Cliente "));
    const QString bom = fazerBackup(dm(), destino.path(), QDate(2020, 8, 5));
    const QByteArray inteiro = conteudo(bom);
    auto gravar = [&](const QString &nome, const QByteArray &bytes) {
        QFile f(destino.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // another key: another program's database
    const QString outraSenha = destino.filePath(QStringLiteral("outra.bak"));
    {
        // The third argument creates the file; this one uses another key, so it cannot be opened
        // with ours.
        auto outro = BancoDados::abrir(outraSenha, QStringLiteral("outra"), true);
        outro->executar(QStringLiteral("CREATE TABLE Cliente (COD_CLI Integer)"));
    }
    // our key, but not our tables
    const QString semTabelas = destino.filePath(QStringLiteral("vazio.bak"));
    {
        auto outro = BancoDados::abrir(semTabelas, senhaBancoDados(), true);
        outro->executar(QStringLiteral("CREATE TABLE Outra (ID Integer)"));
    }
    // Plain text, the first half of a good backup, an empty file, another key, and our key without
    // our tables: each must be refused with the same message.
    const QStringList casos{gravar(QStringLiteral("texto.bak"), "isto não é um banco de dados"),
                            gravar(QStringLiteral("cortado.bak"), inteiro.left(inteiro.size() / 2)),
                            gravar(QStringLiteral("vazio0.bak"), QByteArray()), outraSenha, semTabelas};
    // Closes the connection so the database file's bytes can be read and compared.
    dm().fecharConexao();
    const QByteArray antes = conteudo(dm().NomeArquivoBd);
    for (const QString &caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        try {
            restaurarBackup(dm(), caso, QDateTime::currentDateTime());
            ADD_FAILURE() << "restored";
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não é um backup do Controle de Cheques KEVA"))) << e.mensagem().toStdString();
        }
        EXPECT_EQ(conteudo(dm().NomeArquivoBd), antes);
        // The program folder keeps only its ini and database files: no safety copy or temporary is
        // left by a refused restore.
        EXPECT_EQ(arquivosDe(app().pasta()), (QStringList{QStringLiteral("ArqIni.ini"), QStringLiteral("Cheques.her")}));
    }
    try {
        restaurarBackup(dm(), destino.filePath(QStringLiteral("nao-existe.bak")), QDateTime::currentDateTime());
        ADD_FAILURE() << "restored";
    } catch (const ErroBanco &e) {
        // A missing file gets its own message, not the "not a backup" one.
        EXPECT_EQ(e.mensagem(), QStringLiteral("Arquivo inválido"));
    }
    // a newer program's backup: its version would be lowered by this one
    const QString nova = fazerBackup(dm(), destino.path(), QDate(2020, 8, 6));
    {
        auto b = BancoDados::abrir(nova, senhaBancoDados());
        // Sets the stored schema version to 900, above this program's, to stand for a backup from
        // a newer release.
        b->executar(QStringLiteral("PRAGMA user_version = 900"));
    }
    // Closed again so the file's bytes are compared with no connection open.
    dm().fecharConexao();
    try {
        restaurarBackup(dm(), nova, QDateTime::currentDateTime());
        ADD_FAILURE() << "restored a newer version's backup";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("foi gravado por uma versão mais nova do sistema (banco na versão 900"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(conteudo(dm().NomeArquivoBd), antes);
}

TEST_F(Copias, RestoringAnOldBackupBringsItToTheCurrentShape)
{
    SO_NO_ARQUIVO();
    QTemporaryDir antiga;
    const QString arquivo = antiga.filePath(QStringLiteral("Backup Cheques 2015_1_2.bak"));
    // Builds a database brought only up to step 40 of the schema, before CLIENTE_CATEGORIA exists,
    // as an old backup would be.
    schema::criarBancoNovo(arquivo, senhaBancoDados());
    {
        auto b = BancoDados::abrir(arquivo, senhaBancoDados());
        ArqIni ini(antiga.filePath(QStringLiteral("ArqIni.ini")));
        ASSERT_FALSE(schema::executarPassos(*b, ini, 0, {}, 40).interrompido);
        b->executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (77, 'Cliente antigo')"));
        ASSERT_FALSE(b->existeTabela(QStringLiteral("CLIENTE_CATEGORIA")));
    }
    // The restore must run the remaining steps up to UltimoPasso and keep the old rows.
    const auto r = restaurarBackup(dm(), arquivo, QDateTime::currentDateTime());
    EXPECT_FALSE(r.atualizacao.interrompido) << r.atualizacao.erro.toStdString();
    EXPECT_EQ(bd().versaoEsquema(), schema::UltimoPasso);
    EXPECT_TRUE(bd().existeTabela(QStringLiteral("CLIENTE_CATEGORIA")));
    EXPECT_TRUE(bd().existeColuna(QStringLiteral("Cheque"), QStringLiteral("LoteDesconto")));
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT nome FROM Cliente WHERE COD_CLI = 77")).texto(), QStringLiteral("Cliente antigo"));
}

TEST_F(Copias, CompactionShrinksTheFileKeepsDataAndKey)
{
    SO_NO_ARQUIVO();
    inserirClientes(bd(), 1000, 2000, QStringLiteral("Cliente "));
    // Leaves 100 of the 2000 rows, so most pages become free and compaction has space to reclaim.
    bd().executar(QStringLiteral("DELETE FROM Cliente WHERE COD_CLI >= 1100"));
    const qint64 clientes = contar(bd(), QStringLiteral("Cliente"));
    const auto r = compactarBanco(dm());
    EXPECT_LT(r.depois, r.antes);
    // The size reported after compaction matches the file actually on disk.
    EXPECT_EQ(r.depois, QFileInfo(dm().NomeArquivoBd).size());
    EXPECT_TRUE(textoCompactacao(r).startsWith(QStringLiteral("Banco de dados compactado e verificado com sucesso.")));
    EXPECT_EQ(arquivosDe(app().pasta()), (QStringList{QStringLiteral("ArqIni.ini"), QStringLiteral("Cheques.her")}));
    // The compacted file is still encrypted and still refuses any other key.
    EXPECT_FALSE(conteudo(dm().NomeArquivoBd).startsWith("SQLite format 3"));
    EXPECT_THROW(BancoDados::abrir(dm().NomeArquivoBd, QStringLiteral("outra senha")), ErroBanco);
    EXPECT_EQ(contar(bd(), QStringLiteral("Cliente")), clientes);
    EXPECT_EQ(bd().verificar(), QStringList{QStringLiteral("ok")});
}

TEST_F(Copias, CompactionWhileAnotherWorkstationReadsChangesNothing)
{
    SO_NO_ARQUIVO();
    inserirClientes(bd(), 1000, 500, QStringLiteral("Cliente "));
    bd().executar(QStringLiteral("DELETE FROM Cliente WHERE COD_CLI >= 1100"));
    dm().fecharConexao();
    const QByteArray antes = conteudo(dm().NomeArquivoBd);
    auto outra = BancoDados::abrir(dm().NomeArquivoBd, senhaBancoDados());
    {
        // A transaction open on another connection keeps the file busy.
        Transacao leitura(*outra); // holds the file, as a workstation saving would
        try {
            // Compaction must fail with an error marked as busy rather than wait; the second
            // argument is passed as 100.
            compactarBanco(dm(), 100);
            ADD_FAILURE() << "compacted";
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.ocupado()) << e.mensagem().toStdString();
        }
    }
    // The other connection is released before the file is read, so its bytes match those read
    // before the attempt.
    outra.reset();
    EXPECT_EQ(conteudo(dm().NomeArquivoBd), antes);
}

// What killed backups and restores leave: removed at the next start, but not
// a copy another process is writing (it holds a lock) nor a recent one.
TEST(CopiasAbandonadas, OnlyUnlockedOldCopiesAndTheirJournalsAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // agora is one hour in the future: files dated an hour before it count as old, those a minute
    // before it as recent.
    const QDateTime agora = QDateTime::currentDateTime().addSecs(3600);
    auto criar = [&](const QString &nome, const QDateTime &quando) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // The file is reopened because setting its time needs an open file.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
        return dir.filePath(nome);
    };
    const QDateTime velho = agora.addSecs(-3600), recente = agora.addSecs(-60);
    criar(u".keva-copia-AAAAAA.tmp"_s, velho);
    criar(u".keva-copia-AAAAAA.tmp-journal"_s, velho);
    criar(u".keva-copia-BBBBBB.tmp"_s, recente);
    // A journal whose copy no longer exists is removed on its own.
    criar(u".keva-copia-CCCCCC.tmp-journal"_s, velho); // its copy is gone
    const QString travada = criar(u".keva-copia-DDDDDD.tmp"_s, velho);
    criar(u"Backup Cheques 2026_1_1.bak"_s, velho);   // not ours to remove
    criar(u".outro.tmp"_s, velho);

    // another process writing the last one: it holds the engine's lock
    int canal[2];
    // The pipe lets the parent wait until the child really holds the lock. A separate process is
    // needed because POSIX record locks never conflict with the calling process's own locks.
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        const int fd = ::open(QFile::encodeName(travada).constData(), O_RDWR);
        // A zeroed flock with a write lock from SEEK_SET and length 0 locks the whole file;
        // F_SETLKW waits until the lock is granted.
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        ::fcntl(fd, F_SETLKW, &l);
        char c = 1;
        (void)!::write(canal[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(canal[0], &c, 1), 1);

    // Removed: the old AAAAAA copy, its journal and the CCCCCC journal. Kept: BBBBBB is recent,
    // DDDDDD is locked, and the other two do not match the copy name.
    EXPECT_EQ(removerCopiasAbandonadas(dir.path(), agora), 3);
    ::kill(filho, SIGKILL);
    ::waitpid(filho, nullptr, 0);
    QStringList restam = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    restam.sort();
    EXPECT_EQ(restam, (QStringList{u".keva-copia-BBBBBB.tmp"_s, u".keva-copia-DDDDDD.tmp"_s, u".outro.tmp"_s,
                                   u"Backup Cheques 2026_1_1.bak"_s}));
    // once its writer is gone, the next start removes it
    EXPECT_EQ(removerCopiasAbandonadas(dir.path(), agora), 1);
}
