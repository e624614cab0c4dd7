#include "common/cadastro/EventosFoco.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace keva {

EventosFoco::EventosFoco(QWidget *tela)
    : QObject(tela), tela_(tela)
{
}

void EventosFoco::observar(QWidget *campo)
{
    campo->removeEventFilter(this);
    campo->installEventFilter(this);
}

void EventosFoco::aoEntrar(QWidget *campo, std::function<void()> handler)
{
    entrar_[campo] = std::move(handler);
    observar(campo);
}

void EventosFoco::aoSair(QWidget *campo, std::function<void()> handler)
{
    sair_[campo] = std::move(handler);
    observar(campo);
}

void EventosFoco::moverAgora(QWidget *campo)
{
    ++silencio_;
    campo->setFocus(Qt::OtherFocusReason);
    --silencio_;
    // a text field is entered with its text selected, ready to be typed over
    if (auto *texto = qobject_cast<QLineEdit *>(campo))
        texto->selectAll();
}

void EventosFoco::mover(QWidget *campo)
{
    if (emHandler_ == 0) {
        moverAgora(campo);
        return;
    }
    // Qt is still handing the focus to the field the user chose.
    QPointer<QWidget> destino(campo);
    QTimer::singleShot(0, this, [this, destino] {
        if (destino)
            moverAgora(destino);
    });
    // Until then the screen already counts the cursor as being there.
    ++silencio_;
    QTimer::singleShot(0, this, [this] { --silencio_; });
}

bool EventosFoco::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::FocusIn && ev->type() != QEvent::FocusOut)
        return QObject::eventFilter(obj, ev);
    const auto razao = static_cast<QFocusEvent *>(ev)->reason();
    if (silencio_ > 0 || razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
        return false;
    auto &mapa = ev->type() == QEvent::FocusIn ? entrar_ : sair_;
    auto it = mapa.find(obj);
    if (it == mapa.end() || !it->second)
        return false;
    ++emHandler_;
    it->second();
    --emHandler_;
    return false;
}

} // namespace keva
