#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace keva {

// A look into the database file from outside the screens, with this
// program's own text rules. Other tools compare NOCASE in ASCII: the
// unique indexes they rebuild (REINDEX, VACUUM, an update) no longer match
// ours. The file is opened read-only, so nothing here can change it.
struct ResultadoInspecao {
    QStringList nomes;
    std::vector<QStringList> linhas; // null as empty text
};

// Runs one query (the system's dialect, no parameters). Anything that would
// write is refused. Throws ErroBanco with a Portuguese text.
ResultadoInspecao inspecionar(const QString &arquivo, const QString &senha, const QString &consulta);

// PRAGMA integrity_check under this program's collation: {"ok"} when sound.
QStringList verificarIntegridade(const QString &arquivo, const QString &senha);

// Titles then rows, one a line, columns separated by '|'.
QString textoInspecao(const ResultadoInspecao &r);

} // namespace keva
