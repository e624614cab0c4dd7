#pragma once

#include "common/report/FonteLinhas.h"
#include "common/report/Report.h"
#include "operations/Bordero.h"

#include <memory>
#include <optional>

namespace keva::bordero {

// The printed form "Borderô de Desconto - Cheque Pré-Datado" of one
// borderô, ready to preview, print or save.
struct Impressao {
    Dados dados;
    std::unique_ptr<report::Report> relatorio;
    std::unique_ptr<FonteLinhas> fonte;
};

// Recomputes the borderô's totals, reads its cheques and lays out the form
// with the report settings every printout shares; none when the borderô
// does not exist.
std::optional<Impressao> prepararImpressao(BancoDados &bd, int cod);

// "Fortaleza - segunda-feira, 03 de julho de 2023."
QString localEData(const QString &cidade, QDate dia);

} // namespace keva::bordero
