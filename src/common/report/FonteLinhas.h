#pragma once

#include "common/report/DataSource.h"
#include "data/BancoDados.h"

namespace keva {

// The rows of a query as a report or spreadsheet source. Money and date
// columns keep their kind (from the declared column type, else from the
// values).
class FonteLinhas : public DataSource {
public:
    explicit FonteLinhas(Linhas linhas);

    const Linhas &linhas() const { return linhas_; }
    int rowCount() const override { return linhas_.quantidade(); }
    int fieldCount() const override { return linhas_.colunas(); }
    QString fieldName(int field) const override { return linhas_.nomes()[field]; }
    std::optional<TipoCampo> fieldType(int field) const override;
    QVariant value(int row, int field) const override { return linhas_.valor(row, field).paraVariant(); }

private:
    Linhas linhas_;
};

} // namespace keva
