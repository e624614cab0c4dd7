/*
 * Builds a trial balance in three steps: one grouped query sums each account's own income and
 * expense before and within the period, lerSomas turns its rows into a map keyed by account id,
 * and montarBalancete adds each movement into every account whose mask its own mask begins with.
 * calcularBalancete chains the three on one connection after reading the chart of accounts. Dates
 * are compared with a half-open upper bound, and null sums count as zero.
 */
#include "movimentos/Balancete.h"

#include "ledger/MascaraConta.h"

namespace keva::movimentos {

Consulta consultaSomas(QDate de, QDate ate, int caixa)
{
    Consulta c;
    // +DTACONTA: the account's index (ordered by account, so no sort for the
    // grouping) is the one to read, not the date's.
    c.sql = QStringLiteral(
        " SELECT ID_PLANOCONTAS, "
        "   Sum(CASE WHEN DTACONTA < :De THEN VLRENTRADA END) AS EA, "
        "   Sum(CASE WHEN DTACONTA < :De THEN VLRSAIDA END) AS SA, "
        "   Sum(CASE WHEN DTACONTA >= :De THEN VLRENTRADA END) AS EP, "
        "   Sum(CASE WHEN DTACONTA >= :De THEN VLRSAIDA END) AS SP "
        " FROM MOVCONTAS "
        " WHERE ID_PLANOCONTAS > 0 AND +DTACONTA < :Ate ");
    c.parametros.set(QStringLiteral("De"), de);
    // The upper bound is the day after ate with a strict less-than, so every movement on ate is
    // included, whatever its time of day.
    c.parametros.set(QStringLiteral("Ate"), ate.addDays(1));
    // caixa 0 means all registers, so no register condition is added.
    if (caixa != 0) {
        // unary plus: the register's index would need the rows themselves and a sort
        c.sql += QStringLiteral(" AND +COD_CAIXA = :Caixa ");
        c.parametros.set(QStringLiteral("Caixa"), caixa);
    }
    c.sql += QStringLiteral(" GROUP BY ID_PLANOCONTAS ");
    return c;
}

std::unordered_map<qint64, SomasConta> lerSomas(const Linhas &l)
{
    // SUM over no matching rows gives NULL; e.g. an account moved only inside the period has NULL
    // EA and SA, read here as zero.
    const auto dinheiro = [](const Valor &v) { return v.ehNulo() ? Money() : v.dinheiro(); };
    std::unordered_map<qint64, SomasConta> somas;
    // Columns 0 to 4 follow the SELECT: account id, EA, SA, EP, SP; GROUP BY makes each id appear
    // once.
    for (int i = 0; i < l.quantidade(); ++i)
        somas[l.valor(i, 0).inteiro()] = SomasConta{dinheiro(l.valor(i, 1)), dinheiro(l.valor(i, 2)), dinheiro(l.valor(i, 3)),
                                                    dinheiro(l.valor(i, 4))};
    return somas;
}

std::vector<LinhaBalancete> montarBalancete(const std::vector<ContaPlano> &contas,
                                            const std::unordered_map<qint64, SomasConta> &somas)
{
    // Only the accounts that have movements can add anything to a row.
    struct ComSomas { const ContaPlano *conta; const SomasConta *somas; };
    std::vector<ComSomas> movimentadas;
    // Pre-filters the accounts with sums, so the inner loop below skips accounts with no
    // movements.
    for (const ContaPlano &c : contas) {
        const auto it = somas.find(c.cod);
        if (it != somas.end()) movimentadas.push_back({&c, &it->second});
    }
    std::vector<LinhaBalancete> linhas;
    for (const ContaPlano &c : contas) {
        // The description is cut to 100 characters; the four amounts start at Money's default.
        LinhaBalancete l{c.cod, c.masc, c.desc.left(100), {}, {}, {}, {}, c.nivel};
        for (const ComSomas &m : movimentadas) {
            // Masks are trimmed on both sides before the prefix test; each row tests every moved
            // account, so the work is accounts times moved accounts.
            if (!mascara::mascaraComecaCom(m.conta->masc.trimmed(), c.masc.trimmed())) continue;
            l.saldoAnterior += m.somas->entradaAntes - m.somas->saidaAntes;
            l.entradas += m.somas->entradaPeriodo;
            l.saida += m.somas->saidaPeriodo;
        }
        // E.g. before-period income 500 and expense 200 give saldoAnterior 300; with period income
        // 100 and expense 50 the balance is 350.
        l.saldo = l.saldoAnterior + l.entradas - l.saida;
        if (l.saldoAnterior.isZero() && l.entradas.isZero() && l.saida.isZero() && l.saldo.isZero()) continue;
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::vector<LinhaBalancete> calcularBalancete(BancoDados &bd, QDate de, QDate ate, int caixa)
{
    const std::vector<ContaPlano> contas = lerContas(bd);
    const Consulta c = consultaSomas(de, ate, caixa);
    return montarBalancete(contas, lerSomas(bd.consultar(c.sql, c.parametros)));
}

} // namespace keva::movimentos
