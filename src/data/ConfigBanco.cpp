/*
 * Supplies the installation's database password and its server connection text. The password is
 * taken from the environment when set, else from the value fixed at build time. The server text
 * comes from an explicit setting, else from CHEQUESKEVA_SERVIDOR; the ini file is read only when
 * neither names a server.
 */
#include "data/ConfigBanco.h"

#include "data/ArqIni.h"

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
    // Once a server has been set, even to an empty text, the environment variable is no longer
    // read.
    if (conexaoFoiDefinida()) return conexaoDefinida();
    return qEnvironmentVariable("CHEQUESKEVA_SERVIDOR");
}

void definirConexaoServidor(const QString &conexao)
{
    conexaoDefinida() = conexao.trimmed();
    conexaoFoiDefinida() = true;
}

void lerConexaoServidorDoIni(const QString &arquivoIni)
{
    if (!conexaoServidor().isEmpty()) return;
    const QString doIni = ArqIni(arquivoIni).lerTexto(QStringLiteral("Servidor"), QStringLiteral("Conexao"));
    if (!doIni.trimmed().isEmpty()) definirConexaoServidor(doIni);
}

} // namespace keva
