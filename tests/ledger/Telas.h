#pragma once

#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "../support/BancoApp.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <functional>

namespace keva::teste {

// Screens shown as a caller would, with the dialogs answered by script.
class TelasLedger : public TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    }
    // Shows fr modally; `durante` drives it while shown. Returns its result.
    int abrir(QDialog &fr, const std::function<void()> &durante)
    {
        registro.definirExibicao([&](QDialog &t) {
            t.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
            int r = 0;
            if (&t == &fr) {
                durante();
                r = t.result();
            } else {
                r = exibirOutra ? exibirOutra(t) : t.result();
            }
            t.hide();
            return r;
        });
        return telas().mostrar(fr);
    }
    // Moves the cursor as the user does and lets Qt deliver the move.
    static void irPara(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QTest::qWait(0);
    }
    static QString foco()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Saves a picture of a screen when KEVA_TELAS names a folder.
    static void fotografar(QWidget &tela, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("KEVA_TELAS");
        if (!pasta.isEmpty())
            tela.grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
    }

    RegistroTelasLocal registro;
    DialogosRoteiro roteiro;
    // How a screen opened by the one under test is shown (empty: accepted as is).
    std::function<int(QDialog &)> exibirOutra;
};

} // namespace keva::teste
