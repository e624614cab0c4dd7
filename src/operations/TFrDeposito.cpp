/*
 * Builds and drives the deposit screen: filter fields on top, a ListasLote pair of lists in the
 * middle and the destination row at the bottom. BuListarClick reads the filters into a
 * deposito::Filtro and fills the upper list, and ListasLote moves cheques between the two lists;
 * the constructor copies its widgets into this class's public pointers. BuDepositarClick checks
 * the cash register, the destination and the two situations, hands the batch to
 * deposito::depositar, may open the custody remittance screen, and then lists again. FormShow
 * resets the screen on each programmatic show and calls FormCreate only the first time. The flags
 * listada_ and criada_ gate cheque editing and first-time setup.
 */
#include "operations/TFrDeposito.h"

#include "common/ui/CampoData.h"
#include "cheques/Situacoes.h"
#include "cheques/TFrCheque.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "operations/GradeLote.h"
#include "operations/TFrRemessaCustodia.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

using deposito::Lista;

namespace {

// Shown in the upper list's title when the situation combo has no current item.
const QString Todas = QStringLiteral("Todas");
const QString TituloDeposito = QStringLiteral("Depósito");

// Buttons have autoDefault off, so focusing one does not make it the dialog's default button that
// Enter presses.
QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Caps the date field at its size hint so it does not stretch with its grid column.
QLineEdit *campoData(QWidget *pai, const char *nome)
{
    auto *e = novoCampoData(pai, nome);
    e->setMaximumWidth(e->sizeHint().width());
    return e;
}

} // namespace

TFrDeposito::TFrDeposito(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrDeposito"));
    setWindowTitle(QStringLiteral("Depósito de Cheques Pendentes"));
    setModal(true);

    // Filters.
    auto *filtros = new QGroupBox(this);
    DtIni = campoData(filtros, "DtIni");
    DtFim = campoData(filtros, "DtFim");
    MeDtEmiINI = campoData(filtros, "MeDtEmiINI");
    MeDtEmiFIM = campoData(filtros, "MeDtEmiFIM");
    CbListaOrigem = new QComboBox(filtros);
    CbListaOrigem->setObjectName(QStringLiteral("CbListaOrigem"));
    CbSituacaoLista = new QComboBox(filtros);
    CbSituacaoLista->setObjectName(QStringLiteral("CbSituacaoLista"));
    EdDestinoFiltro = new QLineEdit(filtros);
    EdDestinoFiltro->setObjectName(QStringLiteral("EdDestinoFiltro"));
    BuListar = botao(filtros, QStringLiteral("Listar"), "BuListar");

    auto *gf = new QGridLayout(filtros);
    // Lays out one date-range row: the label in column 0, the start field's box in column 1, the
    // word "e" in column 2 and the end field's box in column 3. Each box holds the field and its
    // Hoje, Limpar and Definir buttons.
    auto linhaData = [&](int linha, const QString &rotulo, QLineEdit *de, QLineEdit *ate) {
        gf->addWidget(new QLabel(rotulo, filtros), linha, 0);
        int col = 1;
        for (QLineEdit *campo : {de, ate}) {
            if (campo == ate)
                gf->addWidget(new QLabel(QStringLiteral("e"), filtros), linha, col++);
            auto *caixa = new QHBoxLayout;
            caixa->setSpacing(2);
            caixa->addWidget(campo);
            const QString nomes[] = {QStringLiteral("Hoje"), QStringLiteral("Limpar"), QStringLiteral("Definir")};
            for (int q = 0; q < 3; ++q) {
                auto *b = new QToolButton(filtros);
                b->setText(nomes[q]);
                // Names combine the button and the field, e.g. "BuHojeDtIni" or
                // "BuDefinirMeDtEmiFIM".
                b->setObjectName(QStringLiteral("Bu%1%2").arg(nomes[q], campo->objectName()));
                // Not focusable, so Tab goes from field to field and skips the buttons.
                b->setFocusPolicy(Qt::NoFocus);
                caixa->addWidget(b);
                // Appended in creation order, three per field, which is the layout botaoData
                // indexes into.
                botoesData_ << b;
                if (q == 0)
                    connect(b, &QToolButton::clicked, this, [campo] { campo->setText(formatarData(hoje())); });
                else if (q == 1)
                    connect(b, &QToolButton::clicked, this, [campo] { campo->clear(); });
                else
                    connect(b, &QToolButton::clicked, this, [this, campo] { definirData(campo); });
            }
            gf->addLayout(caixa, linha, col++);
        }
    };
    linhaData(0, QStringLiteral("Vencimento entre"), DtIni, DtFim);
    linhaData(1, QStringLiteral("Emissão entre"), MeDtEmiINI, MeDtEmiFIM);
    gf->addWidget(new QLabel(QStringLiteral("Origem"), filtros), 0, 4);
    gf->addWidget(CbListaOrigem, 0, 5);
    gf->addWidget(new QLabel(QStringLiteral("Situação"), filtros), 1, 4);
    gf->addWidget(CbSituacaoLista, 1, 5);
    gf->addWidget(new QLabel(QStringLiteral("Destino "), filtros), 2, 0);
    // The destination filter spans columns 1 to 3, under both date boxes.
    gf->addWidget(EdDestinoFiltro, 2, 1, 1, 3);
    gf->addWidget(BuListar, 2, 5, Qt::AlignRight);
    gf->setColumnStretch(5, 1);

    // The two lists.
    listas_ = new ListasLote(this, QStringLiteral("Cheques que atendem o filtro acima"), QStringLiteral("Cheques para Depositar"),
                             "GrDepositar", "EdTotalDepositar");
    // Public aliases for the widgets ListasLote built, under this screen's own names.
    GbPendentes = listas_->GbPendentes;
    GbDepositar = listas_->GbLote;
    GrPendentes = listas_->GrPendentes;
    GrDepositar = listas_->GrLote;
    BuIncluir = listas_->BuIncluir;
    BuIncluirTodos = listas_->BuIncluirTodos;
    BuExcluirTodos = listas_->BuExcluirTodos;
    BuExcluir = listas_->BuExcluir;
    BuAlterar = listas_->BuAlterar;
    EdTotalPendentes = listas_->EdTotalPendentes;
    EdTotalDepositar = listas_->EdTotalLote;

    EdDestino = new QLineEdit(this);
    EdDestino->setObjectName(QStringLiteral("EdDestino"));
    EdDestino->setMaxLength(200);
    CbSituacaoDestino = new QComboBox(this);
    CbSituacaoDestino->setObjectName(QStringLiteral("CbSituacaoDestino"));
    BuDepositar = botao(this, QStringLiteral("Depositar"), "BuDepositar");
    listas_->acao = BuDepositar;
    BuFechar = botao(this, QStringLiteral("Fechar"), "BuFechar");

    QHBoxLayout *meio = listas_->linhaBotoes(this);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Destino "), this));
    baixo->addWidget(EdDestino, 2);
    baixo->addWidget(new QLabel(QStringLiteral("Situação"), this));
    baixo->addWidget(CbSituacaoDestino, 1);
    baixo->addWidget(new QLabel(QStringLiteral("Total"), this));
    baixo->addWidget(EdTotalDepositar);
    baixo->addWidget(BuDepositar);
    baixo->addWidget(BuFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filtros);
    layout->addWidget(GbPendentes, 1);
    layout->addLayout(meio);
    layout->addWidget(GbDepositar, 1);
    layout->addLayout(baixo);
    resize(1000, 700);

    // Tab runs through the screen from top to bottom; each neighbouring pair in the array is
    // chained with setTabOrder.
    QWidget *ordem[] = {DtIni, DtFim, MeDtEmiINI, MeDtEmiFIM, CbListaOrigem, CbSituacaoLista, EdDestinoFiltro, BuListar,
                        GrPendentes, BuIncluir, BuIncluirTodos, BuExcluirTodos, BuExcluir, BuAlterar, GrDepositar,
                        EdDestino, CbSituacaoDestino, BuDepositar, BuFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(BuListar, &QPushButton::clicked, this, &TFrDeposito::BuListarClick);
    connect(BuAlterar, &QPushButton::clicked, this, &TFrDeposito::BuAlterarClick);
    connect(BuDepositar, &QPushButton::clicked, this, &TFrDeposito::BuDepositarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    NavegacaoTeclado::instalar(this);
}

// Fields are indexed DtIni 0, DtFim 1, MeDtEmiINI 2, MeDtEmiFIM 3. With three buttons each,
// MeDtEmiINI's "Definir" (qual 2) sits at 2*3+2 = 8. Any other field gives nullptr; qual is
// expected in 0..2.
QToolButton *TFrDeposito::botaoData(QLineEdit *campo, int qual) const
{
    const QLineEdit *campos[] = {DtIni, DtFim, MeDtEmiINI, MeDtEmiFIM};
    for (int i = 0; i < 4; ++i)
        if (campos[i] == campo)
            return botoesData_.value(i * 3 + qual);
    return nullptr;
}

// Opens a popup calendar just under the field, preset to the field's date when it reads as one. A
// click writes the date and closes the popup, which WA_DeleteOnClose then deletes.
void TFrDeposito::definirData(QLineEdit *campo)
{
    auto *calendario = new QCalendarWidget(this);
    calendario->setWindowFlags(Qt::Popup);
    calendario->setAttribute(Qt::WA_DeleteOnClose);
    calendario->setLocale(localeBR());
    if (const auto d = lerData(campo->text()))
        calendario->setSelectedDate(*d);
    connect(calendario, &QCalendarWidget::clicked, this, [campo, calendario](QDate d) {
        campo->setText(formatarData(d));
        calendario->close();
    });
    calendario->move(campo->mapToGlobal(QPoint(0, campo->height())));
    calendario->show();
}

// Slashes are removed before the blank test, so a field holding only separators and spaces, such
// as "  /  /    ", counts as blank.
std::optional<QDate> TFrDeposito::data(QLineEdit *campo) const
{
    // blank: no date; unreadable: today, as every filter reads it
    QString digitos = campo->text();
    digitos.remove(u'/');
    if (digitos.trimmed().isEmpty())
        return std::nullopt;
    return lerData(campo->text()).value_or(hoje());
}

// Only non-spontaneous shows, where the program calls show or exec, reset the screen. A show from
// the window system, such as restoring a minimized window, keeps the lists.
void TFrDeposito::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Runs once, from the first FormShow. The due-date range opens at the first due date the database
// reports and ends today; on a database error it starts today.
void TFrDeposito::FormCreate()
{
    criada_ = true;
    try {
        DtIni->setText(formatarData(deposito::primeiroVencimento(DM().bd(), hoje())));
    } catch (const ErroBanco &e) {
        DtIni->setText(formatarData(hoje()));
        MsgErro(e.mensagem());
    }
    DtFim->setText(formatarData(hoje()));
    EdDestinoFiltro->clear();
    MeDtEmiINI->clear();
    MeDtEmiFIM->clear();
}

// Each show starts empty: both lists are cleared, listada_ stays false until a listing finds
// cheques, and the origin and situation combos are refilled from the database. The list combo
// preselects SitPendente, and the destination combo is asked to select code 2.
void TFrDeposito::FormShow()
{
    if (!criada_)
        FormCreate();
    EdDestino->clear();
    listas_->esvaziar();
    listada_ = false;
    GbPendentes->setTitle(QStringLiteral("Cheques que atendem o filtro acima"));
    try {
        preencherOrigens();
        preencherSituacoes(CbSituacaoLista, true, SitPendente);
        preencherSituacoes(CbSituacaoDestino, false, 2);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    DtIni->setFocus();
}

void TFrDeposito::preencherSituacoes(QComboBox *cb, bool todas, int escolher)
{
    gradelote::preencherSituacoes(DM().bd(), cb, todas, escolher);
}

void TFrDeposito::preencherOrigens()
{
    gradelote::preencherOrigens(DM().bd(), CbListaOrigem);
}

void TFrDeposito::selecionar(QTableView *grade, int linha)
{
    ListasLote::selecionar(grade, linha);
}

const Lista &TFrDeposito::pendentes() const
{
    return listas_->pendentes;
}

const Lista &TFrDeposito::lote() const
{
    return listas_->lote;
}

// The lists are emptied first, so a failed or empty listing never leaves the previous cheques in
// place.
void TFrDeposito::BuListarClick()
{
    listas_->esvaziar();
    listada_ = false;
    try {
        // the codes as the drop-downs name them ("Todas": 0)
        deposito::Filtro f;
        f.codSit = deposito::codigoSituacao(DM().bd(), CbSituacaoLista->currentText());
        f.codOri = deposito::codigoOrigem(DM().bd(), CbListaOrigem->currentText());
        f.destino = EdDestinoFiltro->text();
        const auto e1 = data(MeDtEmiINI), e2 = data(MeDtEmiFIM), v1 = data(DtIni), v2 = data(DtFim);
        // Each pair gives an inversion test and the field tied to it. On false the listing stops
        // with both lists empty.
        if (!PeriodosEmOrdem({{v1 && v2 && *v2 < *v1, DtFim}, {e1 && e2 && *e2 < *e1, MeDtEmiFIM}})) {
            listas_->atualizar();
            return;
        }
        // A range is applied only when both ends are given. For example, a due date of 10/05 to
        // blank leaves v2 empty, so no due-date filter is set at all.
        if (e1 && e2) {
            f.emissaoIni = *e1;
            f.emissaoFim = *e2;
        }
        if (v1 && v2) {
            f.vencimentoIni = *v1;
            f.vencimentoFim = *v2;
        }
        listas_->pendentes = deposito::listar(DM().bd(), f);
    } catch (const ErroBanco &e) {
        listas_->atualizar();
        MsgErro(e.mensagem());
        return;
    }
    listas_->atualizar();
    // An empty result leaves listada_ false, which makes BuAlterarClick do nothing.
    if (listas_->pendentes.empty()) {
        MsgNaoEncontrou();
        return;
    }
    listada_ = true;
    GbPendentes->setTitle(QStringLiteral("Cheques na Situação: ")
                          + (CbSituacaoLista->currentIndex() >= 0 ? CbSituacaoLista->currentText() : Todas));
    listas_->habilitarPendentes(true);
    selecionar(GrPendentes, 0);
}

void TFrDeposito::BuIncluirClick() { listas_->incluir(); }
void TFrDeposito::BuExcluirClick() { listas_->excluir(); }
void TFrDeposito::BuIncluirTodosClick() { listas_->incluirTodos(); }
void TFrDeposito::BuExcluirTodosClick() { listas_->excluirTodos(); }

// A double click includes a cheque only when the Incluir button itself is enabled.
void TFrDeposito::GrPendentesDblClick()
{
    if (BuIncluir->isEnabled())
        BuIncluirClick();
}

void TFrDeposito::GrDepositarDblClick()
{
    if (BuExcluir->isEnabled())
        BuExcluirClick();
}

// Edits the current pending cheque on the cheque screen, opened with QuemChamou "Deposito" and Tag
// 1. When no row is current it uses row 0, and the row is clamped into the list.
void TFrDeposito::BuAlterarClick()
{
    if (!listada_ || listas_->pendentes.empty())
        return;
    const int linha = GrPendentes->currentIndex().isValid() ? GrPendentes->currentIndex().row() : 0;
    const qint64 id = listas_->pendentes[size_t(qBound(0, linha, int(listas_->pendentes.size()) - 1))].id;
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Deposito");
    fr.IDCheque = QString::number(id);
    fr.Tag = 1;
    telas().mostrar(fr);
    // Listing again shows the cheque as edited. The loop then reselects it by id; if it no longer
    // passes the filters, the selection stays on row 0.
    BuListarClick();
    for (size_t i = 0; i < listas_->pendentes.size(); ++i)
        if (listas_->pendentes[i].id == id)
            selecionar(GrPendentes, int(i));
}

void TFrDeposito::BuDepositarClick()
{
    if (listas_->lote.empty())
        return;
    try {
        if (DM().CaixaFechado()) {
            MsgCaixaFechado();
            return;
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // The trimmed text is written back, so the value checked here is the one deposited.
    EdDestino->setText(EdDestino->text().trimmed());
    if (EdDestino->text().isEmpty()) {
        dialogos().mensagem(QStringLiteral("Informe o Destino dos Cheques"), TituloDeposito, IconeMsg::Informacao);
        EdDestino->setFocus();
        return;
    }
    int codOrigem = 0, codDestino = 0, codFiltro = 0;
    try {
        codFiltro = deposito::codigoSituacao(DM().bd(), CbSituacaoLista->currentText());
        codDestino = deposito::codigoSituacao(DM().bd(), CbSituacaoDestino->currentText());
        codOrigem = deposito::codigoOrigem(DM().bd(), CbListaOrigem->currentText());
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    // Cheques must change situation. For example, listing Pendente and choosing Pendente as the
    // destination stops here.
    if (codFiltro == codDestino) {
        dialogos().mensagem(QStringLiteral("A situação de Destino tem que ser\ndiferente da situação de origem"), TituloDeposito,
                            IconeMsg::Informacao);
        CbSituacaoDestino->setFocus();
        return;
    }
    if (!ConfirmaAlteracao())
        return;

    // One timestamp serves both the deposit and the remittance screen's deposit date, so both
    // carry the same day.
    const QDateTime momento = agora();
    const deposito::Resultado r = deposito::depositar(DM(), listas_->lote, EdDestino->text(), codDestino,
                                                      codOrigem ? std::optional<int>(codOrigem) : std::nullopt, momento);
    // Cheques that depositar left out are reported whether or not an error follows.
    if (const QString deixados = deposito::mensagemDeixados(listas_->lote, r.deixados); !deixados.isEmpty())
        dialogos().mensagem(deixados, TituloDeposito, IconeMsg::Informacao);
    if (r.erro) {
        // the batch as it stands now: what was deposited left the lists
        const QString feito = r.depositados > 0
            ? QStringLiteral("%1 de %2 cheques foram depositados antes do erro.").arg(r.depositados).arg(listas_->lote.size())
            : QStringLiteral("Nenhum cheque foi depositado.");
        // A closed cash register reported by depositar gets its own message, without the count.
        if (*r.erro == deposito::MensagemCaixaFechado)
            MsgCaixaFechado();
        else
            MsgErro(*r.erro + QStringLiteral("\n\n") + feito);
    } else if (r.depositados > 0) {
        // A failure reading the remittance setting only shows the error. The deposit stands and no
        // remittance screen opens.
        bool remessa = false;
        try {
            remessa = deposito::usarRemessa(DM().bd());
        } catch (const ErroBanco &e) {
            MsgErro(e.mensagem());
        }
        if (remessa) {
            auto &fr = telas().tela<TFrRemessaCustodia>();
            fr.DataDeposito = momento.date();
            fr.COD_SIT_DESTINO = codDestino;
            telas().mostrar(fr);
        }
    }
    // The list combo is refilled with SitPendente preselected before listing again; a failure here
    // returns before the listing.
    try {
        preencherSituacoes(CbSituacaoLista, true, SitPendente);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    BuListarClick();
    // "Depositar" is disabled now: the cursor must not fall on "Fechar",
    // where the next Enter would close the screen
    if (!listas_->pendentes.empty())
        GrPendentes->setFocus();
    else
        DtIni->setFocus();
}

} // namespace keva
