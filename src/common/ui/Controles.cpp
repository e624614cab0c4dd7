/*
 * Factories for hand-built controls that name each one after nome; novaData turns on the exit
 * check and refuses an empty date, unlike novoCampoData's defaults.
 */
#include "common/ui/Controles.h"

#include "common/ui/CampoData.h"

#include <QLineEdit>
#include <QPushButton>

namespace keva {

QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *novoCampo(QWidget *pai, const char *nome, int maximo, bool soLeitura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // A maximo of zero or less keeps QLineEdit's default maximum length.
    if (maximo > 0) e->setMaxLength(maximo);
    if (soLeitura) {
        e->setReadOnly(true);
        // Read-only fields also leave the Tab order.
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

CampoData *novaData(QWidget *pai, const char *nome)
{
    auto *d = new CampoData(pai);
    d->setObjectName(QLatin1String(nome));
    d->setConferirAoSair(true);
    d->setPermiteVazio(false);
    return d;
}

} // namespace keva
