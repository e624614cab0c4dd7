#pragma once

#include "common/report/Report.h"
#include "data/BancoDados.h"

namespace keva {

// "Informações do Cliente": one A4 page with the data of one client: the
// title with the name below it, then label/value pairs, the remarks, and a
// footer with the print date at the left and the page description at the right.
// Its source is the client's row: FonteLinhas(clientes::carregar(...)).
void montarRelatorioCliente(report::Report &r, const Linhas &cliente);

} // namespace keva
