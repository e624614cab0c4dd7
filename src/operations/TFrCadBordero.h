#pragma once

#include "operations/Bordero.h"

#include <QDialog>
#include <QString>
#include <array>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace keva {

class EventosFoco;

// "Cadastro de Borderô": the operation data the bank's form needs, one row
// per borderô, and the printing of the form.
//
//   auto &fr = telas().tela<TFrCadBordero>();
//   fr.Tag = 0;                     // 0: a new borderô; n: borderô n
//   telas().mostrar(fr);
//   fr.CodRetorno                   // the number saved last ("" at first)
class TFrCadBordero : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadBordero(QWidget *parent = nullptr);

    // Input: the borderô to open, 0 or less for a new one.
    int Tag = 0;
    // Output: the number of the borderô saved last; kept from the openings
    // that saved nothing, cleared by an opening with a number.
    QString CodRetorno;

    QLineEdit *EdCod, *EdDesc;
    QLineEdit *EdAgencia, *EdCidade, *EdOperacao, *EdCedente, *EdCedenteDV, *EdDtMov, *EdCarteira, *EdTitulo,
        *EdDevedor, *EdCNPJ, *EdResponsavel;
    QComboBox *CbTac;                    // "", 1, 2
    std::array<QLineEdit *, 10> EdTaxa;  // bordero::ColunasTaxa order
    QPushButton *BuOK, *BuCancelar, *BuFechar, *BuExcluir, *BuImprimir;
    QAction *AcLocalizar;                // F3 on the code

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }

    void FormShow();
    void EdCodEnter();
    void EdCodExit();
    void BuOKClick();
    void BuCancelarClick();
    void BuExcluirClick();
    void BuImprimirClick();
    void AcLocalizarExecute();

    // Recomputes the totals of borderô `numero` and shows its form.
    static void ImprimirBordero(const QString &numero, QWidget *pai = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mostrar(const bordero::Dados &d);
    // The fields as a row; none (after telling the user) when one is unreadable.
    std::optional<bordero::Dados> lerCampos();
    void limpar();

    Estado estado_ = Estado::Nenhum;
    EventosFoco *foco_;
};

} // namespace keva
