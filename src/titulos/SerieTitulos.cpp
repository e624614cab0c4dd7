/*
 * Builds a series of bill installments and saves them. gerarParcelas works out numbers and due
 * dates in memory, numeroSeguinte turns a bill's text number into the first number of the series,
 * and gravarParcelas writes each installment as a copy of the model bill inside one transaction.
 */
#include "titulos/SerieTitulos.h"

#include "cheques/SerieCheques.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"

#include <limits>

namespace keva::titulos {

std::vector<Parcela> gerarParcelas(qint64 numeroBase, Money valor, QDate vencimentoBase, int parcelas, bool mensal,
                                   int dias)
{
    std::vector<Parcela> lista;
    if (parcelas < 2)
        return lista;
    QDate atual = vencimentoBase;
    // Counting starts at order 2, so order k gets number numeroBase + k - 2: numeroBase 101 with
    // parcelas 4 gives orders 2, 3 and 4 numbered 101, 102 and 103.
    for (int ordem = 2; ordem <= parcelas; ++ordem) {
        lista.push_back(Parcela{ordem, numeroBase + (ordem - 2), valor, atual});
        // The monthly step always takes the day of vencimentoBase, not of atual. The daily step
        // adds to the previous date: 10 Mar with dias 30 gives 9 Apr, then 9 May.
        atual = mensal ? serie::proximoMensal(atual, vencimentoBase.day()) : atual.addDays(dias);
    }
    return lista;
}

std::optional<qint64> numeroSeguinte(const QString &numeroTitulo)
{
    bool ok = false;
    // The text is trimmed first, so " 12 " gives 13.
    const qint64 n = numeroTitulo.trimmed().toLongLong(&ok);
    // the greatest number has no next one
    if (!ok || n < 0 || n == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return n + 1;
}

ResultadoSerie gravarParcelas(TDM &dm, qint64 idModelo, const std::vector<Parcela> &parcelas)
{
    ResultadoSerie r;
    if (parcelas.empty())
        return r;
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    if (dm.CaixaFechado()) {
        r.resultado = Resultado::CaixaFechado;
        return r;
    }
    if (bd.escalar(QStringLiteral("SELECT Count(*) FROM Titulo WHERE ID_TIT = :Id"), {{QStringLiteral("Id"), idModelo}})
            .inteiro()
        == 0) {
        r.resultado = Resultado::NaoExiste;
        return r;
    }
    for (const Parcela &p : parcelas) {
        const QString numero = QString::number(p.numero);
        // A number already in use is counted and skipped, not treated as an error: three
        // installments with one number taken give gravadas 2, puladas 1 and resultado Gravou.
        if (bd.escalar(sql::ExisteNumero, {{QStringLiteral("Numero"), numero}}).inteiro() > 0) {
            ++r.puladas;
            continue;
        }
        bd.executar(sql::CopiarParcela, Parametros()
                                            .set(QStringLiteral("Numero"), numero)
                                            .set(QStringLiteral("Vencimento"), p.vencimento)
                                            .set(QStringLiteral("Valor"), p.valor)
                                            .set(QStringLiteral("Id"), idModelo));
        ++r.gravadas;
    }
    tr.confirmar();
    return r;
}

} // namespace keva::titulos
