#pragma once

#include "common/report/Report.h"

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class OrdenacaoTitulo;

// "Pesquisa Cheques Emitidos": the issued cheques by number, value, dates,
// account, destination, situation and recipient; "Alterar" opens the entry
// screen on a row; the list prints and goes to a spreadsheet. The situation
// and the recipient start at the choices remembered in [PesquisaEmitidos].
class TFrPesChequeEmitidos : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesChequeEmitidos(QWidget *parent = nullptr);
    ~TFrPesChequeEmitidos() override;

    QComboBox *CbConta, *CbSituacao, *CbDestinatario, *CbOrdem;
    QLineEdit *EdNumCheque, *EdValor, *EdDestino;
    QLineEdit *EdVencimentoIni, *EdVencimentoFim, *EdEmissaoIni, *EdEmissaoFim, *EdPagoIni, *EdPagoFim;
    QPushButton *BuLocalizar, *BuAlterar, *BuImprimir, *BuExcel, *BuFechar;
    QTableView *GrPesquisa;
    QLineEdit *EdRegistros, *EdTotal;

    void FormShow();
    void FormClose();
    void BuLocalizarClick();
    void CbOrdemChange();
    void BuAlterarClick();
    void BuImprimirClick();
    void BuExcelClick();
    void BuFecharClick();

    // The title of the last search ("Relação de Cheques" ...).
    const QString &titulo() const { return titulo_; }
    int quantidade() const;
    const report::Report &relatorio() const { return relatorio_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void montarTela();
    void montarRelatorio();
    void fecharLista();
    std::vector<int> ordemAtual() const;
    void irPara(qint64 conta, qint64 numero);

    ModeloPesquisa *modelo_;
    OrdenacaoTitulo *ordenacao_;
    std::shared_ptr<FonteLinhas> dados_;
    report::Report relatorio_;
    QString titulo_;
    bool carregando_ = false;
};

} // namespace keva
