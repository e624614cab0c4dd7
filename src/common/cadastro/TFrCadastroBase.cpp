/*
 * Drives the register screens' row cycle through the Estado held in estado_. Each screen is in
 * Nenhum, Novo or Editando, and every change passes through fecharLinha() or abrirLinha(), which
 * refresh the fields and the buttons. Focus events on the code field start the cycle.
 * CodigoEnter() closes the row and proposes a code. CodigoExit() validates and reads it, then
 * opens the row as Editando or Novo. The button handlers then call the subclass's virtual hooks in
 * a fixed order. Each hook may throw ErroBanco, which is caught here and shown.
 */
#include "common/cadastro/TFrCadastroBase.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "data/BancoDados.h"

#include <QAction>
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

TFrCadastroBase::TFrCadastroBase(const QString &nome, const QString &titulo, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setModal(true);

    // The OK button starts as "&Incluir". atualizarBotoes() renames it by state.
    BuOK = criarBotao(textoIncluir, QStringLiteral("BuOK"));
    BuExcluir = criarBotao(QStringLiteral("&Excluir"), QStringLiteral("BuExcluir"));
    BuCancelar = criarBotao(QStringLiteral("&Cancelar"), QStringLiteral("BuCancelar"));
    BuFechar = criarBotao(QStringLiteral("&Fechar"), QStringLiteral("BuFechar"));
    connect(BuOK, &QPushButton::clicked, this, &TFrCadastroBase::BuOKClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadastroBase::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadastroBase::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadastroBase::BuFecharClick);

    foco_ = new EventosFoco(this);
    NavegacaoTeclado::instalar(this);
}

QPushButton *TFrCadastroBase::criarBotao(const QString &texto, const QString &nome)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // Without auto-default, Enter in a field does not click a button, so the keyboard navigation
    // can use Enter to move between fields.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *TFrCadastroBase::criarCampo(const QString &nome, int largura)
{
    auto *ed = new QLineEdit(this);
    ed->setObjectName(nome);
    ed->setMaxLength(largura);
    return ed;
}

QLineEdit *TFrCadastroBase::criarCampoCodigo(const QString &nome, bool numerico)
{
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(nome);
    if (numerico) {
        // At most 9 digits, so a typed code stays below 10^9.
        codigo_->setMaxLength(9);
        codigo_->setFixedWidth(90);
        TeclaNumerica::instalar(codigo_);
    }
    // Focus entering the code field proposes a new code, and focus leaving it reads the row.
    foco_->aoEntrar(codigo_, [this] { CodigoEnter(); });
    foco_->aoSair(codigo_, [this] { CodigoExit(); });
    return codigo_;
}

void TFrCadastroBase::usarLocalizar(const QString &tabela, const QString &chave, const QString &nome,
                                    const QString &quem, bool comBotao, bool soNoCodigo)
{
    definirPesquisa(tabela, chave, nome, quem);
    // A second call only replaces the search target. The action and button are created once.
    if (AcLocalizar)
        return;
    // With soNoCodigo and a code field, the action belongs to the code field and F3 works only
    // there. Otherwise F3 works anywhere in the window, and the dialog's context menu lists the
    // action.
    QWidget *dono = soNoCodigo && codigo_ ? static_cast<QWidget *>(codigo_) : this;
    AcLocalizar = new QAction(QStringLiteral("&Localizar"), dono);
    AcLocalizar->setObjectName(QStringLiteral("AcLocalizar"));
    AcLocalizar->setShortcut(QKeySequence(Qt::Key_F3));
    AcLocalizar->setShortcutContext(soNoCodigo ? Qt::WidgetShortcut : Qt::WindowShortcut);
    dono->addAction(AcLocalizar);
    if (!soNoCodigo)
        setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(AcLocalizar, &QAction::triggered, this, &TFrCadastroBase::AcLocalizarExecute);
    if (codigo_)
        codigo_->setToolTip(QStringLiteral("F3: localizar pelo nome"));
    // The button is only created and connected here. Whoever wants it on screen must place it in
    // the layout.
    if (comBotao) {
        BuLocalizar = new QToolButton(this);
        BuLocalizar->setObjectName(QStringLiteral("BuLocalizar"));
        BuLocalizar->setText(QStringLiteral("..."));
        BuLocalizar->setToolTip(QStringLiteral("Localizar (F3)"));
        BuLocalizar->setFocusPolicy(Qt::NoFocus);
        connect(BuLocalizar, &QToolButton::clicked, this, &TFrCadastroBase::AcLocalizarExecute);
    }
}

void TFrCadastroBase::definirPesquisa(const QString &tabela, const QString &chave, const QString &nome,
                                      const QString &quem)
{
    pesquisa_[0] = tabela;
    pesquisa_[1] = chave;
    pesquisa_[2] = nome;
    pesquisa_[3] = quem;
}

void TFrCadastroBase::montar(QLayout *campos, const QList<QPushButton *> &botoes, QWidget *grade)
{
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    for (QPushButton *b : botoes)
        linha->addWidget(b);
    // Only the listed base buttons stay visible.
    for (QPushButton *b : {BuOK, BuExcluir, BuCancelar, BuFechar})
        if (!botoes.contains(b))
            b->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addSpacing(8);
    layout->addLayout(linha);
    if (grade)
        layout->addWidget(grade, 1);
    else
        layout->setSizeConstraint(QLayout::SetFixedSize);
    // the fields keep the order they were created in; the buttons follow
    QWidget *anterior = nullptr;
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Skipped: widgets that take no focus, every push button (given their own order below) and
        // the grid (put last).
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QPushButton *>(w) || w == grade)
            continue;
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }
    for (QPushButton *b : botoes) {
        if (anterior)
            setTabOrder(anterior, b);
        anterior = b;
    }
    if (grade && anterior)
        setTabOrder(anterior, grade);
    // The screen starts with no open row: the fields are cleared and disabled, and OK and Excluir
    // are off.
    fecharLinha();
}

void TFrCadastroBase::fixarTextoOK(const QString &texto)
{
    textoOKFixo_ = texto;
    atualizarBotoes();
}

void TFrCadastroBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A non-spontaneous show comes from the program showing the dialog, not from the window system
    // re-exposing it, so FormShow() runs once per showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrCadastroBase::done(int resultado)
{
    // Every way of closing passes through done(), so accept, reject and Esc all leave the row
    // closed.
    FormClose();
    QDialog::done(resultado);
}

void TFrCadastroBase::FormShow()
{
    // CodRetorno starts empty, so a screen closed without saving hands back "".
    CodRetorno.clear();
    if (codigo_) {
        foco_->mover(codigo_);
        CodigoEnter();
    }
}

void TFrCadastroBase::FormClose()
{
    fecharLinha();
}

void TFrCadastroBase::mostrarErro(const ErroBanco &e)
{
    MsgErro(e.mensagem());
}

void TFrCadastroBase::atualizarBotoes()
{
    const bool editando = estado_ == Estado::Editando;
    if (!textoOKFixo_.isEmpty())
        BuOK->setText(textoOKFixo_);
    else
        BuOK->setText(editando ? textoAlterar : textoIncluir);
    // OK is off with no open row, and Excluir only works on a row read from the database.
    BuOK->setEnabled(estado_ != Estado::Nenhum);
    BuExcluir->setEnabled(editando);
}

void TFrCadastroBase::fecharLinha()
{
    estado_ = Estado::Nenhum;
    codigoAberto_.clear();
    limparCampos();
    habilitarCampos(false);
    atualizarBotoes();
}

void TFrCadastroBase::abrirLinha(Estado e)
{
    estado_ = e;
    habilitarCampos(e != Estado::Nenhum);
    atualizarBotoes();
}

void TFrCadastroBase::voltarAoCodigo()
{
    if (!codigo_)
        return;
    foco_->mover(codigo_);
    CodigoEnter();
}

void TFrCadastroBase::CodigoEnter()
{
    // Runs before fecharLinha(), so a subclass can reload data that the cleared fields depend on.
    aoEntrarCodigo();
    fecharLinha();
    try {
        // If proximoCodigo() throws, the field is left empty and the error shown. selectAll()
        // still runs, so typing replaces whatever the field holds.
        codigo_->setText(QString::number(proximoCodigo()));
    } catch (const ErroBanco &e) {
        codigo_->clear();
        mostrarErro(e);
    }
    codigo_->selectAll();
}

bool TFrCadastroBase::codigoValido(QString &codigo)
{
    bool ok = false;
    // The conversion fails for letters, empty text or values beyond qint64, so all of these are
    // refused. "007" becomes "7", and "-1" is refused.
    const qint64 n = codigo.toLongLong(&ok);
    if (!ok || n < 0) {
        MsgSimples(QStringLiteral("O código deve ser um número inteiro."));
        return false;
    }
    codigo = QString::number(n);
    return true;
}

void TFrCadastroBase::CodigoExit()
{
    QString codigo = codigo_->text().trimmed();
    // An empty code leaves the screen as it is, so tabbing past an empty field opens nothing.
    if (codigo.isEmpty())
        return;
    // The row is closed before reading, so lerRegistro() always starts from cleared fields.
    fecharLinha();
    if (!codigoValido(codigo)) {
        voltarAoCodigo();
        return;
    }
    bool achou = false;
    try {
        achou = lerRegistro(codigo);
    } catch (const ErroBanco &e) {
        // Closed again because a read that failed part-way may have filled some fields.
        fecharLinha();
        mostrarErro(e);
        return;
    }
    codigoAberto_ = codigo;
    // The field shows the normalised code, so "007" typed shows as "7".
    codigo_->setText(codigo);
    abrirLinha(achou ? Estado::Editando : Estado::Novo);
}

void TFrCadastroBase::abrirCodigo(const QString &codigo)
{
    if (codigo.isEmpty() || !codigo_)
        return;
    codigo_->setText(codigo);
    CodigoExit();
    // Focus moves only when the code opened a row. A refused code leaves it in the code field.
    if (estado_ != Estado::Nenhum)
        foco_->mover(primeiroCampo());
}

void TFrCadastroBase::aposGravar()
{
    CodRetorno = codigoAberto_;
    accept();
}

void TFrCadastroBase::BuOKClick()
{
    if (estado_ != Estado::Nenhum) {
        // Runs for both Novo and Editando before anything is asked or saved, so a bad value never
        // reaches the question.
        if (QWidget *invalido = campoInvalido()) {
            foco_->mover(invalido);
            return;
        }
    }
    try {
        switch (estado_) {
        case Estado::Nenhum:
            // With no open row, OK means "nothing to save", and naoConfirmou() closes by default.
            naoConfirmou();
            return;
        case Estado::Editando:
            if (!ConfirmaAlteracao()) {
                naoConfirmou();
                return;
            }
            gravar();
            break;
        case Estado::Novo:
            if (QWidget *falta = campoEmFalta()) {
                foco_->mover(falta);
                return;
            }
            gravar();
            break;
        }
    } catch (const ErroBanco &e) {
        mostrarErro(e);
        return;
    }
    // Reached only when gravar() returned normally. A thrown error or a refused check leaves the
    // row open for correcting.
    aposGravar();
}

void TFrCadastroBase::BuExcluirClick()
{
    if (estado_ != Estado::Editando)
        return;
    try {
        // told at once, before the question, when the row is in use
        QString motivo = motivoNaoExcluir();
        if (motivo.isEmpty()) {
            if (!ConfirmaExclusao())
                return;
            motivo = excluirRegistro();
        }
        // A non-empty reason, whether from the pre-check or from excluirRegistro() itself, is
        // shown as a warning, and the row stays open.
        if (!motivo.isEmpty()) {
            MsgInformacao(motivo, IconeMsg::Aviso);
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(QStringLiteral("Não foi possível excluir o registro: %1").arg(e.mensagem()));
        return;
    }
    // Runs only after a deletion with no reason and no error. By default it returns to the code
    // field for the next row.
    aposExcluir();
}

void TFrCadastroBase::BuCancelarClick()
{
    if (codigo_)
        voltarAoCodigo();
    else
        reject();
}

void TFrCadastroBase::BuFecharClick()
{
    reject();
}

void TFrCadastroBase::AcLocalizarExecute()
{
    if (pesquisa_[0].isEmpty())
        return;
    // Pesquisar() returns "" when the lookup is cancelled, and abrirCodigo() ignores "", so
    // cancelling changes nothing.
    abrirCodigo(Pesquisar(pesquisa_[0], pesquisa_[1], pesquisa_[2], pesquisa_[3]));
}

} // namespace keva
