#pragma once

#include "cheques/Cmc7.h"
#include "cheques/ConfigLeitor.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace keva {

class ArqIni;
class LeitorSerial;

// "Leitor de Cheques": takes the CMC7 band of one cheque from the serial
// reader, from a reader that types it, or typed by hand, and hands its parts
// back to the caller.
//
//   auto &fr = telas().tela<TFrLeitor>();
//   telas().mostrar(fr);
//   if (fr.Tag == 1) { fr.cmc7().FBanco ... }
class TFrLeitor : public QDialog {
    Q_OBJECT
public:
    explicit TFrLeitor(QWidget *parent = nullptr);
    ~TFrLeitor() override;

    // Input: the ini file; none given, the running data module's.
    ArqIni *Ini = nullptr;
    // Output: 1 when a reading was accepted (or OK pressed), 0 otherwise.
    int Tag = 0;
    // Output: the parts of the band read; empty when nothing valid was read.
    const Cmc7 &cmc7() const { return cmc7_; }

    QLabel *LbCMC7;
    QLineEdit *EdCMC7;
    QLabel *LbSituacao;
    QPushButton *BuOK;
    QPushButton *BuFechar;
    QPushButton *BuConfiguracao;

    void FormShow();
    void EdCMC7Exit();
    void BuOKClick();
    void BuFecharClick();
    void BuConfiguracaoClick();
    // A complete frame from the serial reader.
    void ComPortRxFrame(const QString &quadro);

    bool portaAberta() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    ArqIni &ini() const;
    void conectar();
    void mostrarSituacao();

    Cmc7 cmc7_;
    ConfigLeitor config_;
    LeitorSerial *ComPort;
    QString falhaPorta_;
    bool lendo_ = false;
};

} // namespace keva
