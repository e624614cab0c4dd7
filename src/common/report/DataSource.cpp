/*
 * Describes rows of fields and works out each field's kind for reports, with three sources: rows
 * held in memory, a Qt item model, or any subclass that supplies the pure virtuals. A field's kind
 * comes from its declared type (an enum value or an int kept under a header role) or, failing
 * that, from the runtime type of its values, which tipoDoValor maps to a TipoCampo. DataSource
 * also finds a field by name without regard to case, through a lookup table it builds on first
 * use.
 */
#include "common/report/DataSource.h"

#include "common/values/Money.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>

namespace keva {

// Maps a value's runtime type to a field kind, with Money checked first. Bool counts as Texto, and
// null, invalid or unlisted types give no kind.
std::optional<TipoCampo> tipoDoValor(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>())
        return TipoCampo::Dinheiro;
    switch (v.metaType().id()) {
    case QMetaType::QString: case QMetaType::QChar: case QMetaType::QByteArray: case QMetaType::Bool:
        return TipoCampo::Texto;
    case QMetaType::Int: case QMetaType::Long: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::SChar: case QMetaType::UInt: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UShort: case QMetaType::UChar:
        return TipoCampo::Inteiro;
    case QMetaType::Double: case QMetaType::Float:
        return TipoCampo::Real;
    case QMetaType::QDate:
        return TipoCampo::Data;
    case QMetaType::QDateTime:
        return TipoCampo::DataHora;
    default:
        return std::nullopt;
    }
}

// Accepts the header role value either as a TipoCampo or as anything that converts to int. Numbers
// outside the enum's span from Texto to DataHora, or text such as "abc", give no kind.
std::optional<TipoCampo> lerTipoCampo(const QVariant &roleValue)
{
    if (!roleValue.isValid() || roleValue.isNull())
        return std::nullopt;
    int n = -1;
    if (roleValue.metaType() == QMetaType::fromType<TipoCampo>()) {
        n = int(roleValue.value<TipoCampo>());
    } else {
        bool ok = false;
        n = roleValue.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (n < int(TipoCampo::Texto) || n > int(TipoCampo::DataHora))
        return std::nullopt;
    return TipoCampo(n);
}

int DataSource::fieldIndex(const QString &name) const
{
    // The table is built once, on the first lookup, and is not rebuilt later if the field names
    // change. With zero fields it stays empty, so every call repeats the empty build and returns
    // -1.
    if (index_.isEmpty()) {
        for (int f = fieldCount() - 1; f >= 0; --f)   // the first of equal names wins
            index_.insert(fieldName(f).toCaseFolded(), f);
    }
    return index_.value(name.toCaseFolded(), -1);
}

TipoCampo DataSource::effectiveType(int field) const
{
    if (const auto t = fieldType(field))
        return *t;
    // Scans the rows in order and stops at the first value whose type is known. A column that is
    // null in every row, or has no rows, falls back to Texto.
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        if (const auto t = tipoDoValor(value(r, field)))
            return *t;
    }
    return TipoCampo::Texto;
}

TableSource::TableSource(const QStringList &names)
{
    for (const QString &n : names)
        fields_.push_back({n, {}, std::nullopt});
}

TableSource::TableSource(std::vector<Field> fields) : fields_(std::move(fields)) {}

void TableSource::addRow(std::vector<QVariant> values)
{
    // Pads a short row with null QVariants and drops values past the last field, so every row has
    // exactly fieldCount() cells.
    values.resize(fields_.size());
    rows_.push_back(std::move(values));
}

QString TableSource::fieldTitle(int field) const
{
    const Field &f = fields_[std::size_t(field)];
    return f.title.isEmpty() ? f.name : f.title;
}

QVariant TableSource::value(int row, int field) const
{
    // Out-of-range positions give a null QVariant rather than touching the vectors.
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return {};
    return rows_[std::size_t(row)][std::size_t(field)];
}

ModelSource::ModelSource(QAbstractItemModel *model) : model_(model)
{
    if (model_) {
        // Loads every pending batch up front so that rowCount() covers the whole result.
        while (model_->canFetchMore(QModelIndex()))
            model_->fetchMore(QModelIndex());
    }
}

int ModelSource::rowCount() const
{
    return model_ ? model_->rowCount() : 0;
}

int ModelSource::fieldCount() const
{
    return model_ ? model_->columnCount() : 0;
}

QString ModelSource::fieldName(int field) const
{
    if (!model_)
        return {};
    // A name kept under NomeCampoRole wins; an empty or missing one falls back to the visible
    // header text.
    const QVariant n = model_->headerData(field, Qt::Horizontal, NomeCampoRole);
    if (n.isValid() && !n.toString().isEmpty())
        return n.toString();
    return fieldTitle(field);
}

QString ModelSource::fieldTitle(int field) const
{
    return model_ ? model_->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

std::optional<TipoCampo> ModelSource::fieldType(int field) const
{
    return model_ ? lerTipoCampo(model_->headerData(field, Qt::Horizontal, TipoCampoRole)) : std::nullopt;
}

QVariant ModelSource::value(int row, int field) const
{
    if (!model_)
        return {};
    const QModelIndex idx = model_->index(row, field);
    // EditRole keeps the typed value (a date, a number) for formatting. Models that only answer
    // DisplayRole still give their text.
    QVariant v = model_->data(idx, Qt::EditRole);
    if (!v.isValid())
        v = model_->data(idx, Qt::DisplayRole);
    return v;
}

} // namespace keva
