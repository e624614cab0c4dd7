/*
 * A modal dialog for entering, changing and deleting the issued cheques of one chosen bank
 * account. Leaving the account combo or pressing the list button loads three read-only grids (last
 * cheques, totals by situation, totals by year) and proposes the next cheque number. Leaving the
 * number field reads that cheque into cheque_: estado_ becomes Editando when the cheque is found
 * and Novo when it is not. OK copies the fields back into cheque_, checks the closed cash and the
 * dates, and saves through gravarNovo or gravarAlteracao; a new cheque with several instalments
 * also opens the instalment assistant. A caller can set Tag, CodConta and NumCheque before showing
 * the dialog to open straight on one cheque, and each way of closing resets Tag and the state.
 */
#include "issued/TFrChequeEmitido.h"

#include "common/ui/CampoData.h"
#include "cheques/PesquisaTela.h"
#include "cheques/TFrChequeAssistente.h"
#include "clients/TFrCliente.h"
#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"
#include "issued/ListasEmitidos.h"
#include "issued/TFrCadConta.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

using namespace emitidos;

namespace {

using telapesquisa::novoBotao;

// Wraps the shared edit factory. A tamanho of 0 keeps Qt's default maximum length.
QLineEdit *novoEdit(QWidget *pai, const char *nome, int tamanho = 0)
{
    QLineEdit *e = telapesquisa::novoEdit(pai, nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

// The width is fixed to the field's own size hint so the grid's stretching column does not widen
// the date fields.
QLineEdit *campoData(QWidget *pai, const char *nome)
{
    auto *e = novoCampoData(pai, nome);
    e->setFixedWidth(e->sizeHint().width());
    return e;
}

QTableView *novaGrade(QWidget *pai, const char *nome, ModeloLinhas *modelo)
{
    // read-only lists in the order read, no sorting by title
    QTableView *g = telapesquisa::novaGrade(pai, nome);
    g->setModel(modelo);
    g->setItemDelegate(new DelegadoZebrado(g));
    manterTitulosInteiros(g->horizontalHeader());
    return g;
}

// A date field holds a date only once a digit was typed.
bool emBranco(const QLineEdit *e)
{
    // A field that holds only separators or spaces counts as blank. A single typed digit makes it
    // non-blank, and from then on it goes through date parsing and can be refused.
    for (QChar c : e->text())
        if (c.isDigit()) return false;
    return true;
}

void escolherCodigo(QComboBox *cb, qint64 codigo)
{
    // findData gives -1 for a code that is not in the list, 0 included, so an unknown code leaves
    // the combo with no selection rather than keeping the old one.
    cb->setCurrentIndex(cb->findData(QVariant::fromValue(codigo)));
}

} // namespace

TFrChequeEmitido::TFrChequeEmitido(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrChequeEmitido"));
    setWindowTitle(QStringLiteral("Cadastro de Cheques Emitidos"));
    setModal(true);
    montarTela();
}

void TFrChequeEmitido::montarTela()
{
    auto *gbConta = new QGroupBox(QStringLiteral("Informações da Conta"), this);
    CbConta = new QComboBox(gbConta);
    CbConta->setObjectName(QStringLiteral("CbConta"));
    CbConta->setMinimumContentsLength(50);
    BuAlterarContas = novoBotao(gbConta, "BuAlterarContas", QStringLiteral("Alterar Contas"));
    BuListarCheques = novoBotao(gbConta, "BuListarCheques", QStringLiteral("Listar Cheques Conta"));
    {
        auto *l = new QHBoxLayout(gbConta);
        auto *r = new QLabel(QStringLiteral("Conta"), gbConta);
        r->setBuddy(CbConta);
        l->addWidget(r);
        l->addWidget(CbConta, 1);
        l->addWidget(BuAlterarContas);
        l->addWidget(BuListarCheques);
    }

    auto *gbCheque = new QGroupBox(this);
    // Six characters, matching the six-digit cheque numbers, and only digit keys through
    // TeclaNumerica.
    EdNumCheque = novoEdit(gbCheque, "EdNumCheque", 6);
    TeclaNumerica::instalar(EdNumCheque);
    EdValor = novoEdit(gbCheque, "EdValor", 20);
    EdValor->setAlignment(Qt::AlignRight);
    EdEmissao = campoData(gbCheque, "EdEmissao");
    EdVencimento = campoData(gbCheque, "EdVencimento");
    EdDestino = novoEdit(gbCheque, "EdDestino", 200);
    CbSituacao = new QComboBox(gbCheque);
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    EdPago = campoData(gbCheque, "EdPago");
    EdPago->setToolTip(QStringLiteral("Data em que o cheque foi depositado"));
    CbDestinatario = new QComboBox(gbCheque);
    CbDestinatario->setObjectName(QStringLiteral("CbDestinatario"));
    // eventFilter catches the Delete key on this combo to clear the recipient.
    CbDestinatario->installEventFilter(this);
    BuDestinatario = new QToolButton(gbCheque);
    BuDestinatario->setObjectName(QStringLiteral("BuDestinatario"));
    BuDestinatario->setText(QStringLiteral("..."));
    BuDestinatario->setToolTip(QStringLiteral("Cadastrar um novo destinatário"));
    // NoFocus keeps the button out of the tab chain set up below, so Tab goes straight from
    // recipient to instalment.
    BuDestinatario->setFocusPolicy(Qt::NoFocus);
    EdParcela = novoEdit(gbCheque, "EdParcela", 3);
    EdTotalParcelas = novoEdit(gbCheque, "EdTotalParcelas", 3);
    for (QLineEdit *e : {EdParcela, EdTotalParcelas}) {
        TeclaNumerica::instalar(e);
        e->setFixedWidth(60);
    }
    EdNumCheque->setFixedWidth(90);
    EdValor->setFixedWidth(130);
    {
        auto *g = new QGridLayout(gbCheque);
        auto rot = [&](int linha, int coluna, const QString &texto, QWidget *campo) {
            auto *r = new QLabel(texto, gbCheque);
            r->setBuddy(campo);
            g->addWidget(r, linha, coluna);
        };
        rot(0, 0, QStringLiteral("Cheque Nº"), EdNumCheque);
        g->addWidget(EdNumCheque, 1, 0);
        rot(0, 1, QStringLiteral("Valor"), EdValor);
        g->addWidget(EdValor, 1, 1);
        rot(0, 2, QStringLiteral("Emissão"), EdEmissao);
        g->addWidget(EdEmissao, 1, 2);
        rot(0, 3, QStringLiteral("Vencimento"), EdVencimento);
        g->addWidget(EdVencimento, 1, 3);
        rot(0, 4, QStringLiteral("Pago"), EdPago);
        g->addWidget(EdPago, 1, 4);
        rot(2, 0, QStringLiteral("Destino"), EdDestino);
        g->addWidget(EdDestino, 3, 0, 1, 3);
        rot(2, 3, QStringLiteral("Situação"), CbSituacao);
        g->addWidget(CbSituacao, 3, 3, 1, 2);
        rot(4, 0, QStringLiteral("Destinatário"), CbDestinatario);
        auto *dest = new QHBoxLayout;
        dest->addWidget(CbDestinatario, 1);
        dest->addWidget(BuDestinatario);
        g->addLayout(dest, 5, 0, 1, 3);
        rot(4, 3, QStringLiteral("Parcela"), EdParcela);
        g->addWidget(EdParcela, 5, 3);
        rot(4, 4, QStringLiteral("Total de Parcelas"), EdTotalParcelas);
        g->addWidget(EdTotalParcelas, 5, 4);
        g->setColumnStretch(2, 1);
    }

    BuOK = novoBotao(this, "BuOK", QStringLiteral("OK"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("Cancelar"));
    BuExcluir = novoBotao(this, "BuExcluir", QStringLiteral("Excluir"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("Fechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BuOK, BuCancelar, BuExcluir, BuFechar})
        botoes->addWidget(b);

    // The first name of each pair is the column read and the second its caption. GrUltimosDblClick
    // reads the number back as "Cheque", the caption given here to NumeroCheque, so the two must
    // change together.
    modUltimos_ = new ModeloLinhas({{QStringLiteral("NumeroCheque"), QStringLiteral("Cheque")},
                                    {QStringLiteral("Emissao"), QStringLiteral("Emissao")},
                                    {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
                                    {QStringLiteral("Valor"), QStringLiteral("Valor")},
                                    {QStringLiteral("Situacao"), QStringLiteral("Situação")},
                                    {QStringLiteral("Destino"), QStringLiteral("Destino")}},
                                   this);
    // the sums come back as raw ten-thousandths
    modTotais_ = new ModeloComDinheiro({{QStringLiteral("Situacao"), QStringLiteral("Situação")},
                                        {QStringLiteral("NCheques"), QStringLiteral("Nº de Cheques")},
                                        {QStringLiteral("Total"), QStringLiteral("Totais")}},
                                       {QStringLiteral("Total")}, this);
    modAno_ = new ModeloComDinheiro({{QStringLiteral("AnoVencimento"), QStringLiteral("Ano Vencimento")},
                                     {QStringLiteral("Situacao"), QStringLiteral("Situação")},
                                     {QStringLiteral("NCheques"), QStringLiteral("Nº de Cheques")},
                                     {QStringLiteral("Total"), QStringLiteral("Totais")}},
                                    {QStringLiteral("Total")}, this);
    PcCheques = new QTabWidget(this);
    PcCheques->setObjectName(QStringLiteral("PcCheques"));
    GrUltimos = novaGrade(PcCheques, "GrUltimos", modUltimos_);
    GrTotais = novaGrade(PcCheques, "GrTotais", modTotais_);
    GrAno = novaGrade(PcCheques, "GrAno", modAno_);
    PcCheques->addTab(GrUltimos, QStringLiteral("Últimos cheques dessa Conta"));
    PcCheques->addTab(GrTotais, QStringLiteral("Totais"));
    PcCheques->addTab(GrAno, QStringLiteral("Total por Ano"));
    // Click focus only, so the grids stay out of the keyboard path from the fields to the buttons.
    for (QTableView *g : {GrUltimos, GrTotais, GrAno})
        g->setFocusPolicy(Qt::ClickFocus);

    auto *v = new QVBoxLayout(this);
    v->addWidget(gbConta);
    v->addWidget(gbCheque);
    v->addLayout(botoes);
    v->addWidget(PcCheques, 1);
    resize(820, 640);

    // The tab order follows the entry path rather than the layout: Pago, which sits at the end of
    // the first row, comes before Destino.
    setTabOrder(CbConta, EdNumCheque);
    setTabOrder(EdNumCheque, EdValor);
    setTabOrder(EdValor, EdEmissao);
    setTabOrder(EdEmissao, EdVencimento);
    setTabOrder(EdVencimento, EdPago);
    setTabOrder(EdPago, EdDestino);
    setTabOrder(EdDestino, CbSituacao);
    setTabOrder(CbSituacao, CbDestinatario);
    setTabOrder(CbDestinatario, EdParcela);
    setTabOrder(EdParcela, EdTotalParcelas);
    setTabOrder(EdTotalParcelas, BuOK);
    setTabOrder(BuOK, BuCancelar);
    setTabOrder(BuCancelar, BuExcluir);
    setTabOrder(BuExcluir, BuFechar);

    connect(BuAlterarContas, &QPushButton::clicked, this, &TFrChequeEmitido::BuAlterarContasClick);
    connect(BuListarCheques, &QPushButton::clicked, this, &TFrChequeEmitido::BuListarChequesClick);
    connect(BuOK, &QPushButton::clicked, this, &TFrChequeEmitido::BuOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrChequeEmitido::BuCancelarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrChequeEmitido::BuExcluirClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrChequeEmitido::BuFecharClick);
    connect(BuDestinatario, &QToolButton::clicked, this, &TFrChequeEmitido::BuDestinatarioClick);
    connect(GrUltimos, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { GrUltimosDblClick(i.row()); });

    // These focus hooks drive the reading. Leaving the account lists its cheques, entering the
    // number proposes the next one, leaving the number loads the cheque, and leaving either date
    // checks it.
    foco_ = new EventosFoco(this);
    foco_->aoSair(CbConta, [this] { CbContaExit(); });
    foco_->aoEntrar(EdNumCheque, [this] { EdNumChequeEnter(); });
    foco_->aoSair(EdNumCheque, [this] { EdNumChequeExit(); });
    foco_->aoSair(EdVencimento, [this] { EdVencimentoExit(); });
    foco_->aoSair(EdPago, [this] { EdPagoExit(); });
    NavegacaoTeclado::instalar(this);
}

void TFrChequeEmitido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as restoring a minimised window, are skipped, so
    // FormShow runs only when the program shows the dialog.
    if (!event->spontaneous())
        FormShow();
}

void TFrChequeEmitido::done(int resultado)
{
    // Accept, reject and closing the window all end in done, so FormClose runs on every way out.
    FormClose();
    QDialog::done(resultado);
}

bool TFrChequeEmitido::eventFilter(QObject *obj, QEvent *ev)
{
    // Delete empties the recipient
    if (obj == CbDestinatario && ev->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(ev)->key() == Qt::Key_Delete) {
        // Returning true consumes the key, so the combo does not handle it as well.
        CbDestinatario->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

qint64 TFrChequeEmitido::contaEscolhida() const
{
    // 0 stands for "no account". Every caller treats a value of 0 or less as nothing to list or
    // read.
    return CbConta->currentIndex() < 0 ? 0 : CbConta->currentData().toLongLong();
}

// ---------------------------------------------------------------- opening

void TFrChequeEmitido::FormShow()
{
    // The two lists are filled first so that mostrarCheque can select codes in them. The grids are
    // emptied and the cheque cleared before the account combo is refilled.
    carregarDestinatarios();
    carregarSituacoes();
    fecharTotais();
    PcCheques->setCurrentIndex(0);
    limparCheque();
    preencherContas(0);
    // A Tag below 1 is the plain opening. Otherwise the cheque NumCheque of account CodConta is
    // loaded as if typed. If CodConta is not in the list, no account is selected and
    // EdNumChequeExit loads nothing.
    if (Tag < 1) {
        foco_->mover(CbConta);
        return;
    }
    escolherCodigo(CbConta, CodConta);
    EdNumCheque->setText(QString::number(NumCheque));
    EdNumChequeExit();
    foco_->mover(EdValor);
}

void TFrChequeEmitido::FormClose()
{
    // The next opening then starts with no cheque and in the plain mode unless the caller sets Tag
    // again.
    estado_ = Estado::Nenhum;
    Tag = 0;
}

void TFrChequeEmitido::preencherContas(qint64 escolher)
{
    try {
        // the first time in the run, the register comes back until an account exists
        while (!avisouSemConta_ && lerContas(DM().bd()).empty()) {
            MsgSimples(TextoSemConta);
            auto &cad = telas().tela<TFrCadConta>();
            cad.CodRetorno.clear();
            telas().mostrar(cad);
        }
        avisouSemConta_ = true;
        CbConta->clear();
        carregarContas(CbConta, FormatoConta::Lancamento);
        // The first account is the default. escolher wins only while it is still listed, so an
        // account deleted in the register falls back to the first.
        CbConta->setCurrentIndex(CbConta->count() > 0 ? 0 : -1);
        if (escolher > 0 && CbConta->findData(QVariant::fromValue(escolher)) >= 0)
            escolherCodigo(CbConta, escolher);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrChequeEmitido::carregarSituacoes()
{
    CbSituacao->clear();
    try {
        carregarLista(CbSituacao, situacoesSemTodas(DM().bd()));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrChequeEmitido::carregarDestinatarios()
{
    // The chosen recipient's code is kept across the reload and selected again. A client that is
    // no longer in the list, or a failed read, leaves the combo unselected.
    const qint64 atual = CbDestinatario->currentIndex() < 0 ? 0 : CbDestinatario->currentData().toLongLong();
    CbDestinatario->clear();
    try {
        // Every client is listed here, not only those with issued cheques as in the search screen.
        const Linhas l = DM().bd().consultar(QStringLiteral("SELECT COD_CLI, Nome FROM Cliente ORDER BY Nome"));
        for (int i = 0; i < l.quantidade(); ++i)
            CbDestinatario->addItem(l.valor(i, 1).texto(), QVariant::fromValue(l.valor(i, 0).inteiro()));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    escolherCodigo(CbDestinatario, atual);
}

// ---------------------------------------------------------------- the account

void TFrChequeEmitido::CbContaExit()
{
    listar();
}

void TFrChequeEmitido::BuListarChequesClick()
{
    listar();
}

void TFrChequeEmitido::BuAlterarContasClick()
{
    // Remembered so that preencherContas can select the same account again after the register may
    // have changed the list.
    const qint64 antes = contaEscolhida();
    auto &cad = telas().tela<TFrCadConta>();
    cad.CodRetorno.clear();
    telas().mostrar(cad);
    preencherContas(antes);
    listar();
}

void TFrChequeEmitido::fecharTotais()
{
    for (ModeloLinhas *m : {modUltimos_, modTotais_, modAno_})
        m->fechar();
    // Restores the first tab's caption, which listar replaces with the cheque count.
    PcCheques->setTabText(0, QStringLiteral("Últimos cheques dessa Conta"));
}

void TFrChequeEmitido::listar()
{
    const qint64 conta = contaEscolhida();
    // With no account chosen, the grids keep whatever they last showed.
    if (conta <= 0)
        return;
    try {
        BancoDados &bd = DM().bd();
        // Three separate reads. If a later one throws, the models loaded before it keep the new
        // rows, while the caption and the number proposal are skipped.
        modTotais_->carregar(totaisPorSituacao(bd, conta));
        modAno_->carregar(totaisPorAno(bd, conta));
        modUltimos_->carregar(chequesDaConta(bd, conta));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // For example, 37 rows read gives the caption "Total de 37 cheques".
    PcCheques->setTabText(0, QStringLiteral("Total de %1 cheques").arg(modUltimos_->rowCount()));
    irParaNumero();
}

void TFrChequeEmitido::irParaNumero()
{
    // Clears the cheque and proposes the next number before the focus reaches the field.
    EdNumChequeEnter();
    foco_->mover(EdNumCheque);
}

// ---------------------------------------------------------------- the cheque

void TFrChequeEmitido::limparCheque()
{
    // Only the number and date fields are cleared. Value, destination, combos and instalments keep
    // the last cheque's text until mostrarCheque overwrites it. OK and Excluir stay disabled until
    // a number is read.
    estado_ = Estado::Nenhum;
    BuOK->setEnabled(false);
    BuExcluir->setEnabled(false);
    for (QLineEdit *e : {EdNumCheque, EdEmissao, EdVencimento, EdPago})
        e->clear();
}

void TFrChequeEmitido::EdNumChequeEnter()
{
    limparCheque();
    const qint64 conta = contaEscolhida();
    if (conta > 0) {
        try {
            // An empty result means there is no number to propose, and the field stays empty.
            if (const auto n = proximoNumero(DM().bd(), conta))
                EdNumCheque->setText(numeroTexto(*n));
        } catch (const ErroBanco &e) {
            MsgErro(e.mensagem());
        }
    }
    // Selected so that typing replaces the proposed number.
    EdNumCheque->selectAll();
}

void TFrChequeEmitido::EdNumChequeExit()
{
    const qint64 conta = contaEscolhida();
    const qint64 numero = EdNumCheque->text().trimmed().toLongLong();
    // Empty or non-numeric text gives 0, so nothing is read and the state stays as limparCheque
    // left it.
    if (conta <= 0 || numero <= 0)
        return;
    std::optional<ChequeEmitido> lido;
    try {
        lido = lerCheque(DM().bd(), conta, numero);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // OK is enabled for both a found and a new cheque. Excluir is enabled only for a found one.
    BuOK->setEnabled(true);
    if (lido) {
        cheque_ = *lido;
        estado_ = Estado::Editando;
        BuExcluir->setEnabled(true);
    } else {
        cheque_ = ChequeEmitido{};
        cheque_.conta = conta;
        cheque_.numero = numero;
        // A new cheque starts from ChequeEmitido's defaults, with this account, this number and
        // today as the emission date.
        cheque_.emissao = hoje();
        estado_ = Estado::Novo;
        BuExcluir->setEnabled(false);
    }
    mostrarCheque();
}

void TFrChequeEmitido::mostrarCheque()
{
    EdNumCheque->setText(numeroTexto(cheque_.numero));
    // A missing value is shown as an empty field, not as zero.
    EdValor->setText(cheque_.valor ? cheque_.valor->format() : QString());
    EdEmissao->setText(formatarData(cheque_.emissao));
    EdVencimento->setText(formatarData(cheque_.vencimento));
    EdPago->setText(formatarData(cheque_.dataDeposito));
    EdDestino->setText(cheque_.destino);
    escolherCodigo(CbSituacao, cheque_.codSit);
    // A cheque with no recipient is looked up as code 0, which leaves the combo unselected unless
    // some client has code 0.
    escolherCodigo(CbDestinatario, cheque_.codFor.value_or(0));
    EdParcela->setText(QString::number(cheque_.parcela));
    EdTotalParcelas->setText(QString::number(cheque_.totalParcelas));
}

void TFrChequeEmitido::EdVencimentoExit()
{
    // Nothing is checked before a cheque is read or while the field is still blank.
    if (estado_ == Estado::Nenhum || emBranco(EdVencimento))
        return;
    const auto d = lerDataDigitada(EdVencimento->text());
    if (!d) {
        DataValida(EdVencimento->text());
        foco_->mover(EdVencimento);
        return;
    }
    // The typed emission date is used if it parses, otherwise the stored one. For example,
    // emission on 10 May with a due date of 1 May is refused, and the focus returns to the due
    // date.
    const QDate emissao = lerDataDigitada(EdEmissao->text()).value_or(cheque_.emissao);
    if (emissao.isValid() && emissao > *d) {
        MsgSimples(QStringLiteral("A Data de Vencimento não pode ser Menor que a Data do Cadastro"));
        foco_->mover(EdVencimento);
        return;
    }
    // Only a readable date that is not earlier than the emission date is kept. lerCampos parses
    // the field again on OK in any case.
    cheque_.vencimento = *d;
}

void TFrChequeEmitido::EdPagoExit()
{
    // a blank field leaves the stored payment date as it is
    if (estado_ == Estado::Nenhum || emBranco(EdPago))
        return;
    const auto d = lerDataDigitada(EdPago->text());
    if (!d) {
        DataValida(EdPago->text());
        foco_->mover(EdPago);
        return;
    }
    cheque_.dataDeposito = *d;
}

// Copies the fields into cheque_ and returns false, with the focus on the bad field, at the first
// one that does not parse. Anything copied before that failure stays in cheque_. A blank date
// field leaves the stored date unchanged.
bool TFrChequeEmitido::lerCampos()
{
    if (!emBranco(EdVencimento)) {
        const auto d = lerDataDigitada(EdVencimento->text());
        if (!d) {
            DataValida(EdVencimento->text());
            foco_->mover(EdVencimento);
            return false;
        }
        cheque_.vencimento = *d;
    }
    if (!emBranco(EdPago)) {
        const auto d = lerDataDigitada(EdPago->text());
        if (!d) {
            DataValida(EdPago->text());
            foco_->mover(EdPago);
            return false;
        }
        cheque_.dataDeposito = *d;
    }
    const QString valor = EdValor->text().trimmed();
    if (valor.isEmpty()) {
        cheque_.valor.reset();
    } else if (const auto m = Money::parse(valor)) {
        cheque_.valor = *m;
    } else {
        MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(valor));
        foco_->mover(EdValor);
        return false;
    }
    cheque_.destino = EdDestino->text().trimmed();
    // With no situation chosen, code 1 is stored.
    cheque_.codSit = CbSituacao->currentIndex() < 0 ? 1 : int(CbSituacao->currentData().toLongLong());
    if (CbDestinatario->currentIndex() < 0)
        cheque_.codFor.reset();
    else
        cheque_.codFor = CbDestinatario->currentData().toLongLong();
    // Empty, zero or non-numeric text becomes 1. For example, "" and "0" give 1, and "3" stays 3.
    cheque_.parcela = qMax(1, EdParcela->text().trimmed().toInt());
    cheque_.totalParcelas = qMax(1, EdTotalParcelas->text().trimmed().toInt());
    return true;
}

void TFrChequeEmitido::BuOKClick()
{
    if (estado_ == Estado::Nenhum)
        return;
    try {
        // Checked here before any question is asked. gravarNovo and gravarAlteracao can still
        // answer CaixaFechado if the cash closes in the meantime.
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return;
        }
        // A due date is required to save, although lerCampos itself accepts a blank one.
        if (emBranco(EdVencimento)) {
            MsgInformacao(QStringLiteral("Informe a data de Vencimento do Cheque"));
            foco_->mover(EdVencimento);
            return;
        }
        const bool novo = estado_ == Estado::Novo;
        // Only a change asks for confirmation, and it asks before any field is read.
        if (!novo && !ConfirmaAlteracao())
            return;
        if (!lerCampos())
            return;
        // A blank or unreadable emission date becomes today.
        cheque_.emissao = lerDataDigitada(EdEmissao->text()).value_or(hoje());
        // Checked again here because the emission field may have been edited after the due date
        // was left.
        if (cheque_.vencimento.isValid() && cheque_.emissao > cheque_.vencimento) {
            MsgSimples(QStringLiteral("A Data de Vencimento não pode ser Menor que a Data do Cadastro"));
            foco_->mover(EdVencimento);
            return;
        }
        // Every result other than Gravou returns without refreshing, so the typed cheque stays on
        // screen.
        const Resultado r = novo ? gravarNovo(DM(), cheque_) : gravarAlteracao(DM(), cheque_);
        switch (r) {
        case Resultado::CaixaFechado: MsgCaixaFechado(); return;
        case Resultado::NumeroEmUso:
            MsgSimples(QStringLiteral("Esse cheque já foi cadastrado nessa conta por outra estação."));
            return;
        case Resultado::NaoExiste:
            MsgSimples(QStringLiteral("Esse cheque foi excluído por outra estação; nada foi gravado."));
            return;
        case Resultado::Gravou: break;
        }
        // The assistant is called only for a new cheque with more than one instalment, and only
        // after that first cheque is saved. An ErroBanco raised inside it is caught below.
        if (novo && cheque_.totalParcelas > 1)
            ChamarAssistente();
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // After a save, the grids reload and the next number is proposed.
    listar();
    irParaNumero();
}

void TFrChequeEmitido::ChamarAssistente()
{
    // The saved cheque is read back so the assistant starts from what the database holds. If it is
    // not found, nothing more happens.
    const auto base = lerCheque(DM().bd(), cheque_.conta, cheque_.numero);
    if (!base)
        return;
    auto &as = telas().tela<TFrChequeAssistente>();
    as.Numero = base->numero;
    as.NumeroCheques = base->totalParcelas;
    as.Valor = base->valor.value_or(Money());
    as.Vencimento = base->vencimento;
    // the business's own cheques answer to no client limit
    as.vLimiteCliente.reset();
    as.Tag = 0;
    telas().mostrar(as);
    // Nothing is saved unless the assistant returned Tag 1 with a list of more than one cheque.
    if (as.Tag != 1 || as.lista.size() <= 1)
        return;
    // Only the closed-cash flag of the series result is looked at here.
    const ResultadoSerie r = gravarSerie(DM(), base->conta, base->numero, as.lista);
    if (r.caixaFechado)
        MsgCaixaFechado();
}

void TFrChequeEmitido::BuExcluirClick()
{
    // Only a cheque that was read from the database can be deleted.
    if (estado_ != Estado::Editando)
        return;
    try {
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return;
        }
        if (!ConfirmaExclusao())
            return;
        // Any result other than CaixaFechado goes on to the refresh below.
        if (excluir(DM(), cheque_.conta, cheque_.numero) == Resultado::CaixaFechado) {
            MsgCaixaFechado();
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    listar();
    irParaNumero();
}

void TFrChequeEmitido::BuCancelarClick()
{
    // Writes nothing. The typed changes are dropped by clearing the cheque and proposing the next
    // number.
    irParaNumero();
}

void TFrChequeEmitido::BuFecharClick()
{
    // reject ends in done, so FormClose runs here too.
    reject();
}

void TFrChequeEmitido::BuDestinatarioClick()
{
    auto &fr = telas().tela<TFrCliente>();
    fr.QuemChamou = QStringLiteral("Lancamento");
    fr.Tag = 0;
    telas().mostrar(fr);
    carregarDestinatarios();
    // A Tag above 0 on the client screen is taken as the new client's code. It is applied only
    // while a cheque is open, but the list reloads either way.
    if (fr.Tag > 0 && estado_ != Estado::Nenhum) {
        cheque_.codFor = fr.Tag;
        escolherCodigo(CbDestinatario, fr.Tag);
    }
}

void TFrChequeEmitido::GrUltimosDblClick(int linha)
{
    // Reads the row by the column name "Cheque". A null value means the row carries no number, and
    // the click is ignored.
    const Valor numero = modUltimos_->valor(linha, QStringLiteral("Cheque"));
    if (numero.ehNulo())
        return;
    // The number is loaded as if typed, and the focus then goes to the value field.
    EdNumCheque->setText(numeroTexto(numero.inteiro()));
    EdNumChequeExit();
    foco_->mover(EdValor);
}

} // namespace keva
