#pragma once

#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace keva {

// The controls screens build by hand, named for the tests that find them.
QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto);   // no auto-default
QLineEdit *novoCampo(QWidget *pai, const char *nome, int maximo = 0, bool soLeitura = false);
QDateEdit *novaData(QWidget *pai, const char *nome);                           // dd/MM/yyyy, calendar

} // namespace keva
