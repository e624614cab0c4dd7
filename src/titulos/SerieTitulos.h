#pragma once

#include "titulos/LancamentoTitulo.h"

#include <optional>
#include <vector>

namespace keva::titulos {

// One generated installment of the series assistant.
struct Parcela {
    int ordem = 0;        // installment number (2, 3, ...)
    qint64 numero = 0;    // bill number
    Money valor;
    QDate vencimento;
};

// Installments 2 ... parcelas: consecutive numbers from numeroBase, the same
// value, installment 2 due on vencimentoBase and each following one a month
// later (mensal, the cheque series' rule: serie::proximoMensal) or `dias`
// days later. Nothing for parcelas below 2.
std::vector<Parcela> gerarParcelas(qint64 numeroBase, Money valor, QDate vencimentoBase, int parcelas, bool mensal,
                                   int dias);

// The first number of the series after a bill: its number + 1; none when
// the number is not a whole number ("12A", "") or has no next one, so that
// no instalment is numbered from 0.
std::optional<qint64> numeroSeguinte(const QString &numeroTitulo);

struct ResultadoSerie {
    Resultado resultado = Resultado::Gravou;
    int gravadas = 0;
    int puladas = 0;   // numbers that already existed
};

// Saves the installments as copies of bill idModelo (every column but the
// id, number, due date and value), in list order, all or nothing in one
// transaction; a number that already exists is skipped. The closed cash
// refuses the whole series; a model that no longer exists gives NaoExiste.
ResultadoSerie gravarParcelas(TDM &dm, qint64 idModelo, const std::vector<Parcela> &parcelas);

} // namespace keva::titulos
