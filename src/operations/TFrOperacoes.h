#pragma once

#include "common/ui/CampoData.h"
#include "common/report/Report.h"
#include "operations/Operacoes.h"

#include <QDialog>
#include <memory>
#include <vector>

class QPushButton;
class QTableView;

namespace keva {

class FonteLinhas;
class ModeloPesquisa;
class ModeloTabela;
class OrdenacaoTitulo;

// "Operações realizadas": the deposits and other batch moves of a date range
// as operations, the cheques of one, the undoing of one cheque's move, the
// custody remittance of an operation and two printouts.
//
//   telas().mostrar<TFrOperacoes>();
class TFrOperacoes : public QDialog {
    Q_OBJECT
public:
    explicit TFrOperacoes(QWidget *parent = nullptr);
    ~TFrOperacoes() override;

    CampoData *DtIni, *DtFim;
    QPushButton *BuListar, *BuRemessa, *BuImprimir;
    QTableView *GrOperacoes, *GrDetalhes;
    QPushButton *BuVisualizar, *BuExcluir, *BuFechar;

    void FormShow();
    void BuListarClick();
    // The cheques of the current operation.
    void ListarDetalhes();
    void BuExcluirClick();
    void BuRemessaClick();
    void BuVisualizarClick();
    void BuImprimirClick();
    void done(int resultado) override;

    const std::vector<operacoes::Operacao> &lista() const { return ops_; }
    // The operation of the grid's current row; nullptr with none.
    const operacoes::Operacao *operacaoAtual() const;
    int quantidadeDetalhes() const;
    qint64 idChequeNaLinha(int linha) const;
    const report::Report &relatorioOperacoes() const { return relOperacoes_; }
    const report::Report &relatorioDetalhes() const { return relDetalhes_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montarTela();
    void montarRelatorios();
    void fecharDetalhes();
    QString nomeEmpresa() const;

    std::vector<operacoes::Operacao> ops_;
    ModeloTabela *modOperacoes_;
    OrdenacaoTitulo *ordOperacoes_;
    std::shared_ptr<FonteLinhas> detalhes_;
    ModeloPesquisa *modDetalhes_;
    OrdenacaoTitulo *ordDetalhes_;
    bool usarRemessa_ = false;
    report::Report relOperacoes_, relDetalhes_;
};

} // namespace keva
