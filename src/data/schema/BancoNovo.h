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
