#pragma once

#include "common/cadastro/TFrCadastroBase.h"
#include "data/Valor.h"

namespace keva {

// "Cadastro Geral": creates, changes or deletes one row of a simple
// code-and-description table and hands the saved code back.
//
// The caller sets its own caption, Tabela, Codigo and Descricao from fixed
// names (never user text; anything but a plain identifier is refused) and,
// optionally, a code to open on in CodRetorno; after the modal showing,
// CodRetorno holds the saved code, or "" when nothing was saved:
//
//   QString cod = CadastroGeral(u"Cadastro de Bancos"_s, u"BANCO"_s, u"COD_BAN"_s,
//                               u"DESC_BAN"_s, codigoDigitado);
//
// A code that does not exist opens as a new row with that code. Deleting a
// row that other records still use (a situation with its cheques) is refused
// with a message naming them (Referencias.h).
class TFrCadastroGeral : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadastroGeral(QWidget *parent = nullptr);

    // Inputs (CodRetorno and QuemChamou come from the base).
    QString Tabela;
    QString Codigo;
    QString Descricao;

    QLineEdit *EdCodigo;
    QLineEdit *EdNome;

    void FormShow() override;
    void EdCodigoEnter() { CodigoEnter(); }
    void EdCodigoExit() { CodigoExit(); }

    // The next code: greatest code + 1, or 1 for an empty table.
    qint64 proximoCodigo() override;

protected:
    bool codigoValido(QString &codigo) override;
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override { return EdNome; }
    QWidget *campoEmFalta() override;
    void gravar() override;
    QString motivoNaoExcluir() override;
    QString excluirRegistro() override;

private:
    bool codigoInteiro();
    Valor valorDoCodigo();
};

// Shows the generic register with the caller's caption and gives the saved
// code ("" when nothing was saved).
QString CadastroGeral(const QString &titulo, const QString &tabela, const QString &codigo,
                      const QString &descricao, const QString &codigoInicial = {},
                      const QString &quemChamou = {});

} // namespace keva
