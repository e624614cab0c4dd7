/*
 * Shows the operations recorded between two dates in an upper grid and the cheques of the selected
 * operation in a lower grid. From there the user can undo one cheque's movement, open the custody
 * remittance screen for an operation, or preview either list as a report. BuListarClick fills ops_
 * from the database, reloads the operations model and calls ListarDetalhes. ListarDetalhes queries
 * the current operation's cheques into detalhes_, which the details model and the details report
 * both read. Each grid sorts through a proxy, so every view index is mapped back to a source row
 * before ops_ or detalhes_ is indexed.
 */
#include "operations/TFrOperacoes.h"

#include "cheques/PesquisaTela.h"
#include "common/report/FonteLinhas.h"
#include "common/report/Format.h"
#include "common/ui/Controles.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "operations/Deposito.h"
#include "operations/ModeloTabela.h"
#include "operations/TFrRemessaCustodia.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

using namespace telapesquisa;

// Two-section number format: the positive section has thousands separators and two decimals, and
// negatives print in parentheses.
const QString Valores = QStringLiteral("#,0.00;(#,0.00)");
const QString Moeda = QStringLiteral("$#,0.00;-$#,0.00");

// Each entry pairs a field of the detail rows with its grid title, in grid column order. Index 6
// is "Correntista", the column widened in montarTela.
const std::vector<ColunaPesquisa> colunasDetalhes{
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")}, {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("Cheque"), QStringLiteral("Cheque")},         {QStringLiteral("Banco"), QStringLiteral("Banco")},
    {QStringLiteral("Agencia"), QStringLiteral("Agência")},       {QStringLiteral("Conta"), QStringLiteral("Conta")},
    {QStringLiteral("Nome"), QStringLiteral("Correntista")},      {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},       {QStringLiteral("Destino"), QStringLiteral("Destino")},
};

// The operations as rows of named fields: the grid and the printout read them.
const QStringList camposOperacao{QStringLiteral("RealizadoEm"), QStringLiteral("NCheques"), QStringLiteral("Total"),
                                 QStringLiteral("DESC_SIT_DE"), QStringLiteral("DESC_SIT"),  QStringLiteral("DESC_SIT_ATUAL"),
                                 QStringLiteral("Destino"),     QStringLiteral("NOME_USU")};
// Field indexes follow camposOperacao's order. Index 7 and any index past it fall to the default
// and return nomeUsu. An absent destino becomes an empty string so the grid and the report get a
// plain text value.
QVariant campoOperacao(const operacoes::Operacao &o, int campo)
{
    switch (campo) {
    case 0: return o.realizadoEm;
    case 1: return o.nCheques;
    case 2: return QVariant::fromValue(o.total);
    case 3: return o.descSitDe;
    case 4: return o.descSit;
    case 5: return o.descSitAtual;
    case 6: return o.destino.value_or(QString());
    default: return o.nomeUsu;
    }
}

// "sexta-feira, 10 de maio de 2024"
QString diaPorExtenso(QDate d)
{
    // The day is padded to two digits, so day 5 prints as "05".
    return report::weekdayName(d.dayOfWeek()) + QStringLiteral(", ") + QString::number(d.day()).rightJustified(2, u'0') +
           QStringLiteral(" de ") + report::monthName(d.month()) + QStringLiteral(" de ") + QString::number(d.year());
}

} // namespace

// The widgets are built before the reports, and both exist before the dialog is first shown.
TFrOperacoes::TFrOperacoes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrOperacoes"));
    setWindowTitle(QStringLiteral("Operações realizadas"));
    setModal(true);
    montarTela();
    montarRelatorios();
}

TFrOperacoes::~TFrOperacoes() = default;

void TFrOperacoes::montarTela()
{
    // Both period fields start on the same day, so a listing without edits covers only today.
    auto data = [this](const char *nome) {
        auto *d = keva::novaData(this, nome);
        d->setDate(hoje());
        return d;
    };
    DtIni = data("DtIni");
    DtFim = data("DtFim");
    BuListar = novoBotao(this, "BuListar", QStringLiteral("&Listar"), QStyle::SP_FileDialogContentsView);
    BuRemessa = novoBotao(this, "BuRemessa", QStringLiteral("Remessa de Custódia"), QStyle::SP_DriveNetIcon);
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    auto *topo = new QHBoxLayout;
    auto *r = new QLabel(QStringLiteral("Operações Realizadas entre"), this);
    r->setBuddy(DtIni);
    topo->addWidget(r);
    topo->addWidget(DtIni);
    topo->addWidget(new QLabel(QStringLiteral("e"), this));
    topo->addWidget(DtFim);
    topo->addWidget(BuListar);
    topo->addStretch(1);
    topo->addWidget(BuRemessa);
    topo->addWidget(BuImprimir);

    auto *gbOp = new QGroupBox(QStringLiteral("Operações Realizadas"), this);
    GrOperacoes = novaGrade(gbOp, "GrOperacoes");
    // The row-count and cell lambdas read ops_ live, so any change to ops_ must be followed by
    // recarregar() before the view touches the model again.
    modOperacoes_ = new ModeloTabela(
        {QStringLiteral("Realizado em"), QStringLiteral("NCheques"), QStringLiteral("Total"), QStringLiteral("Situação de"),
         QStringLiteral("Situação para"), QStringLiteral("Situação Atual"), QStringLiteral("Destino"), QStringLiteral("Usuário")},
        [this] { return int(ops_.size()); }, [this](int l, int c) { return campoOperacao(ops_[size_t(l)], c); }, this);
    // The returned sorter owns the proxy between view and model. View rows are in sorted order and
    // must go through its mapToSource.
    ordOperacoes_ = configurarGrade(GrOperacoes, modOperacoes_, false);
    (new QVBoxLayout(gbOp))->addWidget(GrOperacoes);

    auto *gbDet = new QGroupBox(QStringLiteral("Detalhes"), this);
    GrDetalhes = novaGrade(gbDet, "GrDetalhes");
    modDetalhes_ = new ModeloPesquisa(colunasDetalhes, this);
    ordDetalhes_ = configurarGrade(GrDetalhes, modDetalhes_, false);
    (new QVBoxLayout(gbDet))->addWidget(GrDetalhes);
    for (QTableView *g : {GrOperacoes, GrDetalhes})
        g->setWordWrap(false);
    GrOperacoes->setColumnWidth(0, 140);
    GrDetalhes->setColumnWidth(6, 200);

    BuVisualizar = novoBotao(this, "BuVisualizar", QStringLiteral("&Visualizar"), QStyle::SP_FileDialogDetailedView);
    BuExcluir = novoBotao(this, "BuExcluir", QStringLiteral("Excluir Cheque"), QStyle::SP_TrashIcon);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(BuVisualizar);
    baixo->addWidget(BuExcluir);
    baixo->addStretch(1);
    baixo->addWidget(BuFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(gbOp, 1);
    layout->addWidget(gbDet, 1);
    layout->addLayout(baixo);
    resize(1000, 680);

    connect(BuListar, &QPushButton::clicked, this, &TFrOperacoes::BuListarClick);
    connect(BuRemessa, &QPushButton::clicked, this, &TFrOperacoes::BuRemessaClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrOperacoes::BuImprimirClick);
    connect(BuVisualizar, &QPushButton::clicked, this, &TFrOperacoes::BuVisualizarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrOperacoes::BuExcluirClick);
    // Closing goes through reject() and therefore through the done() override, which empties both
    // lists.
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrOperacoes, &QTableView::doubleClicked, this, &TFrOperacoes::ListarDetalhes);
    // The filter catches focus leaving the operations grid, so moving to another control also
    // refreshes the details.
    GrOperacoes->installEventFilter(this);
    NavegacaoTeclado::instalar(this);
}

bool TFrOperacoes::eventFilter(QObject *objeto, QEvent *evento)
{
    // leaving the operations lists the cheques of the one left on (not when
    // another window or a popup only takes the focus for a while)
    if (objeto == GrOperacoes && evento->type() == QEvent::FocusOut && !ops_.empty()) {
        // Activation and popup reasons are ignored, so a message box or a menu does not set off a
        // new details query.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            ListarDetalhes();
    }
    // The event is always passed on, so the grid still handles its own focus change.
    return QDialog::eventFilter(objeto, evento);
}

void TFrOperacoes::montarRelatorios()
{
    using namespace report;
    // Both reports share the same page setup and footer.
    for (Report *r : {&relOperacoes_, &relDetalhes_}) {
        r->setOrientation(QPageLayout::Landscape);
        r->setMarginsMm(6.35);
        r->standardPageFooter();
    }
    // weights in millimetres of the 284 mm between the margins
    relDetalhes_.setDocumentName(QStringLiteral("Relatório de Cheques Alterados"));
    // Both column sets add up to the same width: 12+16+22+16+20+22+24+60+26+28+38 = 284 here, and
    // 22+30+36+36+36+80+44 = 284 for the operations. DESC_ORI is read from the detail rows even
    // though the grid does not show it.
    relDetalhes_.setColumns({
        Column(QStringLiteral("Banco"), QStringLiteral("Banco"), 12),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 16),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 22),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 16),
        Column(QStringLiteral("Emissão"), QStringLiteral("Emissao"), 20, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 22, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 24, Align::Right, Valores),
        Column(QStringLiteral("Correntista"), QStringLiteral("Nome"), 60).wrapped(),
        Column(QStringLiteral("Origem"), QStringLiteral("DESC_ORI"), 26),
        Column(QStringLiteral("Situação Atual"), QStringLiteral("DESC_SIT"), 28),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 38).wrapped(),
    });
    Band &sd = relDetalhes_.summary();
    sd.ruleAbove = true;
    sd.bold = true;
    sd.add(Cell::label(QStringLiteral("Total de Cheques:")).at(0, 3));
    sd.add(Cell::count(QStringLiteral("#,0;-#,0")).at(3));
    sd.add(Cell::sum(QStringLiteral("Valor"), Moeda).at(5, 2).right());

    relOperacoes_.setDocumentName(QStringLiteral("Relatório de Cheques Alterados - Com situação de origem/destino"));
    relOperacoes_.setColumns({
        Column(QStringLiteral("Quantidade"), QStringLiteral("NCheques"), 22, Align::Right, QStringLiteral("#,0;-#,0")),
        Column(QStringLiteral("Valor"), QStringLiteral("Total"), 30, Align::Right, Valores),
        Column(QStringLiteral("Situação de"), QStringLiteral("DESC_SIT_DE"), 36),
        Column(QStringLiteral("Situação para"), QStringLiteral("DESC_SIT"), 36),
        Column(QStringLiteral("Situação Atual"), QStringLiteral("DESC_SIT_ATUAL"), 36),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 80).wrapped(),
        Column(QStringLiteral("Usuário"), QStringLiteral("NOME_USU"), 44),
    });
    // Rows are grouped by the date part of RealizadoEm only, so two operations at different times
    // on the same day share one header.
    auto dia = [](const Context &c) { return QVariant(c.value(QStringLiteral("RealizadoEm")).toDateTime().date()); };
    Group &g = relOperacoes_.addGroup(dia);
    g.header.bold = true;
    g.header.spaceBeforeMm = 2;
    g.header.add(Cell::computed([dia](const Context &c) { return QVariant(diaPorExtenso(dia(c).toDate())); }).at(0, 5));
    Band &so = relOperacoes_.summary();
    so.ruleAbove = true;
    so.bold = true;
    so.add(Cell::sum(QStringLiteral("NCheques"), QStringLiteral("#,0;-#,0")).at(0).right());
    so.add(Cell::sum(QStringLiteral("Total"), Moeda).at(1).right());
    // This label is placed by millimetres instead of by column, so it sits at the left of the
    // total line.
    so.add(Cell::label(QStringLiteral("Total :")).atMm(0, 20));
}

// Only show events the application itself raises reset the screen. A spontaneous one, such as
// restoring a minimized window, keeps the listed data.
void TFrOperacoes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Every way of closing empties the operations and details, so the next opening starts from
// nothing, whatever the result.
void TFrOperacoes::done(int resultado)
{
    ops_.clear();
    modOperacoes_->recarregar();
    fecharDetalhes();
    QDialog::done(resultado);
}

void TFrOperacoes::FormShow()
{
    BuImprimir->setEnabled(false);
    BuExcluir->setEnabled(false);
    BuVisualizar->setEnabled(false);
    try {
        // Whether remittance is used is read again at each opening. If reading fails the button is
        // hidden, and the error is still reported.
        usarRemessa_ = deposito::usarRemessa(DM().bd());
    } catch (const ErroBanco &e) {
        usarRemessa_ = false;
        MsgErro(e.mensagem());
    }
    BuRemessa->setVisible(usarRemessa_);
    BuRemessa->setEnabled(false);
    // Sorting is cleared before ops_ is emptied so the proxy does not keep an order for rows that
    // are gone.
    ordOperacoes_->limpar();
    ops_.clear();
    modOperacoes_->recarregar();
    fecharDetalhes();
    DtIni->setFocus();
}

// Sorting and the details model are cleared before this screen releases its reference to the rows.
void TFrOperacoes::fecharDetalhes()
{
    ordDetalhes_->limpar();
    modDetalhes_->fechar();
    detalhes_.reset();
}

void TFrOperacoes::BuListarClick()
{
    // conferir() checks each date field. If either fails, nothing on the screen changes.
    if (!DtIni->conferir() || !DtFim->conferir()) return;
    BuImprimir->setEnabled(false);
    BuVisualizar->setEnabled(false);
    BuExcluir->setEnabled(false);
    BuRemessa->setEnabled(false);
    fecharDetalhes();
    ordOperacoes_->limpar();
    ops_.clear();
    // The condition is true when both dates are valid and the end comes before the start. For
    // 10/05 to 09/05 the check fails, the grid is reloaded empty and DtFim is the field named.
    if (!PeriodosEmOrdem({{DtIni->date().isValid() && DtFim->date().isValid() && DtFim->date() < DtIni->date(), DtFim}})) {
        modOperacoes_->recarregar();
        return;
    }
    try {
        const operacoes::Consulta c = operacoes::consultaOperacoes(DtIni->date(), DtFim->date());
        const Linhas l = DM().bd().consultar(c.sql, c.parametros);
        for (int i = 0; i < l.quantidade(); ++i)
            ops_.push_back(operacoes::operacaoDaLinha(l, i));
    } catch (const ErroBanco &e) {
        // The grid is reloaded before the message, so it never shows rows from a previous listing.
        modOperacoes_->recarregar();
        MsgErro(e.mensagem());
        return;
    }
    modOperacoes_->recarregar();
    if (ops_.empty()) {
        MsgNaoEncontrou();
        return;
    }
    // Sorting was just cleared, so view row 0 is ops_[0], and its cheques are listed at once.
    GrOperacoes->setCurrentIndex(GrOperacoes->model()->index(0, 0));
    ListarDetalhes();
    // Remittance is enabled only when the setting read in FormShow allows it.
    BuRemessa->setEnabled(usarRemessa_);
    BuImprimir->setEnabled(true);
}

const operacoes::Operacao *TFrOperacoes::operacaoAtual() const
{
    // A stale or absent selection gives an invalid index or a row past ops_, and then null is
    // returned.
    const QModelIndex i = ordOperacoes_->proxy()->mapToSource(GrOperacoes->currentIndex());
    return i.isValid() && size_t(i.row()) < ops_.size() ? &ops_[size_t(i.row())] : nullptr;
}

void TFrOperacoes::ListarDetalhes()
{
    // The buttons are switched off first, so they stay off when there is no operation, the query
    // fails or it returns no cheques.
    BuVisualizar->setEnabled(false);
    BuExcluir->setEnabled(false);
    fecharDetalhes();
    const operacoes::Operacao *op = operacaoAtual();
    if (!op)
        return;
    try {
        const operacoes::Consulta c = operacoes::consultaDetalhes(*op);
        detalhes_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // The rows are loaded even when empty, so the grid shows an empty list rather than the
    // previous operation's cheques.
    modDetalhes_->carregar(detalhes_);
    if (detalhes_->rowCount() == 0) {
        MsgNaoEncontrou();
        return;
    }
    GrDetalhes->setCurrentIndex(GrDetalhes->model()->index(0, 0));
    BuVisualizar->setEnabled(true);
    BuExcluir->setEnabled(true);
}

int TFrOperacoes::quantidadeDetalhes() const
{
    return detalhes_ ? detalhes_->rowCount() : 0;
}

// linha counts rows in the grid's sorted order. With no details loaded, or a row out of range, the
// result is 0.
qint64 TFrOperacoes::idChequeNaLinha(int linha) const
{
    if (!detalhes_)
        return 0;
    const QModelIndex i = ordDetalhes_->proxy()->mapToSource(ordDetalhes_->proxy()->index(linha, 0));
    return i.isValid() ? detalhes_->linhas().valor(i.row(), QStringLiteral("ID_CHEQUE")).inteiro() : 0;
}

void TFrOperacoes::BuExcluirClick()
{
    const QModelIndex i = ordDetalhes_->proxy()->mapToSource(GrDetalhes->currentIndex());
    if (!detalhes_ || !i.isValid())
        return;
    // The log id is read before asking for confirmation, from the row the user is on.
    const qint64 idLog = detalhes_->linhas().valor(i.row(), QStringLiteral("ID_LOG")).inteiro();
    if (!ConfirmaExclusao())
        return;
    try {
        // another station may have undone it already: the list shows what is left
        operacoes::desfazerMovimento(DM().bd(), idLog, agora());
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    // The details are queried again even after an error, so the grid shows what the database holds
    // now.
    ListarDetalhes();
}

void TFrOperacoes::BuRemessaClick()
{
    const operacoes::Operacao *op = operacaoAtual();
    if (!op)
        return;
    // The remittance screen gets the operation's deposit date and destination status before it is
    // shown.
    auto &fr = telas().tela<TFrRemessaCustodia>();
    fr.DataDeposito = op->dataDeposito.date();
    fr.COD_SIT_DESTINO = op->codSitDestino;
    telas().mostrar(fr);
}

QString TFrOperacoes::nomeEmpresa() const
{
    try {
        const Linhas c = DM().QrConfig();
        // The result is empty when there is no configuration row or the query fails, so a title
        // line may be blank but the report still opens.
        return c.vazia() ? QString() : c.valor(0, QStringLiteral("nome")).texto().trimmed();
    } catch (const ErroBanco &) {
        return {};
    }
}

void TFrOperacoes::BuVisualizarClick()
{
    const operacoes::Operacao *op = operacaoAtual();
    if (!op || quantidadeDetalhes() == 0)
        return;
    // The title lines describe the operation that is current when the preview is asked for.
    relDetalhes_.setTitleLines({QStringLiteral("Relatório de Cheques Alterados"), nomeEmpresa(),
                                QStringLiteral("Nova Situação: ") + op->descSit,
                                QStringLiteral("Data Operação: ") + formatarData(op->dataDeposito.date()),
                                QStringLiteral("Origem: ") + op->descOri,
                                QStringLiteral("Destino: ") + op->destino.value_or(QString())});
    report::ConfiguraRelatorio(relDetalhes_);
    // The source rows are collected in proxy order, so the printout follows the grid's current
    // sorting. Field names pass through unchanged.
    std::vector<int> ordem;
    const QSortFilterProxyModel *proxy = ordDetalhes_->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    relDetalhes_.preview(FontePesquisa(*detalhes_, ordem, [](const QString &c) { return c; }), this);
}

void TFrOperacoes::BuImprimirClick()
{
    if (ops_.empty())
        return;
    // Rows are built from ops_ in stored order, not in the grid's sorted order, with fields in
    // camposOperacao order, which the column and group field names match.
    TableSource fonte(camposOperacao);
    for (const operacoes::Operacao &o : ops_) {
        std::vector<QVariant> v;
        for (int c = 0; c < int(camposOperacao.size()); ++c)
            v.push_back(campoOperacao(o, c));
        fonte.addRow(std::move(v));
    }
    relOperacoes_.setTitleLines({nomeEmpresa(), QStringLiteral("Relatório de Cheques Alterados - Com situação de origem/destino")});
    report::ConfiguraRelatorio(relOperacoes_);
    relOperacoes_.preview(fonte, this);
}

} // namespace keva
