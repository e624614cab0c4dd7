#pragma once

#include "common/ui/CampoData.h"
#include "common/report/Report.h"
#include "movimentos/Movimentos.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace keva {

class ModeloLinhas;
class OrdenacaoTitulo;

// "Movimento de Contas": the movements of a period with the balances before,
// in and after it; starts the entry, the transfer, the trial balance, the
// statement and the screens of the other engineers through hooks.
class TFrMovContas : public QDialog {
    Q_OBJECT
public:
    explicit TFrMovContas(QWidget *parent = nullptr);

    // The register of cash registers and accounts; the lists of registers
    // are read again afterwards. Set by the application; unset, nothing.
    static std::function<void(QWidget *)> AbrirCadCaixa;
    // The statement import: true when lines were imported, then with the
    // register and the period they fell in. Set by the application.
    static std::function<bool(QWidget *pai, int &codCaixa, QDate &dataInicial, QDate &dataFinal)> AbrirImportacao;

    QComboBox *CbCaixa;
    CampoData *EdDataInicial, *EdDataFinal;
    QLineEdit *EdHistorico, *EdValor;
    QPushButton *BuEntrada, *BuSaida, *BuVisualizar, *BuBalancete, *BuTransferencia, *BuExtrato;
    QPushButton *BuImportar, *BuFechar;
    QToolButton *BuCadCaixa;
    QGroupBox *GbLancamentos;
    QTableView *GrLancamentos;
    QLabel *LbTotalReceita, *LbTotalDespesa;
    QLabel *LbSaldoAnterior, *LbSaldoPeriodo, *LbSaldoFinal;

    void FormShow();
    void ListarMovimento();
    void ListaCaixas();
    void BuEntradaClick();
    void BuSaidaClick();
    void BuTransferenciaClick();
    void BuVisualizarClick();
    void BuBalanceteClick();
    void BuExtratoClick();
    void BuImportarClick();
    void BuCadCaixaClick();
    void BuFecharClick();
    void GrLancamentosDblClick();

    ModeloLinhas *modelo() const { return modelo_; }
    OrdenacaoTitulo *ordenacao() const { return ordem_; }
    const movimentos::Saldos &saldos() const { return saldos_; }
    Money totalReceita() const { return totalReceita_; }
    Money totalDespesa() const { return totalDespesa_; }
    // The ID_MOVCONTAS of the current row (0 with none).
    qint64 idAtual() const;
    void selecionarId(qint64 id);
    report::Report &extrato() { return extrato_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void novoLancamento(int tipo);
    void mostrarSaldo(QLabel *lb, Money valor);
    ModeloLinhas *modelo_;
    OrdenacaoTitulo *ordem_;
    movimentos::Saldos saldos_;
    Money totalReceita_, totalDespesa_;
    report::Report extrato_;
};

// "R$ 1.234,50" / "R$ -1.234,50"
QString textoSaldo(Money valor);

} // namespace keva
