#pragma once

#include "cheques/HistoricoCheque.h"
#include "cheques/LancamentoCheque.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace keva {

class EventosFoco;
class ModeloLinhas;
class ListaCheques;
class OrdenacaoTitulo;

// "Lançamento de Cheques": registers the cheques the business receives and
// edits them later. Bank, branch, account and number open the existing
// cheque or start a new one; around it, the person's other cheques, totals
// by situation, today's charges and the client's credit limit.
//
//   auto &fr = telas().tela<TFrCheque>();
//   fr.QuemChamou = u"Cliente"_s;   // "Menu", "PesquisaChequeNovo", "Pesquisa", "Deposito"
//   fr.Cliente = u"12"_s;           // or IDCheque for "Pesquisa" / "Deposito"
//   fr.Tag = 1;                     // 0: a save returns to the client code; 1+: closes after an edit
//   telas().mostrar(fr);
//
// Saving a cheque and its history row is all or nothing.
class TFrCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrCheque(QWidget *parent = nullptr);

    // Inputs.
    QString QuemChamou;
    QString Cliente;
    QString IDCheque;
    int Tag = 0;

    // Client.
    QGroupBox *GbCliente;
    QLabel *LbCodCli;
    QLineEdit *EdCodCli;
    QToolButton *BuPesqCliente;
    QLineEdit *EdNomeCli;
    // Cheque.
    QGroupBox *GbCheque;
    QLineEdit *EdBanco, *EdNomeBanco, *EdAgencia, *EdConta, *EdCheque, *EdValor;
    QComboBox *CbSituacao;
    QToolButton *BuSituacao;
    QComboBox *CbOrigem;
    QToolButton *BuOrigem;
    QLineEdit *EdCorrentista, *EdCPF, *EdCNPJ, *EdEmissao, *EdVencimento;
    QLineEdit *EdDestino, *EdObservacao, *EdContrato, *EdProxCobranca;
    QLabel *LbContrato, *LbProxCobranca;
    // Charges line.
    QWidget *PnCobranca;
    QLineEdit *EdPercJuro, *EdPercMulta, *EdTaxa, *EdValorFinal;
    // Buttons.
    QPushButton *BuOK, *BuImagens, *BuCancelar, *BuExcluir, *BuFechar;
    // Corrects the bank data of the saved cheque (alter right).
    QPushButton *BuCorrigir;
    // Panels.
    QTabWidget *PcListas;
    QWidget *TsCadastrados, *TsSituacao, *TsJuroHoje, *TsLimites;
    QTableView *GrCheques, *GrSituacao, *GrJuroHoje;
    QLabel *LbNCheques, *LbValorTotal, *LbTotaisJuro;
    QLineEdit *EdLimiteCliente, *EdLimiteUsado, *EdSaldoLimite;
    QPushButton *BuSalvarLimite;
    // Status bar: empty, interest, final value, caption of the total, total.
    QLabel *StVazio, *StJuro, *StFinal, *StTituloTotal, *StTotal;
    // Keys.
    QAction *AcCliente;    // F2: back to the client code
    QAction *AcPesqCliente;// F3 on the client code
    QAction *AcLeitora;    // F5 on bank, branch, account and number

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }
    // The row being entered or edited (meaningful unless Nenhum).
    const lancamento::ChequeRecebido &cheque() const { return reg_; }
    // False when the client's credit limit is used up.
    bool vClienteTemLimite = true;
    // What is left of the client's limit as last shown (0 without limits).
    Money saldoLimite() const { return saldoLimite_; }
    // The origin the next new cheque takes.
    int origemLembrada() const { return origemLembrada_; }

    // Handlers.
    void FormShow();
    void FormClose();
    void EdCodCliEnter();
    void EdCodCliExit();
    void BuPesqClienteClick();
    void EdBancoEnter();
    void EdBancoExit();
    void EdContaExit();
    void EdChequeEnter();
    void EdChequeExit();
    void EdValorExit();
    void EdEmissaoExit();
    void EdVencimentoExit();
    void EdProxCobrancaExit();
    void EdCPFExit();
    void EdCNPJExit();
    void EdEncargoExit(QLineEdit *campo);
    void EdValorFinalExit();
    void CbSituacaoChange();
    void CbOrigemChange();
    void BuSituacaoClick();
    void BuOrigemClick();
    void BuOKClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void AcClienteExecute();
    void AcLeitoraExecute();
    void GrChequesDblClick();
    void BuSalvarLimiteClick();
    void BuImagensClick();
    void BuCorrigirClick();
    // The series assistant on the saved cheque with this key: creates the
    // missing cheques of the series, all or nothing.
    void ChamarAssistente(const QString &banco, const QString &agencia, const QString &conta, const QString &numero);

    // The panels.
    void AtualizaGrid();
    void ListarTotalCheques();
    void ListarChequesJuroCliHoje();
    void CalculaLimites();
    // Charges of the open row, with the status bar texts.
    void CalcularJuro();
    // Opens the cheque with IDCheque (modes "Pesquisa" and "Deposito").
    void AbrirPorId();

    // Rows shown in the panels (for callers and tests).
    int quantidadeCheques() const;
    int quantidadeSituacoes() const;
    int quantidadeJuroHoje() const;
    // Selects row `linha` of "Cheques Cadastrados" as shown.
    void selecionarCheque(int linha);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    // Reads the rows of the cheque list not read yet (before a sort by a title).
    void carregarListaInteira();
    void montarTela();
    void ligarEventos();
    void carregarSituacoes();
    void carregarOrigens();
    void fecharCheque();
    // After a save or a deletion: nothing of that cheque stays on the form.
    void limparCheque();
    void limparCMC7();
    void habilitarBotoes(bool ok, bool excluir);
    void mostrarRegistro();
    // The fields bound to the row, read into it; false (message shown, cursor
    // on the field) when one holds something that is not valid.
    bool lerCamposLigados();
    void mostrarEncargos();
    void mostrarClienteDoCheque(qint64 codCli);
    void buscarCorrentista();
    bool leituraDesteCheque() const;
    void copiarLeitura();
    void novoCheque();
    void abrirExistente(const lancamento::ChequeRecebido &c);
    void lembrarAberto();
    void gravarNovo();
    void gravarAlteracao();
    bool caixaAberto();
    void oferecerCadastroCorrentista();
    bool usarAssistente();
    void atualizarTotaisELimite();
    void irPara(QWidget *campo);
    void irParaCodigo();
    void irParaBanco();
    void irParaNumero();
    // The client code on screen as a number above 0; 0 without a client.
    qint64 codigoCliente() const;
    void documentoExit(QLineEdit *campo, QString &destino, bool (*valido)(const QString &), const QString &erro, bool ehCpf);
    QString cpfNaTela() const;
    QString cnpjNaTela() const;
    void mostrarErro(const ErroBanco &e);
    void menuLeitora(QLineEdit *campo, const QPoint &pos);

    EventosFoco *foco_;
    ListaCheques *modCheques_;
    ModeloLinhas *modSituacao_, *modJuroHoje_;
    OrdenacaoTitulo *ordCheques_, *ordSituacao_, *ordJuroHoje_;

    Estado estado_ = Estado::Nenhum;
    lancamento::ChequeRecebido reg_;
    // As the cheque was opened (v_id_cheque, v_cod_sit, v_destino ...).
    ChequeAberto aberto_;
    std::optional<int> vCodOri_;
    std::optional<Money> vValor_;
    QDate vVencimento_;

    std::optional<qint64> clienteLembrado_;
    int origemLembrada_ = 1;
    bool bancoPreenchido_ = false;
    Money saldoLimite_;
    Money limiteCliente_;
    // the client whose used-up limit was last announced
    std::optional<qint64> avisoEstouro_;
    bool usarCobranca_ = false;
    bool carregandoCombos_ = false;
    // The last reading of the reader (cleared when a new cheque starts afresh).
    QString fcmc7_, fcomp_, ftipificacao_, fdvcct_, fdvbcoag_, fdvcmc7_;
    QStringList cmc7Chave_; // bank, branch, account and number it was read for
};

} // namespace keva
