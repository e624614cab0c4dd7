#pragma once

#include "common/ui/CampoData.h"
#include "common/report/DataSource.h"
#include "common/report/Report.h"
#include "operations/DescontoCheques.h"

#include <QAbstractTableModel>
#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class OrdenacaoTitulo;

// The working list shown in the grid: one cheque a row, typed values
// (Money, dates, numbers) so the grid formats and sorts them.
class ModeloDesconto : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloDesconto(const desconto::ListaDesconto &lista, QObject *pai = nullptr);

    // After the list changed (rows added, priced, cleared, reordered).
    void recarregar();
    // Title of each column, in the grid's order.
    static QStringList titulos();

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    const desconto::ListaDesconto &lista_;
};

// "Desconto de Cheques": prices the discount of the cheques chosen in the
// received-cheque search at a base date and a monthly rate, saves them under
// a lot, calls a saved lot up again and prints it.
class TFrDescontoCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrDescontoCheque(QWidget *parent = nullptr);

    // 1 once a save wrote at least one cheque since the screen was opened.
    int Tag = 0;

    CampoData *EdDataBase;
    QDoubleSpinBox *EdTaxaJuro;
    QPushButton *BuGerarValores;
    QPushButton *BuImprimir;
    QPushButton *BuCancelar;
    QPushButton *BuFechar;
    QPushButton *BuSalvar;
    QTableView *DBGrid;
    QLineEdit *EdNroLote;
    QPushButton *BuBuscarLote;
    QPushButton *BuLimparLote;
    QLineEdit *EdTotalValor;
    QLineEdit *EdTotalJuro;
    QLineEdit *EdTotalLiquido;

    // The working list (CdCheques), in the order it was filled.
    desconto::ListaDesconto CdCheques;

    // What the search does before showing the screen: result 0, base date
    // today, "Salvar" disabled, the remembered rate, the search's title lines
    // for the report, and the working list filled with the chosen cheques
    // in their order.
    void prepararDaPesquisa(const QList<qint64> &ids, const QStringList &tituloLinhas,
                            QDate hoje = QDate::currentDate());

    void BuGerarValoresClick();
    void BuSalvarClick();
    void BuBuscarLoteClick();
    void BuLimparLoteClick();
    void BuImprimirClick();
    void BuFecharClick();

    // The printed list; its rows come from fonteRelatorio().
    report::Report &relatorio() { return relatorio_; }
    // The working list as the report reads it, in the list's order.
    static TableSource fonteRelatorio(const desconto::ListaDesconto &lista);
    // Orders the list for printing: client name, then base date.
    static void ordenarParaImpressao(desconto::ListaDesconto &lista);
    // The grid's sorting by column title.
    OrdenacaoTitulo *ordenacao() const { return ordem_; }

private:
    void listaMudou();
    void montarRelatorio();

    ModeloDesconto *modelo_;
    OrdenacaoTitulo *ordem_;
    report::Report relatorio_;
};

} // namespace keva
