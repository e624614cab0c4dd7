#pragma once

#include "common/cadastro/ModeloLinhas.h"

#include <QDialog>

class QPushButton;
class QTableView;

namespace keva {

class TFrCadPlanoContaDetalhe;

// The chart as listed: level-1 accounts in bold, accounts that are not
// group accounts (CONTAMAE No) in green, every even record on $F2FFF2.
class ModeloPlanoContas : public ModeloLinhas {
    Q_OBJECT
public:
    explicit ModeloPlanoContas(QObject *parent = nullptr);
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
};

// "Plano de Contas": the accounts of the chart, with "Nova Conta" (a child
// of the selected account), "Alterar", "Visualizar Impressão" and "Fechar".
// Created when opened and destroyed when closed (AbrirPlanoContas); callers
// rebuild their account tree afterwards.
class TFrCadPlanoConta : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadPlanoConta(QWidget *parent = nullptr);

    QTableView *GrContas;
    QPushButton *BuNovaConta;
    QPushButton *BuAlterar;
    QPushButton *BuVisualizar;
    QPushButton *BuFechar;

    void FormShow();
    void BuNovaContaClick();
    void BuAlterarClick();
    void BuVisualizarClick();
    void GrContasTitleClick(int coluna);

    // Reloads the list in the current order; the selection goes to codigo
    // (COD_CDC) when it is listed, else to the first row.
    void Listar(qint64 codigo = 0);
    QString ordem() const { return ordem_; }
    ModeloPlanoContas *modelo() const { return modelo_; }
    // COD_CDC of the selected account, 0 with none.
    qint64 selecionada() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abrirDetalhe(bool nova);

    ModeloPlanoContas *modelo_;
    QString ordem_;
};

// Shows the chart modally on a screen of its own, destroyed when it closes.
void AbrirPlanoContas(QWidget *parent = nullptr);

} // namespace keva
