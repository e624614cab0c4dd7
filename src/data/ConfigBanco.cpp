#include "data/ConfigBanco.h"

#include <QtGlobal>

namespace keva {

QString senhaBancoDados()
{
    const QString doAmbiente = qEnvironmentVariable("CHEQUESKEVA_DB_PASSWORD");
    if (!doAmbiente.isEmpty()) return doAmbiente;
    return QStringLiteral(KEVA_DEFAULT_DB_PASSWORD);
}

namespace {
QString &conexaoDefinida()
{
    static QString c;
    return c;
}
bool &conexaoFoiDefinida()
{
    static bool d = false;
    return d;
}
} // namespace

QString conexaoServidor()
{
    if (conexaoFoiDefinida()) return conexaoDefinida();
    return qEnvironmentVariable("CHEQUESKEVA_SERVIDOR");
}

void definirConexaoServidor(const QString &conexao)
{
    conexaoDefinida() = conexao.trimmed();
    conexaoFoiDefinida() = true;
}

} // namespace keva
