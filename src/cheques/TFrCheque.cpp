/*
 * Enters, opens, edits, deletes and corrects received cheques in a modal dialog, with tabs listing
 * the client's cheques, totals by situation, today's charges and the credit limit. The working
 * cheque is reg_, and estado_ says whether none, a new one or a stored one is open. Focus-out
 * handlers copy fields into reg_ and recompute charges, while entering the code, bank or number
 * field closes the cheque. Leaving the number with the account filled opens the stored cheque of
 * that key or starts a new one. BuOKClick checks the whole screen before saving, and a CMC7
 * reading reaches reg_ only for its own key.
 */
#include "cheques/TFrCheque.h"

#include "common/ui/CampoData.h"
#include "cheques/AvisoDevolvidos.h"
#include "cheques/ListaCheques.h"
#include "cheques/TFrCadOrigem.h"
#include "cheques/TFrCadSituacao.h"
#include "cheques/TFrChequeAssistente.h"
#include "cheques/TFrCorrigeCheque.h"
#include "cheques/TFrImagem.h"
#include "cheques/TFrLeitor.h"
#include "cheques/SerieCheques.h"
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

using lancamento::ChequeRecebido;

namespace {

// In Qt's mask syntax each 9 asks for a digit and ";_" shows empty places as underscores, so an
// untouched field still holds the punctuation. For that reason vazio and textoDocumento count
// digits rather than text.
const QString mascaraCPF = QStringLiteral("999.999.999-99;_");
const QString mascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

QLineEdit *novoEdit(QWidget *pai, const char *nome, int tamanho = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // A length of 0 leaves QLineEdit's own maximum in place.
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

QLineEdit *novoSomenteLeitura(QWidget *pai, const char *nome)
{
    auto *e = novoEdit(pai, nome);
    e->setReadOnly(true);
    // NoFocus keeps these display fields out of Tab navigation.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // With autoDefault off, a focused button does not become the dialog's default button, which
    // Enter would otherwise press.
    b->setAutoDefault(false);
    return b;
}

QToolButton *novoBotaoLateral(QWidget *pai, const char *nome, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    // The "..." buttons take no focus, so Tab goes from the field straight on to the next one in
    // the chain.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTableView *novaGrade(QWidget *pai, const char *nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    // every title readable: columns at least as wide as their titles
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->horizontalHeader()->setDefaultSectionSize(110);
    return g;
}

QLabel *rotulo(const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto);
    l->setBuddy(campo);
    return l;
}

// A masked field with no digit typed.
bool vazio(const QLineEdit *e)
{
    // An untouched CPF mask has underscores and punctuation but no digit, so it counts as empty.
    return SomenteDigitos(e->text()).isEmpty();
}

std::optional<QDate> dataDe(const QLineEdit *e)
{
    return lerDataDigitada(e->text());
}

QString textoData(QDate d)
{
    return d.isValid() ? formatarData(d) : QString();
}

// Rates and amounts with two decimals, more when the value has them.
QString textoTaxa(Money m)
{
    QString t = m.format(4);
    // Trailing zeros are cut while more than two decimals remain: "2,5000" becomes "2,50" and
    // "1,2350" becomes "1,235". A text without a comma is left whole.
    while (t.endsWith(u'0') && t.indexOf(u',') >= 0 && t.size() - t.indexOf(u',') > 3)
        t.chop(1);
    return t;
}

// "#,#0.00;(#,#0.00)"
QString textoLimite(Money m)
{
    // A negative amount appears as its absolute value, formatted, inside parentheses, so a used-up
    // balance of -150 shows as 150 in parentheses.
    return m < Money() ? QStringLiteral("(%1)").arg((-m).format()) : m.format();
}

// The CPF or CNPJ as stored: the mask's text, trimmed; "" for an empty mask.
QString textoDocumento(const QLineEdit *e)
{
    // The text is kept with its punctuation, not as bare digits.
    return SomenteDigitos(e->text()).isEmpty() ? QString() : e->text().trimmed();
}

} // namespace

TFrCheque::TFrCheque(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCheque"));
    setWindowTitle(QStringLiteral("Lançamento de Cheques"));
    setModal(true);
    // The widgets are built before ligarEventos connects to them.
    montarTela();
    ligarEventos();

    // on creation: first tab, empty code, origin 1
    PcListas->setCurrentWidget(TsCadastrados);
    EdCodCli->clear();
    origemLembrada_ = OrigemPadrao;
    // With nothing open yet, every action button starts disabled.
    habilitarBotoes(false, false);
}

void TFrCheque::montarTela()
{
    // Client.
    GbCliente = new QGroupBox(QStringLiteral("Informações sobre Cliente"), this);
    GbCliente->setObjectName(QStringLiteral("GbCliente"));
    EdCodCli = novoEdit(this, "EdCodCli", 9);
    // The width of ten zeros leaves room for the nine characters the field accepts.
    EdCodCli->setFixedWidth(EdCodCli->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    EdCodCli->setToolTip(QStringLiteral("Código (\"00\" para cheque sem cadastro); F3 localiza pelo nome"));
    LbCodCli = rotulo(QStringLiteral("Cliente"), EdCodCli);
    BuPesqCliente = novoBotaoLateral(this, "BuPesqCliente", QStringLiteral("Localizar (F3)"));
    EdNomeCli = novoSomenteLeitura(this, "EdNomeCli");
    auto *lc = new QHBoxLayout(GbCliente);
    lc->addWidget(LbCodCli);
    lc->addWidget(EdCodCli);
    lc->addWidget(BuPesqCliente);
    lc->addWidget(EdNomeCli, 1);

    // Cheque.
    GbCheque = new QGroupBox(QStringLiteral("Informações do Cheque"), this);
    GbCheque->setObjectName(QStringLiteral("GbCheque"));
    EdBanco = novoEdit(this, "EdBanco", 3);
    EdBanco->setFixedWidth(EdBanco->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    EdNomeBanco = novoSomenteLeitura(this, "EdNomeBanco");
    EdAgencia = novoEdit(this, "EdAgencia", 4);
    EdAgencia->setFixedWidth(EdAgencia->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    EdConta = novoEdit(this, "EdConta", 20);
    EdCheque = novoEdit(this, "EdCheque", 6);
    EdCheque->setFixedWidth(EdCheque->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    EdValor = novoEdit(this, "EdValor", 20);
    EdValor->setAlignment(Qt::AlignRight);
    CbSituacao = new QComboBox(this);
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    BuSituacao = novoBotaoLateral(this, "BuSituacao", QStringLiteral("Cadastro de Situação"));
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
    EdDestino = novoEdit(this, "EdDestino", 200);
    EdObservacao = novoEdit(this, "EdObservacao", 200);
    EdContrato = novoEdit(this, "EdContrato", 200);
    EdContrato->setToolTip(QStringLiteral("Nº de Contrato"));
    EdProxCobranca = novoCampoData(this, "EdProxCobranca");
    EdProxCobranca->setToolTip(QStringLiteral("Próxima Cobrança ( Não é obrigatório )"));
    // The first loop sizes all five fields for a CNPJ; the second then narrows the three date
    // fields, so only CPF and CNPJ keep the wider size.
    for (QLineEdit *e : {EdCPF, EdCNPJ, EdEmissao, EdVencimento, EdProxCobranca})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-000")) + 12);
    for (QLineEdit *e : {EdEmissao, EdVencimento, EdProxCobranca})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);

    auto *g = new QGridLayout(GbCheque);
    g->setHorizontalSpacing(6);
    auto *linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(EdBanco);
    linhaBanco->addWidget(EdNomeBanco, 1);
    g->addWidget(rotulo(QStringLiteral("Banco"), EdBanco), 0, 0);
    g->addLayout(linhaBanco, 0, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Agência"), EdAgencia), 0, 4);
    g->addWidget(EdAgencia, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Conta"), EdConta), 1, 0);
    g->addWidget(EdConta, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Cheque Nº"), EdCheque), 1, 2);
    g->addWidget(EdCheque, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Valor"), EdValor), 1, 4);
    g->addWidget(EdValor, 1, 5);
    auto *linhaSit = new QHBoxLayout;
    linhaSit->addWidget(CbSituacao, 1);
    linhaSit->addWidget(BuSituacao);
    auto *linhaOri = new QHBoxLayout;
    linhaOri->addWidget(CbOrigem, 1);
    linhaOri->addWidget(BuOrigem);
    g->addWidget(rotulo(QStringLiteral("Situação"), CbSituacao), 2, 0);
    g->addLayout(linhaSit, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Origem"), CbOrigem), 2, 2);
    g->addLayout(linhaOri, 2, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Correntista"), EdCorrentista), 3, 0);
    g->addWidget(EdCorrentista, 3, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("CPF"), EdCPF), 4, 0);
    g->addWidget(EdCPF, 4, 1);
    g->addWidget(rotulo(QStringLiteral("CNPJ"), EdCNPJ), 4, 2);
    g->addWidget(EdCNPJ, 4, 3);
    g->addWidget(rotulo(QStringLiteral("Emissão"), EdEmissao), 5, 0);
    g->addWidget(EdEmissao, 5, 1);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), EdVencimento), 5, 2);
    g->addWidget(EdVencimento, 5, 3);
    LbProxCobranca = rotulo(QStringLiteral("Prox. Cobrança"), EdProxCobranca);
    g->addWidget(LbProxCobranca, 5, 4);
    g->addWidget(EdProxCobranca, 5, 5);
    g->addWidget(rotulo(QStringLiteral("Destino"), EdDestino), 6, 0);
    g->addWidget(EdDestino, 6, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Observação"), EdObservacao), 7, 0);
    g->addWidget(EdObservacao, 7, 1, 1, 5);
    LbContrato = rotulo(QStringLiteral("Contrato"), EdContrato);
    g->addWidget(LbContrato, 8, 0);
    g->addWidget(EdContrato, 8, 1, 1, 5);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);

    // Charges line.
    PnCobranca = new QWidget(this);
    PnCobranca->setObjectName(QStringLiteral("PnCobranca"));
    EdPercJuro = novoEdit(this, "EdPercJuro", 20);
    EdPercMulta = novoEdit(this, "EdPercMulta", 20);
    EdTaxa = novoEdit(this, "EdTaxa", 20);
    EdTaxa->setToolTip(QStringLiteral("Caso tenha algum custo de consulta ao SPC por exemplo"));
    EdValorFinal = novoEdit(this, "EdValorFinal", 20);
    auto *lcob = new QHBoxLayout(PnCobranca);
    lcob->setContentsMargins(0, 0, 0, 0);
    // Each label becomes the buddy of its field, and each field is right-aligned like the amounts
    // it holds.
    for (auto [texto, campo] : {std::pair{"% Juro", EdPercJuro}, std::pair{"% Multa", EdPercMulta},
                                std::pair{"Taxa", EdTaxa}, std::pair{"Valor Final", EdValorFinal}}) {
        campo->setAlignment(Qt::AlignRight);
        lcob->addWidget(rotulo(QString::fromUtf8(texto), campo));
        lcob->addWidget(campo, 1);
    }

    // Buttons.
    BuOK = novoBotao(this, "BuOK", QStringLiteral("&OK"));
    BuImagens = novoBotao(this, "BuImagens", QStringLiteral("&Imagens"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuExcluir = novoBotao(this, "BuExcluir", QStringLiteral("&Excluir"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));
    BuCorrigir = novoBotao(this, "BuCorrigir", QStringLiteral("Corrigir &Dados Bancários"));
    BuCorrigir->setToolTip(QStringLiteral("Corrige o banco, a agência, a conta ou o número deste cheque"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuCorrigir);
    botoes->addStretch(1);
    for (QPushButton *b : {BuOK, BuImagens, BuCancelar, BuExcluir, BuFechar})
        botoes->addWidget(b);

    // Panels.
    PcListas = new QTabWidget(this);
    PcListas->setObjectName(QStringLiteral("PcListas"));
    TsCadastrados = new QWidget;
    TsCadastrados->setObjectName(QStringLiteral("TsCadastrados"));
    GrCheques = novaGrade(TsCadastrados, "GrCheques");
    // The list gets a function rather than a reference, so it asks DM for the database each time
    // it reads.
    modCheques_ = new ListaCheques([]() -> BancoDados & { return DM().bd(); }, this);
    // a sort by a title covers every row: the rest is read before the sort
    connect(GrCheques->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { carregarListaInteira(); });
    ordCheques_ = configurarGrade(GrCheques, modCheques_);
    (new QVBoxLayout(TsCadastrados))->addWidget(GrCheques);

    TsSituacao = new QWidget;
    TsSituacao->setObjectName(QStringLiteral("TsSituacao"));
    GrSituacao = novaGrade(TsSituacao, "GrSituacao");
    // The second list names "Valores" as the money column of this model.
    modSituacao_ = new ModeloComDinheiro({{QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},
                                          {QStringLiteral("NCheques"), QStringLiteral("Nº de Cheques")},
                                          {QStringLiteral("Valores"), QStringLiteral("Totais")}},
                                         {QStringLiteral("Valores")}, this);
    ordSituacao_ = configurarGrade(GrSituacao, modSituacao_);
    LbNCheques = new QLabel(TsSituacao);
    LbNCheques->setObjectName(QStringLiteral("LbNCheques"));
    LbValorTotal = new QLabel(TsSituacao);
    LbValorTotal->setObjectName(QStringLiteral("LbValorTotal"));
    auto *vs = new QVBoxLayout(TsSituacao);
    vs->addWidget(GrSituacao, 1);
    auto *totSit = new QHBoxLayout;
    totSit->addWidget(LbNCheques);
    totSit->addStretch(1);
    totSit->addWidget(LbValorTotal);
    vs->addLayout(totSit);

    TsJuroHoje = new QWidget;
    TsJuroHoje->setObjectName(QStringLiteral("TsJuroHoje"));
    GrJuroHoje = novaGrade(TsJuroHoje, "GrJuroHoje");
    modJuroHoje_ = new ModeloLinhas({{QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
                                     {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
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

    TsLimites = new QWidget;
    TsLimites->setObjectName(QStringLiteral("TsLimites"));
    EdLimiteCliente = novoEdit(TsLimites, "EdLimiteCliente", 20);
    EdLimiteCliente->setAlignment(Qt::AlignRight);
    EdLimiteUsado = novoSomenteLeitura(TsLimites, "EdLimiteUsado");
    EdLimiteUsado->setAlignment(Qt::AlignRight);
    EdSaldoLimite = novoSomenteLeitura(TsLimites, "EdSaldoLimite");
    EdSaldoLimite->setAlignment(Qt::AlignRight);
    BuSalvarLimite = novoBotao(TsLimites, "BuSalvarLimite", QStringLiteral("Salvar Novo Limite"));
    auto *gl = new QGridLayout(TsLimites);
    gl->addWidget(rotulo(QStringLiteral("Limite do Cliente"), EdLimiteCliente), 0, 0);
    gl->addWidget(EdLimiteCliente, 0, 1);
    gl->addWidget(BuSalvarLimite, 0, 2);
    gl->addWidget(rotulo(QStringLiteral("Limite Usado"), EdLimiteUsado), 1, 0);
    gl->addWidget(EdLimiteUsado, 1, 1);
    gl->addWidget(rotulo(QStringLiteral("Saldo do Limite"), EdSaldoLimite), 2, 0);
    gl->addWidget(EdSaldoLimite, 2, 1);
    gl->setColumnStretch(3, 1);
    gl->setRowStretch(3, 1);

    PcListas->addTab(TsCadastrados, QStringLiteral("Cheques Cadastrados"));
    PcListas->addTab(TsSituacao, QStringLiteral("Cheques por Situação"));
    PcListas->addTab(TsJuroHoje, QStringLiteral("Juro - Cadastrados hoje"));
    PcListas->addTab(TsLimites, QStringLiteral("Limites"));
    // Hidden until CalculaLimites finds limits in use and a client on screen.
    PcListas->setTabVisible(PcListas->indexOf(TsLimites), false);

    // Status bar.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    StVazio = new QLabel(status);
    // A fixed 12-pixel blank at the left of the status bar.
    StVazio->setFixedWidth(12);
    StJuro = new QLabel(status);
    StJuro->setObjectName(QStringLiteral("StJuro"));
    StFinal = new QLabel(status);
    StFinal->setObjectName(QStringLiteral("StFinal"));
    StTituloTotal = new QLabel(status);
    StTituloTotal->setObjectName(QStringLiteral("StTituloTotal"));
    // StTotal starts at "0", the same text that AtualizaGrid and FormShow put back when no list is
    // open.
    StTotal = new QLabel(QStringLiteral("0"), status);
    StTotal->setObjectName(QStringLiteral("StTotal"));
    status->addWidget(StVazio);
    status->addWidget(StJuro, 3);
    status->addWidget(StFinal, 2);
    status->addWidget(StTituloTotal, 1);
    status->addWidget(StTotal, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GbCliente);
    layout->addWidget(GbCheque);
    layout->addWidget(PnCobranca);
    layout->addLayout(botoes);
    layout->addWidget(PcListas, 1);
    layout->addWidget(status);
    resize(860, 700);

    // Enter follows this order.
    const QList<QWidget *> ordem{EdCodCli, EdBanco, EdAgencia, EdConta, EdCheque, EdValor, CbSituacao, CbOrigem,
                                 EdCorrentista, EdCPF, EdCNPJ, EdEmissao, EdVencimento, EdProxCobranca, EdDestino,
                                 EdObservacao, EdContrato, EdPercJuro, EdPercMulta, EdTaxa, EdValorFinal, BuOK,
                                 BuImagens, BuCancelar, BuExcluir, BuFechar, BuCorrigir, PcListas, GrCheques};
    // Each widget is chained to the next, so Tab runs from the client code down to the cheques
    // grid.
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

void TFrCheque::ligarEventos()
{
    // These key fields take digits only; the account field is left out.
    for (QLineEdit *e : {EdCodCli, EdBanco, EdAgencia, EdCheque})
        TeclaNumerica::instalar(e);

    AcCliente = new QAction(QStringLiteral("Cliente"), this);
    AcCliente->setObjectName(QStringLiteral("AcCliente"));
    AcCliente->setShortcut(QKeySequence(Qt::Key_F2));
    // F2 works anywhere in the window. F3 and F5 below are widget shortcuts that fire only from
    // the fields they are added to.
    AcCliente->setShortcutContext(Qt::WindowShortcut);
    addAction(AcCliente);
    connect(AcCliente, &QAction::triggered, this, &TFrCheque::AcClienteExecute);

    AcPesqCliente = new QAction(QStringLiteral("&Localizar"), this);
    AcPesqCliente->setObjectName(QStringLiteral("AcPesqCliente"));
    AcPesqCliente->setShortcut(QKeySequence(Qt::Key_F3));
    AcPesqCliente->setShortcutContext(Qt::WidgetShortcut);
    EdCodCli->addAction(AcPesqCliente);
    connect(AcPesqCliente, &QAction::triggered, this, &TFrCheque::BuPesqClienteClick);
    connect(BuPesqCliente, &QToolButton::clicked, this, &TFrCheque::BuPesqClienteClick);

    AcLeitora = new QAction(QStringLiteral("Leitora"), this);
    AcLeitora->setObjectName(QStringLiteral("AcLeitora"));
    AcLeitora->setShortcut(QKeySequence(Qt::Key_F5));
    AcLeitora->setShortcutContext(Qt::WidgetShortcut);
    connect(AcLeitora, &QAction::triggered, this, &TFrCheque::AcLeitoraExecute);
    // Each of the four key fields gets F5 and a right-click menu entry for the reader.
    for (QLineEdit *e : {EdBanco, EdAgencia, EdConta, EdCheque}) {
        e->addAction(AcLeitora);
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint &p) { menuLeitora(e, p); });
    }

    connect(BuSituacao, &QToolButton::clicked, this, &TFrCheque::BuSituacaoClick);
    connect(BuOrigem, &QToolButton::clicked, this, &TFrCheque::BuOrigemClick);
    // These signals also fire while the combos are being filled; the handlers ignore them through
    // carregandoCombos_.
    connect(CbSituacao, &QComboBox::currentIndexChanged, this, [this] { CbSituacaoChange(); });
    connect(CbOrigem, &QComboBox::currentIndexChanged, this, [this] { CbOrigemChange(); });
    connect(BuOK, &QPushButton::clicked, this, &TFrCheque::BuOKClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCheque::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCheque::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCheque::BuFecharClick);
    connect(BuSalvarLimite, &QPushButton::clicked, this, &TFrCheque::BuSalvarLimiteClick);
    connect(BuImagens, &QPushButton::clicked, this, &TFrCheque::BuImagensClick);
    connect(BuCorrigir, &QPushButton::clicked, this, &TFrCheque::BuCorrigirClick);
    connect(GrCheques, &QTableView::doubleClicked, this, [this] { GrChequesDblClick(); });

    // Focus drives the form. Entering the code, bank or number field closes the open cheque, and
    // leaving a field checks its value and copies it into reg_.
    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodCli, [this] { EdCodCliEnter(); });
    foco_->aoSair(EdCodCli, [this] { EdCodCliExit(); });
    foco_->aoEntrar(EdBanco, [this] { EdBancoEnter(); });
    foco_->aoSair(EdBanco, [this] { EdBancoExit(); });
    foco_->aoSair(EdConta, [this] { EdContaExit(); });
    foco_->aoEntrar(EdCheque, [this] { EdChequeEnter(); });
    foco_->aoSair(EdCheque, [this] { EdChequeExit(); });
    foco_->aoSair(EdValor, [this] { EdValorExit(); });
    foco_->aoSair(EdEmissao, [this] { EdEmissaoExit(); });
    foco_->aoSair(EdVencimento, [this] { EdVencimentoExit(); });
    foco_->aoSair(EdProxCobranca, [this] { EdProxCobrancaExit(); });
    foco_->aoSair(EdCPF, [this] { EdCPFExit(); });
    foco_->aoSair(EdCNPJ, [this] { EdCNPJExit(); });
    // The three charge fields share one exit handler; the field passed tells which value of reg_
    // it fills.
    for (QLineEdit *e : {EdPercJuro, EdPercMulta, EdTaxa})
        foco_->aoSair(e, [this, e] { EdEncargoExit(e); });
    foco_->aoSair(EdValorFinal, [this] { EdValorFinalExit(); });
    NavegacaoTeclado::instalar(this);
}

void TFrCheque::menuLeitora(QLineEdit *campo, const QPoint &pos)
{
    // Qt's standard context menu belongs to the caller, so it is deleted once exec returns; the
    // reader action stays, owned by the dialog.
    QMenu *menu = campo->createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(AcLeitora);
    menu->exec(campo->mapToGlobal(pos));
    delete menu;
}

void TFrCheque::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show requested by the program resets the form.
    if (!event->spontaneous())
        FormShow();
}

void TFrCheque::done(int resultado)
{
    // accept, reject and closing the window all end here, so Cliente and the open cheque are
    // cleared on every way out.
    FormClose();
    QDialog::done(resultado);
}

void TFrCheque::mostrarErro(const ErroBanco &e)
{
    MsgErro(e.mensagem());
}

// ---------------------------------------------------------------- opening

void TFrCheque::FormShow()
{
    bool contrato = false, proxima = false;
    usarCobranca_ = false;
    try {
        const Linhas cfg = DM().QrConfig();
        // A flag is true only when the first configuration row has that column and it holds 1. A
        // missing column, an empty table or a read error leaves all three false.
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
    const bool alteraJuro = DM().UsuarioPodeAlterarJuro != 0;
    for (QLineEdit *e : {EdPercJuro, EdPercMulta, EdTaxa, EdValorFinal}) {
        // Without the right, the charge fields can still be clicked into but not edited, and Tab
        // passes them by.
        e->setReadOnly(!alteraJuro);
        e->setFocusPolicy(alteraJuro ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // The tab of today's charges is shown only when charges are in use.
    PcListas->setTabVisible(PcListas->indexOf(TsJuroHoje), usarCobranca_);
    // nothing of the last showing stays on screen
    for (QLineEdit *e : {EdCodCli, EdNomeCli, EdBanco, EdNomeBanco, EdAgencia, EdConta, EdCheque, EdCorrentista,
                         EdCPF, EdCNPJ})
        e->clear();
    // Cleared so the bank step does not keep an account filled for the client of the last showing.
    bancoPreenchido_ = false;
    avisoEstouro_.reset();
    carregarSituacoes();
    carregarOrigens();
    EdEmissao->setText(formatarData(hoje()));
    EdVencimento->clear();
    EdProxCobranca->clear();
    modCheques_->fechar();
    modSituacao_->fechar();
    modJuroHoje_->fechar();
    StTotal->setText(QStringLiteral("0"));
    // Runs the number field's Enter handler, which refreshes the list, closes whatever cheque was
    // left open and disables the buttons.
    EdChequeEnter();

    // what the caller asked for
    const QString modo = QuemChamou.trimmed();
    // Modes are compared without case. "PesquisaChequeNovo" and "Cliente" load the client in
    // Cliente and go to the bank, "Pesquisa" and "Deposito" open the cheque whose id is in
    // IDCheque, and anything else starts at the client code.
    auto eh = [&](const char *m) { return modo.compare(QLatin1String(m), Qt::CaseInsensitive) == 0; };
    if (eh("PesquisaChequeNovo") || eh("Cliente")) {
        EdCodCliEnter();
        EdCodCliExit();
        irParaBanco();
    } else if (eh("Pesquisa") || eh("Deposito")) {
        EdCodCliEnter();
        AbrirPorId();
    } else {
        irParaCodigo();
    }
}

void TFrCheque::FormClose()
{
    // Cliente is cleared so a later showing in mode "Cliente" uses only a code set for that
    // showing.
    Cliente.clear();
    fecharCheque();
}

void TFrCheque::carregarSituacoes()
{
    // Clearing and filling the combo emits index changes, and this flag keeps CbSituacaoChange
    // from writing them into reg_.codSit.
    carregandoCombos_ = true;
    CbSituacao->clear();
    try {
        const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT * FROM SITCHEQUE ORDER BY DESC_SIT "));
        // Codes are stored in the item data as qint64, and every findData on these combos wraps
        // the code as qint64 too, matching the stored type.
        for (int i = 0; i < l.quantidade(); ++i)
            CbSituacao->addItem(l.valor(i, QStringLiteral("DESC_SIT")).texto().trimmed(),
                                QVariant::fromValue(qint64(l.valor(i, QStringLiteral("COD_SIT")).inteiro())));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    // the open cheque keeps its situation; nothing typed elsewhere is touched
    CbSituacao->setCurrentIndex(estado_ != Estado::Nenhum ? CbSituacao->findData(QVariant::fromValue(qint64(reg_.codSit)))
                                                          : -1);
    carregandoCombos_ = false;
}

void TFrCheque::carregarOrigens()
{
    carregandoCombos_ = true;
    CbOrigem->clear();
    try {
        const Linhas l = DM().bd().consultar(QStringLiteral("Select * from origem order by desc_ori"));
        for (int i = 0; i < l.quantidade(); ++i)
            CbOrigem->addItem(l.valor(i, QStringLiteral("DESC_ORI")).texto().trimmed(),
                              QVariant::fromValue(qint64(l.valor(i, QStringLiteral("COD_ORI")).inteiro())));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    // An open cheque with no origin, or no open cheque at all, leaves the combo blank.
    CbOrigem->setCurrentIndex(estado_ != Estado::Nenhum && reg_.codOri
                                  ? CbOrigem->findData(QVariant::fromValue(qint64(*reg_.codOri)))
                                  : -1);
    carregandoCombos_ = false;
}

// ---------------------------------------------------------------- the row

void TFrCheque::fecharCheque()
{
    // Only reg_, the remembered values and the fields that mostrarRegistro fills are reset; the
    // key fields, correntista, documents and dates keep their text.
    estado_ = Estado::Nenhum;
    reg_ = ChequeRecebido();
    aberto_ = ChequeAberto();
    vCodOri_.reset();
    vValor_.reset();
    vVencimento_ = QDate();
    StJuro->clear();
    StFinal->clear();
    // With estado_ now Nenhum, mostrarRegistro blanks the value, both combos, destination, note,
    // contract and charges.
    mostrarRegistro();
}

void TFrCheque::limparCheque()
{
    fecharCheque();
    habilitarBotoes(false, false);
    // Bank, branch and account are kept, so the next number can be typed for the same account.
    for (QLineEdit *e : {EdCheque, EdCorrentista, EdCPF, EdCNPJ, EdVencimento, EdProxCobranca})
        e->clear();
    // as on a form just opened
    EdEmissao->setText(formatarData(hoje()));
}

void TFrCheque::limparCMC7()
{
    fcmc7_.clear();
    fcomp_.clear();
    ftipificacao_.clear();
    fdvcct_.clear();
    fdvbcoag_.clear();
    fdvcmc7_.clear();
    // Clearing the key too makes leituraDesteCheque false until a new reading is taken.
    cmc7Chave_.clear();
}

void TFrCheque::habilitarBotoes(bool ok, bool excluir)
{
    BuOK->setEnabled(ok);
    BuExcluir->setEnabled(excluir);
    // Imagens and Corrigir follow estado_, not the arguments, so callers set estado_ first.
    BuImagens->setEnabled(estado_ != Estado::Nenhum);
    BuCorrigir->setEnabled(estado_ == Estado::Editando && DM().CHEA_USU);
}

void TFrCheque::mostrarRegistro()
{
    // Raised while the combos are set, so their change handlers do not write the shown codes back
    // into reg_.
    carregandoCombos_ = true;
    const bool aberto = estado_ != Estado::Nenhum;
    EdValor->setText(aberto && reg_.valor ? reg_.valor->format() : QString());
    CbSituacao->setCurrentIndex(aberto ? CbSituacao->findData(QVariant::fromValue(qint64(reg_.codSit))) : -1);
    CbOrigem->setCurrentIndex(aberto && reg_.codOri ? CbOrigem->findData(QVariant::fromValue(qint64(*reg_.codOri)))
                                                    : -1);
    EdDestino->setText(aberto ? reg_.destino : QString());
    EdObservacao->setText(aberto ? reg_.observacao : QString());
    EdContrato->setText(aberto ? reg_.contrato : QString());
    carregandoCombos_ = false;
    mostrarEncargos();
}

void TFrCheque::mostrarEncargos()
{
    const bool aberto = estado_ != Estado::Nenhum;
    EdPercJuro->setText(aberto ? textoTaxa(reg_.percJuro) : QString());
    EdPercMulta->setText(aberto ? textoTaxa(reg_.percMulta) : QString());
    EdTaxa->setText(aberto ? textoTaxa(reg_.valorTaxa) : QString());
    EdValorFinal->setText(aberto ? textoTaxa(reg_.valorFinal) : QString());
}

bool TFrCheque::lerCamposLigados()
{
    // Returns false after telling the user and moving the cursor to the field. An empty field is
    // accepted as no value only where podeVazio is true; elsewhere it reads as 0.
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
    // A cheque with no value passes here; only a negative value is refused.
    if (valor && *valor < Money()) {
        MsgSimples(QStringLiteral("O valor do cheque não pode ser negativo."));
        irPara(EdValor);
        return false;
    }
    // The four charge fields are made read-only or editable together in one loop in FormShow, so
    // EdPercJuro decides for all of them. Read-only charges keep what reg_ already holds.
    if (!EdPercJuro->isReadOnly()) {
        if (!dinheiro(EdPercJuro, juro, false) || !dinheiro(EdPercMulta, multa, false)
            || !dinheiro(EdTaxa, taxa, false) || !dinheiro(EdValorFinal, final, false))
            return false;
        // Reached only when all four parses succeeded, so each optional holds a value.
        reg_.percJuro = *juro;
        reg_.percMulta = *multa;
        reg_.valorTaxa = *taxa;
        reg_.valorFinal = *final;
    }
    reg_.valor = valor;
    // A blank combo (index -1) leaves the code already in reg_.
    if (CbSituacao->currentIndex() >= 0)
        reg_.codSit = int(CbSituacao->currentData().toLongLong());
    if (CbOrigem->currentIndex() >= 0)
        reg_.codOri = int(CbOrigem->currentData().toLongLong());
    reg_.destino = EdDestino->text();
    reg_.observacao = EdObservacao->text();
    reg_.contrato = EdContrato->text();
    return true;
}

void TFrCheque::CalcularJuro()
{
    StJuro->clear();
    StFinal->clear();
    if (estado_ == Estado::Nenhum)
        return;
    // The computation works on a copy, and reg_ takes the new charges only when no ErroBanco was
    // thrown. A failed read of the configuration therefore leaves them as they were.
    EncargosCheque e = reg_.encargos();
    ResultadoJuro r;
    try {
        // The configuration read now and today's date are passed, so the result follows the day
        // the form is used.
        r = keva::CalcularJuro(e, lerConfigJuro(DM()), hoje());
    } catch (const ErroBanco &erro) {
        mostrarErro(erro);
        return;
    }
    reg_.definirEncargos(e);
    mostrarEncargos();
    StJuro->setText(r.textoJuro);
    StFinal->setText(r.textoFinal);
}

// ---------------------------------------------------------------- client

qint64 TFrCheque::codigoCliente() const
{
    bool ok = false;
    // " 42 " gives 42, while "00", "-5" or "abc" give 0, which the form treats as no registered
    // client.
    const qint64 c = EdCodCli->text().trimmed().toLongLong(&ok);
    return ok && c > 0 ? c : 0;
}

void TFrCheque::EdCodCliEnter()
{
    // In mode "Menu" the field starts empty; in any other mode it is filled from Cliente, which is
    // how the "Cliente" mode of FormShow gets its code.
    if (QuemChamou.trimmed().compare(QLatin1String("Menu"), Qt::CaseInsensitive) == 0)
        EdCodCli->clear();
    else
        EdCodCli->setText(Cliente);
    // the code on screen is the only client a new cheque may take
    clienteLembrado_.reset();
    for (QLineEdit *e : {EdNomeCli, EdBanco, EdNomeBanco, EdAgencia, EdConta, EdCheque, EdCorrentista, EdVencimento,
                         EdProxCobranca, EdCPF, EdCNPJ})
        e->clear();
    limparCMC7();
    EdValor->setReadOnly(false);
    fecharCheque();
    habilitarBotoes(false, false);
    // Totals and limit follow whatever code is now on screen.
    atualizarTotaisELimite();
}

void TFrCheque::EdCodCliExit()
{
    // A new client code drops the account filled in for the previous client.
    bancoPreenchido_ = false;
    for (QLineEdit *e : {EdCheque, EdCorrentista, EdCPF, EdCNPJ})
        e->clear();
    // The list follows the typed code even before the code is checked.
    AtualizaGrid();
    const QString codigo = EdCodCli->text().trimmed();
    if (codigo.isEmpty())
        return;
    // "00" is a cheque with no registered client: only the placeholder name is shown and nothing
    // is looked up.
    if (codigo == QLatin1String("00")) {
        EdNomeCli->setText(QStringLiteral("Nome do(a) %1 Não Informado").arg(DM().CadastroDe));
        clienteLembrado_.reset();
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
    if (!cli) {
        clienteLembrado_.reset();
        EdNomeCli->clear();
        MsgSimples(QStringLiteral("Código Não Cadastrado"));
        irPara(EdCodCli);
        return;
    }
    // The code is rewritten as the record has it, so a typed "0042" becomes "42".
    EdCodCli->setText(QString::number(cli->codigo));
    atualizarTotaisELimite();
    try {
        ListarChequesDevolvidos(QString::number(cli->codigo));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    // the list was read for this code above; nothing has changed it since
    EdNomeCli->setText(cli->nome);
    EdCorrentista->setText(cli->nome.trimmed());
    const QString documento = cli->cpfCli.trimmed();
    // A document longer than three characters is sorted by its digit count. Fewer than 12 digits
    // is a CPF (11) and 12 or more a CNPJ (14), so "123.456.789-09" has 11 digits and goes to the
    // CPF field.
    if (documento.size() > 3) {
        const QString digitos = SomenteDigitos(documento);
        if (digitos.size() < 12)
            EdCPF->setText(FormatarCPF(digitos));
        else
            EdCNPJ->setText(FormatarCNPJ(digitos));
    }
    // The client a new cheque will take.
    clienteLembrado_ = cli->codigo;
    try {
        if (const auto conta = lancamento::ultimaContaDoCliente(DM().bd(), cli->codigo)) {
            EdBanco->setText(conta->banco);
            EdAgencia->setText(conta->agencia);
            EdConta->setText(conta->conta);
            const auto banco = lancamento::buscarBanco(DM().bd(), conta->banco);
            EdNomeBanco->setText(banco ? banco->nome : QString());
            // Set so that entering the bank field next keeps the account just filled instead of
            // clearing it.
            bancoPreenchido_ = true;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

void TFrCheque::BuPesqClienteClick()
{
    const QString codigo = Pesquisar(QStringLiteral("CLIENTE"), QStringLiteral("COD_CLI"), QStringLiteral("nome"),
                                     QStringLiteral("FrCheque"));
    if (codigo.isEmpty())
        return;
    // as if the code had been typed afresh
    EdCodCliEnter();
    // The code is written after EdCodCliEnter, which would otherwise clear it or replace it with
    // Cliente.
    EdCodCli->setText(codigo);
    EdCodCliExit();
    // Only a client that was found moves on to the bank; an unknown code keeps the cursor on the
    // code.
    if (clienteLembrado_)
        irParaBanco();
    else
        irPara(EdCodCli);
}

// The cheque's own client, shown when it differs from the one on screen. The
// cheque's fields stay as they were loaded.
void TFrCheque::mostrarClienteDoCheque(qint64 codCli)
{
    EdCodCli->setText(QString::number(codCli));
    // Remembered so a new cheque typed next takes this client too.
    clienteLembrado_ = codCli;
    try {
        const auto cli = lancamento::lerCliente(DM().bd(), codCli);
        EdNomeCli->setText(cli ? cli->nome : QString());
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    atualizarTotaisELimite();
    try {
        ListarChequesDevolvidos(QString::number(codCli));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    // The list is reloaded last, for the code just written.
    AtualizaGrid();
}

// ---------------------------------------------------------------- bank, account

void TFrCheque::EdBancoEnter()
{
    // When the client's last account was filled in, the fields are kept. Otherwise the key and any
    // reading are cleared and the open cheque is closed.
    if (bancoPreenchido_)
        return;
    limparCMC7();
    for (QLineEdit *e : {EdBanco, EdNomeBanco, EdAgencia, EdConta, EdCheque})
        e->clear();
    EdValor->setReadOnly(false);
    fecharCheque();
    habilitarBotoes(false, false);
}

void TFrCheque::EdBancoExit()
{
    QString codigo = EdBanco->text().trimmed();
    if (codigo.isEmpty()) {
        EdNomeBanco->clear();
        return;
    }
    try {
        // At most two lookups. A code not found opens the bank register with the typed code, and
        // the code it returns is looked up once more; an empty return or a second miss leaves the
        // name blank.
        for (int vez = 0; vez < 2; ++vez) {
            if (const auto banco = lancamento::buscarBanco(DM().bd(), codigo)) {
                // The stored code replaces the typed one, so the field holds the bank as
                // registered.
                EdBanco->setText(banco->codigo);
                EdNomeBanco->setText(banco->nome);
                return;
            }
            EdNomeBanco->clear();
            if (vez > 0)
                return;
            codigo = CadastroGeral(QStringLiteral("Cadastro de Bancos"), QStringLiteral("BANCO"),
                                   QStringLiteral("COD_BAN"), QStringLiteral("DESC_BAN"), codigo,
                                   QStringLiteral("FrCadCheques"));
            if (codigo.trimmed().isEmpty())
                return;
            codigo = codigo.trimmed();
            EdBanco->setText(codigo);
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

void TFrCheque::EdContaExit()
{
    // The correntista lookup needs the whole account, so any empty part skips it.
    if (EdBanco->text().trimmed().isEmpty() || EdAgencia->text().trimmed().isEmpty()
        || EdConta->text().trimmed().isEmpty())
        return;
    buscarCorrentista();
}

// What earlier cheques of the account tell about its correntista.
void TFrCheque::buscarCorrentista()
{
    std::optional<ChequeRecebido> anterior;
    try {
        anterior = lancamento::ultimoChequeDaConta(DM().bd(), EdBanco->text(), EdAgencia->text(), EdConta->text());
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (!anterior)
        return;
    // A new cheque takes the earlier name into reg_ and onto the screen, and a CPF or CNPJ only
    // when the earlier cheque had one. A stored cheque gets the earlier data on screen only, and
    // only when its correntista is blank.
    if (estado_ == Estado::Novo) {
        reg_.nome = anterior->nome.trimmed();
        EdCorrentista->setText(reg_.nome);
        if (!anterior->cpf.trimmed().isEmpty()) {
            reg_.cpf = anterior->cpf.trimmed();
            EdCPF->setText(reg_.cpf);
        }
        if (!anterior->cnpj.trimmed().isEmpty()) {
            reg_.cnpj = anterior->cnpj.trimmed();
            EdCNPJ->setText(reg_.cnpj);
        }
    } else if (EdCorrentista->text().trimmed().isEmpty()) {
        EdCorrentista->setText(anterior->nome.trimmed());
        EdCPF->setText(anterior->cpf.trimmed());
        EdCNPJ->setText(anterior->cnpj.trimmed());
    }
    // Only when no code is on screen, so an earlier cheque's client never replaces one the user
    // chose.
    if (EdCodCli->text().trimmed().isEmpty() && anterior->codCli) {
        // the client of the earlier cheque is this cheque's client too
        const qint64 cod = *anterior->codCli;
        EdCodCli->setText(QString::number(cod));
        try {
            const auto cli = lancamento::lerCliente(DM().bd(), cod);
            EdNomeCli->setText(cli ? cli->nome : QString());
        } catch (const ErroBanco &e) {
            mostrarErro(e);
        }
        clienteLembrado_ = cod;
        if (estado_ == Estado::Novo)
            reg_.codCli = cod;
        AtualizaGrid();
        atualizarTotaisELimite();
    }
}

// ---------------------------------------------------------------- number

void TFrCheque::EdChequeEnter()
{
    AtualizaGrid();
    // The value is made editable again and the open cheque closed, so each new key starts from
    // nothing.
    EdValor->setReadOnly(false);
    fecharCheque();
    habilitarBotoes(false, false);
}

void TFrCheque::EdChequeExit()
{
    // The due and next-charge dates belong to the cheque just left, so they are cleared before the
    // new key is read.
    EdVencimento->clear();
    EdProxCobranca->clear();
    const QString numero = EdCheque->text().trimmed();
    const QString banco = EdBanco->text().trimmed();
    const QString agencia = EdAgencia->text().trimmed();
    const QString conta = EdConta->text().trimmed();
    if (numero.isEmpty() || banco.isEmpty() || agencia.isEmpty() || conta.isEmpty())
        return;
    // The length is checked on the trimmed text: "12345" is refused and "012345" accepted.
    if (numero.size() != 6) {
        MsgSimples(QStringLiteral("O Número do cheque deve ter 6 Dígitos!"));
        irPara(EdCheque);
        return;
    }
    fecharCheque();
    std::optional<ChequeRecebido> existente;
    try {
        existente = lancamento::lerChequePorChave(DM().bd(), banco, agencia, conta, numero);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // A stored cheque opens whatever the permissions and limit; those checks only stop new
    // cheques.
    if (existente) {
        abrirExistente(*existente);
        return;
    }
    if (!DM().CHEI_USU) {
        MsgSimples(QStringLiteral("você não tem permissão de cadastrar novos cheques"));
        irPara(EdCheque);
        return;
    }
    // CalculaLimites sets this false only when the client has a limit above 0 and a balance of 0
    // or less.
    if (!vClienteTemLimite) {
        MsgSimples(QStringLiteral("O cliente não tem mais LIMITE! Não é permitido cadastrar novos cheques."));
        irPara(EdConta);
        return;
    }
    novoCheque();
}

// The reading belongs to the cheque on screen only when its parts are the
// cheque's key; a line read for another cheque is never stored.
bool TFrCheque::leituraDesteCheque() const
{
    return !fcmc7_.isEmpty()
           && cmc7Chave_
                  == QStringList{EdBanco->text().trimmed(), EdAgencia->text().trimmed(), EdConta->text().trimmed(),
                                 EdCheque->text().trimmed()};
}

void TFrCheque::copiarLeitura()
{
    // Copies the six parts of the reading held by the form into the record.
    reg_.fcmc7 = fcmc7_;
    reg_.fcomp = fcomp_;
    reg_.ftipificacao = ftipificacao_;
    reg_.fdvcct = fdvcct_;
    reg_.fdvbcoag = fdvbcoag_;
    reg_.fdvcmc7 = fdvcmc7_;
}

void TFrCheque::novoCheque()
{
    reg_ = ChequeRecebido();
    // The client remembered from the code field, from the account's last cheque or from an opened
    // cheque, if any.
    reg_.codCli = clienteLembrado_;
    reg_.banco = EdBanco->text().trimmed();
    reg_.agencia = EdAgencia->text().trimmed();
    reg_.conta = EdConta->text().trimmed();
    reg_.numero = EdCheque->text().trimmed();
    reg_.codSit = SitPendente;
    // The origin of the last new cheque saved, or 1 at first.
    reg_.codOri = origemLembrada_;
    reg_.emissao = hoje();
    // Set before buscarCorrentista, whose Novo branch writes the earlier correntista and client
    // into reg_.
    estado_ = Estado::Novo;
    buscarCorrentista();
    reg_.valorJuro = Money();
    reg_.valorMulta = Money();
    // Charges start from the defaults held by DM; the final value starts at 0.
    reg_.percJuro = DM().PercJuroMensal;
    reg_.percMulta = DM().PercMulta;
    reg_.valorTaxa = DM().ValorTaxa;
    reg_.operador = DM().JuroOperador;
    reg_.valorFinal = Money();
    bool ok = false;
    // A user code that is not a number leaves codUsu as the fresh record had it.
    const qint64 usuario = DM().CodUsu.trimmed().toLongLong(&ok);
    if (ok)
        reg_.codUsu = usuario;
    // A reading is stored only when it was taken for this very key.
    if (leituraDesteCheque())
        copiarLeitura();
    EdEmissao->setText(formatarData(hoje()));
    mostrarRegistro();
    habilitarBotoes(true, false);
}

void TFrCheque::abrirExistente(const ChequeRecebido &c)
{
    reg_ = c;
    estado_ = Estado::Editando;
    // A reading of this key whose line differs from the stored one replaces it; the same line, or
    // no reading, keeps the stored one.
    if (leituraDesteCheque() && fcmc7_ != c.fcmc7)
        copiarLeitura();
    mostrarRegistro();
    // Charges are recomputed for today as soon as the cheque opens.
    CalcularJuro();
    EdCorrentista->setText(c.nome.trimmed());
    EdCPF->setText(c.cpf.trimmed());
    EdCNPJ->setText(c.cnpj.trimmed());
    EdEmissao->setText(textoData(c.emissao));
    EdVencimento->setText(textoData(c.vencimento));
    EdProxCobranca->setText(textoData(c.proximaCobranca));
    habilitarBotoes(DM().CHEA_USU, DM().CHED_USU);
    // Remembered after the record is on screen, as loaded, for gravarAlteracao to compare against.
    lembrarAberto();
    // A cheque of another client switches the screen to that client.
    if (c.codCli && *c.codCli != codigoCliente())
        mostrarClienteDoCheque(*c.codCli);
}

void TFrCheque::lembrarAberto()
{
    // aberto_ holds the id, situation and destination as loaded and is handed to
    // lancamento::gravarAlteracao; the v* fields keep origin, value and due date as they were when
    // opened.
    aberto_ = ChequeAberto{reg_.id, reg_.codSit, reg_.destino};
    vCodOri_ = reg_.codOri;
    vValor_ = reg_.valor;
    vVencimento_ = reg_.vencimento;
}

void TFrCheque::AbrirPorId()
{
    EdNomeCli->clear();
    EdNomeBanco->clear();
    limparCMC7();
    bool ok = false;
    // An id that is not a number, or that is not found, ends with MsgNaoEncontrou and nothing
    // open.
    const qint64 id = IDCheque.trimmed().toLongLong(&ok);
    std::optional<ChequeRecebido> c;
    try {
        if (ok)
            c = lancamento::lerChequePorId(DM().bd(), id);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    if (!c) {
        MsgNaoEncontrou();
        return;
    }
    EdCodCli->setText(c->codCli ? QString::number(*c->codCli) : QString());
    clienteLembrado_ = c->codCli;
    atualizarTotaisELimite();
    try {
        if (c->codCli) {
            const auto cli = lancamento::lerCliente(DM().bd(), *c->codCli);
            EdNomeCli->setText(cli ? cli->nome : QString());
        }
        const auto banco = lancamento::buscarBanco(DM().bd(), c->banco);
        EdNomeBanco->setText(banco ? banco->nome : QString());
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    reg_ = *c;
    estado_ = Estado::Editando;
    mostrarRegistro();
    CalcularJuro();
    EdCorrentista->setText(c->nome.trimmed());
    EdCPF->setText(c->cpf.trimmed());
    EdCNPJ->setText(c->cnpj.trimmed());
    EdEmissao->setText(textoData(c->emissao));
    EdVencimento->setText(textoData(c->vencimento));
    EdProxCobranca->setText(textoData(c->proximaCobranca));
    // Unlike a cheque opened by typing its key, here the key fields are written from the record.
    EdBanco->setText(c->banco);
    EdAgencia->setText(c->agencia);
    EdConta->setText(c->conta);
    EdCheque->setText(c->numero);
    lembrarAberto();
    habilitarBotoes(DM().CHEA_USU, DM().CHED_USU);
    AtualizaGrid();
    irPara(EdValor);
}

// ---------------------------------------------------------------- other fields

void TFrCheque::EdValorExit()
{
    if (estado_ == Estado::Nenhum)
        return;
    const QString t = EdValor->text().trimmed();
    // An empty field leaves the cheque with no value; a valid value is shown back in Money's
    // format.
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
            MsgSimples(QStringLiteral("O valor do cheque não pode ser negativo."));
            irPara(EdValor);
            return;
        }
        reg_.valor = *m;
        EdValor->setText(m->format());
    }
    CalcularJuro();
}

void TFrCheque::EdEncargoExit(QLineEdit *campo)
{
    if (estado_ == Estado::Nenhum || campo->isReadOnly())
        return;
    const QString t = campo->text().trimmed();
    // An empty charge counts as 0, and the charges are computed again with the new rate or fee.
    const auto m = Money::parse(t.isEmpty() ? QStringLiteral("0") : t);
    if (!m) {
        MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
        irPara(campo);
        return;
    }
    // Only the three charge fields are wired to this handler, so anything that is not juro or
    // multa is the fee.
    if (campo == EdPercJuro)
        reg_.percJuro = *m;
    else if (campo == EdPercMulta)
        reg_.percMulta = *m;
    else
        reg_.valorTaxa = *m;
    CalcularJuro();
}

void TFrCheque::EdValorFinalExit()
{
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

void TFrCheque::EdEmissaoExit()
{
    // The date is checked even with nothing open, but it is copied into reg_ only for an open
    // cheque.
    const auto d = dataDe(EdEmissao);
    if (!d) {
        DataValida(EdEmissao->text());
        irPara(EdEmissao);
        return;
    }
    if (estado_ != Estado::Nenhum) {
        reg_.emissao = *d;
        CalcularJuro();
    }
}

void TFrCheque::EdVencimentoExit()
{
    // Emptying the due date removes it from reg_ and recomputes the charges.
    if (vazio(EdVencimento)) {
        if (estado_ != Estado::Nenhum) {
            reg_.vencimento = QDate();
            CalcularJuro();
        }
        return;
    }
    const auto d = dataDe(EdVencimento);
    if (!d) {
        DataValida(EdVencimento->text());
        irPara(EdVencimento);
        return;
    }
    const auto emissao = dataDe(EdEmissao);
    // Equal dates pass, while an emission of 10/05 with a due date of 09/05 is refused. The check
    // is skipped when the emission does not read.
    if (emissao && *d < *emissao) {
        MsgSimples(QStringLiteral("A Data de Vencimento não pode ser Menor que a Data do Cadastro"));
        irPara(EdVencimento);
        return;
    }
    if (estado_ != Estado::Nenhum) {
        reg_.vencimento = *d;
        CalcularJuro();
    }
}

void TFrCheque::EdProxCobrancaExit()
{
    if (estado_ == Estado::Nenhum)
        return;
    // This date is optional: empty clears it, a valid one is kept, and anything else keeps the
    // cursor there.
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

QString TFrCheque::cpfNaTela() const
{
    return textoDocumento(EdCPF);
}

QString TFrCheque::cnpjNaTela() const
{
    return textoDocumento(EdCNPJ);
}

// Leaving CPF or CNPJ: an empty field clears it, a wrong check digit keeps
// the cursor there, a good number is kept and its returned cheques shown.
void TFrCheque::documentoExit(QLineEdit *campo, QString &destino, bool (*valido)(const QString &), const QString &erro, bool ehCpf)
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
    try {
        // The CPF goes as the second argument of ListarChequesDevolvidos and the CNPJ as the
        // third, with the client slot left empty.
        if (ehCpf) ListarChequesDevolvidos(QString(), numero);
        else ListarChequesDevolvidos(QString(), QString(), numero);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

void TFrCheque::EdCPFExit() { documentoExit(EdCPF, reg_.cpf, ValidarCPF, QStringLiteral("CPF inválido"), true); }

void TFrCheque::EdCNPJExit() { documentoExit(EdCNPJ, reg_.cnpj, ValidarCNPJ, QStringLiteral("CNPJ inválido"), false); }

void TFrCheque::CbSituacaoChange()
{
    // Ignored while the combos are being filled, with nothing open, or for a blank combo.
    if (carregandoCombos_ || estado_ == Estado::Nenhum || CbSituacao->currentIndex() < 0)
        return;
    reg_.codSit = int(CbSituacao->currentData().toLongLong());
}

void TFrCheque::CbOrigemChange()
{
    if (carregandoCombos_ || estado_ == Estado::Nenhum || CbOrigem->currentIndex() < 0)
        return;
    reg_.codOri = int(CbOrigem->currentData().toLongLong());
}

void TFrCheque::BuSituacaoClick()
{
    auto &fr = telas().tela<TFrCadSituacao>();
    // "FrCadSit" is not "Menu", so an unconfirmed OK in the register closes it, and saving a new
    // situation closes it with its code.
    fr.QuemChamou = QStringLiteral("FrCadSit");
    fr.CodRetorno.clear();
    telas().mostrar(fr);
    const QString codigo = fr.CodRetorno.trimmed();
    if (codigo.isEmpty())
        return;
    // Written into reg_ before the reload, so carregarSituacoes selects the situation just saved.
    if (estado_ != Estado::Nenhum)
        reg_.codSit = codigo.toInt();
    carregarSituacoes();
}

void TFrCheque::BuOrigemClick()
{
    auto &fr = telas().tela<TFrCadOrigem>();
    fr.QuemChamou = QStringLiteral("FrCadSit");
    fr.CodRetorno.clear();
    telas().mostrar(fr);
    const QString codigo = fr.CodRetorno.trimmed();
    if (codigo.isEmpty())
        return;
    // Same order as for situations: the code goes into reg_ first so the reload selects it.
    if (estado_ != Estado::Nenhum)
        reg_.codOri = codigo.toInt();
    carregarOrigens();
}

// ---------------------------------------------------------------- saving

// False (and told) when today's cash register is closed or cannot be read.
bool TFrCheque::caixaAberto()
{
    try {
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return false;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return false;
    }
    return true;
}

void TFrCheque::BuOKClick()
{
    // With nothing open, or with the cash register closed or unreadable, nothing is saved.
    if (estado_ == Estado::Nenhum || !caixaAberto())
        return;
    // what is on screen is what is saved: every field is checked again
    if (vazio(EdVencimento)) {
        MsgInformacao(QStringLiteral("Informe a data de Vencimento do Cheque"));
        irPara(EdVencimento);
        return;
    }
    const auto vencimento = dataDe(EdVencimento);
    if (!vencimento) {
        DataValida(EdVencimento->text());
        irPara(EdVencimento);
        return;
    }
    // Equal dates are accepted; an emission that does not read skips this check.
    if (const auto emissao = dataDe(EdEmissao); emissao && *vencimento < *emissao) {
        MsgSimples(QStringLiteral("A Data de Vencimento não pode ser Menor que a Data do Cadastro"));
        irPara(EdVencimento);
        return;
    }
    if (EdCorrentista->text().trimmed().isEmpty()) {
        MsgSimples(QStringLiteral("Falta informar o nome do correntista!"));
        irPara(EdCorrentista);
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
    // The documents are taken from the screen as stored; an empty mask gives "" and is not
    // checked.
    const QString cpf = cpfNaTela(), cnpj = cnpjNaTela();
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
    // Value, charges, combos and texts are copied by lerCamposLigados; the dates and documents are
    // written only after it passes.
    if (!lerCamposLigados())
        return;
    reg_.vencimento = *vencimento;
    reg_.proximaCobranca = proxima.value_or(QDate());
    reg_.cpf = cpf;
    reg_.cnpj = cnpj;

    // Editando means the record came from the database.
    if (estado_ == Estado::Editando)
        gravarAlteracao();
    else
        gravarNovo();
}

void TFrCheque::gravarAlteracao()
{
    // Returns silently without the right to alter; abrirExistente has left OK disabled in that
    // case.
    if (!DM().CHEA_USU)
        return;
    if (!ConfirmaAlteracao()) {
        // The cheque stays open and unsaved.
        irPara(BuCancelar);
        AtualizaGrid();
        return;
    }
    // An emission that does not read is reported, and the save goes on with the emission already
    // in reg_.
    if (const auto emissao = dataDe(EdEmissao))
        reg_.emissao = *emissao;
    else
        DataValida(EdEmissao->text());
    reg_.nome = EdCorrentista->text().trimmed();
    lancamento::ResultadoAlteracao r;
    try {
        r = lancamento::gravarAlteracao(DM(), reg_, aberto_);
    } catch (const ErroBanco &e) {
        // nothing was written; the cheque stays open to try again
        mostrarErro(e);
        return;
    }
    // gravou false means the row is no longer there, so the form is cleared and returns to the
    // number.
    if (!r.gravou) {
        MsgSimples(QStringLiteral("Este cheque foi excluído por outra estação; a alteração não foi gravada."));
        limparCheque();
        AtualizaGrid();
        irParaNumero();
        return;
    }
    fecharCheque();
    habilitarBotoes(false, false);
    atualizarTotaisELimite();
    // A Tag of 1 or more closes the dialog after a single save.
    if (Tag >= 1) {
        limparCheque();
        AtualizaGrid();
        accept();
        return;
    }
    // its number, correntista and dates stay in view while the question is asked
    const bool mais = ConfirmaLancarMais();
    limparCheque();
    // Yes keeps bank and account and goes to the number; no goes back to the client code.
    if (mais)
        irParaNumero();
    else
        irParaCodigo();
    AtualizaGrid();
}

void TFrCheque::gravarNovo()
{
    if (!DM().CHEI_USU) {
        MsgSimples(QStringLiteral("você não tem permissão de cadastrar novos cheques"));
        return;
    }
    // As in gravarAlteracao, an emission that does not read is reported and the one in reg_ is
    // kept.
    if (const auto emissao = dataDe(EdEmissao))
        reg_.emissao = *emissao;
    else
        DataValida(EdEmissao->text());
    reg_.nome = EdCorrentista->text().trimmed();
    lancamento::GravacaoNovo r;
    try {
        // the limit as it stands under the write lock, also for a client taken from earlier cheques
        r = lancamento::gravarNovoNoLimite(DM().bd(), reg_, DM().UsarLimite);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // Refused by the limit: nothing is saved, the Limites tab is brought forward when visible, and
    // the cursor goes to the value.
    if (r == lancamento::GravacaoNovo::ExcedeLimite) {
        MsgSimples(QStringLiteral("O valor do cheque ultrapassa o saldo do limite do cliente. Clique na aba "
                                  "Limites para maiores informações."));
        if (PcListas->isTabVisible(PcListas->indexOf(TsLimites)))
            PcListas->setCurrentWidget(TsLimites);
        irPara(EdValor);
        return;
    }
    if (r == lancamento::GravacaoNovo::JaExiste) {
        MsgSimples(QStringLiteral("Este cheque acabou de ser cadastrado por outra estação; ele será aberto para "
                                  "alteração."));
        // EdChequeExit reads the key again, finds the row another station saved and opens it.
        EdChequeExit();
        return;
    }
    limparCMC7();
    atualizarTotaisELimite();
    // The next new cheque starts with this origin.
    origemLembrada_ = reg_.codOri.value_or(OrigemPadrao);
    // Runs while reg_ still holds the saved cheque and its id.
    oferecerCadastroCorrentista();
    // the base of a series, as saved
    const ChequeRecebido salvo = reg_;
    // fecharCheque resets reg_, which is why the copy is taken just before it.
    fecharCheque();
    habilitarBotoes(false, false);
    // its number, correntista and dates stay in view while the question is asked
    const bool mais = Confirma(QStringLiteral("Cadastrar mais cheques para o mesmo correntista"), QStringLiteral("Cheques"));
    limparCheque();
    // With more cheques wanted, the assistant may first propose a series from the cheque just
    // saved, and the cursor then goes to the number for the same account. Without more, Tag 0 goes
    // back to the code and any other Tag to the bank.
    if (mais) {
        if (usarAssistente())
            ChamarAssistente(salvo.banco, salvo.agencia, salvo.conta, salvo.numero);
        irParaNumero();
    } else if (Tag == 0) {
        irParaCodigo();
    } else {
        irParaBanco();
    }
    AtualizaGrid();
}

bool TFrCheque::usarAssistente()
{
    try {
        const Linhas cfg = DM().QrConfig();
        const int i = cfg.indice(QStringLiteral("UsarAssis"));
        // True only when the first configuration row has UsarAssis set to 1; a read error counts
        // as false.
        return !cfg.vazia() && i >= 0 && cfg.valor(0, i).inteiro() == 1;
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return false;
    }
}

void TFrCheque::ChamarAssistente(const QString &banco, const QString &agencia, const QString &conta,
                                 const QString &numero)
{
    std::optional<ChequeRecebido> base;
    try {
        // The base is read again by its key, so the series copies the cheque as stored, with its
        // id.
        base = lancamento::lerChequePorChave(DM().bd(), banco, agencia, conta, numero);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // No row for the key means no series is proposed.
    if (!base)
        return;
    auto &fr = telas().tela<TFrChequeAssistente>();
    fr.Numero = base->numero.toLongLong();
    fr.Valor = base->valor.value_or(Money());
    fr.Vencimento = base->vencimento;
    // Reset so that only a confirmation made in this showing, Tag 1, leads to a save.
    fr.Tag = 0;
    // a client without a limit (or limits not in use) has nothing to check
    if (DM().UsarLimite && limiteCliente_ > Money())
        fr.vLimiteCliente = saldoLimite_;
    else
        fr.vLimiteCliente.reset();
    // The limit and balance passed above come from the last run of CalculaLimites.
    telas().mostrar(fr);
    // A list of one row is only the base, so nothing is written. A base of 000123 with three rows
    // writes 000124 and 000125 unless those numbers exist.
    if (fr.Tag != 1 || fr.lista.size() <= 1)
        return;
    serie::ResultadoGravacao r;
    try {
        r = serie::gravar(DM().bd(), *base, fr.lista, lerConfigJuro(DM()), hoje(), DM().UsarLimite);
    } catch (const ErroBanco &e) {
        // nothing of the series was written
        mostrarErro(e);
        return;
    }
    // Cleared so the assistant does not carry this series into its next showing.
    fr.lista.clear();
    // On a refusal by the limit nothing was written; the message gives the balance the refusal was
    // measured against.
    if (r.excedeLimite)
        MsgSimples(TFrChequeAssistente::textoLimite(r.saldoLimite));
    atualizarTotaisELimite();
}

void TFrCheque::BuImagensClick()
{
    if (estado_ == Estado::Nenhum)
        return;
    if (estado_ == Estado::Novo) {
        // a new cheque is posted first, so its pictures carry its id
        try {
            if (DM().CaixaFechado()) {
                MsgCaixaFechado();
                return;
            }
        } catch (const ErroBanco &e) {
            mostrarErro(e);
            return;
        }
        // Unlike BuOKClick, no field is required here: dates are taken only when they read, and
        // the correntista as typed.
        if (!lerCamposLigados())
            return;
        if (const auto emissao = dataDe(EdEmissao))
            reg_.emissao = *emissao;
        if (const auto vencimento = dataDe(EdVencimento))
            reg_.vencimento = *vencimento;
        reg_.nome = EdCorrentista->text().trimmed();
        bool gravou = false;
        try {
            // lancamento::gravarNovo gives false when the key is already saved.
            gravou = lancamento::gravarNovo(DM().bd(), reg_);
        } catch (const ErroBanco &e) {
            mostrarErro(e);
            return;
        }
        if (!gravou) {
            MsgSimples(QStringLiteral("Este cheque acabou de ser cadastrado por outra estação; ele será aberto para "
                                      "alteração."));
            EdChequeExit();
            return;
        }
        limparCMC7();
        // From here on the cheque is a stored one, so OK will alter it.
        estado_ = Estado::Editando;
        lembrarAberto();
        habilitarBotoes(DM().CHEA_USU, DM().CHED_USU);
        atualizarTotaisELimite();
    }
    auto &fr = telas().tela<TFrImagem>();
    // Tag carries the cheque's id to the pictures screen.
    fr.Tag = reg_.id;
    fr.setWindowTitle(QStringLiteral("Imagens do Cheque  ") + reg_.numero);
    telas().mostrar(fr);
}

void TFrCheque::oferecerCadastroCorrentista()
{
    // Only for a cheque saved with no client code on screen.
    if (!EdCodCli->text().trimmed().isEmpty())
        return;
    const QString nome = EdCorrentista->text().trimmed();
    if (EdBanco->text().trimmed().isEmpty() || EdAgencia->text().trimmed().isEmpty()
        || EdConta->text().trimmed().isEmpty() || nome.isEmpty())
        return;
    // registering a client needs the right to insert clients
    if (!DM().CLII_USU)
        return;
    try {
        const auto conta = lancamento::contarChequesDaConta(DM().bd(), EdBanco->text(), EdAgencia->text(),
                                                            EdConta->text());
        // There must be exactly one cheque for the account, the one just saved, and none linked to
        // a client, so a second cheque of the same account is never offered.
        if (conta.quantidade != 1 || conta.algumComCliente)
            return;
        const QString &cadastroDe = DM().CadastroDe;
        if (!Confirma(QStringLiteral("Cadastrar um novo %1 para esse correntista").arg(cadastroDe), cadastroDe))
            return;
        // The new client is linked through the saved cheque's id and becomes the code on screen.
        const qint64 codigo = lancamento::cadastrarCorrentista(DM().bd(), reg_.id, nome);
        reg_.codCli = codigo;
        clienteLembrado_ = codigo;
        EdCodCli->setText(QString::number(codigo));
        EdNomeCli->setText(nome);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    atualizarTotaisELimite();
}

void TFrCheque::BuExcluirClick()
{
    if (estado_ != Estado::Editando || !DM().CHED_USU)
        return;
    try {
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return;
        }
        // Answering no keeps the cheque open and moves the cursor to Cancelar.
        if (!ConfirmaExclusao()) {
            irPara(BuCancelar);
            return;
        }
        lancamento::excluirCheque(DM().bd(), reg_.id);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // After the delete, bank, branch and account stay, with the cursor on the number.
    limparCheque();
    atualizarTotaisELimite();
    irParaNumero();
}

// The key of a saved cheque changes here only: typing another key in the
// fields opens or starts another cheque.
void TFrCheque::BuCorrigirClick()
{
    if (estado_ != Estado::Editando || !DM().CHEA_USU || !caixaAberto())
        return;
    auto &fr = telas().tela<TFrCorrigeCheque>();
    fr.IDCheque = reg_.id;
    fr.Atual = {reg_.banco, reg_.agencia, reg_.conta, reg_.numero};
    telas().mostrar(fr);
    if (fr.Tag == 2) {
        // deleted or changed elsewhere: nothing of it stays on the form
        limparCheque();
        AtualizaGrid();
        irParaNumero();
        return;
    }
    // Tag 1 brings the new key in fr.Nova; any value other than 1 or 2 leaves the form as it was.
    if (fr.Tag != 1)
        return;
    // The new key replaces the old one in reg_ and on screen, and the cheque stays open for
    // editing.
    reg_.banco = fr.Nova.banco;
    reg_.agencia = fr.Nova.agencia;
    reg_.conta = fr.Nova.conta;
    reg_.numero = fr.Nova.numero;
    // the reading was of the old key
    limparCMC7();
    EdBanco->setText(reg_.banco);
    try {
        const auto banco = lancamento::buscarBanco(DM().bd(), reg_.banco);
        EdNomeBanco->setText(banco ? banco->nome : QString());
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
    EdAgencia->setText(reg_.agencia);
    EdConta->setText(reg_.conta);
    EdCheque->setText(reg_.numero);
    AtualizaGrid();
    irPara(EdValor);
}

void TFrCheque::BuCancelarClick()
{
    // Going to the code runs EdCodCliEnter, which closes the cheque and clears the client, bank
    // and cheque fields.
    irParaCodigo();
}

void TFrCheque::BuFecharClick()
{
    reject();
}

void TFrCheque::AcClienteExecute()
{
    irParaCodigo();
}

void TFrCheque::AcLeitoraExecute()
{
    // Cleared first, so a cancelled or failed reading leaves nothing behind.
    limparCMC7();
    auto &fr = telas().tela<TFrLeitor>();
    telas().mostrar(fr);
    if (fr.Tag != 1 || !fr.cmc7().lido())
        return;
    const Cmc7 &c = fr.cmc7();
    EdBanco->setText(c.FBanco.trimmed());
    EdAgencia->setText(c.FAgencia.trimmed());
    EdConta->setText(c.FConta.trimmed());
    EdCheque->setText(c.FNumero.trimmed());
    fcmc7_ = c.FCMC7;
    fcomp_ = c.FComp;
    ftipificacao_ = QString(c.FTipificacao).trimmed();
    fdvcct_ = QString(c.FDvCCT).trimmed();
    fdvbcoag_ = QString(c.FDvBcoAg).trimmed();
    fdvcmc7_ = QString(c.FDvCMC7).trimmed();
    // The bank step rewrites the code as registered and the account step fills the correntista,
    // both before the key is recorded below.
    EdBancoExit();
    EdContaExit();
    // the key as the bank step left it ("001", not "1")
    cmc7Chave_ = QStringList{EdBanco->text().trimmed(), EdAgencia->text().trimmed(), EdConta->text().trimmed(),
                             EdCheque->text().trimmed()};
    // With cmc7Chave_ already set, the cheque opened or started here takes the reading.
    EdChequeExit();
    irPara(EdValor);
}

void TFrCheque::GrChequesDblClick()
{
    const QModelIndex atual = GrCheques->currentIndex();
    if (!atual.isValid())
        return;
    // The current index belongs to the proxy, and mapping it gives the row in modCheques_.
    const int linha = ordCheques_->proxy()->mapToSource(atual).row();
    const QString banco = modCheques_->valor(linha, QStringLiteral("Banco")).texto().trimmed();
    const QString agencia = modCheques_->valor(linha, QStringLiteral("Agencia")).texto().trimmed();
    const QString conta = modCheques_->valor(linha, QStringLiteral("Conta")).texto().trimmed();
    const QString numero = modCheques_->valor(linha, QStringLiteral("Cheque")).texto().trimmed();
    // a reading of another cheque must not go into this one
    limparCMC7();
    EdBanco->setText(banco);
    // The bank is checked before the other key fields are written.
    EdBancoExit();
    EdAgencia->setText(agencia);
    EdConta->setText(conta);
    EdCheque->setText(numero);
    EdChequeExit();
    // The cursor moves to the value only when a cheque was opened or started.
    if (estado_ != Estado::Nenhum)
        irPara(EdValor);
}

void TFrCheque::selecionarCheque(int linha)
{
    // The row is one of the grid's own model, the proxy, so it counts as sorted on screen.
    GrCheques->setCurrentIndex(GrCheques->model()->index(linha, 0));
}

// ---------------------------------------------------------------- navigation

void TFrCheque::irPara(QWidget *campo)
{
    foco_->mover(campo);
}

void TFrCheque::irParaCodigo()
{
    irPara(EdCodCli);
    // The code's Enter handler runs right after the move, called here directly.
    EdCodCliEnter();
}

void TFrCheque::irParaBanco()
{
    irPara(EdBanco);
    EdBancoEnter();
}

void TFrCheque::irParaNumero()
{
    irPara(EdCheque);
    EdChequeEnter();
}

// ---------------------------------------------------------------- panels

void TFrCheque::atualizarTotaisELimite()
{
    // ListarTotalCheques also refreshes today's charges, and CalculaLimites then sets
    // vClienteTemLimite for the next new cheque.
    ListarTotalCheques();
    CalculaLimites();
}

void TFrCheque::AtualizaGrid()
{
    modCheques_->fechar();
    const qint64 cod = codigoCliente();
    try {
        // A client code lists that client's cheques. Without one, a full account lists the
        // account's cheques; with neither, the list stays closed and the status totals are reset.
        if (cod > 0) {
            StTituloTotal->setText(QStringLiteral("Total do ") + DM().CadastroDe);
            modCheques_->doCliente(cod);
        } else if (!EdBanco->text().trimmed().isEmpty() && !EdAgencia->text().trimmed().isEmpty()
                   && !EdConta->text().trimmed().isEmpty()) {
            StTituloTotal->setText(QStringLiteral("Total do Correntista"));
            modCheques_->daConta(EdBanco->text(), EdAgencia->text(), EdConta->text());
        } else {
            StJuro->clear();
            StFinal->clear();
            StTituloTotal->clear();
            StTotal->setText(QStringLiteral("0"));
            return;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // a list sorted by a title is sorted whole
    if (ordCheques_->coluna() >= 0)
        carregarListaInteira();
    // The total is the list model's sum, shown as currency.
    StTotal->setText(modCheques_->soma().formatCurrency());
}

void TFrCheque::carregarListaInteira()
{
    try {
        modCheques_->carregarTudo();
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

void TFrCheque::ListarTotalCheques()
{
    modSituacao_->fechar();
    // The labels start at zero, and zero is what stays when there is no client or the read fails.
    LbNCheques->setText(QStringLiteral("Nº de Cheques: 0"));
    LbValorTotal->setText(QStringLiteral("Valor Total: %1").arg(Money().formatCurrency()));
    const qint64 cod = codigoCliente();
    if (cod > 0) {
        try {
            Linhas l = lancamento::totaisPorSituacao(DM().bd(), cod);
            qint64 quantidade = 0;
            Money total;
            for (int i = 0; i < l.quantidade(); ++i) {
                quantidade += l.valor(i, QStringLiteral("NCheques")).inteiro();
                total += l.valor(i, QStringLiteral("Valores")).dinheiro();
            }
            // The rows are summed before they are moved into the model.
            modSituacao_->carregar(std::move(l));
            LbNCheques->setText(QStringLiteral("Nº de Cheques: %1").arg(quantidade));
            LbValorTotal->setText(QStringLiteral("Valor Total: %1").arg(total.formatCurrency()));
        } catch (const ErroBanco &e) {
            mostrarErro(e);
        }
    }
    ListarChequesJuroCliHoje();
}

void TFrCheque::ListarChequesJuroCliHoje()
{
    modJuroHoje_->fechar();
    LbTotaisJuro->clear();
    // A hidden tab, or no client, means nothing is read.
    if (!PcListas->isTabVisible(PcListas->indexOf(TsJuroHoje)))
        return;
    const qint64 cod = codigoCliente();
    if (cod == 0)
        return;
    try {
        Linhas l = lancamento::chequesCadastradosNoDia(DM().bd(), cod, hoje());
        Money valor, taxa, juro, multa, final;
        for (int i = 0; i < l.quantidade(); ++i) {
            valor += l.valor(i, QStringLiteral("Valor")).dinheiro();
            taxa += l.valor(i, QStringLiteral("ValorTaxa")).dinheiro();
            juro += l.valor(i, QStringLiteral("ValorJuro")).dinheiro();
            multa += l.valor(i, QStringLiteral("ValorMulta")).dinheiro();
            final += l.valor(i, QStringLiteral("ValorFinal")).dinheiro();
        }
        // The rows are counted before they are moved into the model.
        const int quantidade = l.quantidade();
        modJuroHoje_->carregar(std::move(l));
        LbTotaisJuro->setText(QStringLiteral("Cheques: %1    Valor Original: %2    Valor Taxa: %3    Valor Juro: %4    "
                                             "Valor Multa: %5    Valor Final: %6")
                                  .arg(quantidade)
                                  .arg(valor.formatCurrency(), taxa.formatCurrency(), juro.formatCurrency(),
                                       multa.formatCurrency(), final.formatCurrency()));
    } catch (const ErroBanco &e) {
        mostrarErro(e);
    }
}

void TFrCheque::CalculaLimites()
{
    // Reset before any read, so with no client, limits not in use or a read error, new cheques are
    // allowed and the assistant gets no balance.
    vClienteTemLimite = true;
    saldoLimite_ = Money();
    limiteCliente_ = Money();
    const qint64 cod = codigoCliente();
    const int aba = PcListas->indexOf(TsLimites);
    const bool mostrar = DM().UsarLimite && cod > 0;
    // The tab is left before it is hidden.
    if (!mostrar && PcListas->currentIndex() == aba)
        PcListas->setCurrentIndex(0);
    PcListas->setTabVisible(aba, mostrar);
    EdLimiteCliente->setText(textoLimite(Money()));
    EdLimiteUsado->setText(textoLimite(Money()));
    EdSaldoLimite->setText(textoLimite(Money()));
    BuSalvarLimite->setEnabled(mostrar && DM().CLIA_USU);
    EdLimiteCliente->setReadOnly(!DM().CLIA_USU);
    if (!mostrar) {
        avisoEstouro_.reset();
        return;
    }
    Money limite, usado;
    try {
        limite = lancamento::getLimiteCliente(DM().bd(), cod);
        usado = lancamento::getLimiteUsado(DM().bd(), cod);
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    const Money saldo = limite - usado;
    saldoLimite_ = saldo;
    limiteCliente_ = limite;
    EdLimiteCliente->setText(textoLimite(limite));
    EdLimiteUsado->setText(textoLimite(usado));
    EdSaldoLimite->setText(textoLimite(saldo));
    // A limit of 1000 with 1000 used gives a balance of 0, so new cheques are refused and the
    // warning is shown. A limit of 0 means no limit, whatever has been used.
    if (limite > Money() && saldo <= Money()) {
        vClienteTemLimite = false;
        // once per client while the limit stays used up, not at every refresh
        if (avisoEstouro_ != cod)
            MsgSimples(QStringLiteral("O cliente estourou o LIMITE!"));
        // Remembered so later refreshes for the same client skip the message until the balance
        // comes back above 0.
        avisoEstouro_ = cod;
    } else {
        avisoEstouro_.reset();
    }
}

void TFrCheque::BuSalvarLimiteClick()
{
    const qint64 cod = codigoCliente();
    if (cod == 0)
        return;
    // the limit is part of the client's record
    if (!DM().CLIA_USU) {
        MsgSimples(QStringLiteral("você não tem permissão de alterar clientes"));
        return;
    }
    const QString t = EdLimiteCliente->text().trimmed();
    // An empty field saves 0, which CalculaLimites reads as no limit; a negative or unreadable
    // amount is refused.
    const auto limite = Money::parse(t.isEmpty() ? QStringLiteral("0") : t);
    if (!limite || *limite < Money()) {
        MsgSimples(QStringLiteral("O limite digitado não é válido: %1").arg(t));
        irPara(EdLimiteCliente);
        return;
    }
    try {
        // False means there is no client with that code.
        if (!lancamento::salvarLimite(DM().bd(), cod, *limite)) {
            MsgSimples(QStringLiteral("Código Não Cadastrado"));
            return;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // The tab is refilled from the database, balance included.
    CalculaLimites();
}

int TFrCheque::quantidadeCheques() const
{
    return modCheques_->quantidade();
}

int TFrCheque::quantidadeSituacoes() const
{
    return modSituacao_->rowCount();
}

int TFrCheque::quantidadeJuroHoje() const
{
    return modJuroHoje_->rowCount();
}

} // namespace keva
