#pragma once

#include "cheques/FotosCheque.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace keva {

// A picture shown centred, scaled to fit with its proportions kept.
class QuadroImagem;

// "Imagens dos Cheques": the front and back pictures of one received
// cheque, JPEG files in the folder "Fotos" of the application folder.
//
//   auto &fr = telas().tela<TFrImagem>();
//   fr.Tag = idCheque;   // 0 or below: pictures shown, never stored
//   fr.setWindowTitle(u"Imagens do Cheque  "_s + numero);
//   telas().mostrar(fr);
//
// A stored picture is never replaced: "Limpar" (confirmed) removes it first.
class TFrImagem : public QDialog {
    Q_OBJECT
public:
    explicit TFrImagem(QWidget *parent = nullptr);

    qint64 Tag = 0;

    QuadroImagem *ImFrente, *ImVerso;
    QPushButton *BuAbrirFrente, *BuLimparFrente, *BuAbrirVerso, *BuLimparVerso, *BuFechar;
    QLabel *LbObservacao;

    void FormShow();
    void BuAbrirClick(fotos::Lado lado);
    void BuLimparClick(fotos::Lado lado);
    void BuFecharClick();

    // The file of a side for the cheque in Tag ("" without an id).
    QString arquivo(fotos::Lado lado) const;
    // Whether a side shows a picture.
    bool mostrando(fotos::Lado lado) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    QuadroImagem *quadro(fotos::Lado lado) const;
    QPushButton *limpar(fotos::Lado lado) const;
    void carregar(fotos::Lado lado, const QString &arquivo);
};

} // namespace keva
