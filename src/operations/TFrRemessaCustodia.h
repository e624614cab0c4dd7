#pragma once

#include "operations/RemessaCustodia.h"

#include <QDate>
#include <QDialog>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class EventosFoco;
class ModeloTabela;
class OrdenacaoTitulo;

// "Remessa para Custodia - Sicredi": the cheques a deposit moved on a date
// into a situation, and the bank's remittance file of them, written for the
// chosen custody agreement.
//
//   auto &fr = telas().tela<TFrRemessaCustodia>();
//   fr.DataDeposito = hoje();
//   fr.COD_SIT_DESTINO = 2;
//   telas().mostrar(fr);
class TFrRemessaCustodia : public QDialog {
    Q_OBJECT
public:
    explicit TFrRemessaCustodia(QWidget *parent = nullptr);

    // Inputs.
    QDate DataDeposito;
    int COD_SIT_DESTINO = 0;

    QGroupBox *GbBancos;
    QComboBox *CbBanco;
    QLineEdit *EdBanco, *EdAgencia, *EdAgenciaDV, *EdConta, *EdContaDV, *EdNome;
    QGroupBox *GbLista;
    QTableView *GrCheques;
    QLineEdit *EdNCheques, *EdTotal;
    QPushButton *BuGerarRemessa, *BuFechar;

    void FormShow();
    void CbBancoExit();
    void BuGerarRemessaClick();
    void GrChequesDblClick();
    // Reads the cheques of the date and situation again.
    void ListarCheques();

    // The working list in the order shown (the file's order).
    std::vector<remessa::ChequeRemessa> chequesNaOrdem() const;
    // Where "Gerar Remessa" writes today's file.
    QString caminhoArquivo() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void preencherConvenios(int escolher);
    void carregarConvenio(int codigo);
    void mostrarTotais();

    std::vector<remessa::ChequeRemessa> cheques_;
    ModeloTabela *modelo_;
    OrdenacaoTitulo *ordem_;
    EventosFoco *foco_;
};

} // namespace keva
