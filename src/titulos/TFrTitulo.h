#pragma once

#include "titulos/LancamentoTitulo.h"

#include <QDialog>
#include <QString>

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
class OrdenacaoTitulo;

// "Lançamento de Títulos": registers, edits and deletes the bills of one
// client at a time. The bill number opens the existing bill (of whatever
// client: the screen switches to it) or starts a new one; around it, the
// client's bills, totals by situation and today's charges. After a save the
// series assistant may add further installments.
//
//   auto &fr = telas().tela<TFrTitulo>();
//   fr.QuemChamou = u"Pesquisa"_s;   // "Menu", "Cliente" (with Cliente)
//   fr.IDTitulo = u"42"_s;
//   fr.Tag = 2;                      // 2: closes after saving the found bill
//   telas().mostrar(fr);
class TFrTitulo : public QDialog {
    Q_OBJECT
public:
    explicit TFrTitulo(QWidget *parent = nullptr);

    // Inputs.
    QString QuemChamou;
    QString Cliente;
    QString NTitulo;
    QString IDTitulo;
    int Tag = 0;

    // Client.
    QGroupBox *GbCliente;
    QLabel *LbCodCli;
    QLineEdit *EdCodCli;
    QToolButton *BuPesqCliente;
    QLineEdit *EdNomeCli;
    // Bill.
    QGroupBox *GbTitulo;
    QLineEdit *EdNumero, *EdValor;
    QComboBox *CbSituacao;
    QToolButton *BuSituacao;
    QComboBox *CbOrigem;
    QToolButton *BuOrigem;
    QLineEdit *EdCorrentista, *EdCPF, *EdCNPJ, *EdEmissao, *EdVencimento, *EdProxCobranca;
    QLineEdit *EdDestino, *EdObservacao, *EdContrato;
    QLabel *LbContrato, *LbProxCobranca;
    // Charges.
    QWidget *PnCobranca;
    QLineEdit *EdPercJuro, *EdPercMulta, *EdTaxa, *EdValorFinal;
    // Buttons.
    QPushButton *BuOK, *BuCancelar, *BuExcluir, *BuFechar;
    // Panels.
    QTabWidget *PcListas;
    QWidget *TsTitulos, *TsSituacao, *TsJuroHoje;
    QTableView *GrTitulos, *GrSituacao, *GrJuroHoje;
    QLabel *LbNTitulos, *LbValorTotal, *LbTotaisJuro;
    // Status bar panels 0 to 5: empty, interest, final value, caption of the
    // total, total, empty.
    QLabel *StPainel0, *StJuro, *StFinal, *StTituloTotal, *StTotal, *StPainel5;
    // Keys.
    QAction *AcCliente;     // F2: back to the client code
    QAction *AcPesqCliente; // F3 on the client code ("&Localiza Cliente")

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }
    const titulos::Titulo &titulo() const { return reg_; }
    // The origin the next new bill takes.
    int origemLembrada() const { return origemLembrada_; }

    // Handlers.
    void FormShow();
    void FormClose();
    void EdCodCliEnter();
    void EdCodCliExit();
    void BuPesqClienteClick();
    void EdNumeroEnter();
    void EdNumeroExit();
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
    void GrTitulosDblClick();

    // Public operations.
    void ListarTituloPorID();
    void AssistenteTitulos();
    void ListarTotalTitulos();
    void ListarTitulosJuroCliHoje();
    void ListarTItulosDevolvidos(const QString &codCli, const QString &cpf = {}, const QString &cnpj = {});
    void ListaNomeCliente();
    void AtualizaGrid();
    void CalcularJuroTitulo();

    // Rows shown in the panels (for callers and tests).
    int quantidadeTitulos() const;
    int quantidadeSituacoes() const;
    int quantidadeJuroHoje() const;
    void selecionarTitulo(int linha);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void montarTela();
    void ligarEventos();
    void carregarSituacoes();
    void carregarOrigens();
    void fecharTitulo();
    void habilitarBotoes(bool ok, bool excluir);
    void mostrarRegistro();
    void mostrarEncargos();
    void mostrarCamposDoTitulo();
    bool lerCamposLigados();
    void novoTitulo(const QString &numero);
    void DadosUltimoTitulo();
    void gravarNovo();
    void gravarAlteracao();
    void documentoExit(QLineEdit *campo, QString &destino, bool (*valido)(const QString &), const QString &erro,
                       bool ehCpf);
    void irPara(QWidget *campo);
    void irParaCodigo();
    void irParaNumero();
    qint64 codigoCliente() const;
    void mostrarErro(const ErroBanco &e);

    EventosFoco *foco_;
    ModeloLinhas *modTitulos_, *modSituacao_, *modJuroHoje_;
    OrdenacaoTitulo *ordTitulos_, *ordSituacao_, *ordJuroHoje_;

    Estado estado_ = Estado::Nenhum;
    titulos::Titulo reg_;
    int origemLembrada_ = 1;
    bool usarCobranca_ = false;
    bool carregandoCombos_ = false;
};

} // namespace keva
