#pragma once

#include "operations/Deposito.h"

class QComboBox;
class QTableView;

namespace keva {

class ModeloTabela;

// The two lists of the batch screens (deposit, borderô): the same columns,
// painting and moves of a row from one ordered list to the other.
namespace gradelote {

// A grid over `lista` (kept by the screen) with the batch columns.
ModeloTabela *criarModelo(const deposito::Lista &lista, QObject *pai);
// Zebra painting, whole-row single selection, no sorting by title (the
// lists keep their own order), the usual column widths.
void configurar(QTableView *grade, ModeloTabela *modelo);
// Makes row `linha` (clamped) current; nothing on an empty grid.
void selecionar(QTableView *grade, int linha);
// Moves the grid's current row of `de` to its place in `para`; gives the
// row's index in `para`, or -1 when nothing moved. The caller reloads the
// models.
int mover(deposito::Lista &de, deposito::Lista &para, QTableView *grade);

// The situation drop-down ("Todas" first when asked), selecting code
// `escolher` (else the first item); the origin drop-down with "Todas".
void preencherSituacoes(BancoDados &bd, QComboBox *cb, bool todas, int escolher);
void preencherOrigens(BancoDados &bd, QComboBox *cb);

} // namespace gradelote
} // namespace keva
