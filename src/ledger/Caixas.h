#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <optional>

// Cash registers and accounts of the ledger (MOV_CAIXA). No widgets.
namespace keva::caixas {

struct Caixa {
    int codigo = 0;          // COD_CAIXA, typed by the user
    QString descricao;       // DESC_CAIXA
    Money saldoInicial;      // SALDO_INICIAL_CAIXA
    QString observacao;      // OBS_CAIXA
    QString numConta;        // NUM_CONTA: account of the imported statements
};

// Greatest COD_CAIXA + 1 (1 for an empty table).
int proximoCodigoCaixa(BancoDados &bd);
std::optional<Caixa> lerCaixa(BancoDados &bd, int codigo);
// Code and name of every cash register, ordered by name (COD_CAIXA, DESC_CAIXA).
Linhas listarCaixas(BancoDados &bd);

void incluirCaixa(BancoDados &bd, const Caixa &c);
// Saves name, opening balance and remark; NUM_CONTA is left as it is (the
// statement import owns it: definirNumConta).
void alterarCaixa(BancoDados &bd, const Caixa &c);

// The cash register whose NUM_CONTA is the account (first by code), if any.
std::optional<int> caixaDaConta(BancoDados &bd, const QString &numConta);
void definirNumConta(BancoDados &bd, int codigo, const QString &numConta);

// Why the cash register may not be deleted ("" when it may): movements on it.
QString motivoNaoExcluirCaixa(BancoDados &bd, int codigo);
// Deletes it when motivoNaoExcluirCaixa allows, under one write lock; gives
// the reason otherwise.
QString excluirCaixa(BancoDados &bd, int codigo);

} // namespace keva::caixas
