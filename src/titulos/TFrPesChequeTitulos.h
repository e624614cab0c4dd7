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
class QWidget;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class OrdenacaoTitulo;

// "Pesquisa Cheques Recebidos + Títulos": received cheques and bills found
// by the same filters in one list, with its totals. From the list it prints
// or exports them, opens the row in TFrCheque or TFrTitulo (returning to
// that row afterwards) and starts a new cheque or a new bill.
//
//   telas().mostrar<TFrPesChequeTitulos>();
class TFrPesChequeTitulos : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesChequeTitulos(QWidget *parent = nullptr);
    ~TFrPesChequeTitulos() override;

    // Filters, in the order of the screen.
    QLineEdit *EdTitular, *EdCPF, *EdCNPJ, *EdCheque, *EdAgencia, *EdConta, *EdValor;
    QLineEdit *EdEmissaoIni, *EdEmissaoFim, *EdVencimentoIni, *EdVencimentoFim;
    QLineEdit *EdCobrancaIni, *EdCobrancaFim; // only with Config.UsarProximaCobranca = 1
    QLineEdit *EdLancadosIni, *EdLancadosFim, *EdAlteradosIni, *EdAlteradosFim;
    QComboBox *CbOrigem;
    QLineEdit *EdDestino, *EdObservacao;
    QComboBox *CbSituacao, *CbCliente;
    QWidget *PnCobranca;
    // Buttons.
    QPushButton *BuLocalizar, *BuAlterar, *BuNovoCheque, *BuNovoTitulo, *BuImprimir, *BuExcel, *BuFechar;
    QTableView *GrPesquisa;
    QLineEdit *EdRegistros, *EdTotal;

    // Handlers.
    void FormShow();
    void FormClose();
    void BuLocalizarClick();
    void BuAlterarClick();
    void BuNovoChequeClick();
    void BuNovoTituloClick();
    void BuImprimirClick();
    void BuExcelClick();
    void BuFecharClick();
    void GrPesquisaDblClick();
    void done(int resultado) override;

    // A row of the list: "C" (cheque) or "T" (bill) and its id.
    struct Chave {
        QString tela;
        qint64 id = 0;
        bool operator==(const Chave &) const = default;
    };
    int quantidade() const;
    Chave chaveNaLinha(int linha) const; // in the order shown
    Chave chaveAtual() const;            // empty with no current row
    OrdenacaoTitulo *ordenacao() const { return ordem_; }
    QString titulo() const { return titulo_; }
    pesquisa::Totais totais() const { return totais_; }
    const report::Report &relatorio() const { return relatorio_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarRelatorio();
    void fecharLista();
    void irPara(const Chave &chave);
    std::vector<int> ordemAtual() const;

    std::shared_ptr<FonteLinhas> dados_;
    ModeloPesquisa *modelo_;
    OrdenacaoTitulo *ordem_;
    pesquisa::Totais totais_;
    QString titulo_;
    bool usarProximaCobranca_ = false;
    report::Report relatorio_;
};

} // namespace keva
