#include "data/ArqIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keva;

TEST(ArqIni, NamesWithoutRegardToCaseAndWrittenAtOnce)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("ArqIni.ini");
    ArqIni ini(caminho);
    EXPECT_EQ(ini.lerInteiro("Config", "Atualizacao", 0), 0);
    EXPECT_EQ(ini.lerTexto("Leitor", "Porta", "COM1"), "COM1");
    ini.escreverTexto("Backup", "destino", "/tmp/cópias");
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
    EXPECT_TRUE(texto.contains("Ultimo=31/01/2026"));
    EXPECT_TRUE(texto.contains("Atualizacao=108"));
    EXPECT_TRUE(texto.contains("Visivel=1"));
    f.close();

    outro.escreverInteiro("CONFIG", "ATUALIZACAO", 109);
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
    EXPECT_EQ(ini.lerInteiro("Config", "Atualizacao", 7), 7);
    EXPECT_FALSE(ini.lerData("Backup", "Ultimo").has_value());
    EXPECT_FALSE(ini.existeChave("Config", "sem igual"));
}

TEST(ArqIni, AFailedWriteRaisesAClearError)
{
    QTemporaryDir dir;
    ArqIni ini(dir.filePath("naoexiste/ArqIni.ini"));
    try {
        ini.escreverInteiro("Config", "Atualizacao", 1);
        FAIL();
    } catch (const ErroArqIni &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Não foi possível gravar"));
    }
}
