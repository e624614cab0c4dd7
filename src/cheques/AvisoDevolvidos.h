#pragma once

#include "cheques/ChequesDevolvidos.h"

namespace keva {

// ListarChequesDevolvidos: warns (caption "Cheques DEVOLVIDOS") when the
// person, found by client code, else CPF, else CNPJ, has returned cheques.
// Used by the client screen and the cheque entry. Gives what was found.
std::optional<ChequesDevolvidos> ListarChequesDevolvidos(const QString &codCli, const QString &cpf = {},
                                                         const QString &cnpj = {});

} // namespace keva
