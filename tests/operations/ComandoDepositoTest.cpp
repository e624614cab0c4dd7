// The main window's "Depositar" opens the deposit screen.
#include "common/ui/RegistroTelas.h"
#include "operations/TFrDeposito.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace keva;

using ComandoDeposito = teste::TesteComBanco;

// Before ligarComandos joins the commands to the menu, the "AcDepositar" action starts disabled.
// After the join it is enabled.
TEST_F(ComandoDeposito, DepositarOpensTheDepositScreen)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ASSERT_FALSE(menu.acao("AcDepositar")->isEnabled()) << "no screen before the commands are joined";
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcDepositar")->isEnabled());

    RegistroTelasLocal registro;
    QStringList vistas;
    // The display hook records each dialog's objectName instead of showing it, and answers
    // Rejected so no screen waits for a user.
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        return int(QDialog::Rejected);
    });
    menu.acao("AcDepositar")->trigger();
    // Exactly one screen opened, and it was the deposit screen.
    EXPECT_EQ(vistas, QStringList{QStringLiteral("TFrDeposito")});
}
