#pragma once

#include "cheques/Situacoes.h"
#include "common/cadastro/TFrCadastroBase.h"

class QComboBox;
class QTableView;

namespace keva {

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
class TFrCadSituacao : public TFrCadastroBase {
    Q_OBJECT
public:
    explicit TFrCadSituacao(QWidget *parent = nullptr);

    QLineEdit *EdCodSit;
    QLineEdit *EdDescSit;
    QComboBox *CbDevolvido;   // "Contabiliza Devolvidos"
    QComboBox *CbCompensado;  // "Contabiliza Compensados"
    QComboBox *CbLimite;      // "Contabiliza no Limite"
    QPushButton *BuNovo;
    QTableView *GrSituacoes;

    void EdCodSitEnter() { CodigoEnter(); }
    void EdCodSitExit() { CodigoExit(); }
    void BuNovoClick();
    void GrSituacoesDblClick();

    // Fills the list (Cod, Situação, Devolvidos, Compensados, Limite).
    void ListarSituacoes();
    int quantidadeNaLista() const;
    // A cell of the list as shown, by row on screen and field name.
    QString textoNaLista(int linha, const QString &campo) const;

protected:
    void aoEntrarCodigo() override { ListarSituacoes(); }
    qint64 proximoCodigo() override;
    bool lerRegistro(const QString &codigo) override;
    void limparCampos() override;
    void habilitarCampos(bool sim) override;
    QWidget *primeiroCampo() const override { return EdDescSit; }
    QWidget *campoEmFalta() override;
    void gravar() override;
    QString motivoNaoExcluir() override;
    QString excluirRegistro() override;
    void naoConfirmou() override;
    void aposGravar() override;

private:
    ModeloLinhas *modelo_;
    OrdenacaoTitulo *ordem_;
};

} // namespace keva
