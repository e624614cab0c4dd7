/*
 * A table model over a query result. The constructor fixes the shown columns. carregar swaps in
 * new rows inside a model reset and looks up, once per load, where each shown field sits in the
 * query, storing that in indices_. data reads through indices_, while valor and linhaDe look a
 * field up by name on every call, so they also reach fields that are not shown. fechar empties the
 * model and marks it closed. ModeloComDinheiro overrides data for chosen columns so they are shown
 * as money.
 */
#include "common/cadastro/ModeloLinhas.h"

namespace keva {

ModeloLinhas::ModeloLinhas(std::vector<Coluna> colunas, QObject *parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas)), indices_(colunas_.size(), -1)
{
}

void ModeloLinhas::carregar(Linhas linhas)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    for (size_t i = 0; i < colunas_.size(); ++i)
        indices_[i] = linhas_.indice(colunas_[i].campo);
    aberto_ = true;
    endResetModel();
}

void ModeloLinhas::fechar()
{
    beginResetModel();
    linhas_ = Linhas();
    aberto_ = false;
    endResetModel();
}

Valor ModeloLinhas::valor(int linha, const QString &campo) const
{
    const int c = linhas_.indice(campo);
    // Returns a null Valor for a row out of range, for an unknown field, or for any field after
    // fechar.
    if (linha < 0 || linha >= linhas_.quantidade() || c < 0)
        return {};
    return linhas_.valor(linha, c);
}

int ModeloLinhas::linhaDe(const QString &campo, const QString &valor) const
{
    const int c = linhas_.indice(campo);
    if (c < 0)
        return -1;
    for (int i = 0; i < linhas_.quantidade(); ++i)
        if (linhas_.valor(i, c).texto().trimmed() == valor.trimmed())
            return i;
    return -1;
}

int ModeloLinhas::rowCount(const QModelIndex &pai) const
{
    // The model is a flat table, so a valid parent has no children.
    return pai.isValid() ? 0 : linhas_.quantidade();
}

int ModeloLinhas::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloLinhas::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    const int c = indices_[size_t(indice.column())];
    if (c < 0 || indice.row() >= linhas_.quantidade())
        return {};
    return linhas_.valor(indice.row(), c).paraVariant();
}

QVariant ModeloLinhas::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < int(colunas_.size()))
        return colunas_[size_t(secao)].titulo;
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

ModeloComDinheiro::ModeloComDinheiro(std::vector<Coluna> colunas, const QStringList &dinheiro, QObject *parent)
    : ModeloLinhas(colunas, parent)
{
    // colunas was copied into the base class, not moved, so it is still intact here. campos_ maps
    // each shown column position to its money field.
    for (size_t i = 0; i < colunas.size(); ++i)
        if (dinheiro.contains(colunas[i].campo))
            campos_.insert(int(i), colunas[i].campo);
}

QVariant ModeloComDinheiro::data(const QModelIndex &indice, int papel) const
{
    const auto it = campos_.find(indice.column());
    if (!indice.isValid() || it == campos_.end() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return ModeloLinhas::data(indice, papel);
    const Valor v = valor(indice.row(), it.value());
    // A null sum stays an empty cell instead of showing zero.
    return v.ehNulo() ? QVariant() : QVariant::fromValue(v.dinheiro());
}

} // namespace keva
