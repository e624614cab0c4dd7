#pragma once

#include "../common/ImprimirQt.h"
#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QTest>

// A new installation with a few people, a screen registry and scripted dialogs.
class ClientesTeste : public keva::teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    }
    void pessoa(int cod, const QString &nome, int categoria = 1, const QString &cidade = {})
    {
        bd().executar("INSERT INTO Cliente (COD_CLI, nome, ID_CAT, cidade) VALUES (:C, :N, :K, :D)",
                      {{"C", cod}, {"N", nome}, {"K", categoria}, {"D", cidade.isEmpty() ? keva::Valor() : keva::Valor(cidade)}});
    }
    qint64 contar(const char *sql) { return bd().escalar(QString::fromUtf8(sql)).inteiro(); }
    // Shows a screen and waits until it is the active window.
    static void mostrar(QWidget &w)
    {
        w.show();
        // the offscreen platform does not always hand activation back to a
        // window shown again after another one closed
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    keva::RegistroTelasLocal registro;
    keva::DialogosRoteiro roteiro;
};
