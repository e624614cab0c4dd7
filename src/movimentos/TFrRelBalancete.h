#pragma once

#include "common/ui/CampoData.h"
#include "common/report/Report.h"
#include "movimentos/Balancete.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QProgressBar;
class QPushButton;
class QTableView;

namespace keva {

// The trial balance's rows; level-1 accounts drawn bold.
class ModeloBalancete : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { ColCod, ColMasc, ColConta, ColAnterior, ColEntradas, ColSaida, ColSaldo, NColunas };
    using QAbstractTableModel::QAbstractTableModel;
    void carregar(std::vector<movimentos::LinhaBalancete> linhas);
    const std::vector<movimentos::LinhaBalancete> &linhas() const { return linhas_; }
    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<movimentos::LinhaBalancete> linhas_;
};

// "Balancete do plano de contas".
//
//   auto &fr = telas().tela<TFrRelBalancete>();
//   fr.Preparar(de, ate);   // as if created anew, with these dates
//   telas().mostrar(fr);
class TFrRelBalancete : public QDialog {
    Q_OBJECT
public:
    explicit TFrRelBalancete(QWidget *parent = nullptr);

    // The state of a new screen: dates (the first of this month and today
    // when not given), "Todas", no result.
    void Preparar(QDate de = {}, QDate ate = {});

    CampoData *EdDataInicial, *EdDataFinal;
    QComboBox *CbCaixa;
    QPushButton *BuListar, *BuVisualizar, *BuExcel, *BuFechar;
    QProgressBar *PbProgresso;
    QTableView *GrBalancete;

    void BuListarClick();
    void BuVisualizarClick();
    void BuExcelClick();
    void BuFecharClick();

    ModeloBalancete *modelo() const { return modelo_; }
    // The printed report (tests write it to PDF).
    report::Report &relatorio() { return relatorio_; }

private:
    ModeloBalancete *modelo_;
    report::Report relatorio_;
};

} // namespace keva
