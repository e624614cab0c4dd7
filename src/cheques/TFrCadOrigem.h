#pragma once

#include "cheques/Situacoes.h"
#include "common/cadastro/TFrCadastroBase.h"

namespace keva {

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
// In mode "MENU" an alteration not confirmed returns to the code instead of
// closing.
class TFrCadOrigem : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadOrigem(QWidget *parent = nullptr);

    QLineEdit *EdCodOri;
    QLineEdit *EdDescOri;      // "Origem"
    QLineEdit *EdObsOri;       // "Observação"

    void FormShow() override;
    void EdCodOriEnter() { CodigoEnter(); }
    void EdCodOriExit() { CodigoExit(); }

protected:
    qint64 proximoCodigo() override;
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override { return EdDescOri; }
    QWidget *campoEmFalta() override;
    void gravar() override;
    QString motivoNaoExcluir() override;
    QString excluirRegistro() override;
    void naoConfirmou() override;
};

} // namespace keva
