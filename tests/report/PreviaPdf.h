#pragma once

#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>

// Runs an action that previews a report and answers the preview by saving
// its PDF into arquivo (the save dialog answered by the script); true when a
// preview was shown.
inline bool salvarPrevia(keva::DialogosRoteiro &roteiro, const QString &arquivo, const std::function<void()> &acao)
{
    bool previsto = false;
    int tentativas = 0;
    std::function<void()> procurar = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *janela = qobject_cast<keva::report::PreviewWindow *>(w); janela && janela->isVisible()) {
                previsto = true;
                roteiro.responderSalvarArquivo(arquivo);
                janela->savePdfAction()->trigger();
                janela->close();
                return;
            }
        if (++tentativas < 300)
            QTimer::singleShot(10, procurar);
    };
    QTimer::singleShot(0, procurar);
    acao();
    return previsto;
}
