#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace keva {

// "Exportar Imagens do Banco de dados para o explorer": the pictures kept in
// the database written as files into the folder "Fotos".
class TFrExportarImagens : public QDialog {
    Q_OBJECT
public:
    explicit TFrExportarImagens(QWidget *parent = nullptr);

    QLabel *LbProgresso;
    QLabel *ImFrente;
    QLabel *ImVerso;
    QPushButton *BuIniciar;

    void FormShow();
    void BuIniciarClick();
    bool exportando() const { return exportando_; }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    bool exportando_ = false;
    bool parar_ = false;
};

} // namespace keva
