#pragma once

#include <QObject>

class QWidget;

namespace keva {

// Enter (Return or keypad Enter) moves to the next field in tab order and Esc
// to the previous one, on a whole screen. Esc no longer closes the dialog.
// Enter on a focused push button still presses it; the mouse is untouched.
// Fields that use Enter or Esc themselves (a multi-line text, an open combo
// list, a grid in edit mode) keep them: only keys they leave unused reach the
// screen. Grids and multi-line texts are left out; excluir() leaves out more.
//
//   NavegacaoTeclado::instalar(this);   // in the screen's constructor
class NavegacaoTeclado : public QObject {
    Q_OBJECT
public:
    static NavegacaoTeclado *instalar(QWidget *tela);

    // Enter and Esc on this widget (and its children) behave as without the helper.
    void excluir(QWidget *campo);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    explicit NavegacaoTeclado(QWidget *tela);
    bool excluido(QWidget *w) const;
    QWidget *tela_;
};

} // namespace keva
