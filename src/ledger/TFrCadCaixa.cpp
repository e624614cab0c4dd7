/*
 * Cash register form built on TFrCadastroBase. The base drives the code field, the lookup and the
 * OK/Cancel/Delete flow, and calls these overrides to read, clear, lock, validate, save and delete
 * one cash register through the caixas functions. numConta_ is carried from lerRegistro to gravar,
 * so a save writes back the value that was read. Whether gravar inserts or updates depends on the
 * base's estado().
 */
#include "ledger/TFrCadCaixa.h"

#include "common/ui/Dialogos.h"
#include "data/TDM.h"
#include "ledger/Caixas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace keva {

TFrCadCaixa::TFrCadCaixa(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadCaixa"), QStringLiteral("Cadastra Caixa/Conta"), parent)
{
    EdCodCaixa = criarCampoCodigo(QStringLiteral("EdCodCaixa"));
    // Codes are limited to 5 characters. The lookup searches MOV_CAIXA by COD_CAIXA and shows
    // DESC_CAIXA.
    EdCodCaixa->setMaxLength(5);
    usarLocalizar(QStringLiteral("MOV_CAIXA"), QStringLiteral("COD_CAIXA"), QStringLiteral("DESC_CAIXA"),
                  QStringLiteral("FrCadCaixa"));
    EdDescCaixa = criarCampo(QStringLiteral("EdDescCaixa"), 250);
    EdDescCaixa->setMinimumWidth(340);
    EdSaldoInicial = criarCampo(QStringLiteral("EdSaldoInicial"), 20);
    EdSaldoInicial->setAlignment(Qt::AlignRight);
    EdSaldoInicial->setFixedWidth(140);
    EdObsCaixa = criarCampo(QStringLiteral("EdObsCaixa"), 250);
    fixarTextoOK(QStringLiteral("&OK"));

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(EdCodCaixa);
    linhaCodigo->addWidget(BuLocalizar);
    linhaCodigo->addStretch();
    campos->addRow(QStringLiteral("Código"), linhaCodigo);
    campos->addRow(QStringLiteral("Descrição"), EdDescCaixa);
    campos->addRow(QStringLiteral("Saldo Inicial"), EdSaldoInicial);
    campos->addRow(QStringLiteral("Observação"), EdObsCaixa);
    montar(campos, {BuOK, BuCancelar, BuExcluir, BuFechar});
}

qint64 TFrCadCaixa::proximoCodigo()
{
    return caixas::proximoCodigoCaixa(DM().bd());
}

bool TFrCadCaixa::lerRegistro(const QString &codigo)
{
    const auto c = caixas::lerCaixa(DM().bd(), codigo.toInt());
    // A code that does not exist still gets a formatted default balance. Returning false lets the
    // base start a new register with that code.
    if (!c) {
        EdSaldoInicial->setText(Money().format());
        return false;
    }
    EdDescCaixa->setText(c->descricao.trimmed());
    EdSaldoInicial->setText(c->saldoInicial.format());
    EdObsCaixa->setText(c->observacao.trimmed());
    numConta_ = c->numConta;
    return true;
}

void TFrCadCaixa::limparCampos()
{
    for (QLineEdit *ed : {EdDescCaixa, EdSaldoInicial, EdObsCaixa})
        ed->clear();
    // Keeps a new register from inheriting the previous one's numConta.
    numConta_.clear();
}

void TFrCadCaixa::habilitarCampos(bool sim)
{
    for (QLineEdit *ed : {EdDescCaixa, EdSaldoInicial, EdObsCaixa})
        ed->setReadOnly(!sim);
}

QWidget *TFrCadCaixa::campoInvalido()
{
    if (EdDescCaixa->text().trimmed().isEmpty()) {
        MsgSimples(QStringLiteral("Informe a Descrição do Caixa/Conta."));
        return EdDescCaixa;
    }
    const QString saldo = EdSaldoInicial->text().trimmed();
    // A blank balance is allowed; only non-blank text that Money::parse rejects is refused.
    if (!saldo.isEmpty() && !Money::parse(saldo)) {
        MsgSimples(QStringLiteral("O Saldo Inicial digitado não é válido: %1").arg(saldo));
        return EdSaldoInicial;
    }
    return nullptr;
}

void TFrCadCaixa::gravar()
{
    caixas::Caixa c;
    // The code the base opened, also for a new register, so incluirCaixa receives the typed code.
    c.codigo = codigoAberto().toInt();
    c.descricao = EdDescCaixa->text().trimmed();
    // value_or only covers a blank field, since invalid text was already stopped by campoInvalido.
    c.saldoInicial = Money::parse(EdSaldoInicial->text().trimmed()).value_or(Money());
    c.observacao = EdObsCaixa->text().trimmed();
    c.numConta = numConta_;
    // Editando is set for a code that was found, so any other state inserts.
    if (estado() == Estado::Editando)
        caixas::alterarCaixa(DM().bd(), c);
    else
        caixas::incluirCaixa(DM().bd(), c);
}

QString TFrCadCaixa::motivoNaoExcluir()
{
    return caixas::motivoNaoExcluirCaixa(DM().bd(), codigoAberto().toInt());
}

QString TFrCadCaixa::excluirRegistro()
{
    return caixas::excluirCaixa(DM().bd(), codigoAberto().toInt());
}

} // namespace keva
