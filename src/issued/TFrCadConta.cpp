#include "issued/TFrCadConta.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"
#include "issued/ChequesEmitidos.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace keva {

namespace {

const QString textoIncluir = QStringLiteral("&Incluir");
const QString textoAlterar = QStringLiteral("&Alterar");

QLineEdit *campo(QWidget *pai, const char *nome, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    return e;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrCadConta::TFrCadConta(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadConta"));
    setWindowTitle(QStringLiteral("Cadastro Geral"));
    setModal(true);

    EdCod = campo(this, "EdCod", 9);
    EdCod->setFixedWidth(90);
    EdCod->setToolTip(QStringLiteral("F3: localizar pelo correntista"));
    TeclaNumerica::instalar(EdCod);
    BuLocalizar = new QToolButton(this);
    BuLocalizar->setObjectName(QStringLiteral("BuLocalizar"));
    BuLocalizar->setText(QStringLiteral("..."));
    BuLocalizar->setToolTip(QStringLiteral("Localizar (F3)"));
    BuLocalizar->setFocusPolicy(Qt::NoFocus);
    EdNomeC = campo(this, "EdNomeC", 200);
    EdNomeC->setMinimumWidth(360);
    EdNomeBan = campo(this, "EdNomeBan", 200);
    EdAgencia = campo(this, "EdAgencia", 10);
    EdAgencia->setFixedWidth(110);
    EdConta = campo(this, "EdConta", 30);
    EdConta->setFixedWidth(200);

    BuSalvar = botao(this, "BuSalvar", textoIncluir);
    BuCancelar = botao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));
    BuExcluir = botao(this, "BuExcluir", QStringLiteral("&Excluir"));

    AcLocalizar = new QAction(QStringLiteral("&Localizar"), this);
    AcLocalizar->setObjectName(QStringLiteral("AcLocalizar"));
    AcLocalizar->setShortcut(QKeySequence(Qt::Key_F3));
    AcLocalizar->setShortcutContext(Qt::WindowShortcut);
    addAction(AcLocalizar);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(EdCod);
    linhaCodigo->addWidget(BuLocalizar);
    linhaCodigo->addStretch();
    campos->addRow(QStringLiteral("Código"), linhaCodigo);
    campos->addRow(QStringLiteral("Correntista"), EdNomeC);
    campos->addRow(QStringLiteral("Nome do Banco"), EdNomeBan);
    campos->addRow(QStringLiteral("Agência"), EdAgencia);
    campos->addRow(QStringLiteral("Número da Conta"), EdConta);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {BuSalvar, BuCancelar, BuFechar, BuExcluir})
        botoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addSpacing(8);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EdCod, EdNomeC);
    setTabOrder(EdNomeC, EdNomeBan);
    setTabOrder(EdNomeBan, EdAgencia);
    setTabOrder(EdAgencia, EdConta);
    setTabOrder(EdConta, BuSalvar);
    setTabOrder(BuSalvar, BuCancelar);
    setTabOrder(BuCancelar, BuFechar);
    setTabOrder(BuFechar, BuExcluir);

    connect(BuSalvar, &QPushButton::clicked, this, &TFrCadConta::BuSalvarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadConta::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadConta::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadConta::BuFecharClick);
    connect(BuLocalizar, &QToolButton::clicked, this, &TFrCadConta::AcLocalizarExecute);
    connect(AcLocalizar, &QAction::triggered, this, &TFrCadConta::AcLocalizarExecute);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCod, [this] { EdCodEnter(); });
    foco_->aoSair(EdCod, [this] { EdCodExit(); });
    NavegacaoTeclado::instalar(this);
    fecharLinha();
}

void TFrCadConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCadConta::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TFrCadConta::FormShow()
{
    EdCod->clear();
    voltarAoCodigo();
}

void TFrCadConta::FormClose()
{
    // closing discards what was not saved
    fecharLinha();
}

void TFrCadConta::fecharLinha()
{
    estado_ = Estado::Nenhum;
    codigo_ = 0;
    for (QLineEdit *e : {EdNomeC, EdNomeBan, EdAgencia, EdConta}) {
        e->clear();
        e->setReadOnly(true);
    }
    BuSalvar->setText(textoIncluir);
    BuSalvar->setEnabled(false);
    BuExcluir->setEnabled(false);
}

void TFrCadConta::voltarAoCodigo()
{
    foco_->mover(EdCod);
    EdCodEnter();
}

void TFrCadConta::EdCodEnter()
{
    fecharLinha();
    try {
        EdCod->setText(QString::number(emitidos::proximoCodigoConta(DM().bd())));
    } catch (const ErroBanco &e) {
        EdCod->clear();
        MsgErro(e.mensagem());
    }
    EdCod->selectAll();
}

void TFrCadConta::EdCodExit()
{
    const QString texto = EdCod->text().trimmed();
    if (texto.isEmpty())
        return;
    fecharLinha();
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok || codigo < 0 || codigo > std::numeric_limits<int>::max()) {
        MsgSimples(QStringLiteral("O código deve ser um número inteiro."));
        voltarAoCodigo();
        return;
    }
    std::optional<emitidos::Conta> c;
    try {
        c = emitidos::lerConta(DM().bd(), codigo);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    codigo_ = codigo;
    EdCod->setText(QString::number(codigo));
    for (QLineEdit *e : {EdNomeC, EdNomeBan, EdAgencia, EdConta})
        e->setReadOnly(false);
    BuSalvar->setEnabled(true);
    if (c) {
        estado_ = Estado::Editando;
        EdNomeC->setText(c->correntista.trimmed());
        EdNomeBan->setText(c->banco);
        EdAgencia->setText(c->agencia);
        EdConta->setText(c->numero);
        BuSalvar->setText(textoAlterar);
        BuExcluir->setEnabled(true);
    } else {
        estado_ = Estado::Novo;
    }
}

void TFrCadConta::BuSalvarClick()
{
    const emitidos::Conta c{codigo_, EdNomeC->text(), EdNomeBan->text(), EdAgencia->text(), EdConta->text()};
    try {
        switch (estado_) {
        case Estado::Nenhum:
            reject();
            return;
        case Estado::Editando:
            if (!ConfirmaAlteracao()) {
                reject();
                return;
            }
            emitidos::gravarConta(DM().bd(), c, false);
            break;
        case Estado::Novo:
            if (c.correntista.trimmed().isEmpty()) {
                MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
                foco_->mover(EdNomeC);
                return;
            }
            emitidos::gravarConta(DM().bd(), c, true);
            break;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    CodRetorno = QString::number(c.codigo);
    accept();
}

void TFrCadConta::BuExcluirClick()
{
    if (estado_ != Estado::Editando || !ConfirmaExclusao())
        return;
    try {
        emitidos::excluirConta(DM().bd(), codigo_);
    } catch (const ErroBanco &e) {
        // an account with issued cheques: the database refuses
        MsgErro(e.mensagem());
        return;
    }
    voltarAoCodigo();
}

void TFrCadConta::BuCancelarClick()
{
    voltarAoCodigo();
}

void TFrCadConta::BuFecharClick()
{
    reject();
}

void TFrCadConta::AcLocalizarExecute()
{
    const QString codigo = Pesquisar(Tabela, Chave, Descricao, QStringLiteral("CadastroConta"));
    if (codigo.isEmpty())
        return;
    EdCod->setText(codigo);
    EdCodExit();
    if (estado_ != Estado::Nenhum)
        foco_->mover(EdNomeC);
}

} // namespace keva
