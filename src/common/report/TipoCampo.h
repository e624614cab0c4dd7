#pragma once

#include <QVariant>
#include <Qt>
#include <optional>

namespace keva {

// Kind of a list column, as the spreadsheet export and the reports need it.
// Grid models announce it through headerData(section, Qt::Horizontal,
// TipoCampoRole) as an int or a TipoCampo.
enum class TipoCampo { Texto, Inteiro, Real, Dinheiro, Data, DataHora };

inline constexpr int TipoCampoRole = Qt::UserRole + 0x4b00;
// Field name of a column (a query's column name such as "Vencimento"), when
// it differs from the title the grid shows; headerData(..., NomeCampoRole).
inline constexpr int NomeCampoRole = Qt::UserRole + 0x4b01;

// Kind of a value by its QVariant type; nothing for null or unknown types.
std::optional<TipoCampo> tipoDoValor(const QVariant &value);
// A header role value (int or TipoCampo) read back; nothing when absent.
std::optional<TipoCampo> lerTipoCampo(const QVariant &roleValue);

} // namespace keva
