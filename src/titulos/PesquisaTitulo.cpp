/*
 * Builds the bill search and the combined cheque-and-bill search from the shared cheque filter.
 * colunasTitulo maps each filter field to its column in Titulo, and condicoes turns the filter
 * plus those columns into a WHERE clause, its parameters and title fragments.
 * montarConsultaTitulos first clears the filters that bills have no columns for.
 * montarConsultaChequesTitulos builds one clause per table and joins the two selects with UNION
 * ALL.
 */
#include "titulos/PesquisaTitulo.h"

namespace keva::pesquisa {

namespace {

// Every filter field is given a Titulo column, including agency and account, which stay empty
// here. The combined search clears them itself.
ColunasFiltro colunasTitulo()
{
    ColunasFiltro c;
    c.nome = QStringLiteral("Titulo.Nome");
    c.cpf = QStringLiteral("Titulo.CPF");
    c.cnpj = QStringLiteral("Titulo.CNPJ");
    c.numero = QStringLiteral("Titulo.NUM_TIT");
    c.fragmentoNumero = QStringLiteral(" Título Nro ");
    c.valor = QStringLiteral("Titulo.Valor");
    c.vencimento = QStringLiteral("Titulo.Vencimento");
    c.emissao = QStringLiteral("Titulo.Emissao");
    c.cobranca = QStringLiteral("Titulo.ProximaCobranca");
    c.lancamento = QStringLiteral("Titulo.DT_CADASTRO");
    c.alteracao = QStringLiteral("Titulo.DT_ALTERACAO");
    c.origem = QStringLiteral("Titulo.COD_ORI");
    c.destino = QStringLiteral("Titulo.Destino");
    c.observacao = QStringLiteral("Titulo.Observacao");
    c.situacao = QStringLiteral("Titulo.cod_sit");
    c.cliente = QStringLiteral("Titulo.COD_CLI");
    return c;
}

// As for the cheques, the unary plus keeps the join from reading the bills
// through the situation's side; the bills are read by their own filters.
const QString DeTitulo = QStringLiteral(
    " FROM Titulo INNER JOIN SitCheque ON SitCheque.COD_SIT = +Titulo.cod_sit"
    " LEFT JOIN Origem ON Origem.COD_ORI = Titulo.COD_ORI");

} // namespace

Consulta montarConsultaTitulos(const FiltroCheque &filtro, QDate hoje)
{
    // Bills have no bank, agency or account, and these searches do not filter on entry or change
    // dates. Those parts of the caller's filter are dropped, and the collection date is used as
    // the bill's date.
    FiltroCheque f = filtro;
    f.banco.clear();
    f.agencia.clear();
    f.conta.clear();
    f.lancamento = {};
    f.alteracao = {};
    f.usarProximaCobranca = true;
    const Condicoes k = condicoes(f, colunasTitulo(), hoje);
    // the id last: equal names and dates keep one order between searches
    const QString ordem = f.ordem == Ordem::Vencimento
        ? QStringLiteral(" ORDER BY Titulo.Vencimento DESC, Titulo.Nome, Titulo.ID_TIT")
        : QStringLiteral(" ORDER BY Titulo.Nome, Titulo.Vencimento DESC, Titulo.ID_TIT");
    Consulta c;
    c.sql = QStringLiteral("SELECT Titulo.*, SitCheque.DESC_SIT, Origem.DESC_ORI") + DeTitulo + k.clausula() + ordem;
    // The totals use the same clause and parameters as the list, so the sums cover exactly the
    // listed bills. The two discount columns are returned as null.
    c.sqlTotais = QStringLiteral(
                      "SELECT Count(Titulo.ID_TIT) AS Registros, Sum(Titulo.Valor) AS Total, Sum(Titulo.ValorJuro) AS Juro, "
                      "Sum(Titulo.ValorMulta) AS Multa, Sum(Titulo.ValorTaxa) AS Taxa, Sum(Titulo.ValorFinal) AS ValorFinal, "
                      "Null AS JuroDesconto, Null AS LiquidoDesconto FROM Titulo INNER JOIN SitCheque ON SitCheque.COD_SIT = +Titulo.cod_sit")
        + k.clausula();
    c.parametros = k.parametros;
    c.titulo = QStringLiteral("Relação de Títulos") + k.fragmentos;
    return c;
}

Consulta montarConsultaChequesTitulos(const FiltroCheque &filtro, QDate hoje)
{
    // Bank is cleared once, for both sides, because bills have no bank column.
    FiltroCheque f = filtro;
    f.banco.clear();
    const Condicoes cheques = condicoes(f, colunasCheque(), hoje);
    // Agency and account are emptied so the bill side of the union has no condition on them.
    ColunasFiltro colunas = colunasTitulo();
    colunas.agencia.clear();
    colunas.conta.clear();
    colunas.numero = QStringLiteral("Titulo.NUM_TIT");
    const Condicoes titulos = condicoes(f, colunas, hoje);

    Consulta c;
    // Both selects must give the same number of columns in the same order. The bill side fills
    // Banco, Agencia and Conta with Null and puts NUM_TIT in the Cheque column. Tela ('C' or 'T')
    // tells which screen a row belongs to.
    c.sql = QStringLiteral(
                "SELECT 'C' AS Tela, Cheque.ID AS id, Cheque.COD_CLI AS cod_cli, Cheque.Banco AS Banco, Cheque.Agencia AS Agencia, "
                "Cheque.Conta AS Conta, Cheque.Cheque AS Cheque, Cheque.Emissao AS Emissao, Cheque.Vencimento AS Vencimento, "
                "Cheque.Valor AS Valor, Cheque.Nome AS Nome, Cheque.Destino AS Destino, Cheque.cod_sit AS cod_sit, "
                "Cheque.CPF AS CPF, Cheque.CNPJ AS CNPJ, Cheque.COD_ORI AS COD_ORI, Cheque.DataDeposito AS DataDeposito, "
                "Cheque.Observacao AS Observacao, Cheque.Contrato AS Contrato, Cheque.ProximaCobranca AS ProximaCobranca, "
                "Cheque.DT_CADASTRO AS DT_CADASTRO, Cheque.DT_ALTERACAO AS DT_ALTERACAO, Cheque.COD_USU AS COD_USU, "
                "SitCheque.DESC_SIT AS DESC_SIT, Origem.DESC_ORI AS DESC_ORI, Cliente.Nome AS NomeCliente"
                " FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = +Cheque.cod_sit"
                " LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI"
                " LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI")
        + cheques.clausula()
        + QStringLiteral(
              " UNION ALL "
              "SELECT 'T', Titulo.ID_TIT, Titulo.COD_CLI, Null, Null, Null, Titulo.NUM_TIT, Titulo.Emissao, Titulo.Vencimento, "
              "Titulo.Valor, Titulo.Nome, Titulo.Destino, Titulo.cod_sit, Titulo.CPF, Titulo.CNPJ, Titulo.COD_ORI, "
              "Titulo.DataDeposito, Titulo.Observacao, Titulo.Contrato, Titulo.ProximaCobranca, Titulo.DT_CADASTRO, "
              "Titulo.DT_ALTERACAO, Titulo.COD_USU, SitCheque.DESC_SIT, Origem.DESC_ORI, Cliente.Nome")
        + DeTitulo + QStringLiteral(" LEFT JOIN Cliente ON Cliente.COD_CLI = Titulo.COD_CLI") + titulos.clausula()
        // Tela and id last: one order between searches
        + QStringLiteral(" ORDER BY Vencimento DESC, Nome, Tela, id");
    // the same filter binds the same name and value on both sides
    c.parametros = cheques.parametros;
    // The title comes from the cheque side's fragments alone.
    c.titulo = QStringLiteral("Relação de Cheques") + cheques.fragmentos;
    return c;
}

} // namespace keva::pesquisa
