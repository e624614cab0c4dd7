// "Importar e Exportar Cheques" driven through its handlers: a file exported
// by one installation and imported by another.
#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/values/DataHora.h"
#include "maintenance/TFrSincronizar.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace keva;

namespace {

// Two installations, each with its own database: origem holds client 7 and three of its cheques,
// while destino starts empty. Screens read whichever data module definirDM last named, so a test
// switches to destino before it builds the importing screen.
class TelaSincronizar : public ::testing::Test {
protected:
    void SetUp() override
    {
        origem = std::make_unique<teste::BancoApp>();
        destino = std::make_unique<teste::BancoApp>();
        BancoDados &a = origem->bd();
        a.executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (7, 'Ana')"));
        // For i = 1..3 this writes cheque numbers 000001 to 000003 with values 100, 200 and 300.
        // Each cheque's registration and change stamps are both 08:00 UTC on 1, 2 and 3 Jan 2026.
        for (int i = 1; i <= 3; ++i)
            a.executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, COD_CLI, cod_sit, Valor, Nome, DT_CADASTRO, DT_ALTERACAO) "
                                      "VALUES ('001', '1', '2', :N, 7, 1, :V, 'Titular', :D, :D)"),
                       {{QStringLiteral("N"), QStringLiteral("00000%1").arg(i)},
                        {QStringLiteral("V"), Money::fromUnits(i * 100)},
                        {QStringLiteral("D"), QDateTime(QDate(2026, 1, i), QTime(8, 0), QTimeZone::utc())}});
        // FormShow shows this name in EdLocal, and the importing side reads it back from the file
        // as EdOrigem.
        origem->dm().ini().escreverTexto(QStringLiteral("Exportar"), QStringLiteral("Local"), QStringLiteral("Matriz"));
        definirDM(&origem->dm());
    }
    // Cleared before the fixture's members are destroyed, so no screen is left pointing at a
    // deleted data module.
    void TearDown() override { definirDM(nullptr); }

    // The export through the screen; returns the file written.
    QString exportar(TFrSincronizar &fr)
    {
        // Queued before the click because BuExportarClick asks for the folder while it runs.
        roteiro.responderEscolherPasta(pasta.path());
        fr.BuExportarClick();
        // The name follows the day the test runs, e.g. Cheques_2026_01_05.xml on 5 Jan 2026.
        return pasta.filePath(QStringLiteral("Cheques_") + hoje().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".xml"));
    }
    qint64 chequesNoDestino() { return destino->bd().escalar(QStringLiteral("SELECT count(*) FROM Cheque")).inteiro(); }

    std::unique_ptr<teste::BancoApp> origem, destino;
    QTemporaryDir pasta;
    DialogosRoteiro roteiro;
};

} // namespace

// "Movimentados entre" with its end before its start is refused, naming
// nothing to export; the same day is a period.
TEST_F(TelaSincronizar, AnInvertedPeriodIsRefused)
{
    TFrSincronizar fr;
    fr.FormShow();
    fr.RbEntreDatas->setChecked(true);
    // Only cheque 2 carries 2 Jan 2026, so the one-day period lists exactly one row.
    const struct { const char *de, *ate; bool recusa; int linhas; } casos[] = {
        {"02/01/2026", "01/01/2026", true, 0}, {"02/01/2026", "02/01/2026", false, 1}};
    for (const auto &c : casos) {
        fr.EdDataIni->setText(QString::fromLatin1(c.de));
        fr.EdDataFim->setText(QString::fromLatin1(c.ate));
        // Cleared for each case so contains() sees only this search's messages.
        roteiro.limpar();
        fr.BuPesquisarClick();
        EXPECT_EQ(roteiro.textos().contains(QStringLiteral("A data final é anterior à data inicial.")), c.recusa) << c.de;
        EXPECT_EQ(fr.GrExportar->model()->rowCount(), c.linhas) << c.de;
        EXPECT_EQ(fr.BuExportar->isEnabled(), !c.recusa);
    }
}

TEST_F(TelaSincronizar, ExportThenImportInAnotherInstallation)
{
    TFrSincronizar fr;
    fr.FormShow();
    EXPECT_EQ(fr.EdLocal->text(), QStringLiteral("Matriz"));
    // Both buttons stay disabled until a search lists something or a file is opened.
    EXPECT_FALSE(fr.BuExportar->isEnabled());
    EXPECT_FALSE(fr.BuImportar->isEnabled());
    // With no period chosen, the search lists all three cheques.
    fr.BuPesquisarClick();
    EXPECT_EQ(fr.GrExportar->model()->rowCount(), 3);
    EXPECT_TRUE(fr.BuExportar->isEnabled());
    EXPECT_EQ(fr.GrExportar->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Titular"));

    const QString arquivo = exportar(fr);
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("3 cheques exportados em:\n") + arquivo);
    // The chosen folder is remembered for the next export, and the local name is kept as it was.
    EXPECT_EQ(origem->dm().ini().lerTexto(QStringLiteral("Exportar"), QStringLiteral("destino")), pasta.path());
    EXPECT_EQ(origem->dm().ini().lerTexto(QStringLiteral("Exportar"), QStringLiteral("Local")), QStringLiteral("Matriz"));
    EXPECT_EQ(fr.EdLocal->text() + QStringLiteral(".xml"), arquivo);

    // the other installation
    definirDM(&destino->dm());
    // Built after the switch, so it reads and writes destino's database and settings.
    TFrSincronizar outra;
    outra.FormShow();
    roteiro.responderAbrirArquivo(arquivo);
    outra.BuAbrirClick();
    EXPECT_EQ(outra.EdOrigem->text(), QStringLiteral("Matriz"));
    EXPECT_EQ(outra.EdDados->text(), QStringLiteral("Todos"));
    EXPECT_EQ(outra.EdQuantidades->text(), QStringLiteral("3"));
    EXPECT_EQ(outra.GrImportar->model()->rowCount(), 3);
    // Importar/Origem keeps the folder, not the file.
    EXPECT_EQ(destino->dm().ini().lerTexto(QStringLiteral("Importar"), QStringLiteral("Origem")), pasta.path());
    ASSERT_TRUE(outra.BuImportar->isEnabled());
    outra.BuImportarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Importação de cheques concluída:\n3 novos\n0 alterados\n0 ignorados(já estavam cadastrados)"));
    // The bar ends at the record count, one step per cheque.
    EXPECT_EQ(outra.PbProgresso->value(), 3);
    EXPECT_EQ(chequesNoDestino(), 3);
    // DISTINCT yields a single value, so every imported cheque carries the exporting
    // installation's local name.
    EXPECT_EQ(destino->bd().escalar(QStringLiteral("SELECT DISTINCT LOCAL_EXPORTADO FROM Cheque")).texto(), QStringLiteral("Matriz"));

    // Importing the same file again: all three match cheques already in destino and are skipped,
    // with none added or changed.
    outra.BuImportarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Importação de cheques concluída:\n0 novos\n0 alterados\n3 ignorados(já estavam cadastrados)"));
}

TEST_F(TelaSincronizar, CancelledImportKeepsNothingAndAForeignFileIsTold)
{
    TFrSincronizar fr;
    fr.FormShow();
    const QString arquivo = exportar(fr);
    definirDM(&destino->dm());
    TFrSincronizar outra;
    outra.FormShow();
    // No file has been opened yet, so there is nothing to import.
    outra.BuImportarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Não tem Cheques para ser importados"));

    roteiro.responderAbrirArquivo(arquivo);
    outra.BuAbrirClick();
    // "Cancelar" pressed while the records are processed
    QTimer::singleShot(0, outra.BuCancelar, [&] {
        EXPECT_TRUE(outra.importando());
        outra.BuCancelar->click();
    });
    outra.BuImportarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Importação cancelada; nenhum cheque foi importado."));
    // After a cancel, none of the records already processed are kept.
    EXPECT_EQ(chequesNoDestino(), 0);
    EXPECT_TRUE(outra.BuFechar->isEnabled());

    QFile estranho(pasta.filePath(QStringLiteral("estranho.xml")));
    ASSERT_TRUE(estranho.open(QIODevice::WriteOnly));
    // This is well-formed XML, but its root is not the exchange format, so opening it fails with
    // an error.
    estranho.write("<?xml version=\"1.0\"?><planilha/>");
    estranho.close();
    roteiro.responderAbrirArquivo(estranho.fileName());
    outra.BuAbrirClick();
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QStringLiteral("nada foi importado")));
    // The failed open also drops the previously opened file from the grid and disables import.
    EXPECT_FALSE(outra.BuImportar->isEnabled());
    EXPECT_EQ(outra.GrImportar->model()->rowCount(), 0);
}
