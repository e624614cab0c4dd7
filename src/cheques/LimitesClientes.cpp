/*
 * Lists every client with the totals of its cheques and how much of its credit limit they use.
 * sqlAgrupada builds one grouped row per client. montarSql wraps it to add the usage percentage,
 * the optional percentage filter and the ordering, and it fills the parameters to match. consultar
 * runs the statement and maps each row into a LinhaLimite by column name, keeping SQL nulls as
 * empty values.
 */
#include "cheques/LimitesClientes.h"

namespace keva::limites {

namespace {

// The typed text is literal inside the pattern.
QString padraoContem(const QString &texto)
{
    QString p = QStringLiteral("%");
    for (QChar c : texto) {
        // Escapes the three characters special to this Like, so a typed "10%" becomes "%10\%%" and
        // matches only a literal percent sign.
        if (c == u'\\' || c == u'%' || c == u'_')
            p += u'\\';
        p += c;
    }
    return p + u'%';
}

// Sum of Valor of the rows whose situation has the flag, empty when none.
QString somaFlag(const char *flag)
{
    // Rows whose flag is not 1 give null, and Sum skips nulls, so a client whose cheques never
    // have that flag gets null and not 0.
    return QStringLiteral("Sum(CASE WHEN S.%1 = 1 THEN Q.Valor END)").arg(QLatin1String(flag));
}

} // namespace

// The left joins keep clients without cheques: Count(Q.ID) gives 0 for them, the sums are null,
// and so is C.LIMITE minus a null sum.
QString sqlAgrupada(bool filtrarNome)
{
    // One pass over the client index (IX_Cheque_Cliente holds cod_sit and
    // Valor) with the situation flags from SitCheque's key; the dates of
    // registration from IX_Cheque_ClienteCadastro, two seeks per client.
    return QStringLiteral(
               "SELECT C.cod_cli AS CodCliente, C.nome AS NomeCliente, "
               "Count(Q.ID) AS NrdeCheques, "
               "(SELECT Min(D.DT_CADASTRO) FROM Cheque D WHERE D.COD_CLI = C.cod_cli) AS PrimeiroCheque, "
               "(SELECT Max(D.DT_CADASTRO) FROM Cheque D WHERE D.COD_CLI = C.cod_cli) AS UltimoCheque, "
               "Sum(Q.Valor) AS ValorTotalCheques, C.LIMITE AS LimiteCliente, ")
        + somaFlag("IN_LIMITE") + QStringLiteral(" AS TotalLimiteUsado, C.LIMITE - ") + somaFlag("IN_LIMITE")
        + QStringLiteral(" AS SaldoLimite, ") + somaFlag("IN_DEVOLVIDO") + QStringLiteral(" AS TotalDevolvidos, ")
        + somaFlag("IN_COMPENSADO")
        + QStringLiteral(" AS TotalCompensados "
                         "FROM (Cliente C LEFT JOIN Cheque Q ON Q.COD_CLI = C.cod_cli) "
                         "LEFT JOIN SitCheque S ON S.COD_SIT = Q.cod_sit ")
        + (filtrarNome ? QStringLiteral("WHERE C.nome Like :NomeCli ESCAPE '\\' ") : QString())
        + QStringLiteral("GROUP BY C.cod_cli, C.nome, C.LIMITE");
}

QString montarSql(const Filtro &filtro, Parametros &p)
{
    const QString nome = filtro.nome.trimmed();
    // The parameter is set only when the name is not blank, and the same test turns on the WHERE
    // in sqlAgrupada, so the statement and its parameters always agree.
    if (!nome.isEmpty())
        p.set(QStringLiteral("NomeCli"), padraoContem(nome));
    // a real division: a zero limit gives an empty percentage, which no
    // filter selects
    QString sql = QStringLiteral("SELECT s.*, s.TotalLimiteUsado * 100.0 / s.LimiteCliente AS PercLimite FROM (")
        + sqlAgrupada(!nome.isEmpty()) + QStringLiteral(") s ");
    bool ok = false;
    const qint64 perc = filtro.percentual.trimmed().toLongLong(&ok);
    // Only a whole number above zero filters: "50" keeps a client that has used 600 of a 1000
    // limit (60 > 50), while "abc", "0" and "-5" leave the list unfiltered.
    if (ok && perc > 0) {
        sql += QStringLiteral("WHERE s.TotalLimiteUsado * 100.0 / s.LimiteCliente > :Perc ");
        p.set(QStringLiteral("Perc"), perc);
    }
    // The code comes after the name so that clients with the same name keep one order.
    return sql + QStringLiteral("ORDER BY s.NomeCliente, s.CodCliente");
}

std::vector<LinhaLimite> consultar(BancoDados &bd, const Filtro &filtro)
{
    Parametros p;
    const Linhas l = bd.consultar(montarSql(filtro, p), p);
    auto dinheiro = [](const Valor &v) -> std::optional<Money> {
        if (v.ehNulo())
            return std::nullopt;
        return v.dinheiro();
    };
    // Each column index is looked up once by its alias, so the loop does not depend on the column
    // order of the SELECT.
    const int iCod = l.indice(QStringLiteral("CodCliente")), iNome = l.indice(QStringLiteral("NomeCliente")),
              iQtd = l.indice(QStringLiteral("NrdeCheques")), iPri = l.indice(QStringLiteral("PrimeiroCheque")),
              iUlt = l.indice(QStringLiteral("UltimoCheque")), iTot = l.indice(QStringLiteral("ValorTotalCheques")),
              iLim = l.indice(QStringLiteral("LimiteCliente")), iUso = l.indice(QStringLiteral("TotalLimiteUsado")),
              iSal = l.indice(QStringLiteral("SaldoLimite")), iDev = l.indice(QStringLiteral("TotalDevolvidos")),
              iCom = l.indice(QStringLiteral("TotalCompensados")), iPer = l.indice(QStringLiteral("PercLimite"));
    std::vector<LinhaLimite> r;
    r.reserve(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i) {
        LinhaLimite x;
        x.codCliente = l.valor(i, iCod).inteiro();
        x.nomeCliente = l.valor(i, iNome).texto();
        x.nrDeCheques = l.valor(i, iQtd).inteiro();
        // A null date leaves the QDateTime invalid, which the struct takes to mean no cheque.
        if (!l.valor(i, iPri).ehNulo())
            x.primeiroCheque = l.valor(i, iPri).dataHora();
        if (!l.valor(i, iUlt).ehNulo())
            x.ultimoCheque = l.valor(i, iUlt).dataHora();
        x.valorTotalCheques = dinheiro(l.valor(i, iTot));
        x.limiteCliente = dinheiro(l.valor(i, iLim));
        x.totalLimiteUsado = dinheiro(l.valor(i, iUso));
        x.saldoLimite = dinheiro(l.valor(i, iSal));
        x.totalDevolvidos = dinheiro(l.valor(i, iDev));
        x.totalCompensados = dinheiro(l.valor(i, iCom));
        // A null percentage, from an empty usage or an empty or zero limit, leaves percLimite
        // empty.
        if (!l.valor(i, iPer).ehNulo())
            x.percLimite = l.valor(i, iPer).real();
        r.push_back(std::move(x));
    }
    return r;
}

} // namespace keva::limites
