#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace keva {

// The controls screens build by hand, named for the tests that find them.

// A button that Enter on another field does not press (NavegacaoTeclado
// moves on instead).
inline QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

inline QLineEdit *novoCampo(QWidget *pai, const char *nome, bool somenteLeitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

} // namespace keva
