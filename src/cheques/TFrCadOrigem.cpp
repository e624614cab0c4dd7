#include "cheques/TFrCadOrigem.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

namespace {

const QString textoIncluir = QStringLiteral("&Incluir");
const QString textoAlterar = QStringLiteral("&Alterar");

} // namespace

TFrCadOrigem::TFrCadOrigem(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadOrigem"));
    setWindowTitle(QStringLiteral("Cadastro de Origem"));
    setModal(true);

    EdCodOri = new QLineEdit(this);
    EdCodOri->setObjectName(QStringLiteral("EdCodOri"));
    EdCodOri->setMaxLength(9);
    EdCodOri->setFixedWidth(90);
    EdCodOri->setToolTip(QStringLiteral("F3: localizar pelo nome"));
    TeclaNumerica::instalar(EdCodOri);
    BuLocalizar = new QToolButton(this);
    BuLocalizar->setObjectName(QStringLiteral("BuLocalizar"));
    BuLocalizar->setText(QStringLiteral("..."));
    BuLocalizar->setToolTip(QStringLiteral("Localizar (F3)"));
    BuLocalizar->setFocusPolicy(Qt::NoFocus);
    EdDescOri = new QLineEdit(this);
    EdDescOri->setObjectName(QStringLiteral("EdDescOri"));
    EdDescOri->setMaxLength(50);
    EdDescOri->setMinimumWidth(340);
    EdObsOri = new QLineEdit(this);
    EdObsOri->setObjectName(QStringLiteral("EdObsOri"));
    EdObsOri->setMaxLength(240);

    BuOK = new QPushButton(textoIncluir, this);
    BuOK->setObjectName(QStringLiteral("BuOK"));
    BuExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BuExcluir->setObjectName(QStringLiteral("BuExcluir"));
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    for (QPushButton *b : {BuOK, BuExcluir, BuCancelar, BuFechar})
        b->setAutoDefault(false);

    AcLocalizar = new QAction(QStringLiteral("&Localizar"), this);
    AcLocalizar->setObjectName(QStringLiteral("AcLocalizar"));
    AcLocalizar->setShortcut(QKeySequence(Qt::Key_F3));
    AcLocalizar->setShortcutContext(Qt::WindowShortcut);
    addAction(AcLocalizar);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(EdCodOri);
    linhaCodigo->addWidget(BuLocalizar);
    linhaCodigo->addStretch();
    campos->addRow(QStringLiteral("Código"), linhaCodigo);
    campos->addRow(QStringLiteral("Origem"), EdDescOri);
    campos->addRow(QStringLiteral("Observação"), EdObsOri);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuOK);
    botoes->addWidget(BuExcluir);
    botoes->addWidget(BuCancelar);
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addSpacing(8);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EdCodOri, EdDescOri);
    setTabOrder(EdDescOri, EdObsOri);
    setTabOrder(EdObsOri, BuOK);
    setTabOrder(BuOK, BuExcluir);
    setTabOrder(BuExcluir, BuCancelar);
    setTabOrder(BuCancelar, BuFechar);

    connect(BuOK, &QPushButton::clicked, this, &TFrCadOrigem::BuOKClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadOrigem::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadOrigem::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadOrigem::BuFecharClick);
    connect(BuLocalizar, &QToolButton::clicked, this, &TFrCadOrigem::AcLocalizarExecute);
    connect(AcLocalizar, &QAction::triggered, this, &TFrCadOrigem::AcLocalizarExecute);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodOri, [this] { EdCodOriEnter(); });
    foco_->aoSair(EdCodOri, [this] { EdCodOriExit(); });
    NavegacaoTeclado::instalar(this);
    fecharLinha();
}

void TFrCadOrigem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCadOrigem::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TFrCadOrigem::FormShow()
{
    CodRetorno.clear();
    EdCodOriEnter();
    EdCodOriExit();
    foco_->mover(EdDescOri);
}

void TFrCadOrigem::FormClose()
{
    fecharLinha();
}

void TFrCadOrigem::fecharLinha()
{
    estado_ = Estado::Nenhum;
    codigo_ = 0;
    EdDescOri->clear();
    EdObsOri->clear();
    EdDescOri->setReadOnly(true);
    EdObsOri->setReadOnly(true);
    BuOK->setText(textoIncluir);
    BuOK->setEnabled(false);
    BuExcluir->setEnabled(false);
}

void TFrCadOrigem::voltarAoCodigo()
{
    foco_->mover(EdCodOri);
    EdCodOriEnter();
}

void TFrCadOrigem::EdCodOriEnter()
{
    fecharLinha();
    try {
        EdCodOri->setText(QString::number(proximoCodigoOrigem(DM().bd())));
    } catch (const ErroBanco &e) {
        EdCodOri->clear();
        MsgErro(e.mensagem());
    }
    EdCodOri->selectAll();
}

void TFrCadOrigem::EdCodOriExit()
{
    const QString texto = EdCodOri->text().trimmed();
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
    std::optional<Origem> o;
    try {
        o = lerOrigem(DM().bd(), codigo);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    codigo_ = codigo;
    EdCodOri->setText(QString::number(codigo));
    EdDescOri->setReadOnly(false);
    EdObsOri->setReadOnly(false);
    BuOK->setEnabled(true);
    if (o) {
        estado_ = Estado::Editando;
        EdDescOri->setText(o->descricao);
        EdObsOri->setText(o->observacao);
        BuOK->setText(textoAlterar);
        BuExcluir->setEnabled(true);
    } else {
        estado_ = Estado::Novo;
    }
}

void TFrCadOrigem::BuOKClick()
{
    const Origem o{codigo_, EdDescOri->text(), EdObsOri->text()};
    try {
        switch (estado_) {
        case Estado::Nenhum:
            reject();
            return;
        case Estado::Editando:
            if (!ConfirmaAlteracao()) {
                if (QuemChamou.compare(QLatin1String("MENU"), Qt::CaseInsensitive) == 0)
                    voltarAoCodigo();
                else
                    reject();
                return;
            }
            alterarOrigem(DM().bd(), o);
            break;
        case Estado::Novo:
            if (o.descricao.trimmed().isEmpty()) {
                MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
                foco_->mover(EdDescOri);
                return;
            }
            incluirOrigem(DM().bd(), o);
            break;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    CodRetorno = QString::number(o.codigo);
    accept();
}

void TFrCadOrigem::BuExcluirClick()
{
    if (estado_ != Estado::Editando)
        return;
    try {
        QString motivo = motivoNaoExcluirOrigem(DM().bd(), codigo_);
        if (motivo.isEmpty()) {
            if (!ConfirmaExclusao())
                return;
            motivo = excluirOrigem(DM().bd(), codigo_);
        }
        if (!motivo.isEmpty()) {
            MsgInformacao(motivo, IconeMsg::Aviso);
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(QStringLiteral("Não foi possível excluir a origem: %1").arg(e.mensagem()));
        return;
    }
    voltarAoCodigo();
}

void TFrCadOrigem::BuCancelarClick()
{
    voltarAoCodigo();
}

void TFrCadOrigem::BuFecharClick()
{
    reject();
}

void TFrCadOrigem::AcLocalizarExecute()
{
    const QString codigo = Pesquisar(QStringLiteral("ORIGEM"), QStringLiteral("COD_ORI"), QStringLiteral("DESC_ORI"),
                                     QStringLiteral("FrCadOrigem"));
    if (codigo.isEmpty())
        return;
    EdCodOri->setText(codigo);
    EdCodOriExit();
    if (estado_ != Estado::Nenhum)
        foco_->mover(EdDescOri);
}

} // namespace keva
