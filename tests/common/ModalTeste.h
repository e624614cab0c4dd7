#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs acao on the modal widget as soon as one is open (from inside its
// event loop). If none shows up, the test fails and every top-level window
// is closed so the test cannot hang.
inline void aoAbrirModal(std::function<void(QWidget *)> acao, int tentativas = 200)
{
    QTimer::singleShot(tentativas == 200 ? 0 : 10, [acao = std::move(acao), tentativas]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            acao(modal);
        } else if (tentativas > 0) {
            aoAbrirModal(std::move(acao), tentativas - 1);
        } else {
            ADD_FAILURE() << "no modal widget was opened";
            const auto janelas = QApplication::topLevelWidgets();
            for (QWidget *w : janelas)
                w->close();
        }
    });
}
