#pragma once

#include "data/BancoDados.h"

#include <QString>
#include <optional>

class QWidget;

namespace keva::report {

// Reads the rows of a long statement (a report's) on a connection of its
// own, in another thread, while the window keeps painting; when the read
// lasts more than a moment a progress box with "Cancelar" appears. The user
// cannot act on the windows meanwhile (input is held back, then the box is
// modal). Nothing comes back when the user cancelled. Throws ErroBanco.
//
// The connection is opened for the read and closed after it, so it always
// reads the file the program's own connection has open now, and sees only
// what was committed.
std::optional<Linhas> lerComProgresso(BancoDados &bd, const QString &sql, const Parametros &p, const QString &texto,
                                      QWidget *parent = nullptr);

// How long the read waits before showing the box, in milliseconds.
inline constexpr int EsperaCaixaLeitura = 400;

} // namespace keva::report
