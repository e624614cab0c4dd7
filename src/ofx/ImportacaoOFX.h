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

// Writes the rows as movements of the cash register codCaixa, skipping
// those already imported (equal lines of one statement are each written
// once: two equal fees of a day stay two), and teaches the cash register the statement's
// account (NUM_CONTA). All in one transaction: when progresso (called after
// each row with the number done) answers false, or anything fails, nothing
// at all is written. codUsu: the user's code, null when nobody is logged in.
// Throws ErroBanco.
ResultadoImportacao importar(BancoDados &bd, int codCaixa, const QString &conta, const std::vector<LinhaExtrato> &linhas,
                             const Valor &codUsu, const QDateTime &agora,
                             const std::function<bool(int feitas)> &progresso = {});

// The statement of the duplicate test, for its plan check.
QString sqlRepetida(bool comEntrada, bool comSaida);

// The message about transactions the reader left out (empty when none).
QString textoIgnoradas(const std::vector<OFXIgnorada> &ignoradas);

} // namespace keva::ofx
