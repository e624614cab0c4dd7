#include "common/ui/NavegacaoTeclado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace keva {

namespace {
const char *const propExcluido = "keva_semNavegacaoTeclado";
}

NavegacaoTeclado::NavegacaoTeclado(QWidget *tela)
    : QObject(tela), tela_(tela)
{
}

NavegacaoTeclado *NavegacaoTeclado::instalar(QWidget *tela)
{
    if (auto *ja = tela->findChild<NavegacaoTeclado *>(QString(), Qt::FindDirectChildrenOnly))
        return ja;
    auto *n = new NavegacaoTeclado(tela);
    tela->installEventFilter(n);
    // An editable combo takes the first Enter to accept its inline
    // completion; its Enter is caught before it gets there.
    connect(qApp, &QApplication::focusChanged, n, [n](QWidget *, QWidget *agora) {
        if (auto *cb = qobject_cast<QComboBox *>(agora); cb && cb->isEditable() && n->tela_->isAncestorOf(cb))
            cb->installEventFilter(n);
    });
    return n;
}

void NavegacaoTeclado::excluir(QWidget *campo)
{
    campo->setProperty(propExcluido, true);
}

bool NavegacaoTeclado::excluido(QWidget *w) const
{
    for (; w && w != tela_; w = w->parentWidget()) {
        if (w->property(propExcluido).toBool())
            return true;
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w))
            return true;
    }
    return false;
}

bool NavegacaoTeclado::eventFilter(QObject *obj, QEvent *ev)
{
    // Keys reach the screen itself only when the focused field left them
    // unused; editable combos are watched themselves.
    if (ev->type() != QEvent::KeyPress || (obj != tela_ && !qobject_cast<QComboBox *>(obj)))
        return QObject::eventFilter(obj, ev);

    auto *k = static_cast<QKeyEvent *>(ev);
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool esc = k->key() == Qt::Key_Escape;
    if (!enter && !esc)
        return false;
    if (obj != tela_ && !enter)
        return false;

    QWidget *foco = tela_->focusWidget();
    if (excluido(foco))
        return false;

    if (enter) {
        if (auto *botao = qobject_cast<QPushButton *>(foco)) {
            if (botao->isEnabled())
                botao->click();
            return true;
        }
    }

    // The same move as Tab / Shift+Tab, focus proxies and compound fields included.
    QKeyEvent tab(QEvent::KeyPress, enter ? Qt::Key_Tab : Qt::Key_Backtab,
                  enter ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(tela_, &tab);
    return true;
}

} // namespace keva

