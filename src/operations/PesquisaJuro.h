#pragma once

#include "cheques/Juro.h"
#include "cheques/PesquisaCheque.h"

#include <QDate>
#include <vector>

namespace keva {

class BancoDados;

// The search of received cheques with their charges brought up to date,
// without widgets. Its filters are a subset of the received-cheque search's
// (no bank, no entry or change dates; the collection-date range always
// there), so the statement, its bound values and its title are that search's.
namespace pesquisajuro {

// The statement of a search (the unused filters of FiltroCheque are ignored).
pesquisa::Consulta montarConsulta(pesquisa::FiltroCheque f, QDate hoje);

// The two statements run per cheque by recalcularEncargos (:Id each).
extern const QString LerCheque;
extern const QString GravarEncargos;

// Recomputes and stores the charges of each cheque, read again by id (a
// cheque deleted meanwhile is skipped), with the one routine of the entry
// screen. Only the columns the routine sets are written, and only when they
// changed; no history row. A cheque the routine leaves uncharged whose
// stored charges are all 0 gets its value as its final value. All or nothing: an error rolls back every row.
// Returns how many cheques were written.
int recalcularEncargos(BancoDados &bd, const std::vector<qint64> &ids, const ConfigJuro &config, QDate hoje);

} // namespace pesquisajuro
} // namespace keva
