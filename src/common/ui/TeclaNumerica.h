#pragma once

#include <QObject>

class QWidget;

namespace keva {

// Key filter of code fields: only digits, Enter, Backspace and Esc are typed;
// any other character is dropped with a beep. Keys that type nothing (arrows,
// Tab, Delete, F-keys) pass, and so does pasting when the clipboard holds
// only digits.
//
//   TeclaNumerica::instalar(EdCodCli);
class TeclaNumerica : public QObject {
    Q_OBJECT
public:
    static TeclaNumerica *instalar(QWidget *campo);

signals:
    // A key was dropped (tests and screens may listen).
    void recusada(const QString &texto);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    using QObject::QObject;
};

} // namespace keva
