#pragma once

#include "PdfTexto.h"

#include "common/report/Output.h"
#include "common/report/PreviewWindow.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace pdf {

// Runs acao, which opens a report preview; writes what the preview shows to
// arquivo, closes it and gives the PDF's text ("" and a test failure when no
// preview opened).
inline QString textoDaVisualizacao(const QString &arquivo, const std::function<void()> &acao)
{
    QString texto;
    int tentativas = 0;
    std::function<void()> procurar = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<keva::report::PreviewWindow *>(w); p && p->isVisible()) {
                QString erro;
                EXPECT_TRUE(keva::report::writePdf(*p->report(), arquivo, &erro)) << erro.toStdString();
                texto = pdf::texto(arquivo);
                p->close();
                return;
            }
        if (++tentativas < 500)
            QTimer::singleShot(10, procurar);
        else
            ADD_FAILURE() << "no preview";
    };
    QTimer::singleShot(0, procurar);
    acao();
    return texto;
}

} // namespace pdf
