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
class QTabWidget;
class QTableView;
class QWidget;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class OrdenacaoTitulo;

// "Pesquisa Títulos Cadastrados": finds bills by any combination of filters
// and shows them with their stored charges, totals them, prints or exports
// the list and opens a bill in TFrTitulo, returning to it afterwards.
//
//   telas().mostrar<TFrPesTitulo>();
class TFrPesTitulo : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesTitulo(QWidget *parent = nullptr);
    ~TFrPesTitulo() override;

    // Filters, in the order of the screen ("Opção de Pesquisa").
    QLineEdit *EdTitular, *EdCPF, *EdCNPJ, *EdDocumento, *EdValor;
    QLineEdit *EdEmissaoIni, *EdEmissaoFim, *EdVencimentoIni, *EdVencimentoFim, *EdCobrancaIni, *EdCobrancaFim;
    QComboBox *CbOrigem;
    QLineEdit *EdDestino, *EdObservacao;
    QComboBox *CbSituacao, *CbCliente;
    QComboBox *CbOrdem; // "Ordenar por"
    // Buttons.
    QPushButton *BuLocalizar, *BuAlterar, *BuImprimir, *BuExcel, *BuFechar;
    // Views: "Resultado da Pesquisa" and, with Config.UsarCobranca = 1,
    // "Resultado da Pesquisa com Juro".
    QTabWidget *PcResultado;
    QWidget *TsPesquisa, *TsJuro;
    QTableView *GrPesquisa, *GrJuro;
    // Totals.
    QLineEdit *EdRegistros, *EdTotal;
    QLineEdit *EdTotalJuro, *EdTotalMulta, *EdTotalTaxa, *EdTotalFinal;

    // Handlers.
    void FormShow();
    void FormClose();
    void BuLocalizarClick();
    void CbOrdemChange();
    void BuAlterarClick();
    void BuImprimirClick();
    void BuExcelClick();
    void BuFecharClick();
    void GradeDblClick(QTableView *grade);
    void done(int resultado) override;

    // The list as a view shows it (for callers and tests).
    int quantidade() const;
    qint64 idNaLinha(const QTableView *grade, int linha) const;
    qint64 idAtual(const QTableView *grade) const; // 0 with no current row
    OrdenacaoTitulo *ordenacao(const QTableView *grade) const;
    QString titulo() const { return titulo_; }
    pesquisa::Totais totais() const { return totais_; }
    const report::Report &relatorio() const { return relatorio_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarRelatorio();
    void fecharLista();
    void mostrarTotais();
    QTableView *gradeAtual() const;
    void irParaId(QTableView *grade, qint64 id);
    std::vector<int> ordemAtual() const;

    std::shared_ptr<FonteLinhas> dados_;
    ModeloPesquisa *modPesquisa_, *modJuro_;
    OrdenacaoTitulo *ordPesquisa_, *ordJuro_;
    pesquisa::Totais totais_;
    QString titulo_;
    bool carregando_ = false;
    report::Report relatorio_;
};

} // namespace keva
