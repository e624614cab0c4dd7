/*
 * Report screen for issued cheques, built on TelaRelCheques. The constructor adds to corpo_ the
 * account, situation, "separate by due date" option, due-date period and order fields. FormShow
 * refills the account and situation combos each time the program shows the screen. montar turns
 * the fields into the Consulta, or refuses an inverted period. descrever lays out the report anew
 * for each run: one group per account code with its count and sum, then a grand total.
 * naoEncontrou gives the message used when a run finds no cheques.
 */
#include "issued/TFrRelChequeEmi.h"

#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "issued/ChequesEmitidos.h"
#include "issued/ListasEmitidos.h"
#include "issued/PesquisaEmitidos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

TFrRelChequeEmi::TFrRelChequeEmi(QWidget *parent)
    : TelaRelCheques(QStringLiteral("TFrRelChequeEmi"), QStringLiteral("Relatório de Cheques Emitidos"), parent)
{
    CbConta = new QComboBox;
    CbConta->setObjectName(QStringLiteral("CbConta"));
    CbConta->setMinimumContentsLength(45);
    CbSituacao = new QComboBox;
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    CkVencimento = new QCheckBox(QStringLiteral("Separa por Data de Vencimento"));
    CkVencimento->setObjectName(QStringLiteral("CkVencimento"));
    // the period is set once per run: the last week and the next month
    EdVencimento = novaData("EdVencimento");
    // Because these are set in the constructor and not in FormShow, dates the user changes stay in
    // place when the screen is opened again. The defaults are 7 days back and 30 days ahead of
    // today.
    EdVencimento->setText(formatarData(hoje().addDays(-7)));
    EdAte = novaData("EdAte");
    EdAte->setText(formatarData(hoje().addDays(30)));
    CbOrdem = new QComboBox;
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    CbOrdem->addItems({QStringLiteral("Nro Cheque"), QStringLiteral("Vencimento")});

    auto *g = new QGridLayout;
    // Puts a right-aligned label in column 0 with the field as its buddy. The field itself goes in
    // column 1.
    auto rot = [&](int linha, const QString &texto, QWidget *campo) {
        auto *r = new QLabel(texto);
        r->setBuddy(campo);
        g->addWidget(r, linha, 0, Qt::AlignRight | Qt::AlignVCenter);
    };
    rot(0, QStringLiteral("Conta"), CbConta);
    g->addWidget(CbConta, 0, 1);
    rot(1, QStringLiteral("Situação"), CbSituacao);
    g->addWidget(CbSituacao, 1, 1);
    g->addWidget(CkVencimento, 2, 1);
    auto *datas = new QHBoxLayout;
    datas->addWidget(EdVencimento);
    datas->addWidget(new QLabel(QStringLiteral("Até")));
    datas->addWidget(EdAte);
    datas->addStretch(1);
    rot(3, QStringLiteral("Vencimento"), EdVencimento);
    g->addLayout(datas, 3, 1);
    rot(4, QStringLiteral("Ordem"), CbOrdem);
    g->addWidget(CbOrdem, 4, 1);
    corpo_->addLayout(g);
    NavegacaoTeclado::instalar(this);
}

void TFrRelChequeEmi::showEvent(QShowEvent *e)
{
    TelaRelCheques::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFrRelChequeEmi::FormShow()
{
    CbConta->clear();
    CbSituacao->clear();
    try {
        carregarContas(CbConta, emitidos::FormatoConta::Lista, QStringLiteral("Todas as Contas"));
        carregarLista(CbSituacao, situacoes(DM().bd()));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    // the first account; with none, every account (which finds nothing)
    CbConta->setCurrentIndex(CbConta->count() > 1 ? 1 : 0);
    CbSituacao->setCurrentIndex(0);
    CbConta->setFocus();
}

// The period is checked only when CkVencimento is set, but both dates are passed to the filter
// either way. CbOrdem index 1 means vencimento order, and any other index means cheque number
// order.
bool TFrRelChequeEmi::montar(relcheques::Consulta &c)
{
    emitidos::FiltroRelatorio f;
    f.conta = CbConta->currentData().toLongLong();
    f.codSituacao = int(CbSituacao->currentData().toLongLong());
    f.porVencimento = CkVencimento->isChecked();
    f.de = lerCampoData(EdVencimento);
    f.ate = lerCampoData(EdAte);
    // For example, with the box checked, a start of the 20th and an end of the 10th returns false
    // with the focus on EdAte, and no query is built.
    if (!PeriodosEmOrdem({{f.porVencimento && f.ate < f.de, EdAte}}))
        return false;
    f.ordem = CbOrdem->currentIndex() == 1 ? emitidos::OrdemRelatorio::Vencimento : emitidos::OrdemRelatorio::Numero;
    const emitidos::ConsultaRelatorio r = emitidos::montarRelatorio(f);
    c.sql = r.sql;
    c.parametros = r.parametros;
    c.titulo = r.titulo;
    return true;
}

void TFrRelChequeEmi::naoEncontrou()
{
    dialogos().mensagem(QStringLiteral("Não encontrou cheques"), QStringLiteral("Cheques KEVA"), IconeMsg::Informacao);
    CbConta->setFocus();
}

void TFrRelChequeEmi::descrever(const relcheques::Consulta &c, const QString &empresa)
{
    using namespace report;
    Report &r = relatorio_;
    // relatorio_ is reused on every run. Without this clearing, a second run would add a second
    // account group and repeat the total and footer cells.
    r.groups().clear();
    r.summary().cells.clear();
    r.pageFooter().cells.clear();
    r.setDocumentName(QStringLiteral("Relatório de Cheques Emitidos"));
    r.setOrientation(QPageLayout::Portrait);
    r.setMarginsMm(8);
    r.setFontSize(8);
    r.setTitleLines({c.titulo, empresa});
    const QString valor = QStringLiteral("Valor");
    const QString mascaraTotal = QStringLiteral("$#,0.00;-$#,0.00");
    // Seven columns, indices 0 to 6. Valor is index 3, which is where the group and summary sums
    // are placed. The count goes beside it at index 4.
    r.setColumns({
        Column(QStringLiteral("Cheque"), QStringLiteral("Cheque"), 12, Align::Left, QStringLiteral("000000")),
        Column(QStringLiteral("Emissão"), QStringLiteral("Emissao"), 16, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 17, Align::Left, QStringLiteral("dd/mm/yyyy")),
        Column(QStringLiteral("Valor"), valor, 18, Align::Right, QStringLiteral("#,0.00;(#,0.00)")),
        Column(QStringLiteral("Destino"), QStringLiteral("Destino"), 45).wrapped(),
        Column(QStringLiteral("Situação"), QStringLiteral("Situacao"), 20),
        Column(QStringLiteral("Conta"), QStringLiteral("CONTA_CON"), 18),
    });
    // by the account's code: two accounts that read alike keep their own totals
    Group &conta = r.addGroup(QStringLiteral("COD_CON"));
    // Keeps an account's cheques on one page where possible. The header shows DescConta across the
    // row.
    conta.keepTogether = true;
    conta.header.bold = true;
    conta.header.add(Cell::field(QStringLiteral("DescConta")).at(0, 7));
    // the sum under "Valor", the count beside it
    const QString mascaraQuantidade = QStringLiteral("'Nº de cheques: '#,0");
    conta.footer.add(Cell::label(QStringLiteral("Total em Cheques da Conta:")).at(0, 3).right());
    conta.footer.add(Cell::sum(valor, mascaraTotal).at(3).right());
    conta.footer.add(Cell::count(mascaraQuantidade).at(4));
    conta.footer.spaceAfterMm = 2;
    Band &s = r.summary();
    s.ruleAbove = true;
    s.bold = true;
    s.add(Cell::label(QStringLiteral("Total em Cheques:")).at(0, 3).right());
    s.add(Cell::sum(valor, mascaraTotal).at(3).right());
    s.add(Cell::count(mascaraQuantidade).at(4));
    r.standardPageFooter();
    // Called last, after the columns, group and bands are in place.
    ConfiguraRelatorio(r);
}

} // namespace keva
