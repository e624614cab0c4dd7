#include "common/cadastro/TFrCadastroGeral.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/IdentificadorSql.h"
#include "common/cadastro/Referencias.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "data/TDM.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

namespace {

// Width of a declared "TEXT(n)"; 0 when it has none.
int larguraDeclarada(const QString &tipo)
{
    static const QRegularExpression re(QStringLiteral(R"(\(\s*(\d+)\s*\))"));
    const auto m = re.match(tipo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

const QString textoIncluir = QStringLiteral("&Incluir");
const QString textoAlterar = QStringLiteral("&Alterar");

} // namespace

TFrCadastroGeral::TFrCadastroGeral(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadastroGeral"));
    setWindowTitle(QStringLiteral("Cadastro Geral"));
    setModal(true);

    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    EdCodigo->setToolTip(QStringLiteral("F3: localizar pelo nome"));
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdNome->setMinimumWidth(320);

    BuOk = new QPushButton(textoIncluir, this);
    BuOk->setObjectName(QStringLiteral("BuOk"));
    BuExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BuExcluir->setObjectName(QStringLiteral("BuExcluir"));
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    for (QPushButton *b : {BuOk, BuExcluir, BuCancelar, BuFechar})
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
    EdCodigo->setMaximumWidth(110);
    linhaCodigo->addWidget(EdCodigo);
    linhaCodigo->addStretch();
    campos->addRow(QStringLiteral("Código"), linhaCodigo);
    campos->addRow(QStringLiteral("Nome"), EdNome);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuOk);
    botoes->addWidget(BuExcluir);
    botoes->addWidget(BuCancelar);
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addSpacing(8);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EdCodigo, EdNome);
    setTabOrder(EdNome, BuOk);
    setTabOrder(BuOk, BuExcluir);
    setTabOrder(BuExcluir, BuCancelar);
    setTabOrder(BuCancelar, BuFechar);

    connect(BuOk, &QPushButton::clicked, this, &TFrCadastroGeral::BuOkClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadastroGeral::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadastroGeral::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadastroGeral::BuFecharClick);
    connect(AcLocalizar, &QAction::triggered, this, &TFrCadastroGeral::AcLocalizarExecute);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodigo, [this] { EdCodigoEnter(); });
    foco_->aoSair(EdCodigo, [this] { EdCodigoExit(); });
    NavegacaoTeclado::instalar(this);
    fecharLinha();
}

void TFrCadastroGeral::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCadastroGeral::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TFrCadastroGeral::fecharLinha()
{
    estado_ = Estado::Nenhum;
    codigoAberto_.clear();
    EdNome->clear();
    EdNome->setReadOnly(true);
    BuOk->setText(textoIncluir);
    BuOk->setEnabled(false);
    BuExcluir->setEnabled(false);
}

void TFrCadastroGeral::voltarAoCodigo()
{
    foco_->mover(EdCodigo);
    EdCodigoEnter();
}

bool TFrCadastroGeral::codigoInteiro()
{
    const Linhas l = DM().bd().consultar(QStringLiteral("SELECT %1, %2 FROM %3 WHERE 1 = 0")
                                             .arg(identificadorSql(Codigo), identificadorSql(Descricao),
                                                  identificadorSql(Tabela)));
    EdNome->setMaxLength(larguraDeclarada(l.tipoDeclarado(1)) > 0 ? larguraDeclarada(l.tipoDeclarado(1)) : 32767);
    const bool inteiro = l.tipoDeclarado(0).contains(QLatin1String("INT"), Qt::CaseInsensitive);
    const int largura = larguraDeclarada(l.tipoDeclarado(0));
    EdCodigo->setMaxLength(inteiro ? 9 : (largura > 0 ? largura : 32767));
    return inteiro;
}

void TFrCadastroGeral::FormShow()
{
    fecharLinha();
    try {
        codigoInteiro();
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    if (!CodRetorno.trimmed().isEmpty()) {
        EdCodigo->setText(CodRetorno.trimmed());
        CodRetorno.clear();
    } else {
        CodRetorno.clear();
        EdCodigoEnter();
    }
    EdCodigoExit();
    foco_->mover(EdNome);
}

void TFrCadastroGeral::FormClose()
{
    fecharLinha();
}

qint64 TFrCadastroGeral::proximoCodigo()
{
    const QString sql = QStringLiteral("select max( %1 ) as codigo from %2")
                            .arg(identificadorSql(Codigo), identificadorSql(Tabela))
                            .toUpper();
    return DM().bd().escalar(sql).inteiro() + 1;
}

void TFrCadastroGeral::EdCodigoEnter()
{
    fecharLinha();
    try {
        EdCodigo->setText(QString::number(proximoCodigo()));
    } catch (const ErroBanco &e) {
        EdCodigo->clear();
        MsgErro(e.mensagem());
    }
    EdCodigo->selectAll();
}

void TFrCadastroGeral::EdCodigoExit()
{
    const QString codigo = EdCodigo->text().trimmed();
    if (codigo.isEmpty())
        return;
    fecharLinha();
    try {
        const bool inteiro = codigoInteiro();
        bool ok = true;
        const qint64 n = codigo.toLongLong(&ok);
        if (inteiro && (!ok || n < 0)) {
            MsgSimples(QStringLiteral("O código deve ser um número inteiro."));
            voltarAoCodigo();
            return;
        }
        const Valor valor = inteiro ? Valor(n) : Valor(codigo);
        const Linhas l = DM().bd().consultar(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :valor ").arg(identificadorSql(Tabela), identificadorSql(Codigo)),
            Parametros().set(QStringLiteral("valor"), valor));
        EdNome->setReadOnly(false);
        BuOk->setEnabled(true);
        if (l.vazia()) {
            estado_ = Estado::Novo;
            codigoAberto_ = inteiro ? QString::number(n) : codigo;
            EdCodigo->setText(codigoAberto_);
            EdNome->clear();
        } else {
            estado_ = Estado::Editando;
            codigoAberto_ = l.valor(0, Codigo).texto().trimmed();
            EdNome->setText(l.valor(0, Descricao).texto().trimmed());
            BuOk->setText(textoAlterar);
            BuExcluir->setEnabled(true);
        }
    } catch (const ErroBanco &e) {
        fecharLinha();
        MsgErro(e.mensagem());
    }
}

void TFrCadastroGeral::BuOkClick()
{
    try {
        auto &bd = DM().bd();
        const bool inteiro = codigoInteiro();
        const Valor codigo = inteiro ? Valor(codigoAberto_.toLongLong()) : Valor(codigoAberto_);
        const Parametros p = Parametros().set(QStringLiteral("Codigo"), codigo)
                                 .set(QStringLiteral("Descricao"), EdNome->text());
        switch (estado_) {
        case Estado::Editando:
            if (!ConfirmaAlteracao()) {
                reject();
                return;
            }
            bd.executar(QStringLiteral("UPDATE %1 SET %2 = :Descricao WHERE %3 = :Codigo")
                            .arg(identificadorSql(Tabela), identificadorSql(Descricao), identificadorSql(Codigo)),
                        p);
            break;
        case Estado::Novo:
            if (EdNome->text().trimmed().isEmpty()) {
                MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
                foco_->mover(EdNome);
                return;
            }
            bd.executar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:Codigo, :Descricao)")
                            .arg(identificadorSql(Tabela), identificadorSql(Codigo), identificadorSql(Descricao)),
                        p);
            break;
        case Estado::Nenhum:
            reject();
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    CodRetorno = codigoAberto_;
    accept();
}

void TFrCadastroGeral::BuExcluirClick()
{
    if (estado_ != Estado::Editando)
        return;
    try {
        auto &bd = DM().bd();
        const Valor codigo = codigoInteiro() ? Valor(codigoAberto_.toLongLong()) : Valor(codigoAberto_);
        const QStringList usos = usosDoRegistro(bd, Tabela, codigo);
        if (!usos.isEmpty()) {
            MsgInformacao(textoExclusaoRecusada(usos), IconeMsg::Aviso);
            return;
        }
        if (!ConfirmaExclusao())
            return;
        bd.executar(QStringLiteral("DELETE FROM %1 WHERE %2 = :Codigo").arg(identificadorSql(Tabela), identificadorSql(Codigo)),
                    Parametros().set(QStringLiteral("Codigo"), codigo));
    } catch (const ErroBanco &e) {
        MsgErro(QStringLiteral("Não foi possível excluir o registro: %1").arg(e.mensagem()));
        return;
    }
    voltarAoCodigo();
}

void TFrCadastroGeral::BuCancelarClick()
{
    voltarAoCodigo();
}

void TFrCadastroGeral::BuFecharClick()
{
    reject();
}

void TFrCadastroGeral::AcLocalizarExecute()
{
    const QString cod = Pesquisar(Tabela, Codigo, Descricao, QStringLiteral("CadastroGeral"));
    if (cod.isEmpty())
        return;
    EdCodigo->setText(cod);
    EdCodigoExit();
    if (estado_ != Estado::Nenhum)
        foco_->mover(EdNome);
}

QString CadastroGeral(const QString &titulo, const QString &tabela, const QString &codigo, const QString &descricao,
                      const QString &codigoInicial, const QString &quemChamou)
{
    auto &fr = telas().tela<TFrCadastroGeral>();
    fr.setWindowTitle(titulo);
    fr.Tabela = tabela;
    fr.Codigo = codigo;
    fr.Descricao = descricao;
    fr.QuemChamou = quemChamou;
    fr.CodRetorno = codigoInicial;
    telas().mostrar(fr);
    return fr.CodRetorno;
}

} // namespace keva
