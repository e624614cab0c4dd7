#pragma once

#include "common/cadastro/TFrCadastroBase.h"

class QLineEdit;

namespace keva {

// "Cadastro Geral" of the business's bank accounts (CONTA), one at a time by
// code, on the shared register base; opened by the issued-cheque screen,
// which reloads its accounts after.
//
//   auto &fr = telas().tela<TFrCadConta>();
//   telas().mostrar(fr);
//   if (!fr.CodRetorno.isEmpty()) ... the account saved
class TFrCadConta : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadConta(QWidget *parent = nullptr);

    // The generic register's three names (the F3 lookup's too).
    static inline const QString Tabela = QStringLiteral("CONTA");
    static inline const QString Chave = QStringLiteral("COD_CON");
    static inline const QString Descricao = QStringLiteral("NOMEC_CON");

    QLineEdit *EdCod;
    QLineEdit *EdNomeC;        // "Correntista"
    QLineEdit *EdNomeBan;      // "Nome do Banco"
    QLineEdit *EdAgencia;      // "Agência"
    QLineEdit *EdConta;        // "Número da Conta"

    void EdCodEnter() { CodigoEnter(); }
    void EdCodExit() { CodigoExit(); }

protected:
    qint64 proximoCodigo() override;
    bool codigoValido(QString &codigo) override;
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override { return EdNomeC; }
    QWidget *campoEmFalta() override;
    void gravar() override;
    QString excluirRegistro() override;
};

} // namespace keva
