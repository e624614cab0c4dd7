#pragma once

#include <QString>
#include <initializer_list>

class QWidget;

namespace keva {

// A period typed in two date fields, and whether it ends before it starts.
struct PeriodoDigitado {
    bool invertido = false;
    QWidget *campoFinal = nullptr;
};

inline const QString TextoPeriodoInvertido = QStringLiteral("A data final é anterior à data inicial.");

// False, with "A data final é anterior à data inicial." and the cursor on
// its end field, for the first period that ends before it starts: nothing
// is searched or computed over it. True when every period is in order.
bool PeriodosEmOrdem(std::initializer_list<PeriodoDigitado> periodos);

} // namespace keva
