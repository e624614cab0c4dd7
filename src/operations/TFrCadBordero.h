#pragma once

#include "operations/Bordero.h"

#include "common/cadastro/TFrCadastroBase.h"

#include <QString>
#include <array>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace keva {

// "Cadastro de Borderô": the operation data the bank's form needs, one row
// per borderô, and the printing of the form.
//
//   auto &fr = telas().tela<TFrCadBordero>();
//   fr.Tag = 0;                     // 0: a new borderô; n: borderô n
//   telas().mostrar(fr);
//   fr.CodRetorno                   // the number saved last ("" at first)
class TFrCadBordero : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadBordero(QWidget *parent = nullptr);

    // Input: the borderô to open, 0 or less for a new one.
    int Tag = 0;
    // (CodRetorno, from the base: the number of the borderô saved last; kept
    // from the openings that saved nothing, cleared by an opening with a
    // number.)

    QLineEdit *EdCod, *EdDesc;
    QLineEdit *EdAgencia, *EdCidade, *EdOperacao, *EdCedente, *EdCedenteDV, *EdDtMov, *EdCarteira, *EdTitulo,
        *EdDevedor, *EdCNPJ, *EdResponsavel;
    QComboBox *CbTac;                    // "", 1, 2
    std::array<QLineEdit *, 10> EdTaxa;  // bordero::ColunasTaxa order
    QPushButton *BuImprimir;

    void FormShow() override;
    void BuImprimirClick();

    // Recomputes the totals of borderô `numero` and shows its form.
    static void ImprimirBordero(const QString &numero, QWidget *pai = nullptr);

protected:
    qint64 proximoCodigo() override;
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override;
    QWidget *campoEmFalta() override;
    QWidget *campoInvalido() override;
    void gravar() override;
    QString excluirRegistro() override;

private:
    void mostrar(const bordero::Dados &d);
    // The fields as a row; none (after telling the user) when one is unreadable.
    std::optional<bordero::Dados> lerCampos(QWidget **campoRuim);
    QList<QWidget *> campos() const;
};

} // namespace keva
