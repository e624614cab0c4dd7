/*
 * The register screen for the business's bank accounts, on the shared register base: the
 * constructor lays out the code, holder, bank, branch and account-number fields and hands the
 * buttons to the base, and the overrides supply what the base needs for each step. New codes come
 * from the issued-cheque data functions. A read fills the four fields from the stored account.
 * Saving builds a Conta from the open code and the fields and inserts it only when the base state
 * is Novo. Deleting leaves it to the database to refuse an account that is still in use.
 */
#include "issued/TFrCadConta.h"

#include "common/ui/Dialogos.h"
#include "data/TDM.h"
#include "issued/ChequesEmitidos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

namespace keva {

namespace {

QLineEdit *campo(QWidget *pai, const char *nome, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    return e;
}

} // namespace

TFrCadConta::TFrCadConta(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadConta"), QStringLiteral("Cadastro Geral"), parent)
{
    EdCod = criarCampoCodigo(QStringLiteral("EdCod"));
    EdCod->setToolTip(QStringLiteral("F3: localizar pelo correntista"));
    usarLocalizar(Tabela, Chave, Descricao, QStringLiteral("CadastroConta"));
    EdNomeC = campo(this, "EdNomeC", 200);
    EdNomeC->setMinimumWidth(360);
    EdNomeBan = campo(this, "EdNomeBan", 200);
    EdAgencia = campo(this, "EdAgencia", 10);
    EdAgencia->setFixedWidth(110);
    EdConta = campo(this, "EdConta", 30);
    EdConta->setFixedWidth(200);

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
    montar(campos, {BuOK, BuCancelar, BuFechar, BuExcluir});
}

qint64 TFrCadConta::proximoCodigo()
{
    return emitidos::proximoCodigoConta(DM().bd());
}

bool TFrCadConta::codigoValido(QString &codigo)
{
    // COD_CON is an INTEGER column of the old base: a code beyond it is refused
    if (!TFrCadastroBase::codigoValido(codigo))
        return false;
    // The base check has passed, so the text is a number, but it may still be too large for an
    // int: "3000000000" is above 2147483647 and is refused here, with a message, before any read.
    if (codigo.toLongLong() > std::numeric_limits<int>::max()) {
        MsgSimples(QStringLiteral("O código deve ser um número inteiro."));
        return false;
    }
    return true;
}

bool TFrCadConta::lerRegistro(const QString &codigo)
{
    // Returns false when no account has this code, and the fields are left as they were.
    const auto c = emitidos::lerConta(DM().bd(), codigo.toLongLong());
    if (!c)
        return false;
    // Only the holder name is trimmed on load; the other three are shown exactly as stored.
    EdNomeC->setText(c->correntista.trimmed());
    EdNomeBan->setText(c->banco);
    EdAgencia->setText(c->agencia);
    EdConta->setText(c->numero);
    return true;
}

void TFrCadConta::limparCampos()
{
    for (QLineEdit *e : {EdNomeC, EdNomeBan, EdAgencia, EdConta})
        e->clear();
}

void TFrCadConta::habilitarCampos(bool sim)
{
    for (QLineEdit *e : {EdNomeC, EdNomeBan, EdAgencia, EdConta})
        e->setReadOnly(!sim);
}

QWidget *TFrCadConta::campoEmFalta()
{
    // Only the holder name is required, so bank, branch and number may be saved blank; the field
    // returned is the one the base sends the focus to.
    if (!EdNomeC->text().trimmed().isEmpty())
        return nullptr;
    MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
    return EdNomeC;
}

void TFrCadConta::gravar()
{
    const emitidos::Conta c{codigoAberto().toLongLong(), EdNomeC->text(), EdNomeBan->text(), EdAgencia->text(),
                            EdConta->text()};
    // The last argument asks for an insert only when the base state is Novo; every other state
    // updates the account with this code.
    emitidos::gravarConta(DM().bd(), c, estado() == Estado::Novo);
}

QString TFrCadConta::excluirRegistro()
{
    // an account that still has issued cheques: the database refuses (ErroBanco, shown)
    emitidos::excluirConta(DM().bd(), codigoAberto().toLongLong());
    // Reached only when excluirConta did not throw; an ErroBanco leaves before this return.
    return {};
}

} // namespace keva
