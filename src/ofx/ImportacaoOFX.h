#pragma once

#include "data/BancoDados.h"
#include "ofx/OFXReader.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace keva::ofx {

// One row of the import list.
struct LinhaExtrato {
    QDate Data;
    QString Historico;   // up to 250 characters
    QString Documento;   // up to 200 characters
    Money Valor;         // signed
    Money Receita;       // Valor when Valor >= 0
    Money Despesa;       // -Valor when Valor < 0
    QString Fitid;       // the bank's transaction id (<FITID>), up to 255 characters
    bool ehReceita() const { return Valor >= Money(); }
};

std::vector<LinhaExtrato> linhasDoExtrato(const TOFXReader &leitor);

struct Totais {
    Money receitas, despesas, saldo;
};
// The reader keeps credits and debits within the currency's range, so these never overflow.
Totais totalizar(const std::vector<LinhaExtrato> &linhas);

// The cash register whose NUM_CONTA is the statement's account (the lowest
// code when several are); 0 when none, or when the statement names no account.
int caixaDaConta(BancoDados &bd, const QString &conta);

struct ResultadoImportacao {
    bool cancelada = false;
    int gravadas = 0;
    int repetidas = 0; // already imported, skipped
    QDate dataInicial, dataFinal;
};

// Writes the rows as movements of the cash register codCaixa, each with its
// FITID and the statement's account, skipping those already imported, and
// teaches the cash register the statement's account (NUM_CONTA). A row
// with a FITID is already imported when that cash register holds a
// movement of the account with that FITID, date and amount (or, failing
// that, a movement without a FITID, imported before they were kept, that
// passes the next test); a row without one, when description, document,
// date and amount match (empty texts included). Equal rows of one statement
// are distinct transactions (two equal fees of a day stay two): a row is a
// repeat only while the movements there before the import outnumber its
// equals met so far. The period is the earliest to the latest date of the
// rows, whatever their order. All in one transaction: when progresso
// (called after each row with the number done) answers false, or anything
// fails, nothing
// at all is written. codUsu: the user's code, null when nobody is logged in.
// Throws ErroBanco.
ResultadoImportacao importar(BancoDados &bd, int codCaixa, const QString &conta, const std::vector<LinhaExtrato> &linhas,
                             const Valor &codUsu, const QDateTime &agora,
                             const std::function<bool(int feitas)> &progresso = {});

// The statements of the duplicate tests, for their plan checks: by
// description and document (semFitid: only movements without a FITID), and
// by FITID (comConta: the statement names its account).
QString sqlRepetida(bool comEntrada, bool comSaida, bool semFitid = false);
QString sqlRepetidaFitid(bool comEntrada, bool comSaida, bool comConta);

// The message about transactions the reader left out (empty when none).
QString textoIgnoradas(const std::vector<OFXIgnorada> &ignoradas);
// The message about transactions the file lists twice (empty when none).
QString textoRepetidas(const std::vector<OFXIgnorada> &repetidas);

} // namespace keva::ofx
