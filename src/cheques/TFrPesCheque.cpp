/*
 * A modal search over received cheques: the filter fields are turned into one query, and its
 * result is shown in three tabs (plain list, list with charges, discount list) that all read the
 * same loaded rows, each through its own sort proxy. FormShow resets the screen and refills the
 * choice lists. BuLocalizarClick reads the filters, runs the query, loads the three models and
 * computes the totals. Edit, print, export and discount all map a row shown in a grid back to its
 * loaded row and read the cheque's ID from there. The carregando_ flag keeps the order combo from
 * starting a search while FormShow is refilling the screen.
 */
#include "cheques/TFrPesCheque.h"

#include "cheques/PesquisaTela.h"
#include "cheques/TFrCheque.h"
#include "common/report/FonteLinhas.h"
#include "common/report/GerarXLS.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RolagemLateral.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "data/TDM.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace keva {

// Set by the application. When unset, the discount button does nothing. It gets the chosen cheque
// IDs and the title lines, and a result above zero makes the screen search again.
std::function<int(const QList<qint64> &, const QStringList &)> TFrPesCheque::AbrirDesconto;

namespace {

using namespace telapesquisa;
// The field in each result row that holds the cheque's identifier. Row mapping, editing and
// finding a row again after a change all read it.
const QString campoId = QStringLiteral("ID");

// The columns of the three views, in the order shown.
const std::vector<ColunaPesquisa> colunasPesquisa{
    {QStringLiteral("Nome"), QStringLiteral("Titular")},
    {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
    {QStringLiteral("Conta"), QStringLiteral("Conta")},
    {QStringLiteral("Banco"), QStringLiteral("Banco")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
    {QStringLiteral("Destino"), QStringLiteral("Destino")},
    {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
    {QStringLiteral("NomeCliente"), QStringLiteral("Nome do Cliente")},
    {QStringLiteral("Observacao"), QStringLiteral("Observação")},
    {QStringLiteral("DT_CADASTRO"), QStringLiteral("Cadastro")},
    {QStringLiteral("DT_ALTERACAO"), QStringLiteral("Alteração")},
};
// Columns of the charges tab, as field name and title. The same titles feed tituloNaPlanilha, so a
// charge field such as ValorJuro is titled "Valor Juro" in print and export.
const std::vector<ColunaPesquisa> colunasJuro{
    {QStringLiteral("Nome"), QStringLiteral("Titular")},
    {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
    {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("ValorJuro"), QStringLiteral("Valor Juro")},
    {QStringLiteral("ValorMulta"), QStringLiteral("Valor Multa")},
    {QStringLiteral("ValorTaxa"), QStringLiteral("Valor Taxa")},
    {QStringLiteral("ValorFinal"), QStringLiteral("Valor Final")},
    {QStringLiteral("NomeCliente"), QStringLiteral("Nome do Cliente")},
};
// Columns of the discount tab, with the client first. The widths loop in montarTela keeps
// LoteDesconto and DiasJuroDesconto narrow.
const std::vector<ColunaPesquisa> colunasDesconto{
    {QStringLiteral("NomeCliente"), QStringLiteral("Nome do Cliente")},
    {QStringLiteral("Nome"), QStringLiteral("Titular")},
    {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
    {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
    {QStringLiteral("DataBaseDesconto"), QStringLiteral("Data Base")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("LoteDesconto"), QStringLiteral("Lote")},
    {QStringLiteral("DiasJuroDesconto"), QStringLiteral("Dias")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("ValorJuroDesconto"), QStringLiteral("Juro")},
    {QStringLiteral("ValorLiquidoDesconto"), QStringLiteral("Liquido")},
};

// The title a field gets in the spreadsheet: the one the views show, else its name.
QString tituloNaPlanilha(const QString &campo)
{
    // Used by both the printout and the spreadsheet, so the two use the same titles as the grids.
    return keva::tituloDoCampo({&colunasPesquisa, &colunasJuro, &colunasDesconto}, campo);
}

} // namespace

// Builds the widgets first and then the printed layout. The default title stands until a search
// sets the query's own title.
TFrPesCheque::TFrPesCheque(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesCheque"));
    setWindowTitle(QStringLiteral("Pesquisa Cheques Recebidos"));
    setModal(true);
    montarTela();
    montarRelatorio();
    titulo_ = QStringLiteral("Relação de Cheques");
}

TFrPesCheque::~TFrPesCheque() = default;

// Lays out the filter group, then the button row, then the three result tabs, and connects their
// signals. Every widget is created here, so later methods can use the members without checking for
// null.
void TFrPesCheque::montarTela()
{
    // Filters: created in the order of the screen, which is also the tab order.
    auto *gbFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto *g = new QGridLayout(gbFiltros);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    // The shared helper creates the titular, CPF and CNPJ edits. The rows placed by hand below
    // start at grid row 1.
    linhaTitular(gbFiltros, g, 250, EdTitular, EdCPF, EdCNPJ);

    auto *linhaConta = new QWidget(gbFiltros);
    auto *lc = new QHBoxLayout(linhaConta);
    lc->setContentsMargins(0, 0, 0, 0);
    EdBanco = novoEdit(linhaConta, "EdBanco", {}, 50);
    // The edits cap their input: bank at 3 characters, agency and account at 20, cheque number at
    // 6.
    EdBanco->setMaxLength(3);
    EdAgencia = novoEdit(linhaConta, "EdAgencia", {}, 70);
    EdAgencia->setMaxLength(20);
    EdConta = novoEdit(linhaConta, "EdConta", {}, 120);
    EdConta->setMaxLength(20);
    EdCheque = novoEdit(linhaConta, "EdCheque", {}, 70);
    EdCheque->setMaxLength(6);
    // Each label gets its edit as buddy, so the "&" letter in the label's text moves focus to that
    // edit. An 8 px gap follows each pair.
    auto par = [&](const QString &texto, QLineEdit *campo) {
        auto *r = new QLabel(texto, linhaConta);
        r->setBuddy(campo);
        lc->addWidget(r);
        lc->addWidget(campo);
        lc->addSpacing(8);
    };
    par(QStringLiteral("&Banco"), EdBanco);
    par(QStringLiteral("A&gência"), EdAgencia);
    par(QStringLiteral("C&onta"), EdConta);
    par(QStringLiteral("Cheque Nº"), EdCheque);
    lc->addStretch(1);
    // The bank/account line spans grid columns 0–3 of row 1. The value field takes columns 4–5 of
    // the same row.
    g->addWidget(linhaConta, 1, 0, 1, 4);
    EdValor = novoEdit(gbFiltros, "EdValor", {}, 130);
    // The text stays free here. It is checked with Money::parse only when a search starts.
    EdValor->setAlignment(Qt::AlignRight);
    rotulo(g, 1, 4, QStringLiteral("&Valor"), EdValor);
    g->addWidget(EdValor, 1, 5);

    auto *pVenc = periodo(gbFiltros, EdVencimentoIni, "EdVencimentoIni", EdVencimentoFim, "EdVencimentoFim");
    rotulo(g, 2, 0, QStringLiteral("Vencimento entre"), EdVencimentoIni);
    g->addWidget(pVenc, 2, 1);
    auto *pEmis = periodo(gbFiltros, EdEmissaoIni, "EdEmissaoIni", EdEmissaoFim, "EdEmissaoFim");
    rotulo(g, 2, 2, QStringLiteral("E&missão entre"), EdEmissaoIni);
    g->addWidget(pEmis, 2, 3);
    // The charge-period label and its edits share one panel, so FormShow can hide all of them with
    // a single call when the next-charge setting is off.
    PnCobranca = new QWidget(gbFiltros);
    PnCobranca->setObjectName(QStringLiteral("PnCobranca"));
    {
        auto *l = new QHBoxLayout(PnCobranca);
        l->setContentsMargins(0, 0, 0, 0);
        auto *r = new QLabel(QStringLiteral("Cobrança entre"), PnCobranca);
        auto *p = periodo(PnCobranca, EdCobrancaIni, "EdCobrancaIni", EdCobrancaFim, "EdCobrancaFim");
        r->setBuddy(EdCobrancaIni);
        l->addWidget(r);
        l->addWidget(p);
    }
    g->addWidget(PnCobranca, 2, 4, 1, 4);

    auto *pLanc = periodo(gbFiltros, EdLancadosIni, "EdLancadosIni", EdLancadosFim, "EdLancadosFim");
    rotulo(g, 3, 0, QStringLiteral("&Lançados entre"), EdLancadosIni);
    g->addWidget(pLanc, 3, 1);
    auto *pAlt = periodo(gbFiltros, EdAlteradosIni, "EdAlteradosIni", EdAlteradosFim, "EdAlteradosFim");
    rotulo(g, 3, 2, QStringLiteral("Altera&dos entre"), EdAlteradosIni);
    g->addWidget(pAlt, 3, 3);

    // Row 4 holds origin, destination and observation, built by the shared helper.
    linhaOrigemDestino(gbFiltros, g, 4, CbOrigem, EdDestino, EdObservacao);

    CbSituacao = novaLista(gbFiltros, "CbSituacao");
    CbCliente = novaLista(gbFiltros, "CbCliente");
    CbCliente->setMinimumContentsLength(28);
    CbOrdem = novaLista(gbFiltros, "CbOrdem");
    CbOrdem->setMinimumContentsLength(12);
    // In BuLocalizarClick, option index 1 selects ordering by maturity. Any other index orders by
    // name.
    CbOrdem->addItems(pesquisa::opcoesOrdem());
    rotulo(g, 5, 0, QStringLiteral("&Situação"), CbSituacao);
    g->addWidget(CbSituacao, 5, 1);
    rotulo(g, 5, 2, QStringLiteral("&Cliente"), CbCliente);
    g->addWidget(CbCliente, 5, 3);
    rotulo(g, 5, 4, QStringLiteral("O&rdenar por"), CbOrdem);
    g->addWidget(CbOrdem, 5, 5);
    // Column 3, which holds the alteration period and the client list, takes the extra width.
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 0);

    // Buttons.
    BuLocalizar = novoBotao(this, "BuLocalizar", QStringLiteral("Locali&zar"), QStyle::SP_FileDialogContentsView);
    BuNovo = novoBotao(this, "BuNovo", QStringLiteral("&Novo"), QStyle::SP_FileIcon);
    BuAlterar = novoBotao(this, "BuAlterar", QStringLiteral("&Alterar"), QStyle::SP_FileDialogDetailedView);
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("E&xcel"), QStyle::SP_FileDialogListView);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BuLocalizar, BuNovo, BuAlterar, BuImprimir, BuExcel})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);

    // The three views of the one list.
    PcResultado = new QTabWidget(this);
    PcResultado->setObjectName(QStringLiteral("PcResultado"));
    // These labels have no buddy, because the total fields are display-only.
    auto totalRotulado = [](QHBoxLayout *l, QWidget *pai, const QString &texto, QLineEdit *campo) {
        l->addWidget(new QLabel(texto, pai));
        l->addWidget(campo);
        l->addSpacing(10);
    };

    TsPesquisa = new QWidget(PcResultado);
    TsPesquisa->setObjectName(QStringLiteral("TsPesquisa"));
    GrPesquisa = novaGrade(TsPesquisa, "GrPesquisa");
    // Each tab gets its own model and column list. All three are loaded later with the same shared
    // data source.
    modPesquisa_ = new ModeloPesquisa(colunasPesquisa, this);
    // configurarGrade returns the sort proxy of the grid. Row mapping goes through it (see
    // ordenacao).
    ordPesquisa_ = configurarGrade(GrPesquisa, modPesquisa_, true);
    EdRegistros = novoTotal(TsPesquisa, "EdRegistros");
    EdRegistros->setFixedWidth(80);
    EdTotal = novoTotal(TsPesquisa, "EdTotal");
    {
        auto *l = new QVBoxLayout(TsPesquisa);
        l->addWidget(GrPesquisa, 1);
        auto *t = new QHBoxLayout;
        totalRotulado(t, TsPesquisa, QStringLiteral("Registros"), EdRegistros);
        totalRotulado(t, TsPesquisa, QStringLiteral("Total"), EdTotal);
        t->addStretch(1);
        l->addLayout(t);
    }
    PcResultado->addTab(TsPesquisa, QStringLiteral("Resultado da Pesquisa"));

    TsJuro = new QWidget(PcResultado);
    TsJuro->setObjectName(QStringLiteral("TsJuro"));
    GrJuro = novaGrade(TsJuro, "GrJuro");
    modJuro_ = new ModeloPesquisa(colunasJuro, this);
    ordJuro_ = configurarGrade(GrJuro, modJuro_, false);
    EdTotalTaxa = novoTotal(TsJuro, "EdTotalTaxa");
    EdTotalJuro = novoTotal(TsJuro, "EdTotalJuro");
    EdTotalMulta = novoTotal(TsJuro, "EdTotalMulta");
    EdTotalFinal = novoTotal(TsJuro, "EdTotalFinal");
    {
        auto *l = new QVBoxLayout(TsJuro);
        l->addWidget(GrJuro, 1);
        auto *t = new QHBoxLayout;
        totalRotulado(t, TsJuro, QStringLiteral("Taxa"), EdTotalTaxa);
        totalRotulado(t, TsJuro, QStringLiteral("Juro"), EdTotalJuro);
        totalRotulado(t, TsJuro, QStringLiteral("Multa"), EdTotalMulta);
        totalRotulado(t, TsJuro, QStringLiteral("Valor Final"), EdTotalFinal);
        t->addStretch(1);
        l->addLayout(t);
    }
    PcResultado->addTab(TsJuro, QStringLiteral("Resultado com Juro"));

    TsDesconto = new QWidget(PcResultado);
    TsDesconto->setObjectName(QStringLiteral("TsDesconto"));
    GrDesconto = novaGrade(TsDesconto, "GrDesconto");
    // Multiple rows can be selected here. The selection is the set of cheques passed to the
    // discount screen.
    GrDesconto->setSelectionMode(QAbstractItemView::ExtendedSelection);
    modDesconto_ = new ModeloPesquisa(colunasDesconto, this);
    ordDesconto_ = configurarGrade(GrDesconto, modDesconto_, true);
    BuSelecionarTodos = novoBotao(TsDesconto, "BuSelecionarTodos", QStringLiteral("Selecionar Todos"));
    BuDesmarcarTodos = novoBotao(TsDesconto, "BuDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    BuDescontar = novoBotao(TsDesconto, "BuDescontar", QStringLiteral("Descontar Cheques Selecionados"));
    EdTotalValorDesconto = novoTotal(TsDesconto, "EdTotalValorDesconto");
    EdTotalJuroDesconto = novoTotal(TsDesconto, "EdTotalJuroDesconto");
    EdTotalLiquidoDesconto = novoTotal(TsDesconto, "EdTotalLiquidoDesconto");
    {
        auto *l = new QVBoxLayout(TsDesconto);
        auto *b = new QHBoxLayout;
        b->addWidget(BuSelecionarTodos);
        b->addWidget(BuDesmarcarTodos);
        b->addStretch(1);
        b->addWidget(BuDescontar);
        l->addLayout(b);
        l->addWidget(GrDesconto, 1);
        auto *t = new QHBoxLayout;
        totalRotulado(t, TsDesconto, QStringLiteral("Valor"), EdTotalValorDesconto);
        totalRotulado(t, TsDesconto, QStringLiteral("Juro"), EdTotalJuroDesconto);
        totalRotulado(t, TsDesconto, QStringLiteral("Liquido"), EdTotalLiquidoDesconto);
        t->addStretch(1);
        l->addLayout(t);
    }
    PcResultado->addTab(TsDesconto, QStringLiteral("Resultado Desconto de Cheques"));

    // short codes narrow, names wide; titles are still kept whole by the grid
    const QHash<QString, int> larguras{{QStringLiteral("Nome"), 210},         {QStringLiteral("NomeCliente"), 200},
                                       {QStringLiteral("Banco"), 50},         {QStringLiteral("Cheque"), 70},
                                       {QStringLiteral("Conta"), 100},        {QStringLiteral("LoteDesconto"), 50},
                                       {QStringLiteral("DiasJuroDesconto"), 50}, {QStringLiteral("Destino"), 150},
                                       {QStringLiteral("Observacao"), 150}};
    // Width is looked up by the field name in NomeCampoRole, not by the title. For example, "Nome"
    // gets 210 px and an unlisted field such as "Valor" gets 95 px.
    for (QTableView *grade : {GrPesquisa, GrJuro, GrDesconto}) {
        grade->setWordWrap(false);
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            grade->setColumnWidth(c, larguras.value(grade->model()->headerData(c, Qt::Horizontal, NomeCampoRole).toString(), 95));
    }

    auto *layout = new QVBoxLayout(this);
    // The filter group sits inside a horizontal scroller, so on a narrow window the filters scroll
    // instead of squeezing the grids.
    layout->addWidget(rolagemLateral(gbFiltros, this));
    layout->addLayout(botoes);
    layout->addWidget(PcResultado, 1);
    resize(1000, 700);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrPesCheque::BuLocalizarClick);
    connect(BuNovo, &QPushButton::clicked, this, &TFrPesCheque::BuNovoClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrPesCheque::BuAlterarClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesCheque::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesCheque::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrPesCheque::BuFecharClick);
    connect(BuSelecionarTodos, &QPushButton::clicked, this, &TFrPesCheque::BuSelecionarTodosClick);
    connect(BuDesmarcarTodos, &QPushButton::clicked, this, &TFrPesCheque::BuDesmarcarTodosClick);
    connect(BuDescontar, &QPushButton::clicked, this, &TFrPesCheque::BuDescontarClick);
    // Changing the order starts a new search, because the ordering is part of the SQL. The guard
    // stops the handler while FormShow is resetting the screen.
    connect(CbOrdem, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            CbOrdemChange();
    });
    // the charges view has no double click: it opens nothing
    connect(GrPesquisa, &QTableView::doubleClicked, this, [this] { GradeDblClick(GrPesquisa); });
    // A double click on either grid goes through GradeDblClick, which also checks that there is
    // data.
    connect(GrDesconto, &QTableView::doubleClicked, this, [this] { GradeDblClick(GrDesconto); });
    // Installed last, once every widget exists.
    NavegacaoTeclado::instalar(this);
}

// Sets up the printed list once. Per-search values (title and document name) are set again on each
// search and each print.
void TFrPesCheque::montarRelatorio()
{
    using namespace report;
    relatorio_.setDocumentName(QStringLiteral("Relação de Cheques"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    // weights in millimetres of the 197 mm between the margins; the bold titles fit whole
    relatorio_.setColumns({
        Column(QStringLiteral("Correntista\nDestino"), QStringLiteral("Nome"), 43).wrapped(),
        Column(QStringLiteral("Ban"), QStringLiteral("Banco"), 8),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 16),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 18, Align::Right),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 15),
        Column(QStringLiteral("CPF/CNPJ"), QString(), 31),
        Column(QStringLiteral("Situação"), QStringLiteral("DESC_SIT"), 22),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 20, Align::Right, QStringLiteral("#,0.00;-#,0.00")),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 22, Align::Left, QStringLiteral("dd/mm/yyyy")),
    });
    Band &d = relatorio_.detail();
    d.add(Cell::field(QStringLiteral("Destino")).at(0).onLine(1).wrapped());
    d.add(Cell::computed([](const Context &c) {
              return documentoCpfCnpj(c.value(QStringLiteral("CPF")), c.value(QStringLiteral("CNPJ")));
          }).at(5));
    // Summary band: the cheque count spans columns 1–2 (Ban, Agência), and the value sum spans
    // columns 7–8 (Valor, Vencimento), under a rule and in bold.
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Número de Cheques")).at(0));
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(1, 2));
    s.add(Cell::label(QStringLiteral("Valor Total")).at(5, 2).right());
    s.add(Cell::sum(QStringLiteral("Valor"), QStringLiteral("$#,0.00;-$#,0.00")).at(7, 2).right());
    relatorio_.standardPageFooter();
}

// Only non-spontaneous shows, which come from the program calling show or exec, run FormShow. A
// show the window system sends, such as restoring a minimized window, keeps the filters and the
// list as they are.
void TFrPesCheque::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// FormClose runs before QDialog::done on every close, whether from accept, reject or Fechar. The
// next opening therefore starts with no list, no sorting and no preset client.
void TFrPesCheque::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

// ---------------------------------------------------------------- opening

void TFrPesCheque::FormShow()
{
    // Raised while the lists are refilled, so an index change on CbOrdem does not start a search
    // halfway through the reset.
    carregando_ = true;
    PcResultado->setCurrentIndex(0);
    // The settings are read on every opening, so a changed setting takes effect the next time the
    // screen is shown.
    const UsoConfig uso = lerUsoConfig();
    usarCobranca_ = uso.cobranca;
    usarProximaCobranca_ = uso.proximaCobranca;
    // When charges are not in use, the charges tab is hidden. Its grid and totals still get loaded
    // with each search.
    PcResultado->setTabVisible(PcResultado->indexOf(TsJuro), usarCobranca_);
    PnCobranca->setVisible(usarProximaCobranca_);

    // Situation, origin and client lists are refilled. The choices saved by the last successful
    // search are selected again.
    carregarListas(CbSituacao, CbOrigem, CbCliente, lerEscolhasIni(pesquisa::SecaoCheques));

    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    fecharLista();
    // the texts of the last search go; its dates stay
    for (QLineEdit *e : {EdTitular, EdCPF, EdCNPJ, EdCheque, EdBanco, EdConta, EdAgencia, EdDestino, EdObservacao})
        e->clear();
    carregando_ = false;

    // When a client code was set before opening, that client is selected and a search runs at
    // once. If the code is not in the list, for example 57, an item with the text "57" and that
    // code is added and selected, so the filter still applies.
    if (v_cod_cli > 0) {
        telapesquisa::escolher(CbCliente, v_cod_cli);
        if (CbCliente->currentData().toLongLong() != v_cod_cli) {
            // a code with cheques but no client row still filters
            CbCliente->addItem(QString::number(v_cod_cli), QVariant::fromValue(v_cod_cli));
            CbCliente->setCurrentIndex(CbCliente->count() - 1);
        }
        BuLocalizarClick();
    } else {
        EdTitular->setFocus();
    }
}

// Called from done. It also resets v_cod_cli, so a later plain opening does not filter on the last
// client.
void TFrPesCheque::FormClose()
{
    limparOrdem();
    fecharLista();
    v_cod_cli = 0;
}

// Empties all three models, drops the shared rows, zeroes the totals and clears every total field,
// so nothing from an earlier search stays on screen.
void TFrPesCheque::fecharLista()
{
    for (ModeloPesquisa *m : {modPesquisa_, modJuro_, modDesconto_})
        m->fechar();
    dados_.reset();
    totais_ = {};
    for (QLineEdit *e : {EdRegistros, EdTotal, EdTotalTaxa, EdTotalJuro, EdTotalMulta, EdTotalFinal, EdTotalValorDesconto,
                         EdTotalJuroDesconto, EdTotalLiquidoDesconto})
        e->clear();
}

// Clears the header sort of each of the three grids.
void TFrPesCheque::limparOrdem()
{
    for (OrdenacaoTitulo *o : {ordPesquisa_, ordJuro_, ordDesconto_})
        o->limpar();
}

// ---------------------------------------------------------------- searching

void TFrPesCheque::BuLocalizarClick()
{
    // The previous header sort is dropped, so the new rows appear in the order the query returns
    // them. The action buttons stay off unless this search brings rows.
    limparOrdem();
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    titulo_ = QStringLiteral("Relação de Cheques");

    pesquisa::FiltroCheque f;
    f.titular = EdTitular->text();
    f.cpf = EdCPF->text();
    f.cnpj = EdCNPJ->text();
    f.banco = EdBanco->text();
    f.agencia = EdAgencia->text();
    f.conta = EdConta->text();
    f.numero = EdCheque->text();
    // An empty value means no value filter. Text that does not parse stops the search, closes the
    // list and returns focus to the field.
    const QString valor = EdValor->text().trimmed();
    if (!valor.isEmpty()) {
        const auto m = Money::parse(valor);
        if (!m) {
            fecharLista();
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(valor));
            EdValor->setFocus();
            return;
        }
        f.valor = *m;
    }
    f.vencimento = {EdVencimentoIni->text(), EdVencimentoFim->text()};
    f.emissao = {EdEmissaoIni->text(), EdEmissaoFim->text()};
    f.cobranca = {EdCobrancaIni->text(), EdCobrancaFim->text()};
    f.lancamento = {EdLancadosIni->text(), EdLancadosFim->text()};
    f.alteracao = {EdAlteradosIni->text(), EdAlteradosFim->text()};
    f.usarProximaCobranca = usarProximaCobranca_;
    // The combos carry their codes as item data. An item without data reads as 0.
    f.codOrigem = int(CbOrigem->currentData().toLongLong());
    f.nomeOrigem = CbOrigem->currentText();
    f.destino = EdDestino->text();
    f.observacao = EdObservacao->text();
    f.codSituacao = int(CbSituacao->currentData().toLongLong());
    f.nomeSituacao = CbSituacao->currentText();
    f.codCliente = CbCliente->currentData().toLongLong();
    f.nomeCliente = CbCliente->currentText();
    // Only index 1 maps to maturity order; every other index maps to name order.
    f.ordem = CbOrdem->currentIndex() == 1 ? pesquisa::Ordem::Vencimento : pesquisa::Ordem::Nome;
    // Each period is checked for start after end, with today's date passed along. The charge
    // period counts only while its panel is in use. If any check fails, the list stays closed.
    const QDate dia = hoje();
    if (!PeriodosEmOrdem({{pesquisa::invertido(f.vencimento, dia), EdVencimentoFim},
                          {pesquisa::invertido(f.emissao, dia), EdEmissaoFim},
                          {usarProximaCobranca_ && pesquisa::invertido(f.cobranca, dia), EdCobrancaFim},
                          {pesquisa::invertido(f.lancamento, dia), EdLancadosFim},
                          {pesquisa::invertido(f.alteracao, dia), EdAlteradosFim}})) {
        fecharLista();
        return;
    }

    // The query, its parameters and the list title all come from the filter.
    const pesquisa::Consulta c = pesquisa::montarConsulta(f);
    try {
        // A database error leaves the list closed and shows the message. The saved choices are not
        // updated in that case.
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        fecharLista();
        MsgErro(e.mensagem());
        return;
    }
    // All three models share the same loaded rows, so the tabs always show the same cheques in
    // different columns.
    for (ModeloPesquisa *m : {modPesquisa_, modJuro_, modDesconto_})
        m->carregar(dados_);
    // Totals are computed once from all loaded rows. Header sorting does not change them.
    totais_ = pesquisa::totalizar(dados_->linhas());
    mostrarTotais();
    titulo_ = c.titulo;
    // Edit, print and export are enabled only when rows came back. With zero rows they stay off,
    // and GradeDblClick ignores double clicks.
    if (dados_->rowCount() > 0) {
        relatorio_.setTitleLines({titulo_});
        relatorio_.setDocumentName(titulo_);
        BuAlterar->setEnabled(true);
        BuImprimir->setEnabled(true);
        BuExcel->setEnabled(true);
        // The plain and charges grids start on their first row. The discount grid's current index
        // is moved with NoUpdate, so its selection stays empty.
        for (QTableView *g : {GrPesquisa, GrJuro})
            g->setCurrentIndex(g->model()->index(0, 0));
        // the discount view's current row is not a chosen one
        GrDesconto->selectionModel()->setCurrentIndex(GrDesconto->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    // Runs only after the query succeeded, even with zero rows. FormShow reads these choices back
    // on the next opening.
    gravarEscolhasIni(pesquisa::SecaoCheques, f.codSituacao, f.codOrigem);
}

// The order is part of the SQL, so a change means a new query, not a re-sort.
void TFrPesCheque::CbOrdemChange()
{
    BuLocalizarClick();
}

// The discount tab's value total shows the same figure as the plain tab's total.
void TFrPesCheque::mostrarTotais()
{
    EdRegistros->setText(QString::number(totais_.registros));
    EdTotal->setText(totais_.total.formatCurrency());
    EdTotalTaxa->setText(totais_.taxa.formatCurrency());
    EdTotalJuro->setText(totais_.juro.formatCurrency());
    EdTotalMulta->setText(totais_.multa.formatCurrency());
    EdTotalFinal->setText(totais_.valorFinal.formatCurrency());
    EdTotalValorDesconto->setText(totais_.total.formatCurrency());
    EdTotalJuroDesconto->setText(totais_.juroDesconto.formatCurrency());
    EdTotalLiquidoDesconto->setText(totais_.liquidoDesconto.formatCurrency());
}

// ---------------------------------------------------------------- the list

QTableView *TFrPesCheque::gradeAtual() const
{
    // Any other tab falls back to the plain grid.
    QWidget *aba = PcResultado->currentWidget();
    if (aba == TsJuro)
        return GrJuro;
    if (aba == TsDesconto)
        return GrDesconto;
    return GrPesquisa;
}

// Any grid other than the charges or discount grid maps to the plain grid's proxy.
OrdenacaoTitulo *TFrPesCheque::ordenacao(const QTableView *grade) const
{
    if (grade == GrJuro)
        return ordJuro_;
    if (grade == GrDesconto)
        return ordDesconto_;
    return ordPesquisa_;
}

// The row count is the same for all three tabs, and 0 before any search.
int TFrPesCheque::quantidade() const
{
    return dados_ ? dados_->rowCount() : 0;
}

// Maps a row as shown through the grid's proxy to the loaded row, then reads its ID. For example,
// with the grid sorted by value, shown row 0 may map to loaded row 12, and that row's ID is
// returned. The result is 0 without data or for a row outside the proxy.
qint64 TFrPesCheque::idNaLinha(const QTableView *grade, int linha) const
{
    if (!dados_)
        return 0;
    const QSortFilterProxyModel *proxy = ordenacao(grade)->proxy();
    const QModelIndex i = proxy->mapToSource(proxy->index(linha, 0));
    return i.isValid() ? dados_->linhas().valor(i.row(), campoId).inteiro() : 0;
}

// Returns 0 when the grid has no current row.
qint64 TFrPesCheque::idAtual(const QTableView *grade) const
{
    const QModelIndex atual = grade->currentIndex();
    return atual.isValid() ? idNaLinha(grade, atual.row()) : 0;
}

// selectedRows gives rows as shown. Sorting them puts the IDs in screen order: with shown rows 5
// and 2 selected, the IDs of row 2 and then row 5 are returned. An empty selection gives an empty
// list.
QList<qint64> TFrPesCheque::idsSelecionados() const
{
    QList<int> linhas;
    for (const QModelIndex &i : GrDesconto->selectionModel()->selectedRows())
        linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    QList<qint64> ids;
    for (int l : linhas)
        ids << idNaLinha(GrDesconto, l);
    return ids;
}

// Loaded row numbers in the order the current tab shows them, so print and export follow the
// on-screen sort. The result is empty when no data is loaded.
std::vector<int> TFrPesCheque::ordemAtual() const
{
    std::vector<int> ordem;
    if (!dados_)
        return ordem;
    const QSortFilterProxyModel *proxy = ordenacao(gradeAtual())->proxy();
    ordem.reserve(size_t(proxy->rowCount()));
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    return ordem;
}

// Scans the loaded rows for the first one with this ID, maps it into the grid's sort, and makes it
// current and visible. With no match, or an ID of 0 or less, only the grid's focus changes, or
// nothing at all when there is no data.
void TFrPesCheque::irParaId(QTableView *grade, qint64 id)
{
    if (!dados_ || id <= 0)
        return;
    const Linhas &l = dados_->linhas();
    const int c = l.indice(campoId);
    for (int i = 0; i < l.quantidade(); ++i)
        if (l.valor(i, c).inteiro() == id) {
            const QSortFilterProxyModel *proxy = ordenacao(grade)->proxy();
            const QModelIndex alvo = proxy->mapFromSource(proxy->sourceModel()->index(i, 0));
            // In the discount grid the cursor moves without selecting, so a row found again is not
            // marked for discount.
            if (grade == GrDesconto)
                grade->selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::NoUpdate);
            else
                grade->setCurrentIndex(alvo);
            grade->scrollTo(alvo);
            break;
        }
    grade->setFocus();
}

// ---------------------------------------------------------------- acting on the list

void TFrPesCheque::BuAlterarClick()
{
    // Works on the tab being shown, through that tab's proxy, so the edited row is the one the
    // user sees as current.
    QTableView *grade = gradeAtual();
    const QModelIndex atual = grade->currentIndex();
    if (!dados_ || !atual.isValid())
        return;
    const int linha = ordenacao(grade)->proxy()->mapToSource(atual).row();
    const Linhas &l = dados_->linhas();
    const qint64 id = l.valor(linha, campoId).inteiro();
    // A client code of 0 or less is passed as an empty client.
    const qint64 codCli = l.valor(linha, QStringLiteral("COD_CLI")).inteiro();

    // The shared cheque screen is prepared before it is shown. Once mostrar returns, the search
    // runs again, because the cheque may have changed or moved, and the same ID is found again in
    // the same grid.
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Pesquisa");
    fr.IDCheque = QString::number(id);
    fr.Cliente = codCli > 0 ? QString::number(codCli) : QString();
    fr.Tag = 2;
    telas().mostrar(fr);

    BuLocalizarClick();
    irParaId(grade, id);
}

// BuAlterar is enabled only after a search with rows, so it also works as the "has data" check.
// The tab is switched first because BuAlterarClick works on the tab currently shown.
void TFrPesCheque::GradeDblClick(QTableView *grade)
{
    if (grade == GrJuro || !BuAlterar->isEnabled())
        return;
    if (gradeAtual() != grade)
        PcResultado->setCurrentWidget(grade == GrDesconto ? TsDesconto : TsPesquisa);
    BuAlterarClick();
}

// With a client chosen, the new cheque starts with that client. Otherwise the cheque screen opens
// as it would from the menu. The search runs again afterwards so a new cheque can appear in the
// list.
void TFrPesCheque::BuNovoClick()
{
    const qint64 codCli = CbCliente->currentData().toLongLong();
    auto &fr = telas().tela<TFrCheque>();
    if (codCli > 0) {
        fr.QuemChamou = QStringLiteral("PesquisaChequeNovo");
        fr.Cliente = QString::number(codCli);
    } else {
        fr.QuemChamou = QStringLiteral("Menu");
        fr.Cliente.clear();
    }
    fr.IDCheque.clear();
    fr.Tag = 0;
    telas().mostrar(fr);
    BuLocalizarClick();
}

// The title and document name are set again from the last search, and the rows go out in the
// current tab's order.
void TFrPesCheque::BuImprimirClick()
{
    if (quantidade() == 0)
        return;
    relatorio_.setTitleLines({titulo_});
    relatorio_.setDocumentName(titulo_);
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), this);
}

// The sheet follows the current tab's order. After exporting, the cursor moves to the last row of
// the grid.
void TFrPesCheque::BuExcelClick()
{
    if (quantidade() == 0)
        return;
    QTableView *grade = gradeAtual();
    GerarXLS(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), QStringLiteral("Pesquisa Cheques"));
    // as after any export, the list stands on its last row
    const QModelIndex ultima = grade->model()->index(grade->model()->rowCount() - 1, 0);
    // The discount grid again moves its cursor without changing the selection.
    if (grade == GrDesconto)
        grade->selectionModel()->setCurrentIndex(ultima, QItemSelectionModel::NoUpdate);
    else
        grade->setCurrentIndex(ultima);
}

// reject goes through done, so FormClose runs.
void TFrPesCheque::BuFecharClick()
{
    reject();
}

// After selecting all rows, the cursor goes back to the first row without changing the selection.
void TFrPesCheque::BuSelecionarTodosClick()
{
    GrDesconto->selectAll();
    GrDesconto->selectionModel()->setCurrentIndex(GrDesconto->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void TFrPesCheque::BuDesmarcarTodosClick()
{
    GrDesconto->clearSelection();
    GrDesconto->selectionModel()->setCurrentIndex(GrDesconto->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

// Passes the selected IDs in screen order along with the title. The search runs again only when
// the callback reports a result above zero.
void TFrPesCheque::BuDescontarClick()
{
    if (!AbrirDesconto)
        return;
    if (AbrirDesconto(idsSelecionados(), QStringList{titulo_}) > 0)
        BuLocalizarClick();
}

} // namespace keva
