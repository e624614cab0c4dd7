/*
 * Builds the interest search dialog: a filter group, a sortable grid over the rows of one query
 * with fee, interest, fine and final totals, and a footer for ordering, editing, printing and
 * spreadsheet export. Every search goes through pesquisar, which turns the filters into a
 * pesquisa::FiltroCheque, runs the query from pesquisajuro::montarConsulta and loads the shared
 * FonteLinhas into the model, the totals and the report titles. Localizar runs that search, passes
 * every listed ID to pesquisajuro::recalcularEncargos and searches again, so the grid shows the
 * figures as stored afterwards. The printout follows ordemImpressa and groups by situation, while
 * the spreadsheet follows the grid's current sort.
 */
#include "operations/TFrPesJuro.h"

#include "cheques/PesquisaTela.h"
#include "cheques/TFrCheque.h"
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
#include "operations/PesquisaJuro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

namespace {

using namespace telapesquisa;
// Key column of each row; idNaLinha, irParaId and BuLocalizarClick read it to tell which cheque a
// row is.
const QString campoId = QStringLiteral("ID");
// Money format of the printout: thousands separator, two decimals, a minus sign on negatives.
const QString Valores = QStringLiteral("#,0.00;-#,0.00");

// Query field and grid title per column; the grid shows them in this order, and montarTela indexes
// this vector by grid column to size the columns.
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

// Gives the print and spreadsheet sources the grid title of a query field, looked up in this one
// column list.
QString tituloNaPlanilha(const QString &campo)
{
    return tituloDoCampo({&colunasJuro}, campo);
}

} // namespace

// The widgets and the report layout are built once here; titulo_ starts at the same default that
// pesquisar resets it to.
TFrPesJuro::TFrPesJuro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesJuro"));
    setWindowTitle(QStringLiteral("Pesquisa Cheques Recebidos com Juros"));
    setModal(true);
    montarTela();
    montarRelatorio();
    titulo_ = QStringLiteral("Relação de Cheques");
}

TFrPesJuro::~TFrPesJuro() = default;

void TFrPesJuro::montarTela()
{
    auto *gb = new QGroupBox(QStringLiteral("Opção de Pesquisa"), this);
    auto *g = new QGridLayout(gb);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    linhaTitular(gb, g, 250, EdTitular, EdCPF, EdCNPJ);

    auto *linhaConta = new QWidget(gb);
    auto *lc = new QHBoxLayout(linhaConta);
    lc->setContentsMargins(0, 0, 0, 0);
    EdAgencia = novoEdit(linhaConta, "EdAgencia", {}, 90);
    EdAgencia->setMaxLength(20);
    EdConta = novoEdit(linhaConta, "EdConta", {}, 120);
    EdConta->setMaxLength(20);
    EdCheque = novoEdit(linhaConta, "EdCheque", {}, 70);
    EdCheque->setMaxLength(6);
    // Each label takes its field as buddy, so the & mnemonic in the label text moves focus to that
    // field.
    for (auto [texto, campo] : {std::pair{QStringLiteral("A&gência"), EdAgencia}, std::pair{QStringLiteral("C&onta"), EdConta},
                                std::pair{QStringLiteral("Cheque Nº"), EdCheque}}) {
        auto *r = new QLabel(texto, linhaConta);
        r->setBuddy(campo);
        lc->addWidget(r);
        lc->addWidget(campo);
        lc->addSpacing(8);
    }
    lc->addStretch(1);
    g->addWidget(linhaConta, 1, 0, 1, 4);
    EdValor = novoEdit(gb, "EdValor", {}, 130);
    EdValor->setAlignment(Qt::AlignRight);
    EdValor->setPlaceholderText(QStringLiteral("R$ 0,00"));
    rotulo(g, 1, 4, QStringLiteral("&Valor"), EdValor);
    g->addWidget(EdValor, 1, 5);

    // Each periodo pairs a start and an end edit; pesquisar reads both texts as one range and
    // checks it for order.
    auto *pEmis = periodo(gb, EdEmissaoIni, "EdEmissaoIni", EdEmissaoFim, "EdEmissaoFim");
    rotulo(g, 2, 0, QStringLiteral("E&missão entre"), EdEmissaoIni);
    g->addWidget(pEmis, 2, 1);
    auto *pVenc = periodo(gb, EdVencimentoIni, "EdVencimentoIni", EdVencimentoFim, "EdVencimentoFim");
    rotulo(g, 2, 2, QStringLiteral("Vencimento entre"), EdVencimentoIni);
    g->addWidget(pVenc, 2, 3);
    auto *pCobr = periodo(gb, EdCobrancaIni, "EdCobrancaIni", EdCobrancaFim, "EdCobrancaFim");
    rotulo(g, 2, 4, QStringLiteral("Próxima Cobrança entre"), EdCobrancaIni);
    g->addWidget(pCobr, 2, 5, 1, 3);

    linhaOrigemDestino(gb, g, 3, CbOrigem, EdDestino, EdObservacao);

    CbSituacao = novaLista(gb, "CbSituacao");
    CbCliente = novaLista(gb, "CbCliente");
    CbCliente->setMinimumContentsLength(28);
    rotulo(g, 4, 0, QStringLiteral("&Situação"), CbSituacao);
    g->addWidget(CbSituacao, 4, 1);
    rotulo(g, 4, 2, QStringLiteral("&Cliente"), CbCliente);
    g->addWidget(CbCliente, 4, 3);
    BuLocalizar = novoBotao(gb, "BuLocalizar", QStringLiteral("Locali&zar"), QStyle::SP_FileDialogContentsView);
    g->addWidget(BuLocalizar, 4, 5);
    g->setColumnStretch(3, 1);

    auto *abas = new QTabWidget(this);
    auto *aba = new QWidget(abas);
    aba->setObjectName(QStringLiteral("TsJuro"));
    GrJuro = novaGrade(aba, "GrJuro");
    // configurarGrade puts a sort proxy between the grid and modelo_; every grid row must be
    // mapped through ordenacao_->proxy() to reach its row in dados_.
    modelo_ = new ModeloPesquisa(colunasJuro, this);
    ordenacao_ = configurarGrade(GrJuro, modelo_, false);
    GrJuro->setWordWrap(false);
    // Holder and client name columns get 200 pixels, every other column 95.
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const QString campo = colunasJuro[size_t(c)].campo;
        GrJuro->setColumnWidth(c, campo == QLatin1String("Nome") || campo == QLatin1String("NomeCliente") ? 200 : 95);
    }
    EdTotalTaxa = novoTotal(aba, "EdTotalTaxa");
    EdTotalJuro = novoTotal(aba, "EdTotalJuro");
    EdTotalMulta = novoTotal(aba, "EdTotalMulta");
    EdTotalFinal = novoTotal(aba, "EdTotalFinal");
    // Adds a plain label, its field and a 10-pixel gap to a row; used for the totals under the
    // grid and for the footer.
    auto rotulado = [](QHBoxLayout *l, QWidget *pai, const QString &texto, QLineEdit *campo) {
        l->addWidget(new QLabel(texto, pai));
        l->addWidget(campo);
        l->addSpacing(10);
    };
    {
        auto *l = new QVBoxLayout(aba);
        l->addWidget(GrJuro, 1);
        auto *t = new QHBoxLayout;
        rotulado(t, aba, QStringLiteral("Taxa"), EdTotalTaxa);
        rotulado(t, aba, QStringLiteral("Juro"), EdTotalJuro);
        rotulado(t, aba, QStringLiteral("Multa"), EdTotalMulta);
        rotulado(t, aba, QStringLiteral("Valor Final"), EdTotalFinal);
        t->addStretch(1);
        l->addLayout(t);
    }
    abas->addTab(aba, QStringLiteral("Resultado da Pesquisa com Juro"));

    // pesquisar maps index 1 of this list to Ordem::Vencimento and any other index to Ordem::Nome.
    CbOrdem = novaLista(this, "CbOrdem");
    CbOrdem->addItems(pesquisa::opcoesOrdem());
    EdRegistros = novoTotal(this, "EdRegistros");
    EdRegistros->setFixedWidth(80);
    EdTotal = novoTotal(this, "EdTotal");
    BuAlterar = novoBotao(this, "BuAlterar", QStringLiteral("&Alterar"), QStyle::SP_FileDialogDetailedView);
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("E&xcel"), QStyle::SP_FileDialogListView);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *rodape = new QHBoxLayout;
    auto *rOrdem = new QLabel(QStringLiteral("O&rdenar por"), this);
    rOrdem->setBuddy(CbOrdem);
    rodape->addWidget(rOrdem);
    rodape->addWidget(CbOrdem);
    rodape->addSpacing(10);
    rotulado(rodape, this, QStringLiteral("Registros"), EdRegistros);
    rotulado(rodape, this, QStringLiteral("Total"), EdTotal);
    rodape->addStretch(1);
    for (QPushButton *b : {BuAlterar, BuImprimir, BuExcel, BuFechar})
        rodape->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rolagemLateral(gb, this));
    layout->addWidget(abas, 1);
    layout->addLayout(rodape);
    resize(1000, 680);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrPesJuro::BuLocalizarClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrPesJuro::BuAlterarClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesJuro::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesJuro::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    // A new order runs the search again, except while carregando_ is set during FormShow, so
    // filling the lists does not fire a query.
    connect(CbOrdem, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            CbOrdemChange();
    });
    // A double-click edits only when Alterar is enabled, which pesquisar does only after a search
    // returned rows.
    connect(GrJuro, &QTableView::doubleClicked, this, [this] {
        if (BuAlterar->isEnabled())
            BuAlterarClick();
    });
    NavegacaoTeclado::instalar(this);
}

void TFrPesJuro::montarRelatorio()
{
    using namespace report;
    relatorio_.setDocumentName(QStringLiteral("Relação de Cheques"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    // weights in millimetres of the 197 mm between the margins; the bold titles fit whole
    relatorio_.setColumns({
        Column(QStringLiteral("Ban"), QStringLiteral("Banco"), 8),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 16),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 16, Align::Right),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 16),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 22, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 20, Align::Right, Valores),
        Column(QStringLiteral("Juro"), QStringLiteral("ValorJuro"), 17, Align::Right, Valores),
        Column(QStringLiteral("Multa"), QStringLiteral("ValorMulta"), 15, Align::Right, Valores),
        Column(QStringLiteral("Taxa"), QStringLiteral("ValorTaxa"), 14, Align::Right, Valores),
        Column(QStringLiteral("Total"), QStringLiteral("ValorFinal"), 20, Align::Right, Valores),
        Column(QStringLiteral("Correntista"), QStringLiteral("Nome"), 33).wrapped(),
    });
    // Adds five sum cells at columns 5 to 9, so each sum sits under its own column: Valor under
    // column 5 through ValorFinal under Total at column 9. The situation footer and the summary
    // both use it.
    auto somas = [](Band &b) {
        const char *campos[] = {"Valor", "ValorJuro", "ValorMulta", "ValorTaxa", "ValorFinal"};
        for (int i = 0; i < 5; ++i)
            b.add(Cell::sum(QString::fromLatin1(campos[i]), Valores).at(5 + i).right());
    };
    // Rows are grouped on DESC_SIT; ordemImpressa sorts by that field first, so all rows of one
    // situation arrive together under one header and footer.
    Group &sit = relatorio_.addGroup(QStringLiteral("DESC_SIT"));
    sit.header.bold = true;
    sit.header.spaceBeforeMm = 2;
    sit.header.add(Cell::computed([](const Context &c) {
                       return QVariant(QStringLiteral("Situação ") + c.value(QStringLiteral("DESC_SIT")).toString());
                   }).at(0, 5));
    sit.footer.ruleAbove = true;
    sit.footer.bold = true;
    somas(sit.footer);
    // The summary holds the cheque count at column 3, the word Total right-aligned at column 4 and
    // the five sums after it.
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.spaceBeforeMm = 2;
    s.add(Cell::label(QStringLiteral("Número de Cheques")).at(0, 3));
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(3));
    s.add(Cell::label(QStringLiteral("Total")).at(4).right());
    somas(s);
    relatorio_.standardPageFooter();
}

// Only non-spontaneous shows, those asked for by the program, run FormShow; a show coming from the
// window system, such as restoring a minimized window, keeps filters and results.
void TFrPesJuro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Every close (Fechar, Esc or accept) runs FormClose first, so the sort and the rows are dropped
// before the dialog goes.
void TFrPesJuro::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

// Each show reloads situation, origin and client lists with the choices saved in the ini section,
// disables the row actions and empties the grid; carregando_ keeps list changes from searching
// meanwhile.
void TFrPesJuro::FormShow()
{
    carregando_ = true;
    carregarListas(CbSituacao, CbOrigem, CbCliente, lerEscolhasIni(pesquisa::SecaoCheques));
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    fecharLista();
    // the texts of the last search go; its dates stay
    for (QLineEdit *e : {EdTitular, EdCPF, EdCNPJ, EdCheque, EdConta, EdAgencia, EdDestino, EdObservacao})
        e->clear();
    carregando_ = false;
    EdTitular->setFocus();
}

// Clears the sort, then the rows and totals, leaving the dialog empty for its next show.
void TFrPesJuro::FormClose()
{
    ordenacao_->limpar();
    fecharLista();
}

// Closes the model, drops the shared row source, zeroes totais_ and blanks the six total fields,
// so count, totals and grid always agree after a failure.
void TFrPesJuro::fecharLista()
{
    modelo_->fechar();
    dados_.reset();
    totais_ = {};
    for (QLineEdit *e : {EdRegistros, EdTotal, EdTotalTaxa, EdTotalJuro, EdTotalMulta, EdTotalFinal})
        e->clear();
}

// Sort, row actions and title are reset before anything is read, so a search that fails at any
// step leaves nothing that acts on old rows.
bool TFrPesJuro::pesquisar()
{
    ordenacao_->limpar();
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    titulo_ = QStringLiteral("Relação de Cheques");

    pesquisa::FiltroCheque f;
    f.titular = EdTitular->text();
    f.cpf = EdCPF->text();
    f.cnpj = EdCNPJ->text();
    f.agencia = EdAgencia->text();
    f.conta = EdConta->text();
    f.numero = EdCheque->text();
    // An empty value field means no value filter; a non-empty text that Money::parse rejects
    // empties the list, shows the text in a message, focuses the field and fails the search.
    const QString valor = EdValor->text().trimmed();
    if (!valor.isEmpty()) {
        const auto m = Money::parse(valor);
        if (!m) {
            fecharLista();
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(valor));
            EdValor->setFocus();
            return false;
        }
        f.valor = *m;
    }
    f.vencimento = {EdVencimentoIni->text(), EdVencimentoFim->text()};
    f.emissao = {EdEmissaoIni->text(), EdEmissaoFim->text()};
    f.cobranca = {EdCobrancaIni->text(), EdCobrancaFim->text()};
    f.codOrigem = int(CbOrigem->currentData().toLongLong());
    f.nomeOrigem = CbOrigem->currentText();
    f.destino = EdDestino->text();
    f.observacao = EdObservacao->text();
    f.codSituacao = int(CbSituacao->currentData().toLongLong());
    f.nomeSituacao = CbSituacao->currentText();
    f.codCliente = CbCliente->currentData().toLongLong();
    f.nomeCliente = CbCliente->currentText();
    f.ordem = CbOrdem->currentIndex() == 1 ? pesquisa::Ordem::Vencimento : pesquisa::Ordem::Nome;
    // One value of today serves the period checks and montarConsulta, so both work with the same
    // day.
    const QDate dia = hoje();
    // Each range is flagged by pesquisa::invertido against dia and paired with its end field; if
    // PeriodosEmOrdem returns false the list is emptied and the search fails.
    if (!PeriodosEmOrdem({{pesquisa::invertido(f.vencimento, dia), EdVencimentoFim},
                          {pesquisa::invertido(f.emissao, dia), EdEmissaoFim},
                          {pesquisa::invertido(f.cobranca, dia), EdCobrancaFim}})) {
        fecharLista();
        return false;
    }

    const pesquisa::Consulta c = pesquisajuro::montarConsulta(f, dia);
    // A database error empties the list, shows the message and fails the search with the buttons
    // still disabled.
    try {
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        fecharLista();
        MsgErro(e.mensagem());
        return false;
    }
    modelo_->carregar(dados_);
    // Totals are taken over all loaded rows, in query order, and shown in the total fields.
    totais_ = pesquisa::totalizar(dados_->linhas());
    mostrarTotais();
    titulo_ = c.titulo;
    // Only a non-empty result sets the report titles, enables Alterar, Imprimir and Excel and
    // selects the first grid row; an empty result keeps them disabled from the start of the
    // search.
    if (dados_->rowCount() > 0) {
        relatorio_.setTitleLines({titulo_});
        relatorio_.setDocumentName(titulo_);
        BuAlterar->setEnabled(true);
        BuImprimir->setEnabled(true);
        BuExcel->setEnabled(true);
        GrJuro->setCurrentIndex(GrJuro->model()->index(0, 0));
    }
    // The situation and origin choices are saved after every successful query, even one with no
    // rows.
    gravarEscolhasIni(pesquisa::SecaoCheques, f.codSituacao, f.codOrigem);
    return true;
}

// A failed or empty search stops before any recomputation; otherwise the ID of every loaded row,
// in query order, is sent for recomputation and the list is read again.
void TFrPesJuro::BuLocalizarClick()
{
    if (!pesquisar() || quantidade() == 0)
        return;
    std::vector<qint64> ids;
    const Linhas &l = dados_->linhas();
    const int c = l.indice(campoId);
    ids.reserve(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i)
        ids.push_back(l.valor(i, c).inteiro());
    try {
        pesquisajuro::recalcularEncargos(DM().bd(), ids, lerConfigJuro(DM()), hoje());
    } catch (const ErroBanco &e) {
        // nothing was written: the list shows the figures as they were
        MsgErro(e.mensagem());
        return;
    }
    // Reloads the list so it shows the recomputed figures; its result is not checked here, since
    // pesquisar shows its own errors.
    pesquisar();
}

void TFrPesJuro::CbOrdemChange()
{
    pesquisar();
}

void TFrPesJuro::mostrarTotais()
{
    EdRegistros->setText(QString::number(totais_.registros));
    EdTotal->setText(totais_.total.formatCurrency());
    EdTotalTaxa->setText(totais_.taxa.formatCurrency());
    EdTotalJuro->setText(totais_.juro.formatCurrency());
    EdTotalMulta->setText(totais_.multa.formatCurrency());
    EdTotalFinal->setText(totais_.valorFinal.formatCurrency());
}

// Number of loaded rows; 0 before any search or after fecharLista.
int TFrPesJuro::quantidade() const
{
    return dados_ ? dados_->rowCount() : 0;
}

// linha is a grid row; it is mapped through the sort proxy to its row in dados_. No data, or a row
// outside the grid, gives 0.
qint64 TFrPesJuro::idNaLinha(int linha) const
{
    if (!dados_)
        return 0;
    const QSortFilterProxyModel *proxy = ordenacao_->proxy();
    const QModelIndex i = proxy->mapToSource(proxy->index(linha, 0));
    return i.isValid() ? dados_->linhas().valor(i.row(), campoId).inteiro() : 0;
}

// ID of the grid's current row; 0 with no current cell.
qint64 TFrPesJuro::idAtual() const
{
    const QModelIndex atual = GrJuro->currentIndex();
    return atual.isValid() ? idNaLinha(atual.row()) : 0;
}

// Scans the rows in query order for the ID, maps the found row back through the proxy to its grid
// position, then selects it and scrolls to it. With no data or an ID of 0 or less nothing changes;
// otherwise the grid gets focus even when the ID is absent.
void TFrPesJuro::irParaId(qint64 id)
{
    if (!dados_ || id <= 0)
        return;
    const Linhas &l = dados_->linhas();
    const int c = l.indice(campoId);
    for (int i = 0; i < l.quantidade(); ++i)
        if (l.valor(i, c).inteiro() == id) {
            const QSortFilterProxyModel *proxy = ordenacao_->proxy();
            const QModelIndex alvo = proxy->mapFromSource(proxy->sourceModel()->index(i, 0));
            GrJuro->setCurrentIndex(alvo);
            GrJuro->scrollTo(alvo);
            break;
        }
    GrJuro->setFocus();
}

// Opens the cheque form for the current row's cheque and client, then searches again and reselects
// the same cheque, since the edit may change its row or position. A row with no ID does nothing.
void TFrPesJuro::BuAlterarClick()
{
    const qint64 id = idAtual();
    if (id <= 0)
        return;
    // The current cell is mapped to its row in dados_ so that COD_CLI comes from the same row as
    // the ID; a code of 0 or less leaves Cliente empty.
    const QModelIndex atual = ordenacao_->proxy()->mapToSource(GrJuro->currentIndex());
    const qint64 codCli = dados_->linhas().valor(atual.row(), QStringLiteral("COD_CLI")).inteiro();
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Pesquisa");
    fr.IDCheque = QString::number(id);
    fr.Cliente = codCli > 0 ? QString::number(codCli) : QString();
    fr.Tag = 2;
    telas().mostrar(fr);
    pesquisar();
    irParaId(id);
}

// Row indexes of dados_ sorted by situation text, then due date, then cheque number compared as
// text. For example, rows with situations B, A, A give the two A rows first, the earlier due date
// leading. stable_sort keeps query order for full ties.
std::vector<int> TFrPesJuro::ordemImpressa() const
{
    std::vector<int> ordem;
    if (!dados_)
        return ordem;
    const Linhas &l = dados_->linhas();
    const int sit = l.indice(QStringLiteral("DESC_SIT")), venc = l.indice(QStringLiteral("Vencimento")),
              num = l.indice(QStringLiteral("Cheque"));
    for (int i = 0; i < l.quantidade(); ++i)
        ordem.push_back(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const QString sa = l.valor(a, sit).texto(), sb = l.valor(b, sit).texto();
        if (sa != sb)
            return sa < sb;
        const QDate va = l.valor(a, venc).data(), vb = l.valor(b, venc).data();
        if (va != vb)
            return va < vb;
        return l.valor(a, num).texto() < l.valor(b, num).texto();
    });
    return ordem;
}

// Refreshes titles from titulo_, applies the shared report settings and previews the rows in
// ordemImpressa order, whatever the grid's sort is.
void TFrPesJuro::BuImprimirClick()
{
    if (quantidade() == 0)
        return;
    relatorio_.setTitleLines({titulo_});
    relatorio_.setDocumentName(titulo_);
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordemImpressa(), tituloNaPlanilha), this);
}

// Walks the proxy's rows to collect source rows in the grid's displayed order, so the spreadsheet
// matches what is on screen; afterwards the last grid row becomes current.
void TFrPesJuro::BuExcelClick()
{
    if (quantidade() == 0)
        return;
    std::vector<int> ordem;
    const QSortFilterProxyModel *proxy = ordenacao_->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    GerarXLS(FontePesquisa(*dados_, ordem, tituloNaPlanilha), QStringLiteral("Pesquisa Juros"));
    GrJuro->setCurrentIndex(GrJuro->model()->index(GrJuro->model()->rowCount() - 1, 0));
}

} // namespace keva
