#pragma once

#include "cheques/Juro.h"
#include "cheques/LancamentoCheque.h"
#include "common/values/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace keva {

class BancoDados;

// A book of post-dated cheques: the rows proposed from a base cheque, and
// their creation. No widgets; the issued cheques reuse the proposal.
namespace serie {

// "Intervalo entre os cheques".
enum class Intervalo { Mensal, Semanal, Quinzenal, Dias };
// The value that fills "Dias" (the monthly one is shown but not used as days).
int diasDoIntervalo(Intervalo intervalo);

struct LinhaSerie {
    int ordem = 0;      // 1 for the base cheque
    qint64 numero = 0;  // shown "000000"
    Money valor;
    QDate vencimento;
};

// The next monthly due date after `atual`, keeping the base day whenever the
// month has it: from 31/01, 28/02 (29/02 in a leap year), 31/03, 30/04 ...
QDate proximoMensal(QDate atual, int diaBase);

// `quantidade` rows from the base: numbers base, base+1 ..., the same value,
// due dates `dias` apart (monthly: proximoMensal). Nothing for a count
// below 2, an invalid base date, or a day interval below 1.
std::vector<LinhaSerie> gerar(qint64 numeroBase, Money valor, QDate vencimento, Intervalo intervalo, int dias,
                              int quantidade);

Money total(const std::vector<LinhaSerie> &linhas);

// Whether a list of this total may be saved with what is left of the
// client's limit. No balance: the client has no limit (or limits are not in
// use), nothing is checked; a balance of 0 or less lets nothing through.
bool cabeNoSaldo(Money totalLista, std::optional<Money> saldoLimite);

// The number as stored in Cheque: six digits with leading zeros.
QString numeroTexto(qint64 numero);

// The missing cheques of a series, created as copies of the base cheque.
struct ResultadoGravacao {
    std::vector<qint64> criados;   // ids of the new cheques, in list order
    QStringList pulados;           // numbers that already existed
    bool excedeLimite = false;     // nothing saved: the limit as it stands now refuses the series
    Money saldoLimite;             // the balance the refusal was measured against
};
// All or nothing, under one write lock: rows with Ordem above 0, in list
// order; a number that exists for the base's bank, branch and account (the
// base itself always does) is skipped; every other row is the base cheque
// with its own number, due date and value, its charges by CalcularJuro. The
// base's CMC7 line stays with the base: it names the base's number. With
// `usarLimite` and a client whose limit is above 0, the created cheques
// must fit what is left of it now (nothing fits once it is used up), else
// nothing is written. Throws ErroBanco (nothing written).
ResultadoGravacao gravar(BancoDados &bd, const lancamento::ChequeRecebido &base,
                         const std::vector<LinhaSerie> &linhas, const ConfigJuro &config, QDate hoje,
                         bool usarLimite);

} // namespace serie
} // namespace keva
