#pragma once

#include <QString>

namespace keva::schema {

// Creates the base database of a new installation: Cliente, Cheque, Config
// with its one row, BANCO with the usual Brazilian banks, and Equipe, in a
// new encrypted file. The upgrade adds everything else at the first start.
// All or nothing: on any failure the new file is removed and ErroBanco is
// thrown. An existing file is never touched.
void criarBancoNovo(const QString &arquivo, const QString &senha);

} // namespace keva::schema

namespace keva::schema {

// The first start of an installed program: creates the base database when
// the file is missing, building it under a temporary name in the same
// folder (made when needed) and moving it into place only when whole, so
// another workstation starting at the same moment never opens a half-built
// file. False when the file already existed (or another process put it there
// first). Throws ErroBanco when it cannot be created.
bool criarBancoNovoSeFaltar(const QString &arquivo, const QString &senha);

// The first start on a new, empty database on the server (conexaoServidor()):
// its base tables, made by the first workstation under the write lock; the
// others find them. False when the database has tables already (ours, or
// another's, which are left alone). Throws ErroBanco.
bool criarNoServidorSeVazio(const QString &senha);

} // namespace keva::schema
