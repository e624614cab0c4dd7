#pragma once

#include "common/ui/CampoData.h"
#include "operations/Bordero.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class EventosFoco;
class ListasLote;

// "Desconto de Cheques Pendentes - Borderô Caixa": the deposit's two lists
// over the pending cheques of a due-date range; "Descontar" moves the batch
// as a deposit does, links each cheque to the chosen borderô and prints the
// borderô.
class TFrCaixaBordero : public QDialog {
    Q_OBJECT
public:
    explicit TFrCaixaBordero(QWidget *parent = nullptr);

    // Filters.
    CampoData *DtIni, *DtFim;
    QComboBox *CbListaOrigem, *CbSituacaoLista;
    QPushButton *BuListar;
    // The borderô.
    QLineEdit *EdCodBordero, *EdDescBordero;
    QPushButton *BuEditar, *BuNovo;
    // Lists.
    QGroupBox *GbPendentes, *GbDescontar;
    QTableView *GrPendentes, *GrDescontar;
    QPushButton *BuIncluir, *BuIncluirTodos, *BuExcluirTodos, *BuExcluir, *BuAlterar;
    QLineEdit *EdTotalPendentes, *EdTotalDescontar;
    // Discount.
    QLineEdit *EdDestino;
    QComboBox *CbSituacaoDestino;
    QPushButton *BuDescontar, *BuFechar;

    void FormCreate();
    void FormShow();
    void EdCodBorderoEnter();
    void EdCodBorderoExit();
    void BuNovoClick();
    void BuEditarClick();
    void BuListarClick();
    void BuIncluirClick();
    void BuIncluirTodosClick();
    void BuExcluirClick();
    void BuExcluirTodosClick();
    void BuAlterarClick();
    void BuDescontarClick();

    const deposito::Lista &pendentes() const;
    const deposito::Lista &lote() const;
    // The number in EdCodBordero (thousands dots allowed); 0 when none.
    int codBordero() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lerBordero(bool novoQuandoFalta);
    void abrirCadastro(int numero);

    bool criada_ = false;
    ListasLote *listas_;
    EventosFoco *foco_;
};

} // namespace keva
