#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>

class QAction;
class QLayout;
class QToolButton;

namespace keva {

class ErroBanco;
class EventosFoco;

// The shared base of the register screens: one row at a time, opened by a
// code field (or by the opener, for screens without one), with OK,
// Excluir, Cancelar and Fechar, an optional F3 lookup, Enter/Esc moving
// between fields. A register states only its own fields and statements:
//
//   class TFrCadX : public TFrCadastroBase {
//       TFrCadX() : TFrCadastroBase(u"TFrCadX"_s, u"Cadastro de X"_s) {
//           EdCodX = criarCampoCodigo(u"EdCodX"_s);
//           EdDescX = ...;
//           usarLocalizar(u"X"_s, u"COD_X"_s, u"DESC_X"_s, u"FrCadX"_s);
//           montar(campos, {BuOK, BuExcluir, BuCancelar, BuFechar});
//       }
//       qint64 proximoCodigo() override;               // max + 1
//       bool lerRegistro(const QString &codigo) override; // fills the fields
//       void limparCampos() override;
//       void habilitarCampos(bool sim) override;
//       QWidget *primeiroCampo() const override;        // EdDescX
//       QWidget *campoEmFalta() override;               // new row checks
//       void gravar() override;                         // by estado()
//       QString excluirRegistro() override;             // "" or why not
//   };
//
// Life cycle of a screen with a code field: entering the code closes the row
// and proposes the next code, selected; leaving it reads the row (Editando)
// or starts a new one with that code (Novo). OK on Editando asks "Confirma
// a alteração?" (No: naoConfirmou(), closing by default); on Novo runs
// campoEmFalta() and saves; then aposGravar() (CodRetorno = the code, close).
// Excluir: motivoNaoExcluir(), "Confirma a exclusão do registro?",
// excluirRegistro(), aposExcluir() (back to the code). Cancelar goes back to
// the code (closes without one). A database error is shown and stops there.
class TFrCadastroBase : public QDialog {
    Q_OBJECT
public:
    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }

    // The caller's name (mode); each register says what it changes.
    QString QuemChamou;
    // Output: the code saved, "" when nothing was saved.
    QString CodRetorno;

    QPushButton *BuOK;
    QPushButton *BuExcluir;
    QPushButton *BuCancelar;
    QPushButton *BuFechar;
    QToolButton *BuLocalizar = nullptr; // beside the code, when asked for
    QAction *AcLocalizar = nullptr;     // F3, when the screen has a lookup

    virtual void FormShow();
    void FormClose();
    void BuOKClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void AcLocalizarExecute();

protected:
    TFrCadastroBase(const QString &nome, const QString &titulo, QWidget *parent = nullptr);

    // Construction. The code field is numeric unless told otherwise; its
    // entering and leaving run CodigoEnter()/CodigoExit().
    QLineEdit *criarCampoCodigo(const QString &nome, bool numerico = true);
    // The generic lookup on F3 (anywhere on the screen, or only in the code
    // field) and, with comBotao, a "..." button beside the code.
    void usarLocalizar(const QString &tabela, const QString &chave, const QString &nome, const QString &quem,
                       bool comBotao = true, bool soNoCodigo = false);
    // The lookup's table and columns, for screens that learn them late.
    void definirPesquisa(const QString &tabela, const QString &chave, const QString &nome, const QString &quem);
    QPushButton *criarBotao(const QString &texto, const QString &nome);
    // A text field of the row, at most largura characters.
    QLineEdit *criarCampo(const QString &nome, int largura);
    // Lays out the fields, then the buttons in that order (right-aligned),
    // then an optional grid; fixes the tab order code → fields → buttons.
    void montar(QLayout *campos, const QList<QPushButton *> &botoes, QWidget *grade = nullptr);
    // OK reads "&Incluir"/"&Alterar" by state unless given one fixed text.
    void fixarTextoOK(const QString &texto);

    // Life cycle.
    void CodigoEnter();
    void CodigoExit();
    void voltarAoCodigo();
    // A code from a lookup or a list, handled as if typed, then the cursor
    // on the first field.
    void abrirCodigo(const QString &codigo);
    void fecharLinha();
    void abrirLinha(Estado e);
    QLineEdit *campoCodigo() const { return codigo_; }
    // The code of the open row, as shown.
    QString codigoAberto() const { return codigoAberto_; }
    EventosFoco *foco() const { return foco_; }
    virtual void mostrarErro(const ErroBanco &e);

    // What a register states for itself.
    virtual void aoEntrarCodigo() {} // before the row is closed (reload a list)
    virtual qint64 proximoCodigo() { return 0; }
    // Refuses a typed code with a message (default: a whole number ≥ 0);
    // may rewrite it (leading zeros).
    virtual bool codigoValido(QString &codigo);
    // Loads the row into the fields: true when found; otherwise starts a new
    // one with that code (fields already cleared).
    virtual bool lerRegistro(const QString &codigo) = 0;
    virtual void limparCampos() = 0;
    virtual void habilitarCampos(bool sim) = 0;
    virtual QWidget *primeiroCampo() const = 0;
    // The checks of a new row before saving: shows its message and gives the
    // field at fault, or nullptr.
    virtual QWidget *campoEmFalta() { return nullptr; }
    // The checks of every row, new or edited, before confirming or saving
    // (a value that cannot be stored as typed): same contract.
    virtual QWidget *campoInvalido() { return nullptr; }
    virtual void gravar() = 0;
    // Why the open row may not be deleted ("" when it may), before asking.
    virtual QString motivoNaoExcluir() { return {}; }
    // Deletes the open row; "" or why it was not deleted.
    virtual QString excluirRegistro() = 0;
    virtual void naoConfirmou() { reject(); }
    virtual void aposGravar();
    virtual void aposExcluir() { voltarAoCodigo(); }

    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void atualizarBotoes();

    EventosFoco *foco_;
    QLineEdit *codigo_ = nullptr;
    Estado estado_ = Estado::Nenhum;
    QString codigoAberto_;
    QString textoOKFixo_;
    QString pesquisa_[4]; // table, key, name, caller
};

} // namespace keva
