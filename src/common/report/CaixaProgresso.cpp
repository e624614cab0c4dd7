#include "common/report/CaixaProgresso.h"

#include <QApplication>
#include <QProgressDialog>

namespace keva::report {

CaixaProgresso::CaixaProgresso(const QString &texto, QWidget *parent)
{
    caixa_ = new QProgressDialog(texto, QStringLiteral("Cancelar"), 0, 0, parent);
    caixa_->setWindowTitle(QStringLiteral("Cheque KEVA"));
    caixa_->setWindowModality(Qt::ApplicationModal);
    caixa_->setMinimumDuration(400);
    caixa_->setAutoClose(false);
    caixa_->setAutoReset(false);
}

CaixaProgresso::~CaixaProgresso()
{
    delete caixa_.data();
}

Progress CaixaProgresso::progresso()
{
    return [this](int feito, int total) {
        if (!caixa_)
            return !cancelado_;
        if (caixa_->maximum() != total)
            caixa_->setMaximum(std::max(total, 1));
        caixa_->setValue(std::min(feito, std::max(total, 1)));
        // Painting goes on; the user's clicks only once the modal box shows
        // (before that they could start the same report again).
        QApplication::processEvents(caixa_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (caixa_->wasCanceled())
            cancelado_ = true;
        return !cancelado_;
    };
}

} // namespace keva::report
