#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class EventosFoco;
class ModeloLinhas;
class OrdenacaoTitulo;

// "Localizar": the generic lookup. Lists key and name of a table whose name
// contains the typed text and hands the chosen key back as text.
//
// The caller sets Tabela, Chave and Nome from its own fixed names (never
// user text; anything but a plain identifier is refused), shows the screen
// modally and reads CodRetorno ("" when nothing was chosen):
//
//   auto &fr = telas().tela<TFrPesquisa>();
//   fr.Tabela = u"USUARIO"_s; fr.Chave = u"COD_USU"_s; fr.Nome = u"NOME_USU"_s;
//   telas().mostrar(fr);
//   if (!fr.CodRetorno.isEmpty()) ...
//
// or simply: QString cod = Pesquisar(u"USUARIO"_s, u"COD_USU"_s, u"NOME_USU"_s);
//
// Keys: every character typed in the box searches again on the text typed
// before it; Esc in the box closes with no result; Enter moves to the next
// control (box -> list -> Ok) and is never typed into the box.
class TFrPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesquisa(QWidget *parent = nullptr);

    // Inputs.
    QString Tabela;
    QString Chave;
    QString Nome;
    QString QuemChamou; // the caller's name; changes nothing here
    // Output: the chosen key, "" when none.
    QString CodRetorno;

    QLineEdit *EdNome;
    QTableView *GrLista;
    QPushButton *BuOk;
    QPushButton *BuAtualizar;
    QPushButton *BuCancelar;

    void FormShow();
    void EdNomeEnter();
    // A key pressed in the box; true when the screen used it up.
    bool EdNomeKeyPress(int tecla, const QString &texto);
    void GrListaEnter();
    void GrListaKeyUp();
    void GrListaDblClick();
    void BuOkClick();
    void BuAtualizarClick();
    void BuCancelarClick();

    // Runs the search on a text (trimmed; empty lists every named row).
    void Pesquisar(const QString &texto);
    bool listaAberta() const;
    int quantidade() const;
    // Key and name of the row shown at position `linha` of the grid.
    QString codigoNaLinha(int linha) const;
    QString nomeNaLinha(int linha) const;
    // Statement of the last search and its text parameter (for tests).
    QString ultimoSql() const { return ultimoSql_; }
    QString ultimoTexto() const { return ultimoTexto_; }

signals:
    // Each search run, with its trimmed text.
    void pesquisou(const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    int linhaAtual() const; // in the model, -1 without a row
    void copiarNome();

    ModeloLinhas *modelo_;
    OrdenacaoTitulo *ordem_;
    EventosFoco *foco_;
    QString ultimoSql_;
    QString ultimoTexto_;
};

// Shows the lookup over a table and gives the chosen key ("" for none).
QString Pesquisar(const QString &tabela, const QString &chave, const QString &nome,
                  const QString &quemChamou = {});

} // namespace keva
