#pragma once

#include "common/cadastro/TFrCadastroBase.h"

class QCheckBox;

namespace keva {

// "Cadastro de Contas": creates a child of the account selected in the
// chart, or edits the selected account. The list screen sets, before
// showing it:
//
//   fr.Tag = 0;                  // or the COD_CDC of the account to edit
//   fr.Nivel = u"4"_s;           // the selected account's level + 1
//   fr.Mascara = u"3.1.02"_s;    // the selected account's mask
//   fr.ContaMae = u"3.1.02 - DESPESAS COMERCIAIS"_s; // "" when editing
//
// A new account gets the next child mask and that level (both may be
// changed before saving). After it closes, CodRetorno holds the COD_CDC
// saved ("" when nothing was saved).
class TFrCadPlanoContaDetalhe : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadPlanoContaDetalhe(QWidget *parent = nullptr);

    qint64 Tag = 0;
    QString Nivel;
    QString Mascara;
    QString ContaMae;

    QLineEdit *EdCodigo;          // "Código", read-only
    QLineEdit *EdMascara;         // "Máscara"
    QLineEdit *EdDescricao;       // "Descrição"
    QLineEdit *EdNivel;           // "Nível"
    QLineEdit *EdContaMae;        // "Conta", read-only
    QCheckBox *CkRecebeLancamento; // CONTAMAE
    QCheckBox *CkAtiva;           // ATIVO_CDC

    void FormShow() override;

protected:
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override { return EdDescricao; }
    QWidget *campoInvalido() override;
    void gravar() override;
    QString motivoNaoExcluir() override;
    QString excluirRegistro() override;
    void naoConfirmou() override {} // No keeps the dialog open
    void aposGravar() override;
    void aposExcluir() override { accept(); }

private:
    qint64 codigo_ = 0;
    bool contaSistema_ = false;
};

} // namespace keva
