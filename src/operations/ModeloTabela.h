#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace keva {

// A grid over a list the screen keeps in memory: the screen says how many
// rows there are and what each cell holds (typed values: Money, QDateTime,
// numbers, so the grid helpers format and sort them), and calls recarregar()
// after changing the list.
class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloTabela(QStringList titulos, std::function<int()> linhas, std::function<QVariant(int linha, int coluna)> valor,
                 QObject *parent = nullptr)
        : QAbstractTableModel(parent), titulos_(std::move(titulos)), linhas_(std::move(linhas)), valor_(std::move(valor))
    {
    }

    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : linhas_(); }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(titulos_.size()); }
    QVariant data(const QModelIndex &i, int papel = Qt::DisplayRole) const override
    {
        if (!i.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole) || i.row() >= linhas_())
            return {};
        return valor_(i.row(), i.column());
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < titulos_.size())
            return titulos_[secao];
        return QAbstractTableModel::headerData(secao, o, papel);
    }

private:
    QStringList titulos_;
    std::function<int()> linhas_;
    std::function<QVariant(int, int)> valor_;
};

} // namespace keva
