#pragma once

#include "common/ui/CampoData.h"
#include "common/report/Report.h"
#include "operations/Operacoes.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class OrdenacaoTitulo;

// "Pesquisar Operações": every history row of a date range, one line each,
// by many filters; printed by day, exported to a spreadsheet. The filters
// keep their values between openings.
class TFrPesqOperacoes : public QDialog {
    Q_OBJECT
public:
    explicit TFrPesqOperacoes(QWidget *parent = nullptr);
    ~TFrPesqOperacoes() override;

    CampoData *DtIni, *DtFim;
    QLineEdit *EdBanco, *EdAgencia, *EdConta, *EdCheque, *EdDestino, *EdObservacao;
    QComboBox *CbOrigem, *CbSitDe, *CbSitPara, *CbSitAtual, *CbUsuario;
    QPushButton *BuListar;
    QTableView *GrPesquisa;
    QLineEdit *EdRegistros, *EdTotal;
    QPushButton *BuImprimir, *BuExcel, *BuFechar;

    void FormShow();
    void BuListarClick();
    void BuImprimirClick();
    void BuExcelClick();
    void done(int resultado) override;

    int quantidade() const;
    QString descricao() const { return descricao_; }
    const report::Report &relatorio() const { return relatorio_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarRelatorio();
    void carregarListas();
    void fecharLista();

    std::shared_ptr<FonteLinhas> dados_;
    ModeloPesquisa *modelo_;
    OrdenacaoTitulo *ordenacao_;
    QString descricao_;
    report::Report relatorio_;
};

} // namespace keva
