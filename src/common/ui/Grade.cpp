/*
 * Sets up list grids. DelegadoZebrado stripes odd rows, right-aligns Money, and formats Money,
 * dates and date-times. valorMenor gives one ordering over mixed QVariant kinds, which
 * ProxyOrdenacao uses for sorting. OrdenacaoTitulo puts a ProxyOrdenacao between a table and its
 * model and sorts on title clicks, so code that reads rows must map proxy rows back, as
 * linhasNaOrdem does. TitulosInteiros keeps each interactive column at least as wide as its bold
 * title plus a sort arrow, checking again on header, model and style changes; configurarGrade
 * applies all of these to one table.
 */
#include "common/ui/Grade.h"

#include "common/values/DataHora.h"
#include "common/values/Money.h"

#include <QCollator>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPointer>
#include <QStyleOptionHeader>
#include <QTableView>

namespace keva {

void DelegadoZebrado::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only odd rows are striped, and only when not selected and the model gives no background, so
    // both the selection colour and the model's colours take precedence over the stripe.
    if (index.row() % 2 == 1 && !(option->state & QStyle::State_Selected)
        && !index.data(Qt::BackgroundRole).isValid())
        option->backgroundBrush = CorZebra;
    // Money in the display role is right-aligned unless the model sets its own alignment.
    if (index.data(Qt::DisplayRole).metaType() == QMetaType::fromType<Money>()
        && !index.data(Qt::TextAlignmentRole).isValid())
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QString DelegadoZebrado::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().format();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return formatarData(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A QDateTime at exactly 00:00 is shown as a date alone; any other time is shown with its
        // time.
        return dt.time() == QTime(0, 0) ? formatarData(dt.date()) : formatarDataHora(dt);
    }
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}

namespace {

enum class Classe { Vazio, Dinheiro, Data, DataHora, Hora, Numero, Texto };

// A null variant counts as Vazio even when it has a type, so a null date sorts with the empty
// cells.
Classe classe(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Classe::Vazio;
    if (v.metaType() == QMetaType::fromType<Money>())
        return Classe::Dinheiro;
    switch (v.metaType().id()) {
    case QMetaType::QDate: return Classe::Data;
    case QMetaType::QDateTime: return Classe::DataHora;
    case QMetaType::QTime: return Classe::Hora;
    // Bool counts as a number and compares as 0 and 1, so false sorts before true.
    case QMetaType::Bool:
    case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float:
        return Classe::Numero;
    default:
        return Classe::Texto;
    }
}

bool ehInteiro(const QVariant &v)
{
    // Every numeric kind except Double and Float counts as an integer here.
    const int id = v.metaType().id();
    return id != QMetaType::Double && id != QMetaType::Float;
}

} // namespace

bool valorMenor(const QVariant &a, const QVariant &b)
{
    const Classe ca = classe(a), cb = classe(b);
    // Empty cells sort before everything else and tie among themselves: the result is true only
    // for an empty value against a non-empty one.
    if (ca == Classe::Vazio || cb == Classe::Vazio)
        return ca == Classe::Vazio && cb != Classe::Vazio;
    if (ca == cb) {
        switch (ca) {
        case Classe::Dinheiro: return a.value<Money>() < b.value<Money>();
        case Classe::Data: return a.toDate() < b.toDate();
        case Classe::DataHora: return a.toDateTime() < b.toDateTime();
        case Classe::Hora: return a.toTime() < b.toTime();
        case Classe::Numero:
            // Two integers compare as long long so large values are not rounded through double; if
            // either side is Double or Float, both are compared as doubles.
            if (ehInteiro(a) && ehInteiro(b))
                return a.toLongLong() < b.toLongLong();
            return a.toDouble() < b.toDouble();
        default: break;
        }
    }
    // A QDate meeting a QDateTime has both sides converted by dataHora, so a column mixing the two
    // orders them on one scale.
    if ((ca == Classe::Data && cb == Classe::DataHora) || (ca == Classe::DataHora && cb == Classe::Data)) {
        auto naive = [](const QVariant &v) {
            if (v.metaType().id() == QMetaType::QDate)
                return dataHora(v.toDate());
            const QDateTime dt = v.toDateTime();
            return dataHora(dt.date(), dt.time());
        };
        return naive(a) < naive(b);
    }
    // texts, and mixed kinds in one column, by the text shown
    thread_local const QCollator collator = [] {
        QCollator c(localeBR());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    auto texto = [](const QVariant &v) {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().format() : v.toString();
    };
    return collator.compare(texto(a), texto(b)) < 0;
}

bool ProxyOrdenacao::lessThan(const QModelIndex &esq, const QModelIndex &dir) const
{
    // Both sides are read in sortRole(), which for a QSortFilterProxyModel is the display role
    // unless it is changed.
    return valorMenor(esq.data(sortRole()), dir.data(sortRole()));
}

OrdenacaoTitulo::OrdenacaoTitulo(QTableView *grade, QAbstractItemModel *modelo, bool alternar)
    : QObject(grade), grade_(grade), proxy_(new ProxyOrdenacao(this)), alternar_(alternar)
{
    proxy_->setSourceModel(modelo);
    // The view's own sorting is off so that only title clicks, through tituloClicado, sort; the
    // indicator stays hidden until the first sort.
    grade->setSortingEnabled(false);
    grade->setModel(proxy_);
    QHeaderView *titulos = grade->horizontalHeader();
    titulos->setSectionsClickable(true);
    titulos->setSortIndicatorShown(false);
    connect(titulos, &QHeaderView::sectionClicked, this, &OrdenacaoTitulo::tituloClicado);
}

OrdenacaoTitulo *OrdenacaoTitulo::instalar(QTableView *grade, QAbstractItemModel *modelo, bool alternar)
{
    return new OrdenacaoTitulo(grade, modelo, alternar);
}

void OrdenacaoTitulo::tituloClicado(int coluna)
{
    // Clicks on an empty grid or outside the columns are ignored and keep the current order.
    if (proxy_->rowCount() == 0 || coluna < 0 || coluna >= proxy_->columnCount())
        return;
    // With alternar_, a second click on the same column flips the order and any other click starts
    // ascending. For example, clicking column 2 twice gives ascending and then descending; without
    // alternar_ it stays ascending.
    if (alternar_ && coluna == coluna_)
        ordem_ = ordem_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        ordem_ = Qt::AscendingOrder;
    coluna_ = coluna;
    proxy_->sort(coluna_, ordem_);
    QHeaderView *titulos = grade_->horizontalHeader();
    titulos->setSortIndicatorShown(true);
    titulos->setSortIndicator(coluna_, ordem_);
    // Moves the current cell to the first row, keeping the current column, or column 0 when there
    // is no current index (column -1).
    if (primeiraLinha_)
        grade_->setCurrentIndex(proxy_->index(0, qMax(0, grade_->currentIndex().column())));
    emit ordenada(coluna_, ordem_);
}

void OrdenacaoTitulo::limpar()
{
    coluna_ = -1;
    ordem_ = Qt::AscendingOrder;
    // A column of -1 returns the proxy to the source model's order.
    proxy_->sort(-1);
    grade_->horizontalHeader()->setSortIndicatorShown(false);
}

int larguraTitulo(const QHeaderView *titulos, int secao)
{
    const QAbstractItemModel *modelo = titulos->model();
    if (!modelo)
        return 0;
    QStyleOptionHeader opt;
    opt.initFrom(titulos);
    opt.state |= QStyle::State_Horizontal;
    opt.orientation = titulos->orientation();
    opt.section = secao;
    const QVariant fonteModelo = modelo->headerData(secao, titulos->orientation(), Qt::FontRole);
    // Uses the model's title font if it gives one, otherwise the header's, and makes it bold.
    QFont fonte = fonteModelo.canConvert<QFont>() ? fonteModelo.value<QFont>() : titulos->font();
    fonte.setBold(true);
    opt.fontMetrics = QFontMetrics(fonte);
    opt.text = modelo->headerData(secao, titulos->orientation(), Qt::DisplayRole).toString();
    const QVariant icone = modelo->headerData(secao, titulos->orientation(), Qt::DecorationRole);
    opt.icon = icone.value<QIcon>();
    // room for the arrow a click on the title shows
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    // The style adds text, icon, arrow and margins into a section size; only its width is used.
    return titulos->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), titulos).width();
}

namespace {

class TitulosInteiros : public QObject {
public:
    explicit TitulosInteiros(QHeaderView *titulos) : QObject(titulos), titulos_(titulos)
    {
        titulos->installEventFilter(this);
        connect(titulos, &QHeaderView::sectionCountChanged, this, &TitulosInteiros::ajustar);
        connect(titulos, &QHeaderView::sortIndicatorChanged, this, &TitulosInteiros::ajustar);
        ligarModelo();
        ajustar();
    }

    void ligarModelo()
    {
        // The header's model can be replaced after installation, so each ajustar rebinds the
        // signals to the current model and drops the connections to the old one.
        if (modelo_ == titulos_->model())
            return;
        if (modelo_)
            disconnect(modelo_, nullptr, this, nullptr);
        modelo_ = titulos_->model();
        if (!modelo_)
            return;
        connect(modelo_, &QAbstractItemModel::headerDataChanged, this, &TitulosInteiros::ajustar);
        connect(modelo_, &QAbstractItemModel::modelReset, this, &TitulosInteiros::ajustar);
        connect(modelo_, &QAbstractItemModel::layoutChanged, this, &TitulosInteiros::ajustar);
        connect(modelo_, &QAbstractItemModel::columnsInserted, this, &TitulosInteiros::ajustar);
    }

    void ajustar()
    {
        ligarModelo();
        // ajustando_ keeps a call made during the loop from starting a second pass.
        if (ajustando_ || !modelo_)
            return;
        ajustando_ = true;
        for (int i = 0; i < titulos_->count(); ++i) {
            // Hidden columns and any resize mode other than Interactive are skipped; a column is
            // only widened up to its title width, never narrowed.
            if (titulos_->isSectionHidden(i) || titulos_->sectionResizeMode(i) != QHeaderView::Interactive)
                continue;
            const int minimo = larguraTitulo(titulos_, i);
            if (titulos_->sectionSize(i) < minimo)
                titulos_->resizeSection(i, minimo);
        }
        ajustando_ = false;
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == titulos_
            && (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange
                || evento->type() == QEvent::Polish))
            ajustar();
        // Returning false means the header still receives every event.
        return false;
    }

private:
    QHeaderView *titulos_;
    QPointer<QAbstractItemModel> modelo_;
    bool ajustando_ = false;
};

} // namespace

void manterTitulosInteiros(QHeaderView *titulos)
{
    // once per header
    static const char *const marca = "keva_titulosInteiros";
    // A dynamic property marks the header, so repeated calls, such as a second configurarGrade,
    // add no second helper.
    if (titulos && !titulos->property(marca).toBool()) {
        titulos->setProperty(marca, true);
        // The helper is parented to the header and is deleted with it.
        new TitulosInteiros(titulos);
    }
}

OrdenacaoTitulo *configurarGrade(QTableView *grade, QAbstractItemModel *modelo, bool alternar)
{
    // The view's built-in alternating colours are off so that only the delegate's stripe shows.
    grade->setAlternatingRowColors(false);
    grade->setItemDelegate(new DelegadoZebrado(grade));
    OrdenacaoTitulo *ordem = OrdenacaoTitulo::instalar(grade, modelo, alternar);
    manterTitulosInteiros(grade->horizontalHeader());
    return ordem;
}

std::vector<int> linhasNaOrdem(const QSortFilterProxyModel *proxy)
{
    std::vector<int> ordem;
    ordem.reserve(size_t(proxy->rowCount()));
    // Entry i is the source row shown at proxy row i; after a sort, {2, 0, 1} means the first
    // visible row is source row 2.
    for (int i = 0; i < proxy->rowCount(); ++i)
        ordem.push_back(proxy->mapToSource(proxy->index(i, 0)).row());
    return ordem;
}

} // namespace keva
