/*
 * Reads and writes the business's accounts and issued cheques through BancoDados with bound
 * parameters, turning rows into Conta and ChequeEmitido and back. The statement texts live in the
 * sql namespace. chave builds the account-and-number pair that every cheque statement binds, and
 * valores adds the other columns, binding blanks and invalid dates as null. Each write that takes
 * a TDM opens a Transacao, checks CaixaFechado before anything else and calls confirmar only after
 * every statement has run, so an early return leaves it unconfirmed. gravarSerie copies a base
 * cheque that must already be saved, so it comes after gravarNovo.
 */
#include "issued/ChequesEmitidos.h"

#include "data/TDM.h"

namespace keva::emitidos {

namespace sql {
const QString Contas = QStringLiteral(
    "SELECT COD_CON, NOMEC_CON, NOMEBAN_CON, AGENCIA_CON, CONTA_CON FROM Conta ORDER BY NOMEC_CON, COD_CON");
const QString Conta = QStringLiteral(
    "SELECT COD_CON, NOMEC_CON, NOMEBAN_CON, AGENCIA_CON, CONTA_CON FROM Conta WHERE COD_CON = :Conta");
const QString MaxConta = QStringLiteral("SELECT Max(COD_CON) FROM Conta");
const QString Cheque = QStringLiteral("SELECT * FROM ChequeEmi WHERE COD_CON = :Conta AND Cheque = :Numero");
const QString Existe = QStringLiteral("SELECT Count(*) FROM ChequeEmi WHERE COD_CON = :Conta AND Cheque = :Numero");
// the cheque registered last, whatever its number
const QString Proximo = QStringLiteral(
    "SELECT TOP 1 Cheque FROM ChequeEmi WHERE COD_CON = :Conta ORDER BY ORDEM_CADASTRO DESC, Emissao DESC, Cheque");
// The substr pads the number to six digits from the right: cheque 42 gives '000000' || 42 =
// '00000042', whose last six characters are '000042'.
const QString DaConta = QStringLiteral(
    "SELECT C.Cheque, substr('000000' || C.Cheque, -6, 6) AS NumeroCheque, C.Destino, C.Emissao, C.Vencimento,"
    " C.Valor, s.DESC_SIT AS Situacao"
    " FROM ChequeEmi C LEFT JOIN SitCheque s ON C.cod_sit = s.COD_SIT"
    " WHERE C.COD_CON = :Conta ORDER BY C.Vencimento DESC, C.Cheque DESC");
// The LEFT JOIN keeps cheques whose cod_sit has no SitCheque row; they are counted together under
// a null Situacao.
const QString Totais = QStringLiteral(
    "SELECT s.DESC_SIT AS Situacao, Count(C.Cheque) AS NCheques, Sum(C.Valor) AS Total"
    " FROM ChequeEmi C LEFT JOIN SitCheque s ON C.cod_sit = s.COD_SIT"
    " WHERE C.COD_CON = :Conta GROUP BY s.DESC_SIT ORDER BY s.DESC_SIT");
// Grouping by due year and situation gives one row for each situation that occurs in a year.
const QString TotaisAno = QStringLiteral(
    "SELECT Year(C.Vencimento) AS AnoVencimento, s.DESC_SIT AS Situacao, Count(C.Cheque) AS NCheques,"
    " Sum(C.Valor) AS Total"
    " FROM ChequeEmi C LEFT JOIN SitCheque s ON C.cod_sit = s.COD_SIT"
    " WHERE C.COD_CON = :Conta GROUP BY s.DESC_SIT, Year(C.Vencimento)"
    " ORDER BY Year(C.Vencimento) DESC, s.DESC_SIT");
const QString Alterar = QStringLiteral(
    "UPDATE ChequeEmi SET Destino = :Destino, Emissao = :Emissao, Vencimento = :Vencimento, Valor = :Valor,"
    " DataDeposito = :DataDeposito, cod_sit = :CodSit, COD_FOR = :CodFor, NRO_PARCELA = :Parcela,"
    " TOTAL_PARCELAS = :TotalParcelas WHERE COD_CON = :Conta AND Cheque = :Numero");
const QString Excluir = QStringLiteral("DELETE FROM ChequeEmi WHERE COD_CON = :Conta AND Cheque = :Numero");
// ORDEM_CADASTRO is left to its counter: each copy is a new registration
const QString CopiarParcela = QStringLiteral(
    "INSERT INTO ChequeEmi (COD_CON, Cheque, Destino, Emissao, Vencimento, Valor, DataDeposito, cod_sit, COD_FOR,"
    " NRO_PARCELA, TOTAL_PARCELAS)"
    " SELECT COD_CON, :Numero, Destino, Emissao, :Vencimento, :Valor, DataDeposito, cod_sit, COD_FOR, :Parcela,"
    " TOTAL_PARCELAS FROM ChequeEmi WHERE COD_CON = :Conta AND Cheque = :Base");
} // namespace sql

namespace {

Conta contaDaLinha(const Linhas &l, int i)
{
    // Column positions follow the SELECT lists of sql::Contas and sql::Conta: code, holder, bank,
    // branch, number.
    return {l.valor(i, 0).inteiro(), l.valor(i, 1).texto(), l.valor(i, 2).texto(), l.valor(i, 3).texto(),
            l.valor(i, 4).texto()};
}

Valor opcional(const QDate &d)
{
    // An invalid QDate binds as null, so an empty date field is stored empty.
    return d.isValid() ? Valor(d) : Valor();
}

Parametros chave(qint64 conta, qint64 numero)
{
    return {{QStringLiteral("Conta"), qlonglong(conta)}, {QStringLiteral("Numero"), qlonglong(numero)}};
}

Parametros valores(const ChequeEmitido &c)
{
    Parametros p = chave(c.conta, c.numero);
    // A destination made only of blanks is stored as null; any other is stored trimmed.
    p.set(QStringLiteral("Destino"), c.destino.trimmed().isEmpty() ? Valor() : Valor(c.destino.trimmed()));
    p.set(QStringLiteral("Emissao"), opcional(c.emissao));
    p.set(QStringLiteral("Vencimento"), opcional(c.vencimento));
    p.set(QStringLiteral("Valor"), c.valor ? Valor(*c.valor) : Valor());
    p.set(QStringLiteral("DataDeposito"), opcional(c.dataDeposito));
    p.set(QStringLiteral("CodSit"), c.codSit);
    p.set(QStringLiteral("CodFor"), c.codFor ? Valor(qlonglong(*c.codFor)) : Valor());
    p.set(QStringLiteral("Parcela"), c.parcela);
    p.set(QStringLiteral("TotalParcelas"), c.totalParcelas);
    return p;
}

bool existe(BancoDados &bd, qint64 conta, qint64 numero)
{
    // Count of rows with this account and number; above 0 means the number is already taken in
    // that account.
    return bd.escalar(sql::Existe, chave(conta, numero)).inteiro() > 0;
}

} // namespace

QString textoConta(const Conta &c, FormatoConta formato)
{
    // Example: holder "Loja", bank "Banco", branch "12", number "345", code 7 gives "Loja - Banco
    // ( 12 - 345 ) - Código: 7" for Lancamento and "Loja - Banco ( 12 - 345 ) " for Lista.
    QString t = c.correntista.trimmed() + QStringLiteral(" - ") + c.banco.trimmed() + QStringLiteral(" ( ")
        + c.agencia.trimmed() + QStringLiteral(" - ") + c.numero.trimmed();
    if (formato == FormatoConta::Lancamento)
        return t + QStringLiteral(" ) - Código: ") + QString::number(c.codigo);
    return t + QStringLiteral(" ) ");
}

std::vector<Conta> lerContas(BancoDados &bd)
{
    const Linhas l = bd.consultar(sql::Contas);
    std::vector<Conta> r;
    r.reserve(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back(contaDaLinha(l, i));
    return r;
}

std::optional<Conta> lerConta(BancoDados &bd, qint64 codigo)
{
    const Linhas l = bd.consultar(sql::Conta, {{QStringLiteral("Conta"), qlonglong(codigo)}});
    if (l.vazia())
        return std::nullopt;
    return contaDaLinha(l, 0);
}

qint64 proximoCodigoConta(BancoDados &bd)
{
    const Valor v = bd.escalar(sql::MaxConta);
    // Max over an empty table is null, so no account gives 1; a greatest code of 9 gives 10.
    return v.ehNulo() ? 1 : v.inteiro() + 1;
}

void gravarConta(BancoDados &bd, const Conta &c, bool nova)
{
    const Parametros p{{QStringLiteral("Conta"), qlonglong(c.codigo)},
                       {QStringLiteral("Nome"), c.correntista.trimmed()},
                       {QStringLiteral("Banco"), c.banco.trimmed()},
                       {QStringLiteral("Agencia"), c.agencia.trimmed()},
                       {QStringLiteral("Numero"), c.numero.trimmed()}};
    if (nova)
        bd.executar(QStringLiteral("INSERT INTO Conta (COD_CON, NOMEC_CON, NOMEBAN_CON, AGENCIA_CON, CONTA_CON)"
                                   " VALUES (:Conta, :Nome, :Banco, :Agencia, :Numero)"),
                    p);
    else
        bd.executar(QStringLiteral("UPDATE Conta SET NOMEC_CON = :Nome, NOMEBAN_CON = :Banco, AGENCIA_CON = :Agencia,"
                                   " CONTA_CON = :Numero WHERE COD_CON = :Conta"),
                    p);
}

bool excluirConta(BancoDados &bd, qint64 codigo)
{
    // The count of rows touched decides the result: 0 means the code was already gone.
    return bd.executar(QStringLiteral("DELETE FROM Conta WHERE COD_CON = :Conta"),
                       {{QStringLiteral("Conta"), qlonglong(codigo)}})
        > 0;
}

QString numeroTexto(qint64 numero)
{
    return serie::numeroTexto(numero);
}

std::optional<ChequeEmitido> lerCheque(BancoDados &bd, qint64 conta, qint64 numero)
{
    const Linhas l = bd.consultar(sql::Cheque, chave(conta, numero));
    if (l.vazia())
        return std::nullopt;
    // Columns are read by name because sql::Cheque selects every column of ChequeEmi.
    auto v = [&](const char *coluna) -> const Valor & { return l.valor(0, QLatin1String(coluna)); };
    ChequeEmitido c;
    c.conta = conta;
    c.numero = numero;
    c.destino = v("Destino").texto();
    c.emissao = v("Emissao").data();
    c.vencimento = v("Vencimento").data();
    if (!v("Valor").ehNulo())
        c.valor = v("Valor").dinheiro();
    c.dataDeposito = v("DataDeposito").data();
    // A null situation, installment or installment count reads as 1, the same defaults
    // ChequeEmitido starts with.
    c.codSit = v("cod_sit").ehNulo() ? 1 : int(v("cod_sit").inteiro());
    if (!v("COD_FOR").ehNulo())
        c.codFor = v("COD_FOR").inteiro();
    c.ordemCadastro = v("ORDEM_CADASTRO").inteiro();
    c.parcela = v("NRO_PARCELA").ehNulo() ? 1 : int(v("NRO_PARCELA").inteiro());
    c.totalParcelas = v("TOTAL_PARCELAS").ehNulo() ? 1 : int(v("TOTAL_PARCELAS").inteiro());
    return c;
}

std::optional<qint64> proximoNumero(BancoDados &bd, qint64 conta)
{
    const Linhas l = bd.consultar(sql::Proximo, {{QStringLiteral("Conta"), qlonglong(conta)}});
    // No row means the account has no cheque yet; a null number is treated the same way.
    if (l.vazia() || l.valor(0, 0).ehNulo())
        return std::nullopt;
    // The number comes from the cheque registered last, not the largest one: with 500 saved first
    // and 120 saved last, 121 is proposed.
    return l.valor(0, 0).inteiro() + 1;
}

Linhas chequesDaConta(BancoDados &bd, qint64 conta)
{
    return bd.consultar(sql::DaConta, {{QStringLiteral("Conta"), qlonglong(conta)}});
}

Linhas totaisPorSituacao(BancoDados &bd, qint64 conta)
{
    return bd.consultar(sql::Totais, {{QStringLiteral("Conta"), qlonglong(conta)}});
}

Linhas totaisPorAno(BancoDados &bd, qint64 conta)
{
    return bd.consultar(sql::TotaisAno, {{QStringLiteral("Conta"), qlonglong(conta)}});
}

Resultado gravarNovo(TDM &dm, ChequeEmitido &c)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    // Checked inside the transaction, before any statement, so a closed cash leaves the table
    // untouched.
    if (dm.CaixaFechado())
        return Resultado::CaixaFechado;
    if (existe(bd, c.conta, c.numero))
        return Resultado::NumeroEmUso;
    bd.executar(QStringLiteral("INSERT INTO ChequeEmi (COD_CON, Cheque, Destino, Emissao, Vencimento, Valor,"
                               " DataDeposito, cod_sit, COD_FOR, NRO_PARCELA, TOTAL_PARCELAS)"
                               " VALUES (:Conta, :Numero, :Destino, :Emissao, :Vencimento, :Valor, :DataDeposito,"
                               " :CodSit, :CodFor, :Parcela, :TotalParcelas)"),
                valores(c));
    // ORDEM_CADASTRO is filled by the database, so it is read back by the key just inserted, still
    // inside the transaction.
    const qint64 ordem = bd.escalar(QStringLiteral("SELECT ORDEM_CADASTRO FROM ChequeEmi WHERE COD_CON = :Conta"
                                                   " AND Cheque = :Numero"),
                                    chave(c.conta, c.numero))
                             .inteiro();
    tr.confirmar();
    // Assigned only after confirmar, so the caller's cheque gets its order only once the insert is
    // confirmed.
    c.ordemCadastro = ordem;
    return Resultado::Gravou;
}

Resultado gravarAlteracao(TDM &dm, const ChequeEmitido &c)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    if (dm.CaixaFechado())
        return Resultado::CaixaFechado;
    // Zero rows changed means no cheque has this account and number any more; the transaction is
    // not confirmed.
    if (bd.executar(sql::Alterar, valores(c)) == 0)
        return Resultado::NaoExiste;
    tr.confirmar();
    return Resultado::Gravou;
}

Resultado excluir(TDM &dm, qint64 conta, qint64 numero)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    if (dm.CaixaFechado())
        return Resultado::CaixaFechado;
    // As in gravarAlteracao, zero rows deleted gives NaoExiste without confirming.
    if (bd.executar(sql::Excluir, chave(conta, numero)) == 0)
        return Resultado::NaoExiste;
    tr.confirmar();
    return Resultado::Gravou;
}

ResultadoSerie gravarSerie(TDM &dm, qint64 conta, qint64 numeroBase, const std::vector<serie::LinhaSerie> &linhas)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    ResultadoSerie r;
    if (dm.CaixaFechado()) {
        r.caixaFechado = true;
        return r;
    }
    // Without the base cheque nothing can be copied: both lists come back empty, caixaFechado
    // stays false and nothing is confirmed.
    if (!existe(bd, conta, numeroBase))
        return r;
    for (const serie::LinhaSerie &l : linhas) {
        // Rows with Ordem 0 or below are passed over without entering either list.
        if (l.ordem <= 0)
            continue;
        // A taken number, the base included, goes to pulados instead of stopping the series.
        if (existe(bd, conta, l.numero)) {
            r.pulados.push_back(l.numero);
            continue;
        }
        // Example: base 100 with rows (Ordem 1, number 101) and (Ordem 2, number 102) where 102
        // exists gives criados [101] and pulados [102]; 101 copies cheque 100 with its own due
        // date, value and NRO_PARCELA 1.
        Parametros p = chave(conta, l.numero);
        p.set(QStringLiteral("Base"), qlonglong(numeroBase));
        p.set(QStringLiteral("Vencimento"), opcional(l.vencimento));
        p.set(QStringLiteral("Valor"), l.valor);
        p.set(QStringLiteral("Parcela"), l.ordem);
        bd.executar(sql::CopiarParcela, p);
        r.criados.push_back(l.numero);
    }
    // Confirmed once, after the loop, so every copy of the series is written together.
    tr.confirmar();
    return r;
}

} // namespace keva::emitidos
