/*
 * Counts the MOVCONTAS rows whose column matches a code and, only when there are none, deletes the
 * row that code names. The count and the delete happen inside one Transacao.
 */
#include "ledger/UsoMovimentos.h"

namespace keva::ledger {

QString motivoMovimentos(BancoDados &bd, const QString &coluna, qint64 codigo, const QString &frase)
{
    // The column name is spliced into the SQL text and only the code is bound. Count(*) always
    // yields exactly one row, so reading it as an integer needs no empty check.
    const qint64 n = bd.escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTAS WHERE %1 = :Cod").arg(coluna),
                                Parametros().set(QStringLiteral("Cod"), codigo))
                         .inteiro();
    if (n == 0)
        return {};
    // For example, n = 1 fills frase's %1 with "1 lançamento" and n = 3 with "3 lançamentos".
    return frase.arg(QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("lançamento") : QStringLiteral("lançamentos")));
}

QString excluirSemMovimentos(BancoDados &bd, const QString &tabela, const QString &chave, const QString &coluna,
                             qint64 codigo, const QString &frase)
{
    Transacao t(bd);
    const QString motivo = motivoMovimentos(bd, coluna, codigo, frase);
    // Returning here happens before confirmar(), so the delete below is never reached for a row
    // still in use.
    if (!motivo.isEmpty())
        return motivo;
    bd.executar(QStringLiteral("DELETE FROM %1 WHERE %2 = :Cod").arg(tabela, chave),
                Parametros().set(QStringLiteral("Cod"), codigo));
    t.confirmar();
    return {};
}

} // namespace keva::ledger
