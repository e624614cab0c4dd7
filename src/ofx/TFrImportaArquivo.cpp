/*
 * Shows a bank statement file's transactions and writes them as movements of a chosen cash
 * register. carregarArquivo reads the file with TOFXReader, turns its items into the linhas_ rows,
 * shows them through ModeloExtrato with totals, and proposes the register linked to the account.
 * BuImportarClick hands those rows to ofx::importar with a progress callback that keeps the window
 * answering, so Cancelar can set cancelar_. While importando_ is true, reject is refused and the
 * other controls are locked. FormShow resets the whole screen each time the program shows it, and
 * Tag 1 plus the two dates are the result the caller reads.
 */
#include "ofx/TFrImportaArquivo.h"

#include "common/ui/Controles.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

// The list: typed values, so the grid formats and sorts them; the side an
// amount is not on stays empty.
class ModeloExtrato : public QAbstractTableModel {
public:
    // Holds a reference to the dialog's linhas_, not a copy, so the vector must outlive the model
    // and every change to it must be followed by recarregar.
    ModeloExtrato(const std::vector<ofx::LinhaExtrato> &linhas, QObject *pai) : QAbstractTableModel(pai), linhas_(linhas) {}
    // An empty reset pair is enough: it tells the view that all rows were replaced, after linhas_
    // is cleared or reassigned.
    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }
    // A flat table: a valid parent index (a row's children) has no rows or columns.
    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        // Only display and edit roles get a value, and the row is bounds-checked against the
        // current vector size.
        if (!i.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole) || i.row() >= rowCount())
            return {};
        const ofx::LinhaExtrato &l = linhas_[size_t(i.row())];
        switch (i.column()) {
        case 0: return l.Data;
        case 1: return l.Historico;
        case 2: return l.Documento;
        // A credit fills column 3 and leaves column 4 empty, and a debit the reverse; for example,
        // a row where ehReceita() is true shows its Receita under "Receita" and nothing under
        // "Despesa".
        case 3: return l.ehReceita() ? QVariant::fromValue(l.Receita) : QVariant();
        default: return l.ehReceita() ? QVariant() : QVariant::fromValue(l.Despesa);
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override
    {
        // One title per column, in the order data() uses; the five entries match columnCount.
        static const char *const titulos[] = {"Data", "Histórico", "Documento", "Receita", "Despesa"};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && s >= 0 && s < 5)
            return QString::fromUtf8(titulos[s]);
        return QAbstractTableModel::headerData(s, o, papel);
    }

private:
    const std::vector<ofx::LinhaExtrato> &linhas_;
};

namespace {

// Builds a bold, right-aligned total label with an object name, so it can be found by name.
QLabel *total(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Colours the label's text through its palette's WindowText role.
void corDoValor(QLabel *l, QColor cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

TFrImportaArquivo::TFrImportaArquivo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrImportaArquivo"));
    setWindowTitle(QStringLiteral("Importa Arquivos do Banco (OFX)"));
    setModal(true);
    resize(860, 560);
    // linhas_ is already constructed when the body runs, so the model can safely bind its
    // reference to it here.
    modelo_ = new ModeloExtrato(linhas_, this);

    EdArquivo = novoCampo(this, "EdArquivo", 0, true);
    BuLocalizarArquivo = novoBotao(this, "BuLocalizarArquivo", QStringLiteral("Localizar Arquivo"));
    EdBanco = novoCampo(this, "EdBanco", 0, true);
    EdConta = novoCampo(this, "EdConta", 0, true);
    CbCaixa = new QComboBox(this);
    CbCaixa->setObjectName(QStringLiteral("CbCaixa"));
    CbCaixa->setMinimumWidth(260);

    GrLista = new QTableView(this);
    GrLista->setObjectName(QStringLiteral("GrLista"));
    GrLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrLista->verticalHeader()->setDefaultSectionSize(GrLista->fontMetrics().height() + 6);
    configurarGrade(GrLista, modelo_);
    // The history column (1) takes the width the other columns leave.
    GrLista->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    LbTotalReceitas = total(this, "LbTotalReceitas");
    LbTotalDespesas = total(this, "LbTotalDespesas");
    LbTotalSaldo = total(this, "LbTotalSaldo");
    // Receipts are always blue and expenses always red; the balance's colour is chosen on each
    // load by its sign.
    corDoValor(LbTotalReceitas, Qt::blue);
    corDoValor(LbTotalDespesas, Qt::red);

    PbProgresso = new QProgressBar(this);
    PbProgresso->setObjectName(QStringLiteral("PbProgresso"));
    PbProgresso->setFormat(QStringLiteral("%p%"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("Cancelar"));
    BuImportar = novoBotao(this, "BuImportar", QStringLiteral("Importar Lançamento"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("Fechar"));

    auto *linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(EdArquivo, 1);
    linhaArquivo->addWidget(BuLocalizarArquivo);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Arquivo"), linhaArquivo);
    auto *linhaConta = new QHBoxLayout;
    linhaConta->addWidget(EdBanco, 2);
    linhaConta->addWidget(new QLabel(QStringLiteral("Conta"), this));
    linhaConta->addWidget(EdConta, 1);
    campos->addRow(QStringLiteral("Banco"), linhaConta);
    auto *linhaCaixa = new QHBoxLayout;
    linhaCaixa->addWidget(CbCaixa);
    linhaCaixa->addStretch(1);
    campos->addRow(QStringLiteral("Caixa/Conta"), linhaCaixa);

    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(new QLabel(QStringLiteral("Total Receitas"), this));
    totais->addWidget(LbTotalReceitas);
    totais->addSpacing(16);
    totais->addWidget(new QLabel(QStringLiteral("Total Despesas"), this));
    totais->addWidget(LbTotalDespesas);
    totais->addSpacing(16);
    totais->addWidget(new QLabel(QStringLiteral("Saldo"), this));
    totais->addWidget(LbTotalSaldo);

    auto *acoes = new QHBoxLayout;
    acoes->addWidget(PbProgresso, 1);
    acoes->addWidget(BuCancelar);
    acoes->addSpacing(16);
    acoes->addWidget(BuImportar);
    acoes->addWidget(BuFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(campos);
    tudo->addWidget(GrLista, 1);
    tudo->addLayout(totais);
    tudo->addLayout(acoes);

    connect(BuLocalizarArquivo, &QPushButton::clicked, this, [this] { BuLocalizarArquivoClick(); });
    connect(BuImportar, &QPushButton::clicked, this, [this] { BuImportarClick(); });
    connect(BuCancelar, &QPushButton::clicked, this, [this] { BuCancelarClick(); });
    // Fechar goes through reject, so it is refused while an import runs.
    connect(BuFechar, &QPushButton::clicked, this, [this] { reject(); });
    NavegacaoTeclado::instalar(this);
}

TFrImportaArquivo::~TFrImportaArquivo() = default;

// Gets the single screen instance from telas() and shows it, then reads Tag once mostrar returns;
// the out parameters are written only when Tag is 1.
bool TFrImportaArquivo::importar(QWidget *pai, int &codCaixa, QDate &dataInicial, QDate &dataFinal)
{
    // the screen is kept for the run, so it is not tied to the caller
    Q_UNUSED(pai);
    auto &fr = telas().tela<TFrImportaArquivo>();
    telas().mostrar(fr);
    if (fr.Tag != 1)
        return false;
    codCaixa = fr.codCaixa();
    dataInicial = fr.DataInicial;
    dataFinal = fr.DataFinal;
    return true;
}

// Index -1 means no register is chosen and gives 0; otherwise the item data is the COD_CAIXA
// stored by carregarCaixas.
int TFrImportaArquivo::codCaixa() const
{
    return CbCaixa->currentIndex() < 0 ? 0 : CbCaixa->currentData().toInt();
}

void TFrImportaArquivo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a show asked for by the program resets the screen; a spontaneous one from the window
    // system, such as restoring a minimised window, keeps the loaded list.
    if (!e->spontaneous())
        FormShow();
}

// QDialog routes Esc and closing the window through reject too, so none of them can close the
// dialog mid-import.
void TFrImportaArquivo::reject()
{
    // the import runs to its end or its cancellation first
    if (importando_)
        return;
    QDialog::reject();
}

void TFrImportaArquivo::FormShow()
{
    Tag = 0;
    DataInicial = DataFinal = QDate();
    limparLista();
    carregarCaixas();
    EdArquivo->clear();
    EdBanco->clear();
    EdConta->clear();
    PbProgresso->setRange(0, 100);
    PbProgresso->setValue(0);
    BuCancelar->setEnabled(false);
    BuLocalizarArquivo->setFocus();
}

// Import stays disabled until a loaded file yields rows; the model is reset because it reads
// linhas_ directly.
void TFrImportaArquivo::limparLista()
{
    BuImportar->setEnabled(false);
    linhas_.clear();
    conta_.clear();
    modelo_->recarregar();
    for (QLabel *l : {LbTotalReceitas, LbTotalDespesas, LbTotalSaldo})
        l->clear();
}

// Each item carries its COD_CAIXA as data. On a database error the message is shown and the list
// stays as filled so far; no register is selected until a file proposes one.
void TFrImportaArquivo::carregarCaixas()
{
    CbCaixa->clear();
    try {
        const Linhas l = DM().bd().consultar(QStringLiteral("SELECT COD_CAIXA, DESC_CAIXA FROM MOV_CAIXA ORDER BY DESC_CAIXA"));
        for (int i = 0; i < l.quantidade(); ++i)
            CbCaixa->addItem(l.valor(i, 1).texto().trimmed(), int(l.valor(i, 0).inteiro()));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    CbCaixa->setCurrentIndex(-1);
}

void TFrImportaArquivo::BuLocalizarArquivoClick()
{
    // The first search starts in the application folder; later ones start in the folder of the
    // last file chosen.
    const QString arquivo = dialogos().abrirArquivo(QStringLiteral("Localizar Arquivo"),
                                                    pasta_.isEmpty() ? DM().pastaAplicacao() : pasta_,
                                                    QStringLiteral("Arquivo OFX (*.ofx);;Arquivo OFC (*.ofc)"));
    if (arquivo.isEmpty())
        return;
    EdArquivo->setText(QDir::toNativeSeparators(arquivo));
    pasta_ = QFileInfo(arquivo).absolutePath();
    // The extension is compared in upper case, so "x.ofx" and "x.OFX" are both loaded; any other
    // extension only fills the path field.
    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    if (extensao == QLatin1String("OFX") || extensao == QLatin1String("OFC"))
        carregarArquivo(arquivo);
}

void TFrImportaArquivo::carregarArquivo(const QString &arquivo)
{
    limparLista();
    TOFXReader leitor;
    leitor.OFXFile = arquivo;
    leitor.Process();
    EdConta->setText(leitor.AccountID);
    EdBanco->setText(leitor.BankName);
    conta_ = leitor.AccountID;
    try {
        const int caixa = ofx::caixaDaConta(DM().bd(), conta_);
        // caixaDaConta gives 0 when the account has no register, which leaves none selected;
        // findData also gives -1 when the register is not in the combo.
        CbCaixa->setCurrentIndex(caixa ? CbCaixa->findData(caixa) : -1);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    linhas_ = ofx::linhasDoExtrato(leitor);
    modelo_->recarregar();
    GrLista->resizeColumnToContents(0);
    const ofx::Totais t = ofx::totalizar(linhas_);
    LbTotalReceitas->setText(t.receitas.format());
    LbTotalDespesas->setText(t.despesas.format());
    LbTotalSaldo->setText(t.saldo.format());
    // A negative balance is shown in red, and zero or positive in blue.
    corDoValor(LbTotalSaldo, t.saldo < Money() ? Qt::red : Qt::blue);
    BuImportar->setEnabled(!linhas_.empty());
    QStringList avisos;
    // Warnings about unreadable and repeated transactions are shown together in one message,
    // separated by a blank line; an empty text is skipped, so a clean file shows nothing.
    for (const QString &t : {ofx::textoIgnoradas(leitor.ignoradas()), ofx::textoRepetidas(leitor.repetidas())})
        if (!t.isEmpty())
            avisos << t;
    if (!avisos.isEmpty())
        MsgInformacao(avisos.join(QStringLiteral("\n\n")), IconeMsg::Aviso);
}

void TFrImportaArquivo::BuImportarClick()
{
    if (linhas_.empty())
        return;
    const int caixa = codCaixa();
    // Nothing is written without a destination register; focus goes to the combo so the user can
    // pick one.
    if (caixa == 0) {
        MsgInformacao(QStringLiteral("Informe o Caixa de Destino"));
        CbCaixa->setFocus();
        return;
    }
    bool ok = false;
    // When CodUsu is not a number, a null Valor is passed as the user instead.
    const qint64 usuario = DM().CodUsu.trimmed().toLongLong(&ok);

    importando_ = true;
    cancelar_ = false;
    // The same list is re-enabled after the run whatever its outcome, so a widget added here is
    // locked and unlocked together with the others.
    const std::initializer_list<QWidget *> travados{BuLocalizarArquivo, BuImportar, BuFechar, CbCaixa, GrLista};
    for (QWidget *w : travados)
        w->setEnabled(false);
    BuCancelar->setEnabled(true);
    const int total = int(linhas_.size());
    PbProgresso->setRange(0, total);
    PbProgresso->setValue(0);
    QElapsedTimer relogio;
    relogio.start();
    // Refreshes the bar and processes pending events on the first row, on the last row, or once 50
    // ms have passed since the last refresh. For example, at 10 ms a row, the refreshes come at
    // row 1 and then about every fifth row. Processing events is what lets a Cancelar click
    // arrive; the callback returns false from then on.
    auto progresso = [&](int feitas) {
        // the window answers (Cancelar) after the first row and a few times a second
        if (feitas == 1 || feitas == total || relogio.elapsed() >= 50) {
            PbProgresso->setValue(feitas);
            QApplication::processEvents();
            relogio.restart();
        }
        return !cancelar_;
    };
    ofx::ResultadoImportacao r;
    // On a database error, r stays default-constructed and the message has already been shown.
    bool falhou = false;
    try {
        r = ofx::importar(DM().bd(), caixa, conta_, linhas_, ok ? Valor(usuario) : Valor(), agora(), progresso);
    } catch (const ErroBanco &e) {
        falhou = true;
        MsgErro(e.mensagem());
    }
    importando_ = false;
    BuCancelar->setEnabled(false);
    for (QWidget *w : travados)
        w->setEnabled(true);
    // On failure or cancellation the dialog stays open with its list, ready for another try; only
    // a cancellation gets its own message.
    if (falhou || r.cancelada) {
        PbProgresso->setValue(0);
        if (r.cancelada)
            MsgInformacao(QStringLiteral("Importação cancelada; nenhum lançamento foi importado."));
        return;
    }
    // Only a completed import sets Tag to 1 and the dates, which importar hands to its caller.
    DataInicial = r.dataInicial;
    DataFinal = r.dataFinal;
    Tag = 1;
    accept();
}

} // namespace keva
