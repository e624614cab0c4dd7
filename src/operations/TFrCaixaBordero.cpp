#include "operations/TFrCaixaBordero.h"

#include "cheques/Situacoes.h"
#include "cheques/TFrCheque.h"
#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "operations/GradeLote.h"
#include "operations/ModeloTabela.h"
#include "operations/TFrCadBordero.h"

#include <QComboBox>
#include <QDateEdit>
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

const QString TituloDeposito = QStringLiteral("Depósito");

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

QDateEdit *campoData(QWidget *pai, const char *nome)
{
    auto *d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setLocale(localeBR());
    return d;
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

    GbPendentes = new QGroupBox(QStringLiteral("Cheques Pendendentes"), this);
    GrPendentes = new QTableView(GbPendentes);
    GrPendentes->setObjectName(QStringLiteral("GrPendentes"));
    modPendentes_ = gradelote::criarModelo(pendentes_, this);
    gradelote::configurar(GrPendentes, modPendentes_);
    (new QVBoxLayout(GbPendentes))->addWidget(GrPendentes);

    BuIncluir = botao(this, QStringLiteral("Incluir"), "BuIncluir");
    BuIncluirTodos = botao(this, QStringLiteral("Incluir Todos"), "BuIncluirTodos");
    BuExcluirTodos = botao(this, QStringLiteral("Excluir Todos"), "BuExcluirTodos");
    BuExcluir = botao(this, QStringLiteral("Excluir"), "BuExcluir");
    BuAlterar = botao(this, QStringLiteral("Alterar"), "BuAlterar");
    EdTotalPendentes = new QLineEdit(this);
    EdTotalPendentes->setObjectName(QStringLiteral("EdTotalPendentes"));

    GbDescontar = new QGroupBox(QStringLiteral("Cheques para Descontar"), this);
    GrDescontar = new QTableView(GbDescontar);
    GrDescontar->setObjectName(QStringLiteral("GrDescontar"));
    modLote_ = gradelote::criarModelo(lote_, this);
    gradelote::configurar(GrDescontar, modLote_);
    (new QVBoxLayout(GbDescontar))->addWidget(GrDescontar);

    EdDestino = new QLineEdit(this);
    EdDestino->setObjectName(QStringLiteral("EdDestino"));
    EdDestino->setMaxLength(200);
    CbSituacaoDestino = new QComboBox(this);
    CbSituacaoDestino->setObjectName(QStringLiteral("CbSituacaoDestino"));
    EdTotalDescontar = new QLineEdit(this);
    EdTotalDescontar->setObjectName(QStringLiteral("EdTotalDescontar"));
    for (QLineEdit *e : {EdTotalPendentes, EdTotalDescontar}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(160);
    }
    BuDescontar = botao(this, QStringLiteral("Descontar"), "BuDescontar");
    BuFechar = botao(this, QStringLiteral("Fechar"), "BuFechar");

    auto *meio = new QHBoxLayout;
    for (QPushButton *b : {BuIncluir, BuIncluirTodos, BuExcluirTodos, BuExcluir, BuAlterar})
        meio->addWidget(b);
    meio->addStretch(1);
    meio->addWidget(new QLabel(QStringLiteral("Total"), this));
    meio->addWidget(EdTotalPendentes);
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
    resize(1100, 760);

    QWidget *ordem[] = {DtIni,     DtFim,          CbListaOrigem,  CbSituacaoLista, BuListar,  EdCodBordero,
                        GrPendentes, BuIncluir,    BuIncluirTodos, BuExcluirTodos,  BuExcluir, BuAlterar,
                        GrDescontar, EdDestino,    CbSituacaoDestino, BuDescontar,  BuFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(BuListar, &QPushButton::clicked, this, &TFrCaixaBordero::BuListarClick);
    connect(BuNovo, &QPushButton::clicked, this, &TFrCaixaBordero::BuNovoClick);
    connect(BuEditar, &QPushButton::clicked, this, &TFrCaixaBordero::BuEditarClick);
    connect(BuIncluir, &QPushButton::clicked, this, &TFrCaixaBordero::BuIncluirClick);
    connect(BuIncluirTodos, &QPushButton::clicked, this, &TFrCaixaBordero::BuIncluirTodosClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCaixaBordero::BuExcluirClick);
    connect(BuExcluirTodos, &QPushButton::clicked, this, &TFrCaixaBordero::BuExcluirTodosClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrCaixaBordero::BuAlterarClick);
    connect(BuDescontar, &QPushButton::clicked, this, &TFrCaixaBordero::BuDescontarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrPendentes, &QTableView::doubleClicked, this, [this] {
        if (BuIncluir->isEnabled())
            BuIncluirClick();
    });
    connect(GrDescontar, &QTableView::doubleClicked, this, [this] {
        if (BuExcluir->isEnabled())
            BuExcluirClick();
    });

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodBordero, [this] { EdCodBorderoEnter(); });
    foco_->aoSair(EdCodBordero, [this] { EdCodBorderoExit(); });
    NavegacaoTeclado::instalar(this);
}

void TFrCaixaBordero::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCaixaBordero::FormCreate()
{
    criada_ = true;
    try {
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
    habilitarPendentes(false);
    habilitarLote(false);
    EdDestino->clear();
    pendentes_.clear();
    lote_.clear();
    atualizarListas();
    GbPendentes->setTitle(QStringLiteral("Cheques Pendendentes"));
    try {
        gradelote::preencherOrigens(DM().bd(), CbListaOrigem);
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
        EdCodBordero->setText(localeBR().toString(bordero::ultimoNumero(DM().bd())));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrCaixaBordero::EdCodBorderoExit()
{
    lerBordero(true);
}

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
    auto &fr = telas().tela<TFrCadBordero>();
    fr.Tag = numero;
    telas().mostrar(fr);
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

void TFrCaixaBordero::habilitarPendentes(bool sim)
{
    for (QPushButton *b : {BuIncluir, BuIncluirTodos, BuAlterar})
        b->setEnabled(sim);
}

void TFrCaixaBordero::habilitarLote(bool sim)
{
    for (QPushButton *b : {BuExcluir, BuExcluirTodos, BuDescontar})
        b->setEnabled(sim);
}

void TFrCaixaBordero::atualizarListas()
{
    modPendentes_->recarregar();
    modLote_->recarregar();
    EdTotalPendentes->setText(deposito::total(pendentes_).formatCurrency());
    EdTotalDescontar->setText(deposito::total(lote_).formatCurrency());
}

void TFrCaixaBordero::BuListarClick()
{
    habilitarPendentes(false);
    habilitarLote(false);
    pendentes_.clear();
    lote_.clear();
    try {
        deposito::Filtro f;
        f.codSit = deposito::codigoSituacao(DM().bd(), CbSituacaoLista->currentText());
        f.codOri = deposito::codigoOrigem(DM().bd(), CbListaOrigem->currentText());
        f.vencimentoIni = DtIni->date();
        f.vencimentoFim = DtFim->date();
        pendentes_ = deposito::listar(DM().bd(), f);
    } catch (const ErroBanco &e) {
        atualizarListas();
        MsgErro(e.mensagem());
        return;
    }
    atualizarListas();
    if (pendentes_.empty()) {
        MsgNaoEncontrou();
        return;
    }
    GbPendentes->setTitle(QStringLiteral("Cheques na Situação: ") + CbSituacaoLista->currentText());
    habilitarPendentes(true);
    gradelote::selecionar(GrPendentes, 0);
}

void TFrCaixaBordero::mover(deposito::Lista &de, deposito::Lista &para, QTableView *grade)
{
    const int linha = grade->currentIndex().isValid() ? grade->currentIndex().row() : 0;
    const int destino = gradelote::mover(de, para, grade);
    if (destino < 0)
        return;
    atualizarListas();
    gradelote::selecionar(grade, linha);
    gradelote::selecionar(grade == GrPendentes ? GrDescontar : GrPendentes, destino);
}

void TFrCaixaBordero::BuIncluirClick()
{
    mover(pendentes_, lote_, GrPendentes);
    habilitarPendentes(!pendentes_.empty());
    habilitarLote(true);
}

void TFrCaixaBordero::BuExcluirClick()
{
    mover(lote_, pendentes_, GrDescontar);
    habilitarLote(!lote_.empty());
    habilitarPendentes(true);
}

void TFrCaixaBordero::BuIncluirTodosClick()
{
    const size_t n = pendentes_.size();
    for (size_t i = 0; i < n; ++i) {
        gradelote::selecionar(GrPendentes, 0);
        BuIncluirClick();
    }
}

void TFrCaixaBordero::BuExcluirTodosClick()
{
    const size_t n = lote_.size();
    for (size_t i = 0; i < n; ++i) {
        gradelote::selecionar(GrDescontar, 0);
        BuExcluirClick();
    }
}

void TFrCaixaBordero::BuAlterarClick()
{
    if (pendentes_.empty())
        return;
    const int linha = GrPendentes->currentIndex().isValid() ? GrPendentes->currentIndex().row() : 0;
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Deposito");
    fr.IDCheque = QString::number(pendentes_[size_t(qBound(0, linha, int(pendentes_.size()) - 1))].id);
    fr.Tag = 1;
    telas().mostrar(fr);
    BuListarClick();
}

void TFrCaixaBordero::BuDescontarClick()
{
    if (lote_.empty())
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
        existe = cod > 0 && bordero::existe(DM().bd(), cod);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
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
        bordero::descontar(DM(), lote_, cod, EdDestino->text(), codDestino,
                           codOrigem ? std::optional<int>(codOrigem) : std::nullopt, agora());
    if (!r.pulados.empty()) {
        QString lista;
        for (size_t i : r.pulados) {
            const deposito::LinhaDeposito &c = lote_[i];
            lista += QStringLiteral("\nCheque %1 - Banco %2, Agência %3, Conta %4 - %5")
                         .arg(c.cheque, c.banco, c.agencia, c.conta, c.valor.formatCurrency());
        }
        dialogos().mensagem(QStringLiteral("Estes cheques já estão no borderô Nº %1 e não foram movidos:").arg(cod) + lista,
                            TituloDeposito, IconeMsg::Informacao);
    }
    if (r.erro) {
        const QString feito = r.depositados > 0
            ? QStringLiteral("%1 de %2 cheques foram descontados antes do erro.").arg(r.depositados).arg(lote_.size())
            : QStringLiteral("Nenhum cheque foi descontado.");
        MsgErro(*r.erro + QStringLiteral("\n\n") + feito);
    }
    if (r.depositados > 0)
        TFrCadBordero::ImprimirBordero(QString::number(cod), this);
    try {
        gradelote::preencherSituacoes(DM().bd(), CbSituacaoLista, true, SitPendente);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    BuListarClick();
    if (!pendentes_.empty())
        GrPendentes->setFocus();
    else
        EdCodBordero->setFocus();
}

} // namespace keva
