/*
 * Checks that the situation-register menu action stays disabled until the commands are joined to
 * the menu. It then checks that triggering the action shows the situation register with its caller
 * set to the menu's mode, replacing whatever caller the shared screen instance still held.
 */
#include "cheques/TFrCadSituacao.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace keva;

using ComandoSituacoes = teste::TesteComBanco;

TEST_F(ComandoSituacoes, TheMenuActionShowsTheSituationRegisterInModeFrMenu)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ASSERT_FALSE(menu.acao("AcCadSituacoes")->isEnabled()) << "no screen before the commands are joined";
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcCadSituacoes")->isEnabled());

    RegistroTelasLocal registro;
    telas().tela<TFrCadSituacao>().QuemChamou = QStringLiteral("Menu"); // left by an earlier use
    QString mostrada, modo;
    // The display hook records which screen was shown and the caller it carried at that moment,
    // and returns Rejected in place of a real dialog result.
    registro.definirExibicao([&](QDialog &t) {
        mostrada = t.objectName();
        if (auto *fr = qobject_cast<TFrCadSituacao *>(&t))
            modo = fr->QuemChamou;
        return int(QDialog::Rejected);
    });
    menu.acao("AcCadSituacoes")->trigger();
    EXPECT_EQ(mostrada, "TFrCadSituacao");
    EXPECT_EQ(modo, "FrMenu");
}
