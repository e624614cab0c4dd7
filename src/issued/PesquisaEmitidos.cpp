/*
 * Builds the SQL text, bound parameters and title for the issued-cheque search and report, and
 * keeps the search's chosen situation and recipient in the ini file. montarPesquisa hands each
 * filled filter to a pesquisa::Montagem, which gathers the where text, parameters and title
 * fragments, then appends them to OrigemPesquisa with the chosen order. montarRelatorio appends
 * its own conditions to a fixed query instead. codigoIni turns any stored value that is not a
 * positive whole number into 0, meaning no choice.
 */
#include "issued/PesquisaEmitidos.h"

#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/ArqIni.h"

#include <limits>

namespace keva::emitidos {

namespace {

const QString ChaveSituacao = QStringLiteral("CbSituacao");
const QString ChaveDestinatario = QStringLiteral("CbDestinatario");

// Only cheques whose situation exists; account and recipient may be missing.
const QString OrigemPesquisa = QStringLiteral(
    "SELECT ChequeEmi.*, substr('000000' || ChequeEmi.Cheque, -6, 6) AS NumeroCheque, SitCheque.DESC_SIT,"
    " Conta.CONTA_CON, Cliente.Nome AS NomeFor"
    " FROM ((SitCheque INNER JOIN ChequeEmi ON SitCheque.COD_SIT = ChequeEmi.cod_sit)"
    " LEFT JOIN Conta ON ChequeEmi.COD_CON = Conta.COD_CON)"
    " LEFT JOIN Cliente ON ChequeEmi.COD_FOR = Cliente.COD_CLI"
    " WHERE 1 = 1");

QString nomeOuCodigo(const QString &nome, qint64 codigo)
{
    // Falls back to the code when the name is blank, so the title still names the filter: code 7
    // with no name reads "7".
    return nome.trimmed().isEmpty() ? QString::number(codigo) : nome.trimmed();
}

qint64 codigoIni(const ArqIni &ini, const QString &chave)
{
    bool ok = false;
    // The default "0", text that is not a whole number, zero and negative values all give 0.
    const qint64 v = ini.lerTexto(SecaoPesquisa, chave, QStringLiteral("0")).trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

} // namespace

ConsultaPesquisa montarPesquisa(const FiltroPesquisa &f, QDate hoje)
{
    pesquisa::Montagem m(hoje);
    const QString numero = f.numero.trimmed();
    if (!numero.isEmpty()) {
        // the column is a number: digits compare as one, anything else finds
        // nothing (a null never equals; a text would be refused by the server)
        const bool digitos = SomenteDigitos(numero) == numero && numero.size() <= 18;
        // Example: "00123" binds 123, while "12a" or a nineteen-digit text binds null; eighteen
        // digits always fit a qint64.
        m.igual(QStringLiteral("ChequeEmi.Cheque"), QStringLiteral("Numero"),
                digitos ? Valor(numero.toLongLong()) : Valor(), QStringLiteral(" Cheque Nro ") + numero);
    }
    // A zero or negative value adds no condition.
    if (f.valor > Money())
        m.igual(QStringLiteral("ChequeEmi.Valor"), QStringLiteral("ValorRef"), f.valor,
                QStringLiteral(" no valor de ") + f.valor.formatCurrency());
    m.periodo(QStringLiteral("ChequeEmi.Vencimento"), QStringLiteral("Venc"), f.vencimento,
              QStringLiteral(" com Vencimento entre "));
    m.periodo(QStringLiteral("ChequeEmi.Emissao"), QStringLiteral("Emis"), f.emissao, QStringLiteral(" com Emissão entre "));
    m.periodo(QStringLiteral("ChequeEmi.DataDeposito"), QStringLiteral("Pago"), f.pago,
              QStringLiteral(" com Pagamento entre "));
    if (f.conta > 0)
        m.igual(QStringLiteral("ChequeEmi.COD_CON"), QStringLiteral("Conta"), qlonglong(f.conta),
                QStringLiteral(" Conta: ") + nomeOuCodigo(f.nomeConta, f.conta));
    const QString destino = f.destino.trimmed();
    if (!destino.isEmpty())
        m.contem(QStringLiteral("ChequeEmi.Destino"), QStringLiteral("Destino"), destino,
                 QStringLiteral(" Destino: ") + destino);
    // Code 0 means all here, matching the lists where the "all" entry is bound to 0.
    if (f.codSituacao > 0)
        m.igual(QStringLiteral("ChequeEmi.cod_sit"), QStringLiteral("CodSit"), f.codSituacao,
                QStringLiteral(" Situação: ") + nomeOuCodigo(f.nomeSituacao, f.codSituacao));
    if (f.codDestinatario > 0)
        m.igual(QStringLiteral("ChequeEmi.COD_FOR"), QStringLiteral("CodFor"), qlonglong(f.codDestinatario),
                QStringLiteral(" Destinatário: ") + nomeOuCodigo(f.nomeDestinatario, f.codDestinatario));

    ConsultaPesquisa c;
    // Montagem's where text follows WHERE 1 = 1. Conta order keeps each account's cheques
    // together, newest due date first; Vencimento order puts the newest due dates first across all
    // accounts.
    c.sql = OrigemPesquisa + m.c_.where
        + (f.ordem == OrdemPesquisa::Conta
               ? QStringLiteral(" ORDER BY ChequeEmi.COD_CON, ChequeEmi.Vencimento DESC, ChequeEmi.Cheque")
               : QStringLiteral(" ORDER BY ChequeEmi.Vencimento DESC, ChequeEmi.COD_CON, ChequeEmi.Cheque"));
    c.parametros = m.c_.parametros;
    c.titulo = QStringLiteral("Relação de Cheques") + m.c_.fragmentos;
    return c;
}

QStringList opcoesOrdemPesquisa()
{
    return {QStringLiteral("Conta"), QStringLiteral("Vencimento")};
}

Linhas destinatarios(BancoDados &bd)
{
    // Only clients that appear as COD_FOR on at least one issued cheque, by name and then code.
    return bd.consultar(QStringLiteral("SELECT Cliente.COD_CLI, Cliente.Nome FROM Cliente"
                                       " WHERE EXISTS (SELECT 1 FROM ChequeEmi WHERE ChequeEmi.COD_FOR = Cliente.COD_CLI)"
                                       " ORDER BY Cliente.Nome, Cliente.COD_CLI"));
}

EscolhasPesquisa lerEscolhas(const ArqIni &ini)
{
    const qint64 sit = codigoIni(ini, ChaveSituacao);
    // A stored situation beyond the int range reads as 0, the same as no choice.
    return {sit <= std::numeric_limits<int>::max() ? int(sit) : 0, codigoIni(ini, ChaveDestinatario)};
}

void gravarSituacao(ArqIni &ini, int situacao)
{
    ini.escreverTexto(SecaoPesquisa, ChaveSituacao, QString::number(situacao));
}

ConsultaRelatorio montarRelatorio(const FiltroRelatorio &f)
{
    // Unlike the search, the report joins Conta with INNER JOIN, so a cheque without an existing
    // account is left out.
    ConsultaRelatorio c;
    // a missing part of the account reads as blank, so every account keeps its name
    c.sql = QStringLiteral(
        "SELECT C.Cheque, C.Destino, C.Emissao, C.Vencimento, C.Valor, s.DESC_SIT AS Situacao,"
        " Coalesce(Conta.NOMEC_CON, '') || ' - ' || Coalesce(Conta.NOMEBAN_CON, '') || ' (' ||"
        " Coalesce(Conta.AGENCIA_CON, '') || ') ' || Coalesce(Conta.CONTA_CON, '') AS DescConta,"
        " Conta.NOMEC_CON, Conta.NOMEBAN_CON, Conta.AGENCIA_CON, Conta.CONTA_CON, Conta.COD_CON"
        " FROM (Conta INNER JOIN ChequeEmi C ON Conta.COD_CON = C.COD_CON)"
        " LEFT JOIN SitCheque s ON C.cod_sit = s.COD_SIT"
        " WHERE 1 = 1");
    // Each condition appends its own AND after WHERE 1 = 1 and binds its parameter only when it is
    // used.
    if (f.conta > 0) {
        c.sql += QStringLiteral(" AND C.COD_CON = :Conta");
        c.parametros.set(QStringLiteral("Conta"), qlonglong(f.conta));
    }
    if (f.codSituacao > 0) {
        c.sql += QStringLiteral(" AND C.cod_sit = :CodSit");
        c.parametros.set(QStringLiteral("CodSit"), f.codSituacao);
    }
    if (f.porVencimento) {
        c.sql += QStringLiteral(" AND C.Vencimento >= :DtIni AND C.Vencimento < :DtFim");
        c.parametros.set(QStringLiteral("DtIni"), f.de);
        // The end is exclusive at the following day, so cheques due at any time on the last day
        // are included.
        c.parametros.set(QStringLiteral("DtFim"), f.ate.addDays(1));
        c.titulo = QStringLiteral("Cheques Emitidos que vencem entre ") + formatarData(f.de) + QStringLiteral(" e ")
            + formatarData(f.ate);
    } else {
        c.titulo = QStringLiteral("Relatório de Cheques Emitidos");
    }
    // Ordering by every account column first keeps each account's cheques together in the report;
    // COD_CON separates accounts whose texts are equal.
    c.sql += QStringLiteral(" ORDER BY Conta.NOMEC_CON, Conta.NOMEBAN_CON, Conta.AGENCIA_CON, Conta.CONTA_CON,"
                            " Conta.COD_CON, ")
        + (f.ordem == OrdemRelatorio::Vencimento ? QStringLiteral("C.Vencimento, C.Cheque") : QStringLiteral("C.Cheque"));
    return c;
}

} // namespace keva::emitidos
