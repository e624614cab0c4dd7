/*
 * Modal dialog that discounts pending cheques into a cashier borderô: the user lists cheques by
 * due-date range, origin and situation, moves them through listas_ into the lot, chooses a borderô
 * number, a destination text and a destination situation, and BuDescontarClick hands the lot to
 * bordero::descontar, then prints the borderô when any cheque moved. The list widgets and their
 * buttons are created by ListasLote and only aliased here; pendentes and lote are its vectors.
 * Focus events on EdCodBordero propose the latest number on entry and look it up on exit, opening
 * TFrCadBordero for a new one when it is missing. FormCreate runs once, on the first show; every
 * show then clears the lists and refills the combos.
 */
#include "operations/TFrCaixaBordero.h"

#include "cheques/Situacoes.h"
#include "cheques/TFrCheque.h"
#include "common/cadastro/EventosFoco.h"
#include "common/ui/Controles.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "operations/GradeLote.h"
#include "operations/TFrCadBordero.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

namespace {

// Title of the dialog's information messages.
const QString TituloDeposito = QStringLiteral("Depósito");

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Not auto-default, so in this QDialog none of these buttons becomes the one Enter presses.
    b->setAutoDefault(false);
    return b;
}

CampoData *campoData(QWidget *pai, const char *nome)
{
    return novaData(pai, nome);
}

} // namespace

TFrCaixaBordero::TFrCaixaBordero(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCaixaBordero"));
    setWindowTitle(QStringLiteral("Desconto de Cheques Pendentes - Borderô Caixa"));
    setModal(true);

    auto *filtros = new QGroupBox(QStringLiteral("Listar Cheques Pendentes no Intervalo"), this);
    DtIni = campoData(filtros, "DtIni");
    DtFim = campoData(filtros, "DtFim");
    CbListaOrigem = new QComboBox(filtros);
    CbListaOrigem->setObjectName(QStringLiteral("CbListaOrigem"));
    CbSituacaoLista = new QComboBox(filtros);
    CbSituacaoLista->setObjectName(QStringLiteral("CbSituacaoLista"));
    BuListar = botao(filtros, QStringLiteral("Listar"), "BuListar");
    auto *gf = new QGridLayout(filtros);
    gf->addWidget(new QLabel(QStringLiteral("Vencimento entre"), filtros), 0, 0);
    gf->addWidget(DtIni, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("e"), filtros), 0, 2);
    gf->addWidget(DtFim, 0, 3);
    gf->addWidget(new QLabel(QStringLiteral("Origem"), filtros), 0, 4);
    gf->addWidget(CbListaOrigem, 0, 5);
    gf->addWidget(new QLabel(QStringLiteral("Situação"), filtros), 0, 6);
    gf->addWidget(CbSituacaoLista, 0, 7);
    gf->addWidget(BuListar, 0, 8);
    gf->setColumnStretch(5, 1);
    gf->setColumnStretch(7, 1);

    auto *gb = new QGroupBox(QStringLiteral("Borderô Nº"), this);
    EdCodBordero = new QLineEdit(gb);
    EdCodBordero->setObjectName(QStringLiteral("EdCodBordero"));
    EdCodBordero->setMaxLength(13);
    EdCodBordero->setFixedWidth(100);
    EdCodBordero->setAlignment(Qt::AlignRight);
    TeclaNumerica::instalar(EdCodBordero);
    EdDescBordero = new QLineEdit(gb);
    EdDescBordero->setObjectName(QStringLiteral("EdDescBordero"));
    EdDescBordero->setReadOnly(true);
    EdDescBordero->setFocusPolicy(Qt::NoFocus);
    BuEditar = botao(gb, QStringLiteral("Editar"), "BuEditar");
    BuNovo = botao(gb, QStringLiteral("Novo"), "BuNovo");
    for (QPushButton *b : {BuEditar, BuNovo})
        b->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    auto *lb = new QHBoxLayout(gb);
    lb->addWidget(EdCodBordero);
    lb->addWidget(EdDescBordero, 1);
    lb->addWidget(BuEditar);
    lb->addWidget(BuNovo);

    // ListasLote builds both group boxes, grids, totals and the move buttons; the pointers below
    // only alias them for this dialog.
    listas_ = new ListasLote(this, QStringLiteral("Cheques Pendendentes"), QStringLiteral("Cheques para Descontar"),
                             "GrDescontar", "EdTotalDescontar");
    GbPendentes = listas_->GbPendentes;
    GbDescontar = listas_->GbLote;
    GrPendentes = listas_->GrPendentes;
    GrDescontar = listas_->GrLote;
    BuIncluir = listas_->BuIncluir;
    BuIncluirTodos = listas_->BuIncluirTodos;
    BuExcluirTodos = listas_->BuExcluirTodos;
    BuExcluir = listas_->BuExcluir;
    BuAlterar = listas_->BuAlterar;
    EdTotalPendentes = listas_->EdTotalPendentes;
    EdTotalDescontar = listas_->EdTotalLote;

    EdDestino = new QLineEdit(this);
    EdDestino->setObjectName(QStringLiteral("EdDestino"));
    EdDestino->setMaxLength(200);
    CbSituacaoDestino = new QComboBox(this);
    CbSituacaoDestino->setObjectName(QStringLiteral("CbSituacaoDestino"));
    BuDescontar = botao(this, QStringLiteral("Descontar"), "BuDescontar");
    listas_->acao = BuDescontar;
    BuFechar = botao(this, QStringLiteral("Fechar"), "BuFechar");

    QHBoxLayout *meio = listas_->linhaBotoes(this);
    auto *totalLote = new QHBoxLayout;
    totalLote->addStretch(1);
    totalLote->addWidget(new QLabel(QStringLiteral("Total"), this));
    totalLote->addWidget(EdTotalDescontar);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Destino "), this));
    baixo->addWidget(EdDestino, 2);
    baixo->addWidget(new QLabel(QStringLiteral("Situação"), this));
    baixo->addWidget(CbSituacaoDestino, 1);
    baixo->addWidget(BuDescontar);
    baixo->addWidget(BuFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filtros);
    layout->addWidget(gb);
    layout->addWidget(GbPendentes, 1);
    layout->addLayout(meio);
    layout->addWidget(GbDescontar, 1);
    layout->addLayout(totalLote);
    layout->addLayout(baixo);
    resize(1000, 700);

    // EdDescBordero, BuEditar and BuNovo are left out: they take no focus from Tab.
    QWidget *ordem[] = {DtIni,     DtFim,          CbListaOrigem,  CbSituacaoLista, BuListar,  EdCodBordero,
                        GrPendentes, BuIncluir,    BuIncluirTodos, BuExcluirTodos,  BuExcluir, BuAlterar,
                        GrDescontar, EdDestino,    CbSituacaoDestino, BuDescontar,  BuFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(BuListar, &QPushButton::clicked, this, &TFrCaixaBordero::BuListarClick);
    connect(BuNovo, &QPushButton::clicked, this, &TFrCaixaBordero::BuNovoClick);
    connect(BuEditar, &QPushButton::clicked, this, &TFrCaixaBordero::BuEditarClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrCaixaBordero::BuAlterarClick);
    connect(BuDescontar, &QPushButton::clicked, this, &TFrCaixaBordero::BuDescontarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodBordero, [this] { EdCodBorderoEnter(); });
    foco_->aoSair(EdCodBordero, [this] { EdCodBorderoExit(); });
    NavegacaoTeclado::instalar(this);
}

void TFrCaixaBordero::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Non-spontaneous show events come from the program showing the dialog, so a window-system
    // show such as restoring it does not reset the lists.
    if (!event->spontaneous())
        FormShow();
}

void TFrCaixaBordero::FormCreate()
{
    // Set first, so FormShow calls this once even when the date lookup fails.
    criada_ = true;
    try {
        // The start date comes from the database; on an error it falls back to today and the error
        // is shown.
        DtIni->setDate(deposito::primeiroVencimento(DM().bd(), hoje()));
    } catch (const ErroBanco &e) {
        DtIni->setDate(hoje());
        MsgErro(e.mensagem());
    }
    DtFim->setDate(hoje());
}

void TFrCaixaBordero::FormShow()
{
    if (!criada_)
        FormCreate();
    // Every opening starts with no destination text and both lists empty.
    EdDestino->clear();
    listas_->esvaziar();
    GbPendentes->setTitle(QStringLiteral("Cheques Pendendentes"));
    try {
        gradelote::preencherOrigens(DM().bd(), CbListaOrigem);
        // The filter combo gets the extra entry flag and starts on SitPendente; the destination
        // combo gets no extra entry and starts on code 2.
        gradelote::preencherSituacoes(DM().bd(), CbSituacaoLista, true, SitPendente);
        gradelote::preencherSituacoes(DM().bd(), CbSituacaoDestino, false, 2);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    EdCodBordero->setFocus();
    EdCodBorderoEnter();
}

int TFrCaixaBordero::codBordero() const
{
    // Numbers are shown with locale grouping, so dots are removed first: "1.234" gives 1234; empty
    // or non-numeric text gives 0.
    QString t = EdCodBordero->text().trimmed();
    t.remove(u'.');
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

void TFrCaixaBordero::EdCodBorderoEnter()
{
    EdDescBordero->clear();
    BuEditar->setEnabled(false);
    try {
        // Proposes the latest borderô number, written with locale grouping.
        EdCodBordero->setText(localeBR().toString(bordero::ultimoNumero(DM().bd())));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrCaixaBordero::EdCodBorderoExit()
{
    lerBordero(true);
}

// Clears the description and disables Editar first, so a code of 0 or less, or a failed query,
// leaves both that way.
void TFrCaixaBordero::lerBordero(bool novoQuandoFalta)
{
    BuEditar->setEnabled(false);
    EdDescBordero->clear();
    const int cod = codBordero();
    if (cod <= 0)
        return;
    EdCodBordero->setText(localeBR().toString(cod));
    Linhas l;
    try {
        l = DM().bd().consultar(QStringLiteral(" Select desc_bor, dtmov from bordero where cod_bor = :Cod"),
                                {{QStringLiteral("Cod"), cod}});
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // Found: Editar turns on and the description shows the borderô's text, " - " and its movement
    // date when it has one.
    if (!l.vazia()) {
        BuEditar->setEnabled(true);
        const QDateTime mov = l.valor(0, 1).dataHora();
        EdDescBordero->setText(l.valor(0, 0).texto().trimmed() + QStringLiteral(" - ") +
                               (mov.isValid() ? formatarData(mov.date()) : QString()));
    } else if (novoQuandoFalta) {
        BuNovoClick();
    }
}

void TFrCaixaBordero::abrirCadastro(int numero)
{
    // fr.CodRetorno is read once mostrar returns.
    auto &fr = telas().tela<TFrCadBordero>();
    fr.Tag = numero;
    telas().mostrar(fr);
    // Resets EdCodBordero to the latest number before CodRetorno may replace it.
    EdCodBorderoEnter();
    // with nothing saved ever, the latest number stays in the field
    if (!fr.CodRetorno.isEmpty())
        EdCodBordero->setText(fr.CodRetorno);
    // a borderô still missing now opens nothing again: the user closed the register
    lerBordero(false);
}

void TFrCaixaBordero::BuNovoClick()
{
    abrirCadastro(0);
}

void TFrCaixaBordero::BuEditarClick()
{
    abrirCadastro(codBordero());
}

const deposito::Lista &TFrCaixaBordero::pendentes() const
{
    return listas_->pendentes;
}

const deposito::Lista &TFrCaixaBordero::lote() const
{
    return listas_->lote;
}

void TFrCaixaBordero::BuListarClick()
{
    // Both dates must pass their own check before anything is cleared.
    if (!DtIni->conferir() || !DtFim->conferir()) return;
    listas_->esvaziar();
    // The pair flags an end date before the start date only when both are valid; when
    // PeriodosEmOrdem refuses, the lists are shown empty.
    if (!PeriodosEmOrdem({{DtIni->date().isValid() && DtFim->date().isValid() && DtFim->date() < DtIni->date(), DtFim}})) {
        listas_->atualizar();
        return;
    }
    try {
        deposito::Filtro f;
        // Situation and origin codes are looked up from the texts the combos show.
        f.codSit = deposito::codigoSituacao(DM().bd(), CbSituacaoLista->currentText());
        f.codOri = deposito::codigoOrigem(DM().bd(), CbListaOrigem->currentText());
        f.vencimentoIni = DtIni->date();
        f.vencimentoFim = DtFim->date();
        listas_->pendentes = deposito::listar(DM().bd(), f);
    } catch (const ErroBanco &e) {
        listas_->atualizar();
        MsgErro(e.mensagem());
        return;
    }
    listas_->atualizar();
    // Nothing found is reported; otherwise the group title names the situation, the list is
    // enabled and its first row selected.
    if (listas_->pendentes.empty()) {
        MsgNaoEncontrou();
        return;
    }
    GbPendentes->setTitle(QStringLiteral("Cheques na Situação: ") + CbSituacaoLista->currentText());
    listas_->habilitarPendentes(true);
    ListasLote::selecionar(GrPendentes, 0);
}

void TFrCaixaBordero::BuIncluirClick() { listas_->incluir(); }
void TFrCaixaBordero::BuExcluirClick() { listas_->excluir(); }
void TFrCaixaBordero::BuIncluirTodosClick() { listas_->incluirTodos(); }
void TFrCaixaBordero::BuExcluirTodosClick() { listas_->excluirTodos(); }

void TFrCaixaBordero::BuAlterarClick()
{
    // Opens the cheque screen on the selected pending cheque, then lists again with the same
    // filters so its changes show.
    if (listas_->pendentes.empty())
        return;
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Deposito");
    fr.IDCheque = QString::number(listas_->pendentes[size_t(listas_->linhaPendente())].id);
    fr.Tag = 1;
    telas().mostrar(fr);
    BuListarClick();
}

void TFrCaixaBordero::BuDescontarClick()
{
    // Checks run in this order: a lot to move, a destination text, the code lookups, distinct
    // situations, a saved borderô, the user's confirmation.
    if (listas_->lote.empty())
        return;
    EdDestino->setText(EdDestino->text().trimmed());
    if (EdDestino->text().isEmpty()) {
        dialogos().mensagem(QStringLiteral("Informe o Destino dos Cheques"), TituloDeposito, IconeMsg::Informacao);
        EdDestino->setFocus();
        return;
    }
    const int cod = codBordero();
    int codOrigem = 0, codDestino = 0, codFiltro = 0;
    bool existe = false;
    try {
        codFiltro = deposito::codigoSituacao(DM().bd(), CbSituacaoLista->currentText());
        codDestino = deposito::codigoSituacao(DM().bd(), CbSituacaoDestino->currentText());
        codOrigem = deposito::codigoOrigem(DM().bd(), CbListaOrigem->currentText());
        // A code of 0 or less is not looked up and counts as missing, so mensagemInexistente gets
        // that code.
        existe = cod > 0 && bordero::existe(DM().bd(), cod);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // Moving cheques into the situation they were listed from is refused.
    if (codFiltro == codDestino) {
        dialogos().mensagem(QStringLiteral("A situação de Destino tem que ser\ndiferente da situação de origem"), TituloDeposito,
                            IconeMsg::Informacao);
        CbSituacaoDestino->setFocus();
        return;
    }
    // the links must name a borderô that was saved
    if (!existe) {
        dialogos().mensagem(bordero::mensagemInexistente(cod), TituloDeposito, IconeMsg::Informacao);
        EdCodBordero->setFocus();
        return;
    }
    if (!ConfirmaAlteracao())
        return;

    const bordero::Resultado r =
        bordero::descontar(DM(), listas_->lote, cod, EdDestino->text(), codDestino,
                           codOrigem ? std::optional<int>(codOrigem) : std::nullopt, agora());
    // pulados holds indexes into the lot of cheques already in borderô cod; they are listed one
    // per line.
    if (!r.pulados.empty()) {
        QString lista;
        for (size_t i : r.pulados) {
            const deposito::LinhaDeposito &c = listas_->lote[i];
            lista += u'\n' + deposito::descricaoCheque(c);
        }
        dialogos().mensagem(QStringLiteral("Estes cheques já estão no borderô Nº %1 e não foram movidos:").arg(cod) + lista,
                            TituloDeposito, IconeMsg::Informacao);
    }
    if (const QString deixados = deposito::mensagemDeixados(listas_->lote, r.deixados); !deixados.isEmpty())
        dialogos().mensagem(deixados, TituloDeposito, IconeMsg::Informacao);
    // The error says how far it got, e.g. "3 de 5 cheques foram descontados antes do erro."
    if (r.erro) {
        const QString feito = r.depositados > 0
            ? QStringLiteral("%1 de %2 cheques foram descontados antes do erro.").arg(r.depositados).arg(listas_->lote.size())
            : QStringLiteral("Nenhum cheque foi descontado.");
        MsgErro(*r.erro + QStringLiteral("\n\n") + feito);
    }
    // The borderô is printed whenever at least one cheque moved, even after an error.
    if (r.depositados > 0)
        TFrCadBordero::ImprimirBordero(QString::number(cod), this);
    try {
        // The filter situations are refilled, then the list is rebuilt; focus goes to the pending
        // list if anything is left, else back to the borderô number.
        gradelote::preencherSituacoes(DM().bd(), CbSituacaoLista, true, SitPendente);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    BuListarClick();
    if (!listas_->pendentes.empty())
        GrPendentes->setFocus();
    else
        EdCodBordero->setFocus();
}

} // namespace keva
