#pragma once

#include "data/BancoDados.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace keva {

class EventosFoco;

// "Cadastro de " + the word for client: edits one row of Cliente.
//
// Callers set Tag (0: start on the code field; a code: open that client)
// and QuemChamou ("LIMITE" opens on Comercial in the limit field; "LISTA",
// "Lancamento" or anything else on the name), show it modally and, when Tag
// is above 0 afterwards, take the saved client's code from it (a save closes
// the screen; closing without saving leaves Tag as the caller set it).
//
// The user's rights CLII_USU / CLIA_USU / CLID_USU (insert / alter / delete)
// come from the data module. A client that cheques, bills or entries still
// refer to is not deleted: the screen says what refers to it.
class TFrCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFrCliente(QWidget *parent = nullptr);

    // Inputs / output.
    int Tag = 0;
    QString QuemChamou;
    // Category a new person starts with (ID_CAT): 1 "Cliente"; the entries
    // of expenses ask 2 "Fornecedor" and put 1 back afterwards.
    int IdCat = 1;

    // How the "Cheques" button opens the cheque entry for a client (mode
    // "Cliente", tag 1). Set by the application once that screen exists;
    // while it is empty the button stays disabled.
    static std::function<void(qint64 codCli)> AbrirCheques;

    // Header.
    QLineEdit *EdCodCli;
    QToolButton *BuPesquisar;
    QLineEdit *EdNome;
    // Pages.
    QTabWidget *PcPaginas;
    QWidget *TsPessoal, *TsReferencias, *TsConjuge, *TsComercial, *TsObservacao;
    QLineEdit *EdCelular, *EdResidencial, *EdEndereco, *EdBairro, *EdCidade, *EdUF, *EdCEP;
    QLineEdit *EdEmail, *EdSite, *EdContato, *EdCPF;
    QComboBox *CbTipo;
    QLineEdit *EdRef1Nome, *EdRef1Fone, *EdRef2Nome, *EdRef2Fone, *EdRef3Nome, *EdRef3Fone, *EdContaDesde;
    QLineEdit *EdConjuge, *EdConjugeFone, *EdConjugeTrabalho;
    QLineEdit *EdEmpresa, *EdFonePro, *EdEnderecoTrabalho, *EdSalario, *EdLimite;
    QPlainTextEdit *MmObs;
    QPushButton *BuPessoalProx, *BuRefAnt, *BuRefProx, *BuConjAnt, *BuConjProx, *BuComAnt, *BuComProx;
    // Commands.
    QPushButton *BuSalvar, *BuExcluir, *BuCancelar, *BuCheques, *BuVisualizar, *BuFechar;

    enum class Estado { Nenhum, Editando, Inserindo };
    Estado estado() const { return estado_; }
    // Code of the row being edited or inserted (0 with none).
    qint64 codigoAberto() const { return codigo_; }

    void FormShow();
    void EdCodCliEnter();
    void EdCodCliExit();
    void BuPesquisarClick();
    void BuSalvarClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuChequesClick();
    void BuVisualizarClick();
    void BuFecharClick();
    void irParaPagina(QWidget *pagina);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    struct Campo {
        QLineEdit *edit;
        QString coluna;
        QString rotulo;
        bool dinheiro;
    };
    void carregarCategorias();
    void limparCampos();
    void mostrarLinha(const Linhas &l);
    void permitirEdicao(bool permitir);
    void voltarAoCodigo();
    // The values on screen; false (with the message shown) when one is not valid.
    bool lerCampos(QHash<QString, Valor> &dados);
    // Posts the open row; false when it was not saved.
    bool gravar();
    void limitarLarguras();

    std::vector<Campo> campos_;
    EventosFoco *foco_;
    Estado estado_ = Estado::Nenhum;
    qint64 codigo_ = 0;
};

} // namespace keva
