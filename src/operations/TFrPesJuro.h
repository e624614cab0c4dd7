#pragma once

#include "cheques/PesquisaCheque.h"
#include "common/report/Report.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class OrdenacaoTitulo;

// "Pesquisa Cheques Recebidos com Juros": finds received cheques and brings
// their interest, fine, fee and final value up to date (stored in each
// cheque), then lists them with their totals; printed grouped by situation.
//
//   telas().mostrar<TFrPesJuro>();
class TFrPesJuro : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesJuro(QWidget *parent = nullptr);
    ~TFrPesJuro() override;

    // Filters, in the order of the screen.
    QLineEdit *EdTitular, *EdCPF, *EdCNPJ, *EdAgencia, *EdConta, *EdCheque, *EdValor;
    QLineEdit *EdEmissaoIni, *EdEmissaoFim, *EdVencimentoIni, *EdVencimentoFim, *EdCobrancaIni, *EdCobrancaFim;
    QComboBox *CbOrigem;
    QLineEdit *EdDestino, *EdObservacao;
    QComboBox *CbSituacao, *CbCliente;
    QComboBox *CbOrdem;   // "Ordenar por"
    QPushButton *BuLocalizar, *BuAlterar, *BuImprimir, *BuExcel, *BuFechar;
    QTableView *GrJuro;
    QLineEdit *EdRegistros, *EdTotal, *EdTotalTaxa, *EdTotalJuro, *EdTotalMulta, *EdTotalFinal;

    // Handlers.
    void FormShow();
    void FormClose();
    // The search, then the recomputation of every listed cheque, then the list again.
    void BuLocalizarClick();
    // Only reads again: the stored figures, in the other order.
    void CbOrdemChange();
    void BuAlterarClick();
    void BuImprimirClick();
    void BuExcelClick();
    void done(int resultado) override;

    int quantidade() const;
    qint64 idNaLinha(int linha) const;
    qint64 idAtual() const;
    QString titulo() const { return titulo_; }
    pesquisa::Totais totais() const { return totais_; }
    const report::Report &relatorio() const { return relatorio_; }
    // The printed order: situation, due date, cheque number (rows of the list).
    std::vector<int> ordemImpressa() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarRelatorio();
    void fecharLista();
    void mostrarTotais();
    // Runs the search (step shared by Localizar, the order and Alterar);
    // false on a bad value or a database error (shown).
    bool pesquisar();
    void irParaId(qint64 id);

    std::shared_ptr<FonteLinhas> dados_;
    ModeloPesquisa *modelo_;
    OrdenacaoTitulo *ordenacao_;
    pesquisa::Totais totais_;
    QString titulo_;
    bool carregando_ = false;
    report::Report relatorio_;
};

} // namespace keva
