#pragma once

#include "ofx/ImportacaoOFX.h"

#include <QDate>
#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace keva {

class ModeloExtrato;

// "Importa Arquivos do Banco (OFX)": a bank statement's transactions shown,
// the cash register of its account proposed, and written as movements of
// the chosen one (those already imported are skipped). Results: Tag 1 when
// lines were imported, codCaixa(), DataInicial and DataFinal.
class TFrImportaArquivo : public QDialog {
    Q_OBJECT
public:
    explicit TFrImportaArquivo(QWidget *parent = nullptr);
    ~TFrImportaArquivo() override;

    // Shows the screen (once created, kept for the run); true when lines
    // were imported, with the cash register and the dates of the first and
    // last lines. The movement screen's "Importar Arquivo" calls it.
    static bool importar(QWidget *pai, int &codCaixa, QDate &dataInicial, QDate &dataFinal);

    int Tag = 0;
    QDate DataInicial, DataFinal;
    int codCaixa() const; // 0 when none is chosen

    QLineEdit *EdArquivo;
    QPushButton *BuLocalizarArquivo;
    QLineEdit *EdBanco;
    QLineEdit *EdConta;
    QComboBox *CbCaixa;
    QTableView *GrLista;
    QLabel *LbTotalReceitas;
    QLabel *LbTotalDespesas;
    QLabel *LbTotalSaldo;
    QProgressBar *PbProgresso;
    QPushButton *BuCancelar;
    QPushButton *BuImportar;
    QPushButton *BuFechar;

    void FormShow();
    void BuLocalizarArquivoClick();
    // Loads a statement file into the list (what choosing it does).
    void carregarArquivo(const QString &arquivo);
    void BuImportarClick();
    void BuCancelarClick() { cancelar_ = true; }

    const std::vector<ofx::LinhaExtrato> &linhas() const { return linhas_; }
    bool importando() const { return importando_; }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void limparLista();
    void carregarCaixas();

    ModeloExtrato *modelo_;
    std::vector<ofx::LinhaExtrato> linhas_;
    QString conta_;
    QString pasta_;
    bool importando_ = false;
    bool cancelar_ = false;
};

} // namespace keva
