/*
 * Dialog that edits one expense entry or creates a new one. FormShow loads the entry named by
 * IdLancamento, or a new entry's defaults, into aberto_, fills the lists and shows it with
 * mostrarLancamento. The document panel and the cheque panel each hold the due date, value and
 * issue date, and mostrarPaineis copies them across when the form changes. BuOKClick reads the
 * screen through lerTela, then updates the entry or validates and saves a new one with
 * despesas::gravarNovo. For a same-holder copy or a series it keeps the screen open instead of
 * accepting, and idGravado_ records the id saved or deleted.
 */
#include "despesas/TFrCadLanc.h"

#include "common/ui/CampoData.h"
#include "cheques/LancamentoCheque.h"
#include "clients/TFrCliente.h"
#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/TFrCadastroGeral.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"
#include "despesas/TFrLancLote.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

using despesas::Campo;
using despesas::Lancamento;

namespace {

// A mask is set only when given, and a maximum length only when above 0; the object name lets the
// field be found by name.
QLineEdit *campo(QWidget *pai, const char *nome, int maximo = 0, const QString &mascara = {})
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (!mascara.isEmpty()) e->setInputMask(mascara);
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

QComboBox *lista(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// Puts the label in `coluna` and the field in the next column, spanning `colunas`. The buddy makes
// the label's & shortcut focus the field, and the label shares the field's panel.
void rotulo(QGridLayout *g, int linha, int coluna, const QString &texto, QWidget *alvo, int colunas = 1)
{
    auto *l = new QLabel(texto, alvo->parentWidget());
    l->setBuddy(alvo);
    g->addWidget(l, linha, coluna);
    g->addWidget(alvo, linha, coluna + 1, 1, colunas);
}

// An empty masked or date field still holds its separators, so only a digit shows that something
// was typed.
bool temDigito(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

// An invalid date shows as an empty field.
QString textoData(QDate d)
{
    return d.isValid() ? formatarData(d) : QString();
}

// Selects the item whose data equals the code; a code of 0 or less, or one missing from the list
// (findData gives -1), leaves nothing selected.
void escolherCodigo(QComboBox *c, qint64 codigo)
{
    c->setCurrentIndex(codigo > 0 ? c->findData(QVariant::fromValue(codigo)) : -1);
}

// No selection reads as 0, the entry's code for "empty".
qint64 codigoEscolhido(const QComboBox *c)
{
    return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong();
}

} // namespace

// Only builds the widgets; the data loads in FormShow when the dialog is shown.
TFrCadLanc::TFrCadLanc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadLanc"));
    setWindowTitle(QStringLiteral("Lançamento"));
    montarTela();
}

void TFrCadLanc::montarTela()
{
    LbTitulo = new QLabel(this);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    QFont f = LbTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    LbTitulo->setFont(f);

    // Created in the order of the screen, which is also the tab order.
    auto *topo = new QWidget(this);
    auto *gt = new QGridLayout(topo);
    gt->setContentsMargins(0, 0, 0, 0);
    CbTipoDocumento = lista(topo, "CbTipoDocumento");
    CbTipoDocumento->setMinimumContentsLength(22);
    rotulo(gt, 0, 0, QStringLiteral("&Tipo de Documento"), CbTipoDocumento);
    gt->setColumnStretch(2, 1);

    // document panel
    PnDocumento = new QGroupBox(QStringLiteral("Documento"), this);
    PnDocumento->setObjectName(QStringLiteral("PnDocumento"));
    auto *gd = new QGridLayout(PnDocumento);
    EdVencimento = novoCampoData(PnDocumento, "EdVencimento");
    EdValor = campo(PnDocumento, "EdValor", 30);
    EdValor->setAlignment(Qt::AlignRight);
    EdNumeroDocumento = campo(PnDocumento, "EdNumeroDocumento", 250);
    EdEmissao = novoCampoData(PnDocumento, "EdEmissao");
    rotulo(gd, 0, 0, QStringLiteral("&Vencimento"), EdVencimento);
    rotulo(gd, 0, 2, QStringLiteral("V&alor"), EdValor);
    rotulo(gd, 1, 0, QStringLiteral("&Número do Documento"), EdNumeroDocumento);
    rotulo(gd, 1, 2, QStringLiteral("&Emissão"), EdEmissao);

    // cheque panel
    PnCheque = new QGroupBox(QStringLiteral("Cheque"), this);
    PnCheque->setObjectName(QStringLiteral("PnCheque"));
    auto *gc = new QGridLayout(PnCheque);
    EdBanco = campo(PnCheque, "EdBanco", 3);
    EdBanco->setMaximumWidth(60);
    TeclaNumerica::instalar(EdBanco);
    LbNomeBanco = new QLabel(PnCheque);
    LbNomeBanco->setObjectName(QStringLiteral("LbNomeBanco"));
    EdAgencia = campo(PnCheque, "EdAgencia", 20);
    EdConta = campo(PnCheque, "EdConta", 20);
    EdCheque = campo(PnCheque, "EdCheque", 6);
    EdNomeCorrentista = campo(PnCheque, "EdNomeCorrentista", 200);
    // In the mask '9' takes a digit and '_' shows the blanks; lerTela keeps the masked text once
    // any digit is typed.
    EdCPF = campo(PnCheque, "EdCPF", 0, QStringLiteral("999.999.999-99;_"));
    EdCNPJ = campo(PnCheque, "EdCNPJ", 0, QStringLiteral("99.999.999/9999-99;_"));
    EdVencimentoCheque = novoCampoData(PnCheque, "EdVencimentoCheque");
    EdValorCheque = campo(PnCheque, "EdValorCheque", 30);
    EdValorCheque->setAlignment(Qt::AlignRight);
    EdEmissaoCheque = novoCampoData(PnCheque, "EdEmissaoCheque");
    rotulo(gc, 0, 0, QStringLiteral("&Banco"), EdBanco);
    gc->addWidget(LbNomeBanco, 0, 2, 1, 4);
    rotulo(gc, 1, 0, QStringLiteral("A&gencia"), EdAgencia);
    rotulo(gc, 1, 2, QStringLiteral("C&onta"), EdConta);
    rotulo(gc, 1, 4, QStringLiteral("C&heque"), EdCheque);
    rotulo(gc, 2, 0, QStringLiteral("Nome do Co&rrentista"), EdNomeCorrentista, 5);
    rotulo(gc, 3, 0, QStringLiteral("CP&F"), EdCPF);
    rotulo(gc, 3, 2, QStringLiteral("CNP&J"), EdCNPJ);
    rotulo(gc, 4, 0, QStringLiteral("&Vencimento"), EdVencimentoCheque);
    rotulo(gc, 4, 2, QStringLiteral("V&alor"), EdValorCheque);
    rotulo(gc, 4, 4, QStringLiteral("&Emissão"), EdEmissaoCheque);

    // general panel
    auto *geral = new QGroupBox(QStringLiteral("Geral"), this);
    auto *gg = new QGridLayout(geral);
    EdDataPagamento = novoCampoData(geral, "EdDataPagamento");
    EdDataPagamento->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    CbPago = lista(geral, "CbPago");
    // The item data "N"/"S" is read back as inPago, and index 0/1 matches what mostrarLancamento
    // selects.
    CbPago->addItem(QStringLiteral("N"), QStringLiteral("N"));
    CbPago->addItem(QStringLiteral("S"), QStringLiteral("S"));
    CbOrigem = lista(geral, "CbOrigem");
    CbFornecedor = lista(geral, "CbFornecedor");
    CbFornecedor->setMinimumContentsLength(30);
    BuFornecedor = new QPushButton(QStringLiteral("Fornecedor"), geral);
    BuFornecedor->setObjectName(QStringLiteral("BuFornecedor"));
    EdParcela = campo(geral, "EdParcela", 4);
    EdParcelas = campo(geral, "EdParcelas", 4);
    TeclaNumerica::instalar(EdParcela);
    TeclaNumerica::instalar(EdParcelas);
    EdDescricao = campo(geral, "EdDescricao", 250);
    EdObservacao = campo(geral, "EdObservacao", 250);
    EdAlteracao = campo(geral, "EdAlteracao");
    EdCadastro = campo(geral, "EdCadastro");
    CbUsuario = lista(geral, "CbUsuario");
    // The read-only stamps are sized for a full date and time and skipped by the focus chain.
    for (QLineEdit *e : {EdAlteracao, EdCadastro}) {
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    CbUsuario->setEnabled(false);
    CbRepete = lista(geral, "CbRepete");
    // The index order follows Repete, so BuOKClick casts the index straight to it.
    CbRepete->addItems(despesas::opcoesRepete());
    CbMesmoCorrentista = lista(geral, "CbMesmoCorrentista");
    // BuOKClick takes index 1 ("Sim") as the same-holder option.
    CbMesmoCorrentista->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    rotulo(gg, 0, 0, QStringLiteral("Data do &Pagamento"), EdDataPagamento);
    rotulo(gg, 0, 2, QStringLiteral("Pa&go"), CbPago);
    rotulo(gg, 1, 0, QStringLiteral("Or&igem"), CbOrigem, 3);
    rotulo(gg, 2, 0, QStringLiteral("For&necedor"), CbFornecedor, 3);
    gg->addWidget(BuFornecedor, 2, 4);
    rotulo(gg, 3, 0, QStringLiteral("Par&cela"), EdParcela);
    rotulo(gg, 3, 2, QStringLiteral("Parcela&s"), EdParcelas);
    rotulo(gg, 4, 0, QStringLiteral("&Descrição"), EdDescricao, 4);
    rotulo(gg, 5, 0, QStringLiteral("Observação"), EdObservacao, 4);
    LbRepete = new QLabel(QStringLiteral("Repete"), geral);
    LbRepete->setBuddy(CbRepete);
    gg->addWidget(LbRepete, 6, 0);
    gg->addWidget(CbRepete, 6, 1);
    LbMesmoCorrentista = new QLabel(QStringLiteral("Mais cheques mesmo correntista"), geral);
    LbMesmoCorrentista->setBuddy(CbMesmoCorrentista);
    gg->addWidget(LbMesmoCorrentista, 6, 2);
    gg->addWidget(CbMesmoCorrentista, 6, 3);
    rotulo(gg, 7, 0, QStringLiteral("Alterado em"), EdAlteracao);
    rotulo(gg, 7, 2, QStringLiteral("Cadastrado em"), EdCadastro);
    rotulo(gg, 8, 0, QStringLiteral("Usuário"), CbUsuario);
    gg->setColumnStretch(3, 1);

    BuOK = new QPushButton(QStringLiteral("&OK"), this);
    BuOK->setObjectName(QStringLiteral("BuOK"));
    BuCancelar = new QPushButton(QStringLiteral("Cance&lar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    BuExcluir = new QPushButton(QStringLiteral("E&xcluir"), this);
    BuExcluir->setObjectName(QStringLiteral("BuExcluir"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    // With auto-default off, no button becomes the dialog's default when it gets focus.
    for (QPushButton *b : {BuOK, BuCancelar, BuExcluir, BuFechar})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuOK);
    botoes->addWidget(BuCancelar);
    botoes->addWidget(BuExcluir);
    botoes->addStretch(1);
    botoes->addWidget(BuFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbTitulo);
    layout->addWidget(topo);
    layout->addWidget(PnDocumento);
    layout->addWidget(PnCheque);
    layout->addWidget(geral);
    layout->addStretch(1);
    layout->addLayout(botoes);
    resize(720, 560);

    // The payment date, the stamps and the user list are left out, matching their focus policies.
    QWidget *const ordem[] = {CbTipoDocumento, EdVencimento, EdValor, EdNumeroDocumento, EdEmissao, EdBanco, EdAgencia, EdConta,
                 EdCheque, EdNomeCorrentista, EdCPF, EdCNPJ, EdVencimentoCheque, EdValorCheque, EdEmissaoCheque,
                 CbPago, CbOrigem, CbFornecedor, BuFornecedor, EdParcela, EdParcelas, EdDescricao, EdObservacao,
                 CbRepete, CbMesmoCorrentista, BuOK, BuCancelar, BuExcluir, BuFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Both signals are needed: activated also fires when the user picks the same item again, and
    // currentIndexChanged fires on any change. Loading code blocks signals to keep the latter
    // quiet.
    connect(CbTipoDocumento, &QComboBox::activated, this, &TFrCadLanc::CbTipoDocumentoChange);
    connect(CbTipoDocumento, &QComboBox::currentIndexChanged, this, &TFrCadLanc::CbTipoDocumentoChange);
    connect(BuOK, &QPushButton::clicked, this, &TFrCadLanc::BuOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadLanc::BuCancelarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadLanc::BuExcluirClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadLanc::BuFecharClick);
    connect(BuFornecedor, &QPushButton::clicked, this, &TFrCadLanc::BuFornecedorClick);
    foco_ = new EventosFoco(this);
    foco_->aoSair(EdBanco, [this] { EdBancoExit(); });
    foco_->aoSair(CbTipoDocumento, [this] { CbTipoDocumentoChange(); });
    NavegacaoTeclado::instalar(this);
}

// Spontaneous show events come from the window system, for example when a window is restored, so
// only a show by the program reloads the entry and keeps edits made so far.
void TFrCadLanc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Each list loop starts at 1 to leave out the first item; for the forms that is the "all" entry
// (code 0) of the search filters.
void TFrCadLanc::carregarListas()
{
    BancoDados &bd = DM().bd();
    // Blocked so that clearing and refilling does not run CbTipoDocumentoChange.
    CbTipoDocumento->blockSignals(true);
    CbTipoDocumento->clear();
    const auto formas = despesas::listaFormas(bd);
    for (size_t i = 1; i < formas.size(); ++i)
        CbTipoDocumento->addItem(formas[i].nome, QVariant::fromValue(formas[i].codigo));
    CbTipoDocumento->blockSignals(false);
    CbOrigem->clear();
    const auto origens = pesquisa::listaOrigens(bd);
    for (size_t i = 1; i < origens.size(); ++i)
        CbOrigem->addItem(origens[i].nome, QVariant::fromValue(origens[i].codigo));
    // Needs aberto_ already set, because the supplier query also includes aberto_.codCli.
    carregarFornecedores(0);
    CbUsuario->clear();
    const Linhas u = bd.consultar(QStringLiteral("SELECT COD_USU, NOME_USU FROM Usuario ORDER BY NOME_USU, COD_USU"));
    for (int i = 0; i < u.quantidade(); ++i)
        CbUsuario->addItem(u.valor(i, 1).texto(), QVariant::fromValue(u.valor(i, 0).inteiro()));
}

// Refills the supplier list with category 2 plus the open entry's party and `novo`. The choice is
// kept by code across the refill, so an entry whose party is of another category still shows its
// name.
void TFrCadLanc::carregarFornecedores(qint64 novo)
{
    // the suppliers, and the entry's own party should it be of another category
    const Linhas f = DM().bd().consultar(
        QStringLiteral("SELECT cod_cli, nome FROM Cliente WHERE ID_CAT = 2 OR cod_cli = :Atual OR cod_cli = :Novo "
                       "ORDER BY nome, cod_cli"),
        {{QStringLiteral("Atual"), aberto_.codCli}, {QStringLiteral("Novo"), novo}});
    // Read before clear(), which drops the selection.
    const qint64 escolhido = codigoEscolhido(CbFornecedor);
    CbFornecedor->clear();
    for (int i = 0; i < f.quantidade(); ++i)
        CbFornecedor->addItem(f.valor(i, 1).texto(), QVariant::fromValue(f.valor(i, 0).inteiro()));
    escolherCodigo(CbFornecedor, escolhido);
}

// Opens the entry named by IdLancamento when it is above 0; if it is missing, or the database
// fails, the dialog is rejected. Otherwise it starts from a new entry for the current user and
// today.
void TFrCadLanc::FormShow()
{
    LbNomeBanco->clear();
    try {
        if (IdLancamento > 0) {
            const auto l = despesas::ler(DM().bd(), IdLancamento);
            if (!l) {
                MsgNaoEncontrou();
                reject();
                return;
            }
            // aberto_ is the baseline: lerTela starts from it and BuOKClick compares against it.
            aberto_ = *l;
        } else {
            aberto_ = despesas::novoLancamento(DM().CodUsu.toInt(), hoje());
        }
        carregarListas();
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        reject();
        return;
    }
    // Each opening starts with no repeat and with "Não" for the same-holder option.
    CbRepete->setCurrentIndex(0);
    CbMesmoCorrentista->setCurrentIndex(0);
    mostrarLancamento(aberto_);
    // the bank's name only: the register opens when the user leaves the field
    if (editando() && !aberto_.banco.isEmpty()) {
        try {
            if (const auto banco = lancamento::buscarBanco(DM().bd(), aberto_.banco)) LbNomeBanco->setText(banco->nome);
        } catch (const ErroBanco &e) {
            MsgErro(e.mensagem());
        }
    }
    CbTipoDocumento->setFocus();
}

// Fills both panels with the same values. chequeVisivel_ is set to the entry's own form before
// mostrarPaineis, so that call copies nothing between panels. Repete and its label show only for
// an entry not yet saved.
void TFrCadLanc::mostrarLancamento(const Lancamento &l)
{
    LbTitulo->setText(l.id > 0 ? QStringLiteral("Editando Documento Número: ") + l.documento
                               : QStringLiteral("Novo Lançamento"));
    BuExcluir->setEnabled(l.id > 0);
    LbRepete->setVisible(l.id <= 0);
    CbRepete->setVisible(l.id <= 0);

    // Blocked so that selecting the stored form does not call CbTipoDocumentoChange before the
    // fields are filled.
    CbTipoDocumento->blockSignals(true);
    escolherCodigo(CbTipoDocumento, l.idPgto);
    CbTipoDocumento->blockSignals(false);
    chequeVisivel_ = l.ehCheque();
    for (QLineEdit *e : {EdVencimento, EdVencimentoCheque})
        e->setText(textoData(l.vencimento));
    for (QLineEdit *e : {EdValor, EdValorCheque})
        e->setText(l.valor ? l.valor->format() : QString());
    for (QLineEdit *e : {EdEmissao, EdEmissaoCheque})
        e->setText(textoData(l.emissao));
    EdNumeroDocumento->setText(l.documento);
    EdBanco->setText(l.banco);
    EdAgencia->setText(l.agencia);
    EdConta->setText(l.conta);
    EdCheque->setText(l.cheque);
    EdNomeCorrentista->setText(l.nomeCorrentista);
    // Stored digits of the expected length (11 for CPF, 14 for CNPJ) are shown masked; any other
    // text is shown as stored.
    EdCPF->setText(l.cpf.size() == 11 ? FormatarCPF(l.cpf) : l.cpf);
    EdCNPJ->setText(l.cnpj.size() == 14 ? FormatarCNPJ(l.cnpj) : l.cnpj);

    EdDataPagamento->setText(textoData(l.pagamento.date()));
    CbPago->setCurrentIndex(l.inPago == u"S" ? 1 : 0);
    escolherCodigo(CbOrigem, l.codOri);
    escolherCodigo(CbFornecedor, l.codCli);
    EdParcela->setText(QString::number(l.parcela));
    EdParcelas->setText(QString::number(l.parcelas));
    EdDescricao->setText(l.descricao);
    EdObservacao->setText(l.observacao);
    EdAlteracao->setText(l.alteracao.isValid() ? formatarDataHora(l.alteracao) : QString());
    EdCadastro->setText(l.cadastro.isValid() ? formatarDataHora(l.cadastro) : QString());
    escolherCodigo(CbUsuario, l.codUsu);
    mostrarPaineis();
}

bool TFrCadLanc::painelCheque() const
{
    return codigoEscolhido(CbTipoDocumento) == despesas::FormaCheque;
}

// When the form moves to or from cheque, the values are copied from the panel being hidden to the
// one being shown. For example, 150,00 typed in EdValor followed by a switch to cheque appears in
// EdValorCheque. The same-holder option appears only for a new cheque.
void TFrCadLanc::mostrarPaineis()
{
    const bool cheque = painelCheque();
    // both panels edit the same due date, value and issue date
    if (cheque != chequeVisivel_) {
        const auto copiar = [](QLineEdit *de, QLineEdit *para) { para->setText(de->text()); };
        if (cheque) {
            copiar(EdVencimento, EdVencimentoCheque);
            copiar(EdValor, EdValorCheque);
            copiar(EdEmissao, EdEmissaoCheque);
        } else {
            copiar(EdVencimentoCheque, EdVencimento);
            copiar(EdValorCheque, EdValor);
            copiar(EdEmissaoCheque, EdEmissao);
        }
        chequeVisivel_ = cheque;
    }
    PnCheque->setVisible(cheque);
    PnDocumento->setVisible(!cheque);
    const bool mesmo = cheque && !editando();
    LbMesmoCorrentista->setVisible(mesmo);
    CbMesmoCorrentista->setVisible(mesmo);
}

void TFrCadLanc::CbTipoDocumentoChange()
{
    mostrarPaineis();
}

// Starts from aberto_, so columns not on the screen keep their stored values. Only the visible
// panel's date and value fields are read. On the first invalid field it shows a message, moves
// focus there and returns nothing.
std::optional<Lancamento> TFrCadLanc::lerTela()
{
    Lancamento l = aberto_;
    const bool cheque = painelCheque();
    QLineEdit *venc = cheque ? EdVencimentoCheque : EdVencimento;
    QLineEdit *valor = cheque ? EdValorCheque : EdValor;
    QLineEdit *emissao = cheque ? EdEmissaoCheque : EdEmissao;

    // a date field with digits must hold a date
    const auto data = [this](QLineEdit *e, QDate &saida) {
        if (!temDigito(e->text())) {
            saida = {};
            return true;
        }
        const auto d = lerDataDigitada(e->text());
        if (!d) {
            MsgSimples(QStringLiteral("A data não é válida!"));
            foco_->mover(e);
            return false;
        }
        saida = *d;
        return true;
    };
    if (!data(venc, l.vencimento)) return std::nullopt;
    if (!data(emissao, l.emissao)) return std::nullopt;
    QDate pagamento;
    if (!data(EdDataPagamento, pagamento)) return std::nullopt;
    // the stored time stays while the day is the same
    if (pagamento != aberto_.pagamento.date())
        l.pagamento = pagamento.isValid() ? dataHora(pagamento) : QDateTime();

    const QString textoValor = valor->text().trimmed();
    // An empty value is left unset rather than zero, so validation can report it.
    if (textoValor.isEmpty()) {
        l.valor.reset();
    } else {
        const auto m = Money::parse(textoValor);
        if (!m) {
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(textoValor));
            foco_->mover(valor);
            return std::nullopt;
        }
        l.valor = *m;
    }
    l.idPgto = int(codigoEscolhido(CbTipoDocumento));
    l.inPago = CbPago->currentData().toString();
    l.codOri = int(codigoEscolhido(CbOrigem));
    l.codCli = codigoEscolhido(CbFornecedor);
    // toInt gives 0 for empty or non-numeric text.
    l.parcela = EdParcela->text().toInt();
    l.parcelas = EdParcelas->text().toInt();
    l.descricao = EdDescricao->text();
    l.observacao = EdObservacao->text();
    // For a cheque the document number is not read here; prepararGravacao takes it from the cheque
    // number.
    if (!cheque) l.documento = EdNumeroDocumento->text();
    l.banco = EdBanco->text().trimmed();
    l.agencia = EdAgencia->text().trimmed();
    l.conta = EdConta->text().trimmed();
    l.cheque = EdCheque->text().trimmed();
    l.nomeCorrentista = EdNomeCorrentista->text();
    // an empty mask is no number
    l.cpf = temDigito(EdCPF->text()) ? EdCPF->text() : QString();
    l.cnpj = temDigito(EdCNPJ->text()) ? EdCNPJ->text() : QString();
    // When the masked text equals the stored digits once formatted, the stored digits are kept. An
    // untouched CPF or CNPJ then leaves the entry equal to aberto_.
    if (l.cpf == FormatarCPF(aberto_.cpf) && !aberto_.cpf.isEmpty()) l.cpf = aberto_.cpf;
    if (l.cnpj == FormatarCNPJ(aberto_.cnpj) && !aberto_.cnpj.isEmpty()) l.cnpj = aberto_.cnpj;
    return l;
}

// Maps the field that validation names to its widget. The value goes to the visible panel's field,
// and the type list is used when nothing else matches.
void TFrCadLanc::focar(Campo c)
{
    const bool cheque = painelCheque();
    QWidget *alvo = CbTipoDocumento;
    switch (c) {
    case Campo::Valor: alvo = cheque ? EdValorCheque : EdValor; break;
    case Campo::Documento: alvo = EdNumeroDocumento; break;
    case Campo::Tipo: alvo = CbTipoDocumento; break;
    case Campo::Descricao: alvo = EdDescricao; break;
    case Campo::Origem: alvo = CbOrigem; break;
    case Campo::Fornecedor: alvo = CbFornecedor; break;
    case Campo::Repete: alvo = CbRepete; break;
    case Campo::Banco: alvo = EdBanco; break;
    case Campo::Agencia: alvo = EdAgencia; break;
    case Campo::Conta: alvo = EdConta; break;
    case Campo::Cheque: alvo = EdCheque; break;
    }
    foco_->mover(alvo);
}

// When the user leaves the bank field, a known bank has its code and name shown. An unknown code
// opens the general register with the typed text, and an empty result there leaves the field as it
// is. The returned code is looked up again to get the name.
void TFrCadLanc::EdBancoExit()
{
    const QString digitado = EdBanco->text().trimmed();
    if (digitado.isEmpty()) return;
    try {
        auto banco = lancamento::buscarBanco(DM().bd(), digitado);
        if (!banco) {
            const QString codigo = CadastroGeral(QStringLiteral("Cadastro de Bancos"), QStringLiteral("BANCO"),
                                                 QStringLiteral("COD_BAN"), QStringLiteral("DESC_BAN"), digitado);
            if (codigo.isEmpty()) return;
            EdBanco->setText(codigo.trimmed());
            banco = lancamento::buscarBanco(DM().bd(), codigo);
            if (!banco) return;
        }
        EdBanco->setText(banco->codigo);
        LbNomeBanco->setText(banco->nome);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

// When editing, an unchanged entry just closes; a changed one is confirmed, made consistent in its
// paid state, stamped and updated. A new entry is validated and then saved with its follow-up in
// one call to gravarNovo.
void TFrCadLanc::BuOKClick()
{
    const auto lido = lerTela();
    if (!lido) return;
    Lancamento l = *lido;
    try {
        if (editando()) {
            // The defaulted == compares every field, which is why lerTela restores the stored time
            // and digits.
            if (l == aberto_) {
                accept();
                return;
            }
            if (!ConfirmaAlteracao()) {
                foco_->mover(CbTipoDocumento);
                return;
            }
            const QDateTime agora = keva::agora();
            despesas::acertarPagamento(l, agora);
            l.alteracao = agora;
            despesas::prepararGravacao(l);
            despesas::alterar(DM().bd(), l);
            idGravado_ = l.id;
            accept();
            return;
        }

        // No selection (-1) becomes Repete::Nao.
        const auto repete = despesas::Repete(std::max(0, CbRepete->currentIndex()));
        // The combo keeps its index while hidden, so it counts only with the cheque panel shown.
        const bool mesmo = painelCheque() && CbMesmoCorrentista->currentIndex() == 1;
        // isVisibleTo(this) tells which panel is in use even before the dialog itself is visible.
        if (const auto falha = despesas::validarNovo(l, PnDocumento->isVisibleTo(this), repete, mesmo)) {
            MsgSimples(falha->mensagem);
            focar(falha->campo);
            return;
        }
        // Checked after validarNovo, whose Campo list has no due date.
        if (!l.vencimento.isValid()) {
            MsgSimples(QStringLiteral("Informe o vencimento"));
            foco_->mover(painelCheque() ? EdVencimentoCheque : EdVencimento);
            return;
        }
        despesas::prepararGravacao(l);
        const Lancamento salvo = despesas::gravarNovo(DM().bd(), l, repete, mesmo);
        idGravado_ = salvo.id;
        // The screen stays open with the next entry of the sequence, focused on the cheque number.
        if (mesmo) {
            // the next cheque of the same holder: the screen stays open
            vRepetir = true;
            aberto_ = despesas::copiaMesmoCorrentista(salvo, DM().CodUsu.toInt(), hoje());
            mostrarLancamento(aberto_);
            foco_->mover(EdCheque);
        } else if (repete != despesas::Repete::Nao) {
            vRepetir = true;
            // The saved series is shown in the lot dialog before this screen goes on.
            abrirLote(salvo.idLote);
            // the series is saved: the screen goes on with the saved entry,
            // so a second OK never saves it again
            IdLancamento = salvo.id;
            if (const auto relido = despesas::ler(DM().bd(), salvo.id)) aberto_ = *relido;
            mostrarLancamento(aberto_);
            CbTipoDocumento->setFocus();
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // vRepetir keeps the dialog open once and is then cleared for the next OK. A new entry with no
    // repeat and no same-holder copy is accepted here.
    if (vRepetir)
        vRepetir = false;
    else
        accept();
}

// Shows the lot dialog for `lote` through the screen registry.
void TFrCadLanc::abrirLote(qint64 lote)
{
    auto &fr = telas().tela<TFrLancLote>();
    fr.IdLote = lote;
    telas().mostrar(fr);
}

// After a confirmed delete the dialog is accepted with idGravado_ at 0.
void TFrCadLanc::BuExcluirClick()
{
    if (!editando()) return;
    if (!ConfirmaExclusao()) {
        foco_->mover(CbTipoDocumento);
        return;
    }
    try {
        despesas::excluir(DM().bd(), aberto_.id);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    idGravado_ = 0;
    accept();
}

void TFrCadLanc::BuCancelarClick()
{
    reject();
}

void TFrCadLanc::BuFecharClick()
{
    reject();
}

// Opens the client screen in category 2 with Tag at 0 and reads the chosen code from Tag as soon
// as mostrar returns; IdCat is then set to 1. A code above 0 is added to the supplier list, even
// if that refill fails, and then selected.
void TFrCadLanc::BuFornecedorClick()
{
    auto &fr = telas().tela<TFrCliente>();
    fr.IdCat = 2;
    fr.QuemChamou = QStringLiteral("Lancamento");
    fr.Tag = 0;
    telas().mostrar(fr);
    fr.IdCat = 1;
    const qint64 codigo = fr.Tag;
    if (codigo <= 0) return;
    try {
        carregarFornecedores(codigo);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    escolherCodigo(CbFornecedor, codigo);
}

} // namespace keva
