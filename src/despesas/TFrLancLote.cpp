/*
 * Lets the user adjust, row by row, the entries of one lot that `despesas::lerLote` reads for
 * `IdLote`. `ModeloLote` holds a copy of the rows, and at most one of them is marked pending after
 * an edit. The dialog writes that row with `despesas::gravarLinhaLote` when the cursor leaves it,
 * or when OK is pressed. Cancel restores only the pending row in memory, so rows already written
 * when left stay in the database.
 */
#include "despesas/TFrLancLote.h"

#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace keva {

using despesas::Lancamento;

namespace {
// The order here must match `titulos` in `headerData`; `NColunas` is the column count and bounds
// every column index.
enum Coluna { CParcela, CDocumento, CVencimento, CValor, CDescricao, NColunas };
}

void ModeloLote::carregar(std::vector<Lancamento> linhas)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    // A fresh load has nothing pending, so rows from a previous lot are never written.
    pendente_ = -1;
    endResetModel();
}

// Only one row can be pending, so one copy in `original_` is enough to undo it.
void ModeloLote::descartar()
{
    if (pendente_ < 0) return;
    linhas_[size_t(pendente_)] = original_;
    emit dataChanged(index(pendente_, 0), index(pendente_, NColunas - 1));
    pendente_ = -1;
}

void ModeloLote::gravarPendente(BancoDados &bd)
{
    // If `gravarLinhaLote` throws, the next line is skipped and the row stays pending, so it can
    // be saved again.
    if (pendente_ < 0) return;
    despesas::gravarLinhaLote(bd, linhas_[size_t(pendente_)]);
    pendente_ = -1;
}

int ModeloLote::rowCount(const QModelIndex &pai) const
{
    // A flat table: a valid parent has no children.
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloLote::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NColunas;
}

QVariant ModeloLote::data(const QModelIndex &i, int papel) const
{
    if (!i.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole)) return {};
    const Lancamento &l = linhas_[size_t(i.row())];
    switch (i.column()) {
    case CParcela: return l.parcela;
    case CDocumento: return l.documento;
    // The editor gets the date as text, which `setData` reads back with `lerData`. The display
    // gets a date value.
    case CVencimento: return papel == Qt::EditRole ? QVariant(formatarData(l.vencimento)) : QVariant(dataHora(l.vencimento));
    case CValor:
        // An entry with no value shows an empty cell rather than zero.
        if (!l.valor) return {};
        return papel == Qt::EditRole ? QVariant(l.valor->format()) : QVariant::fromValue(*l.valor);
    case CDescricao: return l.descricao;
    }
    return {};
}

QVariant ModeloLote::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || papel != Qt::DisplayRole) return QAbstractTableModel::headerData(secao, o, papel);
    static const char *const titulos[] = {"Parcela", "Documento", "Vencimento", "Valor", "Descrição"};
    return secao >= 0 && secao < NColunas ? QString::fromUtf8(titulos[secao]) : QVariant();
}

Qt::ItemFlags ModeloLote::flags(const QModelIndex &i) const
{
    // Every cell is editable, including the installment number.
    return QAbstractTableModel::flags(i) | Qt::ItemIsEditable;
}

bool ModeloLote::setData(const QModelIndex &i, const QVariant &valor, int papel)
{
    if (!i.isValid() || papel != Qt::EditRole) return false;
    // The row is changed on a copy, so a refused cell leaves the model untouched.
    Lancamento l = linhas_[size_t(i.row())];
    const QString texto = valor.toString().trimmed();
    switch (i.column()) {
    case CParcela: {
        bool ok = false;
        const int n = texto.toInt(&ok);
        // Installments start at 1. For example, "0" or "x" is refused with a message, while "3" is
        // accepted.
        if (!ok || n < 1) {
            MsgSimples(QStringLiteral("A parcela digitada não é válida: %1").arg(texto));
            return false;
        }
        l.parcela = n;
        break;
    }
    case CDocumento: l.documento = valor.toString(); break;
    case CVencimento: {
        const auto d = lerData(texto);
        if (!d) {
            MsgSimples(QStringLiteral("A data não é válida!"));
            return false;
        }
        l.vencimento = *d;
        break;
    }
    case CValor: {
        const auto m = Money::parse(texto);
        if (!m) {
            MsgSimples(QStringLiteral("O valor digitado não é válido: %1").arg(texto));
            return false;
        }
        l.valor = *m;
        break;
    }
    case CDescricao: l.descricao = valor.toString(); break;
    default: return false;
    }
    // Typing the same value again changes nothing and does not mark the row pending.
    if (l == linhas_[size_t(i.row())]) return true;
    // Only the first edit of a row stores `original_`. After two edits to row 2, `descartar`
    // returns the row as it was read, not as it was after the first edit.
    if (pendente_ != i.row()) {
        pendente_ = i.row();
        original_ = linhas_[size_t(i.row())];
    }
    linhas_[size_t(i.row())] = l;
    emit dataChanged(i, i);
    return true;
}

TFrLancLote::TFrLancLote(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrLancLote"));
    setWindowTitle(QStringLiteral("Ajuste nos lançamentos em lote"));
    GrLote = new QTableView(this);
    GrLote->setObjectName(QStringLiteral("GrLote"));
    modelo_ = new ModeloLote(this);
    GrLote->setModel(modelo_);
    GrLote->setItemDelegate(new DelegadoZebrado(GrLote));
    GrLote->setSelectionBehavior(QAbstractItemView::SelectItems);
    GrLote->setSelectionMode(QAbstractItemView::SingleSelection);
    GrLote->setEditTriggers(QAbstractItemView::AllEditTriggers);
    GrLote->verticalHeader()->hide();
    GrLote->horizontalHeader()->setStretchLastSection(true);
    manterTitulosInteiros(GrLote->horizontalHeader());
    GrLote->setColumnWidth(CParcela, 60);
    GrLote->setColumnWidth(CDocumento, 120);
    GrLote->setColumnWidth(CVencimento, 100);
    GrLote->setColumnWidth(CValor, 110);

    BuOK = new QPushButton(QStringLiteral("&OK"), this);
    BuOK->setObjectName(QStringLiteral("BuOK"));
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BuOK);
    botoes->addWidget(BuCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GrLote, 1);
    layout->addLayout(botoes);
    resize(640, 360);

    connect(BuOK, &QPushButton::clicked, this, &TFrLancLote::BuOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrLancLote::BuCancelarClick);
    // a row is saved when the cursor leaves it
    connect(GrLote->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &anterior) {
                // Only the row that was left is saved, and only if it is the pending one.
                if (anterior.isValid() && modelo_->pendente() == anterior.row()) salvarPendente();
            });
}

void TFrLancLote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, do not reload the lot and so do
    // not lose edits.
    if (!event->spontaneous()) FormShow();
}

void TFrLancLote::FormShow()
{
    try {
        modelo_->carregar(despesas::lerLote(DM().bd(), IdLote));
    } catch (const ErroBanco &e) {
        // On a read error the grid is emptied, so no rows from another lot remain.
        modelo_->carregar({});
        MsgErro(e.mensagem());
    }
    if (modelo_->rowCount() > 0) GrLote->setCurrentIndex(modelo_->index(0, CDocumento));
    GrLote->setFocus();
}

bool TFrLancLote::salvarPendente()
{
    try {
        modelo_->gravarPendente(DM().bd());
        return true;
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return false;
    }
}

void TFrLancLote::BuOKClick()
{
    // A failed save keeps the dialog open with the row still pending.
    if (!salvarPendente()) return;
    try {
        despesas::acertarDocumentosCheque(DM().bd(), IdLote);
        // Reloading before `accept` means `modelo()->linhas()` afterwards holds the rows as stored
        // after the adjustment.
        modelo_->carregar(despesas::lerLote(DM().bd(), IdLote));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    accept();
}

void TFrLancLote::BuCancelarClick()
{
    // Only the in-memory pending row is undone; rows already saved stay saved.
    modelo_->descartar();
    reject();
}

} // namespace keva
