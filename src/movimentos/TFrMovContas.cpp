/*
 * Shows the movement list: filters for cash register, period, history text and value, a grid of
 * the matching movements with totals and balances, and buttons that open the entry, transfer,
 * trial-balance, import and cash-register screens. ListarMovimento is the only refresh path. It
 * validates the filters, runs listar and saldoAnterior, sums income and expense over the rows, and
 * fills the grid, the labels and the group title. After each opened screen returns, the list is
 * refreshed. The balances kept by the last refresh, together with the grid's current sort order,
 * feed the printed statement.
 */
#include "movimentos/TFrMovContas.h"

#include "common/cadastro/ModeloLinhas.h"
#include "common/report/DataSource.h"
#include "common/report/Format.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "common/ui/Controles.h"
#include "movimentos/TFrMovLanc.h"
#include "movimentos/TFrMovTransferencia.h"
#include "movimentos/TFrRelBalancete.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

using namespace movimentos;

// These hooks are empty until assigned. While they are, BuCadCaixaClick and BuImportarClick do
// nothing.
std::function<void(QWidget *)> TFrMovContas::AbrirCadCaixa;
std::function<bool(QWidget *, int &, QDate &, QDate &)> TFrMovContas::AbrirImportacao;

QString textoSaldo(Money valor)
{
    // A negative value gets its minus after "R$ ": -12.50 shows as "R$ -" followed by the
    // formatted 12.50.
    return valor < Money() ? QStringLiteral("R$ -") + (-valor).format() : QStringLiteral("R$ ") + valor.format();
}

// Each pair is a result column and its grid heading. The column order must match the nine widths
// in ListarMovimento.
TFrMovContas::TFrMovContas(QWidget *parent)
    : QDialog(parent)
    , modelo_(new ModeloLinhas({{QStringLiteral("DTACONTA"), QStringLiteral("Data")},
                                {QStringLiteral("DESC_CDC"), QStringLiteral("Conta")},
                                {QStringLiteral("HISTORICO"), QStringLiteral("Histórico")},
                                {QStringLiteral("NRODOCUMENTO"), QStringLiteral("Documento")},
                                {QStringLiteral("VLRENTRADA"), QStringLiteral("Receita")},
                                {QStringLiteral("VLRSAIDA"), QStringLiteral("Despesa")},
                                {QStringLiteral("Obs"), QStringLiteral("Obs")},
                                {QStringLiteral("DESC_CAIXA"), QStringLiteral("Caixa")},
                                {QStringLiteral("NOME_USU"), QStringLiteral("Usuário")}},
                               this))
{
    setObjectName(QStringLiteral("TFrMovContas"));
    setWindowTitle(QStringLiteral("Movimento de Contas"));
    setModal(true);
    resize(1000, 650);

    CbCaixa = new QComboBox(this);
    CbCaixa->setObjectName(QStringLiteral("CbCaixa"));
    CbCaixa->setMinimumWidth(220);
    EdDataInicial = novaData(this, "EdDataInicial");
    EdDataFinal = novaData(this, "EdDataFinal");
    EdHistorico = new QLineEdit(this);
    EdHistorico->setObjectName(QStringLiteral("EdHistorico"));
    EdHistorico->setMaxLength(250);
    EdValor = new QLineEdit(this);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdValor->setMaxLength(20);
    EdValor->setAlignment(Qt::AlignRight);
    EdValor->setFixedWidth(110);
    BuEntrada = novoBotao(this, "BuEntrada", QStringLiteral("Entrada"));
    BuSaida = novoBotao(this, "BuSaida", QStringLiteral("Saída"));
    BuVisualizar = novoBotao(this, "BuVisualizar", QStringLiteral("Visualizar"));
    BuBalancete = novoBotao(this, "BuBalancete", QStringLiteral("Balancete"));
    BuTransferencia = novoBotao(this, "BuTransferencia", QStringLiteral("Transferência"));
    BuExtrato = novoBotao(this, "BuExtrato", QStringLiteral("Extrato"));
    BuImportar = novoBotao(this, "BuImportar", QStringLiteral("Importar Arquivo"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));
    BuCadCaixa = new QToolButton(this);
    BuCadCaixa->setObjectName(QStringLiteral("BuCadCaixa"));
    BuCadCaixa->setText(QStringLiteral("..."));
    BuCadCaixa->setToolTip(QStringLiteral("Cadastro de Contas"));
    BuCadCaixa->setFocusPolicy(Qt::NoFocus);

    GrLancamentos = new QTableView(this);
    GrLancamentos->setObjectName(QStringLiteral("GrLancamentos"));
    GrLancamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrLancamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrLancamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrLancamentos->verticalHeader()->hide();
    GrLancamentos->setWordWrap(false);
    // ordem_ provides the sorting proxy. Grid indexes are proxy indexes and must be mapped to
    // model rows before values are read, as idAtual, selecionarId and BuExtratoClick do.
    ordem_ = configurarGrade(GrLancamentos, modelo_);
    // Lets eventFilter catch the E key pressed in the grid.
    GrLancamentos->installEventFilter(this);

    // Builds the bold, right-aligned value labels of the totals area.
    const auto rotulo = [this](const char *nome) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(130);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LbTotalReceita = rotulo("LbTotalReceita");
    LbTotalDespesa = rotulo("LbTotalDespesa");
    LbSaldoAnterior = rotulo("LbSaldoAnterior");
    LbSaldoPeriodo = rotulo("LbSaldoPeriodo");
    LbSaldoFinal = rotulo("LbSaldoFinal");

    auto *filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto *lf = new QGridLayout(filtros);
    lf->addWidget(new QLabel(QStringLiteral("Caixa/Conta"), filtros), 0, 0);
    auto *linhaCaixa = new QHBoxLayout;
    linhaCaixa->addWidget(CbCaixa, 1);
    linhaCaixa->addWidget(BuCadCaixa);
    lf->addLayout(linhaCaixa, 0, 1);
    lf->addWidget(new QLabel(QStringLiteral("Entre"), filtros), 0, 2);
    lf->addWidget(EdDataInicial, 0, 3);
    lf->addWidget(new QLabel(QStringLiteral("e"), filtros), 0, 4);
    lf->addWidget(EdDataFinal, 0, 5);
    lf->addWidget(new QLabel(QStringLiteral("Histórico"), filtros), 1, 0);
    lf->addWidget(EdHistorico, 1, 1);
    lf->addWidget(new QLabel(QStringLiteral("Valor"), filtros), 1, 2);
    lf->addWidget(EdValor, 1, 3);
    lf->setColumnStretch(1, 1);

    auto *operacoes = new QGroupBox(QStringLiteral("Operações"), this);
    // two rows of three: the filters keep their width on a small screen
    auto *lo = new QGridLayout(operacoes);
    int n = 0;
    // n/3 and n%3 place buttons 0-2 on the first row and 3-5 on the second.
    for (QPushButton *b : {BuEntrada, BuSaida, BuVisualizar, BuBalancete, BuTransferencia, BuExtrato}) {
        lo->addWidget(b, n / 3, n % 3);
        ++n;
    }

    GbLancamentos = new QGroupBox(QStringLiteral("Lançamentos"), this);
    GbLancamentos->setObjectName(QStringLiteral("GbLancamentos"));
    auto *lg = new QVBoxLayout(GbLancamentos);
    lg->addWidget(GrLancamentos);
    auto *totais = new QGridLayout;
    totais->addWidget(new QLabel(QStringLiteral("Total Receita"), this), 0, 0, Qt::AlignRight);
    totais->addWidget(LbTotalReceita, 0, 1);
    totais->addWidget(new QLabel(QStringLiteral("Total Despesa"), this), 0, 2, Qt::AlignRight);
    totais->addWidget(LbTotalDespesa, 0, 3);
    totais->addWidget(new QLabel(QStringLiteral("Saldo Anterior"), this), 1, 0, Qt::AlignRight);
    totais->addWidget(LbSaldoAnterior, 1, 1);
    totais->addWidget(new QLabel(QStringLiteral("Saldo Período"), this), 1, 2, Qt::AlignRight);
    totais->addWidget(LbSaldoPeriodo, 1, 3);
    totais->addWidget(new QLabel(QStringLiteral("Saldo Final"), this), 1, 4, Qt::AlignRight);
    totais->addWidget(LbSaldoFinal, 1, 5);
    totais->setColumnStretch(6, 1);
    lg->addLayout(totais);

    auto *topo = new QHBoxLayout;
    topo->addWidget(filtros, 1);
    topo->addWidget(operacoes);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuImportar);
    botoes->addStretch();
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(GbLancamentos, 1);
    layout->addLayout(botoes);

    connect(BuEntrada, &QPushButton::clicked, this, &TFrMovContas::BuEntradaClick);
    connect(BuSaida, &QPushButton::clicked, this, &TFrMovContas::BuSaidaClick);
    connect(BuVisualizar, &QPushButton::clicked, this, &TFrMovContas::BuVisualizarClick);
    connect(BuBalancete, &QPushButton::clicked, this, &TFrMovContas::BuBalanceteClick);
    connect(BuTransferencia, &QPushButton::clicked, this, &TFrMovContas::BuTransferenciaClick);
    connect(BuExtrato, &QPushButton::clicked, this, &TFrMovContas::BuExtratoClick);
    connect(BuImportar, &QPushButton::clicked, this, &TFrMovContas::BuImportarClick);
    connect(BuCadCaixa, &QToolButton::clicked, this, &TFrMovContas::BuCadCaixaClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrMovContas::BuFecharClick);
    connect(GrLancamentos, &QTableView::doubleClicked, this, &TFrMovContas::GrLancamentosDblClick);

    // the statement
    using report::Align;
    using report::Cell;
    using report::Column;
    // A positive;negative pattern: negative amounts print in parentheses.
    const QString moeda = QStringLiteral("$#,0.00;($#,0.00)");
    extrato_.setDocumentName(QStringLiteral("Extrato"));
    extrato_.setTitleLines({QStringLiteral("Extrato")});
    extrato_.setColumns({Column(QStringLiteral("Data"), QStringLiteral("Data"), 8, Align::Left, QStringLiteral("dd/mm/yy")),
                         Column(QStringLiteral("Histórico"), QStringLiteral("Historico"), 24).wrapped(),
                         Column(QStringLiteral("Documento"), QStringLiteral("Documento"), 10),
                         Column(QStringLiteral("Entrada"), QStringLiteral("Entrada"), 10, Align::Right, moeda).blankZero(),
                         Column(QStringLiteral("Saída"), QStringLiteral("Saida"), 10, Align::Right, moeda).blankZero(),
                         Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 18).wrapped()});
    int linha = 0;
    // Each summary line holds a label at column 3 spanning two columns and a variable at column 5.
    // These texts are also the variable keys that BuExtratoClick sets, so the two must match
    // exactly.
    for (const char *nome : {"Saldo Anterior:", "Saldo Período:", "Saldo Final:"}) {
        extrato_.summary().add(Cell::label(QString::fromUtf8(nome)).at(3, 2).right().onLine(linha).strong());
        extrato_.summary().add(Cell::variable(QString::fromUtf8(nome)).at(5).right().onLine(linha).strong());
        ++linha;
    }
    // Draws a rule above the three summary lines.
    extrato_.summary().ruleAbove = true;
    extrato_.pageFooter().add(Cell::printDateTime().at(0, 2));
    extrato_.pageFooter().add(Cell::pageNumber().at(4, 2).right());
    report::ConfiguraRelatorio(extrato_);

    // The default period is the last seven days up to today. Nothing is listed until the dialog is
    // shown.
    const QDate h = hoje();
    EdDataInicial->setDate(h.addDays(-7));
    EdDataFinal->setDate(h);
}

void TFrMovContas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events that come from the window system are skipped, so only a show made by the program
    // reloads the data.
    if (!event->spontaneous())
        FormShow();
}

bool TFrMovContas::eventFilter(QObject *obj, QEvent *ev)
{
    // E in the grid opens the current movement, the same as a double-click. Returning true keeps
    // the key from reaching the table.
    if (obj == GrLancamentos && ev->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(ev)->key() == Qt::Key_E) {
        GrLancamentosDblClick();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

void TFrMovContas::FormShow()
{
    // The cash registers load first, because ListarMovimento reads the selection in CbCaixa.
    ListaCaixas();
    ListarMovimento();
}

void TFrMovContas::ListaCaixas()
{
    carregarCaixas(CbCaixa, true);
}

void TFrMovContas::mostrarSaldo(QLabel *lb, Money valor)
{
    lb->setText(textoSaldo(valor));
    // Negative balances show in red. Zero and positive balances show in blue.
    lb->setStyleSheet(valor < Money() ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
}

void TFrMovContas::ListarMovimento()
{
    // The listing stops when either date field fails its own check.
    if (!EdDataInicial->conferir() || !EdDataFinal->conferir()) return;
    FiltroMovimentos f;
    // With no register chosen, 0 is used, which lists every register.
    f.caixa = caixaEscolhido(CbCaixa).value_or(0);
    f.de = EdDataInicial->date();
    f.ate = EdDataFinal->date();
    // The flag is true only when both dates are valid and the end comes before the start. The
    // listing stops when PeriodosEmOrdem refuses the period.
    if (!PeriodosEmOrdem({{f.de.isValid() && f.ate.isValid() && f.ate < f.de, EdDataFinal}}))
        return;
    f.historico = EdHistorico->text().trimmed();
    const QString v = EdValor->text().trimmed();
    // An empty value field means no value filter. Text that Money::parse rejects stops the listing
    // with a message and focuses the field.
    if (!v.isEmpty()) {
        const auto valor = Money::parse(v);
        if (!valor) {
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(v));
            EdValor->setFocus();
            return;
        }
        f.valor = *valor;
    }
    Linhas linhas;
    Money anterior;
    // Both queries run inside the try. On ErroBanco the method returns early, so the grid, labels
    // and saldos_ keep their previous values.
    try {
        linhas = listar(DM().bd(), f);
        anterior = saldoAnterior(DM().bd(), f.caixa, f.de);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // The totals are reset and summed over every listed row, and null amounts are skipped.
    totalReceita_ = Money();
    totalDespesa_ = Money();
    for (int i = 0; i < linhas.quantidade(); ++i) {
        const Valor &e = linhas.valor(i, QStringLiteral("VLRENTRADA")), &s = linhas.valor(i, QStringLiteral("VLRSAIDA"));
        if (!e.ehNulo()) totalReceita_ += e.dinheiro();
        if (!s.ehNulo()) totalDespesa_ += s.dinheiro();
    }
    // The rows are moved into the model, so `linhas` must not be used after this line.
    modelo_->carregar(std::move(linhas));
    // There are nine widths for the nine model columns. A new column needs a new entry here, or
    // the loop reads past the array.
    static const int larguras[] = {85, 200, 190, 100, 95, 95, 110, 140, 110};
    for (int c = 0; c < modelo_->columnCount(); ++c)
        GrLancamentos->setColumnWidth(c, larguras[c]);
    // saldos_ is kept for BuExtratoClick, which prints what this refresh computed.
    saldos_ = calcularSaldos(anterior, totalReceita_, totalDespesa_);
    LbTotalReceita->setText(textoSaldo(totalReceita_));
    LbTotalDespesa->setText(textoSaldo(totalDespesa_));
    mostrarSaldo(LbSaldoAnterior, saldos_.anterior);
    mostrarSaldo(LbSaldoPeriodo, saldos_.periodo);
    mostrarSaldo(LbSaldoFinal, saldos_.final);
    // The caption uses the combo's displayed text, not the register code.
    GbLancamentos->setTitle(legendaLista(CbCaixa->currentText(), f.de, f.ate));
}

qint64 TFrMovContas::idAtual() const
{
    // Returns 0 when nothing is selected, and callers take 0 as "no movement".
    const QModelIndex i = GrLancamentos->currentIndex();
    if (!i.isValid()) return 0;
    const int linha = ordem_->proxy()->mapToSource(i).row();
    return modelo_->valor(linha, QStringLiteral("ID_MOVCONTAS")).inteiro();
}

void TFrMovContas::selecionarId(qint64 id)
{
    // Returns -1 when the id is no longer listed, for example after a delete or a filter change,
    // and then nothing is selected.
    const int linha = modelo_->linhaDe(QStringLiteral("ID_MOVCONTAS"), QString::number(id));
    if (linha < 0) return;
    // The model row is mapped back through the proxy, because the grid shows the sorted order.
    const QModelIndex i = ordem_->proxy()->mapFromSource(modelo_->index(linha, 0));
    GrLancamentos->setCurrentIndex(i);
    GrLancamentos->selectRow(i.row());
}

void TFrMovContas::novoLancamento(int tipo)
{
    // Checked before any entry screen opens. gravar checks again when the movement is saved.
    if (DM().CaixaFechado()) {
        MsgCaixaFechado();
        return;
    }
    if (tipo == TipoEntrada || tipo == TipoSaida) {
        auto &fr = telas().tela<TFrMovLanc>();
        // A Tag of 0 opens the screen for a new movement, and TagTipo tells it which type.
        fr.Tag = 0;
        fr.TagTipo = tipo;
        telas().mostrar(fr);
    } else {
        auto &fr = telas().tela<TFrMovTransferencia>();
        fr.Tag = 0;
        // The transfer screen always gets TipoSaida, because its movement is the outgoing side.
        fr.TagTipo = TipoSaida;
        telas().mostrar(fr);
    }
    // Refreshes the list after the screen returns, whether or not anything was saved.
    ListarMovimento();
}

void TFrMovContas::BuEntradaClick() { novoLancamento(TipoEntrada); }
void TFrMovContas::BuSaidaClick() { novoLancamento(TipoSaida); }
void TFrMovContas::BuTransferenciaClick() { novoLancamento(TipoTransferencia); }
void TFrMovContas::BuVisualizarClick() { ListarMovimento(); }

void TFrMovContas::GrLancamentosDblClick()
{
    const qint64 id = idAtual();
    if (id == 0) return;
    auto &fr = telas().tela<TFrMovLanc>();
    // A nonzero Tag asks TFrMovLanc to edit that movement. Every row opens this screen, whatever
    // its type.
    fr.Tag = id;
    telas().mostrar(fr);
    ListarMovimento();
    // The refresh reloads the model and loses the selection, so the edited movement is selected
    // again by id.
    selecionarId(id);
}

void TFrMovContas::BuBalanceteClick()
{
    // Only the two date fields are checked here. The period goes to the report screen as typed.
    if (!EdDataInicial->conferir() || !EdDataFinal->conferir()) return;
    auto &fr = telas().tela<TFrRelBalancete>();
    fr.Preparar(EdDataInicial->date(), EdDataFinal->date());
    telas().mostrar(fr);
}

void TFrMovContas::BuExtratoClick()
{
    // Refuses to print an empty grid.
    if (modelo_->rowCount() == 0) {
        MsgSimples(QStringLiteral("Não tem lançamentos"));
        return;
    }
    // in the order the grid shows
    TableSource fonte(QStringList{QStringLiteral("Data"), QStringLiteral("Historico"), QStringLiteral("Documento"),
                                  QStringLiteral("Entrada"), QStringLiteral("Saida"), QStringLiteral("Conta")});
    const auto *proxy = ordem_->proxy();
    // Walks the proxy rows so the printed order matches the grid. Each proxy row is mapped to its
    // model row and read by column name.
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const int i = proxy->mapToSource(proxy->index(r, 0)).row();
        const auto v = [&](const char *campo) { return modelo_->valor(i, QLatin1String(campo)).paraVariant(); };
        fonte.addRow({v("DTACONTA"), v("HISTORICO"), v("NRODOCUMENTO"), v("VLRENTRADA"), v("VLRSAIDA"), v("DESC_CDC")});
    }
    // These balances come from the last ListarMovimento, not from filter fields edited since then.
    extrato_.setVariable(QStringLiteral("Saldo Anterior:"), textoSaldo(saldos_.anterior));
    extrato_.setVariable(QStringLiteral("Saldo Período:"), textoSaldo(saldos_.periodo));
    extrato_.setVariable(QStringLiteral("Saldo Final:"), textoSaldo(saldos_.final));
    extrato_.preview(fonte, this);
}

void TFrMovContas::BuImportarClick()
{
    if (!AbrirImportacao) return;
    int caixa = 0;
    QDate de, ate;
    // The hook fills the register and the period. A false return means cancelled, and the screen
    // is left as it was.
    if (!AbrirImportacao(this, caixa, de, ate)) return;
    // Registers are reloaded before the imported one is chosen, since the import may have added
    // it. Invalid dates leave the date fields unchanged, and the text and value filters are
    // cleared so the imported rows show.
    ListaCaixas();
    escolherCaixa(CbCaixa, caixa);
    if (de.isValid()) EdDataInicial->setDate(de);
    if (ate.isValid()) EdDataFinal->setDate(ate);
    EdHistorico->clear();
    EdValor->clear();
    ListarMovimento();
}

void TFrMovContas::BuCadCaixaClick()
{
    if (!AbrirCadCaixa) return;
    AbrirCadCaixa(this);
    // Reloads the register list after the registry screen returns, so new or renamed registers
    // appear.
    ListaCaixas();
}

// Closes the dialog as rejected.
void TFrMovContas::BuFecharClick() { reject(); }

} // namespace keva
