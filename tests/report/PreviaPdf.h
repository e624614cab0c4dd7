#pragma once

#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>

namespace keva::teste {

// Runs imprimir (which opens a report preview) and answers the preview by
// saving its PDF into arquivo; true when a preview was shown.
inline bool salvarPrevia(DialogosRoteiro &roteiro, const QString &arquivo, const std::function<void()> &imprimir)
{
    bool previsto = false;
    int tentativas = 0;
    std::function<void()> procurar = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *janela = qobject_cast<report::PreviewWindow *>(w); janela && janela->isVisible()) {
                previsto = true;
                roteiro.responderSalvarArquivo(arquivo);
                janela->savePdfAction()->trigger();
                janela->close();
                return;
            }
        if (++tentativas < 300) QTimer::singleShot(10, procurar);
    };
    QTimer::singleShot(0, procurar);
    imprimir();
    return previsto;
}

} // namespace keva::teste

// older callers name it from the global namespace
using keva::teste::salvarPrevia;
