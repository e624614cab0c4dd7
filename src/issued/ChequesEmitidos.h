#pragma once

#include "cheques/SerieCheques.h"
#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace keva {

class TDM;

// The business's own bank accounts (CONTA) and the cheques it issues from
// them (ChequeEmi), without widgets. Every value is bound; statement texts
// are in emitidos::sql so that tests read their plans.
namespace emitidos {

// --- accounts ---

struct Conta {
    qint64 codigo = 0;     // COD_CON
    QString correntista;   // NOMEC_CON, required
    QString banco;         // NOMEBAN_CON
    QString agencia;       // AGENCIA_CON
    QString numero;        // CONTA_CON
};

// How an account reads in the lists: the entry screen adds its code, the
// search and the report close the parenthesis with a blank.
enum class FormatoConta { Lancamento, Lista };
QString textoConta(const Conta &c, FormatoConta formato);

// Every account, by holder name (then code).
std::vector<Conta> lerContas(BancoDados &bd);
std::optional<Conta> lerConta(BancoDados &bd, qint64 codigo);
// Greatest COD_CON + 1; 1 with no account.
qint64 proximoCodigoConta(BancoDados &bd);
// Inserts or updates by code. Throws ErroBanco.
void gravarConta(BancoDados &bd, const Conta &c, bool nova);
// Deletes the account; one that still has issued cheques is refused by the
// database (ErroBanco). False when it no longer exists.
bool excluirConta(BancoDados &bd, qint64 codigo);

// --- issued cheques ---

struct ChequeEmitido {
    qint64 conta = 0;               // COD_CON
    qint64 numero = 0;              // Cheque
    QString destino;
    QDate emissao, vencimento;      // invalid: empty
    std::optional<Money> valor;
    QDate dataDeposito;             // "Pago"; invalid: not paid
    int codSit = 1;
    std::optional<qint64> codFor;   // "Destinatário"
    qint64 ordemCadastro = 0;       // 0 until saved
    int parcela = 1;                // NRO_PARCELA
    int totalParcelas = 1;          // TOTAL_PARCELAS
};

// The number as shown: six digits.
QString numeroTexto(qint64 numero);

std::optional<ChequeEmitido> lerCheque(BancoDados &bd, qint64 conta, qint64 numero);
// The number proposed for the next cheque of the account: the one
// registered last (ORDEM_CADASTRO) plus 1, whatever higher numbers came
// before it; none for an account without cheques.
std::optional<qint64> proximoNumero(BancoDados &bd, qint64 conta);

// "Últimos cheques dessa Conta": Cheque, NumeroCheque (six digits),
// Destino, Emissao, Vencimento, Valor, Situacao; newest due date first.
Linhas chequesDaConta(BancoDados &bd, qint64 conta);
// "Totais": Situacao, NCheques, Total per situation, by name.
Linhas totaisPorSituacao(BancoDados &bd, qint64 conta);
// "Total por Ano": AnoVencimento, Situacao, NCheques, Total; newest year first.
Linhas totaisPorAno(BancoDados &bd, qint64 conta);

enum class Resultado {
    Gravou,
    CaixaFechado,  // today's cash is closed: nothing written
    NumeroEmUso,   // a new cheque whose number the account has meanwhile
    NaoExiste,     // changed or deleted meanwhile elsewhere
};

// Each under the write lock, with the closed-cash test first. A new cheque
// gets its ORDEM_CADASTRO back.
Resultado gravarNovo(TDM &dm, ChequeEmitido &c);
Resultado gravarAlteracao(TDM &dm, const ChequeEmitido &c);
Resultado excluir(TDM &dm, qint64 conta, qint64 numero);

// The series after a new cheque: rows with Ordem above 0 in list order; a
// number the account already has (the base always) is skipped; every other
// row copies the base cheque with its own number, due date, value and
// NRO_PARCELA = Ordem. All or nothing. No credit limit applies to the
// business's own cheques.
struct ResultadoSerie {
    bool caixaFechado = false;     // nothing written
    std::vector<qint64> criados;   // numbers, in list order
    std::vector<qint64> pulados;
};
ResultadoSerie gravarSerie(TDM &dm, qint64 conta, qint64 numeroBase, const std::vector<serie::LinhaSerie> &linhas);

namespace sql {
extern const QString Contas, Conta, MaxConta, Cheque, Proximo, DaConta, Totais, TotaisAno, Alterar, Excluir,
    Existe, CopiarParcela;
}

} // namespace emitidos
} // namespace keva
