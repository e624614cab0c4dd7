#pragma once

#include "common/ui/CampoData.h"
#include "movimentos/Movimentos.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace keva {

// A transfer between two cash registers: an expense on the origin and an
// income on the destination, saved together or not at all.
//
//   auto &fr = telas().tela<TFrMovTransferencia>();
//   fr.Tag = 0;
//   fr.TagTipo = TipoSaida;
//   telas().mostrar(fr);
class TFrMovTransferencia : public QDialog {
    Q_OBJECT
public:
    explicit TFrMovTransferencia(QWidget *parent = nullptr);

    qint64 Tag = 0;
    int TagTipo = movimentos::TipoSaida;

    QComboBox *CbOrigem, *CbDestino;
    QLineEdit *EdID;
    QComboBox *CbTipo;
    QLineEdit *EdUsuario, *EdLancadoEm;
    CampoData *EdData;
    QLineEdit *EdHistorico, *EdDocumento, *EdValor, *EdObs;
    QPushButton *BuOK, *BuCancelar, *BuExcluir, *BuFechar;

    void FormShow();
    void BuOKClick();
    void BuCancelarClick();
    void BuFecharClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    movimentos::Movimento saida_;
};

} // namespace keva
