#pragma once

#include "data/BancoDados.h"

#include <QString>
#include <QStringList>

namespace keva {

// What still uses a row of a register. Some relations of the database would
// refuse the deletion with an engine error, others would cascade and take
// the dependent rows with them (a situation takes its cheques), and received
// cheques point at their client with no relation at all. Screens ask here
// before deleting and refuse with a clear message instead.
//
// Known registers: CLIENTE (COD_CLI), SITCHEQUE (COD_SIT), ORIGEM (COD_ORI);
// any other table has no known users. Names compared without regard to case.
//
// Each use as "3 cheques recebidos" / "1 título"; empty when nothing uses it.
QStringList usosDoRegistro(BancoDados &bd, const QString &tabela, const Valor &codigo);

// "Não é possível excluir este registro: ainda há 3 cheques recebidos e
// 1 título ligados a ele." (empty for no uses)
QString textoExclusaoRecusada(const QStringList &usos);

} // namespace keva
