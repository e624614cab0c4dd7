#pragma once

#include <QColor>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <vector>

class QHeaderView;
class QTableView;

namespace keva {

// Every second row of a result grid (the 2nd, 4th, ...) unless selected.
inline const QColor CorZebra{209, 228, 248};

// Item delegate of the result grids: paints the zebra rows (a background the
// model gives itself wins), and shows typed values the Brazilian way: Money
// "1.234,50" right-aligned, dates dd/mm/yyyy (with the time when not midnight).
class DelegadoZebrado : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// Order of two cell values: Money by amount, dates chronologically, numbers
// numerically, texts alphabetically in Portuguese without regard to case;
// empty cells first.
bool valorMenor(const QVariant &a, const QVariant &b);

// Sorts the rows it holds with valorMenor; the sort is stable, so rows with
// equal values keep the order they were loaded in.
class ProxyOrdenacao : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &esq, const QModelIndex &dir) const override;
};

// Sorting by a click on a column title: ascending; with alternar, a repeated
// click on the same title switches between descending and ascending. Clicks
// on an empty list do nothing. The view shows a ProxyOrdenacao over the
// model: map its indexes with proxy()->mapToSource() to reach the model's rows.
class OrdenacaoTitulo : public QObject {
    Q_OBJECT
public:
    static OrdenacaoTitulo *instalar(QTableView *grade, QAbstractItemModel *modelo, bool alternar = false);

    ProxyOrdenacao *proxy() const { return proxy_; }
    int coluna() const { return coluna_; }
    Qt::SortOrder ordem() const { return ordem_; }
    void setAlternar(bool alternar) { alternar_ = alternar; }
    // Makes the first row current after each sort.
    void setIrParaPrimeiraLinha(bool ir) { primeiraLinha_ = ir; }
    // Back to the order the rows were loaded in.
    void limpar();

public slots:
    void tituloClicado(int coluna);

signals:
    void ordenada(int coluna, Qt::SortOrder ordem);

private:
    OrdenacaoTitulo(QTableView *grade, QAbstractItemModel *modelo, bool alternar);
    QTableView *grade_;
    ProxyOrdenacao *proxy_;
    bool alternar_;
    bool primeiraLinha_ = false;
    int coluna_ = -1;
    Qt::SortOrder ordem_ = Qt::AscendingOrder;
};

// Width a column needs to show its whole title: the header draws the titles
// in bold while rows are selected, and with the sort arrow once sorted.
int larguraTitulo(const QHeaderView *titulos, int secao);
// Keeps every column of a horizontal header at least larguraTitulo() wide,
// also after the model, its titles or the font change. Wider columns are
// left alone; a column the user narrows by hand stays so until the list is
// loaded again.
void manterTitulosInteiros(QHeaderView *titulos);

// The model's rows in the order a proxy shows them (what a printout or an
// export of the grid follows).
std::vector<int> linhasNaOrdem(const QSortFilterProxyModel *proxy);

// A result grid: zebra delegate, no built-in sorting of the view, the
// sorting by column title over modelo, and titles never cut
// (manterTitulosInteiros). Returns the sorting helper.
OrdenacaoTitulo *configurarGrade(QTableView *grade, QAbstractItemModel *modelo, bool alternar = false);

} // namespace keva
