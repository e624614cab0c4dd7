/*
 * Tests the screen registry reached through telas(). A RegistroTelasLocal becomes the current
 * registry while it lives and restores the application's one when it is destroyed, deleting the
 * screens it created. tela<T>() creates a screen once and returns it again on later calls. mostrar
 * shows it modally and returns the result code. definirFabrica and definirExibicao let a test
 * replace how screens are created and how they are shown.
 */
#include "common/ui/RegistroTelas.h"
#include "ModalTeste.h"

#include <QPointer>
#include "ImprimirQt.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

struct TFrTeste : QDialog {
    // A static counter of constructions, so a test can prove a screen was built only once; it
    // persists across tests and is reset before use.
    static inline int criadas = 0;
    TFrTeste() { ++criadas; setAttribute(Qt::WA_DeleteOnClose); }
    QString QuemChamou;
    int Tag = 0;
};

// Counts how many times the replaced showing step ran on it.
struct TFrTesteFalsa : TFrTeste {
    int vezesMostrada = 0;
};

// A second screen type, to check that the registry keeps separate screens for separate types.
struct TFrOutra : QDialog {};

} // namespace

TEST(RegistroTelas, CreatesOnceAndKeepsTheScreen)
{
    RegistroTelasLocal registro;
    EXPECT_EQ(&telas(), &registro);
    TFrTeste::criadas = 0;
    EXPECT_FALSE(telas().criada<TFrTeste>());
    TFrTeste &a = telas().tela<TFrTeste>();
    TFrTeste &b = telas().tela<TFrTeste>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(TFrTeste::criadas, 1);
    EXPECT_TRUE(telas().criada<TFrTeste>());
    EXPECT_NE(static_cast<QDialog *>(&telas().tela<TFrOutra>()), static_cast<QDialog *>(&a));
}

TEST(RegistroTelas, ShowsModallyAndTheScreenSurvivesClosing)
{
    RegistroTelasLocal registro;
    QPointer<TFrTeste> tela = &telas().tela<TFrTeste>();
    bool modal = false;
    // Runs inside the modal's event loop. It records whether the open modal is the registry's
    // screen and ends it with code 5, which mostrar must return.
    aoAbrirModal([&](QWidget *w) {
        modal = w == tela.data();
        tela->done(5);
    });
    EXPECT_EQ(telas().mostrar<TFrTeste>(), 5);
    EXPECT_TRUE(modal);
    ASSERT_FALSE(tela.isNull());   // closing only hid it
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(&telas().tela<TFrTeste>(), tela.data());
}

TEST(RegistroTelas, ATestReplacesTheFactoryAndTheShowingStep)
{
    RegistroTelasLocal registro;
    registro.definirFabrica<TFrTeste>([] { return std::make_unique<TFrTesteFalsa>(); });

    QStringList vistas;
    // The replacement step skips the real modal loop. It records who called, counts the showing,
    // sets Tag and returns Accepted, so the test can see it ran on the same object that tela
    // returned.
    registro.definirExibicao([&](QDialog &t) {
        auto &fr = dynamic_cast<TFrTesteFalsa &>(t);
        vistas << fr.QuemChamou;
        ++fr.vezesMostrada;
        fr.Tag = 7;
        return int(QDialog::Accepted);
    });

    auto &fr = telas().tela<TFrTeste>();
    fr.QuemChamou = u"Menu"_s;
    EXPECT_EQ(telas().mostrar(fr), QDialog::Accepted);
    EXPECT_EQ(fr.Tag, 7);
    EXPECT_EQ(vistas, QStringList{u"Menu"_s});
    EXPECT_EQ(dynamic_cast<TFrTesteFalsa &>(fr).vezesMostrada, 1);

    // a new factory applies to the next use
    QPointer<QDialog> antiga = &fr;
    // Replacing the factory, even with nullptr, deletes the cached screen, so the next tela<> call
    // builds a regular TFrTeste.
    registro.definirFabrica<TFrTeste>(nullptr);
    EXPECT_TRUE(antiga.isNull());
    EXPECT_EQ(dynamic_cast<TFrTesteFalsa *>(&telas().tela<TFrTeste>()), nullptr);
}

TEST(RegistroTelas, LocalRegistryDestroysItsScreensAndRestoresTheApplicationOne)
{
    RegistroTelas *daAplicacao = &telas();
    QPointer<QDialog> tela;
    {
        RegistroTelasLocal registro;
        tela = &telas().tela<TFrOutra>();
    }
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(&telas(), daAplicacao);
}
