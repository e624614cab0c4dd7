#pragma once

#include "data/Valor.h"

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace keva {

class EventosFoco;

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
class TFrCadastroGeral : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadastroGeral(QWidget *parent = nullptr);

    // Inputs and output.
    QString Tabela;
    QString Codigo;
    QString Descricao;
    QString CodRetorno;
    QString QuemChamou; // the caller's name; changes nothing here

    QLineEdit *EdCodigo;
    QLineEdit *EdNome;
    QPushButton *BuOk;
    QPushButton *BuExcluir;
    QPushButton *BuCancelar;
    QPushButton *BuFechar;
    QAction *AcLocalizar; // pop-up item, F3

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }

    void FormShow();
    void FormClose();
    void EdCodigoEnter();
    void EdCodigoExit();
    void BuOkClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void AcLocalizarExecute();

    // The next code: greatest code + 1, or 1 for an empty table.
    qint64 proximoCodigo();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void fecharLinha();
    void voltarAoCodigo();
    bool codigoInteiro();

    EventosFoco *foco_;
    Estado estado_ = Estado::Nenhum;
    QString codigoAberto_; // the code of the open row, as loaded or started
    bool fechando_ = false;
};

// Shows the generic register with the caller's caption and gives the saved
// code ("" when nothing was saved).
QString CadastroGeral(const QString &titulo, const QString &tabela, const QString &codigo,
                      const QString &descricao, const QString &codigoInicial = {},
                      const QString &quemChamou = {});

} // namespace keva
