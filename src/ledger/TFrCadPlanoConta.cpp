/*
 * Lists the chart of accounts in a read-only table and opens the detail form to add a child or
 * edit an account. ModeloPlanoContas styles ModeloLinhas rows by level, group flag and row parity,
 * and trims text cells. The dialog keeps the current order in ordem_, resets it on each requested
 * show and toggles it through header clicks. Every reload re-selects a given COD_CDC, and each
 * detail edit is followed by a reload that keeps the current account selected.
 */
#include "ledger/TFrCadPlanoConta.h"

#include "common/report/FonteLinhas.h"
#include "common/report/Report.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "data/TDM.h"
#include "ledger/PlanoContas.h"
#include "ledger/TFrCadPlanoContaDetalhe.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

// The order applied on every show. It must be one of the columns listarContas accepts.
const QString ordemInicial = QStringLiteral("MASC_CDC");
// Maps a header section index to its ordering column, in the model's column order, so section 1
// sorts by MASC_CDC.
const QStringList camposDasColunas{QStringLiteral("COD_CDC"), QStringLiteral("MASC_CDC"), QStringLiteral("DESC_CDC")};

} // namespace

ModeloPlanoContas::ModeloPlanoContas(QObject *parent)
    : ModeloLinhas({{QStringLiteral("COD_CDC"), QStringLiteral("Código")},
                    {QStringLiteral("MASC_CDC"), QStringLiteral("Máscara")},
                    {QStringLiteral("DESC_CDC"), QStringLiteral("Descrição da Conta")}},
                   parent)
{
}

QVariant ModeloPlanoContas::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid())
        return {};
    const int linha = indice.row();
    switch (papel) {
    case Qt::FontRole:
        // The level comes from NIVEL_CDC as stored, not from counting the mask's groups.
        if (valor(linha, QStringLiteral("NIVEL_CDC")).inteiro() == 1) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (!valor(linha, QStringLiteral("CONTAMAE")).booleano())
            return QBrush(QColor(0, 128, 0)); // clGreen
        return {};
    case Qt::BackgroundRole:
        // even record numbers, counted from 1
        if (linha % 2 == 1)
            return QBrush(QColor(0xF2, 0xFF, 0xF2));
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant v = ModeloLinhas::data(indice, papel);
        // Strings are shown trimmed; other types pass through untouched.
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
    }
    default:
        return ModeloLinhas::data(indice, papel);
    }
}

TFrCadPlanoConta::TFrCadPlanoConta(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadPlanoConta"));
    setWindowTitle(QStringLiteral("Plano de Contas"));
    setModal(true);
    ordem_ = ordemInicial;

    GrContas = new QTableView(this);
    GrContas->setObjectName(QStringLiteral("GrContas"));
    modelo_ = new ModeloPlanoContas(this);
    GrContas->setModel(modelo_);
    GrContas->setItemDelegate(new DelegadoZebrado(GrContas));
    GrContas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrContas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrContas->setSelectionMode(QAbstractItemView::SingleSelection);
    GrContas->verticalHeader()->hide();
    GrContas->verticalHeader()->setDefaultSectionSize(GrContas->fontMetrics().height() + 6);
    GrContas->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GrContas->horizontalHeader()->setSectionsClickable(true);
    GrContas->horizontalHeader()->setStretchLastSection(true);
    GrContas->setColumnWidth(0, 70);
    GrContas->setColumnWidth(1, 130);
    GrContas->setMinimumSize(620, 420);
    manterTitulosInteiros(GrContas->horizontalHeader());

    auto criar = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // With autoDefault off, no button becomes the dialog's default, so Enter in the grid does
        // not press one.
        b->setAutoDefault(false);
        return b;
    };
    BuNovaConta = criar(QStringLiteral("Nova Conta"), "BuNovaConta");
    BuAlterar = criar(QStringLiteral("Alterar"), "BuAlterar");
    BuVisualizar = criar(QStringLiteral("Visualizar Impressão"), "BuVisualizar");
    BuFechar = criar(QStringLiteral("Fechar"), "BuFechar");

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuNovaConta);
    botoes->addWidget(BuAlterar);
    botoes->addWidget(BuVisualizar);
    botoes->addStretch();
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GrContas, 1);
    layout->addLayout(botoes);

    auto *acFechar = new QAction(this);
    // F12 closes the dialog like Fechar, from anywhere in the window.
    acFechar->setShortcut(QKeySequence(Qt::Key_F12));
    acFechar->setShortcutContext(Qt::WindowShortcut);
    addAction(acFechar);
    connect(acFechar, &QAction::triggered, this, &QDialog::reject);

    connect(BuNovaConta, &QPushButton::clicked, this, &TFrCadPlanoConta::BuNovaContaClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrCadPlanoConta::BuAlterarClick);
    connect(BuVisualizar, &QPushButton::clicked, this, &TFrCadPlanoConta::BuVisualizarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrContas->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrCadPlanoConta::GrContasTitleClick);
    // A double-click edits the current row, the same as Alterar.
    connect(GrContas, &QTableView::doubleClicked, this, &TFrCadPlanoConta::BuAlterarClick);
    NavegacaoTeclado::instalar(this);
}

void TFrCadPlanoConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the application asks for reload. A spontaneous show, such as the window system
    // re-exposing the window, keeps the current order and list.
    if (!event->spontaneous())
        FormShow();
}

void TFrCadPlanoConta::FormShow()
{
    ordem_ = ordemInicial;
    Listar();
    GrContas->setFocus();
}

void TFrCadPlanoConta::Listar(qint64 codigo)
{
    try {
        modelo_->carregar(plano::listarContas(DM().bd(), ordem_));
    } catch (const ErroBanco &e) {
        // On a database error the model is emptied and nothing is selected.
        modelo_->fechar();
        MsgErro(e.mensagem());
        return;
    }
    // codigo 0 means no preference. A code that is not listed also falls back to the first row; an
    // empty list selects nothing.
    int linha = codigo ? modelo_->linhaDe(QStringLiteral("COD_CDC"), QString::number(codigo)) : -1;
    if (linha < 0 && modelo_->rowCount() > 0)
        linha = 0;
    if (linha >= 0) {
        GrContas->selectRow(linha);
        GrContas->scrollTo(modelo_->index(linha, 0));
    }
}

qint64 TFrCadPlanoConta::selecionada() const
{
    const QModelIndex atual = GrContas->currentIndex();
    if (!atual.isValid())
        return 0;
    return modelo_->valor(atual.row(), QStringLiteral("COD_CDC")).inteiro();
}

void TFrCadPlanoConta::GrContasTitleClick(int coluna)
{
    // Sections outside camposDasColunas are ignored.
    if (coluna < 0 || coluna >= camposDasColunas.size())
        return;
    const QString campo = camposDasColunas[coluna];
    // ascending first; descending when already ascending by it
    ordem_ = ordem_.compare(campo, Qt::CaseInsensitive) == 0 ? campo + QStringLiteral(" DESC") : campo;
    // The current account stays selected after re-sorting.
    Listar(selecionada());
}

void TFrCadPlanoConta::abrirDetalhe(bool nova)
{
    const QModelIndex atual = GrContas->currentIndex();
    // A current row is needed even for a new account, because the new one becomes its child.
    if (modelo_->rowCount() == 0 || !atual.isValid())
        return;
    const int linha = atual.row();
    const qint64 codigo = modelo_->valor(linha, QStringLiteral("COD_CDC")).inteiro();
    const QString mascara = modelo_->valor(linha, QStringLiteral("MASC_CDC")).texto().trimmed();
    const QString descricao = modelo_->valor(linha, QStringLiteral("DESC_CDC")).texto().trimmed();
    const qint64 nivel = modelo_->valor(linha, QStringLiteral("NIVEL_CDC")).inteiro();

    auto &fr = telas().tela<TFrCadPlanoContaDetalhe>();
    // Tag 0 tells the detail to create. Nivel is the selected level + 1 (level 3 gives "4"); when
    // editing, the detail reads the real level from the row.
    fr.Tag = nova ? 0 : codigo;
    fr.Nivel = QString::number(nivel + 1);
    fr.Mascara = mascara;
    // The parent line is only shown for a new account; editing clears it.
    fr.ContaMae = nova ? mascara + QStringLiteral(" - ") + descricao : QString();
    telas().mostrar(fr);
    // Runs after mostrar returns and re-selects the account that was current. For a new account
    // that is the parent, not the new row.
    Listar(codigo);
}

void TFrCadPlanoConta::BuNovaContaClick()
{
    abrirDetalhe(true);
}

void TFrCadPlanoConta::BuAlterarClick()
{
    abrirDetalhe(false);
}

void TFrCadPlanoConta::BuVisualizarClick()
{
    // An empty list prints nothing.
    if (modelo_->rowCount() == 0)
        return;
    report::Report r;
    r.setDocumentName(QStringLiteral("Plano de Contas"));
    r.setOrientation(QPageLayout::Portrait);
    r.setMarginsMm(10);
    r.setFontSize(9);
    r.setTitleLines({QStringLiteral("Plano de Contas")});
    r.setColumns({report::Column(QStringLiteral("Código"), QStringLiteral("COD_CDC"), 1),
                  report::Column(QStringLiteral("Máscara"), QStringLiteral("MASC_CDC"), 2),
                  report::Column(QStringLiteral("Conta"), QStringLiteral("DESC_CDC"), 7)});
    report::Band &rodape = r.pageFooter();
    rodape.ruleAbove = true;
    rodape.fontPt = 8;
    rodape.add(report::Cell::printDateTime().atMm(0, 90));
    rodape.add(report::Cell::pageNumber().atMm(100, 0).right());
    report::ConfiguraRelatorio(r);
    // Prints the rows already loaded, in the grid's current order.
    r.preview(FonteLinhas(modelo_->linhas()), this);
}

void AbrirPlanoContas(QWidget *parent)
{
    // A stack object, so the dialog lives only for this call and each opening builds a fresh list.
    TFrCadPlanoConta fr(parent);
    telas().mostrar(fr);
}

} // namespace keva
