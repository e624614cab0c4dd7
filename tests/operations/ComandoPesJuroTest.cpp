// The main window's "Juros" opens the interest search, and only while the
// business uses charges (read at each use: the setting may have changed);
// "Lista Depósitos" and the operations "Pesquisa" open their screens.
#include "common/ui/RegistroTelas.h"
#include "operations/TFrOperacoes.h"
#include "operations/TFrPesJuro.h"
#include "operations/TFrPesqOperacoes.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace keva;

using ComandoPesJuro = teste::TesteComBanco;

TEST_F(ComandoPesJuro, JurosOpensTheInterestSearchOnlyWithChargesInUse)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcPesJuro")->isEnabled());

    RegistroTelasLocal registro;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        return int(QDialog::Rejected);
    });
    for (int uso : {0, 1}) {
        SCOPED_TRACE(uso);
        vistas.clear();
        bd().executar(QStringLiteral("UPDATE Config SET UsarCobranca = :U"), {{QStringLiteral("U"), uso}});
        menu.acao("AcPesJuro")->trigger();
        EXPECT_EQ(vistas, uso ? QStringList{QStringLiteral("TFrPesJuro")} : QStringList{});
    }
}

TEST_F(ComandoPesJuro, TheOperationsActionsOpenTheirScreens)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ligarComandos(menu);
    RegistroTelasLocal registro;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        return int(QDialog::Rejected);
    });
    menu.acao("AcListaOperacoes")->trigger();
    menu.acao("AcPesOperacoes")->trigger();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("TFrOperacoes"), QStringLiteral("TFrPesqOperacoes")}));
}
