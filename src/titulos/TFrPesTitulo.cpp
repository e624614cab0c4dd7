/*
 * Dialog that searches bills only and shows the same rows in two tabs. The plain tab and TsJuro,
 * which adds interest, fine, fee and final value, each have their own ModeloPesquisa and sort
 * object, but both load the one dados_. BuLocalizarClick builds the filter, runs
 * montarConsultaTitulos and fills both grids and all six totals. The visible tab decides which
 * grid's order and current row Alterar, the printout and the export use. Changing the sort combo
 * runs the search again, except while carregando_ is set.
 */
#include "titulos/TFrPesTitulo.h"

#include "cheques/PesquisaTela.h"
#include "common/report/FonteLinhas.h"
#include "common/report/GerarXLS.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "common/ui/RolagemLateral.h"
#include "data/TDM.h"
#include "titulos/PesquisaTitulo.h"
#include "titulos/TFrTitulo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

using namespace telapesquisa;
// This key column is used for the totals, for the id of each row and for finding a bill again
// after editing it.
const QString campoId = QStringLiteral("ID_TIT");

const std::vector<ColunaPesquisa> colunasPesquisa{
    {QStringLiteral("Nome"), QStringLiteral("Titular")},
    {QStringLiteral("NUM_TIT"), QStringLiteral("Título")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
    {QStringLiteral("Destino"), QStringLiteral("Destino")},
    {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
};
const std::vector<ColunaPesquisa> colunasJuro{
    {QStringLiteral("Nome"), QStringLiteral("Titular")},
    {QStringLiteral("NUM_TIT"), QStringLiteral("Título")},
    {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("ValorJuro"), QStringLiteral("Valor Juro")},
    {QStringLiteral("ValorMulta"), QStringLiteral("Valor Multa")},
    {QStringLiteral("ValorTaxa"), QStringLiteral("Valor Taxa")},
    {QStringLiteral("ValorFinal"), QStringLiteral("Valor Final")},
};

// Fields that appear in both column lists carry the same header in each, so the lookup gives one
// name whichever list it reads.
QString tituloNaPlanilha(const QString &campo)
{
    return tituloDoCampo({&colunasPesquisa, &colunasJuro}, campo);
}

} // namespace

TFrPesTitulo::TFrPesTitulo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesTitulo"));
    setWindowTitle(QStringLiteral("Pesquisa Títulos Cadastrados"));
    montarTela();
    montarRelatorio();
}

TFrPesTitulo::~TFrPesTitulo() = default;

void TFrPesTitulo::montarTela()
{
    // Filters: created in the order of the screen, which is also the tab order.
    auto *gbFiltros = new QGroupBox(QStringLiteral("Opção de Pesquisa"), this);
    auto *g = new QGridLayout(gbFiltros);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    linhaTitular(gbFiltros, g, 200, EdTitular, EdCPF, EdCNPJ);

    EdDocumento = novoEdit(gbFiltros, "EdDocumento", {}, 80);
    EdDocumento->setMaxLength(6);
    EdValor = novoEdit(gbFiltros, "EdValor", {}, 130);
    EdValor->setAlignment(Qt::AlignRight);
    rotulo(g, 1, 0, QStringLiteral("D&ocumento Número"), EdDocumento);
    g->addWidget(EdDocumento, 1, 1);
    rotulo(g, 1, 2, QStringLiteral("&Valor"), EdValor);
    g->addWidget(EdValor, 1, 3, Qt::AlignLeft);

    auto *pEmis = periodo(gbFiltros, EdEmissaoIni, "EdEmissaoIni", EdEmissaoFim, "EdEmissaoFim");
    rotulo(g, 2, 0, QStringLiteral("E&missão entre"), EdEmissaoIni);
    g->addWidget(pEmis, 2, 1);
    auto *pVenc = periodo(gbFiltros, EdVencimentoIni, "EdVencimentoIni", EdVencimentoFim, "EdVencimentoFim");
    rotulo(g, 2, 2, QStringLiteral("Vencimento entre"), EdVencimentoIni);
    g->addWidget(pVenc, 2, 3);
    // Unlike the combined search, this period is always shown and always checked.
    auto *pCobr = periodo(gbFiltros, EdCobrancaIni, "EdCobrancaIni", EdCobrancaFim, "EdCobrancaFim");
    rotulo(g, 2, 4, QStringLiteral("Próxima Cobrança entre"), EdCobrancaIni);
    g->addWidget(pCobr, 2, 5, 1, 3);

    linhaOrigemDestino(gbFiltros, g, 3, CbOrigem, EdDestino, EdObservacao);

    CbSituacao = novaLista(gbFiltros, "CbSituacao");
    CbCliente = novaLista(gbFiltros, "CbCliente");
    CbCliente->setMinimumContentsLength(28);
    // Index 1 of these options sorts by due date; any other index sorts by name.
    CbOrdem = novaLista(gbFiltros, "CbOrdem");
    CbOrdem->setMinimumContentsLength(12);
    CbOrdem->addItems(pesquisa::opcoesOrdem());
    rotulo(g, 4, 0, QStringLiteral("&Situação"), CbSituacao);
    g->addWidget(CbSituacao, 4, 1);
    rotulo(g, 4, 2, QStringLiteral("&Cliente"), CbCliente);
    g->addWidget(CbCliente, 4, 3);
    rotulo(g, 4, 4, QStringLiteral("O&rdenar por"), CbOrdem);
    g->addWidget(CbOrdem, 4, 5);
    g->setColumnStretch(3, 1);

    BuLocalizar = novoBotao(this, "BuLocalizar", QStringLiteral("Locali&zar"), QStyle::SP_FileDialogContentsView);
    BuAlterar = novoBotao(this, "BuAlterar", QStringLiteral("&Alterar"), QStyle::SP_FileDialogDetailedView);
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("E&xcel"), QStyle::SP_FileDialogListView);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BuLocalizar, BuAlterar, BuImprimir, BuExcel})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);

    PcResultado = new QTabWidget(this);
    PcResultado->setObjectName(QStringLiteral("PcResultado"));
    // Each total gets a label, its field and a gap. The lambda is used both inside the interest
    // tab and under the tabs.
    auto totalRotulado = [](QHBoxLayout *l, QWidget *pai, const QString &texto, QLineEdit *campo) {
        l->addWidget(new QLabel(texto, pai));
        l->addWidget(campo);
        l->addSpacing(10);
    };

    TsPesquisa = new QWidget(PcResultado);
    TsPesquisa->setObjectName(QStringLiteral("TsPesquisa"));
    GrPesquisa = novaGrade(TsPesquisa, "GrPesquisa");
    modPesquisa_ = new ModeloPesquisa(colunasPesquisa, this);
    ordPesquisa_ = configurarGrade(GrPesquisa, modPesquisa_, true);
    (new QVBoxLayout(TsPesquisa))->addWidget(GrPesquisa, 1);
    PcResultado->addTab(TsPesquisa, QStringLiteral("Resultado da Pesquisa"));

    TsJuro = new QWidget(PcResultado);
    TsJuro->setObjectName(QStringLiteral("TsJuro"));
    GrJuro = novaGrade(TsJuro, "GrJuro");
    modJuro_ = new ModeloPesquisa(colunasJuro, this);
    ordJuro_ = configurarGrade(GrJuro, modJuro_, true);
    EdTotalJuro = novoTotal(TsJuro, "EdTotalJuro");
    EdTotalMulta = novoTotal(TsJuro, "EdTotalMulta");
    EdTotalTaxa = novoTotal(TsJuro, "EdTotalTaxa");
    EdTotalFinal = novoTotal(TsJuro, "EdTotalFinal");
    {
        auto *l = new QVBoxLayout(TsJuro);
        l->addWidget(GrJuro, 1);
        auto *t = new QHBoxLayout;
        totalRotulado(t, TsJuro, QStringLiteral("Juro"), EdTotalJuro);
        totalRotulado(t, TsJuro, QStringLiteral("Multa"), EdTotalMulta);
        totalRotulado(t, TsJuro, QStringLiteral("Taxa"), EdTotalTaxa);
        totalRotulado(t, TsJuro, QStringLiteral("Valor Final"), EdTotalFinal);
        t->addStretch(1);
        l->addLayout(t);
    }
    PcResultado->addTab(TsJuro, QStringLiteral("Resultado da Pesquisa com Juro"));

    // under both views
    EdRegistros = novoTotal(this, "EdRegistros");
    EdRegistros->setFixedWidth(80);
    EdTotal = novoTotal(this, "EdTotal");
    auto *totais = new QHBoxLayout;
    totalRotulado(totais, this, QStringLiteral("Registros"), EdRegistros);
    totalRotulado(totais, this, QStringLiteral("Total"), EdTotal);
    totais->addStretch(1);

    // Both grids get widths by field name. Columns not listed, including all the interest and
    // value columns, get 95.
    const QHash<QString, int> larguras{{QStringLiteral("Nome"), 230}, {QStringLiteral("NUM_TIT"), 80},
                                       {QStringLiteral("Destino"), 170}, {QStringLiteral("DESC_SIT"), 110}};
    for (QTableView *grade : {GrPesquisa, GrJuro}) {
        grade->setWordWrap(false);
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            grade->setColumnWidth(c, larguras.value(grade->model()->headerData(c, Qt::Horizontal, NomeCampoRole).toString(), 95));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rolagemLateral(gbFiltros, this));
    layout->addLayout(botoes);
    layout->addWidget(PcResultado, 1);
    layout->addLayout(totais);
    resize(1000, 680);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrPesTitulo::BuLocalizarClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrPesTitulo::BuAlterarClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesTitulo::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesTitulo::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrPesTitulo::BuFecharClick);
    // While carregando_ is set (during FormShow), an index change does not start a search.
    connect(CbOrdem, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            CbOrdemChange();
    });
    // Each grid passes itself, so GradeDblClick can bring its tab forward.
    connect(GrPesquisa, &QTableView::doubleClicked, this, [this] { GradeDblClick(GrPesquisa); });
    connect(GrJuro, &QTableView::doubleClicked, this, [this] { GradeDblClick(GrJuro); });
    NavegacaoTeclado::instalar(this);
}

// The weights add up to the 197 mm: 70+22+35+25+23+22 = 197. Column 2, CPF/CNPJ, is filled by the
// computed detail cell.
void TFrPesTitulo::montarRelatorio()
{
    using namespace report;
    relatorio_.setDocumentName(QStringLiteral("Relação de Títulos"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    // weights in millimetres of the 197 mm between the margins
    relatorio_.setColumns({
        Column(QStringLiteral("Correntista\nDestino"), QStringLiteral("Nome"), 70).wrapped(),
        Column(QStringLiteral("Documento"), QStringLiteral("NUM_TIT"), 22),
        Column(QStringLiteral("CPF/CNPJ"), QString(), 35),
        Column(QStringLiteral("Situação"), QStringLiteral("DESC_SIT"), 25),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 23, Align::Right, QStringLiteral("#,0.00;-#,0.00")),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 22, Align::Left, QStringLiteral("dd/mm/yyyy")),
    });
    Band &d = relatorio_.detail();
    d.add(Cell::field(QStringLiteral("Destino")).at(0).onLine(1).wrapped());
    d.add(Cell::computed([](const Context &c) {
              return documentoCpfCnpj(c.value(QStringLiteral("CPF")), c.value(QStringLiteral("CNPJ")));
          }).at(2));
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Número de Títulos")).at(0));
    // The count sits under Documento. The label spans CPF/CNPJ and Situação, and the sum spans
    // Valor and Vencimento.
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(1));
    s.add(Cell::label(QStringLiteral("Valor Total")).at(2, 2).right());
    s.add(Cell::sum(QStringLiteral("Valor"), QStringLiteral("$#,0.00;-$#,0.00")).at(4, 2).right());
    relatorio_.standardPageFooter();
}

// Only shows the program asks for run FormShow, so restoring the window keeps the filters and
// rows.
void TFrPesTitulo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrPesTitulo::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

// Going back to the first tab before hiding TsJuro means the hidden tab is never the current one.
void TFrPesTitulo::FormShow()
{
    carregando_ = true;
    PcResultado->setCurrentIndex(0);
    const UsoConfig uso = lerUsoConfig();
    // The interest tab depends on the configuration's cobranca flag.
    PcResultado->setTabVisible(PcResultado->indexOf(TsJuro), uso.cobranca);
    // Bills keep their own remembered situation and origin, separate from the cheque searches.
    carregarListas(CbSituacao, CbOrigem, CbCliente, lerEscolhasIni(pesquisa::SecaoTitulos));
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    fecharLista();
    // the texts of the last search go; its dates and value stay
    for (QLineEdit *e : {EdTitular, EdCPF, EdCNPJ, EdDocumento, EdDestino, EdObservacao})
        e->clear();
    carregando_ = false;
    EdTitular->setFocus();
}

void TFrPesTitulo::FormClose()
{
    for (OrdenacaoTitulo *o : {ordPesquisa_, ordJuro_})
        o->limpar();
    fecharLista();
}

// Both models drop their rows and all six total fields are cleared. The buttons are disabled by
// the callers.
void TFrPesTitulo::fecharLista()
{
    for (ModeloPesquisa *m : {modPesquisa_, modJuro_})
        m->fechar();
    dados_.reset();
    totais_ = {};
    for (QLineEdit *e : {EdRegistros, EdTotal, EdTotalJuro, EdTotalMulta, EdTotalTaxa, EdTotalFinal})
        e->clear();
}

// Both sort objects are cleared, so each tab starts in the query's order. This screen has no
// branch, account, entry-date or change-date filters.
void TFrPesTitulo::BuLocalizarClick()
{
    for (OrdenacaoTitulo *o : {ordPesquisa_, ordJuro_})
        o->limpar();
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    titulo_ = QStringLiteral("Relação de Títulos");

    pesquisa::FiltroCheque f;
    f.titular = EdTitular->text();
    f.cpf = EdCPF->text();
    f.cnpj = EdCNPJ->text();
    f.numero = EdDocumento->text();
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
    f.emissao = {EdEmissaoIni->text(), EdEmissaoFim->text()};
    f.vencimento = {EdVencimentoIni->text(), EdVencimentoFim->text()};
    f.cobranca = {EdCobrancaIni->text(), EdCobrancaFim->text()};
    f.codOrigem = int(CbOrigem->currentData().toLongLong());
    f.nomeOrigem = CbOrigem->currentText();
    f.destino = EdDestino->text();
    f.observacao = EdObservacao->text();
    f.codSituacao = int(CbSituacao->currentData().toLongLong());
    f.nomeSituacao = CbSituacao->currentText();
    f.codCliente = CbCliente->currentData().toLongLong();
    f.nomeCliente = CbCliente->currentText();
    // Index 1 of CbOrdem chooses due-date order. Every other index, including -1 with an empty
    // combo, chooses name order.
    f.ordem = CbOrdem->currentIndex() == 1 ? pesquisa::Ordem::Vencimento : pesquisa::Ordem::Nome;
    const QDate dia = hoje();
    // All three ranges are checked against the same day that the query gets.
    if (!PeriodosEmOrdem({{pesquisa::invertido(f.emissao, dia), EdEmissaoFim},
                          {pesquisa::invertido(f.vencimento, dia), EdVencimentoFim},
                          {pesquisa::invertido(f.cobranca, dia), EdCobrancaFim}})) {
        fecharLista();
        return;
    }

    const pesquisa::Consulta c = pesquisa::montarConsultaTitulos(f, dia);
    try {
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        fecharLista();
        MsgErro(e.mensagem());
        return;
    }
    // Both models share one set of rows through the shared pointer, so the two tabs always show
    // the same bills.
    for (ModeloPesquisa *m : {modPesquisa_, modJuro_})
        m->carregar(dados_);
    // Counting by ID_TIT, every total reflects all the rows loaded, whatever each tab's sort.
    totais_ = pesquisa::totalizar(dados_->linhas(), campoId);
    mostrarTotais();
    titulo_ = c.titulo;
    if (dados_->rowCount() > 0) {
        relatorio_.setTitleLines({titulo_});
        relatorio_.setDocumentName(titulo_);
        BuAlterar->setEnabled(true);
        BuImprimir->setEnabled(true);
        BuExcel->setEnabled(true);
        // Both grids start on their first row, so either tab has a current row for Alterar.
        for (QTableView *g : {GrPesquisa, GrJuro})
            g->setCurrentIndex(g->model()->index(0, 0));
    }
    gravarEscolhasIni(pesquisa::SecaoTitulos, f.codSituacao, f.codOrigem);
}

// The sort is changed by running the whole search again with every filter. An invalid value or a
// reversed range therefore stops it here as well.
void TFrPesTitulo::CbOrdemChange()
{
    BuLocalizarClick();
}

// The interest, fine and fee totals are filled even while their tab is hidden.
void TFrPesTitulo::mostrarTotais()
{
    EdRegistros->setText(QString::number(totais_.registros));
    EdTotal->setText(totais_.total.formatCurrency());
    EdTotalJuro->setText(totais_.juro.formatCurrency());
    EdTotalMulta->setText(totais_.multa.formatCurrency());
    EdTotalTaxa->setText(totais_.taxa.formatCurrency());
    EdTotalFinal->setText(totais_.valorFinal.formatCurrency());
}

// Any page other than TsJuro counts as the plain grid.
QTableView *TFrPesTitulo::gradeAtual() const
{
    return PcResultado->currentWidget() == TsJuro ? GrJuro : GrPesquisa;
}

// Any grid other than GrJuro uses the plain tab's sort.
OrdenacaoTitulo *TFrPesTitulo::ordenacao(const QTableView *grade) const
{
    return grade == GrJuro ? ordJuro_ : ordPesquisa_;
}

int TFrPesTitulo::quantidade() const
{
    return dados_ ? dados_->rowCount() : 0;
}

// Every row here is a bill, so the id alone identifies it. Zero means no result or a view row past
// the end.
qint64 TFrPesTitulo::idNaLinha(const QTableView *grade, int linha) const
{
    if (!dados_)
        return 0;
    const QSortFilterProxyModel *proxy = ordenacao(grade)->proxy();
    const QModelIndex i = proxy->mapToSource(proxy->index(linha, 0));
    return i.isValid() ? dados_->linhas().valor(i.row(), campoId).inteiro() : 0;
}

qint64 TFrPesTitulo::idAtual(const QTableView *grade) const
{
    const QModelIndex atual = grade->currentIndex();
    return atual.isValid() ? idNaLinha(grade, atual.row()) : 0;
}

std::vector<int> TFrPesTitulo::ordemAtual() const
{
    std::vector<int> ordem;
    if (!dados_)
        return ordem;
    const QSortFilterProxyModel *proxy = ordenacao(gradeAtual())->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    return ordem;
}

// The scan walks source rows, using the ID_TIT column index looked up once. The match is then
// mapped through this grid's proxy to its view row. An id of 0 or less returns without moving
// focus.
void TFrPesTitulo::irParaId(QTableView *grade, qint64 id)
{
    if (!dados_ || id <= 0)
        return;
    const Linhas &l = dados_->linhas();
    const int c = l.indice(campoId);
    for (int i = 0; i < l.quantidade(); ++i)
        if (l.valor(i, c).inteiro() == id) {
            const QSortFilterProxyModel *proxy = ordenacao(grade)->proxy();
            const QModelIndex alvo = proxy->mapFromSource(proxy->sourceModel()->index(i, 0));
            grade->setCurrentIndex(alvo);
            grade->scrollTo(alvo);
            break;
        }
    grade->setFocus();
}

// The visible tab's grid gives the row. After the search runs again, the same grid is positioned
// on the bill.
void TFrPesTitulo::BuAlterarClick()
{
    QTableView *grade = gradeAtual();
    const QModelIndex atual = grade->currentIndex();
    if (!dados_ || !atual.isValid())
        return;
    const int linha = ordenacao(grade)->proxy()->mapToSource(atual).row();
    const Linhas &l = dados_->linhas();
    const qint64 id = l.valor(linha, campoId).inteiro();
    // This query names the client column COD_CLI. A code of 0 or less passes no client.
    const qint64 codCli = l.valor(linha, QStringLiteral("COD_CLI")).inteiro();

    auto &fr = telas().tela<TFrTitulo>();
    fr.QuemChamou = QStringLiteral("Pesquisa");
    fr.Cliente = codCli > 0 ? QString::number(codCli) : QString();
    fr.NTitulo = l.valor(linha, QStringLiteral("NUM_TIT")).texto();
    fr.IDTitulo = QString::number(id);
    fr.Tag = 2;
    telas().mostrar(fr);

    BuLocalizarClick();
    irParaId(grade, id);
}

// BuAlterarClick reads the visible tab, so a double click on the other grid first brings that
// grid's tab forward.
void TFrPesTitulo::GradeDblClick(QTableView *grade)
{
    if (!BuAlterar->isEnabled())
        return;
    if (gradeAtual() != grade)
        PcResultado->setCurrentWidget(grade == GrJuro ? TsJuro : TsPesquisa);
    BuAlterarClick();
}

// Both tabs print the same report columns, in the row order of the visible tab.
void TFrPesTitulo::BuImprimirClick()
{
    if (quantidade() == 0)
        return;
    relatorio_.setTitleLines({titulo_});
    relatorio_.setDocumentName(titulo_);
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), this);
}

void TFrPesTitulo::BuExcelClick()
{
    if (quantidade() == 0)
        return;
    // The grid is taken before the export, so the last-row move applies to the tab whose order was
    // exported.
    QTableView *grade = gradeAtual();
    GerarXLS(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), QStringLiteral("Pesquisa Títulos"));
    // as after any export, the list stands on its last row
    grade->setCurrentIndex(grade->model()->index(grade->model()->rowCount() - 1, 0));
}

void TFrPesTitulo::BuFecharClick()
{
    reject();
}

} // namespace keva
