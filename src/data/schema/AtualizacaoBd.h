#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace keva {
class ArqIni;
class BancoDados;
}

namespace keva::schema {

// Number of the last upgrade step; the version of an up-to-date database.
constexpr int UltimoPasso = 109;

// What the upgrade asks of the data module. Any of them may be left empty.
struct GanchosAtualizacao {
    // Steps 18 and 107 added Config columns: the data module reopens its
    // Config row and reloads the variables of that step (18: CadastroDe,
    // CampoJuro, PercJuroMensal, PercMulta, UsarCobranca; 107: UsarLimite).
    // An exception from it stops the run like a failing statement.
    std::function<void(int passo)> recarregarConfig;
    // Step 24: the data module's JuroOperador at that moment (0 when empty).
    std::function<int()> juroOperador;
    // The one error that stopped a run: the database's or the ini file's text.
    std::function<void(const QString &mensagem)> mostrarErro;
};

// One action of a step that ran its structural statement.
struct Acao {
    enum class Tipo {
        Sql,              // a follow-up statement
        SqlComOperador,   // a follow-up statement with :Operador = juroOperador()
        Versao,           // the step's number written as the stored version
        RecarregarConfig, // recarregarConfig(step)
    };
    Tipo tipo;
    QString sql;
};

struct Passo {
    int numero;
    // Structural statements, each with its own trap; the step goes on only
    // when none failed (only step 75 has two).
    QStringList estrutura;
    std::vector<Acao> acoes;
};

// The step list, in ascending order (numbers 9, 25 and 26 are not used).
const std::vector<Passo> &passos();

struct ResultadoAtualizacao {
    int versaoInicial = 0;    // the version the list ran with
    std::vector<int> aplicados; // steps whose structural statements succeeded
    bool interrompido = false;  // a follow-up statement, the ini file or a hook failed
    int passoInterrompido = 0;
    QString erro;
};

// Brings the database to the current shape. Reads the stored version once
// (the number the file records, else ini [Config] Atualizacao for files of
// older installations), or starts from 0 when Forcar (after a restore).
// Each step above it is one transaction: structure, follow-ups and the
// file's number together; the ini file is written after it. A structural
// statement that fails because its table or column is there passes the
// step over; any other failure (disk full, read-only, I/O, another
// workstation holding the file, a follow-up, the ini file, a hook) stops
// the run at that step, keeping the version before it, and its text goes to
// mostrarErro once. Not to be called inside a Transacao.
ResultadoAtualizacao AtualizarBd(BancoDados &bd, ArqIni &ini, bool Forcar, const GanchosAtualizacao &ganchos = {});

// The same list from a given version, up to step `ultimo` (older shapes of
// the database are built with it).
ResultadoAtualizacao executarPassos(BancoDados &bd, ArqIni &ini, int versao, const GanchosAtualizacao &ganchos = {},
                                    int ultimo = UltimoPasso);

} // namespace keva::schema
