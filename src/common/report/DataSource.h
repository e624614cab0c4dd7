#pragma once

#include "common/report/TipoCampo.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QAbstractItemModel;

namespace keva {

// Rows of named fields, read by the reports and the spreadsheet export.
// Values are typed: Money as QVariant<keva::Money>, dates as QDate or
// QDateTime, null for a missing value.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;

    // The column title a screen shows for the field; its name by default.
    virtual QString fieldTitle(int field) const { return fieldName(field); }
    // Declared kind of the field, when the source knows it.
    virtual std::optional<TipoCampo> fieldType(int field) const { return std::nullopt; }

    // Field position by name, without regard to case; -1 when unknown.
    int fieldIndex(const QString &name) const;
    // Declared kind, else the kind of the first non-null value, else Texto.
    TipoCampo effectiveType(int field) const;

private:
    mutable QHash<QString, int> index_;
};

// Rows held in memory: the working lists of screens, and tests.
class TableSource : public DataSource {
public:
    struct Field {
        QString name;
        QString title;                   // empty: the name
        std::optional<TipoCampo> type;   // empty: from the values
    };

    TableSource() = default;
    explicit TableSource(const QStringList &names);
    explicit TableSource(std::vector<Field> fields);

    void addRow(std::vector<QVariant> values);   // one value per field, in order
    void clearRows() { rows_.clear(); }
    void reserve(int rows) { rows_.reserve(std::size_t(rows)); }

    int rowCount() const override { return int(rows_.size()); }
    int fieldCount() const override { return int(fields_.size()); }
    QString fieldName(int field) const override { return fields_[std::size_t(field)].name; }
    QString fieldTitle(int field) const override;
    std::optional<TipoCampo> fieldType(int field) const override { return fields_[std::size_t(field)].type; }
    QVariant value(int row, int field) const override;

private:
    std::vector<Field> fields_;
    std::vector<std::vector<QVariant>> rows_;
};

// A list or grid model read as rows of fields. Field names come from
// headerData(NomeCampoRole), else the header text; titles from the header
// text; values from Qt::EditRole (typed), else Qt::DisplayRole; kinds from
// headerData(TipoCampoRole). Every row is fetched before reading.
class ModelSource : public DataSource {
public:
    explicit ModelSource(QAbstractItemModel *model);

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString fieldTitle(int field) const override;
    std::optional<TipoCampo> fieldType(int field) const override;
    QVariant value(int row, int field) const override;

private:
    QPointer<QAbstractItemModel> model_;
};

} // namespace keva
