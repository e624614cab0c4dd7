#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace keva::schema {

// Moves an installation to a PostgreSQL server: the server database must be
// empty (no table); it gets the current shape by the upgrade steps, then
// every table of the file whose name it also has, then the autonumbers'
// next values. Each table is then checked: row count and the sum of each
// money column equal on both sides. Returns one line a table; throws
// ErroBanco when the target is not empty or a copy fails, and the lines of
// the tables that differ are marked.
struct ResultadoCopiaServidor {
    QStringList linhas;
    bool confere = true;
};
ResultadoCopiaServidor copiarParaServidor(const QString &arquivo, const QString &senha, const QString &conexao,
                                          const std::function<void(const QString &)> &progresso = {});

} // namespace keva::schema
