#include "cheques/TFrCheque.h"
#include "clients/TFrCliente.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace keva;

using ComandoCheque = teste::TesteComBanco;

TEST_F(ComandoCheque, F7AndTheClientScreenOpenTheChequeEntryInTheirModes)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    TFrCliente::AbrirCheques = nullptr;
    ASSERT_FALSE(menu.acao("CadCheques")->isEnabled()) << "no screen before the commands are joined";
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("CadCheques")->isEnabled());
    ASSERT_TRUE(bool(TFrCliente::AbrirCheques));

    RegistroTelasLocal registro;
    // left by an earlier use
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Pesquisa");
    fr.Tag = 2;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        if (auto *c = qobject_cast<TFrCheque *>(&t))
            vistas << QStringLiteral("%1/%2/%3").arg(c->QuemChamou, c->Cliente).arg(c->Tag);
        return int(QDialog::Rejected);
    });
    menu.acao("CadCheques")->trigger();
    TFrCliente::AbrirCheques(12);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Menu//0"), QStringLiteral("Cliente/12/1")}));
    TFrCliente::AbrirCheques = nullptr;
}

TEST_F(ComandoCheque, DefinirLimitesOpensTheLimitList)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ASSERT_FALSE(menu.acao("AcDefinirLimites")->isEnabled());
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcDefinirLimites")->isEnabled());
    RegistroTelasLocal registro;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        return int(QDialog::Rejected);
    });
    menu.acao("AcDefinirLimites")->trigger();
    EXPECT_EQ(vistas, QStringList{QStringLiteral("TFrLimites")});
    TFrCliente::AbrirCheques = nullptr;
}
