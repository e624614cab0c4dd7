/*
 * Declares the "Importar e Exportar Cheques" dialog, whose widgets are built by the constructor
 * and exposed as public pointers together with the click handlers they are connected to.
 * listaExportar, listaImportar and importando() let callers read the two lists held by the page
 * models and whether an import is running; the models, remembered folders and flags are private
 * state shared by the handlers.
 */
#pragma once

#include "maintenance/Intercambio.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace keva {

// Defined in the matching source file; only pointers to it are kept here.
class ModeloPacote;

// "Importar e Exportar Cheques": the cheques of a period written to a file
// for another installation, and such a file imported.
class TFrSincronizar : public QDialog {
    Q_OBJECT
public:
    explicit TFrSincronizar(QWidget *parent = nullptr);
    ~TFrSincronizar() override;

    QTabWidget *PcPaginas;
    // page "Exportar"
    QRadioButton *RbTodos;
    QRadioButton *RbEntreDatas;
    QLineEdit *EdDataIni;
    QLineEdit *EdDataFim;
    QLineEdit *EdLocal;
    QPushButton *BuPesquisar;
    QPushButton *BuExportar;
    QTableView *GrExportar;
    // page "Importar"
    QLineEdit *EdArquivo;
    QLineEdit *EdOrigem;
    QLineEdit *EdDados;
    QLineEdit *EdQuantidades;
    QPushButton *BuAbrir;
    QPushButton *BuImportar;
    QPushButton *BuCancelar;
    QProgressBar *PbProgresso;
    QTableView *GrImportar;
    QPushButton *BuFechar;

    void FormShow();
    void BuPesquisarClick();
    void BuExportarClick();
    void BuAbrirClick();
    void BuImportarClick();
    void BuCancelarClick();

    const intercambio::Pacote &listaExportar() const;
    const intercambio::Pacote &listaImportar() const;
    bool importando() const { return importando_; }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    // Children of the dialog; each backs one page's grid and owns that page's Pacote.
    ModeloPacote *modeloExportar_;
    ModeloPacote *modeloImportar_;
    // Last folders used; seeded from the ini on the first show and updated after each successful
    // choice.
    QString pastaExportar_, pastaImportar_;
    // Set to false by the first FormShow so the ini is read once per dialog.
    bool primeiroUso_ = true;
    // True while BuImportarClick runs; reject ignores closes while it is set.
    bool importando_ = false;
    bool cancelar_ = false;
};

} // namespace keva
