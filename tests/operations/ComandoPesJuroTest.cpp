// The main window's "Juros" opens the interest search, and only while the
// business uses charges (read at each use: the setting may have changed).
#include "common/ui/RegistroTelas.h"
#include "operations/TFrPesJuro.h"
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
