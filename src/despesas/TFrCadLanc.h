#pragma once

#include "despesas/Lancamentos.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace keva {

class EventosFoco;

// "Lançamento": creates or edits one expense entry. A new entry can open a
// series of installments (then the lot dialog) or keep the screen open with
// a copy for the next cheque of the same account holder.
//
//   auto &fr = telas().tela<TFrCadLanc>();
//   fr.IdLancamento = 0;        // or the entry to edit
//   fr.vRepetir = false;
//   telas().mostrar(fr);
//   fr.idGravado();             // the entry saved last (0: none)
class TFrCadLanc : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadLanc(QWidget *parent = nullptr);

    // Inputs.
    qint64 IdLancamento = 0;
    bool vRepetir = false;

    QLabel *LbTitulo; // "Novo Lançamento" / "Editando Documento Número: ..."
    QComboBox *CbTipoDocumento;
    // General panel.
    QLineEdit *EdDataPagamento;
    QComboBox *CbPago, *CbOrigem, *CbFornecedor;
    QPushButton *BuFornecedor;
    QLineEdit *EdParcela, *EdParcelas, *EdDescricao, *EdObservacao, *EdAlteracao, *EdCadastro;
    QComboBox *CbUsuario;
    QLabel *LbRepete, *LbMesmoCorrentista;
    QComboBox *CbRepete, *CbMesmoCorrentista;
    // Document panel (every type but the cheque).
    QGroupBox *PnDocumento;
    QLineEdit *EdVencimento, *EdValor, *EdNumeroDocumento, *EdEmissao;
    // Cheque panel.
    QGroupBox *PnCheque;
    QLineEdit *EdBanco;
    QLabel *LbNomeBanco;
    QLineEdit *EdAgencia, *EdConta, *EdCheque, *EdNomeCorrentista, *EdCPF, *EdCNPJ, *EdVencimentoCheque,
        *EdValorCheque, *EdEmissaoCheque;
    QPushButton *BuOK, *BuCancelar, *BuExcluir, *BuFechar;

    void FormShow();
    void CbTipoDocumentoChange();
    void EdBancoExit();
    void BuOKClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void BuFornecedorClick();

    bool editando() const { return aberto_.id > 0; }
    const despesas::Lancamento &aberto() const { return aberto_; }
    qint64 idGravado() const { return idGravado_; }
    // The entry as the screen holds it now (nothing, with a message, when a
    // date or the value cannot be read).
    std::optional<despesas::Lancamento> lerTela();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void carregarListas();
    void carregarFornecedores(qint64 novo);
    void mostrarLancamento(const despesas::Lancamento &l);
    void mostrarPaineis();
    void focar(despesas::Campo campo);
    void abrirLote(qint64 lote);
    bool painelCheque() const;

    despesas::Lancamento aberto_;
    qint64 idGravado_ = 0;
    bool chequeVisivel_ = false;
    EventosFoco *foco_;
};

} // namespace keva
