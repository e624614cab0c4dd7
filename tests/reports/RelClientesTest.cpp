/*
 * Tests the client list screen TFrRelClientes: the phone-joining helper, the message on an empty
 * list, the query order and PDF output, and the Excel export. DialogosRoteiro records the dialogs
 * the screen shows, so tests check messages without user input. The export is run once with a
 * stubbed desktop opener and once with the real xdg-open in an emptied environment.
 */
#include "reports/TFrRelClientes.h"

#include "../report/PdfTexto.h"
#include "../support/BancoApp.h"
#include "common/report/Desktop.h"
#include "common/report/FonteLinhas.h"
#include "common/ui/DialogosRoteiro.h"
#include "data/BancoDados.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest/QTest>

#include <optional>
#include <vector>

using namespace keva;

namespace {
class RelClientes : public teste::TesteComBanco {
protected:
    // Inserts a client with its three phone fields, its extra phone and its email.
    void cliente(int cod, const char *nome, const char *res, const char *pro, const char *cel, const char *tel, const char *email)
    {
        bd().executar("INSERT INTO Cliente (COD_CLI, nome, Residencial, fonepro, celular, telefone, email) VALUES (:C, :N, :R, :P, :L, :T, :E)",
                      {{"C", cod}, {"N", QString::fromUtf8(nome)}, {"R", res}, {"P", pro}, {"L", cel}, {"T", tel}, {"E", email}});
    }
};
} // namespace

TEST(RelClientesFones, JoinsTheFilledPhonesInOrder)
{
    // Empty and blank phones (here "" and " ") are skipped, and the filled ones are joined with "
    // / " in argument order.
    EXPECT_EQ(TFrRelClientes::fones("3333-1111", "", "99999-0000", " "), "3333-1111 / 99999-0000");
    EXPECT_EQ(TFrRelClientes::fones("", "", "", ""), "");
    EXPECT_EQ(TFrRelClientes::fones("a", "b", "c", "d"), "a / b / c / d");
}

TEST_F(RelClientes, EmptyListSaysNotFoundAndPrintsNothing)
{
    DialogosRoteiro roteiro;
    TFrRelClientes tela;
    // On an empty database both the print button and the Excel button show "Não Encontrou!", so
    // two dialogs are recorded.
    QTest::mouseClick(tela.BuGeral, Qt::LeftButton);
    QTest::mouseClick(tela.BuExcel, Qt::LeftButton);
    ASSERT_EQ(roteiro.mostrados().size(), 2);
    EXPECT_EQ(roteiro.mostrados()[0].texto, "Não Encontrou!");
    EXPECT_EQ(roteiro.mostrados()[1].texto, "Não Encontrou!");
}

TEST_F(RelClientes, PrintsTheListByNameWithThePhoneRule)
{
    bd().executar("UPDATE Config SET nome = 'Loja Modelo Ltda'");
    cliente(2, "Zuleica Prado", "", "3222-0000", "", "", "zu@ex.com");
    cliente(1, "ana D'Ávila", "3333-1111", "", "99999-0000", "3444-2222", "ana@ex.com");
    // Adds 120 filler clients, numbered 010 to 129, giving 122 rows, enough to span several pages.
    for (int i = 10; i < 130; ++i) cliente(i, qPrintable(QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'))), "", "", "", "", "");

    TFrRelClientes tela;
    const Linhas l = TFrRelClientes::consultar();
    ASSERT_EQ(l.quantidade(), 122);
    // "ana" sorts before "Cliente" only when case is ignored.
    EXPECT_EQ(l.valor(0, "Nome").texto(), "ana D'Ávila") << "ordered by name without regard to case";
    EXPECT_EQ(l.valor(121, "Nome").texto(), "Zuleica Prado");
    EXPECT_EQ(l.colunas(), 19);

    QTemporaryDir dir;
    const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF") : dir.filePath("clientes.pdf");
    tela.relatorio().setTitleLines({"Relatório de Clientes", "Loja Modelo Ltda"});
    QString erro;
    ASSERT_TRUE(tela.relatorio().savePdf(FonteLinhas(l), arquivo, &erro)) << erro.toStdString();
    const QString texto = pdf::texto(arquivo);
    EXPECT_TRUE(texto.contains("Relatório de Clientes"));
    EXPECT_TRUE(texto.contains("Loja Modelo Ltda"));
    EXPECT_TRUE(texto.contains("3333-1111 / 99999-0000 / 3444-2222"));
    EXPECT_TRUE(texto.contains("3222-0000"));
    EXPECT_TRUE(texto.contains("ana@ex.com"));
    // Either two or three pages are accepted, because the exact page count depends on the layout.
    EXPECT_TRUE(texto.contains("Página 1 de 3") || texto.contains("Página 1 de 2")) << texto.left(400).toStdString();
    const auto info = pdf::info(arquivo);
    EXPECT_EQ(info.value("Title"), "Relatório de Clientes");
    // 595 x 842 points is A4 in portrait.
    EXPECT_TRUE(info.value("Page size").contains("595 x 842")) << "A4 portrait";
}

TEST_F(RelClientes, ExcelExportsEveryColumn)
{
    cliente(1, "Ana", "3333-1111", "", "", "", "ana@ex.com");
    QTemporaryDir saida;
    definirPastaBaseDeSaida(saida.path());
    QString aberto;
    // The stub records the path instead of opening a program. The real actions are restored before
    // any assertion can return early.
    acoesDesktop().abrirArquivo = [&](const QString &p) { aberto = p; return true; };
    DialogosRoteiro roteiro;
    TFrRelClientes tela;
    tela.BuExcelClick();
    restaurarAcoesDesktop();
    ASSERT_FALSE(aberto.isEmpty()) << (roteiro.mostrados().isEmpty() ? std::string() : roteiro.ultimo().texto.toStdString());
    EXPECT_TRUE(aberto.endsWith(".xlsx"));
    EXPECT_TRUE(QFile::exists(aberto));
}

// This machine has no desktop program for spreadsheets: the real xdg-open
// answers that nothing opened the file, and the user is told where it is.
// The environment is emptied of desktop hints so that no program anywhere
// could take the file.
TEST_F(RelClientes, ExcelWithoutADesktopProgramSaysWhereTheFileIs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open not installed";
    cliente(1, "Ana", "3333-1111", "", "", "", "ana@ex.com");
    QTemporaryDir saida, casa;
    definirPastaBaseDeSaida(saida.path());
    const char *nomes[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "DISPLAY",
                           "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                           "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP",
                           "DBUS_SESSION_BUS_ADDRESS", "BROWSER"};
    // Saves every variable, or notes that it was absent, so the environment can be put back
    // exactly after the click.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> antes;
    for (const char *n : nomes)
        antes.emplace_back(n, qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt);
    for (const char *n : nomes)
        qunsetenv(n);
    // Points HOME and the XDG directories at an empty temporary folder, so xdg-open finds no file
    // associations.
    const QByteArray vazio = QFile::encodeName(casa.path());
    for (const char *n : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        qputenv(n, vazio);
    qputenv("BROWSER", vazio + "/sem-navegador");

    // Restores the real desktop actions, so the click runs the real xdg-open rather than a stub.
    restaurarAcoesDesktop();
    DialogosRoteiro roteiro;
    TFrRelClientes tela;
    tela.BuExcelClick();
    // The environment and the output folder are restored before the assertions, so a failing
    // ASSERT does not leave them changed for later tests.
    for (const auto &[n, v] : antes) {
        if (v)
            qputenv(n, *v);
        else
            qunsetenv(n);
    }
    definirPastaBaseDeSaida({});

    ASSERT_EQ(roteiro.mostrados().size(), 1);
    const QString texto = roteiro.ultimo().texto;
    // Exactly one spreadsheet must be written to the Planilhas folder, and the message must name
    // its path with native separators.
    const QStringList planilhas = QDir(saida.filePath(QStringLiteral("Planilhas"))).entryList({QStringLiteral("*.xlsx")});
    ASSERT_EQ(planilhas.size(), 1);
    EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(QDir(saida.filePath(QStringLiteral("Planilhas"))).filePath(planilhas[0]))))
        << texto.toStdString();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível abrir o programa de planilhas."))) << texto.toStdString();
}
