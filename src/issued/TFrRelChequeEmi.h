#pragma once

#include "reports/TFrRelCheques.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace keva {

// "Relatório de Cheques Emitidos": the issued cheques grouped by account,
// with the account's count and sum and the grand total; or their list in a
// spreadsheet. With no account registered, "Todas as Contas" is chosen and
// the report finds nothing ("Não encontrou cheques"): an issued cheque
// always has an account.
class TFrRelChequeEmi : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelChequeEmi(QWidget *parent = nullptr);

    QComboBox *CbConta, *CbSituacao, *CbOrdem;
    QCheckBox *CkVencimento;     // "Separa por Data de Vencimento"
    QLineEdit *EdVencimento, *EdAte;

    void FormShow();

protected:
    void showEvent(QShowEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;
    QString nomePlanilha() const override { return QStringLiteral("Cheques Emitidos"); }
    void naoEncontrou() override;
};

} // namespace keva
