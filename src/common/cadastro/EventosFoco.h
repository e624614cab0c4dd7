#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

namespace keva {

// Runs a screen's "entering" and "leaving" handlers of a field when the user
// moves the cursor (Tab, Enter, Esc, mouse). A message box or another screen
// taking the focus is no move; nor are moves the screen makes itself through
// mover(), which runs no handler, so a handler can put the cursor elsewhere.
//
//   foco = new EventosFoco(this);
//   foco->aoEntrar(EdCodigo, [this] { EdCodigoEnter(); });
//   foco->aoSair(EdCodigo, [this] { EdCodigoExit(); });
class EventosFoco : public QObject {
    Q_OBJECT
public:
    explicit EventosFoco(QWidget *tela);

    void aoEntrar(QWidget *campo, std::function<void()> handler);
    void aoSair(QWidget *campo, std::function<void()> handler);

    // Puts the cursor on campo without running any handler; a text field
    // gets its text selected. Called from a handler, the move waits until
    // the user's move has ended.
    void mover(QWidget *campo);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void moverAgora(QWidget *campo);
    void observar(QWidget *campo);

    QWidget *tela_;
    std::map<QObject *, std::function<void()>> entrar_, sair_;
    int silencio_ = 0;
    int emHandler_ = 0;
};

} // namespace keva
