/*
 * Checks the desktop-opening helpers. The fixture puts a temporary directory at the front of PATH
 * and writes a shell script named xdg-open into it, so abrirComXdgOpen runs that script and each
 * test picks its exit status or behaviour; TearDown restores PATH. The last test writes no script:
 * it swaps the acoesDesktop() actions for recorders and uses DialogosRoteiro to collect what
 * abrirArquivoOuAvisar and abrirEnderecoOuAvisar show when nothing opens.
 */
#include "common/report/Desktop.h"
#include "common/ui/DialogosRoteiro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace keva;

namespace {

// A stand-in xdg-open first on PATH, so the real runner is exercised without
// a desktop.
class XdgOpenFalso : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        ASSERT_TRUE(trabalho.isValid());
        pathAntigo = qgetenv("PATH");
        // Being first on PATH lets this directory win over any installed xdg-open; the old value
        // is kept so the following tests get it back.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + pathAntigo);
    }
    void TearDown() override { qputenv("PATH", pathAntigo); }

    void programa(const QByteArray &corpo)
    {
        QFile f(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        // The owner execute bit lets the script run through its #!/bin/sh line; Truncate means a
        // shorter body never keeps the tail of an earlier one.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir bin, trabalho;
    QByteArray pathAntigo;
};

} // namespace

TEST_F(XdgOpenFalso, ItsExitStatusDecidesWhetherTheFileOpened)
{
    // a generous wait: each answer comes as soon as the helper ends
    const struct { const char *corpo; bool abriu; } casos[] = {
        {"exit 0", true},
        {"exit 3", false}, // "no method available for opening"
        {"exit 2", false}, // the file does not exist
        {"exit 4", false}, // the program it found failed
        {"kill -9 $$", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.corpo);
        programa(c.corpo);
        EXPECT_EQ(abrirComXdgOpen(QStringLiteral("/tmp/planilha.xlsx"), 60000), c.abriu);
    }
}

TEST_F(XdgOpenFalso, StillRunningAfterTheWaitCountsAsOpened)
{
    // without a desktop environment xdg-open stays while the program shows the file
    programa("sleep 2");
    // The script sleeps 2 s but the wait is only 200 ms, so the helper returns while xdg-open is
    // still alive, and that must count as success.
    EXPECT_TRUE(abrirComXdgOpen(QStringLiteral("/tmp/planilha.xlsx"), 200));
}

TEST_F(XdgOpenFalso, WithoutXdgOpenNothingOpens)
{
    // No script was written in this test, so with only this directory on PATH no xdg-open can be
    // found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    EXPECT_FALSE(abrirComXdgOpen(QStringLiteral("/tmp/planilha.xlsx"), 60000));
}

TEST_F(XdgOpenFalso, TheTargetReachesXdgOpenAsOneUntouchedArgument)
{
    const QString recebido = trabalho.filePath(QStringLiteral("recebido"));
    const QString injetado = trabalho.filePath(QStringLiteral("injetado"));
    // The script stores "count|first argument", so one untouched argument reads back as 1|
    // followed by the exact name.
    programa("printf '%s|%s' \"$#\" \"$1\" > '" + QFile::encodeName(recebido) + "'");
    // The name mixes a space, a semicolon, both quote kinds, $(...) and backticks, each trying to
    // create injetado; the file stays absent only if no shell parses the name.
    const QString estranho = trabalho.filePath(QStringLiteral("a b;'\"$(touch %1)`touch %1`.xlsx")).arg(injetado);
    ASSERT_TRUE(abrirComXdgOpen(estranho, 60000));
    QFile f(recebido);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("1|") + estranho);
    EXPECT_FALSE(QFileInfo::exists(injetado));

    // a relative path goes as an absolute one, never as an option
    programa("printf '%s' \"$1\" > '" + QFile::encodeName(recebido) + "'");
    const QString antes = QDir::currentPath();
    // The relative name resolves against the working directory; it is put back right after the
    // call, before any ASSERT can leave the test with it changed.
    QDir::setCurrent(trabalho.path());
    restaurarAcoesDesktop();
    const bool abriu = acoesDesktop().abrirArquivo(QStringLiteral("-rel.xlsx"));
    QDir::setCurrent(antes);
    ASSERT_TRUE(abriu);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), trabalho.filePath(QStringLiteral("-rel.xlsx")));
    // The current script would exit 0, yet false is expected, so a target that looks like an
    // option is not reported as opened.
    EXPECT_FALSE(abrirComXdgOpen(QStringLiteral("--help"), 60000));
}

TEST(AbrirOuAvisar, TheUserLearnsThePathOrTheAddressWhenNothingOpensIt)
{
    DialogosRoteiro roteiro;
    bool abre = false;
    QStringList pedidos;
    acoesDesktop().abrirArquivo = [&](const QString &p) { pedidos << p; return abre; };
    acoesDesktop().abrirEndereco = [&](const QUrl &u) { pedidos << u.toString(); return abre; };

    EXPECT_FALSE(abrirArquivoOuAvisar(QStringLiteral("/home/ana/Relatório.pdf")));
    EXPECT_FALSE(abrirEnderecoOuAvisar(QUrl(QStringLiteral("https://www.exemplo.com.br/ajuda.pdf"))));
    EXPECT_FALSE(abrirEnderecoOuAvisar(QUrl(QStringLiteral("mailto:suporte@exemplo.com.br"))));
    ASSERT_EQ(roteiro.mostrados().size(), 3);
    EXPECT_TRUE(roteiro.mostrados()[0].texto.contains(QStringLiteral("/home/ana/Relatório.pdf")));
    EXPECT_TRUE(roteiro.mostrados()[1].texto.contains(QStringLiteral("https://www.exemplo.com.br/ajuda.pdf")));
    EXPECT_TRUE(roteiro.mostrados()[2].texto.contains(QStringLiteral("suporte@exemplo.com.br")));
    for (const auto &m : roteiro.mostrados())
        EXPECT_EQ(m.titulo, QStringLiteral("Cheque KEVA - Informação"));

    roteiro.limpar();
    abre = true;
    EXPECT_TRUE(abrirArquivoOuAvisar(QStringLiteral("/tmp/x.pdf")));
    EXPECT_TRUE(abrirEnderecoOuAvisar(QUrl(QStringLiteral("https://www.exemplo.com.br"))));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    // Five requests: the three failing ones and the two succeeding ones, each passed once to the
    // recorders.
    EXPECT_EQ(pedidos.size(), 5);
    // The recorders capture abre and pedidos by reference, so the default actions must be back
    // before those locals go out of scope.
    restaurarAcoesDesktop();
}
