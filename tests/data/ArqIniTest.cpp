/*
 * Exercises ArqIni against real INI files in temporary directories. Section and key names match
 * without regard to case, each write reaches the disk at once and is seen by other objects over
 * the same file, and malformed values fall back to the given default. Old Windows-1252 files are
 * read correctly and rewritten as UTF-8. Separate processes writing together keep each other's
 * keys under a lock file. Dead or empty locks are taken over, while a live lock, an unreadable
 * file or a missing directory ends in ErroArqIni.
 */
#include "data/ArqIni.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#include <memory>
#include <unistd.h>
#include <vector>

using namespace keva;

TEST(ArqIni, NamesWithoutRegardToCaseAndWrittenAtOnce)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    ArqIni ini(caminho);
    // Nothing has been written yet, so each read returns the default passed in.
    EXPECT_EQ(ini.lerInteiro("Config", "Atualizacao", 0), 0);
    EXPECT_EQ(ini.lerTexto("Leitor", "Porta", "COM1"), "COM1");
    ini.escreverTexto("Backup", "destino", "/tmp/cópias");
    // The section is spelled differently from the line above, yet it must land in the same Backup
    // section.
    ini.escreverData("backup", "Ultimo", QDate(2026, 1, 31));
    ini.escreverInteiro("Config", "Atualizacao", 108);
    ini.escreverBooleano("MenuEsquerda", "Visivel", true);

    // a second object over the same file (another copy of the program) sees it all
    ArqIni outro(caminho);
    EXPECT_EQ(outro.lerTexto("BACKUP", "DESTINO"), "/tmp/cópias");
    EXPECT_EQ(outro.lerData("Backup", "ultimo"), QDate(2026, 1, 31));
    EXPECT_EQ(outro.lerInteiro("config", "atualizacao"), 108);
    EXPECT_TRUE(outro.lerBooleano("menuesquerda", "visivel"));
    EXPECT_EQ(outro.chaves("Backup").size(), 2) << "one section, whatever the spelling";

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // Dates are stored as day/month/year with zero padding, and booleans as 1.
    EXPECT_TRUE(texto.contains("Ultimo=31/01/2026"));
    EXPECT_TRUE(texto.contains("Atualizacao=108"));
    EXPECT_TRUE(texto.contains("Visivel=1"));
    f.close();

    outro.escreverInteiro("CONFIG", "ATUALIZACAO", 109);
    // The first object reads the file again instead of answering from what it held, so the other
    // object's change shows.
    EXPECT_EQ(ini.lerInteiro("Config", "Atualizacao"), 109) << "a write by another object is read back";
}

TEST(ArqIni, OldFilesAndBadValues)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows-1252 text as older installations wrote it
    f.write("[Exportar]\r\nLocal=Filial S\xe3o Paulo\r\n[Config]\r\nAtualizacao=abc\r\n; comment\r\nsem igual\r\n[Backup]\r\nUltimo=31/02/2020\r\n");
    f.close();
    ArqIni ini(caminho);
    EXPECT_EQ(ini.lerTexto("exportar", "local"), QString::fromUtf8("Filial São Paulo"));
    // abc is not a number, so the default 7 comes back rather than 0.
    EXPECT_EQ(ini.lerInteiro("Config", "Atualizacao", 7), 7);
    // 31 February is no date, so the read gives an empty optional.
    EXPECT_FALSE(ini.lerData("Backup", "Ultimo").has_value());
    // A line with no equals sign defines no key, and the comment line before it is skipped.
    EXPECT_FALSE(ini.existeChave("Config", "sem igual"));
}

TEST(ArqIni, AFailedWriteRaisesAClearError)
{
    QTemporaryDir dir;
    // The parent directory does not exist, so the write cannot create the file.
    ArqIni ini(dir.filePath("naoexiste/ArqIni.ini"));
    try {
        ini.escreverInteiro("Config", "Atualizacao", 1);
        // Reached only if the write threw nothing.
        FAIL();
    } catch (const ErroArqIni &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Não foi possível gravar"));
    }
}

TEST(ArqIni, ReadsWindows1252AsWindows1252)
{
    // The bytes where Windows-1252 and Latin-1 differ, one by one.
    const struct { uchar byte; char16_t esperado; } casos[] = {
        {0x80, u'€'}, {0x82, u'‚'}, {0x83, u'ƒ'}, {0x84, u'„'}, {0x85, u'…'}, {0x86, u'†'},
        {0x87, u'‡'}, {0x88, u'ˆ'}, {0x89, u'‰'}, {0x8A, u'Š'}, {0x8B, u'‹'}, {0x8C, u'Œ'},
        {0x8E, u'Ž'}, {0x91, u'‘'}, {0x92, u'’'}, {0x93, u'“'}, {0x94, u'”'}, {0x95, u'•'},
        {0x96, u'–'}, {0x97, u'—'}, {0x98, u'˜'}, {0x99, u'™'}, {0x9A, u'š'}, {0x9B, u'›'},
        {0x9C, u'œ'}, {0x9E, u'ž'}, {0x9F, u'Ÿ'},
        // undefined in Windows-1252: kept as the same code point
        {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D},
        // outside 0x80-0x9F it is Latin-1
        {0x41, u'A'}, {0x7F, 0x7F}, {0xA0, 0xA0}, {0xE3, u'ã'}, {0xFF, u'ÿ'},
    };
    for (const auto &c : casos) {
        const char b = char(c.byte);
        // Each byte is decoded on its own, so a wrong mapping points at one byte, which the
        // failure message prints in hex.
        EXPECT_EQ(ArqIni::decodificarWindows1252(QByteArrayView(&b, 1)), QString(QChar(c.esperado)))
            << std::hex << int(c.byte);
    }

    // A whole file of an older installation, then a write: the text is kept.
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Empresa]\r\nNome=\x93S\xe3o Jo\xe3o\x94 \x96 Pre\xe7os em \x80\x85\r\n");
    f.close();
    ArqIni ini(caminho);
    const QString esperado = QString::fromUtf8("“São João” – Preços em €…");
    EXPECT_EQ(ini.lerTexto("Empresa", "Nome"), esperado);
    // Writing any key rewrites the whole file, so the older text is carried over and must come out
    // in UTF-8.
    ini.escreverInteiro("Config", "Atualizacao", 108);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(esperado.toUtf8())) << "saved in UTF-8 with the same text";
    f.close();
    // A fresh object reads the rewritten file as UTF-8 and gets back the same text.
    EXPECT_EQ(ArqIni(caminho).lerTexto("Empresa", "Nome"), esperado);
}

TEST(ArqIni, CopiesWritingAtOnceKeepEachOthersKeys)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    // A key written before the copies start, which none of their writes may drop.
    ArqIni(caminho).escreverTexto("Config", "Atualizacao", "108");
    constexpr int copias = 3, chaves = 100;
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int i = 0; i < copias; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The arguments give the file, a key prefix and a count; the checks below expect keys
        // named prefix plus 0 to 99 in Comum, each holding its own index.
        p->start(QStringLiteral(KEVA_ESCRITOR_INI),
                 {caminho, QStringLiteral("P%1_").arg(i), QString::number(chaves)});
        processos.push_back(std::move(p));
    }
    for (auto &p : processos) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    ArqIni ini(caminho);
    EXPECT_EQ(ini.lerTexto("Config", "Atualizacao"), "108");
    // 3 copies times 100 keys gives 300 keys; any fewer would mean one copy's write replaced
    // another's keys.
    EXPECT_EQ(ini.chaves("Comum").size(), copias * chaves);
    for (int i = 0; i < copias; ++i)
        for (int k = 0; k < chaves; ++k)
            EXPECT_EQ(ini.lerInteiro("Comum", QStringLiteral("P%1_%2").arg(i).arg(k), -1), k);
    EXPECT_FALSE(QFile::exists(caminho + ".lock")) << "the lock goes with the write";
}

TEST(ArqIni, LockOfADeadCopyIsTakenOverAndALiveOneIsWaitedFor)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    // A lock left by a copy killed while writing.
    {
        QProcess morto;
        morto.start(QStringLiteral(KEVA_ESCRITOR_INI), {caminho, QStringLiteral("--segurar-trava")});
        // The helper prints travado once it holds the lock; killing it then leaves the lock file
        // behind with no live owner.
        ASSERT_TRUE(morto.waitForReadyRead(300000));
        ASSERT_EQ(morto.readAll(), "travado\n");
        morto.kill();
        ASSERT_TRUE(morto.waitForFinished(300000));
        ASSERT_TRUE(QFile::exists(caminho + ".lock"));
    }
    ArqIni ini(caminho);
    // The lock names a process that is gone, so this write takes it over instead of waiting or
    // failing.
    ini.escreverTexto("Config", "Atualizacao", "108");
    EXPECT_EQ(ArqIni(caminho).lerInteiro("Config", "Atualizacao"), 108);

    // A copy killed between creating the lock and writing its number into
    // it leaves the lock empty (found by killing the upgrade): taken over
    // once it is clearly not being written, long before the stale time.
    {
        QFile vazia(caminho + ".lock");
        ASSERT_TRUE(vazia.open(QIODevice::WriteOnly));
        vazia.close();
        ASSERT_TRUE(vazia.open(QIODevice::ReadWrite));
        // An empty lock dated two seconds back, old enough that no copy can still be writing its
        // number into it.
        ASSERT_TRUE(vazia.setFileTime(QDateTime::currentDateTime().addSecs(-2), QFileDevice::FileModificationTime));
    }
    ini.escreverTexto("Config", "Atualizacao", "107");
    EXPECT_EQ(ArqIni(caminho).lerInteiro("Config", "Atualizacao"), 107);
    // Puts 108 back so the final read can show that the refused write left the file untouched.
    ini.escreverTexto("Config", "Atualizacao", "108");

    // A lock held by a live copy for longer than the wait: a clear error,
    // nothing written.
    QLockFile viva(caminho + ".lock");
    // Held by this live process, so ArqIni must wait, give up and raise its error.
    ASSERT_TRUE(viva.tryLock(0));
    try {
        ini.escreverTexto("Config", "Atualizacao", "109");
        FAIL() << "written under another copy's lock";
    } catch (const ErroArqIni &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("outra estação")) << e.what();
    }
    viva.unlock();
    // After the refusal the file still holds the value written before the lock was taken.
    EXPECT_EQ(ArqIni(caminho).lerInteiro("Config", "Atualizacao"), 108);
}

TEST(ArqIni, AFileThatCannotBeReadIsNotOverwritten)
{
    // geteuid is 0 for root, which can read the file whatever its permissions, so the refusal
    // could not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    ArqIni(caminho).escreverTexto("Leitor", "Porta", "COM2");
    // The owner may write but not read; a write that replaced the file after failing to read it
    // would lose the Leitor key.
    ASSERT_TRUE(QFile::setPermissions(caminho, QFileDevice::WriteOwner));
    ArqIni ini(caminho);
    EXPECT_THROW(ini.escreverTexto("Config", "Atualizacao", "108"), ErroArqIni);
    ASSERT_TRUE(QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // With read permission back, the key written first is still there.
    EXPECT_EQ(ArqIni(caminho).lerTexto("Leitor", "Porta"), "COM2");
}
