/*
 * Fills the hooks of TFrCadastroBase for the Origem register and forwards each one to the
 * functions of Situacoes.h, using the code the base has open. The base drives the steps, while
 * this class only reads, clears, locks and saves the description and note fields.
 */
#include "cheques/TFrCadOrigem.h"

#include "cheques/Situacoes.h"
#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "data/TDM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace keva {

TFrCadOrigem::TFrCadOrigem(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadOrigem"), QStringLiteral("Cadastro de Origem"), parent)
{
    EdCodOri = criarCampoCodigo(QStringLiteral("EdCodOri"));
    usarLocalizar(QStringLiteral("ORIGEM"), QStringLiteral("COD_ORI"), QStringLiteral("DESC_ORI"),
                  QStringLiteral("FrCadOrigem"));
    EdDescOri = new QLineEdit(this);
    EdDescOri->setObjectName(QStringLiteral("EdDescOri"));
    EdDescOri->setMaxLength(50);
    EdDescOri->setMinimumWidth(340);
    EdObsOri = new QLineEdit(this);
    EdObsOri->setObjectName(QStringLiteral("EdObsOri"));
    EdObsOri->setMaxLength(240);

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(EdCodOri);
    linhaCodigo->addWidget(BuLocalizar);
    linhaCodigo->addStretch();
    campos->addRow(QStringLiteral("Código"), linhaCodigo);
    campos->addRow(QStringLiteral("Origem"), EdDescOri);
    campos->addRow(QStringLiteral("Observação"), EdObsOri);
    // The buttons are handed to montar in this order; there is no Novo button here, unlike the
    // situation screen.
    montar(campos, {BuOK, BuExcluir, BuCancelar, BuFechar});
}

void TFrCadOrigem::FormShow()
{
    // CodRetorno is cleared so a caller sees a code only from a save made in this showing. The
    // code field's Enter and Exit handlers then run as if the user had passed through it.
    CodRetorno.clear();
    CodigoEnter();
    CodigoExit();
    foco()->mover(EdDescOri);
}

qint64 TFrCadOrigem::proximoCodigo()
{
    return proximoCodigoOrigem(DM().bd());
}

bool TFrCadOrigem::lerRegistro(const QString &codigo)
{
    const auto o = lerOrigem(DM().bd(), codigo.toInt());
    if (!o)
        return false;
    EdDescOri->setText(o->descricao);
    EdObsOri->setText(o->observacao);
    return true;
}

void TFrCadOrigem::limparCampos()
{
    EdDescOri->clear();
    EdObsOri->clear();
}

void TFrCadOrigem::habilitarCampos(bool sim)
{
    EdDescOri->setReadOnly(!sim);
    EdObsOri->setReadOnly(!sim);
}

QWidget *TFrCadOrigem::campoEmFalta()
{
    // A description of spaces only counts as missing; the message is shown and the field is
    // returned for the cursor.
    if (!EdDescOri->text().trimmed().isEmpty())
        return nullptr;
    MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
    return EdDescOri;
}

void TFrCadOrigem::gravar()
{
    // toInt gives 0 for a code that is not a number. The description is passed untrimmed, and
    // parametros trims it when binding.
    const Origem o{codigoAberto().toInt(), EdDescOri->text(), EdObsOri->text()};
    // Editando means a stored origin was opened, so its row is updated; any other state inserts.
    if (estado() == Estado::Editando)
        alterarOrigem(DM().bd(), o);
    else
        incluirOrigem(DM().bd(), o);
}

QString TFrCadOrigem::motivoNaoExcluir()
{
    return motivoNaoExcluirOrigem(DM().bd(), codigoAberto().toInt());
}

QString TFrCadOrigem::excluirRegistro()
{
    return excluirOrigem(DM().bd(), codigoAberto().toInt());
}

void TFrCadOrigem::naoConfirmou()
{
    // The comparison ignores case, so "Menu", "MENU" or "menu" all return to the code; any other
    // caller has the dialog rejected.
    if (QuemChamou.compare(QLatin1String("MENU"), Qt::CaseInsensitive) == 0)
        voltarAoCodigo();
    else
        reject();
}

} // namespace keva
