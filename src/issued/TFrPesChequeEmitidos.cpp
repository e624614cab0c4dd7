/*
 * Search dialog for issued cheques. montarTela builds the filters, buttons, grid and totals once.
 * FormShow refills the combos from the database and the remembered choices each time the program
 * shows the screen. BuLocalizarClick turns the fields into a FiltroPesquisa, checks the value and
 * the three date periods, runs the query built by emitidos::montarPesquisa, keeps the rows in
 * dados_ and loads them into modelo_. The grid shows modelo_ through the sort proxy of ordenacao_,
 * so printing, the spreadsheet, irPara and BuAlterarClick all map rows through that proxy.
 * carregando_ keeps a change of CbOrdem from starting a search while FormShow is filling the
 * screen.
 */
#include "issued/TFrPesChequeEmitidos.h"

#include "cheques/PesquisaTela.h"
#include "common/report/FonteLinhas.h"
#include "common/report/GerarXLS.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "data/TDM.h"
#include "issued/ListasEmitidos.h"
#include "issued/PesquisaEmitidos.h"
#include "issued/TFrChequeEmitido.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

using namespace telapesquisa;

namespace {

// Grid columns as data field and header. tituloNaPlanilha reads the same list, so a header changed
// here also changes in the printout and the spreadsheet.
const std::vector<ColunaPesquisa> colunas{
    {QStringLiteral("CONTA_CON"), QStringLiteral("Conta")},
    {QStringLiteral("NumeroCheque"), QStringLiteral("Cheque")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
    {QStringLiteral("Destino"), QStringLiteral("Destino")},
    {QStringLiteral("NomeFor"), QStringLiteral("Nome Destinatário")},
    {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
    {QStringLiteral("DataDeposito"), QStringLiteral("Pagamento")},
};

// Passed to FontePesquisa so that printing and the spreadsheet get their headers from colunas, not
// from the raw field names.
QString tituloNaPlanilha(const QString &campo)
{
    return tituloDoCampo({&colunas}, campo);
}

} // namespace

TFrPesChequeEmitidos::TFrPesChequeEmitidos(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesChequeEmitidos"));
    setWindowTitle(QStringLiteral("Pesquisa Cheques Emitidos"));
    setModal(true);
    montarTela();
    // Runs while titulo_ is still empty, so montarRelatorio falls back to its own literal for the
    // document name.
    montarRelatorio();
    titulo_ = QStringLiteral("Relação de Cheques");
}

TFrPesChequeEmitidos::~TFrPesChequeEmitidos() = default;

void TFrPesChequeEmitidos::montarTela()
{
    auto *gb = new QGroupBox(QStringLiteral("Filtros"), this);
    auto *g = new QGridLayout(gb);
    CbConta = novaLista(gb, "CbConta");
    CbConta->setMinimumContentsLength(40);
    rotulo(g, 0, 0, QStringLiteral("C&onta"), CbConta);
    g->addWidget(CbConta, 0, 1, 1, 3);
    EdNumCheque = novoEdit(gb, "EdNumCheque", {}, 90);
    EdNumCheque->setMaxLength(6);
    TeclaNumerica::instalar(EdNumCheque);
    rotulo(g, 1, 0, QStringLiteral("Cheque Nº"), EdNumCheque);
    g->addWidget(EdNumCheque, 1, 1);
    EdValor = novoEdit(gb, "EdValor", {}, 130);
    EdValor->setAlignment(Qt::AlignRight);
    rotulo(g, 1, 2, QStringLiteral("&Valor"), EdValor);
    g->addWidget(EdValor, 1, 3);
    auto *pv = periodo(gb, EdVencimentoIni, "EdVencimentoIni", EdVencimentoFim, "EdVencimentoFim");
    rotulo(g, 2, 0, QStringLiteral("Vencimento entre"), EdVencimentoIni);
    g->addWidget(pv, 2, 1);
    auto *pe = periodo(gb, EdEmissaoIni, "EdEmissaoIni", EdEmissaoFim, "EdEmissaoFim");
    rotulo(g, 2, 2, QStringLiteral("E&missão entre"), EdEmissaoIni);
    g->addWidget(pe, 2, 3);
    auto *pp = periodo(gb, EdPagoIni, "EdPagoIni", EdPagoFim, "EdPagoFim");
    rotulo(g, 3, 0, QStringLiteral("&Pago entre"), EdPagoIni);
    g->addWidget(pp, 3, 1);
    EdDestino = novoEdit(gb, "EdDestino");
    EdDestino->setMaxLength(200);
    rotulo(g, 3, 2, QStringLiteral("&Destino"), EdDestino);
    g->addWidget(EdDestino, 3, 3);
    CbSituacao = novaLista(gb, "CbSituacao");
    rotulo(g, 4, 0, QStringLiteral("&Situação"), CbSituacao);
    g->addWidget(CbSituacao, 4, 1);
    CbDestinatario = novaLista(gb, "CbDestinatario");
    rotulo(g, 4, 2, QStringLiteral("Destina&tário"), CbDestinatario);
    g->addWidget(CbDestinatario, 4, 3);
    CbOrdem = novaLista(gb, "CbOrdem");
    CbOrdem->addItems(emitidos::opcoesOrdemPesquisa());
    // Index 1 is the second option, which BuLocalizarClick reads as vencimento order. The
    // currentIndexChanged connection is made further down, so this does not start a search.
    CbOrdem->setCurrentIndex(1);
    rotulo(g, 5, 0, QStringLiteral("Ordenar por"), CbOrdem);
    g->addWidget(CbOrdem, 5, 1);
    g->setColumnStretch(3, 1);

    BuLocalizar = novoBotao(this, "BuLocalizar", QStringLiteral("&Localizar"), QStyle::SP_FileDialogContentsView);
    BuAlterar = novoBotao(this, "BuAlterar", QStringLiteral("&Alterar"));
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"));
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("Excel"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BuLocalizar, BuAlterar, BuImprimir, BuExcel})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);

    GrPesquisa = novaGrade(this, "GrPesquisa");
    modelo_ = new ModeloPesquisa(colunas, this);
    // ordenacao_ sorts the grid by clicked header. The row numbers it shows differ from those of
    // dados_, so every row lookup below goes through its proxy.
    ordenacao_ = configurarGrade(GrPesquisa, modelo_, true);

    EdRegistros = novoTotal(this, "EdRegistros");
    EdTotal = novoTotal(this, "EdTotal");
    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(new QLabel(QStringLiteral("Registros"), this));
    totais->addWidget(EdRegistros);
    totais->addWidget(new QLabel(QStringLiteral("Total"), this));
    totais->addWidget(EdTotal);

    auto *v = new QVBoxLayout(this);
    v->addWidget(gb);
    v->addLayout(botoes);
    v->addWidget(GrPesquisa, 1);
    v->addLayout(totais);
    resize(1000, 640);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrPesChequeEmitidos::BuLocalizarClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrPesChequeEmitidos::BuAlterarClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesChequeEmitidos::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesChequeEmitidos::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrPesChequeEmitidos::BuFecharClick);
    // A new order runs the whole search again, except while carregando_ is set.
    connect(CbOrdem, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_) CbOrdemChange();
    });
    // BuAlterar is only enabled after a search that returned rows, so a double-click on an empty
    // grid does nothing.
    connect(GrPesquisa, &QTableView::doubleClicked, this, [this] {
        if (BuAlterar->isEnabled()) BuAlterarClick();
    });
    NavegacaoTeclado::instalar(this);
}

void TFrPesChequeEmitidos::montarRelatorio()
{
    using namespace report;
    // The constructor calls this before it sets titulo_, so this literal is the name the report
    // gets at first.
    relatorio_.setDocumentName(titulo_.isEmpty() ? QStringLiteral("Relação de Cheques") : titulo_);
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    relatorio_.setColumns({
        Column(QStringLiteral("Conta"), QStringLiteral("CONTA_CON"), 22),
        Column(QStringLiteral("Cheque"), QStringLiteral("NumeroCheque"), 14),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 22, Align::Right, QStringLiteral("#,0.00;-#,0.00")),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 20, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Situação"), QStringLiteral("DESC_SIT"), 25),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 47).wrapped(),
        Column(QStringLiteral("Destinatário"), QStringLiteral("NomeFor"), 47).wrapped(),
    });
    // Summary band: the sum of Valor under the third column and the row count at the sixth.
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Valor Total")).at(0, 2));
    s.add(Cell::sum(QStringLiteral("Valor"), QStringLiteral("$#,0.00;-$#,0.00")).at(2).right());
    s.add(Cell::label(QStringLiteral("Número de Cheques")).at(4).right());
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(5));
    relatorio_.standardPageFooter();
}

void TFrPesChequeEmitidos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. These keep the filters and the list. Only a show requested by the program resets
    // the screen.
    if (!event->spontaneous())
        FormShow();
}

// accept() and reject() both end up here, so every way of closing clears the sort and the list
// before the dialog closes.
void TFrPesChequeEmitidos::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

int TFrPesChequeEmitidos::quantidade() const
{
    // Zero before the first search and after fecharLista, which is how printing and the
    // spreadsheet refuse an empty list.
    return dados_ ? dados_->rowCount() : 0;
}

void TFrPesChequeEmitidos::FormShow()
{
    carregando_ = true;
    emitidos::EscolhasPesquisa escolhas;
    // If the ini file cannot be read, the message is shown and the default-constructed choices are
    // used.
    try {
        escolhas = emitidos::lerEscolhas(DM().ini());
    } catch (const std::exception &e) {
        MsgErro(QString::fromStdString(e.what()));
    }
    for (QComboBox *c : {CbConta, CbSituacao, CbDestinatario})
        c->clear();
    // A database error leaves the combos filled only up to the failing step. The screen still
    // opens.
    try {
        BancoDados &bd = DM().bd();
        carregarContas(CbConta, emitidos::FormatoConta::Lista, QStringLiteral("Todas"));
        carregarLista(CbSituacao, situacoes(bd));
        CbDestinatario->addItem(QStringLiteral("Todos"), QVariant::fromValue(qint64(0)));
        const Linhas d = emitidos::destinatarios(bd);
        for (int i = 0; i < d.quantidade(); ++i)
            CbDestinatario->addItem(d.valor(i, 1).texto(), QVariant::fromValue(d.valor(i, 0).inteiro()));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    CbConta->setCurrentIndex(0);
    // Only the situation and the recipient come back from the ini file. The account is set to its
    // first entry.
    escolher(CbSituacao, escolhas.situacao);
    escolher(CbDestinatario, escolhas.destinatario);
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    // Drops the previous results and totals. The value and date fields keep their text.
    fecharLista();
    EdNumCheque->clear();
    EdDestino->clear();
    carregando_ = false;
    CbConta->setFocus();
}

void TFrPesChequeEmitidos::FormClose()
{
    // Clears the sort so that the next search shows rows in the query's order.
    ordenacao_->limpar();
    fecharLista();
}

void TFrPesChequeEmitidos::fecharLista()
{
    // Empties the grid, drops this screen's hold on the rows and clears both totals. After this,
    // quantidade() gives 0.
    modelo_->fechar();
    dados_.reset();
    EdRegistros->clear();
    EdTotal->clear();
}

void TFrPesChequeEmitidos::BuLocalizarClick()
{
    // Starts each search from the query's order and with the actions disabled, so a search that
    // fails or returns nothing leaves Alterar, Imprimir and Excel off.
    ordenacao_->limpar();
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    titulo_ = QStringLiteral("Relação de Cheques");

    emitidos::FiltroPesquisa f;
    f.numero = EdNumCheque->text();
    // An empty value means no value filter. Any other text must parse as Money, or the search
    // stops with the list closed and the focus back on the field.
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
    f.pago = {EdPagoIni->text(), EdPagoFim->text()};
    f.conta = CbConta->currentData().toLongLong();
    f.nomeConta = CbConta->currentText();
    f.destino = EdDestino->text();
    f.codSituacao = int(CbSituacao->currentData().toLongLong());
    f.nomeSituacao = CbSituacao->currentText();
    f.codDestinatario = CbDestinatario->currentData().toLongLong();
    f.nomeDestinatario = CbDestinatario->currentText();
    // Index 0 of CbOrdem means account order. Any other index means vencimento order.
    f.ordem = CbOrdem->currentIndex() == 0 ? emitidos::OrdemPesquisa::Conta : emitidos::OrdemPesquisa::Vencimento;
    const QDate dia = hoje();
    // Each period goes with the end field that takes the focus if its start is after its end.
    // Today's date is passed to pesquisa::invertido along with the period. One inverted period
    // stops the search.
    if (!PeriodosEmOrdem({{pesquisa::invertido(f.vencimento, dia), EdVencimentoFim},
                          {pesquisa::invertido(f.emissao, dia), EdEmissaoFim},
                          {pesquisa::invertido(f.pago, dia), EdPagoFim}})) {
        fecharLista();
        return;
    }

    // Gives the SQL, its parameters and the title of the search from the filter and today's date.
    const emitidos::ConsultaPesquisa c = emitidos::montarPesquisa(f, dia);
    try {
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        fecharLista();
        MsgErro(e.mensagem());
        return;
    }
    modelo_->carregar(dados_);
    // Counts rows and adds their values with pesquisa::totalizar, which is given the "Cheque"
    // column.
    const pesquisa::Totais t = pesquisa::totalizar(dados_->linhas(), QStringLiteral("Cheque"));
    EdRegistros->setText(QString::number(t.registros));
    EdTotal->setText(t.total.formatCurrency());
    titulo_ = c.titulo;
    // With rows, the report takes the new title and the first row becomes current, so Alterar has
    // a row to work on right away.
    if (dados_->rowCount() > 0) {
        relatorio_.setTitleLines({titulo_});
        relatorio_.setDocumentName(titulo_);
        BuAlterar->setEnabled(true);
        BuImprimir->setEnabled(true);
        BuExcel->setEnabled(true);
        GrPesquisa->setCurrentIndex(GrPesquisa->model()->index(0, 0));
    }
    // Only the situation is written back to the ini file here, and only after a search that got
    // past the database query. A failure to write shows a message but keeps the results.
    try {
        emitidos::gravarSituacao(DM().ini(), f.codSituacao);
    } catch (const std::exception &e) {
        MsgErro(QString::fromStdString(e.what()));
    }
}

// There is no sorting on the client side for CbOrdem: the order is part of the SQL, so the search
// runs again.
void TFrPesChequeEmitidos::CbOrdemChange()
{
    BuLocalizarClick();
}

// Returns the source row numbers in the order the grid shows them. For example, if the proxy shows
// source rows 2, 0, 1, the result is {2, 0, 1}. It is empty when there is no data.
std::vector<int> TFrPesChequeEmitidos::ordemAtual() const
{
    std::vector<int> ordem;
    if (!dados_)
        return ordem;
    const QSortFilterProxyModel *proxy = ordenacao_->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    return ordem;
}

// Finds the first row whose COD_CON and Cheque match, maps it through the proxy, then selects it
// and scrolls to it. If no row matches, the selection stays where it was, and the grid gets the
// focus either way.
void TFrPesChequeEmitidos::irPara(qint64 conta, qint64 numero)
{
    if (!dados_)
        return;
    const Linhas &l = dados_->linhas();
    const int cc = l.indice(QStringLiteral("COD_CON"));
    const int cn = l.indice(QStringLiteral("Cheque"));
    for (int i = 0; i < l.quantidade(); ++i)
        if (l.valor(i, cc).inteiro() == conta && l.valor(i, cn).inteiro() == numero) {
            const QModelIndex alvo = ordenacao_->proxy()->mapFromSource(modelo_->index(i, 0));
            GrPesquisa->setCurrentIndex(alvo);
            GrPesquisa->scrollTo(alvo);
            break;
        }
    GrPesquisa->setFocus();
}

// Reads the account and the number from the source row, not from the displayed one. Opens the
// entry screen on them with Tag 1. When that call returns, it runs the search again with the
// current filters so that any edits appear, and reselects the cheque, since the new search moves
// the selection to the first row.
void TFrPesChequeEmitidos::BuAlterarClick()
{
    const QModelIndex atual = GrPesquisa->currentIndex();
    if (!dados_ || !atual.isValid())
        return;
    const int linha = ordenacao_->proxy()->mapToSource(atual).row();
    const Linhas &l = dados_->linhas();
    const qint64 conta = l.valor(linha, QStringLiteral("COD_CON")).inteiro();
    const qint64 numero = l.valor(linha, QStringLiteral("Cheque")).inteiro();

    auto &fr = telas().tela<TFrChequeEmitido>();
    fr.CodConta = conta;
    fr.NumCheque = numero;
    fr.Tag = 1;
    telas().mostrar(fr);

    BuLocalizarClick();
    irPara(conta, numero);
}

// The preview follows the grid's current sort through ordemAtual. It uses the title of the last
// search that reached the database.
void TFrPesChequeEmitidos::BuImprimirClick()
{
    if (quantidade() == 0)
        return;
    relatorio_.setTitleLines({titulo_});
    relatorio_.setDocumentName(titulo_);
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), this);
}

void TFrPesChequeEmitidos::BuExcelClick()
{
    if (quantidade() == 0)
        return;
    // Uses the same rows, order and headers as the printout.
    GerarXLS(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), QStringLiteral("Pesquisa Cheques Emitidos"));
}

void TFrPesChequeEmitidos::BuFecharClick()
{
    // reject() goes through done(), so FormClose runs here too.
    reject();
}

} // namespace keva
