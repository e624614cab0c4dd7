/*
 * Implements the received-cheque entry statements declared in LancamentoCheque.h over BancoDados:
 * reading Cheque rows into ChequeRecebido, the panel lists and totals, the client's credit limit,
 * and the writes. Every lookup by account binds bank, branch and account trimmed through chave(),
 * and the statement texts in sql share the sqlChave condition, so stored and typed keys compare
 * alike. Reads go through consultar or escalar, and primeiro turns a result into its first row or
 * nothing. Each write opens a Transacao and calls confirmar only after every step succeeded; an
 * early return leaves it unconfirmed. encargos and definirEncargos carry the charge columns to and
 * from CalcularJuro.
 */
#include "cheques/LancamentoCheque.h"

#include "common/values/DataHora.h"
#include "data/TDM.h"

#include <QStringList>

namespace keva::lancamento {

namespace {

// The key columns are stored trimmed (garantirIndices trims older rows), so
// they are compared as stored and the key index serves.
const QString sqlChave = QStringLiteral(" Banco = :Banco AND Agencia = :Agencia AND Conta = :Conta ");

// What the "Cheques Cadastrados" list shows, with the id that opens a row.
const QString ColunasLista = QStringLiteral("ID, Banco, Agencia, Conta, Cheque, Emissao, Vencimento, Valor");

// Trims each part, so "001 " typed on the screen binds the same text as the stored "001"; callers
// that need the number add Numero themselves.
Parametros chave(const QString &banco, const QString &agencia, const QString &conta)
{
    return Parametros()
        .set(QStringLiteral("Banco"), banco.trimmed())
        .set(QStringLiteral("Agencia"), agencia.trimmed())
        .set(QStringLiteral("Conta"), conta.trimmed());
}

// An empty text is stored as null, as an empty field always was.
Valor texto(const QString &s)
{
    // Only a zero-length text becomes null; a text of spaces is not empty and is bound as it
    // stands.
    return s.isEmpty() ? Valor() : Valor(s);
}

template <class T> Valor opcional(const std::optional<T> &v)
{
    // An unset optional binds a null, so a cheque with no client, origin, user or typed value
    // stores null rather than 0.
    return v ? Valor(*v) : Valor();
}

// A null column gives nullopt instead of 0, so "no origin" stays distinct from an origin code of
// 0.
std::optional<int> inteiroOpcional(const Valor &v)
{
    if (v.ehNulo())
        return std::nullopt;
    return int(v.inteiro());
}

std::optional<qint64> codigoOpcional(const Valor &v)
{
    if (v.ehNulo())
        return std::nullopt;
    return qint64(v.inteiro());
}

// Reads by column name, so the order of the SELECT does not matter, but the row must carry every
// column named here (a SELECT * of Cheque), not the narrower list columns. The four key texts are
// trimmed; names, documents and CMC7 parts are kept as stored.
ChequeRecebido deLinha(const Linhas &l, int i)
{
    auto campo = [&](const char *nome) -> const Valor & { return l.valor(i, QLatin1String(nome)); };
    ChequeRecebido c;
    c.id = campo("ID").inteiro();
    c.codCli = codigoOpcional(campo("COD_CLI"));
    c.banco = campo("Banco").texto().trimmed();
    c.agencia = campo("Agencia").texto().trimmed();
    c.conta = campo("Conta").texto().trimmed();
    c.numero = campo("Cheque").texto().trimmed();
    // Only Valor keeps a null apart (optional left empty, meaning not typed yet); the other money
    // columns take whatever dinheiro() gives.
    if (!campo("Valor").ehNulo())
        c.valor = campo("Valor").dinheiro();
    c.codSit = int(campo("cod_sit").inteiro());
    c.codOri = inteiroOpcional(campo("COD_ORI"));
    c.nome = campo("Nome").texto();
    c.cpf = campo("CPF").texto();
    c.cnpj = campo("CNPJ").texto();
    c.emissao = campo("Emissao").data();
    c.vencimento = campo("Vencimento").data();
    c.proximaCobranca = campo("ProximaCobranca").data();
    c.destino = campo("Destino").texto();
    c.observacao = campo("Observacao").texto();
    c.contrato = campo("Contrato").texto();
    c.percJuro = campo("percJuro").dinheiro();
    c.percMulta = campo("PercMulta").dinheiro();
    c.valorTaxa = campo("ValorTaxa").dinheiro();
    c.operador = int(campo("Operador").inteiro());
    c.valorJuro = campo("ValorJuro").dinheiro();
    c.valorMulta = campo("ValorMulta").dinheiro();
    c.valorFinal = campo("ValorFinal").dinheiro();
    c.codUsu = codigoOpcional(campo("COD_USU"));
    c.fcmc7 = campo("FCMC7").texto();
    c.fcomp = campo("FComp").texto();
    c.ftipificacao = campo("FTipificacao").texto();
    c.fdvcct = campo("FDvCCT").texto();
    c.fdvbcoag = campo("FDvBcoAg").texto();
    c.fdvcmc7 = campo("FDvCMC7").texto();
    c.dtCadastro = campo("DT_CADASTRO").dataHora();
    c.dtAlteracao = campo("DT_ALTERACAO").dataHora();
    return c;
}

// Maps just the first row; the callers' statements return at most one row or order the rows so the
// wanted one comes first.
std::optional<ChequeRecebido> primeiro(const Linhas &l)
{
    if (l.vazia())
        return std::nullopt;
    return deLinha(l, 0);
}

// The columns an edit may change, with their values.
Parametros valoresEditaveis(const ChequeRecebido &c)
{
    // Leaves out the key columns, COD_CLI, COD_USU and both timestamps: gravarNovo adds the key,
    // client and user, gravarAlteracao adds DtAlteracao and Id, so an edit never moves a cheque to
    // another key or client. Parameter names differ from some column names (CodSit binds cod_sit,
    // PercJuro binds percJuro).
    return Parametros()
        .set(QStringLiteral("Valor"), opcional(c.valor))
        .set(QStringLiteral("CodSit"), c.codSit)
        .set(QStringLiteral("CodOri"), opcional(c.codOri))
        .set(QStringLiteral("Nome"), texto(c.nome))
        .set(QStringLiteral("CPF"), texto(c.cpf))
        .set(QStringLiteral("CNPJ"), texto(c.cnpj))
        .set(QStringLiteral("Emissao"), c.emissao)
        .set(QStringLiteral("Vencimento"), c.vencimento)
        .set(QStringLiteral("ProximaCobranca"), c.proximaCobranca)
        .set(QStringLiteral("Destino"), texto(c.destino))
        .set(QStringLiteral("Observacao"), texto(c.observacao))
        .set(QStringLiteral("Contrato"), texto(c.contrato))
        .set(QStringLiteral("PercJuro"), c.percJuro)
        .set(QStringLiteral("PercMulta"), c.percMulta)
        .set(QStringLiteral("ValorTaxa"), c.valorTaxa)
        .set(QStringLiteral("Operador"), c.operador)
        .set(QStringLiteral("ValorJuro"), c.valorJuro)
        .set(QStringLiteral("ValorMulta"), c.valorMulta)
        .set(QStringLiteral("ValorFinal"), c.valorFinal)
        .set(QStringLiteral("FCMC7"), texto(c.fcmc7))
        .set(QStringLiteral("FComp"), texto(c.fcomp))
        .set(QStringLiteral("FTipificacao"), texto(c.ftipificacao))
        .set(QStringLiteral("FDvCCT"), texto(c.fdvcct))
        .set(QStringLiteral("FDvBcoAg"), texto(c.fdvbcoag))
        .set(QStringLiteral("FDvCMC7"), texto(c.fdvcmc7));
}

} // namespace

namespace sql {

const QString ChequePorChave =
    QStringLiteral("SELECT TOP 1 * FROM Cheque WHERE") + sqlChave + QStringLiteral("AND Cheque = :Numero ORDER BY ID");
// whether the key is taken: the key index alone answers
const QString ExisteChave =
    QStringLiteral("SELECT Count(*) FROM Cheque WHERE") + sqlChave + QStringLiteral("AND Cheque = :Numero");
// Cannot use sqlChave because the bank is compared through Val(): "1" and "001" both bind B1 = 1,
// while branch and account stay text. ID DESC with TOP 1 picks the newest row.
const QString UltimoChequeDaConta = QStringLiteral(
    "SELECT TOP 1 * FROM Cheque WHERE Val(Banco) = :B1 AND Agencia = :Agencia AND Conta = :Conta ORDER BY ID DESC");
// another cheque with the key: the key index alone answers
const QString OutroComChave = QStringLiteral("SELECT Count(*) FROM Cheque WHERE") + sqlChave
    + QStringLiteral("AND Cheque = :Numero AND ID <> :Id");
// Count(COD_CLI) counts only rows whose client is not null: three cheques with one tied to a
// client give N = 3, ComCliente = 1.
const QString ContarChequesDaConta =
    QStringLiteral("SELECT Count(*) AS N, Count(COD_CLI) AS ComCliente FROM Cheque WHERE") + sqlChave;
// the greatest id from the client's index entries, then that one row: a
// client with thousands of cheques is not sorted for it
const QString UltimaContaDoCliente = QStringLiteral(
    "Select Banco, Agencia, Conta from cheque where ID = (SELECT Max(ID) FROM Cheque WHERE cod_cli = :CodCli)");
// pages in the order of IX_Cheque_Cliente, so a page reads only its rows
const QString ChequesDoCliente = QStringLiteral("SELECT ") + ColunasLista
    + QStringLiteral(" FROM CHEQUE WHERE COD_CLI = :CodCli ORDER BY CHEQUE.Vencimento DESC, CHEQUE.ID DESC "
                     "LIMIT :Quantidade OFFSET :Inicio");
// Same columns and ordering as the client list, so both panels page the same way.
const QString ChequesDaConta = QStringLiteral("SELECT ") + ColunasLista + QStringLiteral(" FROM CHEQUE WHERE") + sqlChave
    + QStringLiteral("ORDER BY CHEQUE.Vencimento DESC, CHEQUE.ID DESC LIMIT :Quantidade OFFSET :Inicio");
// Counts and sums every cheque of the client whatever its situation, unlike LimiteUsado.
const QString TotalDoCliente = QStringLiteral("SELECT Count(*) AS N, Sum(Valor) AS Soma FROM Cheque WHERE COD_CLI = :CodCli");
const QString TotalDaConta = QStringLiteral("SELECT Count(*) AS N, Sum(Valor) AS Soma FROM Cheque WHERE") + sqlChave;
// The inner join leaves out cheques whose cod_sit has no SitCheque row.
const QString TotaisPorSituacao = QStringLiteral(
    "SELECT S.COD_SIT, S.DESC_SIT, Count(C.ID) AS NCheques, Sum(C.Valor) AS Valores "
    "FROM Cheque C INNER JOIN SitCheque S ON C.cod_sit = S.COD_SIT "
    "WHERE C.COD_CLI = :CodCli GROUP BY S.COD_SIT, S.DESC_SIT ORDER BY S.DESC_SIT");
// the registration moment falls on the day: a range, so the time part counts
const QString ChequesCadastradosNoDia = QStringLiteral(
    "SELECT * FROM Cheque WHERE COD_CLI = :CodCli AND DT_CADASTRO >= :Dia AND DT_CADASTRO < :DiaSeguinte "
    "ORDER BY Vencimento, Cheque");
// Only situations flagged IN_LIMITE = 1 use up the limit; cheques in any other situation do not
// count.
const QString LimiteUsado = QStringLiteral(
    "SELECT Sum(C.Valor) FROM Cheque C INNER JOIN SitCheque S ON C.cod_sit = S.COD_SIT "
    "WHERE C.COD_CLI = :CodCli AND S.IN_LIMITE = 1");

} // namespace sql

// A Valor never typed becomes zero, which CalcularJuro treats as not above 0, so it stops without
// touching the charges.
EncargosCheque ChequeRecebido::encargos() const
{
    EncargosCheque e;
    e.valor = valor.value_or(Money());
    e.emissao = emissao;
    e.vencimento = vencimento;
    e.percJuro = percJuro;
    e.percMulta = percMulta;
    e.valorTaxa = valorTaxa;
    e.operador = operador;
    e.valorJuro = valorJuro;
    e.valorMulta = valorMulta;
    e.valorFinal = valorFinal;
    return e;
}

// Copies back only the six columns CalcularJuro may change; Valor, the dates and Operador are left
// as the entry holds them.
void ChequeRecebido::definirEncargos(const EncargosCheque &e)
{
    percJuro = e.percJuro;
    percMulta = e.percMulta;
    valorTaxa = e.valorTaxa;
    valorJuro = e.valorJuro;
    valorMulta = e.valorMulta;
    valorFinal = e.valorFinal;
}

std::optional<ChequeRecebido> lerChequePorId(BancoDados &bd, qint64 id)
{
    return primeiro(bd.consultar(QStringLiteral("SELECT * FROM Cheque WHERE Cheque.ID = :Id"),
                                 {{QStringLiteral("Id"), id}}));
}

std::optional<ChequeRecebido> lerChequePorChave(BancoDados &bd, const QString &banco, const QString &agencia,
                                                const QString &conta, const QString &numero)
{
    // The number is trimmed here because chave() binds only bank, branch and account.
    return primeiro(bd.consultar(sql::ChequePorChave,
                                 chave(banco, agencia, conta).set(QStringLiteral("Numero"), numero.trimmed())));
}

std::optional<ChequeRecebido> ultimoChequeDaConta(BancoDados &bd, const QString &banco, const QString &agencia,
                                                  const QString &conta)
{
    bool ok = false;
    // A bank that is not a whole number returns nothing without querying; "001" becomes 1 and
    // matches stored "1" or "001".
    const qint64 numeroBanco = banco.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return primeiro(bd.consultar(
        sql::UltimoChequeDaConta,
        Parametros()
            .set(QStringLiteral("B1"), numeroBanco)
            .set(QStringLiteral("Agencia"), agencia.trimmed())
            .set(QStringLiteral("Conta"), conta.trimmed())));
}

ChequesDaConta contarChequesDaConta(BancoDados &bd, const QString &banco, const QString &agencia,
                                    const QString &conta)
{
    // An aggregate without GROUP BY yields one row even for an account with no cheques, so row 0
    // is read without a vazia() check: column 0 is N, column 1 ComCliente.
    const Linhas l = bd.consultar(sql::ContarChequesDaConta, chave(banco, agencia, conta));
    return {int(l.valor(0, 0).inteiro()), l.valor(0, 1).inteiro() > 0};
}

std::optional<Banco> buscarBanco(BancoDados &bd, const QString &codigoDigitado)
{
    bool ok = false;
    const qint64 numero = codigoDigitado.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Int(COD_BAN) compares the stored code as a number; when both "001" and "1" exist, ORDER BY
    // COD_BAN with TOP 1 takes "001", the smaller text.
    const Linhas l = bd.consultar(QStringLiteral("SELECT TOP 1 DESC_BAN, COD_BAN FROM BANCO WHERE Int(COD_BAN) = :Cod "
                                                 "ORDER BY COD_BAN"),
                                  {{QStringLiteral("Cod"), numero}});
    if (l.vazia())
        return std::nullopt;
    // Column 1 (COD_BAN) becomes the code and column 0 (DESC_BAN) the name, the order Banco
    // declares.
    return Banco{l.valor(0, 1).texto().trimmed(), l.valor(0, 0).texto().trimmed()};
}

std::optional<ClienteCheque> lerCliente(BancoDados &bd, qint64 codigo)
{
    const Linhas l = bd.consultar(QStringLiteral("Select cod_cli, nome, CPF_CLI from cliente where Cod_cli = :CodCli"),
                                  {{QStringLiteral("CodCli"), codigo}});
    if (l.vazia())
        return std::nullopt;
    // Name and CPF_CLI are returned untrimmed, as stored.
    return ClienteCheque{l.valor(0, 0).inteiro(), l.valor(0, 1).texto(), l.valor(0, 2).texto()};
}

std::optional<ContaCheque> ultimaContaDoCliente(BancoDados &bd, qint64 codCli)
{
    // For a client without cheques Max(ID) is null, no row matches ID = null and the empty result
    // gives nothing.
    const Linhas l = bd.consultar(sql::UltimaContaDoCliente, {{QStringLiteral("CodCli"), codCli}});
    if (l.vazia())
        return std::nullopt;
    return ContaCheque{l.valor(0, 0).texto().trimmed(), l.valor(0, 1).texto().trimmed(),
                       l.valor(0, 2).texto().trimmed()};
}

namespace {

// Every negative quantity binds as -1 and a negative start as 0: pagina(p, -5, -20) binds
// Quantidade = -1, Inicio = 0.
Parametros &pagina(Parametros &p, int inicio, int quantidade)
{
    return p.set(QStringLiteral("Quantidade"), quantidade < 0 ? -1 : quantidade)
        .set(QStringLiteral("Inicio"), qMax(0, inicio));
}

// Reads row 0: column 0 is the count, column 1 the sum as money.
TotalLista total(const Linhas &l)
{
    return {int(l.valor(0, 0).inteiro()), l.valor(0, 1).dinheiro()};
}

} // namespace

Linhas paginaChequesDoCliente(BancoDados &bd, qint64 codCli, int inicio, int quantidade)
{
    Parametros p{{QStringLiteral("CodCli"), codCli}};
    return bd.consultar(sql::ChequesDoCliente, pagina(p, inicio, quantidade));
}

Linhas paginaChequesDaConta(BancoDados &bd, const QString &banco, const QString &agencia, const QString &conta,
                            int inicio, int quantidade)
{
    Parametros p = chave(banco, agencia, conta);
    return bd.consultar(sql::ChequesDaConta, pagina(p, inicio, quantidade));
}

TotalLista totalChequesDoCliente(BancoDados &bd, qint64 codCli)
{
    return total(bd.consultar(sql::TotalDoCliente, {{QStringLiteral("CodCli"), codCli}}));
}

TotalLista totalChequesDaConta(BancoDados &bd, const QString &banco, const QString &agencia, const QString &conta)
{
    return total(bd.consultar(sql::TotalDaConta, chave(banco, agencia, conta)));
}

Linhas totaisPorSituacao(BancoDados &bd, qint64 codCli)
{
    return bd.consultar(sql::TotaisPorSituacao, {{QStringLiteral("CodCli"), codCli}});
}

Linhas chequesCadastradosNoDia(BancoDados &bd, qint64 codCli, QDate dia)
{
    // The day runs from dia up to but not including the next day: for dia 10 the rows from 10 at
    // 00:00 to before 11 at 00:00, whatever their time.
    return bd.consultar(sql::ChequesCadastradosNoDia,
                        Parametros()
                            .set(QStringLiteral("CodCli"), codCli)
                            .set(QStringLiteral("Dia"), dia)
                            .set(QStringLiteral("DiaSeguinte"), dia.addDays(1)));
}

Money getLimiteCliente(BancoDados &bd, qint64 codCli)
{
    return bd.escalar(QStringLiteral(" SELECT LIMITE FROM Cliente WHERE cod_cli = :CodCli "),
                      {{QStringLiteral("CodCli"), codCli}})
        .dinheiro();
}

Money getLimiteUsado(BancoDados &bd, qint64 codCli)
{
    return bd.escalar(sql::LimiteUsado, {{QStringLiteral("CodCli"), codCli}})
        .dinheiro();
}

bool salvarLimite(BancoDados &bd, qint64 codCli, Money limite)
{
    // executar returns the affected row count; zero means no client has that code.
    return bd.executar(QStringLiteral("UPDATE Cliente SET LIMITE = :Limite WHERE cod_cli = :CodCli"),
                       Parametros().set(QStringLiteral("Limite"), limite).set(QStringLiteral("CodCli"), codCli))
        > 0;
}

// Two queries outside any transaction unless the caller holds one, as gravarNovoNoLimite does.
// Example: limit 1000 with 700 used leaves 300, so 300 fits and 301 does not; with 1000 used the
// balance is 0 and even a value of 0 is refused.
bool cabeNoLimite(BancoDados &bd, qint64 codCli, Money valor)
{
    const Money limite = getLimiteCliente(bd, codCli);
    // A limit of 0 or below answers at once, without summing the used part.
    if (limite <= Money())
        return true;
    const Money saldo = limite - getLimiteUsado(bd, codCli);
    return valor <= saldo && saldo > Money();
}

// The duplicate check and the insert run inside one Transacao, so nothing can slip between them.
// The key is compared trimmed, as it is stored.
bool gravarNovo(BancoDados &bd, ChequeRecebido &c)
{
    Transacao t(bd);
    if (bd.escalar(sql::ExisteChave, chave(c.banco, c.agencia, c.conta).set(QStringLiteral("Numero"), c.numero.trimmed()))
            .inteiro()
        > 0)
        return false;
    // DT_CADASTRO and DT_ALTERACAO are not in the INSERT column list, so the table supplies them.
    Parametros p = valoresEditaveis(c);
    p.set(QStringLiteral("CodCli"), opcional(c.codCli))
        .set(QStringLiteral("Banco"), c.banco.trimmed())
        .set(QStringLiteral("Agencia"), c.agencia.trimmed())
        .set(QStringLiteral("Conta"), c.conta.trimmed())
        .set(QStringLiteral("Numero"), c.numero.trimmed())
        .set(QStringLiteral("CodUsu"), opcional(c.codUsu));
    bd.executar(QStringLiteral(
                    "INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Valor, cod_sit, COD_ORI, Nome, CPF, CNPJ, "
                    "Emissao, Vencimento, ProximaCobranca, Destino, Observacao, Contrato, percJuro, PercMulta, ValorTaxa, "
                    "Operador, ValorJuro, ValorMulta, ValorFinal, COD_USU, FCMC7, FComp, FTipificacao, FDvCCT, FDvBcoAg, "
                    "FDvCMC7) VALUES (:CodCli, :Banco, :Agencia, :Conta, :Numero, :Valor, :CodSit, :CodOri, :Nome, :CPF, "
                    ":CNPJ, :Emissao, :Vencimento, :ProximaCobranca, :Destino, :Observacao, :Contrato, :PercJuro, "
                    ":PercMulta, :ValorTaxa, :Operador, :ValorJuro, :ValorMulta, :ValorFinal, :CodUsu, :FCMC7, :FComp, "
                    ":FTipificacao, :FDvCCT, :FDvBcoAg, :FDvCMC7)"),
                p);
    // The id is read before confirmar, and c.id is filled only after it, so a failed commit leaves
    // the entry still marked unsaved (id 0).
    const qint64 id = bd.ultimoIdInserido();
    t.confirmar();
    c.id = id;
    return true;
}

// Holds its own Transacao around both the limit check and gravarNovo, so the limit is read and the
// cheque inserted under one lock. An untyped Valor is checked as 0.
GravacaoNovo gravarNovoNoLimite(BancoDados &bd, ChequeRecebido &c, bool usarLimite)
{
    Transacao t(bd);
    // The limit is skipped entirely without usarLimite or without a client code.
    if (usarLimite && c.codCli && !cabeNoLimite(bd, *c.codCli, c.valor.value_or(Money())))
        return GravacaoNovo::ExcedeLimite;
    if (!gravarNovo(bd, c))
        return GravacaoNovo::JaExiste;
    t.confirmar();
    return GravacaoNovo::Gravou;
}

ResultadoAlteracao gravarAlteracao(TDM &dm, ChequeRecebido &c, const ChequeAberto &aberto, const QDateTime &momento)
{
    // A default (invalid) momento takes the current time; passing one lets the caller fix the time
    // stamped on the row and on the history.
    const QDateTime quando = momento.isValid() ? momento : agora();
    BancoDados &bd = dm.bd();
    Transacao t(bd);
    Parametros p = valoresEditaveis(c);
    p.set(QStringLiteral("DtAlteracao"), quando).set(QStringLiteral("Id"), c.id);
    // executar returns the affected count; 0 means the id no longer exists, and the function
    // returns gravou = false with no history and no commit.
    const int linhas = bd.executar(
        QStringLiteral("UPDATE Cheque SET Valor = :Valor, cod_sit = :CodSit, COD_ORI = :CodOri, Nome = :Nome, CPF = :CPF, "
                       "CNPJ = :CNPJ, Emissao = :Emissao, Vencimento = :Vencimento, ProximaCobranca = :ProximaCobranca, "
                       "Destino = :Destino, Observacao = :Observacao, Contrato = :Contrato, percJuro = :PercJuro, "
                       "PercMulta = :PercMulta, ValorTaxa = :ValorTaxa, Operador = :Operador, ValorJuro = :ValorJuro, "
                       "ValorMulta = :ValorMulta, ValorFinal = :ValorFinal, FCMC7 = :FCMC7, FComp = :FComp, "
                       "FTipificacao = :FTipificacao, FDvCCT = :FDvCCT, FDvBcoAg = :FDvBcoAg, FDvCMC7 = :FDvCMC7, "
                       "DT_ALTERACAO = :DtAlteracao WHERE ID = :Id"),
        p);
    ResultadoAlteracao r;
    if (linhas == 0)
        return r;
    // Receives what was opened and what is now saved (situation, destination, origin) and returns
    // the operation number; it runs before confirmar so the update and the history row commit
    // together.
    r.operacao = registrarHistorico(dm, aberto, ChequeGravado{c.id, c.codSit, c.destino, c.codOri}, quando);
    t.confirmar();
    // Stamped on the object only after the commit, so it matches the row that was really written.
    c.dtAlteracao = quando;
    r.gravou = true;
    return r;
}

// Excluding id keeps the cheque's own row from counting as a clash.
bool chaveDeOutroCheque(BancoDados &bd, const ChaveCheque &c, qint64 id)
{
    return bd.escalar(sql::OutroComChave, chave(c.banco, c.agencia, c.conta)
                                              .set(QStringLiteral("Numero"), c.numero.trimmed())
                                              .set(QStringLiteral("Id"), id))
               .inteiro()
        > 0;
}

// Compares trimmed texts and names parts in the fixed order Banco, Agência, Conta, Cheque: bank
// "1" to "001" and cheque "10" to "11" give "Dados bancários corrigidos: Banco 1 para 001; Cheque
// 10 para 11". With no difference only the prefix remains.
QString textoCorrecao(const ChaveCheque &antes, const ChaveCheque &depois)
{
    QStringList partes;
    auto parte = [&](const char *nome, const QString &de, const QString &para) {
        if (de.trimmed() != para.trimmed())
            partes << QStringLiteral("%1 %2 para %3").arg(QString::fromUtf8(nome), de.trimmed(), para.trimmed());
    };
    parte("Banco", antes.banco, depois.banco);
    parte("Agência", antes.agencia, depois.agencia);
    parte("Conta", antes.conta, depois.conta);
    parte("Cheque", antes.numero, depois.numero);
    return QStringLiteral("Dados bancários corrigidos: ") + partes.join(QStringLiteral("; "));
}

// Checks run in this order inside one transaction: closed cash, cheque still present, key
// unchanged since opened, anything to change, new key free; only then the update and the history
// row.
ResultadoCorrecao corrigirDadosBancarios(TDM &dm, qint64 id, const ChaveCheque &antes, const ChaveCheque &depois,
                                         const QDateTime &momento)
{
    const QDateTime quando = momento.isValid() ? momento : agora();
    const ChaveCheque novo{depois.banco.trimmed(), depois.agencia.trimmed(), depois.conta.trimmed(),
                           depois.numero.trimmed()};
    BancoDados &bd = dm.bd();
    ResultadoCorrecao r;
    Transacao t(bd);
    // Checked under the transaction, so a cash closed by another workstation after the screen
    // opened still refuses.
    if (dm.CaixaFechado()) {
        r.situacao = Correcao::CaixaFechado;
        return r;
    }
    const Linhas l = bd.consultar(QStringLiteral("SELECT Banco, Agencia, Conta, Cheque, cod_sit, COD_ORI FROM Cheque WHERE ID = :Id"),
                                  {{QStringLiteral("Id"), id}});
    if (l.vazia()) {
        r.situacao = Correcao::NaoExiste;
        return r;
    }
    // Columns 0 to 3 of the SELECT are Banco, Agencia, Conta, Cheque; 4 and 5 are read later for
    // the history.
    const ChaveCheque atual{l.valor(0, 0).texto().trimmed(), l.valor(0, 1).texto().trimmed(),
                            l.valor(0, 2).texto().trimmed(), l.valor(0, 3).texto().trimmed()};
    // another workstation corrected it meanwhile: what the user saw is gone
    if (atual != ChaveCheque{antes.banco.trimmed(), antes.agencia.trimmed(), antes.conta.trimmed(), antes.numero.trimmed()}) {
        r.situacao = Correcao::MudouNoBanco;
        return r;
    }
    // Same key after trimming: returns SemMudanca, the default situation, writing nothing and no
    // history.
    if (atual == novo)
        return r;
    if (chaveDeOutroCheque(bd, novo, id)) {
        r.situacao = Correcao::ChaveEmUso;
        return r;
    }
    bd.executar(QStringLiteral("UPDATE Cheque SET Banco = :Banco, Agencia = :Agencia, Conta = :Conta, Cheque = :Numero, "
                               "DT_ALTERACAO = :DtAlteracao WHERE ID = :Id"),
                chave(novo.banco, novo.agencia, novo.conta)
                    .set(QStringLiteral("Numero"), novo.numero)
                    .set(QStringLiteral("DtAlteracao"), quando)
                    .set(QStringLiteral("Id"), id));
    // Situation and origin come from the row as just read, not from the caller's copy.
    r.operacao = registrarCorrecao(dm, id, int(l.valor(0, 4).inteiro()), inteiroOpcional(l.valor(0, 5)),
                                   textoCorrecao(atual, novo), quando);
    t.confirmar();
    r.situacao = Correcao::Corrigida;
    return r;
}

// Does not check the affected count: an id already gone deletes nothing and reports nothing.
void excluirCheque(BancoDados &bd, qint64 id)
{
    bd.executar(QStringLiteral("DELETE FROM Cheque WHERE ID = :Id"), {{QStringLiteral("Id"), id}});
}

qint64 cadastrarCorrentista(BancoDados &bd, qint64 idCheque, const QString &nome)
{
    Transacao t(bd);
    // Greatest code plus one, read and inserted under the same transaction so two workstations do
    // not take one code.
    const qint64 codigo = bd.escalar(QStringLiteral("select max( cod_cli ) as codigo from cliente")).inteiro() + 1;
    bd.executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (:CodCli, :Nome)"),
                Parametros().set(QStringLiteral("CodCli"), codigo).set(QStringLiteral("Nome"), nome.trimmed()));
    // Ties the cheque to the new client in the same transaction, so a client is never created
    // without its cheque.
    bd.executar(QStringLiteral(" UPDATE CHEQUE SET COD_CLI = :CodCli WHERE ID = :Id"),
                Parametros().set(QStringLiteral("CodCli"), codigo).set(QStringLiteral("Id"), idCheque));
    t.confirmar();
    return codigo;
}

} // namespace keva::lancamento
