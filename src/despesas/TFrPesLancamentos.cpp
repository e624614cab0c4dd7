/*
 * Searches expense entries using the filters panel and lists them in a sortable grid.
 * `BuLocalizarClick` turns the fields into a `despesas::FiltroLanc`, runs the query built by
 * `despesas::montarConsulta` and keeps the rows in `dados_`. `ModeloLancamentos` shows those rows
 * and colours them, and `ordem_` sorts them. Grid rows are turned back into entry ids through that
 * proxy. Opening an entry in `TFrCadLanc`, marking entries paid or unpaid, printing and exporting
 * all start from `dados_`. Every action that changes data runs the search again, so the list
 * reflects the database.
 */
#include "despesas/TFrPesLancamentos.h"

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
#include "data/ArqIni.h"
#include "data/TDM.h"
#include "despesas/TFrCadLanc.h"

#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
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
// The key column, read to turn a grid row into an entry id and passed to `pesquisa::totalizar`.
const QString CampoId = QStringLiteral("ID_LANCAMENTO");

// Gives the grid's column order and each field's title; the printed and exported headings are
// looked up here as well.
const std::vector<ColunaPesquisa> colunas{
    {QStringLiteral("IN_PAGO"), QStringLiteral("Pago")},
    {QStringLiteral("NOME_PGTO"), QStringLiteral("Forma")},
    {QStringLiteral("DT_VENCIMENTO"), QStringLiteral("Vencimento")},
    {QStringLiteral("DIAS"), QStringLiteral("Dias")},
    {QStringLiteral("VALOR"), QStringLiteral("Valor")},
    {QStringLiteral("DS_LANCAMENTO"), QStringLiteral("Descrição")},
    {QStringLiteral("NRO_DOCUMENTO"), QStringLiteral("Documento")},
    {QStringLiteral("NR_PARCELA"), QStringLiteral("Par")},
    {QStringLiteral("NR_PARCELAS"), QStringLiteral("De")},
    {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Fornecedor")},
    {QStringLiteral("DESC_ORI"), QStringLiteral("Origem")},
    {QStringLiteral("OBS_LANCAMENTO"), QStringLiteral("Observação")},
    {QStringLiteral("DT_PAGAMENTO"), QStringLiteral("Pagamento")},
    {QStringLiteral("NOME_USU"), QStringLiteral("Usuário")},
    {QStringLiteral("DT_CADASTRO"), QStringLiteral("Cadastro")},
    {QStringLiteral("DT_ALTERACAO"), QStringLiteral("Alteração")},
};

// Passed to `FontePesquisa` so the report and the spreadsheet use the same titles as the grid.
QString tituloNaPlanilha(const QString &campo)
{
    return tituloDoCampo({&colunas}, campo);
}

} // namespace

// The view of the list: unpaid entries already due are red, paid ones green.
class ModeloLancamentos : public ModeloPesquisa {
public:
    explicit ModeloLancamentos(QObject *pai) : ModeloPesquisa(colunas, pai) {}

    // Keeps its own pointer to the rows because `data` reads `IN_PAGO` and `DT_VENCIMENTO` of any
    // row to pick a colour. A null pointer empties the list.
    void carregarLinhas(std::shared_ptr<const FonteLinhas> dados, QDate hoje)
    {
        linhas_ = dados;
        hoje_ = hoje;
        carregar(std::move(dados));
    }

    // Example: with `IN_PAGO` "N" and a due date of yesterday, the row is red. If the due date is
    // today, it has no colour, because the comparison is strict. "S" is green whatever the date.
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (papel != Qt::ForegroundRole) return ModeloPesquisa::data(i, papel);
        if (!i.isValid() || !linhas_) return {};
        const Linhas &l = linhas_->linhas();
        const QString pago = l.valor(i.row(), QStringLiteral("IN_PAGO")).texto();
        if (pago == u"S") return QBrush(QColor(0, 128, 0));
        const QDate venc = l.valor(i.row(), QStringLiteral("DT_VENCIMENTO")).data();
        if (pago == u"N" && venc.isValid() && venc < hoje_) return QBrush(Qt::red);
        return {};
    }

private:
    std::shared_ptr<const FonteLinhas> linhas_;
    QDate hoje_;
};

TFrPesLancamentos::TFrPesLancamentos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesLancamentos"));
    setWindowTitle(QStringLiteral("Pesquisa Lançamentos de Despesa - Contas a Pagar"));
    montarTela();
    montarRelatorio();
}

TFrPesLancamentos::~TFrPesLancamentos() = default;

// The filters go on a six-column grid, with a label and its field in each pair of columns, four
// rows of three pairs and a final row of two.
void TFrPesLancamentos::montarTela()
{
    auto *gbFiltros = new QGroupBox(QStringLiteral("Opção de Pesquisa"), this);
    auto *g = new QGridLayout(gbFiltros);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    CbFornecedor = novaLista(gbFiltros, "CbFornecedor");
    CbFornecedor->setMinimumContentsLength(28);
    EdDocumento = novoEdit(gbFiltros, "EdDocumento", {}, 80);
    EdDocumento->setMaxLength(6);
    EdCheque = novoEdit(gbFiltros, "EdCheque", {}, 80);
    EdCheque->setMaxLength(6);
    rotulo(g, 0, 0, QStringLiteral("Forne&cedor"), CbFornecedor);
    g->addWidget(CbFornecedor, 0, 1);
    rotulo(g, 0, 2, QStringLiteral("&Documento Nº"), EdDocumento);
    g->addWidget(EdDocumento, 0, 3, Qt::AlignLeft);
    rotulo(g, 0, 4, QStringLiteral("C&heque"), EdCheque);
    g->addWidget(EdCheque, 0, 5, Qt::AlignLeft);

    EdValor = novoEdit(gbFiltros, "EdValor", {}, 130);
    EdValor->setAlignment(Qt::AlignRight);
    EdCPF = novoEdit(gbFiltros, "EdCPF", MascaraCPF, 120);
    EdCNPJ = novoEdit(gbFiltros, "EdCNPJ", MascaraCNPJ, 150);
    rotulo(g, 1, 0, QStringLiteral("&Valor"), EdValor);
    g->addWidget(EdValor, 1, 1, Qt::AlignLeft);
    rotulo(g, 1, 2, QStringLiteral("CPF"), EdCPF);
    g->addWidget(EdCPF, 1, 3, Qt::AlignLeft);
    rotulo(g, 1, 4, QStringLiteral("CNPJ"), EdCNPJ);
    g->addWidget(EdCNPJ, 1, 5, Qt::AlignLeft);

    // Each period is a pair of start and end edits held in one widget. The end edit is later
    // passed to `PeriodosEmOrdem` for its period.
    auto *pVenc = periodo(gbFiltros, EdVencimentoIni, "EdVencimentoIni", EdVencimentoFim, "EdVencimentoFim");
    auto *pLanc = periodo(gbFiltros, EdLancadosIni, "EdLancadosIni", EdLancadosFim, "EdLancadosFim");
    auto *pPago = periodo(gbFiltros, EdPagosIni, "EdPagosIni", EdPagosFim, "EdPagosFim");
    rotulo(g, 2, 0, QStringLiteral("Vencimen&to entre"), EdVencimentoIni);
    g->addWidget(pVenc, 2, 1);
    rotulo(g, 2, 2, QStringLiteral("&Lançados entre"), EdLancadosIni);
    g->addWidget(pLanc, 2, 3);
    rotulo(g, 2, 4, QStringLiteral("&Pagos entre"), EdPagosIni);
    g->addWidget(pPago, 2, 5);

    CbOrigem = novaLista(gbFiltros, "CbOrigem");
    CbSituacao = novaLista(gbFiltros, "CbSituacao");
    CbForma = novaLista(gbFiltros, "CbForma");
    rotulo(g, 3, 0, QStringLiteral("O&rigem"), CbOrigem);
    g->addWidget(CbOrigem, 3, 1);
    rotulo(g, 3, 2, QStringLiteral("&Situação"), CbSituacao);
    g->addWidget(CbSituacao, 3, 3);
    rotulo(g, 3, 4, QStringLiteral("For&ma"), CbForma);
    g->addWidget(CbForma, 3, 5);

    EdObservacao = novoEdit(gbFiltros, "EdObservacao");
    EdObservacao->setMaxLength(250);
    EdDescricao = novoEdit(gbFiltros, "EdDescricao");
    EdDescricao->setMaxLength(250);
    rotulo(g, 4, 0, QStringLiteral("O&bservação"), EdObservacao);
    g->addWidget(EdObservacao, 4, 1);
    rotulo(g, 4, 2, QStringLiteral("D&escrição"), EdDescricao);
    g->addWidget(EdDescricao, 4, 3, 1, 3);
    g->setColumnStretch(1, 1);

    BuLocalizar = novoBotao(this, "BuLocalizar", QStringLiteral("Locali&zar"), QStyle::SP_FileDialogContentsView);
    BuNovo = novoBotao(this, "BuNovo", QStringLiteral("&Novo"), QStyle::SP_FileDialogNewFolder);
    BuAlterar = novoBotao(this, "BuAlterar", QStringLiteral("&Alterar"), QStyle::SP_FileDialogDetailedView);
    BuMarcarPago = novoBotao(this, "BuMarcarPago", QStringLiteral("Marcar como Pa&go"), QStyle::SP_DialogApplyButton);
    BuMarcarNaoPago = novoBotao(this, "BuMarcarNaoPago", QStringLiteral("Marcar NÃO Pag&o"), QStyle::SP_DialogCancelButton);
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("E&xcel"), QStyle::SP_FileDialogListView);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BuLocalizar, BuNovo, BuAlterar, BuMarcarPago, BuMarcarNaoPago, BuImprimir, BuExcel})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);

    PcResultado = new QTabWidget(this);
    PcResultado->setObjectName(QStringLiteral("PcResultado"));
    TsResultado = new QWidget(PcResultado);
    TsResultado->setObjectName(QStringLiteral("TsResultado"));
    GrLancamentos = novaGrade(TsResultado, "GrLancamentos");
    // Several rows can be selected because `marcar` acts on every fully selected row.
    GrLancamentos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    modelo_ = new ModeloLancamentos(this);
    // `ordem_` wraps the model in the sorting proxy that every row-to-id lookup below goes
    // through.
    ordem_ = configurarGrade(GrLancamentos, modelo_, true);
    (new QVBoxLayout(TsResultado))->addWidget(GrLancamentos, 1);
    PcResultado->addTab(TsResultado, QStringLiteral("Resultado da Pesquisa"));

    EdRegistros = novoTotal(this, "EdRegistros");
    EdRegistros->setFixedWidth(80);
    EdTotal = novoTotal(this, "EdTotal");
    auto *totais = new QHBoxLayout;
    totais->addWidget(new QLabel(QStringLiteral("Registros"), this));
    totais->addWidget(EdRegistros);
    totais->addSpacing(10);
    totais->addWidget(new QLabel(QStringLiteral("Total"), this));
    totais->addWidget(EdTotal);
    totais->addStretch(1);

    GrLancamentos->setWordWrap(false);
    // Widths are looked up by field name through `NomeCampoRole`, so they follow the column order
    // in `colunas`. Any field not listed gets 95.
    const QHash<QString, int> larguras{{QStringLiteral("IN_PAGO"), 45},        {QStringLiteral("DIAS"), 50},
                                       {QStringLiteral("NR_PARCELA"), 40},     {QStringLiteral("NR_PARCELAS"), 40},
                                       {QStringLiteral("DS_LANCAMENTO"), 200}, {QStringLiteral("NOME_CLIENTE"), 200},
                                       {QStringLiteral("OBS_LANCAMENTO"), 160}};
    for (int c = 0; c < modelo_->columnCount(); ++c)
        GrLancamentos->setColumnWidth(c, larguras.value(modelo_->headerData(c, Qt::Horizontal, NomeCampoRole).toString(), 95));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rolagemLateral(gbFiltros, this));
    layout->addLayout(botoes);
    layout->addWidget(PcResultado, 1);
    layout->addLayout(totais);
    resize(1000, 700);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrPesLancamentos::BuLocalizarClick);
    connect(BuNovo, &QPushButton::clicked, this, &TFrPesLancamentos::BuNovoClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrPesLancamentos::BuAlterarClick);
    connect(BuMarcarPago, &QPushButton::clicked, this, &TFrPesLancamentos::BuMarcarPagoClick);
    connect(BuMarcarNaoPago, &QPushButton::clicked, this, &TFrPesLancamentos::BuMarcarNaoPagoClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesLancamentos::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesLancamentos::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrPesLancamentos::BuFecharClick);
    // A double click opens the entry only when `BuAlterar` is enabled, that is, after a search
    // that found rows.
    connect(GrLancamentos, &QTableView::doubleClicked, this, [this] {
        if (BuAlterar->isEnabled()) BuAlterarClick();
    });
    NavegacaoTeclado::instalar(this);
}

void TFrPesLancamentos::montarRelatorio()
{
    using namespace report;
    relatorio_.setDocumentName(QStringLiteral("Relação de Despesas"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    // The "Parcela" column has no field; the computed cell placed at column 5 fills it.
    relatorio_.setColumns({
        Column(QStringLiteral("Fornecedor"), QStringLiteral("NOME_CLIENTE"), 44).wrapped(),
        Column(QStringLiteral("Pago"), QStringLiteral("IN_PAGO"), 10),
        Column(QStringLiteral("Valor"), QStringLiteral("VALOR"), 22, Align::Right, QStringLiteral("#,0.00;-#,0.00")),
        Column(QStringLiteral("Descrição"), QStringLiteral("DS_LANCAMENTO"), 45).wrapped(),
        Column(QStringLiteral("Número"), QStringLiteral("NRO_DOCUMENTO"), 22),
        Column(QStringLiteral("Parcela"), QString(), 14),
        Column(QStringLiteral("Forma de Pagamento"), QStringLiteral("NOME_PGTO"), 40).wrapped(),
    });
    // Shows the installment as "number/total", for example "2/6" when `NR_PARCELA` is 2 and
    // `NR_PARCELAS` is 6.
    relatorio_.detail().add(Cell::computed([](const Context &c) {
                                return QStringLiteral("%1/%2").arg(c.value(QStringLiteral("NR_PARCELA")).toString(),
                                                                   c.value(QStringLiteral("NR_PARCELAS")).toString());
                            }).at(5));
    // Starts a group, with a bold header showing the date and weekday, each time `DT_VENCIMENTO`
    // changes from one row to the next.
    Group &venc = relatorio_.addGroup(QStringLiteral("DT_VENCIMENTO"));
    venc.header.bold = true;
    venc.header.spaceBeforeMm = 1.5;
    venc.header.add(Cell::label(QStringLiteral("Vencimento:")).at(0));
    venc.header.add(Cell::field(QStringLiteral("DT_VENCIMENTO"), QStringLiteral("dd/mm/yyyy dddd")).at(1, 4));
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    // the sum under the values
    s.add(Cell::label(QStringLiteral("Documentos")).at(0));
    // The summary's first line holds the row count and its second line the sum of `VALOR`, both
    // right-aligned across columns 1 to 2.
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(1, 2).right());
    s.add(Cell::label(QStringLiteral("Valor Total")).at(0).onLine(1));
    s.add(Cell::sum(QStringLiteral("VALOR"), QStringLiteral("$#,0.00;-$#,0.00")).at(1, 2).right().onLine(1));
    relatorio_.standardPageFooter();
}

void TFrPesLancamentos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program resets the screen, as in `FormShow`.
    if (!event->spontaneous()) FormShow();
}

void TFrPesLancamentos::carregarListas()
{
    despesas::EscolhasLanc e;
    try {
        // If the file cannot be read, `e` keeps its defaults and the lists are still filled.
        e = despesas::lerEscolhas(DM().ini());
    } catch (const ErroArqIni &erro) {
        MsgErro(QString::fromUtf8(erro.what()));
    }
    // Each list is rebuilt with the code as item data, and the remembered code is then selected.
    const auto encher = [](QComboBox *c, const std::vector<pesquisa::ItemLista> &itens, qint64 codigo) {
        c->clear();
        for (const auto &i : itens)
            c->addItem(i.nome, QVariant::fromValue(i.codigo));
        escolher(c, codigo);
    };
    try {
        BancoDados &bd = DM().bd();
        encher(CbFornecedor, despesas::listaFornecedoresComLancamento(bd), e.cliente);
        encher(CbOrigem, pesquisa::listaOrigens(bd), e.origem);
        encher(CbForma, despesas::listaFormas(bd), e.forma);
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    CbSituacao->clear();
    for (const auto &o : despesas::opcoesSituacao())
        CbSituacao->addItem(o.nome, o.codigo);
    // If the remembered situation is not among the options, `findData` gives -1 and the first
    // option is chosen.
    CbSituacao->setCurrentIndex(std::max(0, CbSituacao->findData(e.situacao)));
}

void TFrPesLancamentos::FormShow()
{
    PcResultado->setCurrentIndex(0);
    carregarListas();
    // Only these four fields are cleared. The value, CPF, CNPJ and periods keep what was typed
    // before.
    for (QLineEdit *e : {EdDocumento, EdCheque, EdObservacao, EdDescricao})
        e->clear();
    // The previous sort is dropped, and the list stays empty until a new search.
    ordem_->limpar();
    fecharLista();
    habilitar(false);
    EdDocumento->setFocus();
}

void TFrPesLancamentos::fecharLista()
{
    // The model releases its pointer to the rows before `dados_` drops its own.
    modelo_->carregarLinhas(nullptr, hoje());
    dados_.reset();
    EdRegistros->clear();
    EdTotal->clear();
}

void TFrPesLancamentos::habilitar(bool achou)
{
    // Searching, new and close stay enabled; these five need a result.
    for (QPushButton *b : {BuAlterar, BuMarcarPago, BuMarcarNaoPago, BuImprimir, BuExcel})
        b->setEnabled(achou);
}

void TFrPesLancamentos::BuLocalizarClick()
{
    // Buttons are disabled first, so any early return below leaves them off.
    habilitar(false);
    titulo_ = QStringLiteral("Relação de Despesas ");
    despesas::FiltroLanc f;
    const QString valor = EdValor->text().trimmed();
    // An empty value means no value filter. A value that cannot be read stops the search, with the
    // list closed.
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
    f.cnpj = EdCNPJ->text();
    f.cpf = EdCPF->text();
    f.cheque = EdCheque->text();
    f.vencimento = {EdVencimentoIni->text(), EdVencimentoFim->text()};
    f.cadastro = {EdLancadosIni->text(), EdLancadosFim->text()};
    f.pagamento = {EdPagosIni->text(), EdPagosFim->text()};
    f.codOrigem = int(CbOrigem->currentData().toLongLong());
    // Each list passes its code for the query and its text, which goes into the report title.
    f.nomeOrigem = CbOrigem->currentText();
    f.documento = EdDocumento->text();
    f.observacao = EdObservacao->text();
    f.descricao = EdDescricao->text();
    f.situacao = CbSituacao->currentData().toString();
    f.nomeSituacao = CbSituacao->currentText();
    f.idPgto = int(CbForma->currentData().toLongLong());
    f.nomeForma = CbForma->currentText();
    f.codCli = CbFornecedor->currentData().toLongLong();
    f.nomeCli = CbFornecedor->currentText();

    const QDate dia = hoje();
    // If any period has its start after its end, nothing is queried and the list is closed.
    if (!PeriodosEmOrdem({{pesquisa::invertido(f.vencimento, dia), EdVencimentoFim},
                          {pesquisa::invertido(f.cadastro, dia), EdLancadosFim},
                          {pesquisa::invertido(f.pagamento, dia), EdPagosFim}})) {
        fecharLista();
        return;
    }
    const pesquisa::Consulta c = despesas::montarConsulta(f, dia);
    try {
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        fecharLista();
        MsgErro(e.mensagem());
        return;
    }
    modelo_->carregarLinhas(dados_, dia);
    // The count and total are shown even when no row is found.
    const pesquisa::Totais t = pesquisa::totalizar(dados_->linhas(), CampoId);
    EdRegistros->setText(QString::number(t.registros));
    EdTotal->setText(t.total.formatCurrency());
    titulo_ = c.titulo;
    // Only a non-empty result enables the buttons, titles the report and puts the cursor on the
    // first row.
    if (dados_->rowCount() > 0) {
        relatorio_.setTitleLines({titulo_});
        relatorio_.setDocumentName(titulo_);
        habilitar(true);
        GrLancamentos->setCurrentIndex(GrLancamentos->model()->index(0, 0));
    }
    try {
        // The chosen origin and situation are remembered after every search that reaches the
        // database, even one with no rows. A write error is only reported.
        despesas::gravarEscolhas(DM().ini(), f.codOrigem, f.situacao);
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
    }
}

int TFrPesLancamentos::quantidade() const
{
    // Zero when there is no result, which the print and export buttons use to do nothing.
    return dados_ ? dados_->rowCount() : 0;
}

qint64 TFrPesLancamentos::idNaLinha(int linha) const
{
    if (!dados_) return 0;
    // `linha` is a row of the sorted view. It is mapped to the source row to read the id, and
    // gives 0 when out of range.
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 0));
    return i.isValid() ? dados_->linhas().valor(i.row(), CampoId).inteiro() : 0;
}

qint64 TFrPesLancamentos::idAtual() const
{
    const QModelIndex atual = GrLancamentos->currentIndex();
    return atual.isValid() ? idNaLinha(atual.row()) : 0;
}

std::vector<int> TFrPesLancamentos::ordemAtual() const
{
    // Source row numbers in the order the grid shows them, so the spreadsheet matches the screen's
    // sort.
    return dados_ ? linhasNaOrdem(ordem_->proxy()) : std::vector<int>{};
}

void TFrPesLancamentos::irParaId(qint64 id)
{
    if (!dados_ || id <= 0) return;
    // A linear search over the sorted rows. If the id is absent, the cursor stays where it was,
    // but the grid still gets focus.
    for (int i = 0; i < ordem_->proxy()->rowCount(); ++i)
        if (idNaLinha(i) == id) {
            const QModelIndex alvo = ordem_->proxy()->index(i, 0);
            GrLancamentos->setCurrentIndex(alvo);
            GrLancamentos->scrollTo(alvo);
            break;
        }
    GrLancamentos->setFocus();
}

void TFrPesLancamentos::abrirCadastro(qint64 id)
{
    auto &fr = telas().tela<TFrCadLanc>();
    fr.IdLancamento = id;
    fr.vRepetir = false;
    telas().mostrar(fr);
    // A new entry returns to the one saved last. If nothing was saved, `idGravado` is 0 and
    // `irParaId` does nothing.
    const qint64 voltar = id > 0 ? id : fr.idGravado();
    // The sort is cleared and the search run again, so the list shows the entry as it was saved.
    ordem_->limpar();
    BuLocalizarClick();
    irParaId(voltar);
}

void TFrPesLancamentos::BuNovoClick()
{
    abrirCadastro(0);
}

void TFrPesLancamentos::BuAlterarClick()
{
    const qint64 id = idAtual();
    if (id > 0) abrirCadastro(id);
}

void TFrPesLancamentos::marcar(bool pago)
{
    const QDateTime agora = keva::agora();
    // Nothing happens without a result or if the user does not confirm.
    if (!dados_ || !ConfirmaAlteracao()) return;
    std::vector<qint64> ids;
    // Selected rows are rows of the sorted view; `idNaLinha` maps each one to its entry.
    for (const QModelIndex &i : GrLancamentos->selectionModel()->selectedRows())
        ids.push_back(idNaLinha(i.row()));
    int n = 0;
    try {
        n = despesas::marcarPago(DM().bd(), ids, pago, agora);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // Shows the count that `marcarPago` returns, and the search then runs again to show the new
    // state.
    MsgInformacao(QStringLiteral("Número de lançamentos atualizados: %1").arg(n));
    BuLocalizarClick();
}

void TFrPesLancamentos::BuMarcarPagoClick()
{
    marcar(true);
}

void TFrPesLancamentos::BuMarcarNaoPagoClick()
{
    marcar(false);
}

void TFrPesLancamentos::BuImprimirClick()
{
    if (quantidade() == 0) return;
    // grouped by due date: the rows in the order they were read (due date, supplier)
    std::vector<int> ordem;
    // The grid's sort is ignored here; rows go in source order.
    for (int i = 0; i < quantidade(); ++i)
        ordem.push_back(i);
    relatorio_.setTitleLines({titulo_});
    relatorio_.setDocumentName(titulo_);
    // The report is configured after its title is set and before the preview.
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordem, tituloNaPlanilha), this);
}

void TFrPesLancamentos::BuExcelClick()
{
    if (quantidade() == 0) return;
    // Unlike printing, the spreadsheet follows the grid's current sort.
    GerarXLS(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), QStringLiteral("Pesquisa Lançamentos"));
    // After export, the cursor moves to the last row of the grid.
    GrLancamentos->setCurrentIndex(GrLancamentos->model()->index(GrLancamentos->model()->rowCount() - 1, 0));
}

void TFrPesLancamentos::BuFecharClick()
{
    reject();
}

} // namespace keva
