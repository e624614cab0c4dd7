#pragma once

#include "common/report/DataSource.h"

#include <QString>

class QAbstractItemModel;
class QAbstractItemView;

namespace keva {

// Exports the rows of a list to a new .xlsx file and opens it with the
// desktop's spreadsheet program. Row 1 holds the column titles in bold; then
// one row per list row, columns in the list's order:
//  - a null value leaves the cell empty;
//  - a column titled exactly "Valor" whose value reads as an amount gets the
//    number with the money format (shown 1.234,50);
//  - otherwise by the column's kind (TipoCampo): text as text cells, Real
//    and Dinheiro as numbers with the money format, Data and DataHora as
//    date values shown dd/mm/aaaa (the time stays in the value), integers as
//    plain numbers.
// Columns are sized to their content. The file goes to the spreadsheets
// folder (pastaDeSaida("Planilhas")) under a name that never replaces an
// older one; when no program opens it, the user is told where it is.
// Failures show "Erro ao gerar a planilha: " + the reason, captioned "Erro".
// Returns the file's path, or "" after a failure.
//
// With a view: its model is exported in the order shown, the view does not
// repaint meanwhile, and afterwards its last row is the current one.
QString GerarXLS(QAbstractItemView *lista, const QString &nome = {});
QString GerarXLS(QAbstractItemModel *modelo, const QString &nome = {});
QString GerarXLS(const DataSource &dados, const QString &nome = {});

// The writing alone, without cursor, messages or opening; throws
// std::runtime_error with a Portuguese reason when the file cannot be made.
void escreverPlanilha(const DataSource &dados, const QString &caminho);

} // namespace keva
