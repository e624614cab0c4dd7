/*
 * Builds the cheque discount screen: a read-only grid over CdCheques, shown through ModeloDesconto
 * and a sorting proxy, with the base date, interest rate and lot number above it and the totals
 * below. Cheques arrive either through prepararDaPesquisa, from a list of ids, or through
 * BuBuscarLoteClick, from a saved lot. BuGerarValoresClick prices them for the base date and rate,
 * and only then can BuSalvarClick store them. Every change to CdCheques goes through listaMudou,
 * which resets the sort, reloads the model and recomputes the three totals. Printing sorts the
 * list by client and base date and feeds it to the report that montarRelatorio lays out once.
 */
#include "operations/TFrDescontoCheque.h"

#include "common/ui/Controles.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "data/TDM.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace keva {

using namespace desconto;
using namespace report;

namespace {

// Column order of the grid. titulos(), the width table in the constructor and the model's switch
// all follow it, and NColunas counts the 13 columns.
enum Col { CNomeCliente, CCorrentista, CBanco, CAgencia, CConta, CNumero, CVencimento, CDataBase, CDias, CValor, CJuro, CLiquido, CLote, NColunas };

// Absent values become null variants, which the grid and the report show as blank cells.
QVariant opcional(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant opcional(const std::optional<Money> &v) { return v ? QVariant::fromValue(*v) : QVariant(); }
// An invalid date likewise shows blank.
QVariant comoData(QDate d) { return d.isValid() ? QVariant(d) : QVariant(); }

// "000123"; a number that is not one stays empty.
QString numeroCheque(const std::optional<qint64> &n)
{
    // The width of 6 is a minimum, so 1234567 prints whole.
    return n ? QStringLiteral("%1").arg(*n, 6, 10, QLatin1Char('0')) : QString();
}

// A read-only total box kept out of the tab chain. It has no parent until a layout takes it.
QLineEdit *total(const char *nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The icon comes from the dialog style's standard pixmaps. autoDefault is off, so a focused button
// does not become the one Enter presses.
QPushButton *botao(QWidget *dono, QStyle::StandardPixmap icone, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(dono->style()->standardIcon(icone), texto);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// --- the grid's model ---

ModeloDesconto::ModeloDesconto(const ListaDesconto &lista, QObject *pai) : QAbstractTableModel(pai), lista_(lista) {}

// An empty reset makes attached views drop their state and call rowCount and data again; the rows
// are read from lista_ on each call.
void ModeloDesconto::recarregar()
{
    beginResetModel();
    endResetModel();
}

QStringList ModeloDesconto::titulos()
{
    return {QStringLiteral("Nome do Cliente"), QStringLiteral("Correntista"), QStringLiteral("Banco"), QStringLiteral("Agência"),
            QStringLiteral("Conta"), QStringLiteral("Cheque"), QStringLiteral("Vencimento"), QStringLiteral("Data Base"),
            QStringLiteral("Dias"), QStringLiteral("Valor"), QStringLiteral("Juro"), QStringLiteral("Líquido"), QStringLiteral("Lote")};
}

// A flat table: any valid parent has no children.
int ModeloDesconto::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(lista_.size()); }
int ModeloDesconto::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : NColunas; }

QVariant ModeloDesconto::data(const QModelIndex &indice, int papel) const
{
    // Indexes past the list's end return an empty variant.
    if (!indice.isValid() || indice.row() >= int(lista_.size()))
        return {};
    // Dias and Lote are right-aligned; the other columns keep the view's default alignment.
    if (papel == Qt::TextAlignmentRole && (indice.column() == CDias || indice.column() == CLote))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    const LinhaDesconto &l = lista_[size_t(indice.row())];
    switch (indice.column()) {
    case CNomeCliente: return l.nomeCliente;
    case CCorrentista: return l.correntista;
    case CBanco: return l.banco;
    case CAgencia: return l.agencia;
    case CConta: return l.conta;
    case CNumero: return numeroCheque(l.numero);
    case CVencimento: return comoData(l.vencimento);
    case CDataBase: return comoData(l.dataBase);
    case CDias: return opcional(l.dias);
    case CValor: return QVariant::fromValue(l.valor);
    case CJuro: return opcional(l.juro);
    case CLiquido: return opcional(l.liquido);
    case CLote: return opcional(l.lote);
    }
    return {};
}

QVariant ModeloDesconto::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < NColunas)
        return titulos().at(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

// --- the screen ---

TFrDescontoCheque::TFrDescontoCheque(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrDescontoCheque"));
    setWindowTitle(QStringLiteral("Desconto de Cheques"));
    resize(1000, 580);

    EdDataBase = novaData(nullptr, "EdDataBase");
    EdDataBase->setDate(QDate::currentDate());

    // The rate takes four decimals between 0 and 1000, shown with a "% " prefix and no step
    // arrows.
    EdTaxaJuro = new QDoubleSpinBox;
    EdTaxaJuro->setObjectName(QStringLiteral("EdTaxaJuro"));
    EdTaxaJuro->setLocale(localeBR());
    EdTaxaJuro->setDecimals(4);
    EdTaxaJuro->setRange(0, 1000);
    EdTaxaJuro->setPrefix(QStringLiteral("% "));
    EdTaxaJuro->setButtonSymbols(QAbstractSpinBox::NoButtons);
    EdTaxaJuro->setAlignment(Qt::AlignRight);

    BuGerarValores = botao(this, QStyle::SP_BrowserReload, QStringLiteral("&Gerar Valores"), "BuGerarValores");
    BuImprimir = botao(this, QStyle::SP_FileDialogContentsView, QStringLiteral("&Imprimir"), "BuImprimir");
    BuCancelar = botao(this, QStyle::SP_DialogCancelButton, QStringLiteral("&Cancelar"), "BuCancelar");
    BuFechar = botao(this, QStyle::SP_DialogCloseButton, QStringLiteral("&Fechar"), "BuFechar");
    BuSalvar = botao(this, QStyle::SP_DialogSaveButton, QStringLiteral("&Salvar"), "BuSalvar");
    BuBuscarLote = botao(this, QStyle::SP_FileDialogStart, QStringLiteral("&Buscar Lote"), "BuBuscarLote");
    BuLimparLote = botao(this, QStyle::SP_DialogResetButton, QStringLiteral("&Limpar dados do lote"), "BuLimparLote");

    EdNroLote = new QLineEdit;
    EdNroLote->setObjectName(QStringLiteral("EdNroLote"));
    EdNroLote->setMaxLength(9);
    // At most nine digits, 0 to 999999999. BuBuscarLoteClick still rejects 0.
    EdNroLote->setValidator(new QIntValidator(0, 999999999, EdNroLote));
    EdNroLote->setMaximumWidth(110);

    EdTotalValor = total("EdTotalValor");
    EdTotalJuro = total("EdTotalJuro");
    EdTotalLiquido = total("EdTotalLiquido");

    DBGrid = new QTableView;
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->hide();
    DBGrid->setWordWrap(false);
    DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 8);
    modelo_ = new ModeloDesconto(CdCheques, this);
    // Grid rows are rows of the object configurarGrade returns, so listaMudou takes the first row
    // through ordem_->proxy() and resets the order with limpar.
    ordem_ = configurarGrade(DBGrid, modelo_, true);
    // names wide, codes narrow (titles are kept whole by the grid)
    const int largura[NColunas] = {150, 150, 40, 55, 75, 58, 78, 78, 38, 80, 65, 80, 40};
    for (int c = 0; c < NColunas; ++c)
        DBGrid->setColumnWidth(c, largura[c]);

    auto *topo = new QHBoxLayout;
    // Labels get buddies, so their & mnemonic moves focus to the field.
    auto *rotulo = [](const QString &t, QWidget *buddy) {
        auto *l = new QLabel(t);
        l->setBuddy(buddy);
        return l;
    }(QStringLiteral("&Data Base"), EdDataBase);
    topo->addWidget(rotulo);
    topo->addWidget(EdDataBase);
    auto *rotTaxa = new QLabel(QStringLiteral("&Taxa de Juro"));
    rotTaxa->setBuddy(EdTaxaJuro);
    rotTaxa->setMinimumWidth(rotTaxa->sizeHint().width() + 6); // the hinted glyphs run past the measured width
    // Wide enough for "% 000,0000" in the field's font, plus 16 pixels.
    EdTaxaJuro->setMinimumWidth(EdTaxaJuro->fontMetrics().horizontalAdvance(QStringLiteral("% 000,0000")) + 16);
    topo->addSpacing(12);
    topo->addWidget(rotTaxa);
    topo->addWidget(EdTaxaJuro);
    topo->addWidget(BuGerarValores);
    topo->addSpacing(24);
    auto *rotLote = new QLabel(QStringLiteral("Lote &Nº"));
    rotLote->setBuddy(EdNroLote);
    topo->addWidget(rotLote);
    topo->addWidget(EdNroLote);
    topo->addWidget(BuBuscarLote);
    topo->addWidget(BuLimparLote);
    topo->addStretch();

    auto *totais = new QHBoxLayout;
    totais->addStretch();
    for (auto [texto, campo] : {std::pair{"Valor", EdTotalValor}, std::pair{"Juro", EdTotalJuro}, std::pair{"Líquido", EdTotalLiquido}}) {
        totais->addWidget(new QLabel(QString::fromUtf8(texto)));
        totais->addWidget(campo);
    }

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuSalvar);
    botoes->addWidget(BuImprimir);
    botoes->addStretch();
    botoes->addWidget(BuCancelar);
    botoes->addWidget(BuFechar);

    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(DBGrid, 1);
    l->addLayout(totais);
    l->addLayout(botoes);

    // Only the first fields are chained; the rest keep creation order.
    setTabOrder(EdDataBase, EdTaxaJuro);
    setTabOrder(EdTaxaJuro, BuGerarValores);
    setTabOrder(BuGerarValores, BuSalvar);

    connect(BuGerarValores, &QPushButton::clicked, this, &TFrDescontoCheque::BuGerarValoresClick);
    connect(BuSalvar, &QPushButton::clicked, this, &TFrDescontoCheque::BuSalvarClick);
    connect(BuBuscarLote, &QPushButton::clicked, this, &TFrDescontoCheque::BuBuscarLoteClick);
    connect(BuLimparLote, &QPushButton::clicked, this, &TFrDescontoCheque::BuLimparLoteClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrDescontoCheque::BuImprimirClick);
    // Cancelar and Fechar both just close the dialog.
    connect(BuCancelar, &QPushButton::clicked, this, &TFrDescontoCheque::BuFecharClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrDescontoCheque::BuFecharClick);
    // Enter in the lot field calls the lot up
    connect(EdNroLote, &QLineEdit::returnPressed, this, &TFrDescontoCheque::BuBuscarLoteClick);
    NavegacaoTeclado::instalar(this);

    // The report layout is built once here, and each print only supplies rows. listaMudou then
    // shows empty totals.
    montarRelatorio();
    listaMudou();
}

// Each run from the search starts clean: Tag is 0, saving is off until values are generated, and
// the rate is the one remembered in the ini file. The list is emptied before reading, so a
// database error leaves it empty rather than holding the previous run.
void TFrDescontoCheque::prepararDaPesquisa(const QList<qint64> &ids, const QStringList &tituloLinhas, QDate hoje)
{
    Tag = 0;
    EdDataBase->setDate(hoje);
    BuSalvar->setEnabled(false);
    EdTaxaJuro->setValue(lerTaxaJuro(DM().ini()));
    EdNroLote->clear();
    relatorio_.setTitleLines(tituloLinhas);
    CdCheques.clear();
    try {
        // read afresh: a cheque of a saved lot comes with its stored rate
        CdCheques = carregarCheques(DM().bd(), ids);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    listaMudou();
    EdDataBase->setFocus();
}

// Resets the grid's sort first, so rows show in CdCheques order. It then recomputes the totals
// from the whole list and makes the first visible row current.
void TFrDescontoCheque::listaMudou()
{
    ordem_->limpar();
    modelo_->recarregar();
    const Totais t = totalizar(CdCheques);
    EdTotalValor->setText(t.valor.format());
    EdTotalJuro->setText(t.juro.format());
    EdTotalLiquido->setText(t.liquido.format());
    if (!CdCheques.empty())
        DBGrid->setCurrentIndex(ordem_->proxy()->index(0, 0));
}

void TFrDescontoCheque::BuGerarValoresClick()
{
    // An invalid base date stops here, before the rate is saved.
    if (!EdDataBase->conferir()) return;
    // Commits text typed but not yet parsed by the spin box, so value() sees it.
    EdTaxaJuro->interpretText();
    const double taxa = EdTaxaJuro->value();
    try {
        gravarTaxaJuro(DM().ini(), taxa);
    } catch (const ErroArqIni &e) {
        // the rate is only remembered; the pricing still holds
        MsgErro(QString::fromUtf8(e.what()));
    }
    // Saving is enabled once gerarValores reports at least one priced cheque. A count of 0 leaves
    // the button as it was.
    if (gerarValores(CdCheques, EdDataBase->date(), taxa) > 0)
        BuSalvar->setEnabled(true);
    listaMudou();
}

void TFrDescontoCheque::BuSalvarClick()
{
    try {
        const ResultadoGravacao r = salvar(DM().bd(), CdCheques);
        // Tag becomes 1 when any cheque is written and stays 1 until the next prepararDaPesquisa.
        if (r.gravados > 0)
            Tag = 1;
        if (const QString deixados = mensagemDeixados(CdCheques, r.deixados); !deixados.isEmpty())
            MsgInformacao(deixados);
    } catch (const ErroBanco &e) {
        MsgErro(QStringLiteral("O lote não foi gravado; nenhum cheque foi alterado.\n") + e.mensagem());
    }
    // Redrawn after a save as well as after an error.
    listaMudou();
}

void TFrDescontoCheque::BuBuscarLoteClick()
{
    // Any result of 0 or below stops with a prompt and puts focus back on the field.
    const qint64 lote = lerNumeroLote(EdNroLote->text());
    if (lote <= 0) {
        MsgInformacao(QStringLiteral("Informe o número do lote"));
        EdNroLote->setFocus();
        return;
    }
    // A lot loaded from the database has nothing new to save until values are generated again. It
    // prints without the search's title lines.
    BuSalvar->setEnabled(false);
    relatorio_.setTitleLines({});
    // Cleared first, so a database error leaves an empty grid rather than the previous cheques.
    CdCheques.clear();
    try {
        CdCheques = buscarLote(DM().bd(), lote);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    listaMudou();
}

void TFrDescontoCheque::BuLimparLoteClick()
{
    // Asks for confirmation, then clears the lot data on the listed cheques. The Salvar button's
    // state is left untouched.
    if (!ConfirmaAlteracao())
        return;
    limparDadosDoLote(CdCheques);
    listaMudou();
}

// A stable sort by client name, then base date; rows equal on both keys keep their order. For
// example, (B, 01/03), (A, 05/03), (A, 02/03) becomes (A, 02/03), (A, 05/03), (B, 01/03). The
// report groups on the same two fields, so each client and base date forms one block.
void TFrDescontoCheque::ordenarParaImpressao(ListaDesconto &lista)
{
    std::stable_sort(lista.begin(), lista.end(), [](const LinhaDesconto &a, const LinhaDesconto &b) {
        if (valorMenor(a.nomeCliente, b.nomeCliente)) return true;
        if (valorMenor(b.nomeCliente, a.nomeCliente)) return false;
        return valorMenor(comoData(a.dataBase), comoData(b.dataBase));
    });
}

// The field names here are the ones the report's columns, groups and sums refer to. Each row's
// values must follow the field list's order, 14 in all.
TableSource TFrDescontoCheque::fonteRelatorio(const ListaDesconto &lista)
{
    TableSource f(std::vector<TableSource::Field>{
        {QStringLiteral("LoteDesconto"), {}, TipoCampo::Inteiro},
        {QStringLiteral("Correntista"), {}, TipoCampo::Texto},
        {QStringLiteral("Banco"), {}, TipoCampo::Texto},
        {QStringLiteral("Agencia"), {}, TipoCampo::Texto},
        {QStringLiteral("Conta"), {}, TipoCampo::Texto},
        {QStringLiteral("Numero"), {}, TipoCampo::Texto},
        {QStringLiteral("Vencimento"), {}, TipoCampo::Data},
        {QStringLiteral("DiasJuroDesconto"), {}, TipoCampo::Inteiro},
        {QStringLiteral("Valor"), {}, TipoCampo::Dinheiro},
        {QStringLiteral("ValorJuroDesconto"), {}, TipoCampo::Dinheiro},
        {QStringLiteral("ValorLiquidoDesconto"), {}, TipoCampo::Dinheiro},
        {QStringLiteral("NomeCliente"), {}, TipoCampo::Texto},
        {QStringLiteral("DataBaseDesconto"), {}, TipoCampo::Data},
        {QStringLiteral("TaxaDesconto"), {}, TipoCampo::Dinheiro},
    });
    f.reserve(int(lista.size()));
    for (const LinhaDesconto &l : lista)
        f.addRow({opcional(l.lote), l.correntista, l.banco, l.agencia, l.conta, numeroCheque(l.numero), comoData(l.vencimento),
                  opcional(l.dias), QVariant::fromValue(l.valor), opcional(l.juro), opcional(l.liquido), l.nomeCliente,
                  comoData(l.dataBase), opcional(l.taxa)});
    return f;
}

// Lays out the report: eleven columns, a client group header, a base-date group header with the
// rate, a bold summary and the standard page footer.
void TFrDescontoCheque::montarRelatorio()
{
    // Cells use moeda; the summary's sums use total, the same pattern with the currency sign.
    const QString moeda = QStringLiteral("#,0.00;-#,0.00");
    const QString total = QStringLiteral("$#,0.00;-$#,0.00");
    relatorio_.setDocumentName(QStringLiteral("Relação de Cheques"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    relatorio_.setMarginsMm(6.35);
    relatorio_.setColumns({Column(QStringLiteral("Lote"), QStringLiteral("LoteDesconto"), 3.5, Align::Right, QStringLiteral("#,0;-#,0")),
                           Column(QStringLiteral("Correntista"), QStringLiteral("Correntista"), 15).wrapped(),
                           Column(QStringLiteral("Ban"), QStringLiteral("Banco"), 3),
                           Column(QStringLiteral("Agência"), QStringLiteral("Agencia"), 5),
                           Column(QStringLiteral("Conta"), QStringLiteral("Conta"), 6),
                           Column(QStringLiteral("Cheque"), QStringLiteral("Numero"), 5),
                           Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 7, Align::Left, QStringLiteral("dd/mm/yyyy")),
                           Column(QStringLiteral("Dias"), QStringLiteral("DiasJuroDesconto"), 3, Align::Right, QStringLiteral("#,0;-#,0")),
                           Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 7, Align::Right, moeda),
                           Column(QStringLiteral("Juro"), QStringLiteral("ValorJuroDesconto"), 6, Align::Right, moeda),
                           Column(QStringLiteral("Líquido"), QStringLiteral("ValorLiquidoDesconto"), 7, Align::Right, moeda)});

    // The client group is added before the base-date group, matching the sort keys of
    // ordenarParaImpressao.
    Group &cliente = relatorio_.addGroup(QStringLiteral("NomeCliente"));
    cliente.keepTogether = true;
    cliente.header.spaceBeforeMm = 2;
    cliente.header.add(Cell::label(QStringLiteral("Cliente:")).atMm(0, 16).strong());
    cliente.header.add(Cell::field(QStringLiteral("NomeCliente")).atMm(16, 140).strong());

    Group &base = relatorio_.addGroup(QStringLiteral("DataBaseDesconto"));
    base.keepTogether = true;
    base.header.add(Cell::label(QStringLiteral("Data Base")).at(1).right());
    base.header.add(Cell::field(QStringLiteral("DataBaseDesconto"), QStringLiteral("dd/mm/yyyy")).at(2, 2));
    base.header.add(Cell::label(QStringLiteral("Taxa de Juro")).at(4, 2).right());
    base.header.add(Cell::field(QStringLiteral("TaxaDesconto"), moeda).at(6));

    Band &s = relatorio_.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Número de Cheques")).at(1));
    s.add(Cell::count(QStringLiteral("#,0;-#,0")).at(2, 2));
    s.add(Cell::label(QStringLiteral("Valor Total")).onLine(1).at(1));
    s.add(Cell::sum(QStringLiteral("Valor"), total).onLine(1).at(2, 3));
    s.add(Cell::label(QStringLiteral("Juro")).onLine(2).at(1));
    s.add(Cell::sum(QStringLiteral("ValorJuroDesconto"), total).onLine(2).at(2, 3));
    s.add(Cell::label(QStringLiteral("Líquido")).onLine(3).at(1));
    s.add(Cell::sum(QStringLiteral("ValorLiquidoDesconto"), total).onLine(3).at(2, 3));

    relatorio_.standardPageFooter();
    ConfiguraRelatorio(relatorio_);
}

// The list is sorted in place before printing, so the grid also shows the printed order
// afterwards. An empty list prints nothing.
void TFrDescontoCheque::BuImprimirClick()
{
    if (CdCheques.empty()) {
        MsgNaoEncontrou();
        return;
    }
    ordenarParaImpressao(CdCheques);
    listaMudou();
    relatorio_.preview(fonteRelatorio(CdCheques), this);
}

void TFrDescontoCheque::BuFecharClick() { close(); }

} // namespace keva
