#pragma once

#include "cheques/PesquisaCheque.h"

namespace keva {

// The bill search and the search of cheques and bills together, without
// widgets. They take the filters of the cheque search (FiltroCheque, its
// meaning unchanged) and build their statements from the same conditions,
// so every typed value is bound the same way.
namespace pesquisa {

// Bills: every column of Titulo, DESC_SIT and DESC_ORI; "Cheque Nº" is the
// bill number ("Documento Número", title " Título Nro "); bank, branch,
// account and the entry/change dates are not filters of this search, and the
// next-collection range always applies. Title "Relação de Títulos".
Consulta montarConsultaTitulos(const FiltroCheque &f, QDate hoje);

// Cheques and bills in one list: Tela ("C" or "T"), id, cod_cli, Banco,
// Agencia, Conta (null for bills), Cheque (the bill's NUM_TIT), Emissao,
// Vencimento, Valor, Nome, Destino, cod_sit, CPF, CNPJ, COD_ORI,
// DataDeposito, Observacao, Contrato, ProximaCobranca, DT_CADASTRO,
// DT_ALTERACAO, COD_USU, DESC_SIT, DESC_ORI, NomeCliente; newest due date
// first, then the name. Every filter applies to both with the same values,
// except the branch and the account, which restrict only the cheques (a
// bank is no filter here). The title ("Relação de Cheques" ...) is the
// cheques' one. No sqlTotais: the screen totals the rows it holds.
Consulta montarConsultaChequesTitulos(const FiltroCheque &f, QDate hoje);

} // namespace pesquisa
} // namespace keva
