/*
 * Turns a cheque search filter into SQL. Montagem collects three things as conditions are added:
 * the WHERE text made of " AND" terms, the named parameters and readable fragments for the report
 * title. condicoes goes through the filter fields in a fixed order, and montarConsulta wraps the
 * result into a listing statement and a totals statement that share one WHERE and one set of
 * parameters. Further helpers fill the situation, origin and client choice lists, add up totals,
 * and read or write the remembered choices in an ini file.
 */
#include "cheques/PesquisaCheque.h"

#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/ArqIni.h"

#include <iterator>
#include <limits>

namespace keva::pesquisa {

namespace {

// Keys of the ini section where lerEscolhas and gravarEscolhas keep the chosen codes.
const QString ChaveSituacao = QStringLiteral("CbSituacao");
const QString ChaveOrigem = QStringLiteral("CbOrigem");
const QString ChaveCliente = QStringLiteral("CbCliente");

// The situation is required, origin and client may be missing. Origem and
// Cliente are joined by their keys, so they never add rows. The unary plus
// keeps the join from reading the cheques through the situation's index (a
// few situations hold nearly every cheque): Cheque is read by its own
// filters, and a situation filter joined with a client, key or CPF one
// leaves the seek to the more selective index.
const QString Origem = QStringLiteral(
    " FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = +Cheque.cod_sit"
    " LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI"
    " LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI");
// The totals need only the situation join: the left joins never add or drop rows, and keeping the
// inner join makes both statements select the same cheques.
const QString OrigemTotais = QStringLiteral(" FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = +Cheque.cod_sit");

// Text with no digit, such as separators alone, counts as blank for CPF, CNPJ and period fields.
bool temDigito(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

} // namespace

// Example: "a_b" becomes "%a\_b%", which matches only a literal underscore under ESCAPE '\'.
QString padraoContem(const QString &texto)
{
    QString p;
    p.reserve(texto.size() + 8);
    p += u'%';
    for (QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
        p += c;
    }
    p += u'%';
    return p;
}


void Montagem::igual(const QString &coluna, const QString &parametro, const Valor &v, const QString &fragmento)
{
    // The fragment goes into the title even when the column is empty; in that case the filter is
    // described but adds no condition.
    c_.fragmentos += fragmento;
    if (coluna.isEmpty()) return;
    // Every condition begins with " AND"; clausula removes the first one.
    c_.where += QStringLiteral(" AND %1 = :%2").arg(coluna, parametro);
    c_.parametros.set(parametro, v);
}

void Montagem::contem(const QString &coluna, const QString &parametro, const QString &texto, const QString &fragmento)
{
    c_.fragmentos += fragmento;
    if (coluna.isEmpty()) return;
    c_.where += QStringLiteral(" AND %1 Like :%2 ESCAPE '\\'").arg(coluna, parametro);
    c_.parametros.set(parametro, padraoContem(texto));
}

// Both ends included, by day: from the first day's midnight to before the
// next day after the last, so a stored time never drops a row and the
// column's index serves.
void Montagem::periodo(const QString &coluna, const QString &parametro, const Periodo &per, const QString &fragmento)
{
    // A period needs digits at both ends, otherwise it is skipped with no title fragment. An end
    // that has digits but does not parse falls back to today.
    if (!temDigito(per.de) || !temDigito(per.ate)) return;
    const QDate de = lerDataDigitada(per.de).value_or(hoje_);
    const QDate ate = lerDataDigitada(per.ate).value_or(hoje_);
    c_.fragmentos += fragmento + formatarData(de) + QStringLiteral(" e ") + formatarData(ate);
    if (coluna.isEmpty()) return;
    // The parameter name is a prefix: "Venc" binds VencDe and VencAte. Example: a period from day
    // D to day E binds D and E+1.
    c_.where += QStringLiteral(" AND %1 >= :%2De AND %1 < :%2Ate").arg(coluna, parametro);
    c_.parametros.set(parametro + QStringLiteral("De"), de);
    c_.parametros.set(parametro + QStringLiteral("Ate"), ate.addDays(1));
}

// Uses the same test and the same fallback to today as periodo, so it tells whether periodo would
// bind an end date before its start.
bool invertido(const Periodo &per, QDate hoje)
{
    if (!temDigito(per.de) || !temDigito(per.ate)) return false;
    return lerDataDigitada(per.ate).value_or(hoje) < lerDataDigitada(per.de).value_or(hoje);
}

namespace {

QString nomeOuCodigo(const QString &nome, qint64 codigo)
{
    // A blank name shows the code in the title.
    return nome.trimmed().isEmpty() ? QString::number(codigo) : nome;
}

std::vector<ItemLista> lista(BancoDados &bd, const QString &sql, const QString &todos)
{
    // The first item has code 0 and stands for all; condicoes ignores codes that are not above 0,
    // so choosing it filters nothing.
    std::vector<ItemLista> r{{0, todos}};
    const Linhas l = bd.consultar(sql);
    r.reserve(size_t(l.quantidade()) + 1);
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back({l.valor(i, 0).inteiro(), l.valor(i, 1).texto()});
    return r;
}

qint64 codigoIni(const ArqIni &ini, const QString &secao, const QString &chave, qint64 maximo)
{
    bool ok = false;
    const qint64 v = ini.lerTexto(secao, chave, QStringLiteral("0")).trimmed().toLongLong(&ok);
    // A missing key reads as "0"; text that is not a number, zero, negative values and values
    // above maximo all become 0, meaning all.
    return ok && v > 0 && v <= maximo ? v : 0;
}

} // namespace

QString Condicoes::clausula() const
{
    // Example: " AND Cheque.Banco = :Banco" becomes " WHERE Cheque.Banco = :Banco", since mid(4)
    // drops " AND" and keeps the space.
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE") + where.mid(4);
}

ColunasFiltro colunasCheque()
{
    ColunasFiltro c;
    // Every column is qualified with Cheque because the joined tables also have columns such as
    // Nome.
    c.nome = QStringLiteral("Cheque.Nome");
    c.cpf = QStringLiteral("Cheque.CPF");
    c.cnpj = QStringLiteral("Cheque.CNPJ");
    c.banco = QStringLiteral("Cheque.Banco");
    c.agencia = QStringLiteral("Cheque.Agencia");
    c.conta = QStringLiteral("Cheque.Conta");
    c.numero = QStringLiteral("Cheque.Cheque");
    c.valor = QStringLiteral("Cheque.Valor");
    c.vencimento = QStringLiteral("Cheque.Vencimento");
    c.emissao = QStringLiteral("Cheque.Emissao");
    c.cobranca = QStringLiteral("Cheque.ProximaCobranca");
    c.lancamento = QStringLiteral("Cheque.DT_CADASTRO");
    c.alteracao = QStringLiteral("Cheque.DT_ALTERACAO");
    c.origem = QStringLiteral("Cheque.COD_ORI");
    c.destino = QStringLiteral("Cheque.Destino");
    c.observacao = QStringLiteral("Cheque.Observacao");
    c.situacao = QStringLiteral("Cheque.cod_sit");
    c.cliente = QStringLiteral("Cheque.COD_CLI");
    return c;
}

Condicoes condicoes(const FiltroCheque &f, const ColunasFiltro &k, QDate hoje)
{
    Montagem m(hoje);
    const QString titular = f.titular.trimmed();
    // The call order fixes the order of both the AND terms and the title fragments.
    if (!titular.isEmpty())
        m.contem(k.nome, QStringLiteral("Titular"), titular, QStringLiteral(" do titular ") + titular);
    const QString cpf = f.cpf.trimmed();
    if (temDigito(cpf))
        m.igual(k.cpf, QStringLiteral("CPF"), cpf, QStringLiteral(" do CPF ") + cpf);
    const QString cnpj = f.cnpj.trimmed();
    if (temDigito(cnpj))
        m.igual(k.cnpj, QStringLiteral("CNPJ"), cnpj, QStringLiteral(" do CNPJ ") + cnpj);
    const QString banco = f.banco.trimmed();
    if (!banco.isEmpty())
        m.igual(k.banco, QStringLiteral("Banco"), banco, QStringLiteral(" Banco Nro ") + banco);
    const QString agencia = f.agencia.trimmed();
    if (!agencia.isEmpty())
        m.igual(k.agencia, QStringLiteral("Agencia"), agencia, QStringLiteral(" Agência Nro ") + agencia);
    const QString conta = f.conta.trimmed();
    if (!conta.isEmpty())
        m.igual(k.conta, QStringLiteral("Conta"), conta, QStringLiteral(" Conta Nro ") + conta);
    const QString numero = f.numero.trimmed();
    if (!numero.isEmpty())
        m.igual(k.numero, QStringLiteral("Numero"), numero, k.fragmentoNumero + numero);
    // A value of zero or less means no value filter.
    if (f.valor > Money())
        m.igual(k.valor, QStringLiteral("Valor"), f.valor, QStringLiteral(" no valor de ") + f.valor.formatCurrency());
    m.periodo(k.vencimento, QStringLiteral("Venc"), f.vencimento, QStringLiteral(" com Vencimento entre "));
    m.periodo(k.emissao, QStringLiteral("Emis"), f.emissao, QStringLiteral(" com Emissão entre "));
    // The next-collection period counts only when its use is switched on.
    if (f.usarProximaCobranca)
        m.periodo(k.cobranca, QStringLiteral("Cobr"), f.cobranca, QStringLiteral(" com Próxima Cobrança entre "));
    m.periodo(k.lancamento, QStringLiteral("Lanc"), f.lancamento, QStringLiteral(" com Lançamento entre "));
    m.periodo(k.alteracao, QStringLiteral("Alter"), f.alteracao, QStringLiteral(" com Alterado entre "));
    if (f.codOrigem > 0)
        m.igual(k.origem, QStringLiteral("CodOri"), f.codOrigem, QStringLiteral(" Origem: ") + nomeOuCodigo(f.nomeOrigem, f.codOrigem));
    const QString destino = f.destino.trimmed();
    if (!destino.isEmpty())
        m.contem(k.destino, QStringLiteral("Destino"), destino, QStringLiteral(" Destino: ") + destino);
    const QString observacao = f.observacao.trimmed();
    if (!observacao.isEmpty())
        m.contem(k.observacao, QStringLiteral("Observacao"), observacao, QStringLiteral(" Obs: ") + observacao);
    if (f.codSituacao > 0)
        m.igual(k.situacao, QStringLiteral("CodSit"), f.codSituacao,
                QStringLiteral(" Situação: ") + nomeOuCodigo(f.nomeSituacao, f.codSituacao));
    if (f.codCliente > 0)
        m.igual(k.cliente, QStringLiteral("CodCli"), Valor(qlonglong(f.codCliente)),
                QStringLiteral(" Cliente: ") + nomeOuCodigo(f.nomeCliente, f.codCliente));
    return m.c_;
}

Consulta montarConsulta(const FiltroCheque &f, QDate hoje)
{
    const Condicoes k = condicoes(f, colunasCheque(), hoje);
    // The same WHERE and parameters go into both statements, so the totals describe exactly the
    // rows listed.
    const QString where = k.clausula();
    // the id last: equal names and dates keep one order between searches
    const QString ordem = f.ordem == Ordem::Vencimento
        ? QStringLiteral(" ORDER BY Cheque.Vencimento DESC, Cheque.Nome, Cheque.ID")
        : QStringLiteral(" ORDER BY Cheque.Nome, Cheque.Vencimento DESC, Cheque.ID");

    Consulta c;
    // The client's name is aliased because Cheque.* already brings a column named Nome.
    c.sql = QStringLiteral("SELECT Cheque.*, SitCheque.DESC_SIT, Origem.DESC_ORI, Cliente.Nome AS NomeCliente") + Origem + where + ordem;
    // The totals have no ORDER BY; lerTotais reads them by position.
    c.sqlTotais = QStringLiteral(
                      "SELECT Count(Cheque.ID) AS Registros, Sum(Cheque.Valor) AS Total, Sum(Cheque.ValorJuro) AS Juro, "
                      "Sum(Cheque.ValorMulta) AS Multa, Sum(Cheque.ValorTaxa) AS Taxa, Sum(Cheque.ValorFinal) AS ValorFinal, "
                      "Sum(Cheque.ValorJuroDesconto) AS JuroDesconto, Sum(Cheque.ValorLiquidoDesconto) AS LiquidoDesconto")
        + OrigemTotais + where;
    c.parametros = k.parametros;
    // The title is "Relação de Cheques" followed by the fragments in the order condicoes added
    // them.
    c.titulo = QStringLiteral("Relação de Cheques") + k.fragmentos;
    return c;
}

Consulta montarConsulta(const FiltroCheque &f)
{
    // Blank-ish period ends fall back to today's date.
    return montarConsulta(f, keva::hoje());
}

QStringList opcoesOrdem()
{
    return {QStringLiteral("Nome"), QStringLiteral("Vencimento")};
}

Totais totalizar(const Linhas &linhas, const QString &colunaId)
{
    Totais t;
    // A row counts as a record only when its id is not null; the id column is looked up by the
    // name passed in.
    const int id = linhas.indice(colunaId);
    const int colunas[] = {
        linhas.indice(QStringLiteral("Valor")),       linhas.indice(QStringLiteral("ValorJuro")),
        linhas.indice(QStringLiteral("ValorMulta")),  linhas.indice(QStringLiteral("ValorTaxa")),
        linhas.indice(QStringLiteral("ValorFinal")),  linhas.indice(QStringLiteral("ValorJuroDesconto")),
        linhas.indice(QStringLiteral("ValorLiquidoDesconto")),
    };
    // Kept in the same order as colunas; a column the rows lack (index below 0) leaves its sum at
    // zero.
    Money *somas[] = {&t.total, &t.juro, &t.multa, &t.taxa, &t.valorFinal, &t.juroDesconto, &t.liquidoDesconto};
    for (int i = 0; i < linhas.quantidade(); ++i) {
        if (id >= 0 && !linhas.valor(i, id).ehNulo())
            ++t.registros;
        for (size_t k = 0; k < std::size(colunas); ++k)
            if (colunas[k] >= 0)
                *somas[k] += linhas.valor(i, colunas[k]).dinheiro();
    }
    return t;
}

Totais lerTotais(BancoDados &bd, const Consulta &c)
{
    const Linhas l = bd.consultar(c.sqlTotais, c.parametros);
    Totais t;
    // An empty result leaves every total at zero.
    if (l.vazia()) return t;
    // Column 0 is Registros and columns 1 to 7 are the seven sums in the same order as somas, as
    // the SELECT in montarConsulta lists them.
    t.registros = int(l.valor(0, 0).inteiro());
    Money *somas[] = {&t.total, &t.juro, &t.multa, &t.taxa, &t.valorFinal, &t.juroDesconto, &t.liquidoDesconto};
    for (int k = 0; k < 7; ++k)
        *somas[k] = l.valor(0, k + 1).dinheiro();
    return t;
}

std::vector<ItemLista> listaSituacoes(BancoDados &bd)
{
    // Ordered by description, then code, so that equal descriptions keep one order.
    return lista(bd, QStringLiteral("SELECT COD_SIT, DESC_SIT FROM SitCheque ORDER BY DESC_SIT, COD_SIT"), QStringLiteral("Todas"));
}

std::vector<ItemLista> listaOrigens(BancoDados &bd)
{
    return lista(bd, QStringLiteral("SELECT COD_ORI, DESC_ORI FROM Origem ORDER BY DESC_ORI, COD_ORI"), QStringLiteral("Todas"));
}

std::vector<ItemLista> listaClientes(BancoDados &bd)
{
    return lista(bd, QStringLiteral("SELECT COD_CLI, NOME FROM Cliente ORDER BY NOME, COD_CLI"), QStringLiteral("Todos"));
}

Escolhas lerEscolhas(const ArqIni &ini, const QString &secao)
{
    Escolhas e;
    // Situation and origin are stored as int, so their bound is the int maximum and the cast
    // cannot overflow; the client code uses the full qint64 range.
    constexpr qint64 maxInt = std::numeric_limits<int>::max();
    e.situacao = int(codigoIni(ini, secao, ChaveSituacao, maxInt));
    e.origem = int(codigoIni(ini, secao, ChaveOrigem, maxInt));
    e.cliente = codigoIni(ini, secao, ChaveCliente, std::numeric_limits<qint64>::max());
    return e;
}

void gravarEscolhas(ArqIni &ini, int situacao, int origem, const QString &secao)
{
    // The codes are written as text; lerEscolhas reads them back and turns anything not positive
    // into 0.
    ini.escreverTexto(secao, ChaveSituacao, QString::number(situacao));
    ini.escreverTexto(secao, ChaveOrigem, QString::number(origem));
}

} // namespace keva::pesquisa
