#pragma once

#include <QDialog>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace keva {

class EventosFoco;

// "Cadastro de Usuários": the users, their six record rights and the actions
// of the main window granted to each (table UsuarioMenu).
class TFrCadUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadUsuarios(QWidget *parent = nullptr);

    // Input: the actions of the main window (every one, commandless included).
    std::vector<QAction *> Acoes;

    // One entry of the permission list, in the order shown.
    struct EntradaMenu {
        QString Categoria;
        QString Caption;
        QString Nome;
        int Item = 0; // position in the displayed list, headings counted
        QTableWidgetItem *celula = nullptr;
    };

    QLabel *LbAviso;
    QGroupBox *GbUsuario;
    QLineEdit *EdCodigo;
    QPushButton *BuPesquisar;
    QLineEdit *EdNome;
    QLineEdit *EdLogin;
    QLineEdit *EdSenha;
    QGroupBox *GbMenu;
    QTableWidget *ListaMenu;
    QGroupBox *GbClientes;
    QCheckBox *CkCliInserir, *CkCliAlterar, *CkCliExcluir;
    QGroupBox *GbCheques;
    QCheckBox *CkCheInserir, *CkCheAlterar, *CkCheExcluir;
    QPushButton *BuConfirmar;
    QPushButton *BuExcluir;
    QPushButton *BuCancelar;
    QPushButton *BuFechar;

    void FormShow();
    void EdCodigoEnter();
    void EdCodigoExit();
    void BuPesquisarClick();
    void BuConfirmarClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();

    // The permission list.
    void MontarLista();
    const std::vector<EntradaMenu> &entradas() const { return entradas_; }
    bool marcado(const QString &nome) const;
    void marcar(const QString &nome, bool sim);
    QStringList marcados() const;

    enum class Estado { Fechado, Inserindo, Editando };
    Estado estado() const { return estado_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    const EntradaMenu *entrada(const QString &nome) const;
    void marcarTodos(bool sim);
    void mostrarSenhaGuardada(bool tem);
    void EdSenhaEdited(const QString &texto);
    bool gravar();
    void voltarAoCodigo();

    EventosFoco *foco_;
    std::vector<EntradaMenu> entradas_;
    Estado estado_ = Estado::Fechado;
    QString senhaGuardada_;  // SENHA_USU as read
    bool senhaIntacta_ = true; // the field was not edited since the user was read
};

} // namespace keva
