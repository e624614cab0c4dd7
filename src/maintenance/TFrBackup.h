#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace keva {

// "Backup dos Dados": a copy of the database into a folder the user chooses.
class TFrBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrBackup(QWidget *parent = nullptr);

    QLineEdit *EdDestino;
    QPushButton *BuPasta;
    QPushButton *BuSalvar;
    QPushButton *BuFechar;
    QLabel *LbAviso;

    void FormShow();
    void BuPastaClick();
    void BuSalvarClick();
    // The copy itself; true when it was made.
    bool SalvarArquivo();

protected:
    void showEvent(QShowEvent *e) override;
};

// "Restaurar Backup dos Dados": a backup file put in place of the database,
// then the upgrade.
class TFrRestaurarBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrRestaurarBackup(QWidget *parent = nullptr);

    QLineEdit *EdArquivo;
    QPushButton *BuArquivo;
    QPushButton *BuRestaurar;
    QPushButton *BuFechar;

    void FormShow();
    void BuArquivoClick();
    void BuRestaurarClick();
    bool RecuperaArquivo();

protected:
    void showEvent(QShowEvent *e) override;
};

// "Compactar e Recuperar Banco de Dados".
class TFrRecuperarCompactar : public QDialog {
    Q_OBJECT
public:
    explicit TFrRecuperarCompactar(QWidget *parent = nullptr);

    QLabel *LbAviso;
    QPushButton *BuCompactar;
    QPushButton *BuFechar;

    void BuCompactarClick();
};

} // namespace keva
