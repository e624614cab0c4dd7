#pragma once

#include "common/report/DataSource.h"
#include "common/report/Report.h"
#include "data/BancoDados.h"

#include <memory>

namespace keva {

// "Informações do Cliente": one A4 page with the data of one client: the
// title with the name below it, then label/value pairs, the remarks, and a
// footer with the print date at the left and the page description at the right.
void montarRelatorioCliente(report::Report &r, const Linhas &cliente);

// The client's row (every column of Cliente) as the report's source.
std::unique_ptr<TableSource> fonteRelatorioCliente(const Linhas &cliente);

} // namespace keva
