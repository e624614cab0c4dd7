/*
 * Database access for the MOV_CAIXA cash registers and accounts. Each function runs its query
 * through the BancoDados it is given and keeps no state. The functions choose the next code, read
 * one register or the list of all of them, insert or update a register, and link a register to a
 * statement account number through NUM_CONTA. Deletion checks go through the shared ledger helpers
 * with this table's message.
 */
#include "ledger/Caixas.h"

#include "ledger/UsoMovimentos.h"

namespace keva::caixas {

namespace {

// Parameter set holding the register's code as :Cod. The functions below add their other values to
// it.
Parametros cod(int codigo)
{
    return Parametros().set(QStringLiteral("Cod"), codigo);
}

} // namespace

int proximoCodigoCaixa(BancoDados &bd)
{
    // Adds 1 to the greatest code in use, so gaps are not filled. For example, codes 1, 2 and 5
    // give 6.
    return int(bd.escalar(QStringLiteral(" SELECT MAX(COD_CAIXA) AS Ultimo FROM MOV_CAIXA ")).inteiro()) + 1;
}

std::optional<Caixa> lerCaixa(BancoDados &bd, int codigo)
{
    // Reads the row by column name. Without a row, the result is empty instead of a default Caixa.
    const Linhas l = bd.consultar(QStringLiteral(" SELECT * FROM MOV_CAIXA WHERE COD_CAIXA = :Cod "), cod(codigo));
    if (l.vazia())
        return std::nullopt;
    Caixa c;
    c.codigo = int(l.valor(0, QStringLiteral("COD_CAIXA")).inteiro());
    c.descricao = l.valor(0, QStringLiteral("DESC_CAIXA")).texto();
    c.saldoInicial = l.valor(0, QStringLiteral("SALDO_INICIAL_CAIXA")).dinheiro();
    c.observacao = l.valor(0, QStringLiteral("OBS_CAIXA")).texto();
    c.numConta = l.valor(0, QStringLiteral("NUM_CONTA")).texto();
    return c;
}

Linhas listarCaixas(BancoDados &bd)
{
    return bd.consultar(QStringLiteral(" SELECT COD_CAIXA, DESC_CAIXA FROM MOV_CAIXA ORDER BY DESC_CAIXA, COD_CAIXA "));
}

void incluirCaixa(BancoDados &bd, const Caixa &c)
{
    // An empty account number is stored as a null value, not as an empty text, so caixaDaConta
    // looking for an empty text does not match it.
    bd.executar(QStringLiteral("INSERT INTO MOV_CAIXA (COD_CAIXA, DESC_CAIXA, SALDO_INICIAL_CAIXA, OBS_CAIXA, NUM_CONTA) "
                               "VALUES (:Cod, :Desc, :Saldo, :Obs, :NumConta)"),
                cod(c.codigo)
                    .set(QStringLiteral("Desc"), c.descricao)
                    .set(QStringLiteral("Saldo"), c.saldoInicial)
                    .set(QStringLiteral("Obs"), c.observacao)
                    .set(QStringLiteral("NumConta"), c.numConta.isEmpty() ? Valor() : Valor(c.numConta)));
}

void alterarCaixa(BancoDados &bd, const Caixa &c)
{
    bd.executar(QStringLiteral("UPDATE MOV_CAIXA SET DESC_CAIXA = :Desc, SALDO_INICIAL_CAIXA = :Saldo, OBS_CAIXA = :Obs "
                               "WHERE COD_CAIXA = :Cod"),
                cod(c.codigo)
                    .set(QStringLiteral("Desc"), c.descricao)
                    .set(QStringLiteral("Saldo"), c.saldoInicial)
                    .set(QStringLiteral("Obs"), c.observacao));
}

std::optional<int> caixaDaConta(BancoDados &bd, const QString &numConta)
{
    // When several registers share the account, ordering by code makes the lowest code the answer.
    const Linhas l = bd.consultar(
        QStringLiteral(" SELECT COD_CAIXA FROM MOV_CAIXA WHERE NUM_CONTA = :Conta ORDER BY COD_CAIXA "),
        Parametros().set(QStringLiteral("Conta"), numConta));
    if (l.vazia())
        return std::nullopt;
    return int(l.valor(0, 0).inteiro());
}

void definirNumConta(BancoDados &bd, int codigo, const QString &numConta)
{
    bd.executar(QStringLiteral("UPDATE MOV_CAIXA SET NUM_CONTA = :Conta WHERE COD_CAIXA = :Cod"),
                cod(codigo).set(QStringLiteral("Conta"), numConta));
}

namespace {
// Message template with a %1 placeholder, shared by the check and the deletion so that both give
// the same reason.
const QString fraseCaixa = QStringLiteral("Não é possível excluir este Caixa/Conta: há %1 nele.");
}

QString motivoNaoExcluirCaixa(BancoDados &bd, int codigo)
{
    return ledger::motivoMovimentos(bd, QStringLiteral("COD_CAIXA"), codigo, fraseCaixa);
}

QString excluirCaixa(BancoDados &bd, int codigo)
{
    // Same check and message as motivoNaoExcluirCaixa. The row is removed only when that check
    // finds nothing, and the result otherwise is the reason it was kept.
    return ledger::excluirSemMovimentos(bd, QStringLiteral("MOV_CAIXA"), QStringLiteral("COD_CAIXA"),
                                        QStringLiteral("COD_CAIXA"), codigo, fraseCaixa);
}

} // namespace keva::caixas
