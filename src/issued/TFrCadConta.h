#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace keva {

class EventosFoco;

// "Cadastro Geral" of the business's bank accounts (CONTA), one at a time by
// code; opened by the issued-cheque screen, which reloads its accounts after.
//
//   auto &fr = telas().tela<TFrCadConta>();
//   telas().mostrar(fr);
//   if (!fr.CodRetorno.isEmpty()) ... the account saved last
class TFrCadConta : public QDialog {
    Q_OBJECT
public:
    explicit TFrCadConta(QWidget *parent = nullptr);

    // The generic register's three names.
    static inline const QString Tabela = QStringLiteral("CONTA");
    static inline const QString Chave = QStringLiteral("COD_CON");
    static inline const QString Descricao = QStringLiteral("NOMEC_CON");

    // Output: the code of the account saved last ("" when none).
    QString CodRetorno;

    QLineEdit *EdCod;
    QToolButton *BuLocalizar;  // beside the code, as F3
    QLineEdit *EdNomeC;        // "Correntista"
    QLineEdit *EdNomeBan;      // "Nome do Banco"
    QLineEdit *EdAgencia;      // "Agência"
    QLineEdit *EdConta;        // "Número da Conta"
    QPushButton *BuSalvar;     // "&Incluir" / "&Alterar"
    QPushButton *BuCancelar, *BuFechar, *BuExcluir;
    QAction *AcLocalizar;      // pop-up item, F3

    enum class Estado { Nenhum, Novo, Editando };
    Estado estado() const { return estado_; }

    void FormShow();
    void FormClose();
    void EdCodEnter();
    void EdCodExit();
    void BuSalvarClick();
    void BuExcluirClick();
    void BuCancelarClick();
    void BuFecharClick();
    void AcLocalizarExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void fecharLinha();
    void voltarAoCodigo();

    EventosFoco *foco_;
    Estado estado_ = Estado::Nenhum;
    qint64 codigo_ = 0; // of the open row
};

} // namespace keva
