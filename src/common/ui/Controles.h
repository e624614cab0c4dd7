#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace keva {

class CampoData;

// The controls screens build by hand, named for the tests that find them.
QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto);   // no auto-default
QLineEdit *novoCampo(QWidget *pai, const char *nome, int maximo = 0, bool soLeitura = false);
// A date that must be filled: leaving it empty or with a wrong date tells so.
CampoData *novaData(QWidget *pai, const char *nome);

} // namespace keva
