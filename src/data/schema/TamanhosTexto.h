#pragma once

#include <QHash>
#include <QString>

namespace keva::schema {

// The declared size of each sized text column of `tabela` (column names in
// lower case) once every step has run, read from the statements that make
// the shape: the file keeps no more than its engine checks, the server's
// columns keep no size, and an import must still refuse a text longer than
// its column on both.
QHash<QString, int> tamanhosDeTexto(const QString &tabela);

} // namespace keva::schema
