/*
 * Edits one cash-register movement in a modal dialog, and also provides the helpers that the
 * transfer and trial-balance screens use to fill the register and type drop-downs and to read
 * typed amounts. On each non-spontaneous show, FormShow reloads the registers, the chart tree and
 * the types. It then loads the movement whose ID is in Tag, or, for a new one, fills defaults from
 * TagTipo, the current user and that user's last movement of the same type. AplicarTipo locks
 * whichever amount the type does not allow, and lerTela copies the fields back into movimento_,
 * zeroing the locked amount. BuOKClick checks the account and the movement, saves through gravar
 * and accepts the dialog; BuExcluirClick deletes an existing movement.
 */
#include "movimentos/TFrMovLanc.h"

#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "movimentos/ComboArvore.h"
#include "common/ui/Controles.h"
#include "movimentos/TFrMovContas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

using namespace movimentos;

// Empty until the application assigns it; BuPlanoContaClick returns at once while it is empty.
std::function<void(QWidget *)> TFrMovLanc::AbrirPlanoContas;

// Keeps the user's choice across the reload: the chosen code, or whether "Todas" was chosen, is
// taken before the combo is cleared.
void carregarCaixas(QComboBox *cb, bool comTodas)
{
    const std::optional<int> atual = caixaEscolhido(cb);
    // When comTodas is set, "Todas" is always added as row 0, so index 0 means that row.
    const bool estavaEmTodas = comTodas && cb->currentIndex() == 0;
    cb->clear();
    // "Todas" carries 0 as its data, so caixaEscolhido needs the text as well to tell it apart
    // from a register whose code is 0.
    if (comTodas) cb->addItem(QStringLiteral("Todas"), 0);
    const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT COD_CAIXA, DESC_CAIXA FROM MOV_CAIXA ORDER BY DESC_CAIXA "));
    for (int i = 0; i < l.quantidade(); ++i)
        cb->addItem(l.valor(i, 1).texto().trimmed(), int(l.valor(i, 0).inteiro()));
    // A remembered code that is no longer in the table gets -1 from findData inside escolherCaixa,
    // which leaves no row chosen.
    if (estavaEmTodas || !atual) cb->setCurrentIndex(comTodas ? 0 : -1);
    else escolherCaixa(cb, atual);
}

std::optional<int> caixaEscolhido(const QComboBox *cb)
{
    // An empty combo or one with no current row gives nullopt.
    if (cb->currentIndex() < 0) return std::nullopt;
    const int c = cb->currentData().toInt();
    // Only the "Todas" row is refused; a real register coded 0 with another description is still
    // returned as 0.
    if (c == 0 && cb->currentText() == QLatin1String("Todas")) return std::nullopt;
    return c;
}

void escolherCaixa(QComboBox *cb, std::optional<int> codigo)
{
    // Both nullopt and a code missing from the list end at index -1, so nothing is shown as
    // chosen.
    cb->setCurrentIndex(codigo ? cb->findData(*codigo) : -1);
}

void carregarTipos(QComboBox *cb)
{
    cb->clear();
    // The code goes in as item data, which FormShow relies on when it finds the movement's type
    // with findData.
    const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT COD_TMOV AS Cod, DESC_TMOV AS DescValor FROM MOV_TIPO ORDER BY DESC_TMOV "));
    for (int i = 0; i < l.quantidade(); ++i)
        cb->addItem(l.valor(i, 1).texto().trimmed(), int(l.valor(i, 0).inteiro()));
}

// Separates blank from unreadable. For example, "" gives a zero Money, while "abc" gives nullopt
// after the message, so callers just return on nullopt.
std::optional<Money> lerValor(QLineEdit *ed)
{
    const QString t = ed->text().trimmed();
    // A blank field counts as zero, so an unused amount field never blocks saving.
    if (t.isEmpty()) return Money();
    const auto m = Money::parse(t);
    if (!m) {
        MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
        // Focusing and selecting the bad text lets the user retype it at once.
        ed->setFocus();
        ed->selectAll();
    }
    return m;
}

namespace {

void somenteLeitura(QLineEdit *e, bool sim)
{
    e->setReadOnly(sim);
    // read-only amounts: pale yellow and out of the Tab order
    e->setStyleSheet(sim ? QStringLiteral("QLineEdit { background: #FFFFE1; }") : QString());
    // NoFocus keeps a locked amount out of Tab and out of click focus, not just out of editing.
    e->setFocusPolicy(sim ? Qt::NoFocus : Qt::StrongFocus);
}

} // namespace

TFrMovLanc::TFrMovLanc(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrMovLanc"));
    setWindowTitle(QStringLiteral("Lançamentos"));
    setModal(true);

    CbCaixa = new QComboBox(this);
    CbCaixa->setObjectName(QStringLiteral("CbCaixa"));
    CbCaixa->setMinimumWidth(260);
    BuCadCaixa = new QToolButton(this);
    BuCadCaixa->setObjectName(QStringLiteral("BuCadCaixa"));
    BuCadCaixa->setText(QStringLiteral("..."));
    BuCadCaixa->setToolTip(QStringLiteral("Cadastro de Contas"));
    // The "..." buttons are kept out of the focus chain so that Tab goes from field to field.
    BuCadCaixa->setFocusPolicy(Qt::NoFocus);
    EdID = novoCampo(this, "EdID", 0, true);
    EdID->setFixedWidth(90);
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    EdUsuario = novoCampo(this, "EdUsuario", 0, true);
    EdLancadoEm = novoCampo(this, "EdLancadoEm", 0, true);
    EdData = novaData(this, "EdData");
    EdHistorico = novoCampo(this, "EdHistorico", 250);
    EdHistorico->setMinimumWidth(380);
    EdDocumento = novoCampo(this, "EdDocumento", 250);
    EdReceita = novoCampo(this, "EdReceita", 20);
    EdReceita->setAlignment(Qt::AlignRight);
    EdDespesa = novoCampo(this, "EdDespesa", 20);
    EdDespesa->setAlignment(Qt::AlignRight);
    EdObs = novoCampo(this, "EdObs", 250);
    CbPlanoConta = new ComboArvore(this);
    CbPlanoConta->setObjectName(QStringLiteral("CbPlanoConta"));
    BuPlanoConta = new QToolButton(this);
    BuPlanoConta->setObjectName(QStringLiteral("BuPlanoConta"));
    BuPlanoConta->setText(QStringLiteral("..."));
    BuPlanoConta->setToolTip(QStringLiteral("Plano de Contas"));
    BuPlanoConta->setFocusPolicy(Qt::NoFocus);
    BuOK = novoBotao(this, "BuOK", QStringLiteral("&OK"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuExcluir = novoBotao(this, "BuExcluir", QStringLiteral("&Excluir"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));

    auto *f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *linhaCaixa = new QHBoxLayout;
    linhaCaixa->addWidget(CbCaixa, 1);
    linhaCaixa->addWidget(BuCadCaixa);
    f->addRow(QStringLiteral("Caixa/Conta"), linhaCaixa);
    auto *linhaId = new QHBoxLayout;
    linhaId->addWidget(EdID);
    linhaId->addSpacing(12);
    linhaId->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    linhaId->addWidget(CbTipo, 1);
    f->addRow(QStringLiteral("ID"), linhaId);
    auto *linhaUsu = new QHBoxLayout;
    linhaUsu->addWidget(EdUsuario, 1);
    linhaUsu->addSpacing(12);
    linhaUsu->addWidget(new QLabel(QStringLiteral("Lançado em"), this));
    linhaUsu->addWidget(EdLancadoEm, 1);
    f->addRow(QStringLiteral("Usuário"), linhaUsu);
    f->addRow(QStringLiteral("Data"), EdData);
    f->addRow(QStringLiteral("Histórico"), EdHistorico);
    f->addRow(QStringLiteral("Documento"), EdDocumento);
    auto *linhaValores = new QHBoxLayout;
    linhaValores->addWidget(EdReceita);
    linhaValores->addSpacing(12);
    linhaValores->addWidget(new QLabel(QStringLiteral("Despesa"), this));
    linhaValores->addWidget(EdDespesa);
    f->addRow(QStringLiteral("Receita"), linhaValores);
    f->addRow(QStringLiteral("Obs"), EdObs);
    auto *linhaConta = new QHBoxLayout;
    linhaConta->addWidget(CbPlanoConta, 1);
    linhaConta->addWidget(BuPlanoConta);
    f->addRow(QStringLiteral("Plano de Conta"), linhaConta);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {BuOK, BuCancelar, BuExcluir, BuFechar})
        botoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addSpacing(8);
    layout->addLayout(botoes);

    // The read-only fields (ID, user, entry time) and the "..." buttons are left out of the chain
    // on purpose.
    QWidget *ordem[] = {CbCaixa, CbTipo, EdData, EdHistorico, EdDocumento, EdReceita, EdDespesa, EdObs, CbPlanoConta,
                        BuOK, BuCancelar, BuExcluir, BuFechar};
    // Each widget is chained to the one before it, so the chain starts at index 1.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(BuOK, &QPushButton::clicked, this, &TFrMovLanc::BuOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrMovLanc::BuCancelarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrMovLanc::BuExcluirClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrMovLanc::BuFecharClick);
    connect(BuCadCaixa, &QToolButton::clicked, this, &TFrMovLanc::BuCadCaixaClick);
    connect(BuPlanoConta, &QToolButton::clicked, this, &TFrMovLanc::BuPlanoContaClick);
    // activated fires only on a user choice, not on setCurrentIndex, so FormShow calls AplicarTipo
    // itself after it sets the type.
    connect(CbTipo, &QComboBox::activated, this, [this] { AplicarTipo(); });
    NavegacaoTeclado::instalar(this);
    MontarArvore();
}

void TFrMovLanc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows raised by the window system, such as restoring a minimised window, do not reload the
    // form; only a show asked for by the application resets it.
    if (!event->spontaneous())
        FormShow();
}

void TFrMovLanc::ListaCaixas()
{
    carregarCaixas(CbCaixa, false);
}

void TFrMovLanc::MontarArvore()
{
    CbPlanoConta->carregar(montarArvore(lerContas(DM().bd())));
}

void TFrMovLanc::FormShow()
{
    // The registers, the tree and the types must be loaded before the movement's values are chosen
    // in them below.
    ListaCaixas();
    // the chart may have changed on another screen or workstation since the last show
    MontarArvore();
    carregarTipos(CbTipo);
    BuExcluir->setEnabled(false);
    // Clears whatever the previous opening left, so a new movement starts empty.
    movimento_ = Movimento{};
    if (Tag != 0) {
        // If Tag names a movement that no longer exists, id stays 0 and the form falls through to
        // a new movement, with Delete still disabled.
        if (auto m = lerMovimento(DM().bd(), Tag)) {
            movimento_ = *m;
            BuExcluir->setEnabled(true);
        }
    }
    if (movimento_.id == 0) {
        bool ok = false;
        // CodUsu is text; a non-numeric value leaves the user unset.
        const int usu = DM().CodUsu.toInt(&ok);
        movimento_.usuario = ok ? std::optional<int>(usu) : std::nullopt;
        movimento_.lancadoEm = agora();
        movimento_.data = hoje();
        movimento_.tipo = TagTipo;
        // This runs after the type is set because the last movement is looked up by type.
        DadosUltimoLancamento();
    }
    const Movimento &m = movimento_;
    escolherCaixa(CbCaixa, m.caixa);
    // A type that is not in the list gives -1 and no row; AplicarTipo then uses movimento_.tipo.
    CbTipo->setCurrentIndex(CbTipo->findData(m.tipo));
    EdID->setText(m.id ? QString::number(m.id) : QString());
    EdUsuario->setText(nomeUsuario(DM().bd(), m.usuario));
    EdLancadoEm->setText(m.lancadoEm.isValid() ? formatarDataHora(m.lancadoEm) : QString());
    EdData->setDate(m.data.isValid() ? m.data : hoje());
    EdHistorico->setText(m.historico);
    EdDocumento->setText(m.documento);
    // Zero amounts are shown blank, and lerValor reads blank back as zero, so the value
    // round-trips.
    EdReceita->setText(m.entrada.isZero() ? QString() : m.entrada.format());
    EdDespesa->setText(m.saida.isZero() ? QString() : m.saida.format());
    EdObs->setText(m.obs);
    // The account is shown by its text, and BuOKClick maps the text back with contaPorTexto.
    CbPlanoConta->selecionarTexto(m.conta ? textoDaConta(DM().bd(), *m.conta) : QString());
    AplicarTipo();
    CbCaixa->setFocus();
}

void TFrMovLanc::DadosUltimoLancamento()
{
    const auto u = ultimoLancamento(DM().bd(), movimento_.tipo, DM().CodUsu);
    if (!u) {
        // without a previous movement: the first cash register of the list
        if (CbCaixa->count() > 0) movimento_.caixa = CbCaixa->itemData(0).toInt();
        return;
    }
    // Only the fields that the last movement has are copied, so the rest keep the defaults set in
    // FormShow.
    if (u->origem) movimento_.origem = u->origem;
    if (u->caixa) movimento_.caixa = u->caixa;
    if (u->conta) movimento_.conta = u->conta;
}

void TFrMovLanc::AplicarTipo()
{
    // With no type row chosen, the movement's own type decides.
    const int tipo = CbTipo->currentIndex() >= 0 ? CbTipo->currentData().toInt() : movimento_.tipo;
    bool receita;
    // Example: TipoEntrada unlocks Receita only and TipoSaida unlocks Despesa only. Any other type
    // unlocks Despesa only when the movement already has an expense above zero, such as 50,00, and
    // otherwise unlocks Receita.
    if (tipo == TipoEntrada) receita = true;
    else if (tipo == TipoSaida) receita = false;
    else receita = !(movimento_.saida > Money());
    somenteLeitura(EdReceita, !receita);
    somenteLeitura(EdDespesa, receita);
}

bool TFrMovLanc::lerTela()
{
    // Every read that can fail comes before any assignment, so a refusal leaves movimento_
    // unchanged.
    if (!EdData->conferir()) return false;
    const auto receita = lerValor(EdReceita);
    if (!receita) return false;
    const auto despesa = lerValor(EdDespesa);
    if (!despesa) return false;
    Movimento &m = movimento_;
    m.caixa = caixaEscolhido(CbCaixa);
    // With no type row chosen, the previous type is kept.
    if (CbTipo->currentIndex() >= 0) m.tipo = CbTipo->currentData().toInt();
    m.data = EdData->date();
    m.historico = EdHistorico->text();
    m.documento = EdDocumento->text();
    // only the amount the type allows is kept
    m.entrada = EdReceita->isReadOnly() ? Money() : *receita;
    m.saida = EdDespesa->isReadOnly() ? Money() : *despesa;
    m.obs = EdObs->text();
    return true;
}

void TFrMovLanc::focar(Campo c)
{
    switch (c) {
    case Campo::Caixa: CbCaixa->setFocus(); break;
    case Campo::Historico: EdHistorico->setFocus(); break;
    case Campo::Receita: EdReceita->setFocus(); break;
    case Campo::Despesa: EdDespesa->setFocus(); break;
    case Campo::Conta: CbPlanoConta->setFocus(); break;
    // Refusals that point at a field without a case here leave the focus where it is.
    default: break;
    }
}

void TFrMovLanc::BuOKClick()
{
    // The account is checked first, so an invalid one stops the save before the other fields are
    // read.
    const auto conta = contaPorTexto(DM().bd(), CbPlanoConta->currentText());
    if (!conta) {
        MsgSimples(QStringLiteral("Escolha uma conta válida"));
        focar(Campo::Conta);
        return;
    }
    if (!lerTela()) return;
    // The account is stored only after lerTela succeeds, alongside the other fields.
    movimento_.conta = *conta;
    // An existing movement only needs confirmation; validarNovo is applied only to new movements.
    if (editando()) {
        if (!ConfirmaAlteracao()) return;
    } else if (const Recusa r = validarNovo(movimento_)) {
        MsgSimples(r.mensagem);
        focar(r.campo);
        return;
    }
    try {
        switch (gravar(DM(), movimento_)) {
        // With the register closed nothing is saved, and the dialog stays open with the data still
        // typed in.
        case Resultado::CaixaFechado:
            MsgCaixaFechado();
            return;
        // The movement vanished: the message is shown, then the dialog still closes, so the caller
        // lists again.
        case Resultado::NaoEncontrado:
            MsgSimples(QStringLiteral("O lançamento não existe mais; nada foi gravado."));
            break;
        case Resultado::Gravado:
            break;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    accept();
}

void TFrMovLanc::BuExcluirClick()
{
    // Only an existing movement can be deleted, and only after confirmation.
    if (!editando() || !ConfirmaExclusao()) return;
    try {
        // Any result other than CaixaFechado closes the dialog.
        if (excluir(DM(), movimento_.id) == Resultado::CaixaFechado) {
            MsgCaixaFechado();
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    accept();
}

void TFrMovLanc::BuCancelarClick() { reject(); }
void TFrMovLanc::BuFecharClick() { reject(); }

void TFrMovLanc::BuCadCaixaClick()
{
    if (!TFrMovContas::AbrirCadCaixa) return;
    TFrMovContas::AbrirCadCaixa(this);
    // The list is read again after the register screen closes; carregarCaixas keeps the current
    // register when it still exists.
    ListaCaixas();
}

void TFrMovLanc::BuPlanoContaClick()
{
    if (!AbrirPlanoContas) return;
    AbrirPlanoContas(this);
    // Rebuilds the tree so accounts added on the chart screen can be chosen at once.
    MontarArvore();
}

} // namespace keva
