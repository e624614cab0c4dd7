#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"
#include "movimentos/ContasPlano.h"
#include "movimentos/Movimentos.h"

#include <QDate>
#include <unordered_map>
#include <vector>

namespace keva::movimentos {

// One row of the trial balance.
struct LinhaBalancete {
    qint64 cod = 0;
    QString masc;
    QString conta;
    Money saldoAnterior;
    Money entradas;
    Money saida;
    Money saldo;
    int nivel = 0;
};

// Sums of one account's own movements (not of its subtree).
struct SomasConta {
    Money entradaAntes, saidaAntes;
    Money entradaPeriodo, saidaPeriodo;
};

// The one grouped pass: per account, income and expense before `de` and from
// `de` to `ate` (both days included), of one cash register (caixa != 0) or
// of all; movements without an account (null, or the 0 of older versions)
// are left out.
Consulta consultaSomas(QDate de, QDate ate, int caixa);
std::unordered_map<qint64, SomasConta> lerSomas(const Linhas &l);

// The rows: each account (in the order given: by mask) sums the accounts
// its mask covers (mascara::mascaraComecaCom: no dot after the prefix, so "1" also takes in "10.01"); rows whose four amounts are all zero are
// left out.
std::vector<LinhaBalancete> montarBalancete(const std::vector<ContaPlano> &contas,
                                            const std::unordered_map<qint64, SomasConta> &somas);

// All of it on this connection (tests, the benchmark).
std::vector<LinhaBalancete> calcularBalancete(BancoDados &bd, QDate de, QDate ate, int caixa);

} // namespace keva::movimentos
