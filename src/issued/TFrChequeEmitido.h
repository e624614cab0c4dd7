#pragma once

#include "issued/ChequesEmitidos.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace keva {

class EventosFoco;
class ModeloLinhas;

// "Cadastro de Cheques Emitidos": the cheques the business writes from its
// own accounts, one at a time by account and number, with the account's
// recent cheques and totals, and the series of a new cheque with several
// instalments (through the one series assistant).
//
//   auto &fr = telas().tela<TFrChequeEmitido>();
//   fr.Tag = 1; fr.CodConta = 3; fr.NumCheque = 123;   // open that cheque
//   telas().mostrar(fr);                                 // Tag 0: plain entry
class TFrChequeEmitido : public QDialog {
    Q_OBJECT
public:
    explicit TFrChequeEmitido(QWidget *parent = nullptr);

    // Inputs: Tag 0 plain entry, 1 or more opens CodConta / NumCheque.
    // Closing resets Tag to 0.
    int Tag = 0;
    qint64 CodConta = 0;
    qint64 NumCheque = 0;

    QComboBox *CbConta;
    QPushButton *BuAlterarContas, *BuListarCheques;
    QLineEdit *EdNumCheque, *EdValor, *EdEmissao, *EdVencimento, *EdDestino, *EdPago;
    QComboBox *CbSituacao, *CbDestinatario;
    QToolButton *BuDestinatario;
    QLineEdit *EdParcela, *EdTotalParcelas;
    QPushButton *BuOK, *BuCancelar, *BuExcluir, *BuFechar;
    QTabWidget *PcCheques;
    QTableView *GrUltimos, *GrTotais, *GrAno;

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }
    // The cheque being edited as loaded (or as last saved).
    const emitidos::ChequeEmitido &cheque() const { return cheque_; }

    void FormShow();
    void FormClose();
    void CbContaExit();
    void BuListarChequesClick();
    void BuAlterarContasClick();
    void EdNumChequeEnter();
    void EdNumChequeExit();
    void EdVencimentoExit();
    void EdPagoExit();
    void BuOKClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void BuDestinatarioClick();
    void GrUltimosDblClick(int linha);

    qint64 contaEscolhida() const;
    ModeloLinhas *modeloUltimos() const { return modUltimos_; }

    static inline const QString TextoSemConta = QStringLiteral("É necessário cadastrar pelo menos uma conta!");

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void montarTela();
    void preencherContas(qint64 escolher);
    void carregarSituacoes();
    void carregarDestinatarios();
    void listar();
    void fecharTotais();
    void limparCheque();
    void mostrarCheque();
    // The screen's fields into cheque_; false (with the message given) when one cannot be read.
    bool lerCampos();
    void ChamarAssistente();
    void irParaNumero();

    EventosFoco *foco_;
    ModeloLinhas *modUltimos_, *modTotais_, *modAno_;
    Estado estado_ = Estado::Nenhum;
    emitidos::ChequeEmitido cheque_;
    bool avisouSemConta_ = false;
};

} // namespace keva
