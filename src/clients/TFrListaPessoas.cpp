/*
 * A modal "Listar Pessoas" dialog that searches the client register by part of a name and shows
 * the result in a sortable grid. BuLocalizarClick fills a ModeloLinhas from clientes::listar, and
 * ordem_ puts a sorting proxy between that model and GrLista. Every row index the grid gives is
 * therefore a proxy index, which is mapped back to the model before a value is read. Novo and
 * Alterar open the shared TFrCliente screen and then reload the list and put the cursor back on
 * the client's code. Each non-spontaneous show resets the search to a closed, empty list.
 */
#include "clients/TFrListaPessoas.h"

#include "clients/Clientes.h"
#include "clients/TFrCliente.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "data/TDM.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {
// The COD_CLI field is both the first shown column and the key that codigoAtual, codigoNaLinha and
// irParaCodigo use to find a client.
const QString campoCodigo = QStringLiteral("COD_CLI");
}

TFrListaPessoas::TFrListaPessoas(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrListaPessoas"));
    setWindowTitle(QStringLiteral("Listar Pessoas"));
    setModal(true);

    auto *rotulo = new QLabel(QStringLiteral("&Nome"), this);
    EdPesquisa = new QLineEdit(this);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    EdPesquisa->setToolTip(QStringLiteral("Parte do nome; em branco lista todos"));
    rotulo->setBuddy(EdPesquisa);
    BuLocalizar = new QPushButton(QStringLiteral("&Localizar"), this);
    BuLocalizar->setObjectName(QStringLiteral("BuLocalizar"));
    BuNovo = new QPushButton(QStringLiteral("No&vo"), this);
    BuNovo->setObjectName(QStringLiteral("BuNovo"));
    BuAlterar = new QPushButton(QStringLiteral("&Alterar"), this);
    BuAlterar->setObjectName(QStringLiteral("BuAlterar"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    // With auto-default off, no button becomes the dialog's default, so Enter in the search field
    // does not click one.
    for (QPushButton *b : {BuLocalizar, BuNovo, BuAlterar, BuFechar})
        b->setAutoDefault(false);

    GrLista = new QTableView(this);
    GrLista->setObjectName(QStringLiteral("GrLista"));
    modelo_ = new ModeloLinhas({{campoCodigo, QStringLiteral("Id")},
                                {QStringLiteral("nome"), QStringLiteral("Nome")},
                                {QStringLiteral("endereco"), QStringLiteral("Endereço")},
                                {QStringLiteral("cidade"), QStringLiteral("Cidade")}},
                               this);
    // configurarGrade returns the ordering object whose proxy() sits between modelo_ and GrLista,
    // so all later grid indices are proxy indices.
    ordem_ = configurarGrade(GrLista, modelo_, true);
    ordem_->setIrParaPrimeiraLinha(true);
    GrLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrLista->setSelectionMode(QAbstractItemView::SingleSelection);
    GrLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrLista->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels, so a 13-pixel font gives 19-pixel rows.
    GrLista->verticalHeader()->setDefaultSectionSize(GrLista->fontMetrics().height() + 6);
    GrLista->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GrLista->horizontalHeader()->setStretchLastSection(true);
    // The widths cover Id, Nome and Endereço, and Cidade takes the rest because the last section
    // stretches.
    GrLista->setColumnWidth(0, 60);
    GrLista->setColumnWidth(1, 260);
    GrLista->setColumnWidth(2, 260);

    EdRegistros = new QLineEdit(this);
    EdRegistros->setObjectName(QStringLiteral("EdRegistros"));
    EdRegistros->setReadOnly(true);
    EdRegistros->setFocusPolicy(Qt::NoFocus);
    EdRegistros->setAlignment(Qt::AlignRight);
    EdRegistros->setFixedWidth(80);

    auto *busca = new QHBoxLayout;
    busca->addWidget(rotulo);
    busca->addWidget(EdPesquisa, 1);
    busca->addWidget(BuLocalizar);
    busca->addSpacing(12);
    busca->addWidget(BuNovo);
    busca->addWidget(BuAlterar);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Registros"), this));
    rodape->addWidget(EdRegistros);
    rodape->addStretch(1);
    rodape->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(busca);
    layout->addWidget(GrLista, 1);
    layout->addLayout(rodape);
    resize(800, 480);

    setTabOrder(EdPesquisa, BuLocalizar);
    setTabOrder(BuLocalizar, GrLista);
    setTabOrder(GrLista, BuNovo);
    setTabOrder(BuNovo, BuAlterar);
    setTabOrder(BuAlterar, BuFechar);

    connect(BuLocalizar, &QPushButton::clicked, this, &TFrListaPessoas::BuLocalizarClick);
    connect(BuNovo, &QPushButton::clicked, this, &TFrListaPessoas::BuNovoClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrListaPessoas::BuAlterarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrListaPessoas::BuFecharClick);
    connect(GrLista, &QTableView::doubleClicked, this, &TFrListaPessoas::GrListaDblClick);
    NavegacaoTeclado::instalar(this);
}

void TFrListaPessoas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program resets the screen; a show the window system sends, such as
    // restoring the window, keeps the current list.
    if (!event->spontaneous())
        FormShow();
}

void TFrListaPessoas::FormShow()
{
    EdPesquisa->clear();
    ordem_->limpar();
    // fechar leaves the model closed rather than just empty, so listaAberta stays false until a
    // search runs.
    modelo_->fechar();
    EdRegistros->clear();
    BuAlterar->setEnabled(false);
    EdPesquisa->setFocus();
}

void TFrListaPessoas::BuLocalizarClick()
{
    // Alterar is disabled first so that a failed search, or one with no rows, leaves it disabled.
    BuAlterar->setEnabled(false);
    ordem_->limpar();
    try {
        // An empty search text lists everyone. On a database error the model is closed, the count
        // is blanked and the message is shown.
        modelo_->carregar(clientes::listar(DM().bd(), EdPesquisa->text()));
    } catch (const ErroBanco &e) {
        modelo_->fechar();
        EdRegistros->clear();
        MsgErro(e.mensagem());
        return;
    }
    EdRegistros->setText(QString::number(modelo_->rowCount()));
    if (modelo_->rowCount() > 0) {
        // The first proxy row is the first row in the current sort order. Alterar is enabled only
        // when there is a row to alter.
        GrLista->setCurrentIndex(ordem_->proxy()->index(0, 0));
        BuAlterar->setEnabled(true);
    }
}

void TFrListaPessoas::irParaCodigo(qint64 codigo)
{
    // linhaDe compares trimmed text, so code 42 matches the field text "42". The source row is
    // mapped to the proxy because the grid may be sorted. If no row matches, the current row is
    // left where it was.
    const int linha = modelo_->linhaDe(campoCodigo, QString::number(codigo));
    if (linha >= 0)
        GrLista->setCurrentIndex(ordem_->proxy()->mapFromSource(modelo_->index(linha, 0)));
    GrLista->setFocus();
}

void TFrListaPessoas::abrirCliente(int tag)
{
    // The same TFrCliente object is reused on every call, so Tag and QuemChamou are set before
    // each show, and BuNovoClick reads Tag back from it after mostrar returns.
    auto &fr = telas().tela<TFrCliente>();
    fr.Tag = tag;
    fr.QuemChamou = QStringLiteral("LISTA");
    telas().mostrar(fr);
}

void TFrListaPessoas::BuNovoClick()
{
    abrirCliente(0);
    // A Tag above 0 is the code of the client that was saved. If the screen was closed without
    // saving, Tag stays 0 and nothing is reloaded.
    const int codigo = telas().tela<TFrCliente>().Tag;
    if (codigo > 0) {
        BuLocalizarClick();
        irParaCodigo(codigo);
    }
}

void TFrListaPessoas::BuAlterarClick()
{
    const qint64 codigo = codigoAtual();
    if (codigo <= 0)
        return;
    // The list is reloaded even if the user cancels. If the client was deleted, irParaCodigo finds
    // no row and the cursor stays on the first row.
    abrirCliente(int(codigo));
    BuLocalizarClick();
    irParaCodigo(codigo);
}

void TFrListaPessoas::BuFecharClick()
{
    reject();
}

void TFrListaPessoas::GrListaDblClick()
{
    // A double click only counts after a search that returned rows, which is when Alterar is
    // enabled.
    if (BuAlterar->isEnabled())
        BuAlterarClick();
}

void TFrListaPessoas::GrListaTitleClick(int coluna)
{
    // The sort state lives in ordem_, which the title click only forwards to.
    ordem_->tituloClicado(coluna);
}

int TFrListaPessoas::quantidade() const
{
    return modelo_->rowCount();
}

bool TFrListaPessoas::listaAberta() const
{
    return modelo_->aberto();
}

QString TFrListaPessoas::codigoNaLinha(int linha) const
{
    // linha is a row as shown. For example, when sorted by name, shown row 0 may be model row 5,
    // so the row is mapped to the source before the field is read.
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 0));
    return modelo_->valor(i.row(), campoCodigo).texto();
}

QString TFrListaPessoas::nomeNaLinha(int linha) const
{
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 0));
    return modelo_->valor(i.row(), QStringLiteral("nome")).texto();
}

qint64 TFrListaPessoas::codigoAtual() const
{
    const QModelIndex atual = GrLista->currentIndex();
    if (!atual.isValid())
        return 0;
    // Returns 0 when no row is current, which makes BuAlterarClick do nothing.
    return modelo_->valor(ordem_->proxy()->mapToSource(atual).row(), campoCodigo).inteiro();
}

} // namespace keva
