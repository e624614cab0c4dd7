#pragma once

#include "cheques/ConfigLeitor.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace keva {

class ArqIni;

// "Configurar Leitora": how the cheque reader is connected and, for a serial
// reader, the port and line settings. Kept in section "Leitor" of the ini file.
class TFrConfLeitor : public QDialog {
    Q_OBJECT
public:
    explicit TFrConfLeitor(QWidget *parent = nullptr);

    // Input: the ini file; none given, the running data module's.
    ArqIni *Ini = nullptr;

    QComboBox *CbTipo;
    QGroupBox *GbSerial;
    QComboBox *CbPorta;
    QComboBox *CbVelocidade;
    QComboBox *CbParidade;
    QComboBox *CbDataBits;
    QComboBox *CbStopBits;
    QPushButton *BuOk;
    QPushButton *BuCancelar;
    QPushButton *BuFechar;

    void FormShow();
    void CbTipoExit();
    void BuOkClick();
    void BuCancelarClick();
    void BuFecharClick();

    // What the fields hold now.
    ConfigLeitor configuracaoNaTela() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    ArqIni &ini() const;
    void preencherPortas(const QString &atual);
};

} // namespace keva
