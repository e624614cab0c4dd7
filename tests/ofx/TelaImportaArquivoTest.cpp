// The import screen driven through its handlers, dialogs answered by script.
#include "ofx/TFrImportaArquivo.h"

#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;

namespace {

QString dados(const char *nome) { return QStringLiteral(KEVA_OFX_DADOS "/") + QLatin1String(nome); }

// Each test gets a database, the user code "1" and a fresh import screen already shown.
class TelaImporta : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = QStringLiteral("1");
        fr = std::make_unique<TFrImportaArquivo>();
        fr->FormShow();
    }
    // Queues the file path as the answer to the next open-file dialog, then clicks the locate
    // button. tela lets a screen shown by the registry be driven in the same way.
    void abrir(const char *nome, TFrImportaArquivo *tela = nullptr)
    {
        roteiro.responderAbrirArquivo(dados(nome));
        (tela ? tela : fr.get())->BuLocalizarArquivoClick();
    }
    // Counts every row of MOVCONTAS, the imported movements.
    int movimentos() { return int(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTAS")).inteiro()); }
    // Reads a cell of the screen's list through its model. An empty income or expense column gives
    // an invalid QVariant.
    QVariant celula(int linha, int coluna)
    {
        const QAbstractItemModel *m = fr->GrLista->model();
        return m->data(m->index(linha, coluna));
    }

    // Answers the screen's dialogs from a script and records each one shown.
    DialogosRoteiro roteiro;
    std::unique_ptr<TFrImportaArquivo> fr;
};

} // namespace

TEST_F(TelaImporta, CarregaOExtrato)
{
    EXPECT_EQ(fr->windowTitle(), u"Importa Arquivos do Banco (OFX)");
    EXPECT_FALSE(fr->BuImportar->isEnabled());
    // Both cash registers are offered, and none is chosen before a statement is opened.
    ASSERT_EQ(fr->CbCaixa->count(), 2);
    EXPECT_EQ(fr->CbCaixa->itemText(0), u"Caixa");
    EXPECT_EQ(fr->CbCaixa->itemText(1), u"Conta Corrente Banco");
    EXPECT_EQ(fr->CbCaixa->currentIndex(), -1);

    abrir("itau_sgml_1252.ofx");
    EXPECT_EQ(roteiro.ultimo().titulo, u"Localizar Arquivo");
    EXPECT_EQ(roteiro.ultimo().filtro, u"Arquivo OFX (*.ofx);;Arquivo OFC (*.ofc)");
    EXPECT_TRUE(fr->EdArquivo->text().endsWith(u"itau_sgml_1252.ofx"));
    EXPECT_EQ(fr->EdConta->text(), u"12345-6");
    EXPECT_EQ(fr->EdBanco->text(), u"Banco Itaú");
    EXPECT_EQ(fr->CbCaixa->currentIndex(), -1); // no cash register knows the account yet
    ASSERT_EQ(fr->GrLista->model()->rowCount(), 4);
    EXPECT_EQ(fr->GrLista->model()->headerData(1, Qt::Horizontal).toString(), u"Histórico");
    // a debit has no income and the other way round
    EXPECT_EQ(celula(0, 0).toDate(), QDate(2020, 8, 15));
    EXPECT_EQ(celula(0, 1).toString(), u"PAGTO ÁGUA E LUZ");
    EXPECT_EQ(celula(0, 2).toString(), u"REF-9");
    EXPECT_FALSE(celula(0, 3).isValid());
    EXPECT_EQ(celula(0, 4).value<Money>(), Money::fromUnits(150));
    EXPECT_EQ(celula(1, 3).value<Money>(), Money::fromCents(250050));
    EXPECT_FALSE(celula(1, 4).isValid());
    // Income is 2500,50 + 100 = 2600,50 and expense is 150 + 11,76 = 161,76. The balance is
    // 2600,50 - 161,76 = 2438,74, shown in blue because it is positive.
    EXPECT_EQ(fr->LbTotalReceitas->text(), u"2.600,50");
    EXPECT_EQ(fr->LbTotalDespesas->text(), u"161,76");
    EXPECT_EQ(fr->LbTotalSaldo->text(), u"2.438,74");
    EXPECT_EQ(fr->LbTotalSaldo->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(fr->BuImportar->isEnabled());
    EXPECT_EQ(roteiro.mostrados().size(), 1); // only the file dialog
}

TEST_F(TelaImporta, TransacoesIgnoradasESaldoNegativo)
{
    abrir("cortado_sem_quebras.ofx");
    EXPECT_EQ(fr->GrLista->model()->rowCount(), 1);
    // The cut transaction is reported in a message naming its line. The balance of the one read
    // item, -5,50, is shown in red.
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(u"1 transação do arquivo não pôde ser lida"));
    EXPECT_TRUE(roteiro.ultimo().texto.contains(u"linha 1:"));
    EXPECT_EQ(fr->LbTotalSaldo->text(), u"-5,50");
    EXPECT_EQ(fr->LbTotalSaldo->palette().color(QPalette::WindowText), QColor(Qt::red));

    abrir("invalidos.ofx");
    EXPECT_EQ(fr->GrLista->model()->rowCount(), 1);
    // The four unreadable transactions are listed with their lines and the text that failed.
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(u"4 transações do arquivo"));
    EXPECT_TRUE(roteiro.ultimo().texto.contains(u"linha 18: valor inválido \"-1.234,56\""));
    EXPECT_TRUE(celula(0, 3).isValid()); // zero shown as income
    EXPECT_FALSE(celula(0, 4).isValid());
}

// Another extension loads nothing; a file without <OFX> gives an empty list and no message.
TEST_F(TelaImporta, ArquivoQueNaoEExtrato)
{
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("extrato.txt"));
    QFile::copy(dados("itau_sgml_1252.ofx"), txt);
    roteiro.responderAbrirArquivo(txt);
    // A .txt file is loaded into the field, but nothing is read even though its contents are a
    // statement.
    fr->BuLocalizarArquivoClick();
    EXPECT_TRUE(fr->EdArquivo->text().endsWith(u"extrato.txt"));
    EXPECT_EQ(fr->GrLista->model()->rowCount(), 0);

    const QString vazio = dir.filePath(QStringLiteral("vazio.OFX"));
    QFile f(vazio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The extension is written in upper case and is still accepted. The file has a <STMTTRN> but
    // no <OFX>, so nothing is read.
    f.write("OFXHEADER:100\n<STMTTRN>\n");
    f.close();
    roteiro.responderAbrirArquivo(vazio);
    fr->BuLocalizarArquivoClick();
    EXPECT_EQ(fr->GrLista->model()->rowCount(), 0);
    EXPECT_FALSE(fr->BuImportar->isEnabled());
    // The two dialogs are the two open-file dialogs; no message is shown for either file.
    EXPECT_EQ(roteiro.mostrados().size(), 2);
}

// Import into a chosen cash register; the next statement of the account proposes it.
TEST_F(TelaImporta, ImportaEAprendeOCaixa)
{
    abrir("itau_sgml_1252.ofx");
    // Without a cash register chosen, the import is refused with a message and nothing is written.
    fr->BuImportarClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Informe o Caixa de Destino");
    EXPECT_EQ(movimentos(), 0);
    EXPECT_EQ(fr->Tag, 0);

    fr->CbCaixa->setCurrentIndex(fr->CbCaixa->findText(QStringLiteral("Conta Corrente Banco")));
    fr->BuImportarClick();
    // A successful import sets Tag 1 and accepts the dialog. The period spans the earliest and
    // latest dates, 15 to 18 August.
    EXPECT_EQ(fr->Tag, 1);
    EXPECT_EQ(fr->result(), int(QDialog::Accepted));
    EXPECT_EQ(fr->codCaixa(), 2);
    EXPECT_EQ(fr->DataInicial, QDate(2020, 8, 15));
    EXPECT_EQ(fr->DataFinal, QDate(2020, 8, 18));
    EXPECT_EQ(movimentos(), 4);

    // Showing the screen again clears the list, the account and Tag.
    fr->FormShow();
    EXPECT_EQ(fr->Tag, 0);
    EXPECT_EQ(fr->GrLista->model()->rowCount(), 0);
    EXPECT_EQ(fr->EdConta->text(), u"");
    abrir("itau_sgml_1252.ofx");
    // The cash register used before for account 12345-6 is proposed without being chosen.
    EXPECT_EQ(fr->codCaixa(), 2);
    fr->BuImportarClick();
    EXPECT_EQ(movimentos(), 4); // the line without a document too is known by its FITID
}

// Cancelar during the import: nothing written, the screen stays open.
TEST_F(TelaImporta, CancelarNaoDeixaImportacaoParcial)
{
    abrir("itau_sgml_1252.ofx");
    fr->CbCaixa->setCurrentIndex(0);
    bool importando = false;
    // The timer fires from the event loop that runs during the import. It checks the import state
    // and buttons mid-import, then clicks Cancelar.
    QTimer::singleShot(0, fr.get(), [&] {
        importando = fr->importando() && fr->BuCancelar->isEnabled() && !fr->BuFechar->isEnabled();
        fr->BuCancelar->click();
    });
    fr->BuImportarClick();
    EXPECT_TRUE(importando);
    EXPECT_EQ(roteiro.ultimo().texto, u"Importação cancelada; nenhum lançamento foi importado.");
    EXPECT_EQ(movimentos(), 0);
    // The account is not linked to cash register 1 after the cancel.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT NUM_CONTA FROM MOV_CAIXA WHERE COD_CAIXA = 1")).texto(), u"");
    EXPECT_EQ(fr->Tag, 0);
    EXPECT_TRUE(fr->BuFechar->isEnabled());
    EXPECT_FALSE(fr->BuCancelar->isEnabled());
}

// What the movement screen calls: the screen from the registry, its results.
TEST_F(TelaImporta, ImportarDevolveOsResultados)
{
    RegistroTelasLocal registro;
    // The registry runs this callback in place of showing the dialog. The callback drives the
    // screen it was given and reports its result.
    registro.definirExibicao([this](QDialog &t) {
        auto &tela = dynamic_cast<TFrImportaArquivo &>(t);
        tela.FormShow();
        abrir("caixa_xml_utf8.ofx", &tela);
        // The cash register is chosen by its code, 1, rather than by its text.
        tela.CbCaixa->setCurrentIndex(tela.CbCaixa->findData(1));
        tela.BuImportarClick();
        return tela.result();
    });
    int caixa = 0;
    QDate inicio, fim;
    // On acceptance, importar fills the cash register and period from the screen.
    ASSERT_TRUE(TFrImportaArquivo::importar(nullptr, caixa, inicio, fim));
    EXPECT_EQ(caixa, 1);
    EXPECT_EQ(inicio, QDate(2021, 2, 5));
    EXPECT_EQ(fim, QDate(2021, 2, 10));

    // A rejected dialog makes importar return false and leaves caixa as it was.
    registro.definirExibicao([](QDialog &t) {
        dynamic_cast<TFrImportaArquivo &>(t).FormShow();
        return int(QDialog::Rejected);
    });
    caixa = 7;
    EXPECT_FALSE(TFrImportaArquivo::importar(nullptr, caixa, inicio, fim));
    EXPECT_EQ(caixa, 7);
}

// A statement with a memo in CDATA and a transaction listed twice: the list
// shows the memo and the transaction once, the user is told which line
// repeats which; imported twice, nothing is written the second time. A card
// statement listed newest first gives the period earliest to latest.
TEST_F(TelaImporta, MemoEmCdataRepetidaEPeriodo)
{
    abrir("xml_cdata_repetida.ofx");
    // Six transactions are in the file, but the repeat is listed once.
    ASSERT_EQ(fr->GrLista->model()->rowCount(), 5);
    EXPECT_EQ(celula(0, 1).toString(), u"EFTPOS WDL HANDYWAY ALD 2 </MEMO> & CO");
    EXPECT_EQ(roteiro.ultimo().texto, u"1 transação aparece repetida no arquivo e será importada uma vez só:\n"
                                      u"linha 42: repete a transação da linha 33 (FITID \"202303030001\")");
    EXPECT_EQ(fr->LbTotalDespesas->text(), u"77,90"); // the repeat once
    fr->CbCaixa->setCurrentIndex(fr->CbCaixa->findData(2));
    fr->BuImportarClick();
    EXPECT_EQ(fr->Tag, 1);
    // The second import of the same file finds all five already present and writes none.
    EXPECT_EQ(movimentos(), 5);
    fr->FormShow();
    abrir("xml_cdata_repetida.ofx");
    fr->BuImportarClick();
    EXPECT_EQ(movimentos(), 5);

    fr->FormShow();
    abrir("cartao_sem_documento.ofx");
    fr->CbCaixa->setCurrentIndex(fr->CbCaixa->findData(1));
    fr->BuImportarClick();
    EXPECT_EQ(fr->DataInicial, QDate(2024, 4, 2));
    EXPECT_EQ(fr->DataFinal, QDate(2024, 4, 28));
    // The card statement adds its seven transactions to the five already imported. Its period runs
    // earliest to latest though the file lists newest first.
    EXPECT_EQ(movimentos(), 12);
}
