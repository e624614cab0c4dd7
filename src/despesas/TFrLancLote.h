#pragma once

#include "despesas/Lancamentos.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

class QPushButton;
class QTableView;

namespace keva {

// The rows of a lot as the dialog edits them: "Parcela", "Documento",
// "Vencimento", "Valor", "Descrição". A cell that cannot be read is refused
// with a message and keeps its value; a changed row waits in `pendente()`
// until it is saved.
class ModeloLote : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void carregar(std::vector<despesas::Lancamento> linhas);
    const std::vector<despesas::Lancamento> &linhas() const { return linhas_; }
    int pendente() const { return pendente_; } // -1: none
    void descartar();                           // the pending row back as read
    // Saves the pending row (ErroBanco passes up, the row stays pending).
    void gravarPendente(BancoDados &bd);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    bool setData(const QModelIndex &i, const QVariant &valor, int papel = Qt::EditRole) override;

private:
    std::vector<despesas::Lancamento> linhas_;
    despesas::Lancamento original_;
    int pendente_ = -1;
};

// "Ajuste nos lançamentos em lote": the series just created, for its
// documents, due dates, values and descriptions to be adjusted. Each row is
// saved when left; OK saves the pending row, reloads the lot and, for a lot
// of cheques, makes every document number the cheque number again.
class TFrLancLote : public QDialog {
    Q_OBJECT
public:
    explicit TFrLancLote(QWidget *parent = nullptr);

    qint64 IdLote = 0; // input

    QTableView *GrLote;
    QPushButton *BuOK, *BuCancelar;
    ModeloLote *modelo() const { return modelo_; }

    void FormShow();
    void BuOKClick();
    void BuCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool salvarPendente();
    ModeloLote *modelo_;
};

} // namespace keva
