#pragma once

#include "cheques/Situacoes.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class EventosFoco;
class ModeloLinhas;
class OrdenacaoTitulo;

// "Cadastro de Situação": the situations of cheques and bills with their
// three flags (returned, cleared, credit limit).
//
//   auto &fr = telas().tela<TFrCadSituacao>();
//   fr.QuemChamou = u"FrCadSit"_s;          // "FrMenu" from the main window
//   telas().mostrar(fr);
//   if (!fr.CodRetorno.isEmpty()) ... reload the situations, take the code
//
// Modes: OK answered No to "Confirma a alteração?" (or with nothing open)
// closes the screen, except in mode "Menu" (set by a double click on the
// list), where the cursor returns to the code. A situation still used by
// cheques, bills or history rows is never deleted.
class TFrCadSituacao : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadSituacao(QWidget *parent = nullptr);

    // Input: "FrMenu", "FrCadSit"; "Menu" after a double click on the list.
    QString QuemChamou;
    // Output: the code of the situation saved, "" when nothing was saved.
    QString CodRetorno;

    QLineEdit *EdCodSit;
    QLineEdit *EdDescSit;
    QComboBox *CbDevolvido;   // "Contabiliza Devolvidos"
    QComboBox *CbCompensado;  // "Contabiliza Compensados"
    QComboBox *CbLimite;      // "Contabiliza no Limite"
    QPushButton *BuOK;
    QPushButton *BuNovo;
    QPushButton *BuExcluir;
    QPushButton *BuFechar;
    QTableView *GrSituacoes;
    QAction *AcLocalizar;     // F3 on the code

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }

    void FormShow();
    void FormClose();
    void EdCodSitEnter();
    void EdCodSitExit();
    void BuOKClick();
    void BuNovoClick();
    void BuExcluirClick();
    void BuFecharClick();
    void GrSituacoesDblClick();
    void AcLocalizarExecute();

    // Fills the list (Cod, Situação, Devolvidos, Compensados, Limite).
    void ListarSituacoes();
    int quantidadeNaLista() const;
    // A cell of the list as shown, by row on screen and field name.
    QString textoNaLista(int linha, const QString &campo) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void fecharLinha();
    void mostrarLinha();
    void voltarAoCodigo();
    void naoConfirmou();
    Situacao situacaoNaTela() const;
    void mostrarErro(const ErroBanco &e);

    EventosFoco *foco_;
    ModeloLinhas *modelo_;
    OrdenacaoTitulo *ordem_;
    Estado estado_ = Estado::Nenhum;
    Situacao atual_;
};

} // namespace keva
