#pragma once

#include "common/cadastro/TFrCadastroBase.h"

namespace keva {

// "Cadastra Caixa/Conta": the cash registers and accounts the ledger's
// movements belong to, each with its opening balance.
//
//   auto &fr = telas().tela<TFrCadCaixa>();
//   telas().mostrar(fr);
//   ... reload the cash registers; fr.CodRetorno holds the one saved
//
// Focus starts on the code, which proposes the next one; a typed code that
// exists opens it for editing, any other starts a new cash register with it.
// A cash register with movements is never deleted.
class TFrCadCaixa : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadCaixa(QWidget *parent = nullptr);

    QLineEdit *EdCodCaixa;       // "Código", F3 or "..." looks it up
    QLineEdit *EdDescCaixa;      // "Descrição"
    QLineEdit *EdSaldoInicial;   // "Saldo Inicial"
    QLineEdit *EdObsCaixa;       // "Observação"

    void EdCodCaixaEnter() { CodigoEnter(); }
    void EdCodCaixaExit() { CodigoExit(); }

protected:
    qint64 proximoCodigo() override;
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override { return EdDescCaixa; }
    QWidget *campoInvalido() override;
    void gravar() override;
    QString motivoNaoExcluir() override;
    QString excluirRegistro() override;
    void naoConfirmou() override {} // No keeps the screen open on the row

private:
    QString numConta_; // kept as read: the statement import owns it
};

} // namespace keva
