#pragma once

#include "cheques/LancamentoCheque.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace keva {

// "Corrigir Dados Bancários": the bank, branch, account and number of a
// saved cheque, corrected in place (the cheque keeps its id, history and
// pictures) with a history row saying what changed. Opened by the cheque
// entry screen on the cheque it has open.
//
//   auto &fr = telas().tela<TFrCorrigeCheque>();
//   fr.IDCheque = id;
//   fr.Atual = {banco, agencia, conta, numero};
//   telas().mostrar(fr);
//   if (fr.Tag == 1) ... fr.Nova is the key now stored
//
// Tag: 0 nothing written; 1 corrected; 2 the cheque was deleted or changed
// by another workstation meanwhile (the caller reopens it).
class TFrCorrigeCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrCorrigeCheque(QWidget *parent = nullptr);

    // Inputs.
    qint64 IDCheque = 0;
    lancamento::ChaveCheque Atual;
    // Outputs.
    int Tag = 0;
    lancamento::ChaveCheque Nova;

    QLabel *LbAtual;
    QLineEdit *EdBanco, *EdAgencia, *EdConta, *EdCheque;
    QPushButton *BuOK, *BuCancelar;

    void FormShow();
    void BuOKClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace keva
