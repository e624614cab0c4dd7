/*
 * Runs the bill entry dialog: the user picks a client, types a bill number, edits the bill's
 * fields and saves, deletes or cancels it, while three tabs list the client's bills, totals by
 * situation and today's bills with charges. The open bill lives in reg_, and estado_ says whether
 * none is open (Nenhum), a typed number was not found (Novo) or a stored bill was loaded
 * (Editando). Focus-enter and focus-exit handlers drive the flow: entering the client code or
 * number field discards the open bill, and leaving a field validates it, copies it into reg_ and
 * recomputes the charges. BuOKClick checks the screen again and hands reg_ to gravarNovo or
 * gravarAlteracao, which may chain into the series assistant. carregandoCombos_ silences the combo
 * handlers while the combos are filled by code.
 */
#include "titulos/TFrTitulo.h"

#include "common/ui/CampoData.h"
#include "cheques/LancamentoCheque.h"
#include "cheques/Situacoes.h"
#include "cheques/TFrCadOrigem.h"
#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/cadastro/TFrCadastroGeral.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"
#include "titulos/SerieTitulos.h"
#include "titulos/TFrTituloAssistente.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

using titulos::Titulo;

namespace {

// Qt input masks: each 9 needs a digit, and ";_" shows blanks as underscores. The dots, slash and
// dash stay in text() even when nothing is typed, so emptiness is always tested on the digits
// alone.
const QString mascaraCPF = QStringLiteral("999.999.999-99;_");
const QString mascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

// A tamanho of 0 or less keeps Qt's default maximum length.
QLineEdit *novoEdit(QWidget *pai, const char *nome, int tamanho = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

// Without auto-default, a button that takes focus does not become the dialog's default, so Enter
// in a field is not turned into a click.
QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The side buttons take no focus, so Tab and Enter never stop on them; they are reached by mouse
// or through the F3 shortcut.
QToolButton *novoBotaoLateral(QWidget *pai, const char *nome, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Every list is read-only, selects whole rows one at a time, and starts with 110-pixel columns
// that the user can resize.
QTableView *novaGrade(QWidget *pai, const char *nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->horizontalHeader()->setDefaultSectionSize(110);
    return g;
}

// The buddy lets the label's mnemonic move focus to its field.
QLabel *rotulo(const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto);
    l->setBuddy(campo);
    return l;
}

// A masked field with no digit typed.
bool vazio(const QLineEdit *e)
{
    return SomenteDigitos(e->text()).isEmpty();
}

// An empty optional means the text is not a valid date; callers then call DataValida and send
// focus back to the field.
std::optional<QDate> dataDe(const QLineEdit *e)
{
    return lerDataDigitada(e->text());
}

// A null QDate, which reg_ holds for a missing date, gives an empty field instead of a formatted
// text.
QString textoData(QDate d)
{
    return d.isValid() ? formatarData(d) : QString();
}

// Rates and amounts with two decimals, more when the value has them.
QString textoTaxa(Money m)
{
    // Trailing zeros are cut from four decimals down to no fewer than two. Example: "2,5000" has
    // its comma at index 1, so 6-1=5 > 3 cuts to "2,500", then 5-1=4 > 3 cuts to "2,50", and 4-1=3
    // stops. "0,1250" becomes "0,125", and "1,2345" is left as it is.
    QString t = m.format(4);
    while (t.endsWith(u'0') && t.indexOf(u',') >= 0 && t.size() - t.indexOf(u',') > 3)
        t.chop(1);
    return t;
}

// The CPF or CNPJ as stored: the mask's text, trimmed; "" for an empty mask.
QString textoDocumento(const QLineEdit *e)
{
    return SomenteDigitos(e->text()).isEmpty() ? QString() : e->text().trimmed();
}

} // namespace

// The dialog is modal and is built once. Its widgets, signals and focus handlers are set up here,
// and FormShow resets their contents each time the dialog is shown.
TFrTitulo::TFrTitulo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrTitulo"));
    setWindowTitle(QStringLiteral("Lançamento de Títulos"));
    setModal(true);
    montarTela();
    ligarEventos();
    PcListas->setCurrentWidget(TsTitulos);
    // once per run: the screen is kept afterwards
    origemLembrada_ = OrigemPadrao;
    // OK and Excluir stay disabled until a bill number is left and a bill is opened.
    habilitarBotoes(false, false);
}

// Creates every widget and layout. FormShow only hides, shows and clears them later, so each field
// made here exists for the whole life of the dialog.
void TFrTitulo::montarTela()
{
    // Client.
    GbCliente = new QGroupBox(QStringLiteral("Informações sobre Cliente"), this);
    GbCliente->setObjectName(QStringLiteral("GbCliente"));
    EdCodCli = novoEdit(this, "EdCodCli", 9);
    // The code field holds at most 9 characters; its width fits ten zeros plus a margin.
    EdCodCli->setFixedWidth(EdCodCli->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    EdCodCli->setToolTip(QStringLiteral("Código (\"00\" para título sem cadastro); F3 localiza pelo nome"));
    LbCodCli = rotulo(QStringLiteral("Cliente"), EdCodCli);
    BuPesqCliente = novoBotaoLateral(this, "BuPesqCliente", QStringLiteral("Localiza Cliente (F3)"));
    EdNomeCli = novoEdit(this, "EdNomeCli");
    EdNomeCli->setReadOnly(true);
    EdNomeCli->setFocusPolicy(Qt::NoFocus);
    auto *lc = new QHBoxLayout(GbCliente);
    lc->addWidget(LbCodCli);
    lc->addWidget(EdCodCli);
    lc->addWidget(BuPesqCliente);
    lc->addWidget(EdNomeCli, 1);

    // Bill.
    GbTitulo = new QGroupBox(QStringLiteral("Informações do Título"), this);
    GbTitulo->setObjectName(QStringLiteral("GbTitulo"));
    EdNumero = novoEdit(this, "EdNumero", 100);
    EdValor = novoEdit(this, "EdValor", 20);
    EdValor->setAlignment(Qt::AlignRight);
    CbSituacao = new QComboBox(this);
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    BuSituacao = novoBotaoLateral(this, "BuSituacao", QStringLiteral("Cadastro Situação de Cheques/Títulos"));
    CbOrigem = new QComboBox(this);
    CbOrigem->setObjectName(QStringLiteral("CbOrigem"));
    BuOrigem = novoBotaoLateral(this, "BuOrigem", QStringLiteral("Cadastro de Origem"));
    EdCorrentista = novoEdit(this, "EdCorrentista", 200);
    EdCPF = novoEdit(this, "EdCPF");
    EdCPF->setInputMask(mascaraCPF);
    EdCNPJ = novoEdit(this, "EdCNPJ");
    EdCNPJ->setInputMask(mascaraCNPJ);
    EdEmissao = novoCampoData(this, "EdEmissao");
    EdVencimento = novoCampoData(this, "EdVencimento");
    EdProxCobranca = novoCampoData(this, "EdProxCobranca");
    EdProxCobranca->setToolTip(QStringLiteral("Próxima Cobrança ( Não é obrigatório )"));
    EdDestino = novoEdit(this, "EdDestino", 200);
    EdObservacao = novoEdit(this, "EdObservacao", 250);
    EdContrato = novoEdit(this, "EdContrato", 200);
    EdContrato->setToolTip(QStringLiteral("Nº de Contrato"));
    // Both document fields get the width of the longer CNPJ template, so the two line up.
    for (QLineEdit *e : {EdCPF, EdCNPJ})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-000")) + 12);
    for (QLineEdit *e : {EdEmissao, EdVencimento, EdProxCobranca})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);

    // The grid has six columns, 0 to 5. Spans of 1 by 5 run a field from column 1 to the right
    // edge, and columns 1 and 3 take most of the extra width.
    auto *g = new QGridLayout(GbTitulo);
    g->setHorizontalSpacing(6);
    g->addWidget(rotulo(QStringLiteral("Título Nº"), EdNumero), 0, 0);
    g->addWidget(EdNumero, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Valor"), EdValor), 0, 2);
    g->addWidget(EdValor, 0, 3);
    auto *linhaSit = new QHBoxLayout;
    linhaSit->addWidget(CbSituacao, 1);
    linhaSit->addWidget(BuSituacao);
    auto *linhaOri = new QHBoxLayout;
    linhaOri->addWidget(CbOrigem, 1);
    linhaOri->addWidget(BuOrigem);
    g->addWidget(rotulo(QStringLiteral("Situação"), CbSituacao), 1, 0);
    g->addLayout(linhaSit, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Origem"), CbOrigem), 1, 2);
    g->addLayout(linhaOri, 1, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Correntista"), EdCorrentista), 2, 0);
    g->addWidget(EdCorrentista, 2, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("CPF"), EdCPF), 3, 0);
    g->addWidget(EdCPF, 3, 1);
    g->addWidget(rotulo(QStringLiteral("CNPJ"), EdCNPJ), 3, 2);
    g->addWidget(EdCNPJ, 3, 3);
    g->addWidget(rotulo(QStringLiteral("Emissão"), EdEmissao), 4, 0);
    g->addWidget(EdEmissao, 4, 1);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), EdVencimento), 4, 2);
    g->addWidget(EdVencimento, 4, 3);
    LbProxCobranca = rotulo(QStringLiteral("Prox. Cobrança"), EdProxCobranca);
    g->addWidget(LbProxCobranca, 4, 4);
    g->addWidget(EdProxCobranca, 4, 5);
    g->addWidget(rotulo(QStringLiteral("Destino"), EdDestino), 5, 0);
    g->addWidget(EdDestino, 5, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Observação"), EdObservacao), 6, 0);
    g->addWidget(EdObservacao, 6, 1, 1, 5);
    LbContrato = rotulo(QStringLiteral("Contrato"), EdContrato);
    g->addWidget(LbContrato, 7, 0);
    g->addWidget(EdContrato, 7, 1, 1, 5);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);

    // Charges.
    PnCobranca = new QWidget(this);
    PnCobranca->setObjectName(QStringLiteral("PnCobranca"));
    EdPercJuro = novoEdit(this, "EdPercJuro", 20);
    EdPercMulta = novoEdit(this, "EdPercMulta", 20);
    EdTaxa = novoEdit(this, "EdTaxa", 20);
    EdValorFinal = novoEdit(this, "EdValorFinal", 20);
    auto *lcob = new QHBoxLayout(PnCobranca);
    lcob->setContentsMargins(0, 0, 0, 0);
    for (auto [texto, campo] : {std::pair{"% Juro", EdPercJuro}, std::pair{"% Multa", EdPercMulta},
                                std::pair{"Taxa", EdTaxa}, std::pair{"Valor Final", EdValorFinal}}) {
        campo->setAlignment(Qt::AlignRight);
        // The label texts are read as UTF-8 before building each label and its buddy.
        lcob->addWidget(rotulo(QString::fromUtf8(texto), campo));
        lcob->addWidget(campo, 1);
    }

    // Buttons.
    BuOK = novoBotao(this, "BuOK", QStringLiteral("&OK"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuExcluir = novoBotao(this, "BuExcluir", QStringLiteral("&Excluir"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BuOK, BuCancelar, BuExcluir, BuFechar})
        botoes->addWidget(b);

    // Panels.
    PcListas = new QTabWidget(this);
    PcListas->setObjectName(QStringLiteral("PcListas"));
    TsTitulos = new QWidget;
    TsTitulos->setObjectName(QStringLiteral("TsTitulos"));
    GrTitulos = novaGrade(TsTitulos, "GrTitulos");
    // Each pair is a column name of the loaded rows and its header. GrTitulosDblClick reads
    // NUM_TIT back by that name, so the names must match the rows titulosDoCliente returns.
    modTitulos_ = new ModeloLinhas({{QStringLiteral("NUM_TIT"), QStringLiteral("Título Número")},
                                    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
                                    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
                                    {QStringLiteral("Valor"), QStringLiteral("Valor")}},
                                   this);
    // configurarGrade returns the sorting object whose proxy sits between the grid and the model.
    // Grid rows must therefore be mapped to model rows before they are read.
    ordTitulos_ = configurarGrade(GrTitulos, modTitulos_);
    (new QVBoxLayout(TsTitulos))->addWidget(GrTitulos);

    TsSituacao = new QWidget;
    TsSituacao->setObjectName(QStringLiteral("TsSituacao"));
    GrSituacao = novaGrade(TsSituacao, "GrSituacao");
    // Lists each situation with its bill count and value total for the client. ListarTotalTitulos
    // sums the NTitulos and Valores columns into the labels below the grid.
    modSituacao_ = new ModeloComDinheiro({{QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
                                          {QStringLiteral("NTitulos"), QStringLiteral("Nº de Títulos")},
                                          {QStringLiteral("Valores"), QStringLiteral("Totais")}},
                                         {QStringLiteral("Valores")}, this);
    ordSituacao_ = configurarGrade(GrSituacao, modSituacao_);
    LbNTitulos = new QLabel(TsSituacao);
    LbNTitulos->setObjectName(QStringLiteral("LbNTitulos"));
    LbValorTotal = new QLabel(TsSituacao);
    LbValorTotal->setObjectName(QStringLiteral("LbValorTotal"));
    auto *vs = new QVBoxLayout(TsSituacao);
    vs->addWidget(GrSituacao, 1);
    auto *totSit = new QHBoxLayout;
    totSit->addWidget(LbNTitulos);
    totSit->addStretch(1);
    totSit->addWidget(LbValorTotal);
    vs->addLayout(totSit);

    // Lists the client's bills emitted today with their fee, interest, penalty and final value.
    // FormShow hides this tab unless UsarCobranca is on, and ListarTitulosJuroCliHoje then skips
    // its query.
    TsJuroHoje = new QWidget;
    TsJuroHoje->setObjectName(QStringLiteral("TsJuroHoje"));
    GrJuroHoje = novaGrade(TsJuroHoje, "GrJuroHoje");
    modJuroHoje_ = new ModeloLinhas({{QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
                                     {QStringLiteral("NUM_TIT"), QStringLiteral("Título")},
                                     {QStringLiteral("Valor"), QStringLiteral("Valor Original")},
                                     {QStringLiteral("ValorTaxa"), QStringLiteral("Valor Taxa")},
                                     {QStringLiteral("ValorJuro"), QStringLiteral("Valor Juro")},
                                     {QStringLiteral("ValorMulta"), QStringLiteral("Valor Multa")},
                                     {QStringLiteral("ValorFinal"), QStringLiteral("Valor Final")}},
                                    this);
    ordJuroHoje_ = configurarGrade(GrJuroHoje, modJuroHoje_);
    LbTotaisJuro = new QLabel(TsJuroHoje);
    LbTotaisJuro->setObjectName(QStringLiteral("LbTotaisJuro"));
    auto *vj = new QVBoxLayout(TsJuroHoje);
    vj->addWidget(GrJuroHoje, 1);
    vj->addWidget(LbTotaisJuro);

    // FormShow and ListarTitulosJuroCliHoje look the tabs up with indexOf, so their order here
    // does not matter to them.
    PcListas->addTab(TsTitulos, QStringLiteral("Títulos Cadastrados"));
    PcListas->addTab(TsSituacao, QStringLiteral("Títulos por Situação"));
    PcListas->addTab(TsJuroHoje, QStringLiteral("Juro - Cadastrados hoje"));

    // Status bar.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    auto painel = [status](const char *nome) {
        auto *l = new QLabel(status);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    StPainel0 = painel("StPainel0");
    StPainel0->setFixedWidth(12);
    StJuro = painel("StJuro");
    StFinal = painel("StFinal");
    StTituloTotal = painel("StTituloTotal");
    StTotal = painel("StTotal");
    StTotal->setText(QStringLiteral("0"));
    StPainel5 = painel("StPainel5");
    StPainel5->setFixedWidth(12);
    status->addWidget(StPainel0);
    status->addWidget(StJuro, 3);
    status->addWidget(StFinal, 2);
    status->addWidget(StTituloTotal, 1);
    status->addWidget(StTotal, 1);
    status->addWidget(StPainel5);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GbCliente);
    layout->addWidget(GbTitulo);
    layout->addWidget(PnCobranca);
    layout->addLayout(botoes);
    // Only the tab panel has a stretch of 1, so it takes all extra height when the dialog grows.
    layout->addWidget(PcListas, 1);
    layout->addWidget(status);
    resize(820, 660);

    // Enter follows this order.
    const QList<QWidget *> ordem{EdCodCli, EdNumero, EdValor, CbSituacao, CbOrigem, EdCorrentista, EdCPF, EdCNPJ,
                                 EdEmissao, EdVencimento, EdProxCobranca, EdDestino, EdObservacao, EdContrato,
                                 EdPercJuro, EdPercMulta, EdTaxa, EdValorFinal, BuOK, BuCancelar, BuExcluir, BuFechar,
                                 PcListas, GrTitulos};
    // Links each widget to the next to form the Tab chain. Qt skips hidden widgets in that chain,
    // so the contract, next-charge and charge fields drop out when FormShow hides them.
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

void TFrTitulo::ligarEventos()
{
    for (QLineEdit *e : {EdCodCli, EdNumero})
        TeclaNumerica::instalar(e);

    // F2 works anywhere in the window and sends the user back to the client code, which clears the
    // form through EdCodCliEnter.
    AcCliente = new QAction(QStringLiteral("Cliente"), this);
    AcCliente->setObjectName(QStringLiteral("AcCliente"));
    AcCliente->setShortcut(QKeySequence(Qt::Key_F2));
    AcCliente->setShortcutContext(Qt::WindowShortcut);
    addAction(AcCliente);
    connect(AcCliente, &QAction::triggered, this, &TFrTitulo::AcClienteExecute);

    // F3 works only while the code field has focus; the same lookup is reachable from the side
    // button and from the field's context menu.
    AcPesqCliente = new QAction(QStringLiteral("&Localiza Cliente"), this);
    AcPesqCliente->setObjectName(QStringLiteral("AcPesqCliente"));
    AcPesqCliente->setShortcut(QKeySequence(Qt::Key_F3));
    AcPesqCliente->setShortcutContext(Qt::WidgetShortcut);
    EdCodCli->addAction(AcPesqCliente);
    connect(AcPesqCliente, &QAction::triggered, this, &TFrTitulo::BuPesqClienteClick);
    connect(BuPesqCliente, &QToolButton::clicked, this, &TFrTitulo::BuPesqClienteClick);
    // the field's own menu, with the lookup at its end
    EdCodCli->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EdCodCli, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = EdCodCli->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(AcPesqCliente);
        menu->exec(EdCodCli->mapToGlobal(pos));
        // createStandardContextMenu gives the caller ownership of the menu, so it is deleted here.
        // The lookup action is parented to the dialog and survives.
        delete menu;
    });

    connect(BuSituacao, &QToolButton::clicked, this, &TFrTitulo::BuSituacaoClick);
    connect(BuOrigem, &QToolButton::clicked, this, &TFrTitulo::BuOrigemClick);
    // currentIndexChanged also fires when code clears or refills a combo. The handlers ignore
    // those changes through carregandoCombos_.
    connect(CbSituacao, &QComboBox::currentIndexChanged, this, [this] { CbSituacaoChange(); });
    connect(CbOrigem, &QComboBox::currentIndexChanged, this, [this] { CbOrigemChange(); });
    connect(BuOK, &QPushButton::clicked, this, &TFrTitulo::BuOKClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrTitulo::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrTitulo::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrTitulo::BuFecharClick);
    connect(GrTitulos, &QTableView::doubleClicked, this, [this] { GrTitulosDblClick(); });

    // Enter handlers reset the form when a key field gains focus. Exit handlers validate the
    // field, store it in reg_ and may pull focus back with irPara when the value is rejected.
    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodCli, [this] { EdCodCliEnter(); });
    foco_->aoSair(EdCodCli, [this] { EdCodCliExit(); });
    foco_->aoEntrar(EdNumero, [this] { EdNumeroEnter(); });
    foco_->aoSair(EdNumero, [this] { EdNumeroExit(); });
    foco_->aoSair(EdValor, [this] { EdValorExit(); });
    foco_->aoSair(EdEmissao, [this] { EdEmissaoExit(); });
    foco_->aoSair(EdVencimento, [this] { EdVencimentoExit(); });
    foco_->aoSair(EdProxCobranca, [this] { EdProxCobrancaExit(); });
    foco_->aoSair(EdCPF, [this] { EdCPFExit(); });
    foco_->aoSair(EdCNPJ, [this] { EdCNPJExit(); });
    for (QLineEdit *e : {EdPercJuro, EdPercMulta, EdTaxa})
        foco_->aoSair(e, [this, e] { EdEncargoExit(e); });
    foco_->aoSair(EdValorFinal, [this] { EdValorFinalExit(); });
    NavegacaoTeclado::instalar(this);
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Only a show started by the program runs FormShow, so restoring the window does not
// reset the form.
void TFrTitulo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// done covers accept, reject and Escape alike, so FormClose always runs before the dialog closes.
void TFrTitulo::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TFrTitulo::mostrarErro(const ErroBanco &e)
{
    MsgErro(e.mensagem());
}

// ---------------------------------------------------------------- opening

void TFrTitulo::FormShow()
{
    // All three options start off. A missing Config row or column, a value other than exactly 1,
    // or a database error leaves the charges, the contract and the next-charge date hidden.
    bool contrato = false, proxima = false;
    usarCobranca_ = false;
    try {
        const Linhas cfg = DM().QrConfig();
        if (!cfg.vazia()) {
            auto flag = [&](const char *coluna) {
                const int i = cfg.indice(QLatin1String(coluna));
                return i >= 0 && cfg.valor(0, i).inteiro() == 1;
            };
            usarCobranca_ = flag("UsarCobranca");
            contrato = flag("UsarContrato");
            proxima = flag("UsarProximaCobranca");
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    const QString &cadastroDe = DM().CadastroDe;
    LbCodCli->setText(cadastroDe);
    GbCliente->setTitle(QStringLiteral("Informações sobre ") + cadastroDe);
    PnCobranca->setVisible(usarCobranca_);
    LbContrato->setVisible(contrato);
    EdContrato->setVisible(contrato);
    LbProxCobranca->setVisible(proxima);
    EdProxCobranca->setVisible(proxima);
    // Without the right to change interest, the charge fields are read-only and reached only by
    // click. The exit handlers and lerCamposLigados then ignore them, so reg_ keeps the computed
    // values.
    const bool alteraJuro = DM().UsuarioPodeAlterarJuro != 0;
    for (QLineEdit *e : {EdPercJuro, EdPercMulta, EdTaxa, EdValorFinal}) {
        e->setReadOnly(!alteraJuro);
        e->setFocusPolicy(alteraJuro ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // The current tab is moved off the interest tab before that tab is hidden, so the screen never
    // rests on a hidden tab.
    const int abaJuro = PcListas->indexOf(TsJuroHoje);
    if (!usarCobranca_ && PcListas->currentIndex() == abaJuro)
        PcListas->setCurrentWidget(TsTitulos);
    PcListas->setTabVisible(abaJuro, usarCobranca_);
    // nothing of the last showing stays on screen
    for (QLineEdit *e : {EdCodCli, EdNomeCli, EdNumero, EdCorrentista, EdCPF, EdCNPJ})
        e->clear();
    // The bill is closed before the combos are filled, because both fillers select by estado_.
    // With Nenhum they leave Situação and Origem blank.
    fecharTitulo();
    carregarSituacoes();
    carregarOrigens();
    EdEmissao->setText(formatarData(hoje()));
    EdVencimento->clear();
    EdProxCobranca->clear();
    modTitulos_->fechar();
    modSituacao_->fechar();
    modJuroHoje_->fechar();
    StTotal->setText(QStringLiteral("0"));
    // Refreshes the bills grid for the now empty code, which clears it, and leaves no bill open.
    EdNumeroEnter();

    // The caller sets QuemChamou, and with it Cliente or IDTitulo, before showing the dialog; the
    // mode is compared trimmed and case-insensitively. "Cliente" loads that client as if its code
    // were typed and left, then moves on to the number. "Pesquisa" with an id opens that bill.
    // Anything else starts at the client code.
    const QString modo = QuemChamou.trimmed();
    auto eh = [&](const char *m) { return modo.compare(QLatin1String(m), Qt::CaseInsensitive) == 0; };
    if (eh("Cliente")) {
        const QString cliente = Cliente;
        EdCodCli->setText(cliente);
        EdCodCliExit();
        irPara(EdNumero);
    } else if (eh("Pesquisa") && !IDTitulo.trimmed().isEmpty()) {
        ListarTituloPorID();
    } else {
        irParaCodigo();
    }
}

void TFrTitulo::FormClose()
{
    // an unsaved bill is discarded
    fecharTitulo();
    habilitarBotoes(false, false);
}

// Refills the situation list from SITCHEQUE sorted by description, keeping each COD_SIT as item
// data. On a database error the list keeps whatever was added before the error.
void TFrTitulo::carregarSituacoes()
{
    carregandoCombos_ = true;
    CbSituacao->clear();
    try {
        const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT * FROM SITCHEQUE ORDER BY DESC_SIT "));
        for (int i = 0; i < l.quantidade(); ++i)
            CbSituacao->addItem(l.valor(i, QStringLiteral("DESC_SIT")).texto().trimmed(),
                                QVariant::fromValue(qint64(l.valor(i, QStringLiteral("COD_SIT")).inteiro())));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    // Reselects the open bill's situation. findData gives -1 for a code not in the list, which
    // leaves the combo blank, and so does having no open bill.
    CbSituacao->setCurrentIndex(estado_ != Estado::Nenhum ? CbSituacao->findData(QVariant::fromValue(qint64(reg_.codSit)))
                                                          : -1);
    carregandoCombos_ = false;
}

void TFrTitulo::carregarOrigens()
{
    carregandoCombos_ = true;
    CbOrigem->clear();
    // an empty choice is allowed
    CbOrigem->addItem(QString(), QVariant());
    try {
        const Linhas l = DM().bd().consultar(QStringLiteral("Select * from origem order by desc_ori"));
        for (int i = 0; i < l.quantidade(); ++i)
            CbOrigem->addItem(l.valor(i, QStringLiteral("DESC_ORI")).texto().trimmed(),
                              QVariant::fromValue(qint64(l.valor(i, QStringLiteral("COD_ORI")).inteiro())));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    // Example: an open bill with codOri 3 selects the item whose data is 3; an open bill without
    // an origin selects index 0, the empty choice; with no open bill the combo stays blank at -1.
    CbOrigem->setCurrentIndex(estado_ != Estado::Nenhum && reg_.codOri
                                  ? CbOrigem->findData(QVariant::fromValue(qint64(*reg_.codOri)))
                                  : (estado_ != Estado::Nenhum ? 0 : -1));
    carregandoCombos_ = false;
}

// ---------------------------------------------------------------- the row

void TFrTitulo::fecharTitulo()
{
    estado_ = Estado::Nenhum;
    reg_ = Titulo();
    StJuro->clear();
    StFinal->clear();
    mostrarRegistro();
}

void TFrTitulo::habilitarBotoes(bool ok, bool excluir)
{
    BuOK->setEnabled(ok);
    BuExcluir->setEnabled(excluir);
}

// Fills value, situation, origin, destination, observation, contract and the charge fields from
// reg_. The flag keeps the combo handlers from writing back while the indexes are set here.
void TFrTitulo::mostrarRegistro()
{
    carregandoCombos_ = true;
    const bool aberto = estado_ != Estado::Nenhum;
    // The value is optional, and a bill without one shows an empty field.
    EdValor->setText(aberto && reg_.valor ? reg_.valor->format() : QString());
    CbSituacao->setCurrentIndex(aberto ? CbSituacao->findData(QVariant::fromValue(qint64(reg_.codSit))) : -1);
    CbOrigem->setCurrentIndex(aberto ? (reg_.codOri ? CbOrigem->findData(QVariant::fromValue(qint64(*reg_.codOri))) : 0)
                                     : -1);
    EdDestino->setText(aberto ? reg_.destino : QString());
    EdObservacao->setText(aberto ? reg_.observacao : QString());
    EdContrato->setText(aberto ? reg_.contrato : QString());
    carregandoCombos_ = false;
    mostrarEncargos();
}

// Uses textoTaxa, so rates and amounts show at least two decimals. All four fields are blanked
// when no bill is open.
void TFrTitulo::mostrarEncargos()
{
    const bool aberto = estado_ != Estado::Nenhum;
    EdPercJuro->setText(aberto ? textoTaxa(reg_.percJuro) : QString());
    EdPercMulta->setText(aberto ? textoTaxa(reg_.percMulta) : QString());
    EdTaxa->setText(aberto ? textoTaxa(reg_.valorTaxa) : QString());
    EdValorFinal->setText(aberto ? textoTaxa(reg_.valorFinal) : QString());
}

// The fields of an existing bill, as when its number is left.
void TFrTitulo::mostrarCamposDoTitulo()
{
    EdCorrentista->setText(reg_.nome.trimmed());
    EdCPF->setText(reg_.cpf.trimmed());
    EdCNPJ->setText(reg_.cnpj);
    EdEmissao->setText(textoData(reg_.emissao));
    EdVencimento->setText(textoData(reg_.vencimento));
    EdProxCobranca->setText(textoData(reg_.proximaCobranca));
}

// Copies the bound fields into reg_ just before saving. It stops at the first unreadable amount
// and sends focus there, but the value, situation and origin are only written after every amount
// has parsed.
bool TFrTitulo::lerCamposLigados()
{
    // With podeVazio an empty field clears the optional; otherwise an empty field counts as 0.
    // Example: a blank Taxa saves as 0, while a blank Valor saves as no value.
    auto dinheiro = [this](QLineEdit *e, std::optional<Money> &saida, bool podeVazio) {
        const QString t = e->text().trimmed();
        if (t.isEmpty() && podeVazio) {
            saida.reset();
            return true;
        }
        const auto m = Money::parse(t.isEmpty() ? QStringLiteral("0") : t);
        if (!m) {
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
            irPara(e);
            return false;
        }
        saida = m;
        return true;
    };
    std::optional<Money> valor, juro, multa, taxa, final;
    if (!dinheiro(EdValor, valor, true))
        return false;
    if (valor && *valor < Money()) {
        MsgSimples(QStringLiteral("O valor do título não pode ser negativo."));
        irPara(EdValor);
        return false;
    }
    // The four charge amounts are read only when they are editable and the panel is shown within
    // the dialog; otherwise reg_ keeps its own values.
    if (!EdPercJuro->isReadOnly() && PnCobranca->isVisibleTo(this)) {
        if (!dinheiro(EdPercJuro, juro, false) || !dinheiro(EdPercMulta, multa, false)
            || !dinheiro(EdTaxa, taxa, false) || !dinheiro(EdValorFinal, final, false))
            return false;
        reg_.percJuro = *juro;
        reg_.percMulta = *multa;
        reg_.valorTaxa = *taxa;
        reg_.valorFinal = *final;
    }
    reg_.valor = valor;
    // A blank situation combo at -1 leaves the code already in reg_ untouched.
    if (CbSituacao->currentIndex() >= 0)
        reg_.codSit = int(CbSituacao->currentData().toLongLong());
    if (CbOrigem->currentIndex() >= 0) {
        const QVariant d = CbOrigem->currentData();
        // The empty first origin item carries an invalid QVariant, which stores "no origin".
        reg_.codOri = d.isValid() ? std::optional<int>(int(d.toLongLong())) : std::nullopt;
    }
    reg_.destino = EdDestino->text();
    reg_.observacao = EdObservacao->text();
    reg_.contrato = EdContrato->text();
    return true;
}

// The status texts are cleared first, so having no open bill or a database error leaves them
// empty.
void TFrTitulo::CalcularJuroTitulo()
{
    StJuro->clear();
    StFinal->clear();
    if (estado_ == Estado::Nenhum)
        return;
    ResultadoJuro r;
    try {
        // the charges are computed only while the charge panel is shown
        ConfigJuro config = titulos::configJuroTitulo(DM());
        config.usarCobranca = config.usarCobranca && usarCobranca_;
        // The charge configuration and today's date go to the computation with reg_;
        // mostrarEncargos then shows the charge fields from reg_, and the status bar shows the
        // returned texts.
        r = titulos::CalcularJuroTitulo(reg_, config, hoje());
    } catch (const ErroBanco &erro) {
        mostrarErro(erro);
        return;
    }
    mostrarEncargos();
    StJuro->setText(r.textoJuro);
    StFinal->setText(r.textoFinal);
}

// ---------------------------------------------------------------- client

qint64 TFrTitulo::codigoCliente() const
{
    // Any text that is not a positive whole number gives 0. Examples: "00" and "-5" parse but are
    // not above 0, and "abc" fails to parse, so all three give 0, which every caller reads as "no
    // client".
    bool ok = false;
    const qint64 c = EdCodCli->text().trimmed().toLongLong(&ok);
    return ok && c > 0 ? c : 0;
}

// Entering the code field starts over: the client, the bill and the document fields are cleared
// and the bill is closed. The situation totals are recomputed for the empty code, which resets
// them to zero. The emission date is kept.
void TFrTitulo::EdCodCliEnter()
{
    Cliente.clear();
    for (QLineEdit *e : {EdCodCli, EdNomeCli, EdNumero, EdCorrentista, EdVencimento, EdProxCobranca, EdCPF, EdCNPJ})
        e->clear();
    fecharTitulo();
    habilitarBotoes(false, false);
    ListarTotalTitulos();
}

void TFrTitulo::EdCodCliExit()
{
    for (QLineEdit *e : {EdNumero, EdCorrentista, EdCPF, EdCNPJ})
        e->clear();
    // Runs before the code is checked, so an empty, "00" or unknown code leaves the bills grid
    // cleared.
    AtualizaGrid();
    const QString codigo = EdCodCli->text().trimmed();
    if (codigo.isEmpty())
        return;
    // "00" stands for a bill with no registered client. Cliente stays empty, so novoTitulo leaves
    // codCli unset and gravarNovo links the bill to a client by the payer's name.
    if (codigo == QLatin1String("00")) {
        EdNomeCli->setText(QStringLiteral("Nome do(a) %1 Não Informado").arg(DM().CadastroDe));
        Cliente.clear();
        return;
    }
    std::optional<lancamento::ClienteCheque> cli;
    try {
        const qint64 cod = codigoCliente();
        if (cod > 0)
            cli = lancamento::lerCliente(DM().bd(), cod);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        irPara(EdCodCli);
        return;
    }
    // Reached for a code not in the table and for any code codigoCliente turns into 0, such as
    // "abc".
    if (!cli) {
        Cliente.clear();
        EdNomeCli->clear();
        MsgSimples(QStringLiteral("Código Não Cadastrado"));
        irPara(EdCodCli);
        return;
    }
    // Rewrites the typed code in its stored form, for example "0042" becomes "42", before the
    // panels are refreshed with it.
    EdCodCli->setText(QString::number(cli->codigo));
    ListarTotalTitulos();
    ListarTItulosDevolvidos(QString::number(cli->codigo));
    AtualizaGrid();
    EdNomeCli->setText(cli->nome);
    EdCorrentista->setText(cli->nome.trimmed());
    // Cliente is set last and only on success; BuPesqClienteClick tests it to decide whether to
    // move on to the number.
    Cliente = QString::number(cli->codigo);
}

// Shows only the client's name, with no message when the code is 0 or not found.
void TFrTitulo::ListaNomeCliente()
{
    EdNomeCli->clear();
    const qint64 cod = codigoCliente();
    if (cod == 0)
        return;
    try {
        if (const auto cli = lancamento::lerCliente(DM().bd(), cod))
            EdNomeCli->setText(cli->nome);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

// Pesquisar returns an empty text when the search is cancelled. Otherwise the code is put through
// the field's enter and exit handlers as if typed, so the same clearing and checks run.
void TFrTitulo::BuPesqClienteClick()
{
    const QString codigo = Pesquisar(QStringLiteral("CLIENTE"), QStringLiteral("COD_CLI"), QStringLiteral("nome"),
                                     QStringLiteral("FrTitulo"));
    if (codigo.isEmpty())
        return;
    EdCodCliEnter();
    EdCodCli->setText(codigo);
    EdCodCliExit();
    if (!Cliente.isEmpty())
        irPara(EdNumero);
}

// Warns only when the count comes back with more than zero bills; nothing is shown when there is
// no count.
void TFrTitulo::ListarTItulosDevolvidos(const QString &codCli, const QString &cpf, const QString &cnpj)
{
    try {
        const auto d = titulos::contarTitulosDevolvidos(DM().bd(), codCli, cpf, cnpj);
        if (d && d->quantidade > 0)
            dialogos().mensagem(titulos::textoTitulosDevolvidos(*d), titulos::TituloTitulosDevolvidos, IconeMsg::Aviso);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

// ---------------------------------------------------------------- number

void TFrTitulo::EdNumeroEnter()
{
    AtualizaGrid();
    fecharTitulo();
    habilitarBotoes(false, false);
}

void TFrTitulo::EdNumeroExit()
{
    const QString numero = EdNumero->text().trimmed();
    // Leaving the number empty keeps the state EdNumeroEnter left: no bill open and both buttons
    // disabled.
    if (numero.isEmpty())
        return;
    EdVencimento->clear();
    EdProxCobranca->clear();
    fecharTitulo();
    habilitarBotoes(false, false);
    std::optional<Titulo> existente;
    try {
        existente = titulos::lerTituloPorNumero(DM().bd(), numero);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (!existente) {
        // A number that is not found needs the insert right CHEI_USU; without it the user is sent
        // back to the number.
        if (!DM().CHEI_USU) {
            MsgSimples(QStringLiteral("você não tem permissão de cadastrar novos título"));
            irPara(EdNumero);
            return;
        }
        novoTitulo(numero);
        return;
    }
    reg_ = *existente;
    // The order matters: the bound fields and combos are filled from reg_ before the charges are
    // computed, and the payer, document and date fields last.
    estado_ = Estado::Editando;
    mostrarRegistro();
    CalcularJuroTitulo();
    mostrarCamposDoTitulo();
    // OK needs the change right CHEA_USU and Excluir needs the delete right CHED_USU.
    habilitarBotoes(DM().CHEA_USU, DM().CHED_USU);
    // EdCodCliExit does not close the bill, but it blanks the number, payer and document fields
    // and fills the payer with the client's name. The number is therefore typed back here, while
    // reg_ still holds the bill's own CPF and CNPJ.
    if (reg_.codCli && *reg_.codCli != codigoCliente()) {
        // the bill belongs to another client: the screen follows it
        EdCodCli->setText(QString::number(*reg_.codCli));
        EdCodCliExit();
        EdNumero->setText(numero);
    }
}

// Starts a bill in memory only: the client is taken from Cliente when it holds a positive code,
// the situation is pending, and the origin is the one remembered from the last new bill. Rates,
// fee and operator come from the data module. The due date is left empty, and BuOK requires one.
void TFrTitulo::novoTitulo(const QString &numero)
{
    reg_ = Titulo();
    bool ok = false;
    const qint64 cli = Cliente.trimmed().toLongLong(&ok);
    if (ok && cli > 0)
        reg_.codCli = cli;
    reg_.numero = numero;
    reg_.codSit = SitPendente;
    reg_.codOri = origemLembrada_;
    reg_.emissao = hoje();
    reg_.valorJuro = Money();
    reg_.valorMulta = Money();
    reg_.valorFinal = Money();
    reg_.percJuro = DM().PercJuroMensal;
    reg_.percMulta = DM().PercMulta;
    reg_.valorTaxa = DM().ValorTaxa;
    reg_.operador = DM().JuroOperador;
    // estado_ must be Novo before DadosUltimoTitulo, which returns at once in any other state.
    estado_ = Estado::Novo;
    // the payer the name field shows (the client's) unless an earlier bill says otherwise
    reg_.nome = EdCorrentista->text().trimmed();
    DadosUltimoTitulo();
    EdEmissao->setText(formatarData(hoje()));
    mostrarRegistro();
    habilitarBotoes(true, false);
}

// Takes the payer name, and the CPF and CNPJ when they are not blank, from the client's last bill.
// A blank document on that bill keeps what the field already shows.
void TFrTitulo::DadosUltimoTitulo()
{
    const qint64 cod = codigoCliente();
    if (cod == 0 || estado_ != Estado::Novo)
        return;
    std::optional<Titulo> ultimo;
    try {
        ultimo = titulos::ultimoTituloDoCliente(DM().bd(), cod);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (!ultimo)
        return;
    reg_.nome = ultimo->nome.trimmed();
    EdCorrentista->setText(reg_.nome);
    if (!ultimo->cpf.trimmed().isEmpty()) {
        reg_.cpf = ultimo->cpf.trimmed();
        EdCPF->setText(reg_.cpf);
    }
    if (!ultimo->cnpj.trimmed().isEmpty()) {
        reg_.cnpj = ultimo->cnpj.trimmed();
        EdCNPJ->setText(reg_.cnpj);
    }
}

// An id that is not a number, or a bill that is not found, ends with MsgNaoEncontrou. Otherwise
// the screen takes the bill's client without the checks of EdCodCliExit, opens the bill in
// Editando and moves to the value.
void TFrTitulo::ListarTituloPorID()
{
    EdNomeCli->clear();
    bool ok = false;
    const qint64 id = IDTitulo.trimmed().toLongLong(&ok);
    std::optional<Titulo> t;
    try {
        if (ok)
            t = titulos::lerTituloPorId(DM().bd(), id);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (!t) {
        MsgNaoEncontrou();
        return;
    }
    EdCodCli->setText(t->codCli ? QString::number(*t->codCli) : QString());
    Cliente = EdCodCli->text();
    ListaNomeCliente();
    ListarTotalTitulos();
    reg_ = *t;
    estado_ = Estado::Editando;
    mostrarRegistro();
    CalcularJuroTitulo();
    mostrarCamposDoTitulo();
    EdNumero->setText(reg_.numero);
    habilitarBotoes(DM().CHEA_USU, DM().CHED_USU);
    AtualizaGrid();
    irPara(EdValor);
}

// ---------------------------------------------------------------- other fields

void TFrTitulo::EdValorExit()
{
    // The value is ignored while no bill is open. An empty field clears it; a typed one is parsed,
    // refused if negative, stored and shown again in Money's format before the charges are
    // recomputed.
    if (estado_ == Estado::Nenhum)
        return;
    const QString t = EdValor->text().trimmed();
    if (t.isEmpty()) {
        reg_.valor.reset();
    } else {
        const auto m = Money::parse(t);
        if (!m) {
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
            irPara(EdValor);
            return;
        }
        if (*m < Money()) {
            MsgSimples(QStringLiteral("O valor do título não pode ser negativo."));
            irPara(EdValor);
            return;
        }
        reg_.valor = *m;
        EdValor->setText(m->format());
    }
    CalcularJuroTitulo();
}

void TFrTitulo::EdEncargoExit(QLineEdit *campo)
{
    // Serves the rate, penalty and fee fields, and a blank counts as 0. The final else is the fee
    // field, the only other field this handler is attached to.
    if (estado_ == Estado::Nenhum || campo->isReadOnly())
        return;
    const QString t = campo->text().trimmed();
    const auto m = Money::parse(t.isEmpty() ? QStringLiteral("0") : t);
    if (!m) {
        MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
        irPara(campo);
        return;
    }
    if (campo == EdPercJuro)
        reg_.percJuro = *m;
    else if (campo == EdPercMulta)
        reg_.percMulta = *m;
    else
        reg_.valorTaxa = *m;
    CalcularJuroTitulo();
}

void TFrTitulo::EdValorFinalExit()
{
    // No computation runs here, so a typed final value stands until another field's exit calls
    // CalcularJuroTitulo.
    if (estado_ == Estado::Nenhum || EdValorFinal->isReadOnly())
        return;
    const QString t = EdValorFinal->text().trimmed();
    const auto m = Money::parse(t.isEmpty() ? QStringLiteral("0") : t);
    if (!m) {
        MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
        irPara(EdValorFinal);
        return;
    }
    // kept as typed until the next computation
    reg_.valorFinal = *m;
}

void TFrTitulo::EdEmissaoExit()
{
    // The emission date is checked even with no bill open; reg_ and the charges change only when
    // one is open.
    const auto d = dataDe(EdEmissao);
    if (!d) {
        DataValida(EdEmissao->text());
        irPara(EdEmissao);
        return;
    }
    if (estado_ != Estado::Nenhum) {
        reg_.emissao = *d;
        CalcularJuroTitulo();
    }
}

void TFrTitulo::EdVencimentoExit()
{
    // An empty due date is accepted on exit; BuOKClick is where it becomes required.
    if (vazio(EdVencimento))
        return;
    const auto d = dataDe(EdVencimento);
    if (!d) {
        DataValida(EdVencimento->text());
        irPara(EdVencimento);
        return;
    }
    // The order check runs only when the emission field holds a valid date.
    const auto emissao = dataDe(EdEmissao);
    if (emissao && *d < *emissao) {
        MsgSimples(QStringLiteral("A Data de Vencimento não pode ser Menor que a Data do Cadastro"));
        irPara(EdVencimento);
        return;
    }
    if (estado_ != Estado::Nenhum) {
        reg_.vencimento = *d;
        CalcularJuroTitulo();
    }
}

void TFrTitulo::EdProxCobrancaExit()
{
    if (estado_ == Estado::Nenhum)
        return;
    // A blank field stores a null date, which the charge computation and saving treat as "no next
    // charge".
    if (vazio(EdProxCobranca)) {
        reg_.proximaCobranca = QDate();
        return;
    }
    if (const auto d = dataDe(EdProxCobranca)) {
        reg_.proximaCobranca = *d;
        return;
    }
    DataValida(EdProxCobranca->text());
    irPara(EdProxCobranca);
}

// Shared by CPF and CNPJ, with destino being reg_.cpf or reg_.cnpj. A mask with no digits clears
// the stored number. An invalid one shows the error and keeps focus, leaving destino as it was. A
// valid one is stored and checked for returned bills under that document alone.
void TFrTitulo::documentoExit(QLineEdit *campo, QString &destino, bool (*valido)(const QString &), const QString &erro,
                              bool ehCpf)
{
    if (estado_ == Estado::Nenhum)
        return;
    const QString numero = textoDocumento(campo);
    if (numero.isEmpty()) {
        destino.clear();
        return;
    }
    if (!valido(numero)) {
        MsgErro(erro);
        irPara(campo);
        return;
    }
    destino = numero;
    if (ehCpf)
        ListarTItulosDevolvidos(QString(), numero);
    else
        ListarTItulosDevolvidos(QString(), QString(), numero);
}

void TFrTitulo::EdCPFExit()
{
    documentoExit(EdCPF, reg_.cpf, ValidarCPF, QStringLiteral("CPF inválido"), true);
}

void TFrTitulo::EdCNPJExit()
{
    documentoExit(EdCNPJ, reg_.cnpj, ValidarCNPJ, QStringLiteral("CNPJ inválido"), false);
}

// Ignores changes made by code, changes with no bill open, and a combo left blank.
void TFrTitulo::CbSituacaoChange()
{
    if (carregandoCombos_ || estado_ == Estado::Nenhum || CbSituacao->currentIndex() < 0)
        return;
    reg_.codSit = int(CbSituacao->currentData().toLongLong());
}

void TFrTitulo::CbOrigemChange()
{
    if (carregandoCombos_ || estado_ == Estado::Nenhum || CbOrigem->currentIndex() < 0)
        return;
    const QVariant d = CbOrigem->currentData();
    reg_.codOri = d.isValid() ? std::optional<int>(int(d.toLongLong())) : std::nullopt;
}

void TFrTitulo::BuSituacaoClick()
{
    // CadastroGeral returns the chosen code, or an empty text when nothing was chosen.
    const QString codigo = CadastroGeral(QStringLiteral("Cadastro Situação de Cheques/Títulos"), QStringLiteral("SitCheque"),
                                         QStringLiteral("COD_SIT"), QStringLiteral("DESC_SIT"), QString(),
                                         QStringLiteral("FrTitulo"))
                               .trimmed();
    if (codigo.isEmpty())
        return;
    // The code is put into reg_ before the list is reloaded, because carregarSituacoes selects the
    // item matching reg_.codSit.
    if (estado_ != Estado::Nenhum)
        reg_.codSit = codigo.toInt();
    carregarSituacoes();
}

void TFrTitulo::BuOrigemClick()
{
    auto &fr = telas().tela<TFrCadOrigem>();
    fr.QuemChamou = QStringLiteral("FrCadSit");
    // The return code is cleared first, so a code left from an earlier use of that screen is not
    // taken as a new choice.
    fr.CodRetorno.clear();
    telas().mostrar(fr);
    const QString codigo = fr.CodRetorno.trimmed();
    if (codigo.isEmpty())
        return;
    if (estado_ != Estado::Nenhum)
        reg_.codOri = codigo.toInt();
    carregarOrigens();
}

// ---------------------------------------------------------------- saving

void TFrTitulo::BuOKClick()
{
    if (estado_ == Estado::Nenhum)
        return;
    try {
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (vazio(EdVencimento)) {
        MsgInformacao(QStringLiteral("Informe a data de Vencimento do Título"));
        irPara(EdVencimento);
        return;
    }
    if (EdCorrentista->text().trimmed().isEmpty()) {
        MsgSimples(QStringLiteral("Falta informar o nome do correntista!"));
        irPara(EdCorrentista);
        return;
    }
    // what is on screen is what is saved: the dates and documents are checked again
    const auto vencimento = dataDe(EdVencimento);
    if (!vencimento) {
        DataValida(EdVencimento->text());
        irPara(EdVencimento);
        return;
    }
    if (const auto emissao = dataDe(EdEmissao); emissao && *vencimento < *emissao) {
        MsgSimples(QStringLiteral("A Data de Vencimento não pode ser Menor que a Data do Cadastro"));
        irPara(EdVencimento);
        return;
    }
    std::optional<QDate> proxima;
    if (!vazio(EdProxCobranca)) {
        proxima = dataDe(EdProxCobranca);
        if (!proxima) {
            DataValida(EdProxCobranca->text());
            irPara(EdProxCobranca);
            return;
        }
    }
    // a blank field leaves the stored number (the field is blanked when the
    // screen switches to the bill's client); a typed one must be valid
    const QString cpf = textoDocumento(EdCPF), cnpj = textoDocumento(EdCNPJ);
    if (!cpf.isEmpty() && !ValidarCPF(cpf)) {
        MsgErro(QStringLiteral("CPF inválido"));
        irPara(EdCPF);
        return;
    }
    if (!cnpj.isEmpty() && !ValidarCNPJ(cnpj)) {
        MsgErro(QStringLiteral("CNPJ inválido"));
        irPara(EdCNPJ);
        return;
    }
    // The bound fields are copied only after every screen check has passed; the dates and
    // documents follow.
    if (!lerCamposLigados())
        return;
    reg_.vencimento = *vencimento;
    reg_.proximaCobranca = proxima.value_or(QDate());
    // Blank document fields keep the numbers already in reg_, for the reason given above.
    if (!cpf.isEmpty())
        reg_.cpf = cpf;
    if (!cnpj.isEmpty())
        reg_.cnpj = cnpj;
    if (estado_ == Estado::Editando)
        gravarAlteracao();
    else
        gravarNovo();
}

// Returns without a message when the user lacks the change right. A refusal at the confirmation
// moves focus to Cancelar.
void TFrTitulo::gravarAlteracao()
{
    if (!DM().CHEA_USU)
        return;
    if (!ConfirmaAlteracao()) {
        irPara(BuCancelar);
        return;
    }
    if (const auto emissao = dataDe(EdEmissao))
        reg_.emissao = *emissao;
    reg_.nome = EdCorrentista->text().trimmed();
    titulos::Resultado r;
    try {
        r = titulos::gravarAlteracao(DM(), reg_);
    } catch (const ErroBanco &e) {
        // nothing was written; the bill stays open to try again
        mostrarErro(e);
        return;
    }
    if (r == titulos::Resultado::CaixaFechado) {
        MsgCaixaFechado();
        return;
    }
    // The bill was deleted elsewhere, so the edit is dropped and the number field is entered
    // again, which closes the bill.
    if (r == titulos::Resultado::NaoExiste) {
        MsgSimples(QStringLiteral("Este título foi excluído por outra estação; a alteração não foi gravada."));
        irParaNumero();
        return;
    }
    ListarTotalTitulos();
    // When Tag is positive the dialog was opened to edit this one bill, so it closes with accept
    // once the change is saved.
    if (Tag > 0) {
        fecharTitulo();
        habilitarBotoes(false, false);
        AtualizaGrid();
        accept();
        return;
    }
    // Otherwise the user can go on with a series of bills in the assistant, or back to the client
    // code.
    if (ConfirmaLancarMais())
        AssistenteTitulos();
    else
        irParaCodigo();
    AtualizaGrid();
}

void TFrTitulo::gravarNovo()
{
    // The insert right is checked again here, because it is also needed when no lookup ran before
    // saving.
    if (!DM().CHEI_USU) {
        MsgSimples(QStringLiteral("você não tem permissão de cadastrar novos título"));
        return;
    }
    if (const auto emissao = dataDe(EdEmissao))
        reg_.emissao = *emissao;
    reg_.nome = EdCorrentista->text().trimmed();
    // a bill without a client is tied to one by its payer's name, in the same transaction
    const bool semCliente = codigoCliente() == 0;
    if (semCliente)
        reg_.codCli.reset();
    titulos::ResultadoNovo r;
    try {
        r = titulos::gravarNovo(DM(), reg_, semCliente);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (r.resultado == titulos::Resultado::CaixaFechado) {
        MsgCaixaFechado();
        return;
    }
    // Another station saved the same number first. Leaving the number field again loads that
    // stored bill in Editando, which replaces what was typed on screen.
    if (r.resultado == titulos::Resultado::NumeroEmUso) {
        MsgSimples(QStringLiteral("Este título acabou de ser cadastrado por outra estação; ele será aberto para "
                                  "alteração."));
        EdNumeroExit();
        return;
    }
    ListarTotalTitulos();
    // The origin of the saved bill becomes the default for the next new bill in this run; a bill
    // with no origin sets OrigemPadrao.
    origemLembrada_ = reg_.codOri.value_or(OrigemPadrao);
    // When the bill was linked to a client by its payer's name, the screen switches to that client
    // and refreshes the totals.
    if (r.clienteVinculado) {
        EdCodCli->setText(QString::number(*r.clienteVinculado));
        Cliente = EdCodCli->text();
        EdNomeCli->setText(reg_.nome);
        ListarTotalTitulos();
    }
    if (Confirma(QStringLiteral("Cadastrar mais título para o mesmo cliente"), QStringLiteral("Título")))
        AssistenteTitulos();
    else
        irParaCodigo();
    AtualizaGrid();
}

// Rereads the saved bill by the number on screen to get its id, value and due date. If it is not
// found, the assistant is not opened.
void TFrTitulo::AssistenteTitulos()
{
    std::optional<Titulo> t;
    try {
        t = titulos::lerTituloPorNumero(DM().bd(), EdNumero->text());
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (!t)
        return;
    const auto seguinte = titulos::numeroSeguinte(t->numero);
    // a number that is not a whole number has no next one: the user types the first
    if (!seguinte)
        MsgSimples(QStringLiteral("O número do título não é numérico: informe o número do primeiro título da série."));
    auto &fr = telas().tela<TFrTituloAssistente>();
    // The assistant gets the next number, or nothing when the number is not a whole number, plus
    // the value (0 when absent) and the due date.
    fr.Preparar(seguinte, t->valor.value_or(Money()), t->vencimento);
    telas().mostrar(fr);
    // The assistant's Tag is 1 when the user confirmed there. Only then are the parcels written in
    // one call, tied to the saved bill's id.
    if (fr.Tag == 1 && !fr.parcelas().empty()) {
        try {
            const auto r = titulos::gravarParcelas(DM(), t->id, fr.parcelas());
            if (r.resultado == titulos::Resultado::CaixaFechado)
                MsgCaixaFechado();
            else if (r.resultado == titulos::Resultado::NaoExiste)
                MsgNaoEncontrou();
        } catch (const ErroBanco &e) {
            // nothing of the series was written
            mostrarErro(e);
        }
    }
    ListarTotalTitulos();
    // the saved bill is no longer on the form: its number leads to the next one
    irParaNumero();
}

void TFrTitulo::BuExcluirClick()
{
    // Works only on a stored bill with the delete right. The cashier check and the confirmation
    // come before the delete, inside the same error handling.
    if (estado_ != Estado::Editando || !DM().CHED_USU)
        return;
    titulos::Resultado r;
    try {
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return;
        }
        if (!ConfirmaExclusao()) {
            irPara(BuCancelar);
            return;
        }
        r = titulos::excluirTitulo(DM(), reg_.id);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (r == titulos::Resultado::CaixaFechado) {
        MsgCaixaFechado();
        return;
    }
    // Any result other than a closed cashier refreshes the totals and returns to the number field,
    // which closes the bill.
    ListarTotalTitulos();
    irParaNumero();
}

void TFrTitulo::BuCancelarClick()
{
    irParaCodigo();
}

void TFrTitulo::BuFecharClick()
{
    reject();
}

void TFrTitulo::AcClienteExecute()
{
    irParaCodigo();
}

// The grid may be sorted, so the proxy row is mapped to the model row before NUM_TIT is read. The
// number then goes through EdNumeroExit as if typed, and focus moves to the value only when a bill
// was opened.
void TFrTitulo::GrTitulosDblClick()
{
    const QModelIndex atual = GrTitulos->currentIndex();
    if (!atual.isValid())
        return;
    const int linha = ordTitulos_->proxy()->mapToSource(atual).row();
    EdNumero->setText(modTitulos_->valor(linha, QStringLiteral("NUM_TIT")).texto().trimmed());
    EdNumeroExit();
    if (estado_ != Estado::Nenhum)
        irPara(EdValor);
}

// linha is a row of the grid's own model, the sorting proxy, not of modTitulos_.
void TFrTitulo::selecionarTitulo(int linha)
{
    GrTitulos->setCurrentIndex(GrTitulos->model()->index(linha, 0));
}

// ---------------------------------------------------------------- navigation

void TFrTitulo::irPara(QWidget *campo)
{
    foco_->mover(campo);
}

// Focus is moved first and EdCodCliEnter is then called explicitly, so the form is cleared even
// when the field already had focus.
void TFrTitulo::irParaCodigo()
{
    irPara(EdCodCli);
    EdCodCliEnter();
}

void TFrTitulo::irParaNumero()
{
    irPara(EdNumero);
    EdNumeroEnter();
}

// ---------------------------------------------------------------- panels

void TFrTitulo::AtualizaGrid()
{
    const qint64 cod = codigoCliente();
    if (cod == 0) {
        StJuro->clear();
        StFinal->clear();
        StTituloTotal->clear();
        StTotal->setText(QStringLiteral("0"));
        modTitulos_->fechar();
        return;
    }
    try {
        Linhas l = titulos::titulosDoCliente(DM().bd(), cod);
        Money soma;
        for (int i = 0; i < l.quantidade(); ++i)
            soma += l.valor(i, QStringLiteral("Valor")).dinheiro();
        modTitulos_->carregar(std::move(l));
        StTituloTotal->setText(QStringLiteral("Total do ") + DM().CadastroDe);
        StTotal->setText(soma.formatCurrency());
    } catch (const ErroBanco &e) {
        modTitulos_->fechar();
        mostrarErro(e);
    }
}

// The labels are reset to zero first, so no client or a failed query shows zeros. The count and
// value are then summed over the situation rows; for example rows with 2 and 3 bills show "Nº de
// Títulos: 5". The interest tab is refreshed last, whatever happened here.
void TFrTitulo::ListarTotalTitulos()
{
    modSituacao_->fechar();
    LbNTitulos->setText(QStringLiteral("Nº de Títulos: 0"));
    LbValorTotal->setText(QStringLiteral("Valor Total: %1").arg(Money().formatCurrency()));
    const qint64 cod = codigoCliente();
    if (cod > 0) {
        try {
            Linhas l = titulos::totaisPorSituacao(DM().bd(), cod);
            qint64 quantidade = 0;
            Money total;
            for (int i = 0; i < l.quantidade(); ++i) {
                quantidade += l.valor(i, QStringLiteral("NTitulos")).inteiro();
                total += l.valor(i, QStringLiteral("Valores")).dinheiro();
            }
            modSituacao_->carregar(std::move(l));
            LbNTitulos->setText(QStringLiteral("Nº de Títulos: %1").arg(quantidade));
            LbValorTotal->setText(QStringLiteral("Valor Total: %1").arg(total.formatCurrency()));
        } catch (const ErroBanco &e) {
            mostrarErro(e);
        }
    }
    ListarTitulosJuroCliHoje();
}

// Nothing is queried while the tab is hidden or no client is set. Otherwise today's bills are
// loaded and the value, fee, interest, penalty and final columns are each summed into one label
// line.
void TFrTitulo::ListarTitulosJuroCliHoje()
{
    modJuroHoje_->fechar();
    LbTotaisJuro->clear();
    if (!PcListas->isTabVisible(PcListas->indexOf(TsJuroHoje)))
        return;
    const qint64 cod = codigoCliente();
    if (cod == 0)
        return;
    try {
        Linhas l = titulos::titulosEmitidosNoDia(DM().bd(), cod, hoje());
        Money valor, taxa, juro, multa, final;
        for (int i = 0; i < l.quantidade(); ++i) {
            valor += l.valor(i, QStringLiteral("Valor")).dinheiro();
            taxa += l.valor(i, QStringLiteral("ValorTaxa")).dinheiro();
            juro += l.valor(i, QStringLiteral("ValorJuro")).dinheiro();
            multa += l.valor(i, QStringLiteral("ValorMulta")).dinheiro();
            final += l.valor(i, QStringLiteral("ValorFinal")).dinheiro();
        }
        const int quantidade = l.quantidade();
        modJuroHoje_->carregar(std::move(l));
        LbTotaisJuro->setText(QStringLiteral("Valor Original: %1    Títulos: %2    Valor Taxa: %3    Valor Juro: %4    "
                                             "Valor Multa: %5    Valor Final: %6")
                                  .arg(valor.formatCurrency())
                                  .arg(quantidade)
                                  .arg(taxa.formatCurrency(), juro.formatCurrency(), multa.formatCurrency(),
                                       final.formatCurrency()));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

// The three counts come from the models, so they are counted before the grids' sorting and do not
// depend on what the user has sorted.
int TFrTitulo::quantidadeTitulos() const
{
    return modTitulos_->rowCount();
}

int TFrTitulo::quantidadeSituacoes() const
{
    return modSituacao_->rowCount();
}

int TFrTitulo::quantidadeJuroHoje() const
{
    return modJuroHoje_->rowCount();
}

} // namespace keva
