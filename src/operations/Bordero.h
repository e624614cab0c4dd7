#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"
#include "operations/Deposito.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace keva {

class TDM;

// Borderôs for discount at the bank, without widgets: the register's row,
// the proposal of a new one, the totals recomputed before printing, the
// lines of the printed form and the discount of a batch (the deposit's move
// with each cheque linked to the borderô).
namespace bordero {

// The ten rate columns, in the register's order (monthly, annual per term).
inline constexpr std::array<const char *, 10> ColunasTaxa{"T06M", "T06A", "T31M", "T31A", "T61M",
                                                           "T61A", "T91M", "T91A", "T121M", "T121A"};

// One row of Bordero.
struct Dados {
    int cod = 0;
    QString descricao;
    std::optional<int> tac;
    int nCheque = 0;
    Money valorTotal;
    QString cidade, agencia, operacao, cedente, cedenteDV, carteira, titulo, devedor, responsavel, cnpj;
    std::array<std::optional<Money>, 10> taxas; // ColunasTaxa order; empty: null
    QDate dtMov;
};

// "Borderô 007": the number with at least three digits.
QString descricaoProposta(int numero);
// The number a new borderô gets: the largest + 1 (1 for the first).
int proximoNumero(BancoDados &bd);
// The latest borderô's number (1 when there is none).
int ultimoNumero(BancoDados &bd);
bool existe(BancoDados &bd, int cod);

std::optional<Dados> ler(BancoDados &bd, int cod);
// A new borderô numbered cod: the proposed description, DtMov today, and the
// operation data and rates of the borderô with the largest other number.
Dados novo(BancoDados &bd, int cod, QDate hoje);
// Inserts (novo) or updates the row; an update of a borderô deleted
// meanwhile throws ErroBanco (an insert of a number taken meanwhile is
// refused by the key).
void gravar(BancoDados &bd, const Dados &d, bool novo);
// Refused by the database while cheques are linked to it.
void excluir(BancoDados &bd, int cod);

// NCheque and ValorTotal recomputed from the linked cheques and stored.
struct Totais {
    int nCheque = 0;
    Money valorTotal;
};
Totais recalcularTotais(BancoDados &bd, int cod);

// The printed form's lines: each linked cheque (Banco, AgenciaC, Conta,
// Cheque, Vencimento, Valor) with every column of the borderô, by due date.
// Recomputes the totals first.
Linhas linhasImpressao(BancoDados &bd, int cod);
// The statement linhasImpressao reads (for the plan checks).
QString sqlLinhas();

// The text "O borderô Nº n não existe ..." given when a batch names a
// borderô that was never saved.
QString mensagemInexistente(int cod);

// What a discount did: the deposit's result (no operation number).
using Resultado = deposito::Resultado;

// Moves the batch as a deposit does (situation, destination, deposit date,
// history row without operation number) and links each cheque to borderô
// cod, each cheque's three writes all or nothing. A borderô that does not
// exist refuses the batch; a cheque already linked to it is skipped
// (Resultado::pulados) and not moved.
Resultado descontar(TDM &dm, const deposito::Lista &lote, int cod, const QString &destino, int codSitDestino,
                    std::optional<int> codOri, const QDateTime &momento);

} // namespace bordero
} // namespace keva
