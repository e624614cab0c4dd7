/*
 * Builds the interest-search statement by blanking the filters this search does not offer and
 * handing the rest to the received-cheque search, and brings stored charges up to date.
 * recalcularEncargos opens one Transacao, then for each id reads the cheque with LerCheque, runs
 * CalcularJuro on a copy, compares the result with the stored values through iguais and runs
 * GravarEncargos only when something changed. The transaction is confirmed only after the last id.
 */
#include "operations/PesquisaJuro.h"

#include "data/BancoDados.h"

namespace keva::pesquisajuro {

const QString LerCheque = QStringLiteral(
    "SELECT Valor, Emissao, Vencimento, percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal"
    " FROM Cheque WHERE ID = :Id");
const QString GravarEncargos = QStringLiteral(
    "UPDATE Cheque SET percJuro = :PercJuro, PercMulta = :PercMulta, ValorTaxa = :ValorTaxa, ValorJuro = :ValorJuro,"
    " ValorMulta = :ValorMulta, ValorFinal = :ValorFinal WHERE ID = :Id");

namespace {
// Compares exactly the six columns GravarEncargos writes, so a cheque whose written columns would
// come out the same costs no UPDATE and is not counted.
bool iguais(const EncargosCheque &a, const EncargosCheque &b)
{
    return a.percJuro == b.percJuro && a.percMulta == b.percMulta && a.valorTaxa == b.valorTaxa &&
           a.valorJuro == b.valorJuro && a.valorMulta == b.valorMulta && a.valorFinal == b.valorFinal;
}
} // namespace

// f arrives by value, so clearing the bank and the entry and change dates leaves the caller's
// filter untouched; usarProximaCobranca is forced on whatever the caller set.
pesquisa::Consulta montarConsulta(pesquisa::FiltroCheque f, QDate hoje)
{
    f.banco.clear();
    f.lancamento = {};
    f.alteracao = {};
    f.usarProximaCobranca = true;
    return pesquisa::montarConsulta(f, hoje);
}

int recalcularEncargos(BancoDados &bd, const std::vector<qint64> &ids, const ConfigJuro &config, QDate hoje)
{
    int gravados = 0;
    // The whole batch runs in one transaction: an exception from any read or write leaves
    // confirmar unreached, so no row of the batch is kept.
    Transacao t(bd);
    for (qint64 id : ids) {
        const Linhas l = bd.consultar(LerCheque, {{QStringLiteral("Id"), id}});
        if (l.vazia())
            continue;
        // antes keeps the stored values untouched, so the comparison below can tell whether
        // CalcularJuro or the final-value rule changed anything.
        const EncargosCheque antes = EncargosCheque::deLinha(l, 0);
        EncargosCheque e = antes;
        const ResultadoJuro r = CalcularJuro(e, config, hoje);
        // never charged (no days to charge, no rate...): no charges, so the
        // final value is the value, not the 0 a new cheque starts with
        if (!r.calculou && e.valorFinal.isZero() && e.valorJuro.isZero() && e.valorMulta.isZero())
            e.valorFinal = e.valor;
        // a cheque the routine skips keeps its stored charges as they are, nulls included
        if (iguais(antes, e))
            continue;
        bd.executar(GravarEncargos, {{QStringLiteral("PercJuro"), e.percJuro},
                                     {QStringLiteral("PercMulta"), e.percMulta},
                                     {QStringLiteral("ValorTaxa"), e.valorTaxa},
                                     {QStringLiteral("ValorJuro"), e.valorJuro},
                                     {QStringLiteral("ValorMulta"), e.valorMulta},
                                     {QStringLiteral("ValorFinal"), e.valorFinal},
                                     {QStringLiteral("Id"), id}});
        // Only cheques actually written count; skipped and deleted ids do not.
        ++gravados;
    }
    t.confirmar();
    return gravados;
}

} // namespace keva::pesquisajuro
