/*
 * Name lookup dialog over any table given by table, key and name columns. It lists rows whose name
 * contains the typed text and returns the chosen key in CodRetorno. Typing in the name box runs a
 * new search on each character key. The grid's keys and focus copy the current row's name back
 * into the box. ModeloLinhas holds the rows, and the sort proxy ordem_ sits between the model and
 * the grid. View rows are therefore mapped to model rows before any value is read.
 */
#include "common/cadastro/TFrPesquisa.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/IdentificadorSql.h"
#include "common/cadastro/Maiusculas.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "data/TDM.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

const QString campoCod = QStringLiteral("Cod");
const QString campoNome = QStringLiteral("Nome");

} // namespace

TFrPesquisa::TFrPesquisa(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrPesquisa"));
    setWindowTitle(QStringLiteral("Localizar"));
    setModal(true);

    auto *rotulo = new QLabel(QStringLiteral("&Nome:"), this);
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdNome->setValidator(new Maiusculas(EdNome));
    EdNome->setToolTip(QStringLiteral("Digite parte do nome; Esc fecha sem escolher."));
    rotulo->setBuddy(EdNome);

    GrLista = new QTableView(this);
    GrLista->setObjectName(QStringLiteral("GrLista"));
    modelo_ = new ModeloLinhas({{campoCod, QStringLiteral("Código")}, {campoNome, QStringLiteral("Nome")}}, this);
    // The returned object wraps modelo_ in a proxy for sorting. Set to go to the first row, so
    // after a sort the current row moves to the top.
    ordem_ = configurarGrade(GrLista, modelo_);
    ordem_->setIrParaPrimeiraLinha(true);
    GrLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrLista->setSelectionMode(QAbstractItemView::SingleSelection);
    GrLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrLista->verticalHeader()->hide();
    GrLista->verticalHeader()->setDefaultSectionSize(GrLista->fontMetrics().height() + 6);
    GrLista->horizontalHeader()->setStretchLastSection(true);
    GrLista->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GrLista->setColumnWidth(0, 80);
    GrLista->setAlternatingRowColors(false);

    BuOk = new QPushButton(QStringLiteral("&Ok"), this);
    BuOk->setObjectName(QStringLiteral("BuOk"));
    BuAtualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    BuAtualizar->setObjectName(QStringLiteral("BuAtualizar"));
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    for (QPushButton *b : {BuOk, BuAtualizar, BuCancelar})
        b->setAutoDefault(false);

    auto *linhaNome = new QHBoxLayout;
    linhaNome->addWidget(rotulo);
    linhaNome->addWidget(EdNome, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuOk);
    botoes->addWidget(BuAtualizar);
    botoes->addWidget(BuCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(linhaNome);
    layout->addWidget(GrLista, 1);
    layout->addLayout(botoes);
    resize(520, 420);

    setTabOrder(EdNome, GrLista);
    setTabOrder(GrLista, BuOk);
    setTabOrder(BuOk, BuAtualizar);
    setTabOrder(BuAtualizar, BuCancelar);

    connect(BuOk, &QPushButton::clicked, this, &TFrPesquisa::BuOkClick);
    connect(BuAtualizar, &QPushButton::clicked, this, &TFrPesquisa::BuAtualizarClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrPesquisa::BuCancelarClick);
    connect(GrLista, &QTableView::doubleClicked, this, &TFrPesquisa::GrListaDblClick);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdNome, [this] { EdNomeEnter(); });
    foco_->aoEntrar(GrLista, [this] { GrListaEnter(); });
    // Key events from the box and the grid come to eventFilter() before the widgets handle them.
    EdNome->installEventFilter(this);
    GrLista->installEventFilter(this);
    NavegacaoTeclado::instalar(this);
}

void TFrPesquisa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFrPesquisa::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == EdNome && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Returning true consumes the key, which only happens for Esc.
        return EdNomeKeyPress(k->key(), k->text());
    }
    if (obj == GrLista && event->type() == QEvent::KeyRelease) {
        // Key release comes after the grid has moved its current row, so the name copied is that
        // of the row just reached.
        GrListaKeyUp();
        return false;
    }
    if (obj == GrLista && event->type() == QEvent::KeyPress) {
        // The grid is a field like the others: Enter to the next control,
        // Esc to the previous one.
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Only without modifiers, keypad aside, so keypad Enter also moves on, and Shift+Enter
        // reaches the grid unchanged.
        if ((enter || k->key() == Qt::Key_Escape) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QKeyEvent tab(QEvent::KeyPress, enter ? Qt::Key_Tab : Qt::Key_Backtab,
                          enter ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::sendEvent(this, &tab);
            return true;
        }
    }
    return QDialog::eventFilter(obj, event);
}

void TFrPesquisa::FormShow()
{
    // Each showing starts from an empty list with no sort and nothing chosen.
    modelo_->fechar();
    ordem_->limpar();
    CodRetorno.clear();
    foco_->mover(EdNome);
    EdNomeEnter();
}

void TFrPesquisa::EdNomeEnter()
{
    EdNome->clear();
}

bool TFrPesquisa::EdNomeKeyPress(int tecla, const QString &texto)
{
    if (tecla == Qt::Key_Escape) {
        BuCancelarClick();
        return true;
    }
    // Enter belongs to the screen's navigation, never to the text.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
        return false;
    if (!texto.isEmpty())
        Pesquisar(EdNome->text()); // the text before this character
    return false;
}

void TFrPesquisa::Pesquisar(const QString &texto)
{
    const QString chave = identificadorSql(Chave);
    const QString nome = identificadorSql(Nome);
    const QString tabela = identificadorSql(Tabela);
    // Matches names containing the text anywhere, ordered by name. The text is bound as a
    // parameter, and only identifiers go into the statement.
    ultimoSql_ = QStringLiteral(" SELECT %1 AS Cod , %2 AS Nome FROM %3 WHERE %2 LIKE :p_nome ORDER BY %2")
                     .arg(chave, nome, tabela);
    ultimoTexto_ = texto.trimmed();
    // The sort is cleared so the rows show in the statement's name order.
    ordem_->limpar();
    try {
        modelo_->carregar(DM().bd().consultar(
            ultimoSql_, Parametros().set(QStringLiteral("p_nome"), QStringLiteral("%") + ultimoTexto_ + QStringLiteral("%"))));
    } catch (const ErroBanco &e) {
        // On a failed query the list is left closed, so entering the grid later tries the search
        // again.
        modelo_->fechar();
        MsgErro(e.mensagem());
        return;
    }
    if (modelo_->rowCount() > 0)
        GrLista->setCurrentIndex(ordem_->proxy()->index(0, 0));
    emit pesquisou(ultimoTexto_);
}

bool TFrPesquisa::listaAberta() const
{
    return modelo_->aberto();
}

int TFrPesquisa::quantidade() const
{
    return modelo_->rowCount();
}

QString TFrPesquisa::codigoNaLinha(int linha) const
{
    // linha is a row as shown, so it is mapped through the proxy to the model row before reading.
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 0));
    return modelo_->valor(i.row(), campoCod).texto().trimmed();
}

QString TFrPesquisa::nomeNaLinha(int linha) const
{
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 1));
    return modelo_->valor(i.row(), campoNome).texto();
}

int TFrPesquisa::linhaAtual() const
{
    const QModelIndex atual = GrLista->currentIndex();
    if (!atual.isValid())
        return -1;
    // The result is a model row, ready for modelo_->valor(), or -1 with no current row.
    return ordem_->proxy()->mapToSource(atual).row();
}

void TFrPesquisa::copiarNome()
{
    const int linha = linhaAtual();
    if (linha >= 0)
        EdNome->setText(modelo_->valor(linha, campoNome).texto());
}

void TFrPesquisa::GrListaEnter()
{
    // Reaching the grid by Tab without typing loads the list for the box's current text first.
    if (!modelo_->aberto())
        Pesquisar(EdNome->text());
    copiarNome();
}

void TFrPesquisa::GrListaKeyUp()
{
    copiarNome();
}

void TFrPesquisa::GrListaDblClick()
{
    BuOkClick();
}

void TFrPesquisa::BuOkClick()
{
    const int linha = linhaAtual();
    // With no current row, OK still accepts but hands back "".
    CodRetorno = linha >= 0 ? modelo_->valor(linha, campoCod).texto().trimmed() : QString();
    accept();
}

void TFrPesquisa::BuAtualizarClick()
{
    Pesquisar(EdNome->text());
    // back in the box, which empties it for the next text
    foco_->mover(EdNome);
    EdNomeEnter();
}

void TFrPesquisa::BuCancelarClick()
{
    CodRetorno.clear();
    reject();
}

QString Pesquisar(const QString &tabela, const QString &chave, const QString &nome, const QString &quemChamou)
{
    auto &fr = telas().tela<TFrPesquisa>();
    fr.Tabela = tabela;
    fr.Chave = chave;
    fr.Nome = nome;
    fr.QuemChamou = quemChamou;
    // Cleared before showing so a dialog closed by any path other than OK hands back "".
    fr.CodRetorno.clear();
    telas().mostrar(fr);
    return fr.CodRetorno;
}

} // namespace keva
