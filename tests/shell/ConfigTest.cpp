/*
 * Tests of the configuration dialog opened from the main window's "Configuracao" action. Each case
 * seeds the Config row, the ini's [Figura] keys or some cheques, then opens TFrConfig through a
 * local screen registry whose display lambda plays the user in place of a modal run. Afterwards it
 * reads the Config row, the ini and the main window back. DialogosRoteiro holds the queued answers
 * to questions and records every message shown. criarMenu must run before configurar, because the
 * dialog is reached only through the menu's action.
 */
#include "shell/Comandos.h"
#include "shell/TFrConfig.h"
#include "shell/TFrMenu.h"

#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace keva;

namespace {

// Fixture that owns a scripted dialog source and, once criarMenu runs, a main window over the test
// database.
class Configuracao : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        teste::TesteComBanco::SetUp();
        roteiro = std::make_unique<DialogosRoteiro>();
    }
    // The window is released first, then the script, both before the base teardown, so nothing
    // built here outlives the database fixture.
    void TearDown() override
    {
        menu.reset();
        roteiro.reset();
        teste::TesteComBanco::TearDown();
    }
    // Reads one column of row 0 of Config, so it relies on the table holding a single row.
    Valor config(const char *coluna) { return bd().consultar("SELECT * FROM Config").valor(0, QLatin1String(coluna)); }
    // Inserts a cheque of 100 units; passing an empty Valor stores a null operator.
    void cheque(const Valor &operador)
    {
        bd().executar("INSERT INTO Cheque (Valor, Operador) VALUES (:V, :O)", {{"V", Money::fromUnits(100)}, {"O", operador}});
    }
    // Operators in insertion order, with null mapped to 99 so it stays distinct from -1, 0 and 1.
    // For example, cheques with 1, null, 1, -1 read as {1, 99, 1, -1}.
    QList<qint64> operadores()
    {
        const Linhas l = bd().consultar("SELECT Operador FROM Cheque ORDER BY ID");
        QList<qint64> r;
        for (int i = 0; i < l.quantidade(); ++i)
            r << (l.valor(i, 0).ehNulo() ? 99 : l.valor(i, 0).inteiro());
        return r;
    }
    // Saves a 40×30 solid red image in the given format inside the installation folder and returns
    // its path. A failed save fails the test but still returns the path.
    QString imagem(const char *nome, const char *formato)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        const QString caminho = QDir(app().pasta()).filePath(QLatin1String(nome));
        EXPECT_TRUE(img.save(caminho, formato));
        return caminho;
    }
    QByteArray bytes(const QString &caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Replaces any earlier window; the empty hooks leave login and ending to their defaults.
    TFrMenu &criarMenu()
    {
        menu = std::make_unique<TFrMenu>(TFrMenu::Ganchos{});
        ligarComandos(*menu);
        return *menu;
    }
    // Runs the "Configuracao" action; `noTela` plays the user on the screen.
    void configurar(const std::function<void(TFrConfig &)> &noTela)
    {
        // While this registry lives, a shown dialog is handed to the lambda. The lambda runs
        // FormShow to load the row, lets noTela act, and returns the dialog's result as its exit
        // code. The cast assumes the action shows only a TFrConfig.
        RegistroTelasLocal registro;
        registro.definirExibicao([&](QDialog &t) {
            auto &fr = static_cast<TFrConfig &>(t);
            fr.FormShow();
            noTela(fr);
            return fr.result();
        });
        menu->acao("Configuracao")->trigger();
    }

    std::unique_ptr<DialogosRoteiro> roteiro;
    std::unique_ptr<TFrMenu> menu;
};

} // namespace

TEST_F(Configuracao, ShowingLoadsTheRowAndThePictureSettings)
{
    // The amounts test display formats. 1234,5 appears as "1.234,50", -2 as "(2,00)" with the sign
    // in parentheses, and the rate 3,5 as "R$ 3,50". An operator of -1 selects the discount
    // option.
    bd().executar("UPDATE Config SET nome = 'Loja KEVA', textCliente = 'Paciente', PercMulta = :M, PercJuroMes = :J, ValorTaxa = :T, "
                  "CampoJuro = 'VencimentoHoje', JuroOperador = :O, UsarLimite = 1, UsarAssis = 0",
                  {{"M", Money::parse("1234,5").value()}, {"J", Money::parse("-2").value()}, {"T", Money::parse("3,5").value()},
                   {"O", Money::fromUnits(-1)}});
    dm().ini().escreverInteiro("Figura", "Opcao", 2);
    dm().ini().escreverTexto("Figura", "Local", "/fotos/logo.jpg");
    // Shown directly rather than through the menu, so the real show path sets the title, page and
    // focus.
    TFrConfig fr;
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fr));
    EXPECT_EQ(fr.windowTitle(), "Configuração");
    EXPECT_EQ(fr.PcPaginas->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
    EXPECT_TRUE(fr.emEdicao());
    EXPECT_EQ(fr.EdNome->text(), "Loja KEVA");
    EXPECT_EQ(fr.EdTextCliente->text(), "Paciente");
    EXPECT_EQ(fr.EdPercMulta->text(), "1.234,50");
    EXPECT_EQ(fr.EdPercJuroMes->text(), "(2,00)");
    EXPECT_EQ(fr.EdValorTaxa->text(), "R$ 3,50");
    EXPECT_EQ(fr.CbCampoJuro->currentText(), "Vencimento até hoje");
    EXPECT_EQ(fr.CbJuroOperador->currentText(), "Descontar do Valor do Cheque");
    EXPECT_TRUE(fr.CkUsarLimite->isChecked());
    EXPECT_FALSE(fr.CkUsarAssis->isChecked());
    EXPECT_TRUE(fr.RbLocalizarArquivo->isChecked());
    EXPECT_EQ(fr.EdArquivo->text(), "/fotos/logo.jpg");
    EXPECT_TRUE(fr.EdArquivo->isEnabled());
    EXPECT_TRUE(fr.BuAbrir->isEnabled());

    fr.RbNaoMostrar->click();
    EXPECT_FALSE(fr.EdArquivo->isEnabled());
    EXPECT_FALSE(fr.BuAbrir->isEnabled());
    fr.RbLocalizarArquivo->click();
    // The queued file-dialog answer is picked up by BuAbrir. The recorded start folder is the
    // directory of the current path, so "/fotos/logo.jpg" gives "/fotos".
    roteiro->responderAbrirArquivo("/outra/pasta/Foto.BMP");
    fr.BuAbrir->click();
    EXPECT_EQ(fr.EdArquivo->text(), "/outra/pasta/Foto.BMP");
    EXPECT_EQ(roteiro->ultimo().caminho, "/fotos");
}

TEST_F(Configuracao, SwitchingTheOperationRewritesTheOperatorOfTheCheques)
{
    // An operator of 1 is the "add to the cheque value" option; the variables are reloaded so dm()
    // starts from it.
    bd().executar("UPDATE Config SET JuroOperador = :O", {{"O", Money::fromUnits(1)}});
    dm().AtualizarVariaveisJuro();
    ASSERT_EQ(dm().JuroOperador, 1);
    cheque(1);
    cheque(Valor());
    cheque(1);
    cheque(-1);
    criarMenu();
    configurar([&](TFrConfig &fr) {
        EXPECT_EQ(fr.CbJuroOperador->currentText(), "Somar ao Valor do Cheque");
        // Index 1 is the discount option, stored as -1. Of the cheques 1, null, 1, -1, each
        // non-null one becomes -1.
        fr.CbJuroOperador->setCurrentIndex(1);
        fr.EdNome->setText("Nova Loja");
        roteiro->responder(true, "Confirma a alteração?");
        fr.BuOkClick();
        EXPECT_EQ(fr.result(), QDialog::Accepted);
        EXPECT_FALSE(fr.emEdicao());
    });
    EXPECT_EQ(config("JuroOperador").dinheiro(), Money::fromUnits(-1));
    EXPECT_EQ(config("nome").texto(), "Nova Loja");
    EXPECT_EQ(dm().JuroOperador, -1) << "the variables are read again";
    EXPECT_EQ(operadores(), (QList<qint64>{-1, 99, -1, -1})) << "a cheque without an operator keeps none";
}

TEST_F(Configuracao, SavingWithNoOperationChosenKeepsTheCheques)
{
    // a new installation: Config.JuroOperador is empty
    ASSERT_TRUE(config("JuroOperador").ehNulo());
    // Cheques with both signs, to show that saving with no operator chosen leaves them as they
    // were.
    cheque(1);
    cheque(-1);
    criarMenu();
    configurar([&](TFrConfig &fr) {
        EXPECT_EQ(fr.CbJuroOperador->currentIndex(), -1);
        fr.EdNome->setText("Loja Nova");
        roteiro->responder(true, "Confirma a alteração?");
        fr.BuOkClick();
    });
    EXPECT_EQ(config("nome").texto(), "Loja Nova");
    EXPECT_EQ(operadores(), (QList<qint64>{1, -1})) << "nothing turns the cheques' operator to 0";
}

TEST_F(Configuracao, AnUnsupportedPictureIsRefusedAndNothingIsStored)
{
    const QString png = imagem("logo.png", "PNG");
    criarMenu();
    configurar([&](TFrConfig &fr) {
        // Option 2 is the "locate a file" choice that makes the path box count.
        fr.definirOpcaoFigura(2);
        fr.EdArquivo->setText(png);
        fr.EdNome->setText("Não deve gravar");
        roteiro->responder(true, "Confirma a alteração?");
        fr.BuOkClick();
        EXPECT_EQ(roteiro->ultimo().texto, "Formado de imagem não suportado! Formato suportado: Jpeg ou Bitmap");
        EXPECT_TRUE(fr.emEdicao()) << "the row stays in edit mode";
        EXPECT_NE(fr.result(), QDialog::Accepted);
    });
    // The refusal leaves the Config row untouched: no picture, and the name of a new installation
    // stays empty.
    EXPECT_TRUE(config("Imagem").ehNulo());
    EXPECT_EQ(config("nome").texto(), "");
    // the ini keys were already written
    EXPECT_EQ(dm().ini().lerInteiro("Figura", "Opcao"), 2);
    EXPECT_EQ(dm().ini().lerTexto("Figura", "Local"), png);

    // a file without extension, and a file that cannot be read
    for (const QString &caminho : {QDir(app().pasta()).filePath("semextensao"), QDir(app().pasta()).filePath("falta.jpg")}) {
        // Clears the records from the previous round, so exactly two messages are expected: the
        // unlabelled confirmation question and then the error.
        roteiro->limpar();
        configurar([&](TFrConfig &fr) {
            fr.EdArquivo->setText(caminho);
            roteiro->responder(true);
            fr.BuOkClick();
            EXPECT_TRUE(fr.emEdicao());
        });
        ASSERT_EQ(roteiro->mostrados().size(), 2);
        EXPECT_EQ(roteiro->ultimo().titulo, TituloErro);
        EXPECT_TRUE(config("Imagem").ehNulo());
    }
}

TEST_F(Configuracao, AStoredPictureIsDecodedByTheExtensionOfTheInstallationsPath)
{
    const QString jpeg = imagem("logo.jpeg", "JPEG");
    const QString bmp = imagem("LOGO.BMP", "BMP");
    TFrMenu &m = criarMenu();
    for (const QString &caminho : {jpeg, bmp}) {
        SCOPED_TRACE(caminho.toStdString());
        // The pixmap is cleared so that the visibility checked below comes from the load after
        // saving.
        m.figura()->setPixmap(QPixmap());
        configurar([&](TFrConfig &fr) {
            fr.RbLocalizarArquivo->click();
            fr.EdArquivo->setText(caminho);
            roteiro->responder(true);
            fr.BuOkClick();
        });
        // The menu decodes these bytes by the extension of the ini's [Figura] Local path, which
        // saving has just set to this file.
        EXPECT_EQ(config("Imagem").binario(), bytes(caminho)) << "the file's bytes, as they are";
        EXPECT_TRUE(m.figuraVisivel());
        EXPECT_EQ(m.figura()->pixmap().size(), QSize(40, 30));
    }
    // the BMP bytes read as JPEG show nothing
    dm().ini().escreverTexto("Figura", "Local", "/x/logo.jpg");
    // The stored bytes are still those of the BMP from the last loop round, while the ini now
    // names a .jpg, so decoding fails.
    m.figura()->setPixmap(QPixmap());
    m.MostraFiguraBD();
    EXPECT_FALSE(m.figuraVisivel());
    // another installation, without [Figura] Local, shows no stored picture
    dm().ini().escreverTexto("Figura", "Local", "");
    m.MostraFiguraBD();
    EXPECT_FALSE(m.figuraVisivel());

    // an empty path box removes the stored picture
    configurar([&](TFrConfig &fr) {
        fr.RbLocalizarArquivo->click();
        fr.EdArquivo->clear();
        roteiro->responder(true);
        fr.BuOkClick();
    });
    EXPECT_TRUE(config("Imagem").ehNulo());
}

TEST_F(Configuracao, NoPictureThenTheBuiltInOneStaysHiddenUntilTheNextStart)
{
    TFrMenu &m = criarMenu();
    ASSERT_TRUE(m.figuraVisivel());
    auto escolher = [&](QRadioButton *TFrConfig::*opcao) {
        configurar([&](TFrConfig &fr) {
            (fr.*opcao)->click();
            roteiro->responder(true);
            fr.BuOkClick();
        });
    };
    // Hiding takes effect at once in the open window.
    escolher(&TFrConfig::RbNaoMostrar);
    EXPECT_FALSE(m.figuraVisivel());
    // Choosing the built-in picture writes option 0 but does not show it in this window; only a
    // new window does.
    escolher(&TFrConfig::RbImagemPadrao);
    EXPECT_EQ(dm().ini().lerInteiro("Figura", "Opcao"), 0);
    EXPECT_FALSE(m.figuraVisivel());
    EXPECT_TRUE(criarMenu().figuraVisivel());
}

TEST_F(Configuracao, LimitsSwitchedOnShowDefinirLimitesAtOnce)
{
    TFrMenu &m = criarMenu();
    m.show();
    EXPECT_FALSE(m.acao("AcDefinirLimites")->isVisible());
    configurar([&](TFrConfig &fr) {
        // The page is switched before the box is ticked, as a user would do.
        fr.PcPaginas->setCurrentIndex(2);
        fr.CkUsarLimite->setChecked(true);
        roteiro->responder(true);
        fr.BuOkClick();
    });
    EXPECT_EQ(config("UsarLimite").inteiro(), 1);
    EXPECT_TRUE(dm().UsarLimite);
    // The action's visibility follows dm().UsarLimite straight after saving, with no restart.
    EXPECT_TRUE(m.acao("AcDefinirLimites")->isVisible());
}

TEST_F(Configuracao, NothingIsSavedWithoutConfirmationOrAfterFechar)
{
    bd().executar("UPDATE Config SET nome = 'Loja', PercJuroMes = :J", {{"J", Money::parse("2,3456").value()}});
    criarMenu();
    configurar([&](TFrConfig &fr) {
        // The stored four-decimal rate 2,3456 is shown rounded to two places.
        EXPECT_EQ(fr.EdPercJuroMes->text(), "2,35");
        fr.EdNome->setText("Outra");
        roteiro->responder(false, "Confirma a alteração?");
        fr.BuOkClick();
        EXPECT_TRUE(fr.emEdicao());
        fr.BuFecharClick();
        EXPECT_EQ(fr.result(), QDialog::Rejected);
        EXPECT_FALSE(fr.emEdicao());
        // A second click after Fechar must not ask anything; no answer is queued for it.
        fr.BuOkClick(); // closed: nothing happens, no question
    });
    EXPECT_EQ(config("nome").texto(), "Loja");
    EXPECT_FALSE(dm().ini().existeChave("Figura", "Opcao"));

    // saved without touching the rate: its four decimals stay
    configurar([&](TFrConfig &fr) {
        EXPECT_EQ(fr.EdNome->text(), "Loja") << "the discarded edit is gone";
        roteiro->responder(true);
        // The rate box was never edited, so the value saved is the stored 2,3456 and not the
        // rounded "2,35".
        fr.BuOkClick();
    });
    EXPECT_EQ(config("PercJuroMes").dinheiro(), Money::parse("2,3456").value());
}

TEST_F(Configuracao, TypedAmountsAreReadTheBrazilianWayAndBadOnesRefused)
{
    criarMenu();
    configurar([&](TFrConfig &fr) {
        fr.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fr));
        fr.PcPaginas->setCurrentIndex(3);
        fr.EdValorTaxa->setFocus();
        fr.EdValorTaxa->selectAll();
        // The text is typed the Brazilian way, with "." for thousands and "," for decimals. Return
        // reformats it as currency.
        QTest::keyClicks(fr.EdValorTaxa, "1.234,5");
        QTest::keyClick(fr.EdValorTaxa, Qt::Key_Return);
        EXPECT_EQ(fr.EdValorTaxa->text(), "R$ 1.234,50");
        fr.EdPercMulta->setFocus();
        fr.EdPercMulta->selectAll();
        QTest::keyClicks(fr.EdPercMulta, "2,x");
        roteiro->responder(true);
        fr.BuOkClick();
        EXPECT_EQ(roteiro->ultimo().texto, "\"2,x\" não é um valor válido.");
        EXPECT_TRUE(fr.emEdicao());
        // One answer is still queued, which shows that the bad "2,x" was refused before the
        // confirmation question.
        EXPECT_EQ(roteiro->respostasSobrando(), 1) << "refused before the question";
        fr.EdPercMulta->setText("2");
        // setText does not emit textEdited, which Qt sends only for user edits, so the signal is
        // sent by hand to reach the dialog's typed-text handling.
        emit fr.EdPercMulta->textEdited("2");
        fr.BuOkClick();
        fr.hide();
    });
    EXPECT_EQ(config("ValorTaxa").dinheiro(), Money::parse("1234,5").value());
    EXPECT_EQ(config("PercMulta").dinheiro(), Money::fromUnits(2));
}
