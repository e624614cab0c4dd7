/*
 * Filters key presses on a code field. The event filter lets a key through by returning false, and
 * swallows it by returning true, with a beep and the recusada signal.
 */
#include "common/ui/TeclaNumerica.h"

#include "common/values/Rotinas.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>

namespace keva {

TeclaNumerica *TeclaNumerica::instalar(QWidget *campo)
{
    // A field that already holds a filter gets the same one back, so installing twice never stacks
    // two filters.
    if (auto *ja = campo->findChild<TeclaNumerica *>(QString(), Qt::FindDirectChildrenOnly))
        return ja;
    auto *filtro = new TeclaNumerica(campo);
    campo->installEventFilter(filtro);
    // dropping text would bypass the filter
    campo->setAcceptDrops(false);
    return filtro;
}

bool TeclaNumerica::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress)
        return QObject::eventFilter(obj, ev);

    auto *k = static_cast<QKeyEvent *>(ev);
    bool aceita;
    QString texto = k->text();
    if (k->matches(QKeySequence::Paste)) {
        texto = QGuiApplication::clipboard()->text();
        // A paste is all or nothing: it passes only when the whole clipboard text comes out of
        // SomenteDigitos unchanged.
        aceita = !texto.isEmpty() && SomenteDigitos(texto) == texto;
    } else if (const auto m = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
               m && m != (Qt::ControlModifier | Qt::AltModifier)) {
        // shortcuts (copy, cut, select all, undo) type no character; Ctrl+Alt
        // is AltGr on some keyboards and does
        aceita = true;
    } else {
        aceita = TeclaNumericaAceita(k->key(), texto);
    }
    if (aceita)
        return false;
    QApplication::beep();
    emit recusada(texto);
    return true;
}

} // namespace keva
