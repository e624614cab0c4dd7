#pragma once

#include "cheques/HistoricoCheque.h"
#include "cheques/Juro.h"
#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace keva {

class TDM;

// The statements of the received-cheque entry, without widgets. Every value
// is bound; a cheque is identified by its bank, branch, account and number,
// stored trimmed as text.
namespace lancamento {

// One row of Cheque as the entry screen edits it.
struct ChequeRecebido {
    qint64 id = 0;                    // 0 until saved
    std::optional<qint64> codCli;     // none: known only by its correntista
    QString banco, agencia, conta, numero;
    std::optional<Money> valor;       // none: not typed yet
    int codSit = 1;
    std::optional<int> codOri;
    QString nome, cpf, cnpj;          // correntista; CPF/CNPJ with punctuation
    QDate emissao, vencimento, proximaCobranca;
    QString destino, observacao, contrato;
    Money percJuro, percMulta, valorTaxa;
    int operador = 1;
    Money valorJuro, valorMulta, valorFinal;
    std::optional<qint64> codUsu;
    // The CMC7 line and its parts, when the cheque was read by the reader.
    QString fcmc7, fcomp, ftipificacao, fdvcct, fdvbcoag, fdvcmc7;
    QDateTime dtCadastro, dtAlteracao;

    EncargosCheque encargos() const;
    void definirEncargos(const EncargosCheque &e);
};

// --- reading ---

std::optional<ChequeRecebido> lerChequePorId(BancoDados &bd, qint64 id);
// The cheque with this key (trimmed texts compared as text); the oldest
// when another path ever stored two.
std::optional<ChequeRecebido> lerChequePorChave(BancoDados &bd, const QString &banco, const QString &agencia,
                                                const QString &conta, const QString &numero);
// The newest cheque of an account, the bank compared as a number ("1" and
// "001" are one bank): what is known of its correntista.
std::optional<ChequeRecebido> ultimoChequeDaConta(BancoDados &bd, const QString &banco, const QString &agencia,
                                                  const QString &conta);
// How many cheques the account has (trimmed texts compared as text), and
// whether any of them has a client.
struct ChequesDaConta {
    int quantidade = 0;
    bool algumComCliente = false;
};
ChequesDaConta contarChequesDaConta(BancoDados &bd, const QString &banco, const QString &agencia,
                                    const QString &conta);

struct Banco {
    QString codigo; // as stored, trimmed
    QString nome;
};
// The bank whose code is the typed number ("1" finds "001"); nothing for a
// text that is not a whole number.
std::optional<Banco> buscarBanco(BancoDados &bd, const QString &codigoDigitado);

struct ClienteCheque {
    qint64 codigo = 0;
    QString nome;
    QString cpfCli; // CPF_CLI as typed on the client screen
};
std::optional<ClienteCheque> lerCliente(BancoDados &bd, qint64 codigo);

// Bank, branch and account of the client's latest cheque (greatest id).
struct ContaCheque {
    QString banco, agencia, conta;
};
std::optional<ContaCheque> ultimaContaDoCliente(BancoDados &bd, qint64 codCli);

// --- lists of the panels ---

// The "Cheques Cadastrados" list, read a page at a time: the shown columns
// (Banco, Agencia, Conta, Cheque, Emissao, Vencimento, Valor) and ID of the
// client's cheques, newest due date first (then newest id), from row inicio
// (0-based); quantidade < 0 reads to the end.
Linhas paginaChequesDoCliente(BancoDados &bd, qint64 codCli, int inicio, int quantidade);
// The same for the cheques of an account (trimmed texts compared as text).
Linhas paginaChequesDaConta(BancoDados &bd, const QString &banco, const QString &agencia, const QString &conta,
                            int inicio, int quantidade);
// How many cheques the list has, and the sum of their Valor.
struct TotalLista {
    int quantidade = 0;
    Money soma;
};
TotalLista totalChequesDoCliente(BancoDados &bd, qint64 codCli);
TotalLista totalChequesDaConta(BancoDados &bd, const QString &banco, const QString &agencia, const QString &conta);
// COD_SIT, DESC_SIT, NCheques, Valores (raw money: read with dinheiro())
// for each situation that has cheques of the client, ordered by DESC_SIT.
Linhas totaisPorSituacao(BancoDados &bd, qint64 codCli);
// The client's cheques registered on that day, by Vencimento then Cheque.
Linhas chequesCadastradosNoDia(BancoDados &bd, qint64 codCli, QDate dia);

// --- credit limit ---

// LIMITE of the client; 0 without a row or with an empty limit.
Money getLimiteCliente(BancoDados &bd, qint64 codCli);
// Sum of Valor of the client's cheques whose situation has IN_LIMITE = 1.
Money getLimiteUsado(BancoDados &bd, qint64 codCli);
// Stores a new LIMITE; false when the client does not exist.
bool salvarLimite(BancoDados &bd, qint64 codCli, Money limite);

// Whether a new cheque of this value fits the client's limit as it stands
// in the database now: a limit of 0 never refuses; otherwise the value must
// not exceed what is left (nothing fits once the limit is used up).
bool cabeNoLimite(BancoDados &bd, qint64 codCli, Money valor);

// The statement texts of the lookups above, so that a check can read their
// plans: each must be a seek on an index of garantirIndices.
namespace sql {
extern const QString ChequePorChave, ExisteChave, UltimoChequeDaConta, ContarChequesDaConta, UltimaContaDoCliente,
    ChequesDoCliente, ChequesDaConta, TotalDoCliente, TotalDaConta, TotaisPorSituacao, ChequesCadastradosNoDia,
    LimiteUsado, OutroComChave;
}

// --- writing ---

// A new cheque: refused (false, nothing written) when a cheque with the same
// key was saved meanwhile, by this or another workstation. Fills the id.
// Takes the write lock first, so two workstations cannot both insert it.
bool gravarNovo(BancoDados &bd, ChequeRecebido &c);

// gravarNovo with the client's limit (cabeNoLimite) checked again under the
// same write lock: another workstation may have used it since the screen
// looked. Without `usarLimite` or a client, as gravarNovo.
enum class GravacaoNovo { Gravou, JaExiste, ExcedeLimite };
GravacaoNovo gravarNovoNoLimite(BancoDados &bd, ChequeRecebido &c, bool usarLimite);

// An edited cheque and, when its situation or destination changed from what
// was opened, its history row: all or nothing, the operation number taken
// under the same write lock. Sets DT_ALTERACAO. False (nothing written)
// when the cheque no longer exists. Throws ErroBanco.
struct ResultadoAlteracao {
    bool gravou = false;
    std::optional<int> operacao; // the history row's operation number
};
ResultadoAlteracao gravarAlteracao(TDM &dm, ChequeRecebido &c, const ChequeAberto &aberto,
                                   const QDateTime &momento = {});

// The bank data that identifies a cheque.
struct ChaveCheque {
    QString banco, agencia, conta, numero;
    bool operator==(const ChaveCheque &) const = default;
};

// Corrects the bank, branch, account or number of a saved cheque (all or
// nothing, under the write lock): re-checks the closed cash, that the
// cheque still has the key it was opened with, and that no other cheque has
// the new one; writes the key, DT_ALTERACAO and a history row saying what
// changed (registrarCorrecao). Texts are stored trimmed. Throws ErroBanco.
enum class Correcao { Corrigida, SemMudanca, CaixaFechado, NaoExiste, MudouNoBanco, ChaveEmUso };
struct ResultadoCorrecao {
    Correcao situacao = Correcao::SemMudanca;
    std::optional<int> operacao; // the history row's operation number
};
ResultadoCorrecao corrigirDadosBancarios(TDM &dm, qint64 id, const ChaveCheque &antes, const ChaveCheque &depois,
                                         const QDateTime &momento = {});
// Whether a cheque other than id has this key (trimmed texts compared as
// the database compares them).
bool chaveDeOutroCheque(BancoDados &bd, const ChaveCheque &chave, qint64 id);
// The history text: "Dados bancários corrigidos: Conta 12A45 para 12345; ..."
// naming only the parts that changed.
QString textoCorrecao(const ChaveCheque &antes, const ChaveCheque &depois);

// Deletes the cheque (its history and pictures go through the cascades).
void excluirCheque(BancoDados &bd, qint64 id);

// Registers the correntista of a cheque as a new client (greatest code + 1,
// taken under the write lock) and ties the cheque to it. Gives the code.
qint64 cadastrarCorrentista(BancoDados &bd, qint64 idCheque, const QString &nome);

} // namespace lancamento
} // namespace keva
