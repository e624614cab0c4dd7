/*
 * Builds the operation search dialog: a date range, bank, account and cheque fields, origin, user
 * and three situation filters, a sortable grid of the matching rows, and print and spreadsheet
 * output. The filter lists are filled once in the constructor, and the origin choice is read from
 * and saved back to the ini file under operacoes::SecaoPesquisa. BuListarClick gathers the filters
 * into operacoes::FiltroPesquisa, runs the query from operacoes::montarPesquisa and loads the
 * shared FonteLinhas into the model and totals. The printout orders rows by date and time and
 * groups them by day; the spreadsheet follows the grid's sort.
 */
#include "operations/TFrPesqOperacoes.h"

#include "cheques/PesquisaCheque.h"
#include "cheques/PesquisaTela.h"
#include "common/report/FonteLinhas.h"
#include "common/report/Format.h"
#include "common/report/GerarXLS.h"
#include "common/ui/Controles.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "data/TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace keva {

namespace {

using namespace telapesquisa;
// Ini key under operacoes::SecaoPesquisa holding the origin code of the last listing; read by
// carregarListas, written by BuListarClick.
const QString ChaveOrigem = QStringLiteral("CbOrigem");

// Query field and grid title per column, in grid order; tituloNaPlanilha looks titles up here for
// the print and spreadsheet sources.
const std::vector<ColunaPesquisa> colunas{
    {QStringLiteral("Nome"), QStringLiteral("Nome")},
    {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
    {QStringLiteral("Conta"), QStringLiteral("Conta")},
    {QStringLiteral("Banco"), QStringLiteral("Banco")},
    {QStringLiteral("Valor"), QStringLiteral("Valor")},
    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("Destino"), QStringLiteral("Destino")},
    {QStringLiteral("SitOrigem"), QStringLiteral("Sit Origem")},
    {QStringLiteral("SitDestino"), QStringLiteral("Sit Destino")},
    {QStringLiteral("SitAtual"), QStringLiteral("Sit Atual")},
    {QStringLiteral("Observacao"), QStringLiteral("Observação")},
    {QStringLiteral("DataHora"), QStringLiteral("Data Hora")},
    {QStringLiteral("NOME_USU"), QStringLiteral("Usuário")},
};

QString tituloNaPlanilha(const QString &campo)
{
    return tituloDoCampo({&colunas}, campo);
}

// Group header text: weekday name, a comma, the day padded to two digits (day 5 gives "05"), then
// "de" month name "de" and the year.
QString diaPorExtenso(QDate d)
{
    return report::weekdayName(d.dayOfWeek()) + QStringLiteral(", ") + QString::number(d.day()).rightJustified(2, u'0') +
           QStringLiteral(" de ") + report::monthName(d.month()) + QStringLiteral(" de ") + QString::number(d.year());
}

} // namespace

// The lists are filled here, once per dialog object, not on each show.
TFrPesqOperacoes::TFrPesqOperacoes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesqOperacoes"));
    setWindowTitle(QStringLiteral("Pesquisar Operações"));
    setModal(true);
    montarTela();
    montarRelatorio();
    carregarListas();
}

TFrPesqOperacoes::~TFrPesqOperacoes() = default;

void TFrPesqOperacoes::montarTela()
{
    auto *gb = new QGroupBox(QStringLiteral("Filtros"), this);
    auto *g = new QGridLayout(gb);
    // Each date field starts at today, so an untouched range lists today's operations.
    auto data = [gb](const char *nome) {
        auto *d = keva::novaData(gb, nome);
        d->setDate(hoje());
        return d;
    };
    DtIni = data("DtIni");
    DtFim = data("DtFim");
    auto *periodo = new QWidget(gb);
    {
        auto *l = new QHBoxLayout(periodo);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DtIni);
        l->addWidget(new QLabel(QStringLiteral("e"), periodo));
        l->addWidget(DtFim);
        l->addStretch(1);
    }
    rotulo(g, 0, 0, QStringLiteral("Operações Realizadas entre"), DtIni);
    g->addWidget(periodo, 0, 1, 1, 3);

    EdBanco = novoEdit(gb, "EdBanco", {}, 60);
    EdAgencia = novoEdit(gb, "EdAgencia", {}, 90);
    EdConta = novoEdit(gb, "EdConta", {}, 120);
    EdCheque = novoEdit(gb, "EdCheque", {}, 80);
    // Bank, agency and account accept up to 20 characters, the cheque number 6.
    for (QLineEdit *e : {EdBanco, EdAgencia, EdConta})
        e->setMaxLength(20);
    EdCheque->setMaxLength(6);
    auto *conta = new QWidget(gb);
    {
        auto *l = new QHBoxLayout(conta);
        l->setContentsMargins(0, 0, 0, 0);
        for (auto [texto, campo] : {std::pair{QStringLiteral("&Banco"), EdBanco}, std::pair{QStringLiteral("A&gência"), EdAgencia},
                                    std::pair{QStringLiteral("C&onta"), EdConta}, std::pair{QStringLiteral("Cheque Nº"), EdCheque}}) {
            auto *r = new QLabel(texto, conta);
            r->setBuddy(campo);
            l->addWidget(r);
            l->addWidget(campo);
            l->addSpacing(8);
        }
        l->addStretch(1);
    }
    g->addWidget(conta, 1, 0, 1, 4);

    EdDestino = novoEdit(gb, "EdDestino");
    EdDestino->setMaxLength(200);
    EdObservacao = novoEdit(gb, "EdObservacao");
    EdObservacao->setMaxLength(250);
    rotulo(g, 2, 0, QStringLiteral("Destino"), EdDestino);
    g->addWidget(EdDestino, 2, 1);
    rotulo(g, 2, 2, QStringLiteral("Observação"), EdObservacao);
    g->addWidget(EdObservacao, 2, 3);

    CbOrigem = novaLista(gb, "CbOrigem");
    CbSitDe = novaLista(gb, "CbSitDe");
    CbSitPara = novaLista(gb, "CbSitPara");
    CbSitAtual = novaLista(gb, "CbSitAtual");
    CbUsuario = novaLista(gb, "CbUsuario");
    rotulo(g, 3, 0, QStringLiteral("Orig&em"), CbOrigem);
    g->addWidget(CbOrigem, 3, 1);
    rotulo(g, 3, 2, QStringLiteral("Usuário"), CbUsuario);
    g->addWidget(CbUsuario, 3, 3);
    rotulo(g, 4, 0, QStringLiteral("Situação de"), CbSitDe);
    g->addWidget(CbSitDe, 4, 1);
    rotulo(g, 4, 2, QStringLiteral("Situação para"), CbSitPara);
    g->addWidget(CbSitPara, 4, 3);
    rotulo(g, 5, 0, QStringLiteral("Situação atual"), CbSitAtual);
    g->addWidget(CbSitAtual, 5, 1);
    BuListar = novoBotao(gb, "BuListar", QStringLiteral("&Listar"), QStyle::SP_FileDialogContentsView);
    g->addWidget(BuListar, 5, 3, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    GrPesquisa = novaGrade(this, "GrPesquisa");
    modelo_ = new ModeloPesquisa(colunas, this);
    // configurarGrade returns the sort proxy between grid and model; BuExcelClick maps its rows
    // back to rows of dados_.
    ordenacao_ = configurarGrade(GrPesquisa, modelo_, false);
    GrPesquisa->setWordWrap(false);
    GrPesquisa->setColumnWidth(0, 200);

    EdRegistros = novoTotal(this, "EdRegistros");
    EdRegistros->setFixedWidth(80);
    EdTotal = novoTotal(this, "EdTotal");
    BuImprimir = novoBotao(this, "BuImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    BuExcel = novoBotao(this, "BuExcel", QStringLiteral("E&xcel"), QStyle::SP_FileDialogListView);
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Registros"), this));
    baixo->addWidget(EdRegistros);
    baixo->addWidget(new QLabel(QStringLiteral("Total"), this));
    baixo->addWidget(EdTotal);
    baixo->addStretch(1);
    for (QPushButton *b : {BuImprimir, BuExcel, BuFechar})
        baixo->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gb);
    layout->addWidget(GrPesquisa, 1);
    layout->addLayout(baixo);
    resize(1000, 650);

    // Print and export stay disabled until a listing returns rows.
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    connect(BuListar, &QPushButton::clicked, this, &TFrPesqOperacoes::BuListarClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrPesqOperacoes::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrPesqOperacoes::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    NavegacaoTeclado::instalar(this);
}

// Reads the saved origin code: a missing, non-numeric or negative value becomes 0. An ini error is
// shown and origin 0 is used, and the lists are still filled.
void TFrPesqOperacoes::carregarListas()
{
    qint64 origem = 0;
    try {
        bool ok = false;
        origem = DM().ini().lerTexto(operacoes::SecaoPesquisa, ChaveOrigem, QStringLiteral("0")).trimmed().toLongLong(&ok);
        if (!ok || origem < 0)
            origem = 0;
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
    }
    // Clears a list, adds each item's trimmed name with its code as data and selects the item
    // whose code is escolha.
    auto encher = [](QComboBox *lista, const std::vector<pesquisa::ItemLista> &itens, qint64 escolha) {
        lista->clear();
        for (const pesquisa::ItemLista &i : itens)
            lista->addItem(i.nome.trimmed(), QVariant::fromValue(i.codigo));
        escolher(lista, escolha);
    };
    try {
        BancoDados &bd = DM().bd();
        const auto situacoes = pesquisa::listaSituacoes(bd);
        // The same situations fill all three situation lists, each starting at code 0.
        for (QComboBox *c : {CbSitDe, CbSitPara, CbSitAtual})
            encher(c, situacoes, 0);
        encher(CbOrigem, pesquisa::listaOrigens(bd), origem);
        std::vector<pesquisa::ItemLista> usuarios{{0, QStringLiteral("Todos")}};
        const Linhas u = bd.consultar(QStringLiteral("SELECT COD_USU, NOME_USU FROM Usuario ORDER BY NOME_USU, COD_USU"));
        for (int i = 0; i < u.quantidade(); ++i)
            usuarios.push_back({u.valor(i, 0).inteiro(), u.valor(i, 1).texto()});
        encher(CbUsuario, usuarios, 0);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

// Landscape page laid out once; the group header and summary added here are what BuImprimirClick
// previews.
void TFrPesqOperacoes::montarRelatorio()
{
    using namespace report;
    relatorio_.setDocumentName(QStringLiteral("Relatório de Operações"));
    relatorio_.setOrientation(QPageLayout::Landscape);
    relatorio_.setMarginsMm(6.35);
    // weights in millimetres of the 284 mm between the margins; the bold titles fit whole
    relatorio_.setColumns({
        Column(QStringLiteral("Banco"), QStringLiteral("Banco"), 12),
        Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 15),
        Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 15),
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 14),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 21, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 19, Align::Right, QStringLiteral("#,0.00;(#,0.00)")),
        Column(QStringLiteral("Correntista"), QStringLiteral("Nome"), 30).wrapped(),
        Column(QStringLiteral("Origem"), QStringLiteral("DESC_ORI"), 16),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 24).wrapped(),
        Column(QStringLiteral("Situação de"), QStringLiteral("SitOrigem"), 22),
        Column(QStringLiteral("Situação para"), QStringLiteral("SitDestino"), 26),
        Column(QStringLiteral("Situação Atual"), QStringLiteral("SitAtual"), 27),
        Column(QStringLiteral("Usuário"), QStringLiteral("NOME_USU"), 24),
        Column(QStringLiteral("em"), QStringLiteral("DataHora"), 12, Align::Left, QStringLiteral("HH:nn")),
    });
    // The group key is only the date part of DataHora, so operations of one day share a group
    // whatever their time; BuImprimirClick sorts by DataHora so each day's rows are contiguous.
    auto dia = [](const Context &c) { return QVariant(c.value(QStringLiteral("DataHora")).toDateTime().date()); };
    Group &g = relatorio_.addGroup(dia);
    g.header.bold = true;
    g.header.spaceBeforeMm = 2;
    g.header.add(Cell::computed([dia](const Context &c) { return QVariant(diaPorExtenso(dia(c).toDate())); }).at(0, 6));
    // The summary shows the row count at column 3 and the sum of Valor from column 4,
    // right-aligned.
    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Total de Cheques:")).at(0, 3));
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(3));
    s.add(Cell::sum(QStringLiteral("Valor"), QStringLiteral("$#,0.00;-$#,0.00")).at(4, 2).right());
    relatorio_.standardPageFooter();
}

// Only non-spontaneous shows run FormShow; a show from the window system, such as a restore,
// leaves focus where it was.
void TFrPesqOperacoes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrPesqOperacoes::FormShow()
{
    DtIni->setFocus();
}

// Every close clears the sort and drops the rows and totals before the dialog goes.
void TFrPesqOperacoes::done(int resultado)
{
    ordenacao_->limpar();
    fecharLista();
    QDialog::done(resultado);
}

void TFrPesqOperacoes::fecharLista()
{
    modelo_->fechar();
    dados_.reset();
    EdRegistros->clear();
    EdTotal->clear();
}

// Both dates must pass conferir before anything changes; then the buttons are disabled and the
// list emptied, so a failed period check or query leaves an empty grid.
void TFrPesqOperacoes::BuListarClick()
{
    if (!DtIni->conferir() || !DtFim->conferir()) return;
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    ordenacao_->limpar();
    fecharLista();

    operacoes::FiltroPesquisa f;
    f.de = DtIni->date();
    f.ate = DtFim->date();
    // Only two valid dates with the end before the start are flagged; for example a start on the
    // 10th and an end on the 3rd of one month stops the listing.
    if (!PeriodosEmOrdem({{f.de.isValid() && f.ate.isValid() && f.ate < f.de, DtFim}}))
        return;
    f.banco = EdBanco->text();
    f.agencia = EdAgencia->text();
    f.conta = EdConta->text();
    f.numero = EdCheque->text();
    f.codOrigem = int(CbOrigem->currentData().toLongLong());
    f.nomeOrigem = CbOrigem->currentText();
    f.destino = EdDestino->text();
    f.observacao = EdObservacao->text();
    f.codSitAtual = int(CbSitAtual->currentData().toLongLong());
    f.nomeSitAtual = CbSitAtual->currentText();
    f.codSitDe = int(CbSitDe->currentData().toLongLong());
    f.nomeSitDe = CbSitDe->currentText();
    f.codSitPara = int(CbSitPara->currentData().toLongLong());
    f.nomeSitPara = CbSitPara->currentText();
    f.codUsuario = CbUsuario->currentData().toLongLong();
    f.nomeUsuario = CbUsuario->currentText();
    // montarPesquisa yields the SQL, its parameters and a description that becomes the printout's
    // second title line and document name.
    const operacoes::Pesquisa p = operacoes::montarPesquisa(f);
    descricao_ = p.descricao;
    // The origin is saved before the query runs, so even a failed query keeps it; an ini error is
    // shown and the listing goes on.
    try {
        DM().ini().escreverTexto(operacoes::SecaoPesquisa, ChaveOrigem, QString::number(f.codOrigem));
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
    }
    try {
        dados_ = std::make_shared<FonteLinhas>(DM().bd().consultar(p.sql, p.parametros));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    modelo_->carregar(dados_);
    const pesquisa::Totais t = pesquisa::totalizar(dados_->linhas(), QStringLiteral("ID_LOG"));
    EdRegistros->setText(QString::number(t.registros));
    EdTotal->setText(t.total.formatCurrency());
    // An empty result still shows zero counts, and print and export stay disabled.
    if (dados_->rowCount() == 0)
        return;
    relatorio_.setTitleLines({QStringLiteral("Relatório de Operações"), descricao_});
    relatorio_.setDocumentName(descricao_);
    BuImprimir->setEnabled(true);
    BuExcel->setEnabled(true);
    GrPesquisa->setCurrentIndex(GrPesquisa->model()->index(0, 0));
}

// Number of loaded rows; 0 before a listing or after fecharLista.
int TFrPesqOperacoes::quantidade() const
{
    return dados_ ? dados_->rowCount() : 0;
}

// Prints rows sorted by DataHora, not by the grid's sort; stable_sort keeps query order for equal
// times.
void TFrPesqOperacoes::BuImprimirClick()
{
    if (quantidade() == 0)
        return;
    const Linhas &l = dados_->linhas();
    const int c = l.indice(QStringLiteral("DataHora"));
    std::vector<int> ordem(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i)
        ordem[size_t(i)] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return l.valor(a, c).dataHora() < l.valor(b, c).dataHora(); });
    report::ConfiguraRelatorio(relatorio_);
    relatorio_.preview(FontePesquisa(*dados_, ordem, tituloNaPlanilha), this);
}

// Exports rows in the grid's displayed order by mapping each proxy row to its row in dados_.
void TFrPesqOperacoes::BuExcelClick()
{
    if (quantidade() == 0)
        return;
    std::vector<int> ordem;
    const QSortFilterProxyModel *proxy = ordenacao_->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    GerarXLS(FontePesquisa(*dados_, ordem, tituloNaPlanilha), QStringLiteral("Pesquisa Operações"));
}

} // namespace keva
