/*
 * Records a transfer between two cash registers in a modal dialog that always starts blank.
 * FormShow runs on each non-spontaneous show: it reloads both register lists and the types, clears
 * the fields and prepares saida_ as the origin's side, with the current user, the time and today's
 * date. BuOKClick reads the fields into saida_, with the amount as an expense of the origin, and
 * has validarTransferencia check it together with the destination. transferir then writes the
 * transfer; the dialog closes only when that neither fails nor finds the register closed.
 */
#include "movimentos/TFrMovTransferencia.h"

#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "common/ui/Controles.h"
#include "movimentos/TFrMovLanc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

using namespace movimentos;

TFrMovTransferencia::TFrMovTransferencia(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrMovTransferencia"));
    setWindowTitle(QStringLiteral("FrMovTransferencia"));
    setModal(true);

    // Builds the three drop-downs with the same minimum width and object name pattern.
    const auto combo = [this](const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->setMinimumWidth(260);
        return c;
    };
    CbOrigem = combo("CbOrigem");
    CbDestino = combo("CbDestino");
    EdID = novoCampo(this, "EdID", 0, true);
    CbTipo = combo("CbTipo");
    EdUsuario = novoCampo(this, "EdUsuario", 0, true);
    EdLancadoEm = novoCampo(this, "EdLancadoEm", 0, true);
    EdData = novaData(this, "EdData");
    EdHistorico = novoCampo(this, "EdHistorico", 250);
    EdHistorico->setMinimumWidth(380);
    EdDocumento = novoCampo(this, "EdDocumento", 250);
    EdValor = novoCampo(this, "EdValor", 20);
    EdValor->setAlignment(Qt::AlignRight);
    EdObs = novoCampo(this, "EdObs", 250);
    BuOK = novoBotao(this, "BuOK", QStringLiteral("&OK"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuExcluir = novoBotao(this, "BuExcluir", QStringLiteral("&Excluir"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));
    // a transfer is never opened again: nothing to delete here
    BuExcluir->setEnabled(false);

    auto *f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addRow(QStringLiteral("Caixa/Conta de Origem (Débito)"), CbOrigem);
    f->addRow(QStringLiteral("Caixa/Conta de Destino (Crédito)"), CbDestino);
    f->addRow(QStringLiteral("ID"), EdID);
    f->addRow(QStringLiteral("Tipo"), CbTipo);
    f->addRow(QStringLiteral("Usuário"), EdUsuario);
    f->addRow(QStringLiteral("Lançado em"), EdLancadoEm);
    f->addRow(QStringLiteral("Data"), EdData);
    f->addRow(QStringLiteral("Histórico"), EdHistorico);
    f->addRow(QStringLiteral("Documento"), EdDocumento);
    f->addRow(QStringLiteral("Valor"), EdValor);
    f->addRow(QStringLiteral("Obs"), EdObs);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {BuOK, BuCancelar, BuExcluir, BuFechar})
        botoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addSpacing(8);
    layout->addLayout(botoes);

    // BuExcluir is left out of the Tab chain because it is never enabled.
    QWidget *ordem[] = {CbOrigem, CbDestino, CbTipo, EdData, EdHistorico, EdDocumento, EdValor, EdObs, BuOK, BuCancelar, BuFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(BuOK, &QPushButton::clicked, this, &TFrMovTransferencia::BuOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrMovTransferencia::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrMovTransferencia::BuFecharClick);
    NavegacaoTeclado::instalar(this);
}

void TFrMovTransferencia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrMovTransferencia::FormShow()
{
    carregarCaixas(CbOrigem, false);
    carregarCaixas(CbDestino, false);
    // carregarCaixas would bring back the previous choice, so both are cleared to make the user
    // pick origin and destination anew each time.
    CbOrigem->setCurrentIndex(-1);
    CbDestino->setCurrentIndex(-1);
    carregarTipos(CbTipo);
    // Starts from an empty movement, so nothing from an earlier transfer is carried over.
    saida_ = Movimento{};
    bool ok = false;
    const int usu = DM().CodUsu.toInt(&ok);
    // A non-numeric CodUsu leaves the user unset.
    if (ok) saida_.usuario = usu;
    saida_.lancadoEm = agora();
    saida_.data = hoje();
    saida_.tipo = TagTipo;
    // A type missing from the list leaves no row chosen, and BuOKClick then keeps TagTipo.
    CbTipo->setCurrentIndex(CbTipo->findData(TagTipo));
    EdID->clear();
    EdUsuario->setText(nomeUsuario(DM().bd(), saida_.usuario));
    EdLancadoEm->setText(formatarDataHora(saida_.lancadoEm));
    EdData->setDate(saida_.data);
    for (QLineEdit *e : {EdHistorico, EdDocumento, EdValor, EdObs})
        e->clear();
    CbOrigem->setFocus();
}

void TFrMovTransferencia::BuOKClick()
{
    // The date is checked before the amount, and both are checked before saida_ is touched.
    if (!EdData->conferir()) return;
    const auto valor = lerValor(EdValor);
    if (!valor) return;
    saida_.caixa = caixaEscolhido(CbOrigem);
    if (CbTipo->currentIndex() >= 0) saida_.tipo = CbTipo->currentData().toInt();
    saida_.data = EdData->date();
    saida_.historico = EdHistorico->text();
    saida_.documento = EdDocumento->text();
    // The amount goes in as the origin's expense; the entry amount stays zero from the reset in
    // FormShow.
    saida_.saida = *valor;
    saida_.obs = EdObs->text();
    const std::optional<int> destino = caixaEscolhido(CbDestino);
    // A refusal names a field; the focus goes there, and the origin drop-down is the fallback for
    // any other field.
    if (const Recusa r = validarTransferencia(saida_, destino)) {
        MsgSimples(r.mensagem);
        switch (r.campo) {
        case Campo::Destino: CbDestino->setFocus(); break;
        case Campo::Historico: EdHistorico->setFocus(); break;
        case Campo::Valor: EdValor->setFocus(); break;
        default: CbOrigem->setFocus(); break;
        }
        return;
    }
    try {
        // destino is dereferenced only after validarTransferencia has accepted it.
        if (transferir(DM(), saida_, *destino) == Resultado::CaixaFechado) {
            MsgCaixaFechado();
            return;
        }
    } catch (const ErroBanco &e) {
        // The prefix tells the user that nothing of the transfer was kept.
        MsgErro(QStringLiteral("A transferência não foi gravada.\n") + e.mensagem());
        return;
    }
    accept();
}

void TFrMovTransferencia::BuCancelarClick() { reject(); }
void TFrMovTransferencia::BuFecharClick() { reject(); }

} // namespace keva
