#pragma once

#include "common/ui/CampoData.h"
#include "movimentos/Movimentos.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace keva {

class ComboArvore;

// "Lançamentos": one movement of a cash register, new or existing.
//
//   auto &fr = telas().tela<TFrMovLanc>();
//   fr.Tag = 0;                     // new; otherwise the ID_MOVCONTAS to edit
//   fr.TagTipo = TipoEntrada;       // type of a new movement
//   telas().mostrar(fr);
class TFrMovLanc : public QDialog {
    Q_OBJECT
public:
    explicit TFrMovLanc(QWidget *parent = nullptr);

    // How the chart of accounts screen is opened (the tree is rebuilt after
    // it); set by the application, unset the button does nothing.
    static std::function<void(QWidget *)> AbrirPlanoContas;

    qint64 Tag = 0;
    int TagTipo = movimentos::TipoEntrada;

    QComboBox *CbCaixa;
    QToolButton *BuCadCaixa;
    QLineEdit *EdID;
    QComboBox *CbTipo;
    QLineEdit *EdUsuario;
    QLineEdit *EdLancadoEm;
    CampoData *EdData;
    QLineEdit *EdHistorico, *EdDocumento;
    QLineEdit *EdReceita, *EdDespesa;
    QLineEdit *EdObs;
    ComboArvore *CbPlanoConta;
    QToolButton *BuPlanoConta;
    QPushButton *BuOK, *BuCancelar, *BuExcluir, *BuFechar;

    void FormShow();
    void BuOKClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void BuCadCaixaClick();
    void BuPlanoContaClick();

    // Defaults of a new movement from the user's last one of the same type.
    void DadosUltimoLancamento();
    void ListaCaixas();
    void MontarArvore();
    // Which amount can be typed, by the type (and the amounts for type 0).
    void AplicarTipo();

    bool editando() const { return movimento_.id != 0; }
    const movimentos::Movimento &movimento() const { return movimento_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool lerTela();
    void focar(movimentos::Campo c);
    movimentos::Movimento movimento_;
};

// The cash registers, ordered by description, into a drop-down (code as data).
void carregarCaixas(QComboBox *cb, bool comTodas);
// The code chosen (nothing for no row or "Todas").
std::optional<int> caixaEscolhido(const QComboBox *cb);
void escolherCaixa(QComboBox *cb, std::optional<int> codigo);
// The movement types, ordered by description.
void carregarTipos(QComboBox *cb);
// A typed amount; empty text is zero; nothing (and the message said) when
// unreadable.
std::optional<Money> lerValor(QLineEdit *ed);

} // namespace keva
