#pragma once

#include "common/report/Report.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace keva::report {

// A modal progress box for long report work: it appears only when the work
// lasts more than a moment, and while it runs the window keeps painting and
// answering (events are processed at each step). "Cancelar" stops the work.
class CaixaProgresso {
public:
    CaixaProgresso(const QString &texto, QWidget *parent = nullptr);
    ~CaixaProgresso();
    CaixaProgresso(const CaixaProgresso &) = delete;
    CaixaProgresso &operator=(const CaixaProgresso &) = delete;

    // To hand to Report::prepare or writePdf.
    Progress progresso();
    bool cancelado() const { return cancelado_; }

private:
    QPointer<QProgressDialog> caixa_;
    bool cancelado_ = false;
};

} // namespace keva::report
