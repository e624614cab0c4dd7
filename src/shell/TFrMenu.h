#pragma once

#include <QDate>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBox;
class QToolButton;
class QWidget;

namespace keva {

// The main window: every action of the application, the command bar, the
// left panel, the application menu and the background picture.
class TFrMenu : public QMainWindow {
    Q_OBJECT
public:
    // How the window reaches the pieces that live elsewhere; main() and the
    // later screens fill these in, tests replace them.
    struct Ganchos {
        std::function<void(bool forcar)> atualizarBd;   // the schema upgrade
        std::function<bool()> login;                    // true when somebody logged in
        std::function<void()> encerrar;                 // ends the application
        std::function<QDate()> hoje;                    // today's date (tests move it)
    };

    explicit TFrMenu(Ganchos ganchos, QWidget *parent = nullptr);
    ~TFrMenu() override;

    // One action of the list by its internal name (nullptr when unknown).
    QAction *acao(const QString &nome) const;
    const std::vector<QAction *> &acoes() const { return acoes_; }
    // Makes an action run a command; until then it stays disabled.
    void definirComando(const QString &nome, std::function<void()> comando);

    void MostraFiguraBD();
    void AplicarPermissaoMenu();
    void listaChequeDia();
    bool painelRecolhido() const;
    void recolherPainel(bool recolher);

    QToolButton *entradaChequeDia() const { return entradaChequeDia_; }
    QToolButton *botaoRecuperarBase() const { return recuperarBase_; }
    QLabel *figura() const { return figura_; }
    QTabWidget *barra() const { return barra_; }
    bool figuraVisivel() const;

    // Commands of the window itself.
    void AcSairExecute();
    void AcSobreExecute();
    void AcAjudaExecute();
    void AcAtualizaSistemaExecute();
    void ConfiguracaoDepois(); // what the window does after the settings screen

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void criarAcoes();
    void montarBarra();
    void montarMenuAplicacao();
    void montarPainel();
    void executar(QAction *a);
    void aplicarDisponibilidade();
    bool usuario1TemSenha();
    QDate dataHoje() const;
    QToolButton *botaoDe(QAction *a, const QString &legenda = {}, bool grande = true);

    Ganchos ganchos_;
    std::vector<QAction *> acoes_;
    std::map<QString, std::function<void()>> comandos_;
    std::map<QString, bool> permitido_;
    QTabWidget *barra_ = nullptr;
    QToolButton *botaoAplicacao_ = nullptr;
    QMenu *menuAplicacao_ = nullptr;
    QSplitter *divisor_ = nullptr;
    QToolBox *painel_ = nullptr;
    QToolButton *alternarPainel_ = nullptr;
    QToolButton *entradaChequeDia_ = nullptr;
    QToolButton *recuperarBase_ = nullptr;
    QToolButton *botaoJuro_ = nullptr;
    QLabel *figura_ = nullptr;
    QLabel *statusUsuario_ = nullptr;
    QPixmap figuraPadrao_;
    bool mostrado_ = false;
};

} // namespace keva
