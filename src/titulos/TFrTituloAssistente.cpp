/*
 * Runs the series assistant. The user gives the first number, the value, a due date, a count and
 * an interval. BuGerarClick checks these and asks titulos::gerarParcelas for the list, which
 * ModeloParcelas shows in the grid with the count and total below it. Preparar must run before
 * each showing: it resets Tag, empties the list and disables BuSalvar, so saving is possible only
 * after a successful Gerar. BuSalvarClick sets Tag 1 and accepts, leaving parcelas_ for the caller
 * to read. Cancelar, Fechar, Esc and the close box all go through reject, which empties the list
 * and sets Tag 0.
 */
#include "titulos/TFrTituloAssistente.h"

#include "common/ui/CampoData.h"
#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

// The generated installments: Ordem, Numero ("000000"), Valor, Vencimento.
class ModeloParcelas : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole list inside a model reset, so attached views drop their selection and
    // re-read every row. The vector is copied into linhas_, so later changes to the caller's
    // vector show only after another carregar.
    void carregar(const std::vector<titulos::Parcela> &p)
    {
        beginResetModel();
        linhas_ = p;
        endResetModel();
    }
    // The model is a flat table: any valid parent index has no children, as a table model
    // requires.
    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : 4; }
    // Only the display and edit roles carry data; any other role gets an empty QVariant.
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (!i.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
            return {};
        // The row is trusted to be within range because views ask only for rows below rowCount.
        const titulos::Parcela &p = linhas_[size_t(i.row())];
        switch (i.column()) {
        case 0: return p.ordem;
        // The number is zero-padded to six digits, so 42 shows as "000042". A number longer than
        // six digits shows in full.
        case 1: return QStringLiteral("%1").arg(p.numero, 6, 10, QLatin1Char('0'));
        // The column holds the Money itself, not text, so a reader can take it back with
        // value<Money>().
        case 2: return QVariant::fromValue(p.valor);
        default: return p.vencimento;
        }
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return QAbstractTableModel::headerData(secao, o, papel);
        static const char *const titulos[] = {"Ordem", "Número", "Valor", "Vencimento"};
        // Any section outside 0 to 3 gets an empty QVariant instead of reading past the array.
        return secao >= 0 && secao < 4 ? QString::fromUtf8(titulos[secao]) : QVariant();
    }

private:
    // Holds a copy of the last list given to carregar, which is what the grid shows.
    std::vector<titulos::Parcela> linhas_;
};

namespace {

// setBuddy ties the label to its field, so a mnemonic in the label text would move focus to that
// field.
QLabel *rotulo(const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto);
    l->setBuddy(campo);
    return l;
}

QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // With autoDefault off, Return pressed in a line edit does not press whichever button last had
    // focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrTituloAssistente::TFrTituloAssistente(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrTituloAssistente"));
    setWindowTitle(QStringLiteral("Assistente para cadastro de títulos"));
    setModal(true);

    EdNumero = new QLineEdit(this);
    EdNumero->setObjectName(QStringLiteral("EdNumero"));
    // Eighteen digits always fit in the qint64 that BuGerarClick reads with toLongLong.
    EdNumero->setMaxLength(18);
    TeclaNumerica::instalar(EdNumero);
    EdValor = new QLineEdit(this);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdValor->setAlignment(Qt::AlignRight);
    EdVencimento = novoCampoData(this, "EdVencimento");
    EdParcelas = new QSpinBox(this);
    EdParcelas->setObjectName(QStringLiteral("EdParcelas"));
    // 0 and 1 are allowed but produce no list: BuGerarClick returns early for any count of 1 or
    // less.
    EdParcelas->setRange(0, 999);
    CbIntervalo = new QComboBox(this);
    CbIntervalo->setObjectName(QStringLiteral("CbIntervalo"));
    // Each item's data is its number of days. BuGerarClick and CbIntervaloExit read currentData; 0
    // marks "Dias", where the user types the interval.
    CbIntervalo->addItem(QStringLiteral("Mensal"), 30);
    CbIntervalo->addItem(QStringLiteral("Semanal"), 7);
    CbIntervalo->addItem(QStringLiteral("Quinzenal"), 15);
    CbIntervalo->addItem(QStringLiteral("Dias"), 0);
    EdDias = new QSpinBox(this);
    EdDias->setObjectName(QStringLiteral("EdDias"));
    // Accepts from 0 up to 3650 days between installments.
    EdDias->setRange(0, 3650);
    BuGerar = novoBotao(this, "BuGerar", QStringLiteral("&Gerar Parcelas"));
    BuSalvar = novoBotao(this, "BuSalvar", QStringLiteral("&Salvar e Fechar"));
    BuCancelar = novoBotao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuFechar = novoBotao(this, "BuFechar", QStringLiteral("&Fechar"));

    GrParcelas = new QTableView(this);
    GrParcelas->setObjectName(QStringLiteral("GrParcelas"));
    GrParcelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrParcelas->setSelectionMode(QAbstractItemView::SingleSelection);
    GrParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrParcelas->verticalHeader()->setVisible(false);
    GrParcelas->horizontalHeader()->setStretchLastSection(true);
    modelo_ = new ModeloParcelas(this);
    configurarGrade(GrParcelas, modelo_);
    LbTotalCheque = new QLabel(this);
    LbTotalCheque->setObjectName(QStringLiteral("LbTotalCheque"));
    LbTotalValor = new QLabel(this);
    LbTotalValor->setObjectName(QStringLiteral("LbTotalValor"));

    auto *g = new QGridLayout;
    g->addWidget(rotulo(QStringLiteral("Número"), EdNumero), 0, 0);
    g->addWidget(EdNumero, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Valor"), EdValor), 0, 2);
    g->addWidget(EdValor, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), EdVencimento), 0, 4);
    g->addWidget(EdVencimento, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Parcelas"), EdParcelas), 1, 0);
    g->addWidget(EdParcelas, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Intervalo"), CbIntervalo), 1, 2);
    g->addWidget(CbIntervalo, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Dias"), EdDias), 1, 4);
    g->addWidget(EdDias, 1, 5);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuGerar);
    botoes->addStretch(1);
    botoes->addWidget(BuSalvar);
    botoes->addWidget(BuCancelar);
    botoes->addWidget(BuFechar);
    auto *totais = new QHBoxLayout;
    totais->addWidget(LbTotalCheque);
    totais->addStretch(1);
    totais->addWidget(LbTotalValor);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(botoes);
    layout->addWidget(GrParcelas, 1);
    layout->addLayout(totais);
    resize(560, 420);

    // Links each widget to the next in the list, so Tab walks from the number through the buttons
    // to the grid.
    const QList<QWidget *> ordem{EdNumero, EdValor, EdVencimento, EdParcelas, CbIntervalo, EdDias,
                                 BuGerar, BuSalvar, BuCancelar, BuFechar, GrParcelas};
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);

    connect(BuGerar, &QPushButton::clicked, this, &TFrTituloAssistente::BuGerarClick);
    connect(BuSalvar, &QPushButton::clicked, this, &TFrTituloAssistente::BuSalvarClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrTituloAssistente::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrTituloAssistente::BuFecharClick);
    foco_ = new EventosFoco(this);
    // Only the interval box reacts when the cursor leaves it, so EdDias is updated as soon as the
    // user moves on.
    foco_->aoSair(CbIntervalo, [this] { CbIntervaloExit(); });
    NavegacaoTeclado::instalar(this);
}

// Called before each showing. It returns every input to its default and empties the list. An
// invalid date leaves the due-date field empty instead of showing a placeholder.
void TFrTituloAssistente::Preparar(std::optional<qint64> numeroBase, Money valor, QDate vencimento)
{
    Tag = 0;
    EdNumero->setText(numeroBase ? QString::number(*numeroBase) : QString());
    EdValor->setText(valor.format());
    EdVencimento->setText(vencimento.isValid() ? formatarData(vencimento) : QString());
    EdParcelas->setValue(0);
    CbIntervalo->setCurrentIndex(0);
    // 30 matches the data of "Mensal", the same value CbIntervaloExit would put for the index set
    // just above.
    EdDias->setValue(30);
    // Read-only because "Mensal" supplies its own number of days; only "Dias" unlocks the field.
    EdDias->setReadOnly(true);
    parcelas_.clear();
    mostrarLista();
    BuSalvar->setEnabled(false);
    // The cast gives both branches of the conditional the same pointer type. With a base number,
    // the cursor skips the fields already filled and goes to the count.
    foco_->mover(numeroBase ? static_cast<QWidget *>(EdParcelas) : EdNumero);
}

void TFrTituloAssistente::CbIntervaloExit()
{
    // Example: "Semanal" gives 7, so EdDias shows 7 and is locked; "Dias" gives 0 and unlocks the
    // field, keeping whatever number is already there.
    const int valor = CbIntervalo->currentData().toInt();
    // "Dias" keeps the number typed; the others put theirs
    if (valor == 0) {
        EdDias->setReadOnly(false);
        return;
    }
    EdDias->setValue(valor);
    EdDias->setReadOnly(true);
}

void TFrTituloAssistente::BuGerarClick()
{
    // The old list is discarded before any check, so a refused input never leaves a stale series
    // that could be saved.
    BuSalvar->setEnabled(false);
    parcelas_.clear();
    mostrarLista();
    // A count of 0 or 1 ends here without a message; the list stays empty and Salvar stays
    // disabled.
    if (EdParcelas->value() <= 1)
        return;
    // the interval chosen, even when the box was not left
    CbIntervaloExit();
    bool ok = false;
    // Surrounding spaces are ignored. Any text that is not a whole number, such as "12a", fails
    // and sends the cursor back to the number field.
    const qint64 numero = EdNumero->text().trimmed().toLongLong(&ok);
    if (!ok) {
        MsgSimples(QStringLiteral("Informe o número do primeiro título da série."));
        foco_->mover(EdNumero);
        return;
    }
    const QString textoValor = EdValor->text().trimmed();
    // A blank value is read as "0", so an empty field produces zero-valued installments instead of
    // an error.
    const auto valor = Money::parse(textoValor.isEmpty() ? QStringLiteral("0") : textoValor);
    // Both unreadable text and negative amounts are refused. The message repeats the text as
    // typed.
    if (!valor || *valor < Money()) {
        MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(textoValor));
        foco_->mover(EdValor);
        return;
    }
    // lerDataDigitada returns nothing for a date that cannot be read. The text then goes to
    // DataValida, and the cursor returns to the field.
    const auto vencimento = lerDataDigitada(EdVencimento->text());
    if (!vencimento) {
        DataValida(EdVencimento->text());
        foco_->mover(EdVencimento);
        return;
    }
    // Only the 30-day item counts as monthly. "Semanal", "Quinzenal" and "Dias" pass false and
    // rely on EdDias, which CbIntervaloExit has just set.
    const bool mensal = CbIntervalo->currentData().toInt() == 30;
    parcelas_ = titulos::gerarParcelas(numero, *valor, *vencimento, EdParcelas->value(), mensal, EdDias->value());
    mostrarLista();
    // An empty result keeps Salvar disabled, so Tag can reach 1 only with at least one
    // installment.
    BuSalvar->setEnabled(!parcelas_.empty());
}

void TFrTituloAssistente::BuSalvarClick()
{
    // Tag is set before accept, so the caller reads 1 once the dialog returns. The list is kept
    // because accept does not pass through reject.
    Tag = 1;
    accept();
}

void TFrTituloAssistente::BuCancelarClick()
{
    // Cancelar and Fechar both discard the same way, through reject.
    reject();
}

void TFrTituloAssistente::BuFecharClick()
{
    reject();
}

void TFrTituloAssistente::reject()
{
    // Clears both outputs, so a caller that reads parcelas() after any discard finds an empty list
    // and Tag 0.
    Tag = 0;
    parcelas_.clear();
    mostrarLista();
    QDialog::reject();
}

// Reloads the grid and recomputes both totals from parcelas_. It is called after every change to
// the list. Example: three installments of 100,00 show "Número de Parcelas: 3" and a total of
// 300,00 formatted as currency.
void TFrTituloAssistente::mostrarLista()
{
    modelo_->carregar(parcelas_);
    Money total;
    for (const auto &p : parcelas_)
        total += p.valor;
    LbTotalCheque->setText(QStringLiteral("Número de Parcelas: %1").arg(parcelas_.size()));
    LbTotalValor->setText(QStringLiteral("Valor Total: %1").arg(total.formatCurrency()));
}

} // namespace keva
