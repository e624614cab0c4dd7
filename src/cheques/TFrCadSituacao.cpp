#include "cheques/TFrCadSituacao.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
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

const QString textoIncluir = QStringLiteral("&Incluir");
const QString textoAlterar = QStringLiteral("&Alterar");
const QString modoMenu = QStringLiteral("Menu");

QComboBox *comboSimNao(QWidget *pai, const char *nome)
{
    auto *cb = new QComboBox(pai);
    cb->setObjectName(QLatin1String(nome));
    cb->addItems({QStringLiteral("Não"), QStringLiteral("Sim")}); // position = stored value
    return cb;
}

} // namespace

TFrCadSituacao::TFrCadSituacao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadSituacao"));
    setWindowTitle(QStringLiteral("Cadastro de Situação"));
    setModal(true);

    EdCodSit = new QLineEdit(this);
    EdCodSit->setObjectName(QStringLiteral("EdCodSit"));
    EdCodSit->setMaxLength(9);
    EdCodSit->setFixedWidth(90);
    EdCodSit->setToolTip(QStringLiteral("F3: localizar pelo nome"));
    TeclaNumerica::instalar(EdCodSit);
    EdDescSit = new QLineEdit(this);
    EdDescSit->setObjectName(QStringLiteral("EdDescSit"));
    EdDescSit->setMaxLength(50);
    CbDevolvido = comboSimNao(this, "CbDevolvido");
    CbCompensado = comboSimNao(this, "CbCompensado");
    CbLimite = comboSimNao(this, "CbLimite");

    BuOK = new QPushButton(textoIncluir, this);
    BuOK->setObjectName(QStringLiteral("BuOK"));
    BuNovo = new QPushButton(QStringLiteral("Novo"), this);
    BuNovo->setObjectName(QStringLiteral("BuNovo"));
    BuExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BuExcluir->setObjectName(QStringLiteral("BuExcluir"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    for (QPushButton *b : {BuOK, BuNovo, BuExcluir, BuFechar})
        b->setAutoDefault(false);

    AcLocalizar = new QAction(QStringLiteral("&Localizar"), EdCodSit);
    AcLocalizar->setObjectName(QStringLiteral("AcLocalizar"));
    AcLocalizar->setShortcut(QKeySequence(Qt::Key_F3));
    AcLocalizar->setShortcutContext(Qt::WidgetShortcut);
    EdCodSit->addAction(AcLocalizar);

    GrSituacoes = new QTableView(this);
    GrSituacoes->setObjectName(QStringLiteral("GrSituacoes"));
    modelo_ = new ModeloLinhas({{QStringLiteral("Cod"), QStringLiteral("Cod")},
                                {QStringLiteral("Situacao"), QStringLiteral("Situação")},
                                {QStringLiteral("Devolvidos"), QStringLiteral("Devolvidos")},
                                {QStringLiteral("Compensados"), QStringLiteral("Compensados")},
                                {QStringLiteral("Limite"), QStringLiteral("Limite")}},
                               this);
    ordem_ = configurarGrade(GrSituacoes, modelo_);
    GrSituacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrSituacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrSituacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    GrSituacoes->verticalHeader()->hide();
    GrSituacoes->verticalHeader()->setDefaultSectionSize(GrSituacoes->fontMetrics().height() + 6);
    GrSituacoes->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GrSituacoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrSituacoes->setColumnWidth(0, 50);
    for (int c = 2; c <= 4; ++c)
        GrSituacoes->setColumnWidth(c, 100);
    GrSituacoes->setMinimumSize(560, 220);

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    campos->addWidget(EdCodSit, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Situação"), this), 0, 1, 1, 3);
    campos->addWidget(EdDescSit, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Contabiliza Devolvidos"), this), 2, 1);
    campos->addWidget(CbDevolvido, 3, 1);
    campos->addWidget(new QLabel(QStringLiteral("Contabiliza Compensados"), this), 2, 2);
    campos->addWidget(CbCompensado, 3, 2);
    campos->addWidget(new QLabel(QStringLiteral("Contabiliza no Limite"), this), 2, 3);
    campos->addWidget(CbLimite, 3, 3);
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(2, 1);
    campos->setColumnStretch(3, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuNovo);
    botoes->addWidget(BuOK);
    botoes->addWidget(BuExcluir);
    botoes->addWidget(BuFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addSpacing(6);
    layout->addLayout(botoes);
    layout->addWidget(GrSituacoes, 1);

    setTabOrder(EdCodSit, EdDescSit);
    setTabOrder(EdDescSit, CbDevolvido);
    setTabOrder(CbDevolvido, CbCompensado);
    setTabOrder(CbCompensado, CbLimite);
    setTabOrder(CbLimite, BuOK);
    setTabOrder(BuOK, BuNovo);
    setTabOrder(BuNovo, BuExcluir);
    setTabOrder(BuExcluir, BuFechar);
    setTabOrder(BuFechar, GrSituacoes);

    connect(BuOK, &QPushButton::clicked, this, &TFrCadSituacao::BuOKClick);
    connect(BuNovo, &QPushButton::clicked, this, &TFrCadSituacao::BuNovoClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadSituacao::BuExcluirClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadSituacao::BuFecharClick);
    connect(GrSituacoes, &QTableView::doubleClicked, this, &TFrCadSituacao::GrSituacoesDblClick);
    connect(AcLocalizar, &QAction::triggered, this, &TFrCadSituacao::AcLocalizarExecute);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodSit, [this] { EdCodSitEnter(); });
    foco_->aoSair(EdCodSit, [this] { EdCodSitExit(); });
    NavegacaoTeclado::instalar(this);

    fecharLinha();
    ListarSituacoes();
}

void TFrCadSituacao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCadSituacao::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TFrCadSituacao::mostrarErro(const ErroBanco &e)
{
    MsgErro(e.mensagem());
}

void TFrCadSituacao::FormShow()
{
    CodRetorno.clear();
    foco_->mover(EdCodSit);
    EdCodSitEnter();
}

void TFrCadSituacao::FormClose()
{
    fecharLinha();
}

void TFrCadSituacao::ListarSituacoes()
{
    try {
        modelo_->carregar(listarSituacoes(DM().bd()));
        ordem_->limpar();
    } catch (const ErroBanco &e) {
        modelo_->fechar();
        mostrarErro(e);
    }
}

int TFrCadSituacao::quantidadeNaLista() const
{
    return ordem_->proxy()->rowCount();
}

QString TFrCadSituacao::textoNaLista(int linha, const QString &campo) const
{
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 0));
    return modelo_->valor(i.row(), campo).texto();
}

void TFrCadSituacao::fecharLinha()
{
    estado_ = Estado::Nenhum;
    atual_ = {};
    EdDescSit->clear();
    EdDescSit->setReadOnly(true);
    for (QComboBox *cb : {CbDevolvido, CbCompensado, CbLimite}) {
        cb->setCurrentIndex(0);
        cb->setEnabled(false);
    }
    BuOK->setText(textoIncluir);
    BuOK->setEnabled(false);
    BuNovo->setEnabled(false);
    BuExcluir->setEnabled(false);
}

void TFrCadSituacao::mostrarLinha()
{
    EdDescSit->setReadOnly(false);
    EdDescSit->setText(atual_.descricao);
    CbDevolvido->setCurrentIndex(atual_.inDevolvido);
    CbCompensado->setCurrentIndex(atual_.inCompensado);
    CbLimite->setCurrentIndex(atual_.inLimite);
    for (QComboBox *cb : {CbDevolvido, CbCompensado, CbLimite})
        cb->setEnabled(true);
    const bool editando = estado_ == Estado::Editando;
    BuOK->setText(editando ? textoAlterar : textoIncluir);
    BuOK->setEnabled(true);
    BuNovo->setEnabled(editando);
    BuExcluir->setEnabled(editando);
}

Situacao TFrCadSituacao::situacaoNaTela() const
{
    Situacao s = atual_;
    s.descricao = EdDescSit->text();
    s.inDevolvido = CbDevolvido->currentIndex() == 1 ? 1 : 0;
    s.inCompensado = CbCompensado->currentIndex() == 1 ? 1 : 0;
    s.inLimite = CbLimite->currentIndex() == 1 ? 1 : 0;
    return s;
}

void TFrCadSituacao::voltarAoCodigo()
{
    foco_->mover(EdCodSit);
    EdCodSitEnter();
}

void TFrCadSituacao::EdCodSitEnter()
{
    ListarSituacoes();
    fecharLinha();
    try {
        EdCodSit->setText(QString::number(proximoCodigoSituacao(DM().bd())));
    } catch (const ErroBanco &e) {
        EdCodSit->clear();
        mostrarErro(e);
    }
    EdCodSit->selectAll();
}

void TFrCadSituacao::EdCodSitExit()
{
    const QString texto = EdCodSit->text().trimmed();
    if (texto.isEmpty())
        return;
    fecharLinha();
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    if (!ok || codigo < 0) {
        MsgSimples(QStringLiteral("O código deve ser um número inteiro."));
        voltarAoCodigo();
        return;
    }
    try {
        if (const auto s = lerSituacao(DM().bd(), codigo)) {
            atual_ = *s;
            estado_ = Estado::Editando;
        } else {
            atual_ = Situacao{codigo, {}, 0, 0, 0};
            estado_ = Estado::Novo;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    EdCodSit->setText(QString::number(codigo));
    mostrarLinha();
}

void TFrCadSituacao::naoConfirmou()
{
    if (QuemChamou == modoMenu)
        voltarAoCodigo();
    else
        reject();
}

void TFrCadSituacao::BuOKClick()
{
    switch (estado_) {
    case Estado::Nenhum:
        naoConfirmou();
        return;
    case Estado::Editando: {
        if (!ConfirmaAlteracao()) {
            naoConfirmou();
            return;
        }
        const Situacao s = situacaoNaTela();
        try {
            alterarSituacao(DM().bd(), s);
        } catch (const ErroBanco &e) {
            mostrarErro(e);
            return;
        }
        atual_ = s;
        atual_.descricao = s.descricao.trimmed();
        CodRetorno = QString::number(s.codigo);
        ListarSituacoes();
        EdDescSit->setText(atual_.descricao);
        return; // the screen stays open on the situation saved
    }
    case Estado::Novo: {
        const Situacao s = situacaoNaTela();
        if (s.descricao.trimmed().isEmpty()) {
            MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
            foco_->mover(EdDescSit);
            return;
        }
        try {
            incluirSituacao(DM().bd(), s);
        } catch (const ErroBanco &e) {
            mostrarErro(e);
            return;
        }
        ListarSituacoes();
        CodRetorno = QString::number(s.codigo);
        accept();
        return;
    }
    }
}

void TFrCadSituacao::BuNovoClick()
{
    EdCodSit->clear();
    EdCodSitEnter();
    EdCodSitExit();
    foco_->mover(EdDescSit);
}

void TFrCadSituacao::BuExcluirClick()
{
    if (estado_ != Estado::Editando)
        return;
    const int codigo = atual_.codigo;
    try {
        // told at once, before the question, when the situation is in use
        QString motivo = motivoNaoExcluirSituacao(DM().bd(), codigo);
        if (motivo.isEmpty()) {
            if (!ConfirmaExclusao())
                return;
            motivo = excluirSituacao(DM().bd(), codigo);
        }
        if (!motivo.isEmpty()) {
            MsgInformacao(motivo, IconeMsg::Aviso);
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(QStringLiteral("Não foi possível excluir a situação: %1").arg(e.mensagem()));
        return;
    }
    voltarAoCodigo();
}

void TFrCadSituacao::BuFecharClick()
{
    reject();
}

void TFrCadSituacao::GrSituacoesDblClick()
{
    const QModelIndex atual = GrSituacoes->currentIndex();
    if (!atual.isValid())
        return;
    const QModelIndex i = ordem_->proxy()->mapToSource(atual);
    const QString codigo = modelo_->valor(i.row(), QStringLiteral("Cod")).texto();
    if (codigo.isEmpty())
        return;
    EdCodSit->setText(codigo);
    EdCodSitExit();
    QuemChamou = modoMenu;
    foco_->mover(EdDescSit);
}

void TFrCadSituacao::AcLocalizarExecute()
{
    const QString codigo = Pesquisar(QStringLiteral("SitCheque"), QStringLiteral("COD_SIT"), QStringLiteral("DESC_SIT"),
                                     QStringLiteral("FrCadSituacao"));
    if (codigo.isEmpty())
        return;
    EdCodSit->setText(codigo);
    EdCodSitExit();
    if (estado_ != Estado::Nenhum)
        foco_->mover(EdDescSit);
}

} // namespace keva
