#pragma once

#include "operations/Deposito.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace keva {

class ListasLote;

// "Depósito de Cheques Pendentes": the cheques that pass the filters (upper
// list) are moved into the batch (lower list) and deposited in one step:
// each takes the destination situation, the destination and today's
// deposit date, with a history row under one operation number for the
// batch. With custody remittances enabled, the remittance screen follows.
class TFrDeposito : public QDialog {
    Q_OBJECT
public:
    explicit TFrDeposito(QWidget *parent = nullptr);

    // Filters.
    QLineEdit *DtIni, *DtFim, *MeDtEmiINI, *MeDtEmiFIM;
    QComboBox *CbListaOrigem, *CbSituacaoLista;
    QLineEdit *EdDestinoFiltro;
    QPushButton *BuListar;
    // Lists.
    QGroupBox *GbPendentes, *GbDepositar;
    QTableView *GrPendentes, *GrDepositar;
    QPushButton *BuIncluir, *BuIncluirTodos, *BuExcluirTodos, *BuExcluir, *BuAlterar;
    QLineEdit *EdTotalPendentes;
    // Deposit.
    QLineEdit *EdDestino;
    QComboBox *CbSituacaoDestino;
    QLineEdit *EdTotalDepositar;
    QPushButton *BuDepositar, *BuFechar;

    // Handlers.
    void FormCreate();
    void FormShow();
    void BuListarClick();
    void BuIncluirClick();
    void BuIncluirTodosClick();
    void BuExcluirClick();
    void BuExcluirTodosClick();
    void BuAlterarClick();
    void BuDepositarClick();
    void GrPendentesDblClick();
    void GrDepositarDblClick();

    // The two lists (in their order).
    const deposito::Lista &pendentes() const;
    const deposito::Lista &lote() const;
    // Makes row `linha` of a list current.
    void selecionar(QTableView *grade, int linha);

    // The date filter's buttons.
    QToolButton *botaoData(QLineEdit *campo, int qual) const; // 0 "Hoje", 1 "Limpar", 2 "Definir"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void preencherSituacoes(QComboBox *cb, bool todas, int escolher);
    void preencherOrigens();
    std::optional<QDate> data(QLineEdit *campo) const;
    void definirData(QLineEdit *campo);

    bool listada_ = false;
    bool criada_ = false;
    ListasLote *listas_;
    QList<QToolButton *> botoesData_;
};

} // namespace keva
