/*
 * Dialog that searches received cheques and bills in one list. BuLocalizarClick reads the filter
 * widgets into a pesquisa::FiltroCheque, checks the value and the date ranges, runs the statement
 * from montarConsultaChequesTitulos and keeps the rows in dados_. The grid model, the totals, the
 * printout and the export all read those rows. The grid shows them through the sorting proxy of
 * ordem_, so a view row is mapped back to dados_ before its Tela and id are read. FormShow runs on
 * each show the program asks for, and FormClose runs from done; both empty the list.
 */
#include "titulos/TFrPesChequeTitulos.h"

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
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

using namespace telapesquisa;

// Each entry pairs a query column with its grid header, in grid column order. The same list gives
// FontePesquisa its headers through tituloNaPlanilha, for both the printout and the export.
const std::vector<ColunaPesquisa> colunas{
    {QStringLiteral("Tela"), QStringLiteral("T")},
    {QStringLiteral("Nome"), QStringLiteral("Titular")},
    {QStringLiteral("Banco"), QStringLiteral("Ban")},
    {QStringLiteral("Conta"), QStringLiteral("Conta")},
    {QStringLiteral("Cheque"), QStringLiteral("Número")},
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

QString tituloNaPlanilha(const QString &campo)
{
    return tituloDoCampo({&colunas}, campo);
}

} // namespace

TFrPesChequeTitulos::TFrPesChequeTitulos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesChequeTitulos"));
    setWindowTitle(QStringLiteral("Pesquisa Cheques Recebidos + Títulos"));
    montarTela();
    montarRelatorio();
}

TFrPesChequeTitulos::~TFrPesChequeTitulos() = default;

void TFrPesChequeTitulos::montarTela()
{
    // Filters: created in the order of the screen, which is also the tab order.
    auto *gbFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto *g = new QGridLayout(gbFiltros);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    // linhaTitular creates EdTitular, EdCPF and EdCNPJ through its reference arguments and lays
    // them out, so those members are usable only after this call.
    linhaTitular(gbFiltros, g, 200, EdTitular, EdCPF, EdCNPJ);

    auto *linha = new QWidget(gbFiltros);
    auto *lc = new QHBoxLayout(linha);
    lc->setContentsMargins(0, 0, 0, 0);
    // This one field feeds f.numero, which matches a cheque number or, in the bill rows, the bill
    // number. Input is capped at 6 characters.
    EdCheque = novoEdit(linha, "EdCheque", {}, 80);
    EdCheque->setMaxLength(6);
    EdAgencia = novoEdit(linha, "EdAgencia", {}, 70);
    EdAgencia->setMaxLength(20);
    EdConta = novoEdit(linha, "EdConta", {}, 120);
    EdConta->setMaxLength(20);
    // Each label becomes the buddy of its edit, so a mnemonic such as A&gência moves focus to that
    // edit.
    auto par = [&](const QString &texto, QLineEdit *campo) {
        auto *r = new QLabel(texto, linha);
        r->setBuddy(campo);
        lc->addWidget(r);
        lc->addWidget(campo);
        lc->addSpacing(8);
    };
    par(QStringLiteral("Cheque Nº"), EdCheque);
    par(QStringLiteral("A&gência"), EdAgencia);
    par(QStringLiteral("C&onta"), EdConta);
    lc->addStretch(1);
    g->addWidget(linha, 1, 0, 1, 4);
    EdValor = novoEdit(gbFiltros, "EdValor", {}, 130);
    EdValor->setAlignment(Qt::AlignRight);
    rotulo(g, 1, 4, QStringLiteral("&Valor"), EdValor);
    g->addWidget(EdValor, 1, 5);

    auto *pEmis = periodo(gbFiltros, EdEmissaoIni, "EdEmissaoIni", EdEmissaoFim, "EdEmissaoFim");
    rotulo(g, 2, 0, QStringLiteral("E&missão entre"), EdEmissaoIni);
    g->addWidget(pEmis, 2, 1);
    auto *pVenc = periodo(gbFiltros, EdVencimentoIni, "EdVencimentoIni", EdVencimentoFim, "EdVencimentoFim");
    rotulo(g, 2, 2, QStringLiteral("Vencimento entre"), EdVencimentoIni);
    g->addWidget(pVenc, 2, 3);
    // The label and the period sit in one panel, so FormShow can show or hide the whole
    // next-collection filter with a single setVisible.
    PnCobranca = new QWidget(gbFiltros);
    PnCobranca->setObjectName(QStringLiteral("PnCobranca"));
    {
        auto *l = new QHBoxLayout(PnCobranca);
        l->setContentsMargins(0, 0, 0, 0);
        auto *r = new QLabel(QStringLiteral("Próxima Cobrança entre"), PnCobranca);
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

    linhaOrigemDestino(gbFiltros, g, 4, CbOrigem, EdDestino, EdObservacao);

    CbSituacao = novaLista(gbFiltros, "CbSituacao");
    CbCliente = novaLista(gbFiltros, "CbCliente");
    CbCliente->setMinimumContentsLength(28);
    rotulo(g, 5, 0, QStringLiteral("&Situação"), CbSituacao);
    g->addWidget(CbSituacao, 5, 1);
    rotulo(g, 5, 2, QStringLiteral("&Cliente"), CbCliente);
    g->addWidget(CbCliente, 5, 3);
    g->setColumnStretch(3, 1);

    BuLocalizar = novoBotao(this, "BuLocalizar", QStringLiteral("Locali&zar"), QStyle::SP_FileDialogContentsView);
    BuAlterar = novoBotao(this, "BuAlterar", QStringLiteral("&Alterar"), QStyle::SP_FileDialogDetailedView);
    BuNovoCheque = novoBotao(this, "BuNovoCheque", QStringLiteral("&Novo Cheque"), QStyle::SP_FileIcon);
    BuNovoTitulo = novoBotao(this, "BuNovoTitulo", QStringLiteral("Novo &Título"), QStyle::SP_FileIcon);
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("E&xcel"), QStyle::SP_FileDialogListView);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BuLocalizar, BuAlterar, BuNovoCheque, BuNovoTitulo, BuImprimir, BuExcel})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);

    // configurarGrade returns the sort object whose proxy sits between the grid and modelo_. The
    // other methods map every view row through it.
    GrPesquisa = novaGrade(this, "GrPesquisa");
    modelo_ = new ModeloPesquisa(colunas, this);
    ordem_ = configurarGrade(GrPesquisa, modelo_, true);
    // Widths are looked up by the field name each header carries in NomeCampoRole. Any field not
    // listed, such as Valor or DESC_SIT, gets 95.
    const QHash<QString, int> larguras{{QStringLiteral("Tela"), 28},     {QStringLiteral("Nome"), 210},
                                       {QStringLiteral("Banco"), 45},    {QStringLiteral("Conta"), 90},
                                       {QStringLiteral("Cheque"), 70},   {QStringLiteral("NomeCliente"), 190},
                                       {QStringLiteral("Destino"), 140}, {QStringLiteral("Observacao"), 140}};
    GrPesquisa->setWordWrap(false);
    for (int c = 0; c < modelo_->columnCount(); ++c)
        GrPesquisa->setColumnWidth(c, larguras.value(modelo_->headerData(c, Qt::Horizontal, NomeCampoRole).toString(), 95));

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

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rolagemLateral(gbFiltros, this));
    layout->addLayout(botoes);
    layout->addWidget(GrPesquisa, 1);
    layout->addLayout(totais);
    resize(1000, 700);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuLocalizarClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuAlterarClick);
    connect(BuNovoCheque, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuNovoChequeClick);
    connect(BuNovoTitulo, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuNovoTituloClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrPesChequeTitulos::BuFecharClick);
    connect(GrPesquisa, &QTableView::doubleClicked, this, &TFrPesChequeTitulos::GrPesquisaDblClick);
    NavegacaoTeclado::instalar(this);
}

// The column weights add up to the 197 mm: 45+16+8+15+18+31+22+20+22 = 197. The CPF/CNPJ column
// has no field; the computed detail cell fills it.
void TFrPesChequeTitulos::montarRelatorio()
{
    using namespace report;
    relatorio_.setDocumentName(QStringLiteral("Relação de Cheques"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    // weights in millimetres of the 197 mm between the margins; the bold titles fit whole
    relatorio_.setColumns({
        Column(QStringLiteral("Correntista\nDestino"), QStringLiteral("Nome"), 45).wrapped(),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 16),
        Column(QStringLiteral("Ban"), QStringLiteral("Banco"), 8),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 15),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 18, Align::Right),
        Column(QStringLiteral("CPF/CNPJ"), QString(), 31),
        Column(QStringLiteral("Situação"), QStringLiteral("DESC_SIT"), 22),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 20, Align::Right, QStringLiteral("#,0.00;-#,0.00")),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 22, Align::Left, QStringLiteral("dd/mm/yyyy")),
    });
    Band &d = relatorio_.detail();
    // Destino goes on a second line under the name in column 0, which matches the two-line heading
    // "Correntista\nDestino".
    d.add(Cell::field(QStringLiteral("Destino")).at(0).onLine(1).wrapped());
    // Index 5 is the CPF/CNPJ column, counting Nome as 0. Whichever document the row holds is
    // printed there.
    d.add(Cell::computed([](const Context &c) {
              return documentoCpfCnpj(c.value(QStringLiteral("CPF")), c.value(QStringLiteral("CNPJ")));
          }).at(5));
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Número de Cheques")).at(0));
    // Indexes after at are columns: the count spans Agência and Ban. The total label spans
    // CPF/CNPJ and Situação, and the sum spans Valor and Vencimento.
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(1, 2));
    s.add(Cell::label(QStringLiteral("Valor Total")).at(5, 2).right());
    s.add(Cell::sum(QStringLiteral("Valor"), QStringLiteral("$#,0.00;-$#,0.00")).at(7, 2).right());
    relatorio_.standardPageFooter();
}

// Spontaneous shows come from the window system, such as a restore after minimizing. They skip
// FormShow, so the filters and the list survive them.
void TFrPesChequeTitulos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Accept, reject and closing the window all end here, so the sort and the list are dropped on
// every way out.
void TFrPesChequeTitulos::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TFrPesChequeTitulos::FormShow()
{
    // The configuration is read again on each show. The flag also decides whether the
    // next-collection range is checked and whether it is passed on in the filter.
    usarProximaCobranca_ = lerUsoConfig().proximaCobranca;
    PnCobranca->setVisible(usarProximaCobranca_);
    // the same remembered choices as the received cheque search
    carregarListas(CbSituacao, CbOrigem, CbCliente, lerEscolhasIni(pesquisa::SecaoCheques));
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    fecharLista();
    // the texts of the last search go; its dates and value stay
    for (QLineEdit *e : {EdTitular, EdCPF, EdCNPJ, EdCheque, EdAgencia, EdConta, EdDestino, EdObservacao})
        e->clear();
    EdTitular->setFocus();
}

void TFrPesChequeTitulos::FormClose()
{
    ordem_->limpar();
    fecharLista();
}

// Returns the screen to the no-result state. The buttons are left alone; BuLocalizarClick and
// FormShow disable them before calling this.
void TFrPesChequeTitulos::fecharLista()
{
    modelo_->fechar();
    dados_.reset();
    totais_ = {};
    EdRegistros->clear();
    EdTotal->clear();
}

// The sort is cleared first, so new rows appear in the query's own order. The title is reset so
// that a failed search does not keep the last one.
void TFrPesChequeTitulos::BuLocalizarClick()
{
    ordem_->limpar();
    BuAlterar->setEnabled(false);
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    titulo_ = QStringLiteral("Relação de Cheques");

    pesquisa::FiltroCheque f;
    f.titular = EdTitular->text();
    f.cpf = EdCPF->text();
    f.cnpj = EdCNPJ->text();
    f.numero = EdCheque->text();
    f.agencia = EdAgencia->text();
    f.conta = EdConta->text();
    // An empty value means no value filter. A value Money::parse rejects, such as "12,3x", empties
    // the list and leaves focus in EdValor.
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
    f.usarProximaCobranca = usarProximaCobranca_;
    f.lancamento = {EdLancadosIni->text(), EdLancadosFim->text()};
    f.alteracao = {EdAlteradosIni->text(), EdAlteradosFim->text()};
    // A combo item with no data gives a null QVariant, which converts to code 0.
    f.codOrigem = int(CbOrigem->currentData().toLongLong());
    f.nomeOrigem = CbOrigem->currentText();
    f.destino = EdDestino->text();
    f.observacao = EdObservacao->text();
    f.codSituacao = int(CbSituacao->currentData().toLongLong());
    f.nomeSituacao = CbSituacao->currentText();
    f.codCliente = CbCliente->currentData().toLongLong();
    f.nomeCliente = CbCliente->currentText();
    // The day is read once, so the range checks and the query use the same date.
    const QDate dia = hoje();
    // Each flag is paired with its end-date edit, for PeriodosEmOrdem. The next-collection range
    // counts only while its hidden or shown panel is in use, so a stale reversed range in hidden
    // edits does not block the search.
    if (!PeriodosEmOrdem({{pesquisa::invertido(f.emissao, dia), EdEmissaoFim},
                          {pesquisa::invertido(f.vencimento, dia), EdVencimentoFim},
                          {usarProximaCobranca_ && pesquisa::invertido(f.cobranca, dia), EdCobrancaFim},
                          {pesquisa::invertido(f.lancamento, dia), EdLancadosFim},
                          {pesquisa::invertido(f.alteracao, dia), EdAlteradosFim}})) {
        fecharLista();
        return;
    }

    const pesquisa::Consulta c = pesquisa::montarConsultaChequesTitulos(f, dia);
    try {
        // On a database error the list is emptied and the message shown. The buttons stay disabled
        // from the start of this method.
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        fecharLista();
        MsgErro(e.mensagem());
        return;
    }
    modelo_->carregar(dados_);
    totais_ = pesquisa::totalizar(dados_->linhas(), QStringLiteral("id"));
    EdRegistros->setText(QString::number(totais_.registros));
    EdTotal->setText(totais_.total.formatCurrency());
    titulo_ = c.titulo;
    // With no rows, the buttons stay disabled and no row is made current.
    if (dados_->rowCount() > 0) {
        relatorio_.setTitleLines({titulo_});
        relatorio_.setDocumentName(titulo_);
        BuAlterar->setEnabled(true);
        BuImprimir->setEnabled(true);
        BuExcel->setEnabled(true);
        GrPesquisa->setCurrentIndex(GrPesquisa->model()->index(0, 0));
    }
    // The choices are saved after every query that ran, even one with no rows. The early returns
    // above skip this.
    gravarEscolhasIni(pesquisa::SecaoCheques, f.codSituacao, f.codOrigem);
}

int TFrPesChequeTitulos::quantidade() const
{
    return dados_ ? dados_->rowCount() : 0;
}

// linha is a row of the view. A row past the end maps to an invalid index and gives an empty key,
// as does a missing result.
TFrPesChequeTitulos::Chave TFrPesChequeTitulos::chaveNaLinha(int linha) const
{
    if (!dados_)
        return {};
    const QSortFilterProxyModel *proxy = ordem_->proxy();
    const QModelIndex i = proxy->mapToSource(proxy->index(linha, 0));
    if (!i.isValid())
        return {};
    const Linhas &l = dados_->linhas();
    return {l.valor(i.row(), QStringLiteral("Tela")).texto(), l.valor(i.row(), QStringLiteral("id")).inteiro()};
}

TFrPesChequeTitulos::Chave TFrPesChequeTitulos::chaveAtual() const
{
    const QModelIndex atual = GrPesquisa->currentIndex();
    return atual.isValid() ? chaveNaLinha(atual.row()) : Chave{};
}

// These are source rows in the order the grid shows them, so the printout and the export follow
// the user's sort.
std::vector<int> TFrPesChequeTitulos::ordemAtual() const
{
    std::vector<int> ordem;
    if (!dados_)
        return ordem;
    const QSortFilterProxyModel *proxy = ordem_->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    return ordem;
}

// A cheque and a bill may share an id: the row is found by both.
void TFrPesChequeTitulos::irPara(const Chave &chave)
{
    // The scan walks view rows and compares the whole key. If nothing matches, the current row
    // stays where BuLocalizarClick put it, and the grid still gets focus.
    for (int i = 0; i < quantidade(); ++i)
        if (chaveNaLinha(i) == chave) {
            const QModelIndex alvo = GrPesquisa->model()->index(i, 0);
            GrPesquisa->setCurrentIndex(alvo);
            GrPesquisa->scrollTo(alvo);
            break;
        }
    GrPesquisa->setFocus();
}

// The key and client are read before the other screen opens, because BuLocalizarClick afterwards
// replaces dados_.
void TFrPesChequeTitulos::BuAlterarClick()
{
    const QModelIndex atual = GrPesquisa->currentIndex();
    if (!dados_ || !atual.isValid())
        return;
    const int linha = ordem_->proxy()->mapToSource(atual).row();
    const Linhas &l = dados_->linhas();
    const Chave chave{l.valor(linha, QStringLiteral("Tela")).texto(), l.valor(linha, QStringLiteral("id")).inteiro()};
    const qint64 codCli = l.valor(linha, QStringLiteral("cod_cli")).inteiro();
    const QString cliente = codCli > 0 ? QString::number(codCli) : QString();

    // The row's Tela chooses the screen: "T" opens TFrTitulo, and every other value opens
    // TFrCheque.
    if (chave.tela == QStringLiteral("T")) {
        auto &fr = telas().tela<TFrTitulo>();
        fr.QuemChamou = QStringLiteral("Pesquisa");
        fr.Cliente = cliente;
        // For bill rows the Cheque column carries the bill number.
        fr.NTitulo = l.valor(linha, QStringLiteral("Cheque")).texto();
        fr.IDTitulo = QString::number(chave.id);
        fr.Tag = 2;
        telas().mostrar(fr);
    } else {
        auto &fr = telas().tela<TFrCheque>();
        fr.QuemChamou = QStringLiteral("Pesquisa");
        fr.Cliente = cliente;
        fr.IDCheque = QString::number(chave.id);
        fr.Tag = 2;
        telas().mostrar(fr);
    }
    // The search runs again with the filters still on screen. irPara then finds the same cheque or
    // bill wherever the new order puts it.
    BuLocalizarClick();
    irPara(chave);
}

// Alterar is enabled only after a search that returned rows, so a double click on an empty grid
// does nothing.
void TFrPesChequeTitulos::GrPesquisaDblClick()
{
    if (BuAlterar->isEnabled())
        BuAlterarClick();
}

// A client chosen in the combo, meaning a positive code, is passed to the new cheque with its own
// caller name. Without one the screen is called as from the menu. The empty IDCheque and Tag 0
// mark a new record.
void TFrPesChequeTitulos::BuNovoChequeClick()
{
    const qint64 codCli = CbCliente->currentData().toLongLong();
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = codCli > 0 ? QStringLiteral("PesquisaChequeNovo") : QStringLiteral("Menu");
    fr.Cliente = codCli > 0 ? QString::number(codCli) : QString();
    fr.IDCheque.clear();
    fr.Tag = 0;
    telas().mostrar(fr);
    BuLocalizarClick();
    GrPesquisa->setFocus();
}

// Like the new-cheque button, except that a chosen client is passed under the caller name
// "Cliente".
void TFrPesChequeTitulos::BuNovoTituloClick()
{
    const qint64 codCli = CbCliente->currentData().toLongLong();
    auto &fr = telas().tela<TFrTitulo>();
    fr.QuemChamou = codCli > 0 ? QStringLiteral("Cliente") : QStringLiteral("Menu");
    fr.Cliente = codCli > 0 ? QString::number(codCli) : QString();
    fr.NTitulo.clear();
    fr.IDTitulo.clear();
    fr.Tag = 0;
    telas().mostrar(fr);
    BuLocalizarClick();
    GrPesquisa->setFocus();
}

// The title is applied again before the preview, and the rows go in the order the grid shows.
void TFrPesChequeTitulos::BuImprimirClick()
{
    if (quantidade() == 0)
        return;
    relatorio_.setTitleLines({titulo_});
    relatorio_.setDocumentName(titulo_);
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), this);
}

// quantidade() is above zero here, so rowCount() - 1 is a valid last row.
void TFrPesChequeTitulos::BuExcelClick()
{
    if (quantidade() == 0)
        return;
    GerarXLS(FontePesquisa(*dados_, ordemAtual(), tituloNaPlanilha), QStringLiteral("Pesquisa Cheques e Títulos"));
    // as after any export, the list stands on its last row
    GrPesquisa->setCurrentIndex(GrPesquisa->model()->index(GrPesquisa->model()->rowCount() - 1, 0));
}

// reject goes through done, which runs FormClose.
void TFrPesChequeTitulos::BuFecharClick()
{
    reject();
}

} // namespace keva
