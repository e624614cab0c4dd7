#include "data/ConfigBanco.h"

#include <QtGlobal>

namespace keva {

QString senhaBancoDados()
{
    const QString doAmbiente = qEnvironmentVariable("CHEQUESKEVA_DB_PASSWORD");
    if (!doAmbiente.isEmpty()) return doAmbiente;
    return QStringLiteral(KEVA_DEFAULT_DB_PASSWORD);
}

} // namespace keva
