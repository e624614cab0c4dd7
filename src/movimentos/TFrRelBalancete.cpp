/*
 * Shows the trial balance of the chart of accounts for a period and for one register or all of
 * them, in a table backed by ModeloBalancete, with a print preview and spreadsheet export.
 * BuListarClick checks the dates, reads the chart, runs one grouped sum query with a progress
 * window, turns its rows into per-account sums and builds the lines the model holds; the progress
 * bar steps from 0 to 4 through these stages. The model feeds both the report, whose columns are
 * matched to model fields through the names headerData gives under NomeCampoRole, and the export.
 * Preparar resets the dates, the register and the table, and Visualizar stays disabled until a
 * listing succeeds.
 */
#include "movimentos/TFrRelBalancete.h"

#include "common/report/DataSource.h"
#include "common/report/GerarXLS.h"
#include "common/report/LeituraEmSegundoPlano.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "common/ui/Controles.h"
#include "movimentos/TFrMovLanc.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

using namespace movimentos;

void ModeloBalancete::carregar(std::vector<LinhaBalancete> linhas)
{
    // A full reset makes attached views drop every old row before the new vector is moved in.
    beginResetModel();
    linhas_ = std::move(linhas);
    endResetModel();
}

// The table is flat: a valid parent has no rows or columns.
int ModeloBalancete::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(linhas_.size()); }
int ModeloBalancete::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : NColunas; }

QVariant ModeloBalancete::data(const QModelIndex &indice, int papel) const
{
    // Rows out of range give an empty value rather than reading past the vector.
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    const LinhaBalancete &l = linhas_[size_t(indice.row())];
    // Level-1 lines are bold in every column.
    if (papel == Qt::FontRole && l.nivel == 1) {
        QFont f;
        f.setBold(true);
        return f;
    }
    // EditRole returns the same raw values as DisplayRole; every other role is empty.
    if (papel != Qt::DisplayRole && papel != Qt::EditRole) return {};
    switch (indice.column()) {
    case ColCod: return qlonglong(l.cod);
    case ColMasc: return l.masc;
    case ColConta: return l.conta;
    // Amounts are returned as Money, not text; the grid and the report format them.
    case ColAnterior: return QVariant::fromValue(l.saldoAnterior);
    case ColEntradas: return QVariant::fromValue(l.entradas);
    case ColSaida: return QVariant::fromValue(l.saida);
    case ColSaldo: return QVariant::fromValue(l.saldo);
    }
    return {};
}

QVariant ModeloBalancete::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    // The vertical header gets nothing, and it is hidden anyway.
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= NColunas) return {};
    static const char *const titulos[] = {"Código", "Cod Plano", "Descrição da Conta", "Saldo Anterior", "Entradas", "Saídas",
                                          "Saldo Atual"};
    // These names must match the field names of relatorio_'s columns, or the report cannot find
    // the values.
    static const char *const campos[] = {"Cod", "masc", "conta", "SaldoAnterior", "Entradas", "Saida", "Saldo"};
    if (papel == Qt::DisplayRole) return QString::fromUtf8(titulos[secao]);
    if (papel == NomeCampoRole) return QString::fromUtf8(campos[secao]);
    // Column 0 is Inteiro, columns 1–2 are Texto and columns 3–6 are Dinheiro; this relies on the
    // text columns coming before the amounts, as in the titles' order.
    if (papel == TipoCampoRole)
        return int(secao == ColCod ? TipoCampo::Inteiro : secao <= ColConta ? TipoCampo::Texto : TipoCampo::Dinheiro);
    return {};
}

TFrRelBalancete::TFrRelBalancete(QWidget *parent)
    : QDialog(parent)
    , modelo_(new ModeloBalancete(this))
{
    setObjectName(QStringLiteral("TFrRelBalancete"));
    setWindowTitle(QStringLiteral("Balancete do plano de contas"));
    setModal(true);
    resize(900, 600);

    EdDataInicial = novaData(this, "EdDataInicial");
    EdDataFinal = novaData(this, "EdDataFinal");
    CbCaixa = new QComboBox(this);
    CbCaixa->setObjectName(QStringLiteral("CbCaixa"));
    CbCaixa->setMinimumWidth(220);
    BuListar = novoBotao(this, "BuListar", QStringLiteral("&Listar"));
    BuVisualizar = novoBotao(this, "BuVisualizar", QStringLiteral("&Visualizar"));
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("&Excel"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));
    PbProgresso = new QProgressBar(this);
    PbProgresso->setObjectName(QStringLiteral("PbProgresso"));
    // The maximum of 4 matches the four steps in BuListarClick.
    PbProgresso->setRange(0, 4);
    PbProgresso->setVisible(false);
    GrBalancete = new QTableView(this);
    GrBalancete->setObjectName(QStringLiteral("GrBalancete"));
    GrBalancete->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrBalancete->setSelectionMode(QAbstractItemView::SingleSelection);
    GrBalancete->setEditTriggers(QAbstractItemView::NoEditTriggers);
    configurarGrade(GrBalancete, modelo_);
    GrBalancete->verticalHeader()->hide();
    GrBalancete->setWordWrap(false);

    auto *filtros = new QGroupBox(QStringLiteral("Intervalo de lançamentos"), this);
    auto *lf = new QHBoxLayout(filtros);
    lf->addWidget(new QLabel(QStringLiteral("Data Inicial"), filtros));
    lf->addWidget(EdDataInicial);
    lf->addWidget(new QLabel(QStringLiteral("Data Final"), filtros));
    lf->addWidget(EdDataFinal);
    lf->addWidget(new QLabel(QStringLiteral("Caixa/Conta"), filtros));
    lf->addWidget(CbCaixa, 1);
    lf->addWidget(BuListar);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(PbProgresso, 1);
    botoes->addStretch();
    for (QPushButton *b : {BuVisualizar, BuExcel, BuFechar})
        botoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filtros);
    layout->addWidget(GrBalancete, 1);
    layout->addLayout(botoes);

    connect(BuListar, &QPushButton::clicked, this, &TFrRelBalancete::BuListarClick);
    connect(BuVisualizar, &QPushButton::clicked, this, &TFrRelBalancete::BuVisualizarClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrRelBalancete::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrRelBalancete::BuFecharClick);

    using report::Align;
    using report::Column;
    const QString moeda = QStringLiteral("$#,0.00;($#,0.00)");
    relatorio_.setDocumentName(QStringLiteral("Balancete"));
    relatorio_.setTitleLines({QStringLiteral("Balancete")});
    // The "Cod" column of the report prints the masc field, not the numeric code; each field name
    // must exist under NomeCampoRole.
    relatorio_.setColumns({Column(QStringLiteral("Cod"), QStringLiteral("masc"), 10),
                           Column(QStringLiteral("Conta"), QStringLiteral("conta"), 30).wrapped(),
                           Column(QStringLiteral("Saldo Anterior"), QStringLiteral("SaldoAnterior"), 12, Align::Right, moeda).blankZero(),
                           Column(QStringLiteral("Entradas"), QStringLiteral("Entradas"), 12, Align::Right, moeda).blankZero(),
                           Column(QStringLiteral("Saídas"), QStringLiteral("Saida"), 12, Align::Right, moeda).blankZero(),
                           Column(QStringLiteral("Saldo Final"), QStringLiteral("Saldo"), 12, Align::Right, moeda).blankZero()});
    relatorio_.pageFooter().add(report::Cell::printDateTime().at(0, 2));
    relatorio_.pageFooter().add(report::Cell::pageNumber().at(4, 2).right());
    report::ConfiguraRelatorio(relatorio_);
    // Fills the defaults once at construction; dates that are not valid fall back inside Preparar.
    Preparar();
}

void TFrRelBalancete::Preparar(QDate de, QDate ate)
{
    const QDate hojeData = hoje();
    // Without valid dates, the period runs from day 1 of the current month through today.
    EdDataInicial->setDate(de.isValid() ? de : QDate(hojeData.year(), hojeData.month(), 1));
    EdDataFinal->setDate(ate.isValid() ? ate : hojeData);
    carregarCaixas(CbCaixa, true);
    // Row 0 is "Todas", which caixaEscolhido turns into no register.
    CbCaixa->setCurrentIndex(0);
    // Clears the table and disables preview, so nothing from a previous period can be printed.
    modelo_->carregar({});
    BuVisualizar->setEnabled(false);
    PbProgresso->setVisible(false);
}

void TFrRelBalancete::BuListarClick()
{
    if (!EdDataInicial->conferir() || !EdDataFinal->conferir()) return;
    // Disabled first, so any early return leaves preview off.
    BuVisualizar->setEnabled(false);
    // an inverted period would drop movements and print wrong balances
    if (!PeriodosEmOrdem({{EdDataFinal->date() < EdDataInicial->date(), EdDataFinal}})) {
        // The old rows are removed so they are not taken as the result for the new period.
        modelo_->carregar({});
        return;
    }
    PbProgresso->setValue(0);
    PbProgresso->setVisible(true);
    // Lets the bar paint before the reads start; user input is excluded so a click cannot start a
    // second listing.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QDate de = EdDataInicial->date(), ate = EdDataFinal->date();
    // "Todas" gives nullopt, so 0 is passed to consultaSomas.
    const int caixa = caixaEscolhido(CbCaixa).value_or(0);
    try {
        const std::vector<ContaPlano> contas = lerContas(DM().bd());
        PbProgresso->setValue(1);
        // the one grouped pass, on a connection of its own while the window paints
        const Consulta c = consultaSomas(de, ate, caixa);
        const auto linhas = report::lerComProgresso(DM().bd(), c.sql, c.parametros, QStringLiteral("Calculando o balancete…"), this);
        // When no rows come back, the bar is hidden, the previous table stays and preview stays
        // disabled.
        if (!linhas) {
            PbProgresso->setVisible(false);
            return;
        }
        PbProgresso->setValue(2);
        const auto somas = lerSomas(*linhas);
        PbProgresso->setValue(3);
        modelo_->carregar(montarBalancete(contas, somas));
        PbProgresso->setValue(4);
    } catch (const ErroBanco &e) {
        PbProgresso->setVisible(false);
        MsgErro(e.mensagem());
        return;
    }
    // One width per column, in the model's column order, so there are NColunas entries.
    static const int larguras[] = {60, 100, 300, 110, 110, 110, 110};
    for (int c = 0; c < ModeloBalancete::NColunas; ++c)
        GrBalancete->setColumnWidth(c, larguras[c]);
    // The first row is selected only when the chart produced any lines.
    if (modelo_->rowCount() > 0) GrBalancete->selectRow(0);
    PbProgresso->setVisible(false);
    BuVisualizar->setEnabled(true);
}

void TFrRelBalancete::BuVisualizarClick()
{
    // The preview reads straight from the model that the grid shows.
    relatorio_.preview(ModelSource(modelo_), this);
}

void TFrRelBalancete::BuExcelClick()
{
    // Exports the grid as it stands, so it holds whatever the last listing loaded.
    GerarXLS(GrBalancete, QStringLiteral("Balancete"));
}

void TFrRelBalancete::BuFecharClick()
{
    reject();
}

} // namespace keva
