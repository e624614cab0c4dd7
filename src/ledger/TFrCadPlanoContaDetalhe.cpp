/*
 * Form for one PLANOCONTAS account, built on TFrCadastroBase and opened from fields set by the
 * list screen. If Tag names an account, FormShow loads it for editing; otherwise it proposes a new
 * child with the next level and mask under Mascara. codigo_ and contaSistema_ carry the row's key
 * and system flag from lerRegistro to validation, gravar and deletion. A save or delete accepts
 * the dialog, and CodRetorno reports the saved COD_CDC.
 */
#include "ledger/TFrCadPlanoContaDetalhe.h"

#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"
#include "ledger/PlanoContas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>

namespace keva {

TFrCadPlanoContaDetalhe::TFrCadPlanoContaDetalhe(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadPlanoContaDetalhe"), QStringLiteral("Cadastro de Contas"), parent)
{
    // Display only: COD_CDC is assigned on insert and read back through incluirConta.
    EdCodigo = criarCampo(QStringLiteral("EdCodigo"), 12);
    EdCodigo->setReadOnly(true);
    EdCodigo->setFocusPolicy(Qt::NoFocus);
    EdCodigo->setFixedWidth(90);
    EdMascara = criarCampo(QStringLiteral("EdMascara"), 20);
    EdMascara->setFixedWidth(160);
    EdDescricao = criarCampo(QStringLiteral("EdDescricao"), 50);
    EdDescricao->setMinimumWidth(340);
    EdNivel = criarCampo(QStringLiteral("EdNivel"), 2);
    EdNivel->setFixedWidth(50);
    TeclaNumerica::instalar(EdNivel);
    EdContaMae = criarCampo(QStringLiteral("EdContaMae"), 300);
    EdContaMae->setReadOnly(true);
    EdContaMae->setFocusPolicy(Qt::NoFocus);
    CkRecebeLancamento = new QCheckBox(QStringLiteral("Recebe Lançamento"), this);
    CkRecebeLancamento->setObjectName(QStringLiteral("CkRecebeLancamento"));
    CkAtiva = new QCheckBox(QStringLiteral("Conta Ativa"), this);
    CkAtiva->setObjectName(QStringLiteral("CkAtiva"));
    fixarTextoOK(QStringLiteral("&OK"));

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campos->addRow(QStringLiteral("Código"), EdCodigo);
    campos->addRow(QStringLiteral("Máscara"), EdMascara);
    campos->addRow(QStringLiteral("Descrição"), EdDescricao);
    campos->addRow(QStringLiteral("Nível"), EdNivel);
    campos->addRow(QStringLiteral("Conta"), EdContaMae);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(CkRecebeLancamento);
    marcas->addWidget(CkAtiva);
    marcas->addStretch();
    campos->addRow(QString(), marcas);
    montar(campos, {BuOK, BuCancelar, BuExcluir, BuFechar});
}

void TFrCadPlanoContaDetalhe::FormShow()
{
    // Cleared first, so a dialog closed without saving reports "".
    CodRetorno.clear();
    fecharLinha();
    EdContaMae->setText(ContaMae);
    try {
        // A Tag that no longer exists falls back to creating a new child, as if Tag were 0.
        if (Tag != 0 && lerRegistro(QString::number(Tag))) {
            abrirLinha(Estado::Editando);
        } else {
            // codigo_ 0 makes the duplicate check compare against every account.
            codigo_ = 0;
            EdNivel->setText(Nivel.trimmed());
            // Mascara "3.1" with children "3.1.01" and "3.1.09" proposes "3.1.10".
            EdMascara->setText(plano::proximaMascara(DM().bd(), Mascara, Nivel.trimmed().toInt()));
            CkAtiva->setChecked(true);
            CkRecebeLancamento->setChecked(false);
            // Accounts created here never start as system accounts.
            contaSistema_ = false;
            abrirLinha(Estado::Novo);
        }
    } catch (const ErroBanco &e) {
        // The error is shown and focus still moves to the description.
        mostrarErro(e);
    }
    foco()->mover(EdDescricao);
}

bool TFrCadPlanoContaDetalhe::lerRegistro(const QString &codigo)
{
    const auto c = plano::lerConta(DM().bd(), codigo.toLongLong());
    if (!c)
        return false;
    codigo_ = c->codigo;
    EdCodigo->setText(QString::number(c->codigo));
    EdMascara->setText(c->mascara);
    EdDescricao->setText(c->descricao);
    EdNivel->setText(QString::number(c->nivel));
    // The "Recebe Lançamento" box mirrors CONTAMAE.
    CkRecebeLancamento->setChecked(c->contaMae);
    CkAtiva->setChecked(c->ativo);
    contaSistema_ = c->contaSistema;
    return true;
}

void TFrCadPlanoContaDetalhe::limparCampos()
{
    // Also drops the key, so the form no longer refers to the previous row.
    codigo_ = 0;
    for (QLineEdit *ed : {EdCodigo, EdMascara, EdDescricao, EdNivel})
        ed->clear();
    CkRecebeLancamento->setChecked(false);
    CkAtiva->setChecked(true);
}

void TFrCadPlanoContaDetalhe::habilitarCampos(bool sim)
{
    // EdCodigo stays read-only in every state.
    for (QLineEdit *ed : {EdMascara, EdDescricao, EdNivel})
        ed->setReadOnly(!sim);
    CkRecebeLancamento->setEnabled(sim);
    CkAtiva->setEnabled(sim);
}

// Checked on an edited account too: an account without mask or level would
// drop out of the tree that the movements and the trial balance build.
QWidget *TFrCadPlanoContaDetalhe::campoInvalido()
{
    if (EdDescricao->text().trimmed().isEmpty()) {
        MsgSimples(QStringLiteral("Informe a Descrição da Conta"));
        return EdDescricao;
    }
    if (EdMascara->text().trimmed().isEmpty()) {
        MsgSimples(QStringLiteral("Informe a Máscara"));
        return EdMascara;
    }
    // toInt of non-digits gives 0, so "x" is refused just like a blank field.
    if (EdNivel->text().trimmed().isEmpty() || EdNivel->text().trimmed().toInt() <= 0) {
        MsgSimples(QStringLiteral("Informe o Nível"));
        return EdNivel;
    }
    // The untrimmed text is passed, and mascaraRepetida trims it. The write checks again inside
    // its transaction.
    if (const QString repetida = plano::mascaraRepetida(DM().bd(), EdMascara->text(), codigo_); !repetida.isEmpty()) {
        MsgSimples(repetida);
        return EdMascara;
    }
    return nullptr;
}

void TFrCadPlanoContaDetalhe::gravar()
{
    plano::Conta c;
    c.codigo = codigo_;
    c.mascara = EdMascara->text().trimmed();
    c.descricao = EdDescricao->text().trimmed();
    c.nivel = EdNivel->text().trimmed().toInt();
    c.contaMae = CkRecebeLancamento->isChecked();
    c.ativo = CkAtiva->isChecked();
    // Kept from the row read, false for a new account; only incluirConta writes it.
    c.contaSistema = contaSistema_;
    if (estado() == Estado::Editando)
        plano::alterarConta(DM().bd(), c);
    else
        codigo_ = plano::incluirConta(DM().bd(), c);
}

void TFrCadPlanoContaDetalhe::aposGravar()
{
    CodRetorno = QString::number(codigo_);
    accept();
}

QString TFrCadPlanoContaDetalhe::motivoNaoExcluir()
{
    // Uses the key of the row read; a deletion is only reached for a saved account.
    return plano::motivoNaoExcluirConta(DM().bd(), codigo_);
}

QString TFrCadPlanoContaDetalhe::excluirRegistro()
{
    return plano::excluirConta(DM().bd(), codigo_);
}

} // namespace keva
