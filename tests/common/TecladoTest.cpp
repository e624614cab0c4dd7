/*
 * Checks two keyboard filters on Qt widgets. TeclaNumerica, installed on a line edit, lets through
 * only digits and editing keys, and emits recusada once for each refused key or paste.
 * NavegacaoTeclado, installed on a dialog, makes Enter move focus forward and Esc move it back,
 * instead of pressing the default button or closing the dialog. The numeric tests drive a bare
 * QLineEdit. The navigation tests build Tela, a dialog with both filters, show it, wait until it
 * is active and send each key to whichever widget has focus.
 */
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include "ImprimirQt.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

TEST(TeclaNumerica, DropsAnythingButDigitsAndEditingKeys)
{
    QLineEdit campo;
    auto *filtro = TeclaNumerica::instalar(&campo);
    // A second install on the same field returns the filter already there, so keys are not
    // filtered twice and the spy watches the one filter in use.
    EXPECT_EQ(TeclaNumerica::instalar(&campo), filtro);
    QSignalSpy recusadas(filtro, &TeclaNumerica::recusada);

    QTest::keyClicks(&campo, u"12a3"_s);
    EXPECT_EQ(campo.text(), u"123"_s);
    EXPECT_EQ(recusadas.count(), 1);

    QTest::keyClicks(&campo, u"-,. x/"_s);
    EXPECT_EQ(campo.text(), u"123"_s);
    // Each of the six characters, the space included, is refused on its own, so the count rises
    // from 1 to 7.
    EXPECT_EQ(recusadas.count(), 7);

    QTest::keyClick(&campo, Qt::Key_Backspace);
    QTest::keyClick(&campo, Qt::Key_Home);
    QTest::keyClick(&campo, Qt::Key_Delete);
    QTest::keyClicks(&campo, u"9"_s);
    // Backspace turns 123 into 12, Home moves to the start and Delete drops the 1, so the 9 lands
    // before the 2; none of these keys counts as refused.
    EXPECT_EQ(campo.text(), u"92"_s);
    EXPECT_EQ(recusadas.count(), 7);
}

TEST(TeclaNumerica, PastesOnlyDigits)
{
    QLineEdit campo;
    auto *filtro = TeclaNumerica::instalar(&campo);
    QSignalSpy recusadas(filtro, &TeclaNumerica::recusada);
    campo.setText(u"1"_s);
    campo.end(false);

    QGuiApplication::clipboard()->setText(u"4a5"_s);
    // A paste holding any non-digit is refused whole rather than filtered, so the field keeps 1
    // and one refusal is counted.
    QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campo.text(), u"1"_s);
    EXPECT_EQ(recusadas.count(), 1);

    QGuiApplication::clipboard()->setText(u"45"_s);
    QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campo.text(), u"145"_s);

    // other shortcuts stay usable
    QTest::keyClick(&campo, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A passes the filter and is not counted as a refusal, unlike a letter typed alone.
    EXPECT_EQ(campo.selectedText(), u"145"_s);
    EXPECT_EQ(recusadas.count(), 1);
}

namespace {

// A screen with a numeric code field, a date, an editable combo and OK/Cancelar.
struct Tela : QDialog {
    QLineEdit *EdCodigo = new QLineEdit(this);
    QDateEdit *EdData = new QDateEdit(this);
    QComboBox *CbSituacao = new QComboBox(this);
    QPushButton *BuOK = new QPushButton(u"&OK"_s, this);
    QPushButton *BuCancelar = new QPushButton(u"&Cancelar"_s, this);
    // Counts clicks on OK, so the tests can tell whether Enter pressed the default button.
    int cliquesOK = 0;

    Tela()
    {
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : {(QWidget *)EdCodigo, (QWidget *)EdData, (QWidget *)CbSituacao,
                           (QWidget *)BuOK, (QWidget *)BuCancelar})
            l->addWidget(w);
        CbSituacao->setEditable(true);
        CbSituacao->addItems({u"Pendente"_s, u"Recebido"_s});
        // With OK as default, a plain QDialog would press it on Enter from any field; the tests
        // check that the navigation filter stops that.
        BuOK->setDefault(true);
        // Cancelar is not auto-default, so Qt alone would not press it on Enter; the first
        // navigation test expects it pressed anyway.
        BuCancelar->setAutoDefault(false);
        connect(BuOK, &QPushButton::clicked, this, [this] { ++cliquesOK; });
        connect(BuCancelar, &QPushButton::clicked, this, &QDialog::reject);
        TeclaNumerica::instalar(EdCodigo);
        NavegacaoTeclado::instalar(this);
    }

    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The key goes to the focused widget, as a real key would, so the filters on the field and
        // on the dialog both see it. When nothing has focus, ASSERT_NE leaves only this helper,
        // not the test.
        QWidget *foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k, m);
    }
};

} // namespace

TEST(NavegacaoTeclado, EnterGoesForwardEscGoesBackAndNothingCloses)
{
    Tela tela;
    tela.show();
    tela.activateWindow();
    // The focus checks below need the window to be active before setFocus is called.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    tela.EdCodigo->setFocus();
    ASSERT_TRUE(tela.EdCodigo->hasFocus());

    tela.tecla(Qt::Key_Return);   // no press of the default button
    EXPECT_TRUE(tela.EdData->hasFocus());
    EXPECT_EQ(tela.cliquesOK, 0);
    tela.tecla(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(tela.CbSituacao->hasFocus());

    tela.tecla(Qt::Key_Escape);
    EXPECT_TRUE(tela.EdData->hasFocus());
    tela.tecla(Qt::Key_Escape);
    EXPECT_TRUE(tela.EdCodigo->hasFocus());
    // Neither Esc closed the dialog: it is still shown and no result has been set.
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(tela.result(), 0);

    tela.tecla(Qt::Key_Return);
    tela.tecla(Qt::Key_Return);
    ASSERT_TRUE(tela.CbSituacao->hasFocus());
    tela.tecla(Qt::Key_Return);   // one Enter leaves an editable combo
    ASSERT_TRUE(tela.BuOK->hasFocus());
    tela.tecla(Qt::Key_Return);   // a focused button is pressed
    EXPECT_EQ(tela.cliquesOK, 1);
    EXPECT_TRUE(tela.BuOK->hasFocus());

    tela.tecla(Qt::Key_Tab);
    ASSERT_TRUE(tela.BuCancelar->hasFocus());
    tela.tecla(Qt::Key_Return);   // not an auto-default button: pressed all the same
    // Pressing Cancelar runs reject, which hides the dialog and sets its result to Rejected.
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(tela.result(), QDialog::Rejected);
}

TEST(NavegacaoTeclado, MouseStillPressesButtonsAndTypedDigitsReachTheField)
{
    Tela tela;
    tela.show();
    tela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    tela.EdCodigo->setFocus();
    // Typed straight into the field: with the navigation filter also on the dialog, the numeric
    // filter still drops the x.
    QTest::keyClicks(tela.EdCodigo, u"4x2"_s);
    EXPECT_EQ(tela.EdCodigo->text(), u"42"_s);
    tela.tecla(Qt::Key_Return);
    EXPECT_TRUE(tela.EdData->hasFocus());
    // A mouse click on OK still counts, even though Enter no longer presses it.
    QTest::mouseClick(tela.BuOK, Qt::LeftButton);
    EXPECT_EQ(tela.cliquesOK, 1);
}
