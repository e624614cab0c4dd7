#pragma once

#include "common/values/Money.h"
#include "data/Valor.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace keva {

class EventosFoco;

// "Configuração": the business's settings (the single Config row) and the
// main window's background picture (ini section Figura).
class TFrConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFrConfig(QWidget *parent = nullptr);

    QTabWidget *PcPaginas;
    // Informações
    QLineEdit *EdNome, *EdEndereco, *EdCidade, *EdTelefone, *EdSite, *EdEmail;
    QLineEdit *EdTextCliente;
    // Aparência
    QGroupBox *RgFigura;
    QRadioButton *RbImagemPadrao, *RbNaoMostrar, *RbLocalizarArquivo;
    QLineEdit *EdArquivo;
    QPushButton *BuAbrir;
    // Funcionalidades
    QCheckBox *CkUsarAssis, *CkUsarRemessa, *CkUsarContrato, *CkUsarProximaCobranca, *CkUsarLimite;
    // Cobrança
    QCheckBox *CkUsarCobranca;
    QLineEdit *EdPercMulta, *EdPercJuroMes;
    QComboBox *CbCampoJuro;
    QComboBox *CbJuroOperador;
    QLineEdit *EdValorTaxa;
    QCheckBox *CkUsuarioPodeAlterarJuro;

    QPushButton *BuOk;
    QPushButton *BuFechar;

    void FormShow();
    void RgFiguraClick();
    void BuAbrirClick();
    void BuOkClick();
    void BuFecharClick();

    // The picture choice: 0 built-in, 1 none, 2 the stored picture (-1 none chosen).
    int opcaoFigura() const;
    void definirOpcaoFigura(int opcao);
    // True while the Config row is being edited (from showing to saving).
    bool emEdicao() const { return editando_; }

    static const QString TextoFormatoNaoSuportado;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct CampoValor {
        QLineEdit *ed = nullptr;
        QString mascara;
        Money valor;
        bool nulo = true;
        bool editado = false;
    };
    CampoValor &campo(QLineEdit *ed);
    void mostrarValor(CampoValor &c);
    bool lerValor(CampoValor &c); // false (and the user told) for an unreadable text
    Valor valorDaLista(const QComboBox *cb, const Valor &original) const;

    EventosFoco *foco_;
    QButtonGroup *grupoFigura_;
    CampoValor campos_[3];
    Valor campoJuroOriginal_, operadorOriginal_;
    bool editando_ = false;
};

} // namespace keva
