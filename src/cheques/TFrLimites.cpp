/*
 * Lists, for each client, the count and dates of their cheques, the totals, the credit limit, the
 * limit used and the balance left. The list is filtered by part of the name and by a minimum
 * percentage of the limit used. ModeloLimites holds the rows returned by limites::consultar. The
 * grid shows them through the proxy that configurarGrade returns, so every row the grid reports
 * must be mapped back through ordem_->proxy() before linhas_ is indexed. BuLocalizarClick runs the
 * query again, keeping the selected client when it is still listed. It enables the three action
 * buttons only when rows came back. Each action checks its own button again, because a
 * double-click reaches it too.
 */
#include "cheques/TFrLimites.h"

#include "clients/TFrCliente.h"
#include "common/report/GerarXLS.h"
#include "common/report/TipoCampo.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"

#include <QBrush>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace keva {

using limites::LinhaLimite;

// Hook for listing a client's cheques; when no function has been assigned, the button does
// nothing.
std::function<void(qint64 codCli)> TFrLimites::ListarChequesCliente;

// ---------------------------------------------------------------- model

namespace {

struct Titulo {
    const char *campo;
    const char *titulo;
    TipoCampo tipo;
};
// The entries are indexed by column number in headerData, so their order must match the Col
// enumerators. NomeCampoRole and TipoCampoRole give each column a field name and a type for
// whatever reads the header, such as the spreadsheet export.
const Titulo titulos[ModeloLimites::NColunas] = {
    {"CodCliente", "Cod", TipoCampo::Inteiro},
    {"NomeCliente", "Nome do Cliente", TipoCampo::Texto},
    {"NrdeCheques", "Qtd", TipoCampo::Inteiro},
    {"PrimeiroCheque", "Primeiro", TipoCampo::Data},
    {"UltimoCheque", "Último", TipoCampo::Data},
    {"ValorTotalCheques", "Valor Total", TipoCampo::Dinheiro},
    {"LimiteCliente", "Limite", TipoCampo::Dinheiro},
    {"TotalLimiteUsado", "Limite Usado", TipoCampo::Dinheiro},
    {"SaldoLimite", "Saldo Limite", TipoCampo::Dinheiro},
    {"PercLimite", "%", TipoCampo::Inteiro},
    {"TotalDevolvidos", "Valor Devolvido", TipoCampo::Dinheiro},
    {"TotalCompensados", "Valor Compensados", TipoCampo::Dinheiro},
};

// An absent amount becomes an empty QVariant, so the cell is blank rather than showing zero.
QVariant dinheiro(const std::optional<Money> &m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

// Keeps only the date part; an invalid date time gives a blank cell.
QVariant dia(const QDateTime &d)
{
    return d.isValid() ? QVariant(d.date()) : QVariant();
}

} // namespace

// The reset makes attached views and the proxy drop every index they held. The model counts as
// open even when no row came back.
void ModeloLimites::carregar(std::vector<LinhaLimite> linhas)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    aberto_ = true;
    endResetModel();
}

void ModeloLimites::fechar()
{
    beginResetModel();
    linhas_.clear();
    aberto_ = false;
    endResetModel();
}

int ModeloLimites::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloLimites::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NColunas;
}

QVariant ModeloLimites::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const LinhaLimite &l = linhas_[size_t(indice.row())];
    // A negative balance colours every cell of its row red.
    if (papel == Qt::ForegroundRole)
        return l.saldoLimite && *l.saldoLimite < Money() ? QVariant(QBrush(Qt::red)) : QVariant();
    if (papel == Qt::TextAlignmentRole && (indice.column() == ColPerc || indice.column() == ColQtd))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    switch (indice.column()) {
    case ColCod: return l.codCliente;
    case ColNome: return l.nomeCliente;
    case ColQtd: return l.nrDeCheques;
    case ColPrimeiro: return dia(l.primeiroCheque);
    case ColUltimo: return dia(l.ultimoCheque);
    case ColValorTotal: return dinheiro(l.valorTotalCheques);
    case ColLimite: return dinheiro(l.limiteCliente);
    case ColLimiteUsado: return dinheiro(l.totalLimiteUsado);
    case ColSaldo: return dinheiro(l.saldoLimite);
    // "#0": a whole number, half away from zero
    case ColPerc: return l.percLimite ? QVariant(qint64(std::llround(*l.percLimite))) : QVariant();
    case ColDevolvido: return dinheiro(l.totalDevolvidos);
    case ColCompensados: return dinheiro(l.totalCompensados);
    }
    return {};
}

QVariant ModeloLimites::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= NColunas)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    switch (papel) {
    case Qt::DisplayRole: return QString::fromUtf8(titulos[secao].titulo);
    case NomeCampoRole: return QString::fromLatin1(titulos[secao].campo);
    case TipoCampoRole: return int(titulos[secao].tipo);
    }
    return {};
}

// ---------------------------------------------------------------- screen

namespace {

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrLimites::TFrLimites(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrLimites"));
    setWindowTitle(QStringLiteral("Atualizar Limites"));
    setModal(true);

    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdPercentual = new QLineEdit(this);
    EdPercentual->setObjectName(QStringLiteral("EdPercentual"));
    EdPercentual->setMaxLength(4);
    EdPercentual->setFixedWidth(EdPercentual->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    TeclaNumerica::instalar(EdPercentual);
    BuLocalizar = botao(this, "BuLocalizar", QStringLiteral("&Localizar"));

    GrLimites = new QTableView(this);
    GrLimites->setObjectName(QStringLiteral("GrLimites"));
    GrLimites->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The header layout shown is stretched below, then fixed.
    GrLimites->setSelectionMode(QAbstractItemView::SingleSelection);
    GrLimites->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrLimites->verticalHeader()->setVisible(false);
    GrLimites->horizontalHeader()->setStretchLastSection(true);
    modelo_ = new ModeloLimites(this);
    ordem_ = configurarGrade(GrLimites, modelo_, true);
    ordem_->setIrParaPrimeiraLinha(true);
    // twelve columns on a 1024-pixel screen: each as narrow as its title and
    // its values allow (manterTitulosInteiros widens a title that needs it)
    GrLimites->horizontalHeader()->setStretchLastSection(false);
    // The widths add up to 898 pixels, which fits within the 1000-pixel width set below.
    const int larguras[ModeloLimites::NColunas] = {40, 150, 36, 78, 78, 80, 80, 80, 80, 36, 80, 80};
    for (int c = 0; c < ModeloLimites::NColunas; ++c)
        GrLimites->setColumnWidth(c, larguras[c]);
    GrLimites->verticalHeader()->setDefaultSectionSize(GrLimites->fontMetrics().height() + 8);

    BuAlterarCliente = botao(this, "BuAlterarCliente", QStringLiteral("&Alterar Cliente"));
    BuListarCheques = botao(this, "BuListarCheques", QStringLiteral("Listar &Cheques do Cliente"));
    BuExcel = botao(this, "BuExcel", QStringLiteral("&Excel"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Filtrar por Nome de Cliente")), 0, 0);
    filtros->addWidget(EdNome, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("% do limitite usado maior que ")), 0, 1);
    filtros->addWidget(EdPercentual, 1, 1);
    filtros->addWidget(BuLocalizar, 1, 2);
    filtros->setColumnStretch(0, 1);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BuAlterarCliente, BuListarCheques, BuExcel})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(filtros);
    v->addWidget(GrLimites, 1);
    v->addLayout(botoes);
    resize(1000, 560);

    setTabOrder(EdNome, EdPercentual);
    setTabOrder(EdPercentual, BuLocalizar);
    setTabOrder(BuLocalizar, GrLimites);
    setTabOrder(GrLimites, BuAlterarCliente);
    setTabOrder(BuAlterarCliente, BuListarCheques);
    setTabOrder(BuListarCheques, BuExcel);
    setTabOrder(BuExcel, BuFechar);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrLimites::BuLocalizarClick);
    connect(BuAlterarCliente, &QPushButton::clicked, this, &TFrLimites::BuAlterarClienteClick);
    connect(BuListarCheques, &QPushButton::clicked, this, &TFrLimites::BuListarChequesClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrLimites::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrLimites::BuFecharClick);
    connect(GrLimites, &QTableView::doubleClicked, this, [this] { GrLimitesDblClick(); });
    NavegacaoTeclado::instalar(this);
    // Disabled until a query returns at least one row.
    for (QPushButton *b : {BuAlterarCliente, BuListarCheques, BuExcel})
        b->setEnabled(false);
}

void TFrLimites::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrLimites::done(int resultado)
{
    // Drops the rows when the dialog closes; the next show queries again from empty filters.
    modelo_->fechar();
    QDialog::done(resultado);
}

void TFrLimites::FormShow()
{
    EdNome->clear();
    EdPercentual->clear();
    BuLocalizarClick();
    BuLocalizar->setFocus();
}

// Maps the grid's current row through the proxy. The pointer refers into the model's rows, so it
// stays valid only until the next carregar or fechar.
const LinhaLimite *TFrLimites::linhaAtual() const
{
    const QModelIndex atual = GrLimites->currentIndex();
    if (!modelo_->aberto() || !atual.isValid())
        return nullptr;
    const int linha = ordem_->proxy()->mapToSource(atual).row();
    return linha >= 0 && linha < modelo_->rowCount() ? &modelo_->linhas()[size_t(linha)] : nullptr;
}

int TFrLimites::quantidade() const
{
    return ordem_->proxy()->rowCount();
}

// An out-of-range shown row gives an invalid index and therefore code 0.
qint64 TFrLimites::codigoNaLinha(int linhaMostrada) const
{
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linhaMostrada, 0));
    return i.isValid() ? modelo_->linhas()[size_t(i.row())].codCliente : 0;
}

void TFrLimites::BuLocalizarClick()
{
    const LinhaLimite *atual = linhaAtual();
    // The client code is copied before fechar, because fechar frees the row that atual points to.
    const qint64 lembrado = atual ? atual->codCliente : 0;
    for (QPushButton *b : {BuAlterarCliente, BuListarCheques, BuExcel})
        b->setEnabled(false);
    ordem_->limpar();
    modelo_->fechar();
    std::vector<LinhaLimite> linhas;
    try {
        linhas = limites::consultar(DM().bd(), {EdNome->text(), EdPercentual->text()});
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        // On a database error the model stays closed and the actions stay disabled.
        return;
    }
    modelo_->carregar(std::move(linhas));
    if (modelo_->rowCount() == 0)
        return;
    for (QPushButton *b : {BuAlterarCliente, BuListarCheques, BuExcel})
        b->setEnabled(true);
    int linha = 0;
    // Finds the remembered client in the model and converts its row to shown order. If the client
    // no longer matches the filters, the first shown row is selected.
    if (lembrado > 0) {
        const auto &l = modelo_->linhas();
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].codCliente == lembrado) {
                linha = ordem_->proxy()->mapFromSource(modelo_->index(int(i), 0)).row();
                break;
            }
    }
    GrLimites->setCurrentIndex(ordem_->proxy()->index(linha, 0));
}

void TFrLimites::BuAlterarClienteClick()
{
    const LinhaLimite *atual = linhaAtual();
    if (!BuAlterarCliente->isEnabled() || !atual || atual->codCliente <= 0)
        return;
    auto &fr = telas().tela<TFrCliente>();
    fr.Tag = int(atual->codCliente);
    fr.QuemChamou = QStringLiteral("LIMITE");
    telas().mostrar(fr);
    // Queries again so that a limit changed on the client screen shows here; the same client stays
    // selected through the remembered code.
    BuLocalizarClick();
    GrLimites->setFocus();
}

void TFrLimites::BuListarChequesClick()
{
    const LinhaLimite *atual = linhaAtual();
    if (!BuListarCheques->isEnabled() || !atual)
        return;
    // A client with no cheques gets a message instead of an empty list.
    if (atual->nrDeCheques < 1) {
        MsgSimples(QStringLiteral("Esse cliente não tem cheques cadastrados"));
        return;
    }
    if (ListarChequesCliente)
        ListarChequesCliente(atual->codCliente);
}

void TFrLimites::BuExcelClick()
{
    if (!BuExcel->isEnabled())
        return;
    GerarXLS(GrLimites, QStringLiteral("Limites"));
}

void TFrLimites::BuFecharClick()
{
    reject();
}

void TFrLimites::GrLimitesDblClick()
{
    // A double-click on an empty or failed result does nothing, because the button is then
    // disabled.
    if (BuAlterarCliente->isEnabled())
        BuAlterarClienteClick();
}

} // namespace keva
