#pragma once

#include "data/schema/AtualizacaoBd.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace keva {
class TDM;
}

namespace keva::manutencao {

// "Backup Cheques 2020_8_5.bak": the date without leading zeros.
QString nomeArquivoBackup(QDate dia);

// Copies the open database into `pasta` as nomeArquivoBackup(hoje), through
// the engine (consistent under other workstations' writes, encrypted with
// the database's key), written beside the target and renamed over it, so an
// older backup of the same name is replaced only by a whole one. Then ini
// [backup] destino and [Backup] Ultimo. Returns the file written. Throws
// ErroBanco (Portuguese text) and writes nothing to the ini file on failure.
QString fazerBackup(TDM &dm, const QString &pasta, QDate hoje);

// Proves that `arquivo` is a database of this system that opens with the
// password and reads whole; throws ErroBanco with a Portuguese sentence
// otherwise. Changes nothing.
void conferirBackup(const QString &arquivo, const QString &senha);

struct ResultadoRestauracao {
    QString copiaSeguranca; // the database as it was before, as a .bak in the application folder
    schema::ResultadoAtualizacao atualizacao;
};

// Puts the backup `arquivo` in place of the database: proves it first,
// takes the write lock of the current file (no workstation is halfway
// through a write), keeps a safety copy of it, copies the backup beside it
// and renames it over the database file in one step, then runs the whole
// upgrade (Forcar). A failure before the rename leaves the database as it
// was; an interruption at any moment leaves either the old file or the
// restored one, whole.
ResultadoRestauracao restaurarBackup(TDM &dm, const QString &arquivo, const QDateTime &agora,
                                     const schema::GanchosAtualizacao &ganchos = {});

struct ResultadoCompactacao {
    qint64 antes = 0;  // bytes
    qint64 depois = 0;
};

// Checks the file, rewrites it compacted (VACUUM: in place, all or nothing,
// the key kept) and checks it again. Damage the engine finds stops it before
// anything is written (a backup must be restored). Needs the only
// connection: another workstation using the file makes it fail after
// `esperaMs` with ErroBanco::ocupado(), nothing changed.
ResultadoCompactacao compactarBanco(TDM &dm, int esperaMs = 5000);
QString textoCompactacao(const ResultadoCompactacao &r);

// Renames `de` over `para` in one step (rename(2)), with the permissions of
// `permissoesDe` when given; throws ErroBanco.
void substituirArquivo(const QString &de, const QString &para, const QString &permissoesDe = {});
// A new empty file in `pasta` for a copy to be renamed later.
QString arquivoTemporario(const QString &pasta);

// The copies that a backup or restore killed half-way left in `pasta`
// (".keva-copia-*.tmp" and the engine's journal beside each, full-size and
// hidden): removed when no process holds a lock on them and none changed
// for ten minutes before `agora`, so another workstation's copy in progress
// is left alone. Gives how many files were removed.
int removerCopiasAbandonadas(const QString &pasta, const QDateTime &agora);

} // namespace keva::manutencao
