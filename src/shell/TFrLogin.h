#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace keva {

class EventosFoco;

// The login asked at start when user 1 has a password. Accepted when somebody
// logged in: the data module then holds his code, name and six rights. Left
// in any other way, the connection is closed and the application must end.
class TFrLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrLogin(QWidget *parent = nullptr);

    QLabel *ImFigura;
    QLineEdit *EdLogin;
    QLineEdit *EdNome;
    QLineEdit *EdSenha;
    QPushButton *BuEntrar;
    QPushButton *BuSair;

    void FormShow();
    void EdLoginExit();
    void BuEntrarClick();
    void BuSairClick();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    EventosFoco *foco_;
};

// Shows the login (through the screen registry); true when somebody logged in.
bool fazerLogin();

} // namespace keva
