#pragma once

#include "cheques/PesquisaCheque.h"
#include "common/report/Report.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class OrdenacaoTitulo;

// "Pesquisa Cheques Recebidos": finds received cheques by any combination of
// filters and shows them in three views of one list (plain, with charges,
// with discount data), with their totals. From the list it prints or exports
// the cheques, opens one in TFrCheque or starts a new one, and hands a
// selection to the discount screen.
//
//   auto &fr = telas().tela<TFrPesCheque>();
//   fr.v_cod_cli = 12;        // 0: no client; above 0: that client, searched at once
//   telas().mostrar(fr);      // v_cod_cli is back to 0 afterwards
class TFrPesCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesCheque(QWidget *parent = nullptr);
    ~TFrPesCheque() override;

    // Input: a client to filter on at once; reset to 0 on close.
    qint64 v_cod_cli = 0;

    // The discount screen lives in another library: "Descontar Cheques
    // Selecionados" hands it the ids of the selected rows of the discount
    // view, in the order shown (empty when none is selected), and the title
    // lines of the report. A result above 0 means cheques changed: the list
    // is searched again. Unset, the button does nothing.
    static std::function<int(const QList<qint64> &ids, const QStringList &tituloLinhas)> AbrirDesconto;

    // Filters, in the order of the screen.
    QLineEdit *EdTitular, *EdCPF, *EdCNPJ, *EdBanco, *EdAgencia, *EdConta, *EdCheque, *EdValor;
    QLineEdit *EdVencimentoIni, *EdVencimentoFim, *EdEmissaoIni, *EdEmissaoFim;
    QLineEdit *EdCobrancaIni, *EdCobrancaFim;   // only with Config.UsarProximaCobranca = 1
    QLineEdit *EdLancadosIni, *EdLancadosFim, *EdAlteradosIni, *EdAlteradosFim;
    QComboBox *CbOrigem;
    QLineEdit *EdDestino, *EdObservacao;
    QComboBox *CbSituacao, *CbCliente;
    QComboBox *CbOrdem;                        // "Ordenar por"
    QWidget *PnCobranca;                       // the collection-date filter
    // Buttons.
    QPushButton *BuLocalizar, *BuNovo, *BuAlterar, *BuImprimir, *BuExcel, *BuFechar;
    QPushButton *BuSelecionarTodos, *BuDesmarcarTodos, *BuDescontar;
    // Views.
    QTabWidget *PcResultado;
    QWidget *TsPesquisa, *TsJuro, *TsDesconto;
    QTableView *GrPesquisa, *GrJuro, *GrDesconto;
    // Totals under the views.
    QLineEdit *EdRegistros, *EdTotal;
    QLineEdit *EdTotalTaxa, *EdTotalJuro, *EdTotalMulta, *EdTotalFinal;
    QLineEdit *EdTotalValorDesconto, *EdTotalJuroDesconto, *EdTotalLiquidoDesconto;

    // Handlers.
    void FormShow();
    void FormClose();
    void BuLocalizarClick();
    void CbOrdemChange();
    void BuNovoClick();
    void BuAlterarClick();
    void BuImprimirClick();
    void BuExcelClick();
    void BuFecharClick();
    void BuSelecionarTodosClick();
    void BuDesmarcarTodosClick();
    void BuDescontarClick();
    void GradeDblClick(QTableView *grade);
    // Closing: the sort and the list go, v_cod_cli is back to 0.
    void done(int resultado) override;

    // The list as a view shows it (for callers and tests).
    int quantidade() const;
    qint64 idNaLinha(const QTableView *grade, int linha) const;
    // The id of the current row of a view; 0 with none.
    qint64 idAtual(const QTableView *grade) const;
    OrdenacaoTitulo *ordenacao(const QTableView *grade) const;
    // Ids of the selected rows of the discount view, in the order shown.
    QList<qint64> idsSelecionados() const;
    // The title of the last search ("Relação de Cheques" + its filters).
    QString titulo() const { return titulo_; }
    pesquisa::Totais totais() const { return totais_; }
    const report::Report &relatorio() const { return relatorio_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarRelatorio();
    void fecharLista();
    void limparOrdem();
    void mostrarTotais();
    QTableView *gradeAtual() const;
    void irParaId(QTableView *grade, qint64 id);
    // The rows in the order the current view shows them.
    std::vector<int> ordemAtual() const;

    std::shared_ptr<FonteLinhas> dados_;
    ModeloPesquisa *modPesquisa_, *modJuro_, *modDesconto_;
    OrdenacaoTitulo *ordPesquisa_, *ordJuro_, *ordDesconto_;
    pesquisa::Totais totais_;
    QString titulo_;
    bool usarCobranca_ = false;
    bool usarProximaCobranca_ = false;
    bool carregando_ = false;
    report::Report relatorio_;
};

} // namespace keva
