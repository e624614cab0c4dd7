#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class ModeloLinhas;
class OrdenacaoTitulo;

// "Listar Pessoas": the people of the client register (every category),
// narrowed by a part of the name; creates and alters them through TFrCliente.
class TFrListaPessoas : public QDialog {
    Q_OBJECT
public:
    explicit TFrListaPessoas(QWidget *parent = nullptr);

    QLineEdit *EdPesquisa;
    QPushButton *BuLocalizar;
    QPushButton *BuNovo;
    QPushButton *BuAlterar;
    QPushButton *BuFechar;
    QTableView *GrLista;
    QLineEdit *EdRegistros;

    void FormShow();
    void BuLocalizarClick();
    void BuNovoClick();
    void BuAlterarClick();
    void BuFecharClick();
    void GrListaDblClick();
    void GrListaTitleClick(int coluna);

    // The list as shown (sorted as shown).
    int quantidade() const;
    QString codigoNaLinha(int linha) const;
    QString nomeNaLinha(int linha) const;
    // Code of the current row; 0 with none.
    qint64 codigoAtual() const;
    bool listaAberta() const;
    OrdenacaoTitulo *ordenacao() const { return ordem_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void irParaCodigo(qint64 codigo);
    void abrirCliente(int tag);

    ModeloLinhas *modelo_;
    OrdenacaoTitulo *ordem_;
};

} // namespace keva
