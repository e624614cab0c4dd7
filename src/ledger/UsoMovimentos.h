#pragma once

#include "data/BancoDados.h"

// Rows of the ledger that movements (MOVCONTAS) refer to are not deleted
// while they do. Names are fixed by the callers, never typed text.
namespace keva::ledger {

// "" when no movement has coluna = codigo; otherwise frase with %1 replaced
// by the count and "lançamento(s)".
QString motivoMovimentos(BancoDados &bd, const QString &coluna, qint64 codigo, const QString &frase);

// Under one write lock: the check above, then the delete of the row of
// tabela whose chave = codigo. Gives the reason when refused.
QString excluirSemMovimentos(BancoDados &bd, const QString &tabela, const QString &chave, const QString &coluna,
                             qint64 codigo, const QString &frase);

} // namespace keva::ledger
