#pragma once

#include "cheques/PesquisaCheque.h"
#include "common/report/Report.h"
#include "despesas/Lancamentos.h"

#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace keva {

class FonteLinhas;
class ModeloLancamentos;
class OrdenacaoTitulo;

// "Pesquisa Lançamentos de Despesa - Contas a Pagar": finds expense
// entries, totals them, marks the selected ones paid or unpaid, prints and
// exports the list, and opens TFrCadLanc for a new entry or the current one.
class TFrPesLancamentos : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesLancamentos(QWidget *parent = nullptr);
    ~TFrPesLancamentos() override;

    // Filters, in the order of the screen.
    QComboBox *CbFornecedor;
    QLineEdit *EdDocumento, *EdCheque, *EdValor, *EdCPF, *EdCNPJ;
    QLineEdit *EdVencimentoIni, *EdVencimentoFim, *EdLancadosIni, *EdLancadosFim, *EdPagosIni, *EdPagosFim;
    QComboBox *CbOrigem, *CbSituacao, *CbForma;
    QLineEdit *EdObservacao, *EdDescricao;
    QPushButton *BuLocalizar, *BuNovo, *BuAlterar, *BuMarcarPago, *BuMarcarNaoPago, *BuImprimir, *BuExcel, *BuFechar;
    QTabWidget *PcResultado;
    QWidget *TsResultado;
    QTableView *GrLancamentos;
    QLineEdit *EdRegistros, *EdTotal;

    void FormShow();
    void BuLocalizarClick();
    void BuNovoClick();
    void BuAlterarClick();
    void BuMarcarPagoClick();
    void BuMarcarNaoPagoClick();
    void BuImprimirClick();
    void BuExcelClick();
    void BuFecharClick();

    int quantidade() const;
    qint64 idNaLinha(int linha) const; // in the grid's order
    qint64 idAtual() const;            // 0 with no current row
    QString titulo() const { return titulo_; }
    OrdenacaoTitulo *ordenacao() const { return ordem_; }
    const report::Report &relatorio() const { return relatorio_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarRelatorio();
    void carregarListas();
    void fecharLista();
    void habilitar(bool achou);
    void marcar(bool pago);
    void irParaId(qint64 id);
    void abrirCadastro(qint64 id);
    std::vector<int> ordemAtual() const;

    std::shared_ptr<FonteLinhas> dados_;
    ModeloLancamentos *modelo_;
    OrdenacaoTitulo *ordem_;
    QString titulo_;
    report::Report relatorio_;
};

} // namespace keva
