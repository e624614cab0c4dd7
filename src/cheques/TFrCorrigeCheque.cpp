/*
 * Builds a modal dialog that corrects the bank, agency, account and number of one cheque
 * identified by IDCheque. Each show made by the application resets Tag and Nova and fills the
 * fields from Atual. OK checks permission, blanks and the six-character number, resolves the bank
 * code and refuses an unchanged or duplicate key. After the user confirms,
 * lancamento::corrigirDadosBancarios does the write. Tag ends as 1 with Nova on success, as 2 when
 * the cheque was deleted or changed by another station, and as 0 otherwise.
 */
#include "cheques/TFrCorrigeCheque.h"

#include "common/ui/Controles.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

using lancamento::ChaveCheque;
using lancamento::Correcao;

namespace {

QString textoChave(const ChaveCheque &c)
{
    // A single multi-argument arg fills %1 to %4 in one pass, so a % inside a value is not
    // replaced again.
    return QStringLiteral("Banco %1, Agência %2, Conta %3, Cheque %4").arg(c.banco, c.agencia, c.conta, c.numero);
}

} // namespace

TFrCorrigeCheque::TFrCorrigeCheque(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCorrigeCheque"));
    setWindowTitle(QStringLiteral("Corrigir Dados Bancários"));
    setModal(true);
    LbAtual = new QLabel(this);
    LbAtual->setObjectName(QStringLiteral("LbAtual"));
    LbAtual->setWordWrap(true);
    // the same sizes and keys as the entry screen's fields
    EdBanco = novoCampo(this, "EdBanco", 3);
    EdAgencia = novoCampo(this, "EdAgencia", 4);
    EdConta = novoCampo(this, "EdConta", 20);
    EdCheque = novoCampo(this, "EdCheque", 6);
    // Conta gets no numeric-key filter, so it accepts any characters up to its 20.
    for (QLineEdit *e : {EdBanco, EdAgencia, EdCheque})
        TeclaNumerica::instalar(e);
    BuOK = novoBotao(this, "BuOK", QStringLiteral("&OK"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("&Cancelar"));

    auto *g = new QGridLayout;
    const std::pair<const char *, QLineEdit *> campos[] = {
        {"Banco", EdBanco}, {"Agência", EdAgencia}, {"Conta", EdConta}, {"Cheque Nº", EdCheque}};
    int coluna = 0;
    for (const auto &[texto, campo] : campos) {
        auto *l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(campo);
        g->addWidget(l, 0, coluna);
        g->addWidget(campo, 1, coluna++);
    }
    // Column 2 holds Conta, the longest field, so it takes the spare width.
    g->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BuOK);
    botoes->addWidget(BuCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbAtual);
    layout->addLayout(g);
    layout->addLayout(botoes);
    resize(520, 150);

    setTabOrder(EdBanco, EdAgencia);
    setTabOrder(EdAgencia, EdConta);
    setTabOrder(EdConta, EdCheque);
    setTabOrder(EdCheque, BuOK);
    setTabOrder(BuOK, BuCancelar);
    connect(BuOK, &QPushButton::clicked, this, &TFrCorrigeCheque::BuOKClick);
    // Cancel only rejects; Tag keeps the 0 set by FormShow.
    connect(BuCancelar, &QPushButton::clicked, this, &QDialog::reject);
    NavegacaoTeclado::instalar(this);
}

void TFrCorrigeCheque::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCorrigeCheque::FormShow()
{
    Tag = 0;
    // The result starts as Rejected, so it becomes Accepted only through a successful correction.
    setResult(QDialog::Rejected);
    Nova = ChaveCheque();
    LbAtual->setText(QStringLiteral("Dados atuais: ") + textoChave(Atual));
    EdBanco->setText(Atual.banco);
    EdAgencia->setText(Atual.agencia);
    EdConta->setText(Atual.conta);
    EdCheque->setText(Atual.numero);
    EdConta->setFocus();
}

void TFrCorrigeCheque::BuOKClick()
{
    // Without DM().CHEA_USU the click stops here, before any field check or database access.
    if (!DM().CHEA_USU) {
        MsgSimples(QStringLiteral("Você não tem permissão de alterar cheques."));
        return;
    }
    ChaveCheque nova{EdBanco->text().trimmed(), EdAgencia->text().trimmed(), EdConta->text().trimmed(),
                     EdCheque->text().trimmed()};
    for (QLineEdit *e : {EdBanco, EdAgencia, EdConta, EdCheque}) {
        if (e->text().trimmed().isEmpty()) {
            MsgSimples(QStringLiteral("Informe o Banco, a Agência, a Conta e o Número do cheque."));
            e->setFocus();
            return;
        }
    }
    // Only the length is checked here; "12345" and "1234567" are both refused.
    if (nova.numero.size() != 6) {
        MsgSimples(QStringLiteral("O Número do cheque deve ter 6 Dígitos!"));
        EdCheque->setFocus();
        return;
    }
    try {
        // "1" is bank "001", as on the entry screen
        const auto banco = lancamento::buscarBanco(DM().bd(), nova.banco);
        if (!banco) {
            MsgSimples(QStringLiteral("Banco não cadastrado."));
            EdBanco->setFocus();
            return;
        }
        // The registered code replaces the typed one and is written back to the field. The
        // equality test below therefore compares the resolved code, so typing "1" for a stored
        // "001" counts as unchanged.
        nova.banco = banco->codigo;
        EdBanco->setText(nova.banco);
        if (nova == Atual) {
            MsgSimples(QStringLiteral("Nenhum dado bancário foi alterado."));
            EdConta->setFocus();
            return;
        }
        // IDCheque is passed so the cheque's own current key is not counted as a clash.
        if (lancamento::chaveDeOutroCheque(DM().bd(), nova, IDCheque)) {
            MsgSimples(QStringLiteral("Já existe outro cheque com este Banco, Agência, Conta e Número."));
            EdConta->setFocus();
            return;
        }
        if (!ConfirmaAlteracao())
            return;
        // The same outcomes are checked again inside the correction, because another station may
        // change the data between the checks above and this write.
        const auto r = lancamento::corrigirDadosBancarios(DM(), IDCheque, Atual, nova);
        switch (r.situacao) {
        case Correcao::Corrigida:
            Nova = nova;
            Tag = 1;
            accept();
            return;
        case Correcao::SemMudanca:
            MsgSimples(QStringLiteral("Nenhum dado bancário foi alterado."));
            return;
        case Correcao::CaixaFechado:
            MsgCaixaFechado();
            return;
        case Correcao::ChaveEmUso:
            MsgSimples(QStringLiteral("Já existe outro cheque com este Banco, Agência, Conta e Número."));
            EdConta->setFocus();
            return;
        case Correcao::NaoExiste:
            MsgSimples(QStringLiteral("Este cheque foi excluído por outra estação; a correção não foi gravada."));
            // Breaking out reaches Tag 2 and reject, telling the caller its copy of this cheque is
            // no longer current.
            break;
        case Correcao::MudouNoBanco:
            MsgSimples(QStringLiteral("Os dados bancários deste cheque foram alterados por outra estação; a correção não "
                                      "foi gravada."));
            break;
        }
        Tag = 2;
        reject();
    } catch (const ErroBanco &e) {
        // A database error leaves the dialog open with Tag 0, so the user can try again.
        MsgErro(e.mensagem());
    }
}

} // namespace keva
