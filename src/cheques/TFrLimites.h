#pragma once

#include "cheques/LimitesClientes.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class OrdenacaoTitulo;

// The rows of "Atualizar Limites" in memory, sorted by the grid without the
// database; a row whose balance is below zero is drawn in red.
class ModeloLimites : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna {
        ColCod, ColNome, ColQtd, ColPrimeiro, ColUltimo, ColValorTotal, ColLimite, ColLimiteUsado, ColSaldo,
        ColPerc, ColDevolvido, ColCompensados, NColunas
    };
    using QAbstractTableModel::QAbstractTableModel;

    void carregar(std::vector<limites::LinhaLimite> linhas);
    void fechar();
    bool aberto() const { return aberto_; }
    const std::vector<limites::LinhaLimite> &linhas() const { return linhas_; }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<limites::LinhaLimite> linhas_;
    bool aberto_ = false;
};

// "Atualizar Limites": every client with its cheques' totals and the state
// of its credit limit; change a client's limit, list its cheques, export.
class TFrLimites : public QDialog {
    Q_OBJECT
public:
    explicit TFrLimites(QWidget *parent = nullptr);

    // How "Listar Cheques do Cliente" opens the received-cheque search on a
    // client (its v_cod_cli); set by the application, unset does nothing.
    static std::function<void(qint64 codCli)> ListarChequesCliente;

    QLineEdit *EdNome, *EdPercentual;
    QPushButton *BuLocalizar;
    QTableView *GrLimites;
    QPushButton *BuAlterarCliente, *BuListarCheques, *BuExcel, *BuFechar;

    void FormShow();
    void BuLocalizarClick();
    void BuAlterarClienteClick();
    void BuListarChequesClick();
    void BuExcelClick();
    void BuFecharClick();
    void GrLimitesDblClick();

    ModeloLimites *modelo() const { return modelo_; }
    OrdenacaoTitulo *ordenacao() const { return ordem_; }
    // The current row as loaded (nullptr with none).
    const limites::LinhaLimite *linhaAtual() const;
    // Rows in the order shown.
    int quantidade() const;
    qint64 codigoNaLinha(int linhaMostrada) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    ModeloLimites *modelo_;
    OrdenacaoTitulo *ordem_;
};

} // namespace keva
