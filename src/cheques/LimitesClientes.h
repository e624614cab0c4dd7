#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace keva {

// Every client with the totals of its received cheques and the state of its
// credit limit ("Atualizar Limites"), without widgets. Sums over no cheque
// are empty, and so is what is computed from an empty value.
namespace limites {

struct Filtro {
    QString nome;        // "Filtrar por Nome de Cliente": contains, any case
    QString percentual;  // "% do limitite usado maior que": a whole number above 0 filters
};

struct LinhaLimite {
    qint64 codCliente = 0;
    QString nomeCliente;
    qint64 nrDeCheques = 0;
    QDateTime primeiroCheque, ultimoCheque;          // invalid: none
    std::optional<Money> valorTotalCheques, limiteCliente, totalLimiteUsado, saldoLimite, totalDevolvidos,
        totalCompensados;
    std::optional<double> percLimite;                // empty with an empty or zero limit
};

// The statement and its parameters for a filter; name order.
QString montarSql(const Filtro &filtro, Parametros &parametros);
// The grouped query alone (one row per client), for checking its plan.
QString sqlAgrupada(bool filtrarNome);

std::vector<LinhaLimite> consultar(BancoDados &bd, const Filtro &filtro);

} // namespace limites
} // namespace keva
