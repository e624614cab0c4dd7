#include "reports/DadosGraficos.h"

#include "common/report/Format.h"

namespace keva::graficos {

namespace {

// Adds nothing for Filtro::Situacao. For de 2009-03-01 and ate 2009-03-31 it binds Ate as
// 2009-04-01, so the whole last day is included.
void periodo(QString &where, Parametros &p, const Escolha &e)
{
    if (e.filtro != Filtro::DataESituacao)
        return;
    // Whole days: a stored time on the last day still counts.
    where += QStringLiteral(" AND Cheque.Vencimento >= :De AND Cheque.Vencimento < :Ate");
    p.set(QStringLiteral("De"), e.de);
    p.set(QStringLiteral("Ate"), e.ate.addDays(1));
}

// A NULL sum becomes 0.
double valorDe(const Valor &v)
{
    return v.ehNulo() ? 0.0 : v.dinheiro().toDouble();
}

} // namespace

std::vector<ItemSituacao> listaSituacoes(BancoDados &bd)
{
    std::vector<ItemSituacao> r{{faixaTodas(bd).first, QStringLiteral("Todos")}};
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_SIT, DESC_SIT FROM SitCheque ORDER BY DESC_SIT, COD_SIT"));
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back({l.valor(i, 0).inteiro(), l.valor(i, 1).texto().trimmed()});
    return r;
}

std::pair<qint64, qint64> faixaTodas(BancoDados &bd)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT min(Cod_sit) as Sit1, max(Cod_sit) as Sit2 FROM SITCHEQUE"));
    // The minimum is NULL when SitCheque has no rows: both bounds are then 0.
    if (l.vazia() || l.valor(0, 0).ehNulo())
        return {0, 0};
    // The low bound is one below the least code: codes 1 to 9 give (0, 9).
    return {l.valor(0, 0).inteiro() - 1, l.valor(0, 1).inteiro()};
}

std::vector<Barra> porSituacao(BancoDados &bd, const Escolha &e)
{
    // "1 = 1" lets periodo always append its condition with AND.
    QString where = QStringLiteral("WHERE 1 = 1");
    Parametros p;
    periodo(where, p, e);
    const Linhas l = bd.consultar(QStringLiteral("SELECT Trim(SitCheque.DESC_SIT) AS Situacao, Sum(Cheque.Valor) AS Total, "
                                                 "Count(Cheque.Valor) AS Quantidade "
                                                 "FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit ") +
                                      where + QStringLiteral(" GROUP BY Trim(SitCheque.DESC_SIT) ORDER BY Trim(SitCheque.DESC_SIT)"),
                                  p);
    std::vector<Barra> r;
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back({l.valor(i, 0).texto(), valorDe(l.valor(i, 1))});
    return r;
}

std::vector<Barra> porMes(BancoDados &bd, const Escolha &e, bool quantidade)
{
    // Both bounds are inclusive; sit1 equal to sit2 selects a single situation.
    QString where = QStringLiteral("WHERE Cheque.cod_sit >= :Sit1 AND Cheque.cod_sit <= :Sit2");
    Parametros p;
    p.set(QStringLiteral("Sit1"), e.sit1);
    p.set(QStringLiteral("Sit2"), e.sit2);
    periodo(where, p, e);
    const QString medida = quantidade ? QStringLiteral("Count(Cheque.ID)") : QStringLiteral("Sum(Cheque.Valor)");
    // Year and month as numbers, so 2008-12 comes before 2009-1.
    const Linhas l = bd.consultar(QStringLiteral("SELECT Year(Cheque.Vencimento) AS Ano, Month(Cheque.Vencimento) AS Mes, ") +
                                      medida +
                                      QStringLiteral(" AS Medida FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit ") +
                                      where +
                                      QStringLiteral(" GROUP BY Year(Cheque.Vencimento), Month(Cheque.Vencimento) "
                                                     "ORDER BY Year(Cheque.Vencimento), Month(Cheque.Vencimento)"),
                                  p);
    std::vector<Barra> r;
    for (int i = 0; i < l.quantidade(); ++i) {
        if (l.valor(i, 0).ehNulo())
            continue;   // no due date: no month to show
        // The month is not zero-padded: March 2009 gives "2009-3".
        const QString rotulo = QStringLiteral("%1-%2").arg(l.valor(i, 0).inteiro()).arg(l.valor(i, 1).inteiro());
        // Counts are read as integers and converted; sums go through valorDe, so NULL reads as 0.
        r.push_back({rotulo, quantidade ? double(l.valor(i, 2).inteiro()) : valorDe(l.valor(i, 2))});
    }
    return r;
}

QString tituloPorSituacao()
{
    return QStringLiteral("Cheques por Situação");
}

QString tituloPorMes(const Escolha &e)
{
    if (e.nomeSituacao.isEmpty())
        return QStringLiteral("Cheques por Mês");
    return QStringLiteral("Cheques por Mês - ") + e.nomeSituacao;
}

QString formatoValorBarra(double v)
{
    return report::formatNumber(v, QStringLiteral("$#,##0.00#"));
}

QString formatoValorEixo(double v)
{
    return report::formatNumber(v, QStringLiteral("$#,##0.###"));
}

QString formatoQuantidadeBarra(double v)
{
    return report::formatNumber(v, QStringLiteral("#,##0.#"));
}

QString formatoQuantidadeEixo(double v)
{
    return report::formatNumber(v, QStringLiteral("#,##0"));
}

} // namespace keva::graficos
