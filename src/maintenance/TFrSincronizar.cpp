/*
 * A two-page modal dialog: Exportar searches cheques with intercambio::pesquisar, lists them and
 * writes them to an .xml file; Importar reads such a file with intercambio::lerArquivo, lists it
 * and hands it to intercambio::importar. Each page's grid shows a ModeloPacote that owns the
 * Pacote, and listaExportar and listaImportar return those same Pacotes. The export folder, the
 * Local text and the import folder are read from the ini on the first show only and written back
 * when the user picks a folder or file. The import runs on the GUI thread with processEvents
 * between records; importando_ keeps the dialog from closing meanwhile, and cancelar_, set by
 * Cancelar, is read by the progress callback.
 */
#include "maintenance/TFrSincronizar.h"

#include "common/ui/CampoData.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

// The grid of either page: a few fields of each record, typed for sorting.
class ModeloPacote : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset brackets the swap so attached views drop the old rows; after it, every grid
    // registered in grades_ resizes its columns to the new content, which it can only measure once
    // the reset has ended.
    void definir(intercambio::Pacote p)
    {
        beginResetModel();
        pacote_ = std::move(p);
        indices_.clear();
        // indices_[k] is the Pacote's own index of the field shown in grid column k, looked up
        // again for each new Pacote.
        for (const auto &c : colunas()) indices_.push_back(pacote_.indice(c.first));
        endResetModel();
        for (QTableView *g : grades_) g->resizeColumnsToContents();
    }
    // Grids whose columns fit each new content.
    std::vector<QTableView *> grades_;
    // Clearing is defining an empty Pacote, so the grids get the same reset and resize.
    void limpar() { definir({}); }
    const intercambio::Pacote &pacote() const { return pacote_; }

    // A flat table: any valid parent has no rows or columns.
    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : pacote_.quantidade(); }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(colunas().size()); }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (!i.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole)) return {};
        // Only the display and edit roles give a value; paraVariant hands the view the field's
        // typed value rather than text.
        return pacote_.valor(i.row(), indices_[size_t(i.column())]).paraVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override
    {
        // Each pair is (Pacote field, header title); e.g. column 2 reads "DESC_SIT" and is titled
        // "Situação". Other sections and roles fall back to the base class.
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && s >= 0 && s < int(colunas().size())) return colunas()[size_t(s)].second;
        return QAbstractTableModel::headerData(s, o, papel);
    }

private:
    static const std::vector<std::pair<QString, QString>> &colunas()
    {
        // The order of this list is the grid's column order and the order indices_ is built in.
        static const std::vector<std::pair<QString, QString>> c{
            {QStringLiteral("Nome"), QStringLiteral("Titular")},         {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
            {QStringLiteral("DESC_SIT"), QStringLiteral("Situação")},    {QStringLiteral("Emissao"), QStringLiteral("Emissão")},
            {QStringLiteral("Vencimento"), QStringLiteral("Vencimento")}, {QStringLiteral("Valor"), QStringLiteral("Valor")},
            {QStringLiteral("NomeCliente"), QStringLiteral("Nome do Cliente")}};
        return c;
    }
    intercambio::Pacote pacote_;
    std::vector<int> indices_;
};

namespace {

// setAutoDefault(false) keeps Enter from pressing whichever button last had focus.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *campo(QWidget *pai, const char *nome, bool somenteLeitura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

// Registers the grid in the model's grades_ so that definir resizes its columns on each new
// content.
QTableView *grade(QWidget *pai, const char *nome, ModeloPacote *modelo)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is the font's line height plus 6 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    configurarGrade(g, modelo, true);
    static_cast<ModeloPacote *>(modelo)->grades_.push_back(g);
    return g;
}

void mostrarFalha(const std::exception &e)
{
    // ErroBanco carries its own message text; any other exception shows what().
    const auto *b = dynamic_cast<const ErroBanco *>(&e);
    MsgErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
}

} // namespace

TFrSincronizar::TFrSincronizar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrSincronizar"));
    setWindowTitle(QStringLiteral("Importar e Exportar Cheques"));
    setModal(true);
    resize(900, 560);
    // Both models are children of the dialog and are deleted with it.
    modeloExportar_ = new ModeloPacote(this);
    modeloImportar_ = new ModeloPacote(this);

    PcPaginas = new QTabWidget(this);
    PcPaginas->setObjectName(QStringLiteral("PcPaginas"));

    // page "Exportar"
    auto *exportar = new QWidget;
    auto *grupo = new QGroupBox(QStringLiteral("Exportar"), exportar);
    RbTodos = new QRadioButton(QStringLiteral("Todos"), grupo);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbTodos->setChecked(true);
    RbEntreDatas = new QRadioButton(QStringLiteral("Entre datas"), grupo);
    RbEntreDatas->setObjectName(QStringLiteral("RbEntreDatas"));
    auto *lg = new QHBoxLayout(grupo);
    lg->addWidget(RbTodos);
    lg->addWidget(RbEntreDatas);
    // Both date fields come from novoCampoData and are kept no wider than their preferred width.
    for (auto [e, nome] : {std::pair{&EdDataIni, "EdDataIni"}, std::pair{&EdDataFim, "EdDataFim"}}) {
        *e = novoCampoData(exportar, nome);
        (*e)->setMaximumWidth((*e)->sizeHint().width());
    }
    EdLocal = campo(exportar, "EdLocal", true);
    BuPesquisar = botao(exportar, "BuPesquisar", QStringLiteral("&Pesquisar"));
    BuExportar = botao(exportar, "BuExportar", QStringLiteral("&Exportar"));
    GrExportar = grade(exportar, "GrExportar", modeloExportar_);
    auto *datas = new QHBoxLayout;
    datas->addWidget(new QLabel(QStringLiteral("Movimentados entre"), exportar));
    datas->addWidget(EdDataIni);
    datas->addWidget(new QLabel(QStringLiteral("e"), exportar));
    datas->addWidget(EdDataFim);
    datas->addSpacing(12);
    datas->addWidget(new QLabel(QStringLiteral("Local"), exportar));
    datas->addWidget(EdLocal, 1);
    auto *topo = new QHBoxLayout;
    topo->addWidget(grupo);
    topo->addLayout(datas, 1);
    topo->addWidget(BuPesquisar);
    topo->addWidget(BuExportar);
    auto *le = new QVBoxLayout(exportar);
    le->addLayout(topo);
    le->addWidget(GrExportar, 1);
    PcPaginas->addTab(exportar, QStringLiteral("Exportar"));

    // page "Importar"
    auto *importar = new QWidget;
    EdArquivo = campo(importar, "EdArquivo", true);
    EdOrigem = campo(importar, "EdOrigem", false);
    EdDados = campo(importar, "EdDados", false);
    EdQuantidades = campo(importar, "EdQuantidades", true);
    BuAbrir = botao(importar, "BuAbrir", QStringLiteral("&Abrir"));
    BuImportar = botao(importar, "BuImportar", QStringLiteral("&Importar"));
    BuCancelar = botao(importar, "BuCancelar", QStringLiteral("&Cancelar"));
    // Cancelar is enabled only while BuImportarClick runs.
    BuCancelar->setEnabled(false);
    PbProgresso = new QProgressBar(importar);
    PbProgresso->setObjectName(QStringLiteral("PbProgresso"));
    PbProgresso->setFormat(QStringLiteral("%p%"));
    GrImportar = grade(importar, "GrImportar", modeloImportar_);
    auto *form = new QFormLayout;
    auto *linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(EdArquivo, 1);
    linhaArquivo->addWidget(BuAbrir);
    form->addRow(QStringLiteral("Arquivo"), linhaArquivo);
    form->addRow(QStringLiteral("Origem"), EdOrigem);
    form->addRow(QStringLiteral("Dados"), EdDados);
    form->addRow(QStringLiteral("Quantidades"), EdQuantidades);
    auto *acoes = new QHBoxLayout;
    acoes->addWidget(PbProgresso, 1);
    acoes->addWidget(BuImportar);
    acoes->addWidget(BuCancelar);
    auto *li = new QVBoxLayout(importar);
    li->addLayout(form);
    li->addLayout(acoes);
    li->addWidget(GrImportar, 1);
    PcPaginas->addTab(importar, QStringLiteral("Importar"));

    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(PcPaginas, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(BuFechar);
    l->addLayout(rodape);

    connect(BuPesquisar, &QPushButton::clicked, this, &TFrSincronizar::BuPesquisarClick);
    connect(BuExportar, &QPushButton::clicked, this, &TFrSincronizar::BuExportarClick);
    connect(BuAbrir, &QPushButton::clicked, this, &TFrSincronizar::BuAbrirClick);
    connect(BuImportar, &QPushButton::clicked, this, &TFrSincronizar::BuImportarClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrSincronizar::BuCancelarClick);
    // Fechar goes through reject so the guard against closing during an import applies to it too.
    connect(BuFechar, &QPushButton::clicked, this, &TFrSincronizar::reject);
    NavegacaoTeclado::instalar(this);
}

TFrSincronizar::~TFrSincronizar() = default;

// The references point into the models and change whenever definir or limpar runs.
const intercambio::Pacote &TFrSincronizar::listaExportar() const { return modeloExportar_->pacote(); }
const intercambio::Pacote &TFrSincronizar::listaImportar() const { return modeloImportar_->pacote(); }

void TFrSincronizar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TFrSincronizar::reject()
{
    // closing in the middle would leave the import's loop running
    if (importando_) return;
    QDialog::reject();
}

void TFrSincronizar::FormShow()
{
    // Settings are read only on the first show, so folders chosen in this session survive closing
    // and reopening; both folders default to the application folder.
    TDM &dm = DM();
    if (primeiroUso_) {
        primeiroUso_ = false;
        pastaExportar_ = dm.ini().lerTexto(QStringLiteral("Exportar"), QStringLiteral("destino"), dm.pastaAplicacao());
        EdLocal->setText(dm.ini().lerTexto(QStringLiteral("Exportar"), QStringLiteral("Local")));
        pastaImportar_ = dm.ini().lerTexto(QStringLiteral("Importar"), QStringLiteral("Origem"), dm.pastaAplicacao());
    }
    // Nothing has been searched or opened yet, so both action buttons stay off until a search
    // returns rows or a file with records is opened.
    BuExportar->setEnabled(false);
    BuImportar->setEnabled(false);
    modeloExportar_->limpar();
    modeloImportar_->limpar();
    for (QLineEdit *e : {EdArquivo, EdOrigem, EdDados, EdQuantidades}) e->clear();
    PbProgresso->setRange(0, 100);
    PbProgresso->setValue(0);
    PcPaginas->setCurrentIndex(0);
}

void TFrSincronizar::BuPesquisarClick()
{
    intercambio::FiltroExportacao f;
    f.entreDatas = RbEntreDatas->isChecked();
    f.de = EdDataIni->text();
    f.ate = EdDataFim->text();
    const QDate dia = hoje();
    // The flag is true when "Entre datas" is on and the end date comes before the start; a date
    // that does not parse counts as today, so a blank end with a start later than today is out of
    // order. On failure the list and Exportar are cleared.
    if (!PeriodosEmOrdem({{f.entreDatas && lerDataDigitada(f.ate).value_or(dia) < lerDataDigitada(f.de).value_or(dia), EdDataFim}})) {
        modeloExportar_->limpar();
        BuExportar->setEnabled(false);
        return;
    }
    try {
        // The wait cursor is restored on both the normal and the exception path.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        modeloExportar_->definir(intercambio::pesquisar(DM().bd(), EdLocal->text(), f, hoje()));
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        modeloExportar_->limpar();
        mostrarFalha(e);
    }
    // Exportar is enabled only when the search left rows, which a failed search never does.
    BuExportar->setEnabled(modeloExportar_->rowCount() > 0);
}

void TFrSincronizar::BuExportarClick()
{
    // The search is run again first, so the file holds what the current filter gives; an empty or
    // failed search stops here.
    BuPesquisarClick();
    if (modeloExportar_->rowCount() == 0) return;
    const QString pasta = dialogos().escolherPasta(QStringLiteral("Pasta para exportar os cheques"), pastaExportar_);
    // An empty path means the folder dialog was cancelled; the remembered folder then stays as it
    // was.
    if (pasta.isEmpty()) return;
    pastaExportar_ = pasta;
    TDM &dm = DM();
    try {
        // The folder and Local are stored before the file is written, so they are kept even if the
        // write fails.
        dm.ini().escreverTexto(QStringLiteral("Exportar"), QStringLiteral("destino"), pasta);
        dm.ini().escreverTexto(QStringLiteral("Exportar"), QStringLiteral("Local"), EdLocal->text());
        const QString nome = QDir::toNativeSeparators(intercambio::nomeExportacao(pasta, hoje()));
        EdLocal->setText(nome);
        // The file is the name built by nomeExportacao plus ".xml", also shown in EdLocal.
        const QString arquivo = nome + QStringLiteral(".xml");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner handler restores the cursor and rethrows, so the outer handler shows the
        // message with the normal cursor.
        try {
            intercambio::gravarArquivo(modeloExportar_->pacote(), arquivo);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        MsgInformacao(QString::number(modeloExportar_->rowCount()) + QStringLiteral(" cheques exportados em:\n") + arquivo);
    } catch (const std::exception &e) {
        mostrarFalha(e);
    }
}

void TFrSincronizar::BuAbrirClick()
{
    // The previous file's list, name, origin and count are cleared before the dialog opens, so a
    // cancel leaves an empty page with Importar off.
    modeloImportar_->limpar();
    for (QLineEdit *e : {EdArquivo, EdOrigem, EdQuantidades}) e->clear();
    BuImportar->setEnabled(false);
    const QString arquivo =
        dialogos().abrirArquivo(QStringLiteral("Localizar Arquivo"), pastaImportar_, QStringLiteral("Cheques exportados (*.xml);;Todos (*)"));
    if (arquivo.isEmpty()) return;
    EdArquivo->setText(QDir::toNativeSeparators(arquivo));
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        intercambio::Pacote p;
        try {
            p = intercambio::lerArquivo(arquivo);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // The folder is remembered only after the file has been read without error.
        pastaImportar_ = QFileInfo(arquivo).absolutePath();
        DM().ini().escreverTexto(QStringLiteral("Importar"), QStringLiteral("Origem"), pastaImportar_);
        // Origin and data source come from the first record's "NomeLocal" and "OrigemDados"; a
        // file with no records still fills the grid but leaves Importar off.
        if (p.quantidade() > 0) {
            EdOrigem->setText(p.valor(0, QStringLiteral("NomeLocal")).texto());
            EdDados->setText(p.valor(0, QStringLiteral("OrigemDados")).texto());
            EdQuantidades->setText(QString::number(p.quantidade()));
            BuImportar->setEnabled(true);
        }
        // Moved into the model last, after the fields above were read from p.
        modeloImportar_->definir(std::move(p));
    } catch (const std::exception &e) {
        mostrarFalha(e);
    }
}

void TFrSincronizar::BuImportarClick()
{
    const auto &p = modeloImportar_->pacote();
    if (p.quantidade() == 0) {
        MsgInformacao(QStringLiteral("Não tem Cheques para ser importados"));
        return;
    }
    importando_ = true;
    cancelar_ = false;
    // processEvents lets clicks through during the loop, so opening, importing, closing and
    // switching pages are all blocked, leaving Cancelar as the control that acts.
    for (QWidget *w : std::initializer_list<QWidget *>{BuAbrir, BuImportar, BuFechar, PcPaginas->tabBar()}) w->setEnabled(false);
    BuCancelar->setEnabled(true);
    // The range is the record count, so the bar's value is the number of records done.
    PbProgresso->setRange(0, p.quantidade());
    PbProgresso->setValue(0);
    QElapsedTimer relogio;
    relogio.start();
    // Captures relogio and p by reference; both live until this function returns, after importar
    // has finished.
    auto progresso = [&](int feitos) {
        // the window answers the user between records, a few times a second
        if (relogio.elapsed() >= 50 || feitos == p.quantidade()) {
            PbProgresso->setValue(feitos);
            QApplication::processEvents();
            relogio.restart();
        }
        // False tells importar to stop; that stop arrives here as ImportacaoCancelada.
        return !cancelar_;
    };
    try {
        const auto r = intercambio::importar(DM().bd(), p, EdOrigem->text(), progresso);
        // The summary separates lines with carriage returns, which become newlines for the message
        // box.
        MsgInformacao(intercambio::textoResumo(r).replace(u'\r', u'\n'));
    } catch (const intercambio::ImportacaoCancelada &) {
        PbProgresso->setValue(0);
        MsgInformacao(QStringLiteral("Importação cancelada; nenhum cheque foi importado."));
    } catch (const std::exception &e) {
        mostrarFalha(e);
    }
    // Reached after success, cancel or a reported std::exception, and restores every control
    // disabled above.
    importando_ = false;
    BuCancelar->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{BuAbrir, BuImportar, BuFechar, PcPaginas->tabBar()}) w->setEnabled(true);
}

// Only sets the flag; it is acted on at the next progress call, during processEvents.
void TFrSincronizar::BuCancelarClick() { cancelar_ = true; }

} // namespace keva
