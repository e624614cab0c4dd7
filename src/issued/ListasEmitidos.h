#pragma once

#include "cheques/PesquisaCheque.h"
#include "issued/ChequesEmitidos.h"

#include <vector>

class QComboBox;

namespace keva {

// The drop-downs the issued-cheque screens share. Each throws ErroBanco.

// Adds the entries, each bound to its code.
void carregarLista(QComboBox *lista, const std::vector<pesquisa::ItemLista> &itens);
// The accounts by holder name, as formato writes them, after an entry
// `todas` bound to 0 when it is not empty.
void carregarContas(QComboBox *lista, emitidos::FormatoConta formato, const QString &todas = {});
// The situations by name, trimmed, "Todas" (code 0) first.
std::vector<pesquisa::ItemLista> situacoes(BancoDados &bd);
// The same without "Todas".
std::vector<pesquisa::ItemLista> situacoesSemTodas(BancoDados &bd);

} // namespace keva
