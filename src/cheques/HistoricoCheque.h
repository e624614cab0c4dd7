#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace keva {

class TDM;

// A received cheque as the entry screen opened it (what it remembers).
struct ChequeAberto {
    qint64 id = 0;
    int codSit = 0;
    QString destino;
};

// The same cheque as just posted.
struct ChequeGravado {
    qint64 id = 0;
    int codSit = 0;
    QString destino;
    std::optional<int> codOri; // none: COD_ORI empty
};

// True when an edit of the opened cheque changed its situation or its
// destination (an empty destination and a null one are the same).
bool precisaHistorico(const ChequeAberto &antes, const ChequeGravado &depois);

// The history of an edited cheque: when precisaHistorico, writes one
// LogCheque row (situation before and after, trimmed destination, today,
// now, origin, logged-in user, a new operation number) and the MOVCONTA row
// holding that operation number and the user. Gives the operation number,
// or nothing when no row was needed.
//
// Call it after posting the cheque, inside the same transaction, so that the
// cheque and its history are saved together and two workstations never take
// the same operation number:
//
//   Transacao t(DM().bd());
//   ... UPDATE Cheque ...
//   registrarHistorico(DM(), aberto, gravado);
//   t.confirmar();
//
// It opens a transaction of its own (a savepoint inside the caller's), so it
// is all or nothing even when called alone. Throws ErroBanco.
std::optional<int> registrarHistorico(TDM &dm, const ChequeAberto &antes, const ChequeGravado &depois,
                                      const QDateTime &momento = {});

// LogCheque.Destino holds up to this many characters.
inline constexpr int TamanhoTextoHistorico = 200;

// The history row of a correction of a cheque's bank data: situation
// unchanged, the text (what changed, old and new values) in Destino, and
// no deposit date, so that the row is never taken for a deposit of the
// day (custody file, operations list). Same transaction rule as
// registrarHistorico. Gives the operation number.
int registrarCorrecao(TDM &dm, qint64 idCheque, int codSit, std::optional<int> codOri, const QString &texto,
                      const QDateTime &momento = {});

} // namespace keva
