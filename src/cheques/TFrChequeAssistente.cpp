/*
 * Builds a modal dialog that turns the first cheque of a book into a proposed series of further
 * cheques and hands that series back to its caller. Each show started by the application copies
 * the caller's Numero, Valor, Vencimento and NumeroCheques into the fields and empties the grid.
 * "Gerar Cheques" fills ModeloSerie from serie::gerar. Each accepted cell edit emits dataChanged,
 * which recomputes the totals and rechecks the client's limit, so "Salvar e Fechar" stays enabled
 * only while the total fits. BuSalvarClick sets Tag and lista as the output, and done() clears the
 * list on every other way of closing.
 */
#include "cheques/TFrChequeAssistente.h"

#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

using serie::Intervalo;
using serie::LinhaSerie;

// ---------------------------------------------------------------- model

void ModeloSerie::carregar(std::vector<LinhaSerie> linhas)
{
    // The reset brackets make attached views drop open editors and selections and reread the row
    // count; swapping the vector without them would leave the view indexing the old size.
    beginResetModel();
    linhas_ = std::move(linhas);
    endResetModel();
}

int ModeloSerie::rowCount(const QModelIndex &pai) const
{
    // A valid parent would ask for children of a cell, which a flat table has none of, so only the
    // root reports rows and columns.
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloSerie::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NColunas;
}

QVariant ModeloSerie::data(const QModelIndex &indice, int papel) const
{
    // The row check keeps a stale index, for example one held across a reset by carregar, from
    // reading past the vector.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const LinhaSerie &l = linhas_[size_t(indice.row())];
    if (papel == Qt::DisplayRole) {
        switch (indice.column()) {
        case ColOrdem: return l.ordem;
        case ColNumero: return serie::numeroTexto(l.numero);
        case ColValor: return QVariant::fromValue(l.valor);
        case ColVencimento: return l.vencimento;
        }
    } else if (papel == Qt::EditRole) {
        // what the editor shows is what the user types
        switch (indice.column()) {
        // The edit role returns plain text for every column because setData reads the value back
        // with toString and parses it again.
        case ColOrdem: return l.ordem;
        case ColNumero: return serie::numeroTexto(l.numero);
        case ColValor: return l.valor.format();
        case ColVencimento: return formatarData(l.vencimento);
        }
    } else if (papel == Qt::TextAlignmentRole && indice.column() != ColVencimento) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

bool ModeloSerie::setData(const QModelIndex &indice, const QVariant &valor, int papel)
{
    // Only the edit role is stored; Ordem falls to the default case, and flags never makes it
    // editable anyway.
    if (!indice.isValid() || papel != Qt::EditRole || indice.row() >= rowCount())
        return false;
    LinhaSerie &l = linhas_[size_t(indice.row())];
    const QString t = valor.toString().trimmed();
    switch (indice.column()) {
    case ColNumero: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        // The text must parse, lie in 1..999999, be at most 6 characters and equal
        // SomenteDigitos(t). The length test catches zero padding: "0000123" parses to 123 but has
        // 7 characters and is refused, while "000123" is kept as 123.
        if (!ok || n < 1 || n > 999999 || t.size() > 6 || SomenteDigitos(t) != t) {
            MsgSimples(QStringLiteral("O Número do cheque deve ter 6 Dígitos!"));
            return false;
        }
        l.numero = n;
        break;
    }
    case ColValor: {
        const auto m = Money::parse(t);
        // The value must parse and be greater than a default-constructed Money; anything equal or
        // below is refused, and returning false leaves the row as it was.
        if (!m || *m <= Money()) {
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(t));
            return false;
        }
        l.valor = *m;
        break;
    }
    case ColVencimento: {
        const auto d = lerDataDigitada(t);
        if (!d) {
            DataValida(t);
            return false;
        }
        l.vencimento = *d;
        break;
    }
    default:
        return false;
    }
    // The dialog listens to this signal to recompute its totals and recheck the limit after every
    // accepted edit.
    emit dataChanged(indice, indice);
    return true;
}

Qt::ItemFlags ModeloSerie::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    // Ordem stays read-only because it only numbers the position in the series.
    if (indice.isValid() && indice.column() != ColOrdem)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModeloSerie::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    // Vertical headers and the other roles go to the base class; the dialog hides the vertical
    // header anyway.
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    switch (secao) {
    case ColOrdem: return QStringLiteral("Ordem");
    case ColNumero: return QStringLiteral("Número");
    case ColValor: return QStringLiteral("Valor");
    case ColVencimento: return QStringLiteral("Vencimento");
    }
    return {};
}

// ---------------------------------------------------------------- screen

namespace {

QLineEdit *campo(QWidget *pai, const char *nome, bool somenteLeitura)
{
    // Read-only fields also lose focus, so Tab and keyboard navigation skip them.
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Inside a QDialog a focused auto-default button would take the Enter key, and turning that
    // off keeps Enter from firing a button by accident.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrChequeAssistente::TFrChequeAssistente(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrChequeAssistente"));
    setWindowTitle(QStringLiteral("Assistente para cadastro de cheques"));
    setModal(true);

    EdNumero = campo(this, "EdNumero", true);
    EdValor = campo(this, "EdValor", true);
    EdVencimento = campo(this, "EdVencimento", true);
    for (QLineEdit *e : {EdNumero, EdValor})
        e->setAlignment(Qt::AlignRight);
    CbIntervalo = new QComboBox(this);
    CbIntervalo->setObjectName(QStringLiteral("CbIntervalo"));
    for (const char *c : {"Mensal", "Semanal", "Quinzenal", "Dias"})
        CbIntervalo->addItem(QLatin1String(c));
    EdDias = campo(this, "EdDias", false);
    // The length limits cap the typed day count at 9999 and the cheque count at 999.
    EdDias->setMaxLength(4);
    EdNumeroCheques = campo(this, "EdNumeroCheques", false);
    EdNumeroCheques->setMaxLength(3);
    TeclaNumerica::instalar(EdDias);
    TeclaNumerica::instalar(EdNumeroCheques);
    BuGerar = botao(this, "BuGerar", QStringLiteral("&Gerar Cheques"));

    GrCheques = new QTableView(this);
    GrCheques->setObjectName(QStringLiteral("GrCheques"));
    GrCheques->setSelectionBehavior(QAbstractItemView::SelectItems);
    GrCheques->setSelectionMode(QAbstractItemView::SingleSelection);
    GrCheques->verticalHeader()->setVisible(false);
    GrCheques->horizontalHeader()->setStretchLastSection(true);
    // AnyKeyPressed lets typing in a cell open its editor at once with the typed key.
    GrCheques->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    modelo_ = new ModeloSerie(this);
    GrCheques->setModel(modelo_);
    GrCheques->setItemDelegate(new DelegadoZebrado(GrCheques));
    manterTitulosInteiros(GrCheques->horizontalHeader());
    GrCheques->setColumnWidth(ModeloSerie::ColOrdem, 60);
    GrCheques->setColumnWidth(ModeloSerie::ColNumero, 100);
    GrCheques->setColumnWidth(ModeloSerie::ColValor, 120);

    EdValorTotal = campo(this, "EdValorTotal", true);
    EdValorTotal->setAlignment(Qt::AlignRight);
    EdTotalCheques = campo(this, "EdTotalCheques", true);
    EdTotalCheques->setAlignment(Qt::AlignRight);
    BuSalvar = botao(this, "BuSalvar", QStringLiteral("&Salvar e Fechar"));
    BuCancelar = botao(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));

    auto *base = new QGridLayout;
    base->addWidget(new QLabel(QStringLiteral("Número")), 0, 0);
    base->addWidget(EdNumero, 1, 0);
    base->addWidget(new QLabel(QStringLiteral("Valor")), 0, 1);
    base->addWidget(EdValor, 1, 1);
    base->addWidget(new QLabel(QStringLiteral("Vencimento")), 0, 2);
    base->addWidget(EdVencimento, 1, 2);
    base->addWidget(new QLabel(QStringLiteral("Intervalo entre os cheques")), 2, 0);
    base->addWidget(CbIntervalo, 3, 0);
    base->addWidget(new QLabel(QStringLiteral("Dias")), 2, 1);
    base->addWidget(EdDias, 3, 1);
    base->addWidget(new QLabel(QStringLiteral("Número de Cheques")), 2, 2);
    base->addWidget(EdNumeroCheques, 3, 2);
    base->addWidget(BuGerar, 3, 3);

    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(new QLabel(QStringLiteral("Valor Total")));
    totais->addWidget(EdValorTotal);
    totais->addWidget(new QLabel(QStringLiteral("Número de Cheques")));
    totais->addWidget(EdTotalCheques);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BuSalvar, BuCancelar, BuFechar})
        botoes->addWidget(b);

    auto *v = new QVBoxLayout(this);
    v->addLayout(base);
    v->addWidget(GrCheques, 1);
    v->addLayout(totais);
    v->addLayout(botoes);
    resize(560, 480);

    // The read-only fields have no focus, so the tab chain starts at the interval choice.
    setTabOrder(CbIntervalo, EdDias);
    setTabOrder(EdDias, EdNumeroCheques);
    setTabOrder(EdNumeroCheques, BuGerar);
    setTabOrder(BuGerar, GrCheques);
    setTabOrder(GrCheques, BuSalvar);
    setTabOrder(BuSalvar, BuCancelar);
    setTabOrder(BuCancelar, BuFechar);

    connect(BuGerar, &QPushButton::clicked, this, &TFrChequeAssistente::BuGerarClick);
    connect(BuSalvar, &QPushButton::clicked, this, &TFrChequeAssistente::BuSalvarClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrChequeAssistente::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrChequeAssistente::BuFecharClick);
    // the day count follows the choice at once, not only on leaving it
    connect(CbIntervalo, &QComboBox::currentIndexChanged, this, [this] { CbIntervaloExit(); });
    // Passing true means every edit that pushes the total over the limit shows the warning again.
    connect(modelo_, &QAbstractItemModel::dataChanged, this, [this] {
        atualizarTotais();
        conferirLimite(true);
    });
    foco_ = new EventosFoco(this);
    // Leaving the combo also reruns CbIntervaloExit, so the keyboard path gives the same result as
    // a change of selection.
    foco_->aoSair(CbIntervalo, [this] { CbIntervaloExit(); });
    NavegacaoTeclado::instalar(this);

    // on creation: monthly, 30 days
    CbIntervalo->setCurrentIndex(0);
    // The combo is already at index 0 after its first addItem, and that happened before the
    // connection, so setCurrentIndex(0) emits nothing and the call must be made by hand.
    CbIntervaloExit();
    BuSalvar->setEnabled(false);
}

Intervalo TFrChequeAssistente::intervalo() const
{
    // The cases follow the item order added in the constructor; any other index, including -1,
    // maps to Mensal.
    switch (CbIntervalo->currentIndex()) {
    case 1: return Intervalo::Semanal;
    case 2: return Intervalo::Quinzenal;
    case 3: return Intervalo::Dias;
    default: return Intervalo::Mensal;
    }
}

QString TFrChequeAssistente::textoLimite(Money saldo)
{
    return QStringLiteral("O cliente não limite para esse todas de cheques. Saldo do limite = ") + saldo.format();
}

void TFrChequeAssistente::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window, so only
    // a show made by the application reloads the fields and empties the grid.
    if (!event->spontaneous())
        FormShow();
}

void TFrChequeAssistente::done(int resultado)
{
    // only "Salvar e Fechar" hands a list back
    if (Tag != 1) {
        // Cancelar, Fechar, Escape and the window's close button all pass through done(), so each
        // of them leaves lista empty.
        lista.clear();
        modelo_->carregar({});
    }
    QDialog::done(resultado);
}

void TFrChequeAssistente::FormShow()
{
    EdNumero->setText(serie::numeroTexto(Numero));
    EdValor->setText(Valor.format());
    EdVencimento->setText(formatarData(Vencimento));
    EdNumeroCheques->setText(QString::number(NumeroCheques));
    // The count is displayed and then reset to 0, so a later showing shows 0 unless the caller
    // sets it again.
    NumeroCheques = 0;
    Tag = 0;
    lista.clear();
    modelo_->carregar({});
    atualizarTotais();
    BuSalvar->setEnabled(false);
    foco_->mover(CbIntervalo);
}

void TFrChequeAssistente::CbIntervaloExit()
{
    const Intervalo i = intervalo();
    const bool dias = i == Intervalo::Dias;
    EdDias->setReadOnly(!dias);
    EdDias->setFocusPolicy(dias ? Qt::StrongFocus : Qt::NoFocus);
    // For the fixed intervals the field shows their day count; for Dias the user's own text is
    // kept.
    if (!dias)
        EdDias->setText(QString::number(serie::diasDoIntervalo(i)));
}

void TFrChequeAssistente::BuGerarClick()
{
    // The old list and Salvar are cleared first, so every refusal below leaves an empty grid with
    // Salvar disabled.
    BuSalvar->setEnabled(false);
    modelo_->carregar({});
    atualizarTotais();
    const int quantidade = EdNumeroCheques->text().trimmed().toInt();
    // Empty or non-numeric text gives 0 from toInt; a count of 0 or 1 returns quietly without
    // generating anything.
    if (quantidade <= 1)
        return;
    // For the fixed intervals this reads the number CbIntervaloExit wrote into the field.
    const int dias = EdDias->text().trimmed().toInt();
    if (intervalo() == Intervalo::Dias && dias < 1) {
        MsgSimples(QStringLiteral("Informe o número de dias entre os cheques."));
        foco_->mover(EdDias);
        return;
    }
    // The last cheque must still fit in six digits. With Numero 999990, 10 cheques end at 999999
    // and pass, but 12 cheques would reach 1000001 and are refused.
    if (Numero + quantidade - 1 > 999999) {
        MsgSimples(QStringLiteral("O Número do cheque deve ter 6 Dígitos!"));
        foco_->mover(EdNumeroCheques);
        return;
    }
    modelo_->carregar(serie::gerar(Numero, Valor, Vencimento, intervalo(), dias, quantidade));
    atualizarTotais();
    BuSalvar->setEnabled(true);
    // This runs after Salvar was enabled, so a list over the limit is disabled again and the
    // warning is shown.
    conferirLimite(true);
}

void TFrChequeAssistente::atualizarTotais()
{
    EdValorTotal->setText(serie::total(modelo_->linhas()).format());
    EdTotalCheques->setText(QString::number(modelo_->rowCount()));
}

void TFrChequeAssistente::conferirLimite(bool avisar)
{
    // With no rows there is nothing to save, whatever the limit.
    if (modelo_->rowCount() == 0) {
        BuSalvar->setEnabled(false);
        return;
    }
    const bool cabe = serie::cabeNoSaldo(serie::total(modelo_->linhas()), vLimiteCliente);
    BuSalvar->setEnabled(cabe);
    if (!cabe && avisar)
        MsgSimples(textoLimite(vLimiteCliente.value_or(Money())));
}

void TFrChequeAssistente::BuSalvarClick()
{
    // an edit open in the grid was committed when the button took the focus
    if (!BuSalvar->isEnabled())
        return;
    // The rows are copied, and the copy survives the model being emptied in done().
    lista = modelo_->linhas();
    // Tag must be set before accept(), because done() reads it to decide whether to keep lista.
    Tag = 1;
    accept();
}

void TFrChequeAssistente::BuCancelarClick()
{
    // Tag 0 makes done() discard any list.
    Tag = 0;
    reject();
}

void TFrChequeAssistente::BuFecharClick()
{
    Tag = 0;
    reject();
}

} // namespace keva
