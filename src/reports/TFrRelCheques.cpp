/*
 * Builds the cheque report dialogs on one shared base. The base lays out the print, spreadsheet
 * and close buttons beneath a body layout that each screen fills with its own filter widgets, and
 * gerar runs the common path. First the screen's montar turns its fields into a query or refuses.
 * Then the rows are read behind a progress dialog, and an empty result shows the not-found
 * message. Otherwise the rows go to a spreadsheet, or to a preview after the screen's descrever
 * has set up relatorio_. Most screens refill their lists from the database on each show, and
 * database errors end as a message box rather than leaving these methods.
 */
#include "reports/TFrRelCheques.h"

#include "common/cadastro/ModeloLinhas.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/report/FonteLinhas.h"
#include "common/report/GerarXLS.h"
#include "common/report/LeituraEmSegundoPlano.h"
#include "common/ui/CampoData.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

using namespace relcheques;

namespace {

// Today's date in the text form the date fields use; the screens use it to reset their fields.
QString hojeTexto() { return formatarData(hoje()); }

// Replaces the combo's contents, with the name shown and the code kept as item data. With an empty
// list the current index stays at -1, which the montar methods turn into code 0.
void preencherLista(QComboBox *cb, const std::vector<Item> &itens)
{
    cb->clear();
    for (const Item &i : itens)
        cb->addItem(i.nome, i.codigo);
    if (cb->count() > 0)
        cb->setCurrentIndex(0);
}

// The situations as check items, code in the item's data.
void preencherSituacoes(QListWidget *lista, const std::vector<Item> &itens, bool comCodigo, bool marcadas,
                        qint64 marcada = 0)
{
    // The previous items are dropped, so the check marks the user set are lost on every refill.
    lista->clear();
    for (const Item &i : itens) {
        // With comCodigo the code follows the name, e.g. name "A" with code 7 is shown as "A - 7".
        auto *it = new QListWidgetItem(comCodigo ? i.nome + QStringLiteral(" - ") + QString::number(i.codigo) : i.nome, lista);
        // The code is read back from the item data, so the label's wording never matters to
        // marcadas.
        it->setData(Qt::UserRole, i.codigo);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Checked if marcadas is set, or if the code equals marcada. With marcadas false and the
        // default 0, only a situation with code 0 starts checked; the pending screen passes 1.
        it->setCheckState(marcadas || i.codigo == marcada ? Qt::Checked : Qt::Unchecked);
    }
}

// Collects the codes of the checked items in list order; when todas is given it reports whether
// every item was checked.
std::vector<qint64> marcadas(const QListWidget *lista, bool *todas = nullptr)
{
    std::vector<qint64> r;
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->checkState() == Qt::Checked)
            r.push_back(lista->item(i)->data(Qt::UserRole).toLongLong());
    }
    // An empty list gives no codes and still reports all checked, because 0 equals 0.
    if (todas)
        *todas = int(r.size()) == lista->count();
    return r;
}

// A margin-free row "rotuloDe [de] Até [ate]" with a stretch at the end, so both fields keep their
// own width. Adding the edits to the layout reparents them into the new widget, which the caller
// places in its own layout.
QWidget *linhaDatas(const QString &rotuloDe, QLineEdit *de, QLineEdit *ate)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(rotuloDe));
    l->addWidget(de);
    l->addWidget(new QLabel(QStringLiteral("Até")));
    l->addWidget(ate);
    l->addStretch();
    return w;
}

} // namespace

// ------------------------------------------------------------ base

TelaRelCheques::TelaRelCheques(const QString &nome, const QString &titulo, QWidget *parent) : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // corpo_ sits above the button row, so whatever the subclass constructors add after this one
    // returns appears above the buttons.
    auto *l = new QVBoxLayout(this);
    corpo_ = new QVBoxLayout;
    l->addLayout(corpo_);
    auto *botoes = new QHBoxLayout;
    BuImprimir = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("&Imprimir"));
    BuImprimir->setObjectName(QStringLiteral("BuImprimir"));
    BuExcel = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Excel"));
    BuExcel->setObjectName(QStringLiteral("BuExcel"));
    BuFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"));
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    botoes->addWidget(BuImprimir);
    botoes->addWidget(BuExcel);
    botoes->addStretch();
    botoes->addWidget(BuFechar);
    l->addLayout(botoes);
    // The handlers are plain member functions; the pointer-to-member form of connect accepts them
    // without a slots section.
    connect(BuImprimir, &QPushButton::clicked, this, &TelaRelCheques::BuImprimirClick);
    connect(BuExcel, &QPushButton::clicked, this, &TelaRelCheques::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TelaRelCheques::BuFecharClick);
}

// A date field capped at its size-hint width so layouts never stretch it, pre-filled with today.
// It is created without a parent and is owned by the layout it is later added to.
QLineEdit *TelaRelCheques::novaData(const char *nome)
{
    auto *e = novoCampoData(nullptr, nome);
    e->setMaximumWidth(e->sizeHint().width());
    e->setText(hojeTexto());
    return e;
}

// Default reaction to an empty result; virtual so a screen can put its own reaction in place of
// this one.
void TelaRelCheques::naoEncontrou()
{
    MsgNaoEncontrou();
}

QDate TelaRelCheques::lerCampoData(const QLineEdit *campo)
{
    // An unreadable date counts as today.
    return lerDataDigitada(campo->text()).value_or(hoje());
}

// montar must run before the read, and descrever only after rows exist, so the layout always
// matches the filters that produced them.
void TelaRelCheques::gerar(bool excel)
{
    try {
        Consulta c;
        // A false result means the subclass has already told the user why, so nothing more is
        // shown here.
        if (!montar(c))
            return;
        // An empty optional means the user cancelled the read from the progress dialog.
        std::optional<Linhas> lido = report::lerComProgresso(DM().bd(), c.sql, c.parametros, QStringLiteral("Lendo os cheques…"), this);
        if (!lido)
            return; // cancelled
        Linhas l = std::move(*lido);
        if (l.vazia()) {
            naoEncontrou();
            return;
        }
        // One source feeds either output, so the spreadsheet and the preview get the same rows.
        const FonteLinhas fonte(std::move(l));
        if (excel) {
            // The spreadsheet path never calls descrever, so relatorio_ keeps whatever layout it
            // had before.
            GerarXLS(fonte, nomePlanilha());
            return;
        }
        // The company name is read again on each preview, so a change to it shows up without
        // reopening the screen.
        descrever(c, nomeEmpresa(DM().bd()));
        relatorio_.preview(fonte, this);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

// ------------------------------------------------------------ by due date / bank

TFrRelCheques::TFrRelCheques(QWidget *parent)
    : TelaRelCheques(QStringLiteral("FrRelCheques"), QStringLiteral("Relatório de Cheques"), parent)
{
    // Both fields start at today here and are reset again on every show.
    EdDataIni = novaData("EdDataIni");
    EdDataFim = novaData("EdDataFim");
    auto *g = new QGroupBox(QStringLiteral("Vencimento"));
    auto *gl = new QVBoxLayout(g);
    gl->addWidget(linhaDatas(QStringLiteral("Vencimento de"), EdDataIni, EdDataFim));
    corpo_->addWidget(g);
    // Installed last, once every field of this screen exists; each screen follows the same order.
    NavegacaoTeclado::instalar(this);
}

void TFrRelCheques::showEvent(QShowEvent *e)
{
    // Tag is a public field that may be set after construction, so the title is picked at show
    // time and not in the constructor.
    setWindowTitle(Tag == 1 ? QStringLiteral("Relatório de Cheques por Banco") : QStringLiteral("Relatório de Cheques"));
    // Each show discards the last period entered and starts again at today.
    EdDataIni->setText(hojeTexto());
    EdDataFim->setText(hojeTexto());
    EdDataIni->setFocus();
    TelaRelCheques::showEvent(e);
}

Tipo TFrRelCheques::tipo() const
{
    // Only Tag 1 means by bank; 0 or any other value gives by due date.
    return Tag == 1 ? Tipo::PorBanco : Tipo::PorVencimento;
}

bool TFrRelCheques::montar(Consulta &c)
{
    Filtro f;
    f.tipo = tipo();
    f.de = lerCampoData(EdDataIni);
    f.ate = lerCampoData(EdDataFim);
    // Each pair holds the out-of-order condition and the field to point at. For example, from
    // 10/05 to 01/05 makes ate < de true, so the check fails and no query is built.
    if (!PeriodosEmOrdem({{f.ate < f.de, EdDataFim}}))
        return false;
    c = montarConsulta(f);
    return true;
}

void TFrRelCheques::descrever(const Consulta &c, const QString &empresa)
{
    relcheques::descrever(relatorio_, tipo(), c.titulo, empresa);
}

// Runs without an instance of this screen: a local report is described and previewed, so no
// screen's relatorio_ is touched and no Excel path exists.
void TFrRelCheques::imprimirChequesDoDia(QWidget *parent)
{
    try {
        Filtro f;
        // The same day is both ends of the period; f.tipo keeps Filtro's default.
        f.de = f.ate = hoje();
        const Consulta c = montarConsulta(f);
        std::optional<Linhas> lido = report::lerComProgresso(DM().bd(), c.sql, c.parametros, QStringLiteral("Lendo os cheques…"), parent);
        if (!lido)
            return;
        Linhas l = std::move(*lido);
        if (l.vazia()) {
            MsgNaoEncontrou();
            return;
        }
        report::Report r;
        relcheques::descrever(r, Tipo::PorVencimento, c.titulo, nomeEmpresa(DM().bd()));
        r.preview(FonteLinhas(std::move(l)), parent);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

// ------------------------------------------------------------ by situation

TFrRelChequeSit::TFrRelChequeSit(QWidget *parent)
    : TelaRelCheques(QStringLiteral("FrRelChequeSit"), QStringLiteral("Relatório de Cheques / Situação"), parent)
{
    CbSituacao = new QComboBox;
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    RbDataSituacao = new QRadioButton(QStringLiteral("Filtrar por Data e Situação"));
    RbSituacao = new QRadioButton(QStringLiteral("Filtrar por Situação"));
    // The date option starts checked, so the date fields start enabled.
    RbDataSituacao->setChecked(true);
    EdDataIni = novaData("EdDataIni");
    EdDataFim = novaData("EdDataFim");
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Situação"), CbSituacao);
    corpo_->addLayout(f);
    auto *op = new QGroupBox(QStringLiteral("Opção"));
    auto *ol = new QVBoxLayout(op);
    ol->addWidget(RbDataSituacao);
    ol->addWidget(RbSituacao);
    corpo_->addWidget(op);
    corpo_->addWidget(linhaDatas(QStringLiteral("Vencimento de"), EdDataIni, EdDataFim));
    // The two radios share one group box and are auto-exclusive, so RbDataSituacao's toggled
    // signal fires both when it is picked and when RbSituacao is picked, and this one connection
    // keeps the dates in step.
    auto datas = [this] {
        EdDataIni->setEnabled(RbDataSituacao->isChecked());
        EdDataFim->setEnabled(RbDataSituacao->isChecked());
    };
    connect(RbDataSituacao, &QRadioButton::toggled, this, datas);
    NavegacaoTeclado::instalar(this);
}

void TFrRelChequeSit::showEvent(QShowEvent *e)
{
    try {
        // If situacoes throws, it does so before preencherLista clears anything, so the combo
        // keeps its previous entries and the dialog still opens.
        preencherLista(CbSituacao, situacoes(DM().bd()));
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    TelaRelCheques::showEvent(e);
}

bool TFrRelChequeSit::montar(Consulta &c)
{
    Filtro f;
    f.tipo = Tipo::PorSituacao;
    f.comDatas = RbDataSituacao->isChecked();
    f.de = lerCampoData(EdDataIni);
    f.ate = lerCampoData(EdDataFim);
    // The order of the dates matters only when they are used; with the situation-only option,
    // reversed dates pass.
    if (!PeriodosEmOrdem({{f.comDatas && f.ate < f.de, EdDataFim}}))
        return false;
    // No situation to choose: code 0, which lists nothing.
    f.codSituacao = CbSituacao->currentIndex() >= 0 ? CbSituacao->currentData().toLongLong() : 0;
    // The visible name travels with the code, for the report's description of the filter.
    f.nomeSituacao = CbSituacao->currentText();
    c = montarConsulta(f);
    return true;
}

void TFrRelChequeSit::descrever(const Consulta &c, const QString &empresa)
{
    relcheques::descrever(relatorio_, Tipo::PorSituacao, c.titulo, empresa);
}

// ------------------------------------------------------------ by origin

TFrRelChequeOrigem::TFrRelChequeOrigem(QWidget *parent)
    : TelaRelCheques(QStringLiteral("FrRelChequeOrigem"), QStringLiteral("Relatório de Cheques / Origem"), parent)
{
    CbOrigem = new QComboBox;
    CbOrigem->setObjectName(QStringLiteral("CbOrigem"));
    RbDataOrigem = new QRadioButton(QStringLiteral("Filtrar por Data e Origem"));
    RbOrigem = new QRadioButton(QStringLiteral("Filtrar por Origem"));
    RbDataOrigem->setChecked(true);
    EdDataIni = novaData("EdDataIni");
    EdDataFim = novaData("EdDataFim");
    ClSituacoes = new QListWidget;
    ClSituacoes->setObjectName(QStringLiteral("ClSituacoes"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Origem"), CbOrigem);
    corpo_->addLayout(f);
    auto *op = new QGroupBox(QStringLiteral("Opção"));
    auto *ol = new QVBoxLayout(op);
    ol->addWidget(RbDataOrigem);
    ol->addWidget(RbOrigem);
    corpo_->addWidget(op);
    corpo_->addWidget(linhaDatas(QStringLiteral("Vencimento de"), EdDataIni, EdDataFim));
    auto *gs = new QGroupBox(QStringLiteral("Filtro de Situações"));
    auto *gsl = new QVBoxLayout(gs);
    gsl->addWidget(ClSituacoes);
    corpo_->addWidget(gs);
    // Uses toggled's flag directly; with the two radios exclusive this matches the situation
    // screen's lambda.
    connect(RbDataOrigem, &QRadioButton::toggled, this, [this](bool on) {
        EdDataIni->setEnabled(on);
        EdDataFim->setEnabled(on);
    });
    NavegacaoTeclado::instalar(this);
}

void TFrRelChequeOrigem::showEvent(QShowEvent *e)
{
    try {
        // Both lists are reread on each show. The situation list comes back fully checked, so
        // earlier unchecks are lost; if origens throws, the situation list is not rebuilt.
        preencherLista(CbOrigem, origens(DM().bd()));
        preencherSituacoes(ClSituacoes, situacoes(DM().bd()), false, true);
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    TelaRelCheques::showEvent(e);
}

bool TFrRelChequeOrigem::montar(Consulta &c)
{
    Filtro f;
    f.tipo = Tipo::PorOrigem;
    // The situation check comes before the date check, so an empty choice is reported first and
    // focus moves to the list.
    f.situacoes = marcadas(ClSituacoes, &f.todasSituacoes);
    if (f.situacoes.empty()) {
        MsgSimples(QStringLiteral("Selecione pelo menos uma situação"));
        ClSituacoes->setFocus();
        return false;
    }
    f.comDatas = RbDataOrigem->isChecked();
    f.de = lerCampoData(EdDataIni);
    f.ate = lerCampoData(EdDataFim);
    if (!PeriodosEmOrdem({{f.comDatas && f.ate < f.de, EdDataFim}}))
        return false;
    // No origin in the combo gives code 0, the same rule as the situation screen.
    f.codOrigem = CbOrigem->currentIndex() >= 0 ? CbOrigem->currentData().toLongLong() : 0;
    f.nomeOrigem = CbOrigem->currentText();
    c = montarConsulta(f);
    return true;
}

void TFrRelChequeOrigem::descrever(const Consulta &c, const QString &empresa)
{
    relcheques::descrever(relatorio_, Tipo::PorOrigem, c.titulo, empresa);
}

// ------------------------------------------------------------ by correntista

TFrRelChequeCPF::TFrRelChequeCPF(QWidget *parent)
    : TelaRelCheques(QStringLiteral("FrRelChequeCPF"), QStringLiteral("Relatório de Cheques / CPF"), parent)
{
    // Builds a named edit; the input mask is applied only when one is given.
    auto campo = [](const char *nome, const QString &mascara = {}) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nome));
        if (!mascara.isEmpty())
            e->setInputMask(mascara);
        return e;
    };
    // In a Qt input mask, 9 requires a digit and ";_" makes the underscore the blank shown for
    // each digit still to be typed.
    const QString cpf = QStringLiteral("999.999.999-99;_"), cnpj = QStringLiteral("99.999.999/9999-99;_");
    EdCPF = campo("EdCPF", cpf);
    EdNome = campo("EdNome");
    EdCNPJ = campo("EdCNPJ", cnpj);
    EdObservacao = campo("EdObservacao");
    EdCPFCli = campo("EdCPFCli", cpf);
    EdNomeCli = campo("EdNomeCli");
    EdCNPJCli = campo("EdCNPJCli", cnpj);
    auto *gc = new QGroupBox(QStringLiteral("Informações do Correntista"));
    auto *fc = new QFormLayout(gc);
    fc->addRow(QStringLiteral("CPF"), EdCPF);
    fc->addRow(QStringLiteral("Nome"), EdNome);
    fc->addRow(QStringLiteral("CNPJ"), EdCNPJ);
    fc->addRow(QStringLiteral("Observação do Cheque"), EdObservacao);
    auto *gl = new QGroupBox(QStringLiteral("Informações do Cliente"));
    auto *fl = new QFormLayout(gl);
    fl->addRow(QStringLiteral("CPF"), EdCPFCli);
    fl->addRow(QStringLiteral("Nome"), EdNomeCli);
    fl->addRow(QStringLiteral("CNPJ"), EdCNPJCli);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(gc);
    grupos->addWidget(gl);
    corpo_->addLayout(grupos);
    BuListar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("&Listar"));
    BuListar->setObjectName(QStringLiteral("BuListar"));
    auto *bl = new QHBoxLayout;
    bl->addWidget(BuListar);
    bl->addStretch();
    corpo_->addLayout(bl);
    GrLista = new QTableView;
    GrLista->setObjectName(QStringLiteral("GrLista"));
    modelo_ = new ModeloLinhas({{QStringLiteral("NomeCorrentista"), QStringLiteral("Correntista")},
                                {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")},
                                {QStringLiteral("Valor"), QStringLiteral("Valor")},
                                {QStringLiteral("Destino"), QStringLiteral("Destino")}},
                               this);
    configurarGrade(GrLista, modelo_);
    corpo_->addWidget(GrLista, 1);
    resize(760, 560);
    connect(BuListar, &QPushButton::clicked, this, &TFrRelChequeCPF::BuListarClick);
    // Every filter field is watched, so leaving any of them, edited or not, disables printing
    // until the next listing.
    for (QLineEdit *e : {EdCPF, EdNome, EdCNPJ, EdObservacao, EdCPFCli, EdNomeCli, EdCNPJCli})
        e->installEventFilter(this);
    // The masks start empty once; the other fields on every show.
    for (QLineEdit *e : {EdCPF, EdCNPJ, EdCPFCli, EdCNPJCli})
        e->clear();
    // Both buttons start disabled; only a listing that finds rows enables them.
    BuImprimir->setEnabled(false);
    BuExcel->setEnabled(false);
    NavegacaoTeclado::instalar(this);
}

void TFrRelChequeCPF::showEvent(QShowEvent *e)
{
    // Only the free-text fields are cleared; the masked fields keep what was typed between shows.
    for (QLineEdit *c : {EdNome, EdObservacao, EdNomeCli})
        c->clear();
    TelaRelCheques::showEvent(e);
}

// FocusOut is only observed here, not consumed; the event still goes on to the field through the
// base filter.
bool TFrRelChequeCPF::eventFilter(QObject *o, QEvent *e)
{
    // Leaving a filter: the listed rows may no longer be what would print.
    if (e->type() == QEvent::FocusOut) {
        BuImprimir->setEnabled(false);
        BuExcel->setEnabled(false);
    }
    return TelaRelCheques::eventFilter(o, e);
}

Filtro TFrRelChequeCPF::filtro() const
{
    Filtro f;
    f.tipo = Tipo::PorCorrentista;
    f.cpf = EdCPF->text();
    f.nome = EdNome->text();
    f.cnpj = EdCNPJ->text();
    f.observacao = EdObservacao->text();
    f.cpfCliente = EdCPFCli->text();
    f.nomeCliente = EdNomeCli->text();
    f.cnpjCliente = EdCNPJCli->text();
    return f;
}

int TFrRelChequeCPF::linhasListadas() const
{
    return modelo_->rowCount();
}

// The query runs straight into the grid, without montar or the progress dialog.
void TFrRelChequeCPF::BuListarClick()
{
    try {
        const Consulta c = montarConsulta(filtro());
        modelo_->carregar(DM().bd().consultar(c.sql, c.parametros));
    } catch (const ErroBanco &e) {
        modelo_->fechar();
        MsgErro(e.mensagem());
    }
    // The buttons follow the grid's row count after either path, so a failed query that leaves no
    // rows also ends with the not-found message.
    const bool achou = modelo_->rowCount() > 0;
    BuImprimir->setEnabled(achou);
    BuExcel->setEnabled(achou);
    if (!achou)
        MsgNaoEncontrou();
}

// Printing rebuilds the query from the current fields rather than reusing the listed rows; the
// FocusOut rule keeps the two in step. It never refuses.
bool TFrRelChequeCPF::montar(Consulta &c)
{
    c = montarConsulta(filtro());
    return true;
}

void TFrRelChequeCPF::descrever(const Consulta &c, const QString &empresa)
{
    relcheques::descrever(relatorio_, Tipo::PorCorrentista, c.titulo, empresa);
}

// ------------------------------------------------------------ one client

TFrRelChequeCliente::TFrRelChequeCliente(QWidget *parent)
    : TelaRelCheques(QStringLiteral("FrRelChequeCliente"), QStringLiteral("Relatório de Cheques do Cliente"), parent)
{
    EdCodCli = new QLineEdit;
    EdCodCli->setObjectName(QStringLiteral("EdCodCli"));
    EdCodCli->setMaximumWidth(90);
    EdCodCli->setToolTip(QStringLiteral("F3 localiza pelo nome"));
    TeclaNumerica::instalar(EdCodCli);
    BuPesqCli = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());
    BuPesqCli->setObjectName(QStringLiteral("BuPesqCli"));
    BuPesqCli->setToolTip(QStringLiteral("Localizar (F3)"));
    LbNomeCli = new QLabel;
    LbNomeCli->setObjectName(QStringLiteral("LbNomeCli"));
    LbNomeCli->setMinimumWidth(280);
    auto *l = new QHBoxLayout;
    l->addWidget(new QLabel(QStringLiteral("Código")));
    l->addWidget(EdCodCli);
    l->addWidget(BuPesqCli);
    l->addWidget(LbNomeCli, 1);
    corpo_->addLayout(l);
    connect(BuPesqCli, &QPushButton::clicked, this, &TFrRelChequeCliente::BuPesqCliClick);
    // The filter gives the code field two extra behaviours: F3 opens the search, and leaving the
    // field shows the client's name.
    EdCodCli->installEventFilter(this);
    NavegacaoTeclado::instalar(this);
}

// F3 is consumed (true is returned) so the field never receives it; FocusOut runs the lookup and
// is then still passed on.
bool TFrRelChequeCliente::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdCodCli) {
        if (e->type() == QEvent::FocusOut)
            EdCodCliExit();
        else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
            BuPesqCliClick();
            return true;
        }
    }
    return TelaRelCheques::eventFilter(o, e);
}

void TFrRelChequeCliente::EdCodCliExit()
{
    const QString codigo = EdCodCli->text().trimmed();
    // Empty text and "00" clear the name without a query.
    if (codigo.isEmpty() || codigo == QStringLiteral("00")) {
        LbNomeCli->clear();
        return;
    }
    try {
        // The code is bound as a parameter. Text that is not a number converts to 0 and is looked
        // up as code 0.
        const Linhas l = DM().bd().consultar(QStringLiteral("SELECT nome FROM Cliente WHERE COD_CLI = :Cli"),
                                             {{QStringLiteral("Cli"), codigo.toLongLong()}});
        // The name comes from the first column of the first row, trimmed; an unknown code shows
        // "Código Não Cadastrado" instead.
        LbNomeCli->setText(l.vazia() ? QStringLiteral("Código Não Cadastrado") : l.valor(0, 0).texto().trimmed());
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
}

void TFrRelChequeCliente::BuPesqCliClick()
{
    const QString codigo = Pesquisar(QStringLiteral("CLIENTE"), QStringLiteral("COD_CLI"), QStringLiteral("nome"));
    // An empty result leaves the field and the name as they were.
    if (codigo.isEmpty())
        return;
    EdCodCli->setText(codigo);
    // Setting the text from code causes no FocusOut, so the name lookup is called directly.
    EdCodCliExit();
}

bool TFrRelChequeCliente::montar(Consulta &c)
{
    // Nothing happens while the code is empty.
    const QString codigo = EdCodCli->text().trimmed();
    // "00" passes this check and becomes code 0.
    if (codigo.isEmpty())
        return false;
    Filtro f;
    f.tipo = Tipo::PorCliente;
    f.codCliente = codigo.toLongLong();
    c = montarConsulta(f);
    return true;
}

void TFrRelChequeCliente::descrever(const Consulta &c, const QString &empresa)
{
    relcheques::descrever(relatorio_, Tipo::PorCliente, c.titulo, empresa);
}

// ------------------------------------------------------------ pending by client

TFrRelChequeClienteAberto::TFrRelChequeClienteAberto(QWidget *parent)
    : TelaRelCheques(QStringLiteral("FrRelChequeClienteAberto"), QStringLiteral("Cheques Pendentes"), parent)
{
    ClSituacoes = new QListWidget;
    ClSituacoes->setObjectName(QStringLiteral("ClSituacoes"));
    auto *gs = new QGroupBox(QStringLiteral("Situações"));
    auto *gsl = new QVBoxLayout(gs);
    gsl->addWidget(new QLabel(QStringLiteral("Marque as situações que devem listar no relatório")));
    gsl->addWidget(ClSituacoes);
    corpo_->addWidget(gs);
    CkVencimento = new QCheckBox(QStringLiteral("Filtrar Vencimentos"));
    CkEmissao = new QCheckBox(QStringLiteral("Filtrar Emissão"));
    CkDetalhes = new QCheckBox(QStringLiteral("Mostrar Detalhes"));
    // Details start switched on.
    CkDetalhes->setChecked(true);
    EdVencDe = novaData("EdVencDe");
    EdVencAte = novaData("EdVencAte");
    EdEmiDe = novaData("EdEmiDe");
    EdEmiAte = novaData("EdEmiAte");
    painelVenc_ = linhaDatas(QStringLiteral("de"), EdVencDe, EdVencAte);
    painelEmi_ = linhaDatas(QStringLiteral("de"), EdEmiDe, EdEmiAte);
    corpo_->addWidget(CkVencimento);
    corpo_->addWidget(painelVenc_);
    corpo_->addWidget(CkEmissao);
    corpo_->addWidget(painelEmi_);
    corpo_->addWidget(CkDetalhes);
    // The panels start hidden; toggled to setVisible then shows each panel only while its box is
    // checked.
    painelVenc_->setVisible(false);
    painelEmi_->setVisible(false);
    connect(CkVencimento, &QCheckBox::toggled, painelVenc_, &QWidget::setVisible);
    connect(CkEmissao, &QCheckBox::toggled, painelEmi_, &QWidget::setVisible);
    try {
        // Loaded once here and not on each show, so the user's marks survive reopening. Labels
        // carry the code, and only code 1 starts checked. A failed read leaves the list empty.
        preencherSituacoes(ClSituacoes, situacoes(DM().bd()), true, false, 1);
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    NavegacaoTeclado::instalar(this);
}

void TFrRelChequeClienteAberto::showEvent(QShowEvent *e)
{
    TelaRelCheques::showEvent(e);
}

FiltroPendentes TFrRelChequeClienteAberto::filtro() const
{
    // All four dates are read even when their filter is off; the flags decide whether they count.
    FiltroPendentes f;
    f.situacoes = marcadas(ClSituacoes);
    f.filtrarVencimento = CkVencimento->isChecked();
    f.vencDe = lerCampoData(EdVencDe);
    f.vencAte = lerCampoData(EdVencAte);
    f.filtrarEmissao = CkEmissao->isChecked();
    f.emiDe = lerCampoData(EdEmiDe);
    f.emiAte = lerCampoData(EdEmiAte);
    f.detalhes = CkDetalhes->isChecked();
    return f;
}

bool TFrRelChequeClienteAberto::montar(Consulta &c)
{
    const FiltroPendentes f = filtro();
    if (f.situacoes.empty()) {
        MsgSimples(QStringLiteral("Marque pelo menos uma situação"));
        ClSituacoes->setFocus();
        return false;
    }
    // Each period is checked only when its box is on, e.g. a reversed emission period passes while
    // "Filtrar Emissão" is unchecked.
    if (!PeriodosEmOrdem({{f.filtrarVencimento && f.vencAte < f.vencDe, EdVencAte},
                          {f.filtrarEmissao && f.emiAte < f.emiDe, EdEmiAte}}))
        return false;
    c = montarPendentes(f);
    return true;
}

void TFrRelChequeClienteAberto::descrever(const Consulta &, const QString &empresa)
{
    // The Consulta is not used; the filter is rebuilt from the same widgets montar read moments
    // earlier in gerar, so the description line matches the query.
    const FiltroPendentes f = filtro();
    descreverPendentes(relatorio_, empresa, linhaFiltroPendentes(f), f.detalhes);
}

} // namespace keva
