#pragma once

#include "cheques/Situacoes.h"

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace keva {

class EventosFoco;

// "Cadastro de Origem": where cheques come from, with a free note. Works as
// the generic register, with the note beside the name.
//
//   auto &fr = telas().tela<TFrCadOrigem>();
//   fr.QuemChamou = u"FrCadSit"_s;
//   fr.CodRetorno.clear();
//   telas().mostrar(fr);
//   if (!fr.CodRetorno.isEmpty()) ... reload the origins, take the code
//
// On show it proposes the next code as a new origin, cursor on the name.
class TFrCadOrigem : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadOrigem(QWidget *parent = nullptr);

    // Input: the caller ("FrCadSit"); in mode "MENU" an alteration not
    // confirmed returns to the code instead of closing.
    QString QuemChamou;
    // Output: the code of the origin saved, "" when nothing was saved.
    QString CodRetorno;

    QLineEdit *EdCodOri;
    QToolButton *BuLocalizar;  // beside the code, as F3
    QLineEdit *EdDescOri;      // "Origem"
    QLineEdit *EdObsOri;       // "Observação"
    QPushButton *BuOK;
    QPushButton *BuExcluir;
    QPushButton *BuCancelar;
    QPushButton *BuFechar;
    QAction *AcLocalizar;

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }

    void FormShow();
    void FormClose();
    void EdCodOriEnter();
    void EdCodOriExit();
    void BuOKClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void AcLocalizarExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void fecharLinha();
    void voltarAoCodigo();

    EventosFoco *foco_;
    Estado estado_ = Estado::Nenhum;
    int codigo_ = 0; // of the open row
};

} // namespace keva
