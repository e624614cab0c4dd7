/*
 * Builds the two lists of the batch screens and moves cheques between them. ListasLote creates two
 * ModeloTabela models whose lambdas read the pendentes and lote vectors directly, so the vectors
 * are the only data. Every change to them must be followed by atualizar, which resets the models
 * and rewrites both totals. A move takes the current row out of one vector and inserts it in order
 * into the other. It then reloads, and selects the nearest row in the source and the new row in
 * the target. The gradelote functions fill the situation and origin drop-downs from their tables.
 */
#include "operations/GradeLote.h"

#include "common/ui/Grade.h"
#include "operations/ModeloTabela.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

// Maps a column index to the cell value, in the order of Titulos. Invalid dates become null, and
// an index outside 0–9 gives an empty value.
QVariant celula(const deposito::LinhaDeposito &l, int coluna)
{
    switch (coluna) {
    case 0: return l.vencimento.isValid() ? QVariant(l.vencimento) : QVariant();
    case 1: return QVariant::fromValue(l.valor);
    case 2: return l.cheque;
    case 3: return l.banco;
    case 4: return l.agencia;
    case 5: return l.conta;
    case 6: return l.nomeCorrentista;
    case 7: return l.descSit;
    case 8: return l.emissao.isValid() ? QVariant(l.emissao) : QVariant();
    case 9: return l.destino;
    }
    return {};
}

// Ten titles; the models take their column count from this list.
const QStringList Titulos{QStringLiteral("Vencimento"), QStringLiteral("Valor"),    QStringLiteral("Cheque"),
                          QStringLiteral("Banco"),      QStringLiteral("Agência"),  QStringLiteral("Conta"),
                          QStringLiteral("Correntista"), QStringLiteral("Situação"), QStringLiteral("Emissão"),
                          QStringLiteral("Destino")};

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The grid is read-only with single-row selection. Its layout is set on the group box, which takes
// ownership of the grid.
QTableView *grade(QGroupBox *grupo, const char *nome, ModeloTabela *m)
{
    auto *g = new QTableView(grupo);
    g->setObjectName(QLatin1String(nome));
    // the lists keep their own order: no sorting by title
    g->setModel(m);
    g->setItemDelegate(new DelegadoZebrado(g));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    manterTitulosInteiros(g->horizontalHeader());
    // Nine widths for the first nine columns; the tenth, Destino, stretches to fill what is left.
    const int larguras[] = {90, 100, 70, 60, 70, 100, 200, 110, 90};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        g->setColumnWidth(c, larguras[c]);
    (new QVBoxLayout(grupo))->addWidget(g);
    return g;
}

// A read-only total field that the focus skips; atualizar writes into it.
QLineEdit *total(QWidget *tela, const char *nome)
{
    auto *e = new QLineEdit(tela);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(160);
    return e;
}

} // namespace

// The models are children of this object. Their lambdas capture `this`, and row counts come from
// the vectors at each call.
ListasLote::ListasLote(QWidget *tela, const QString &tituloPendentes, const QString &tituloLote, const char *nomeGradeLote,
                       const char *nomeTotalLote)
    : QObject(tela)
{
    modPendentes_ = new ModeloTabela(Titulos, [this] { return int(pendentes.size()); },
                                     [this](int l, int c) { return celula(pendentes[size_t(l)], c); }, this);
    modLote_ = new ModeloTabela(Titulos, [this] { return int(lote.size()); },
                                [this](int l, int c) { return celula(lote[size_t(l)], c); }, this);
    GbPendentes = new QGroupBox(tituloPendentes, tela);
    GrPendentes = grade(GbPendentes, "GrPendentes", modPendentes_);
    GbLote = new QGroupBox(tituloLote, tela);
    GrLote = grade(GbLote, nomeGradeLote, modLote_);
    BuIncluir = botao(tela, QStringLiteral("Incluir"), "BuIncluir");
    BuIncluirTodos = botao(tela, QStringLiteral("Incluir Todos"), "BuIncluirTodos");
    BuExcluirTodos = botao(tela, QStringLiteral("Excluir Todos"), "BuExcluirTodos");
    BuExcluir = botao(tela, QStringLiteral("Excluir"), "BuExcluir");
    BuAlterar = botao(tela, QStringLiteral("Alterar"), "BuAlterar");
    EdTotalPendentes = total(tela, "EdTotalPendentes");
    EdTotalLote = total(tela, nomeTotalLote);

    connect(BuIncluir, &QPushButton::clicked, this, &ListasLote::incluir);
    connect(BuIncluirTodos, &QPushButton::clicked, this, &ListasLote::incluirTodos);
    connect(BuExcluir, &QPushButton::clicked, this, &ListasLote::excluir);
    connect(BuExcluirTodos, &QPushButton::clicked, this, &ListasLote::excluirTodos);
    // a double click moves the row while its button could
    connect(GrPendentes, &QTableView::doubleClicked, this, [this] {
        if (BuIncluir->isEnabled())
            incluir();
    });
    connect(GrLote, &QTableView::doubleClicked, this, [this] {
        if (BuExcluir->isEnabled())
            excluir();
    });
}

QHBoxLayout *ListasLote::linhaBotoes(QWidget *tela) const
{
    auto *meio = new QHBoxLayout;
    for (QPushButton *b : {BuIncluir, BuIncluirTodos, BuExcluirTodos, BuExcluir, BuAlterar})
        meio->addWidget(b);
    meio->addStretch(1);
    meio->addWidget(new QLabel(QStringLiteral("Total"), tela));
    meio->addWidget(EdTotalPendentes);
    return meio;
}

// The row is clamped into range: asking for row 5 of a 3-row grid selects row 2. This keeps a
// selection after the last row was moved away.
void ListasLote::selecionar(QTableView *grade, int linha)
{
    const int n = grade->model()->rowCount();
    if (n == 0)
        return;
    linha = qBound(0, linha, n - 1);
    grade->setCurrentIndex(grade->model()->index(linha, 0));
}

// Gives 0 for an empty list as well, since qMax(0, -1) is 0.
int ListasLote::linhaPendente() const
{
    const int linha = GrPendentes->currentIndex().isValid() ? GrPendentes->currentIndex().row() : 0;
    return qBound(0, linha, qMax(0, int(pendentes.size()) - 1));
}

// Reloads both grids and both totals. Cell values are read again from the vectors only after this
// reset.
void ListasLote::atualizar()
{
    modPendentes_->recarregar();
    modLote_->recarregar();
    EdTotalPendentes->setText(deposito::total(pendentes).formatCurrency());
    EdTotalLote->setText(deposito::total(lote).formatCurrency());
}

void ListasLote::habilitarPendentes(bool sim)
{
    for (QPushButton *b : {BuIncluir, BuIncluirTodos, BuAlterar})
        b->setEnabled(sim);
}

// `acao` may still be null when the screen has not set it, hence the check.
void ListasLote::habilitarLote(bool sim)
{
    for (QPushButton *b : {BuExcluir, BuExcluirTodos, acao})
        if (b)
            b->setEnabled(sim);
}

// Disables the buttons before the lists are emptied and reloaded.
void ListasLote::esvaziar()
{
    habilitarPendentes(false);
    habilitarLote(false);
    pendentes.clear();
    lote.clear();
    atualizar();
}

// Moves the current row, or row 0 with none selected. An out-of-range row changes nothing.
// Reloading comes before selecting, because selecionar reads the model's new row count. For
// example, moving row 3 of 4 leaves 3 rows, and the source selection clamps to row 2.
void ListasLote::mover(deposito::Lista &de, deposito::Lista &para, QTableView *grade)
{
    if (de.empty())
        return;
    const int linha = grade->currentIndex().isValid() ? grade->currentIndex().row() : 0;
    if (linha < 0 || linha >= int(de.size()))
        return;
    deposito::LinhaDeposito l = std::move(de[size_t(linha)]);
    de.erase(de.begin() + linha);
    const int destino = deposito::inserirOrdenado(para, std::move(l));
    atualizar();
    selecionar(grade, linha);
    selecionar(grade == GrPendentes ? GrLote : GrPendentes, destino);
}

void ListasLote::incluir()
{
    mover(pendentes, lote, GrPendentes);
    habilitarPendentes(!pendentes.empty());
    habilitarLote(true);
}

void ListasLote::excluir()
{
    mover(lote, pendentes, GrLote);
    habilitarLote(!lote.empty());
    habilitarPendentes(true);
}

// The count is taken first. Each pass selects row 0 and moves it, so after n passes the list is
// empty.
void ListasLote::incluirTodos()
{
    const size_t n = pendentes.size();
    for (size_t i = 0; i < n; ++i) {
        selecionar(GrPendentes, 0);
        incluir();
    }
}

void ListasLote::excluirTodos()
{
    const size_t n = lote.size();
    for (size_t i = 0; i < n; ++i) {
        selecionar(GrLote, 0);
        excluir();
    }
}

namespace gradelote {

// "Todas" carries data 0, so `escolher` 0 selects it when it is present. An unknown code selects
// the first item.
void preencherSituacoes(BancoDados &bd, QComboBox *cb, bool todas, int escolher)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_SIT, DESC_SIT FROM SitCheque ORDER BY DESC_SIT"));
    cb->clear();
    if (todas)
        cb->addItem(QStringLiteral("Todas"), 0);
    for (int i = 0; i < l.quantidade(); ++i)
        cb->addItem(l.valor(i, 1).texto(), int(l.valor(i, 0).inteiro()));
    const int achado = cb->findData(escolher);
    cb->setCurrentIndex(achado >= 0 ? achado : 0);
}

// "Todas" is item 0 with data 0 and is always the one selected after filling.
void preencherOrigens(BancoDados &bd, QComboBox *cb)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_ORI, DESC_ORI FROM Origem ORDER BY DESC_ORI"));
    cb->clear();
    cb->addItem(QStringLiteral("Todas"), 0);
    for (int i = 0; i < l.quantidade(); ++i)
        cb->addItem(l.valor(i, 1).texto(), int(l.valor(i, 0).inteiro()));
    cb->setCurrentIndex(0);
}

} // namespace gradelote
} // namespace keva
