/*
 * Builds and runs the custody remittance dialog: a group of agreement fields above a sortable grid
 * of the cheques listed for DataDeposito and COD_SIT_DESTINO. Each show that the application
 * triggers clears the fields, reselects the agreement remembered in the ini, loads it and reloads
 * the list. Leaving the combo copies the chosen agreement into the fields. The grid model reads
 * cheques_ by row through lambdas, so cheques_ must be replaced before modelo_->recarregar(), and
 * the totals are recomputed from it each time. Generating checks the fields, stores the remembered
 * code and the agreement, then builds records from the cheques in the grid's sorted order and
 * writes them to a path derived from the bank code and today.
 */
#include "operations/TFrRemessaCustodia.h"

#include "cheques/TFrCheque.h"
#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "operations/ModeloTabela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace keva {

using remessa::ChequeRemessa;

namespace {

// Caption of every warning box this dialog shows while generating the file.
const QString TituloRemessa = QStringLiteral("Remessa");

// Column order of the grid; the data lambda switches on these values, so they must match the order
// of the header list given to ModeloTabela.
enum Coluna { CBan, CAg, CConta, CCheque, CValor, CVencimento, CComp, CTipo, CAgDV, CCDV, CChDV, CNome };

// Creates a named line edit; maximo 0, the default, leaves Qt's own maximum length in place.
QLineEdit *novoEdit(QWidget *pai, const char *nome, int maximo = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

// True when every character is an ASCII digit 0-9; an empty string also passes, since all_of over
// no characters is true.
bool soDigitos(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

TFrRemessaCustodia::TFrRemessaCustodia(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrRemessaCustodia"));
    setWindowTitle(QStringLiteral("Remessa para Custodia - Sicredi"));
    setModal(true);

    GbBancos = new QGroupBox(QStringLiteral("Bancos"), this);
    CbBanco = new QComboBox(GbBancos);
    CbBanco->setObjectName(QStringLiteral("CbBanco"));
    CbBanco->setEditable(false);
    EdBanco = novoEdit(GbBancos, "EdBanco", 4);
    // The bank code is read-only: only carregarConvenio changes it, from the loaded agreement.
    EdBanco->setReadOnly(true);
    EdBanco->setText(QStringLiteral("748"));
    EdAgencia = novoEdit(GbBancos, "EdAgencia", 4);
    EdAgenciaDV = novoEdit(GbBancos, "EdAgenciaDV", 1);
    EdConta = novoEdit(GbBancos, "EdConta", 20);
    EdContaDV = novoEdit(GbBancos, "EdContaDV", 1);
    EdNome = novoEdit(GbBancos, "EdNome");
    for (QLineEdit *e : {EdBanco, EdAgencia})
        e->setMaximumWidth(70);
    for (QLineEdit *e : {EdAgenciaDV, EdContaDV})
        e->setMaximumWidth(30);
    auto *gb = new QGridLayout(GbBancos);
    gb->addWidget(CbBanco, 0, 0, 1, 8);
    gb->addWidget(new QLabel(QStringLiteral("Banco"), GbBancos), 1, 0);
    gb->addWidget(new QLabel(QStringLiteral("Agência"), GbBancos), 1, 1);
    gb->addWidget(new QLabel(QStringLiteral("DV"), GbBancos), 1, 2);
    gb->addWidget(new QLabel(QStringLiteral("Conta"), GbBancos), 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("DV"), GbBancos), 1, 4);
    gb->addWidget(new QLabel(QStringLiteral("Nome"), GbBancos), 1, 5);
    gb->addWidget(EdBanco, 2, 0);
    gb->addWidget(EdAgencia, 2, 1);
    gb->addWidget(EdAgenciaDV, 2, 2);
    gb->addWidget(EdConta, 2, 3);
    gb->addWidget(EdContaDV, 2, 4);
    gb->addWidget(EdNome, 2, 5, 1, 3);
    gb->setColumnStretch(5, 1);

    GbLista = new QGroupBox(QStringLiteral("Lista de Cheques"), this);
    GrCheques = new QTableView(GbLista);
    GrCheques->setObjectName(QStringLiteral("GrCheques"));
    // The model holds no copy of the rows: row count and cells come from cheques_ on demand, so
    // every change to cheques_ must be followed by recarregar().
    modelo_ = new ModeloTabela(
        {QStringLiteral("Ban"), QStringLiteral("Ag"), QStringLiteral("Conta"), QStringLiteral("Cheque"), QStringLiteral("Valor"),
         QStringLiteral("Vencimento"), QStringLiteral("Comp"), QStringLiteral("Tipo"), QStringLiteral("AgDV"),
         QStringLiteral("CCDV"), QStringLiteral("ChDV"), QStringLiteral("Nome")},
        [this] { return int(cheques_.size()); },
        [this](int l, int c) -> QVariant {
            // l is a source row index; sorting happens in the proxy set up by configurarGrade, not
            // here.
            const ChequeRemessa &k = cheques_[size_t(l)];
            switch (c) {
            case CBan: return k.banco;
            case CAg: return k.agencia;
            case CConta: return k.conta;
            case CCheque: return k.cheque;
            case CValor: return QVariant::fromValue(k.valor);
            // An invalid due date gives an empty cell instead of a formatted date.
            case CVencimento: return k.vencimento.isValid() ? QVariant(dataHora(k.vencimento)) : QVariant();
            case CComp: return k.comp;
            case CTipo: return k.tipificacao;
            case CAgDV: return k.dvBcoAg;
            case CCDV: return k.dvCCT;
            case CChDV: return k.dvCMC7;
            case CNome: return k.nome;
            }
            return {};
        },
        this);
    // ordem_ keeps the sort proxy; every lookup from a view row back to cheques_ must go through
    // its mapToSource.
    ordem_ = configurarGrade(GrCheques, modelo_);
    GrCheques->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrCheques->setSelectionMode(QAbstractItemView::SingleSelection);
    GrCheques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrCheques->verticalHeader()->hide();
    GrCheques->verticalHeader()->setDefaultSectionSize(GrCheques->fontMetrics().height() + 6);
    GrCheques->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first eleven columns; Nome, the twelfth, takes the remaining space through
    // stretchLastSection.
    const int larguras[] = {45, 55, 100, 70, 95, 90, 50, 45, 50, 50, 50};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        GrCheques->setColumnWidth(c, larguras[c]);
    EdNCheques = novoEdit(GbLista, "EdNCheques");
    EdTotal = novoEdit(GbLista, "EdTotal");
    for (QLineEdit *e : {EdNCheques, EdTotal}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
    }
    BuGerarRemessa = new QPushButton(QStringLiteral("Gerar Remessa"), this);
    BuGerarRemessa->setObjectName(QStringLiteral("BuGerarRemessa"));
    BuFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    // Not auto-default, so pressing Enter in a field neither generates the file nor closes the
    // dialog.
    for (QPushButton *b : {BuGerarRemessa, BuFechar})
        b->setAutoDefault(false);
    auto *gl = new QVBoxLayout(GbLista);
    gl->addWidget(GrCheques, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Nº de Cheques"), GbLista));
    rodape->addWidget(EdNCheques);
    rodape->addWidget(new QLabel(QStringLiteral("Total"), GbLista));
    rodape->addWidget(EdTotal);
    rodape->addStretch(1);
    rodape->addWidget(BuGerarRemessa);
    rodape->addWidget(BuFechar);
    gl->addLayout(rodape);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GbBancos);
    layout->addWidget(GbLista, 1);
    resize(1000, 560);

    setTabOrder(CbBanco, EdAgencia);
    setTabOrder(EdAgencia, EdAgenciaDV);
    setTabOrder(EdAgenciaDV, EdConta);
    setTabOrder(EdConta, EdContaDV);
    setTabOrder(EdContaDV, EdNome);
    setTabOrder(EdNome, GrCheques);
    setTabOrder(GrCheques, BuGerarRemessa);
    setTabOrder(BuGerarRemessa, BuFechar);

    connect(BuGerarRemessa, &QPushButton::clicked, this, &TFrRemessaCustodia::BuGerarRemessaClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrCheques, &QTableView::doubleClicked, this, &TFrRemessaCustodia::GrChequesDblClick);
    // The agreement is loaded when focus leaves CbBanco, not when its index changes.
    foco_ = new EventosFoco(this);
    foco_->aoSair(CbBanco, [this] { CbBancoExit(); });
    NavegacaoTeclado::instalar(this);
}

void TFrRemessaCustodia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimized window;
    // only shows the application triggers reset and reload the form.
    if (!event->spontaneous())
        FormShow();
}

void TFrRemessaCustodia::FormShow()
{
    // The agreement fields start blank on each show; EdBanco is not cleared and keeps its last
    // text.
    for (QLineEdit *e : {EdAgencia, EdAgenciaDV, EdConta, EdContaDV, EdNome})
        e->clear();
    try {
        const QString lembrado = remessa::lerConvenioLembrado(DM().ini()).trimmed();
        bool ok = false;
        // A remembered value that is blank or not a number leaves ok false: the combo gets no
        // selection and no agreement is loaded.
        const int codigo = lembrado.toInt(&ok);
        preencherConvenios(ok ? codigo : 0);
        if (ok)
            carregarConvenio(codigo);
    } catch (const std::exception &e) {
        MsgErro(QString::fromUtf8(e.what()));
    }
    // The cheque list is loaded even when reading the agreements failed.
    ListarCheques();
}

void TFrRemessaCustodia::preencherConvenios(int escolher)
{
    const auto lista = remessa::listarConvenios(DM().bd());
    std::vector<std::pair<QString, int>> itens;
    for (const auto &c : lista)
        itens.emplace_back(remessa::textoConvenio(c), c.codigo);
    // Sorted by the shown text with a locale-aware comparison; stable_sort keeps the order
    // returned by listarConvenios for equal texts.
    std::stable_sort(itens.begin(), itens.end(),
                     [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    CbBanco->clear();
    for (const auto &[texto, codigo] : itens)
        CbBanco->addItem(texto, codigo);
    // escolher 0 means no choice; a code missing from the list also gets -1 from findData, so
    // nothing is selected in either case.
    CbBanco->setCurrentIndex(escolher ? CbBanco->findData(escolher) : -1);
}

void TFrRemessaCustodia::carregarConvenio(int codigo)
{
    const auto c = remessa::lerConvenio(DM().bd(), codigo);
    // No agreement with that code: the fields stay as they are.
    if (!c)
        return;
    // The bank code is copied as stored; the other fields are trimmed.
    EdBanco->setText(c->banco);
    EdConta->setText(c->conta.trimmed());
    EdContaDV->setText(c->contaDv.trimmed());
    EdAgencia->setText(c->agencia.trimmed());
    EdAgenciaDV->setText(c->agenciaDv.trimmed());
    EdNome->setText(c->nome.trimmed());
}

void TFrRemessaCustodia::CbBancoExit()
{
    // With no selection (index -1) the typed fields are left untouched.
    if (CbBanco->currentIndex() < 0)
        return;
    try {
        carregarConvenio(CbBanco->currentData().toInt());
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrRemessaCustodia::ListarCheques()
{
    // Cleared first so that, if the query throws, the grid and totals show an empty list instead
    // of the previous rows.
    cheques_.clear();
    try {
        cheques_ = remessa::listar(DM().bd(), DataDeposito, COD_SIT_DESTINO);
    } catch (const ErroBanco &e) {
        // The model and totals are refreshed before the error box, so the emptied list is on
        // screen while the box is shown.
        modelo_->recarregar();
        mostrarTotais();
        MsgErro(e.mensagem());
        return;
    }
    modelo_->recarregar();
    mostrarTotais();
    // Only a successful query with no rows reports that nothing was found.
    if (cheques_.empty())
        MsgNaoEncontrou();
}

void TFrRemessaCustodia::mostrarTotais()
{
    Money total;
    for (const ChequeRemessa &c : cheques_)
        total += c.valor;
    // Count and total cover all of cheques_: three cheques of 100,00, 50,00 and 25,50 give 3 and
    // the currency text of 175,50.
    EdNCheques->setText(QString::number(cheques_.size()));
    EdTotal->setText(total.formatCurrency());
}

std::vector<ChequeRemessa> TFrRemessaCustodia::chequesNaOrdem() const
{
    std::vector<ChequeRemessa> r;
    const auto *proxy = ordem_->proxy();
    // Walks the proxy rows from top to bottom and maps each one to its source row, so the file
    // follows whatever column sort the user chose in the grid.
    for (int i = 0; i < proxy->rowCount(); ++i)
        r.push_back(cheques_[size_t(proxy->mapToSource(proxy->index(i, 0)).row())]);
    return r;
}

QString TFrRemessaCustodia::caminhoArquivo() const
{
    // The path depends on the bank code field and today's date; BuGerarRemessaClick treats an
    // empty result as a refused bank code.
    return remessa::caminhoArquivo(DM().pastaAplicacao(), EdBanco->text(), hoje());
}

void TFrRemessaCustodia::BuGerarRemessaClick()
{
    // Stops only when the account and the name are both blank; either one filled is enough to go
    // on.
    if (EdConta->text().trimmed().isEmpty() && EdNome->text().trimmed().isEmpty()) {
        dialogos().mensagem(QStringLiteral("Informe o Número da Agênica, Conta e Nome do Cliente"), TituloRemessa, IconeMsg::Aviso);
        EdConta->setFocus();
        return;
    }
    // the agreement's branch and account are stored as numbers
    for (QLineEdit *e : {EdAgencia, EdConta}) {
        // The text is trimmed first, so surrounding spaces pass; an empty branch or account also
        // passes the digit check.
        if (!soDigitos(e->text().trimmed())) {
            dialogos().mensagem(QStringLiteral("A Agência e a Conta devem ter apenas números."), TituloRemessa, IconeMsg::Aviso);
            e->setFocus();
            return;
        }
    }
    const QString caminho = caminhoArquivo();
    if (caminho.isEmpty()) {
        dialogos().mensagem(QStringLiteral("O código do banco \"%1\" não é válido: deve ter apenas números.")
                                .arg(EdBanco->text().trimmed()),
                            TituloRemessa, IconeMsg::Aviso);
        return;
    }
    try {
        // The remembered agreement is the selected code as text, or an empty string when nothing
        // is selected; it is written before the agreement is saved.
        remessa::gravarConvenioLembrado(DM().ini(), CbBanco->currentIndex() >= 0 ? CbBanco->currentData().toString() : QString());
        // The typed agreement is saved unless branch and account are both blank; check digits and
        // name are stored as typed, and the returned code refills the combo and selects it.
        if (!(EdAgencia->text().trimmed().isEmpty() && EdConta->text().trimmed().isEmpty())) {
            remessa::Convenio c;
            c.banco = EdBanco->text().trimmed();
            c.agencia = EdAgencia->text().trimmed();
            c.agenciaDv = EdAgenciaDV->text();
            c.conta = EdConta->text().trimmed();
            c.contaDv = EdContaDV->text();
            c.nome = EdNome->text();
            preencherConvenios(remessa::salvarConvenio(DM().bd(), c));
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    } catch (const std::exception &e) {
        MsgErro(QString::fromUtf8(e.what()));
        return;
    }

    // Records are built from the grid's current order, with the account and name as typed;
    // rejected cheques are listed to the user, and the rest still go into the file.
    const remessa::Arquivo a = remessa::montar({EdConta->text(), EdNome->text()}, chequesNaOrdem(), hoje());
    if (!a.recusados.empty()) {
        QStringList linhas{QStringLiteral("Estes cheques não foram incluídos no arquivo:")};
        for (const auto &r : a.recusados)
            linhas << QStringLiteral("%1: %2.").arg(r.cheque, r.motivo);
        dialogos().mensagem(linhas.join(u'\n'), TituloRemessa, IconeMsg::Aviso);
    }
    // gravar reports failure by returning a message; an empty text means the file was written.
    const QString erro = remessa::gravar(caminho, a.registros);
    if (!erro.isEmpty()) {
        dialogos().mensagem(erro + QStringLiteral("\nO arquivo não foi gravado."), TituloRemessa, IconeMsg::Aviso);
        return;
    }
    dialogos().mensagem(QStringLiteral("Terminou"), QStringLiteral("Arquivo de Custódia"), IconeMsg::Informacao);
}

void TFrRemessaCustodia::GrChequesDblClick()
{
    // currentIndex is a proxy index, mapped to the source below.
    const QModelIndex atual = GrCheques->currentIndex();
    if (cheques_.empty() || !atual.isValid())
        return;
    // Keep the id, not the row: the list is read again once the cheque screen returns, and the row
    // may move or vanish.
    const qint64 id = cheques_[size_t(ordem_->proxy()->mapToSource(atual).row())].id;
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Deposito");
    fr.IDCheque = QString::number(id);
    fr.Tag = 1;
    telas().mostrar(fr);
    // Rereads the list so the grid shows the cheque's current data.
    ListarCheques();
    const auto *proxy = ordem_->proxy();
    // Reselects the same cheque by id in the new sorted order; if it is no longer listed, the loop
    // ends without selecting a row.
    for (int i = 0; i < proxy->rowCount(); ++i) {
        if (cheques_[size_t(proxy->mapToSource(proxy->index(i, 0)).row())].id == id) {
            GrCheques->setCurrentIndex(proxy->index(i, 0));
            break;
        }
    }
}

} // namespace keva
