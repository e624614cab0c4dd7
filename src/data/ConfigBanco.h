#pragma once

#include <QString>

namespace keva {

// The password of the database file: an installation setting. The
// CHEQUESKEVA_DB_PASSWORD environment variable overrides the value fixed at
// build time. Never logged or shown.
QString senhaBancoDados();

// The PostgreSQL server of the installation, as a libpq connection text
// ("host=... dbname=... user=..."); empty: the encrypted file. Set by the
// program from --server or the ini file; the CHEQUESKEVA_SERVIDOR
// environment variable otherwise. Never holds the password (libpq's
// password file or PGPASSWORD gives it).
QString conexaoServidor();
void definirConexaoServidor(const QString &conexao);
// The ini file's [Servidor] Conexao, when neither --server nor the
// environment named a server.
void lerConexaoServidorDoIni(const QString &arquivoIni);

} // namespace keva
