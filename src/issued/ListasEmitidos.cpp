/*
 * Fills the combo boxes the issued-cheque screens share, from the accounts read through DM().bd()
 * and from pesquisa::listaSituacoes, each entry carrying its code as item data.
 */
#include "issued/ListasEmitidos.h"

#include "data/TDM.h"

#include <QComboBox>

namespace keva {

void carregarLista(QComboBox *lista, const std::vector<pesquisa::ItemLista> &itens)
{
    // Appends to whatever the combo already holds; nothing is cleared first.
    for (const pesquisa::ItemLista &i : itens)
        lista->addItem(i.nome, QVariant::fromValue(i.codigo));
}

void carregarContas(QComboBox *lista, emitidos::FormatoConta formato, const QString &todas)
{
    std::vector<pesquisa::ItemLista> itens;
    // The optional "all" entry is bound to code 0, which the search treats as no filter.
    if (!todas.isEmpty())
        itens.push_back({0, todas});
    for (const emitidos::Conta &c : emitidos::lerContas(DM().bd()))
        itens.push_back({c.codigo, emitidos::textoConta(c, formato)});
    carregarLista(lista, itens);
}

std::vector<pesquisa::ItemLista> situacoes(BancoDados &bd)
{
    std::vector<pesquisa::ItemLista> r = pesquisa::listaSituacoes(bd);
    for (pesquisa::ItemLista &i : r)
        i.nome = i.nome.trimmed();
    return r;
}

std::vector<pesquisa::ItemLista> situacoesSemTodas(BancoDados &bd)
{
    std::vector<pesquisa::ItemLista> r = situacoes(bd);
    // Drops the first entry, the one situacoes returns as Todas.
    r.erase(r.begin());
    return r;
}

} // namespace keva
