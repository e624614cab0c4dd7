/*
 * Builds the filtered listing of expense entries (TIPO 'D') and reads, inserts, updates and
 * deletes rows of LANCAMENTOS, plus the checks and copies used when a new entry is saved. For the
 * listing, montarConsulta passes each filter to a Montagem, which collects SQL conditions, bound
 * parameters and title text in call order, and then joins them to a fixed SELECT. For writes,
 * valores and ColunasGravadas must name the same columns, because inserir and alterar build their
 * placeholders from one and bind values from the other. gravarNovo runs inside one transaction: it
 * inserts the entry, may open a lot keyed by that entry's id, and then inserts the installments
 * that gerarSerie derives from it.
 */
#include "despesas/Lancamentos.h"

#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/ArqIni.h"
#include "data/BancoDados.h"

#include <limits>

namespace keva::despesas {

namespace sql {
// Read by ler; gives every column so daLinha can map the row by name.
const QString PorId = QStringLiteral("SELECT * FROM LANCAMENTOS WHERE ID_LANCAMENTO = :Id");
// Installment number first and id second, so lerLote returns a lot in installment order even when
// two rows share a number.
const QString Lote = QStringLiteral("SELECT * FROM LANCAMENTOS WHERE ID_LOTE = :Lote ORDER BY NR_PARCELA, ID_LANCAMENTO");
const QString Fornecedores = QStringLiteral(
    // the suppliers that have entries: each client's entries a seek, not
    // every entry read for a DISTINCT
    "SELECT c.COD_CLI, c.nome FROM Cliente c WHERE EXISTS (SELECT 1 FROM LANCAMENTOS l WHERE l.COD_CLI = c.COD_CLI) "
    "ORDER BY c.nome, c.COD_CLI");
} // namespace sql

namespace {

// LEFT JOINs keep an entry whose supplier, origin, user or payment form row is missing; the joined
// name columns then come back null instead of the entry being dropped.
const QString Origem = QStringLiteral(
    " FROM LANCAMENTOS l"
    " LEFT JOIN Cliente c ON c.COD_CLI = l.COD_CLI"
    " LEFT JOIN Origem o ON o.COD_ORI = l.COD_ORI"
    " LEFT JOIN Usuario u ON u.COD_USU = l.COD_USU"
    " LEFT JOIN CONTAS_FORMA_PGTO f ON f.ID_PGTO = l.ID_PGTO");

// Decides whether a typed filter counts at all: a text of only spaces or separators adds no
// condition.
bool temDigito(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

// Each condition is appended with a leading " AND ", so the caller must put `where` after a WHERE
// that already has one condition. The title fragments follow the same order as the calls.
class Montagem {
public:
    explicit Montagem(QDate hoje) : hoje_(hoje) {}

    // The column name goes into the SQL text itself and the value goes through a bound parameter,
    // so only literal column names from this file should be passed.
    void igual(const char *coluna, const QString &parametro, const Valor &v, const QString &fragmento)
    {
        where += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(coluna), parametro);
        p.set(parametro, v);
        titulo += fragmento;
    }
    // The ESCAPE clause makes backslash the escape character inside the pattern that
    // pesquisa::padraoContem builds from the typed text.
    void contem(const char *coluna, const QString &parametro, const QString &texto, const QString &fragmento)
    {
        where += QStringLiteral(" AND %1 Like :%2 ESCAPE '\\'").arg(QLatin1String(coluna), parametro);
        p.set(parametro, pesquisa::padraoContem(texto));
        titulo += fragmento;
    }
    // Both days included; the end moves one day on, so a stored time never
    // drops a row and the column's index serves.
    void periodo(const char *coluna, const QString &parametro, const pesquisa::Periodo &per, const QString &fragmento)
    {
        // Both ends need a digit or the period adds nothing. An end that has digits but does not
        // parse falls back to today.
        if (!temDigito(per.de) || !temDigito(per.ate)) return;
        const QDate de = lerDataDigitada(per.de).value_or(hoje_);
        const QDate ate = lerDataDigitada(per.ate).value_or(hoje_);
        where += QStringLiteral(" AND %1 >= :%2De AND %1 < :%2Ate").arg(QLatin1String(coluna), parametro);
        p.set(parametro + QStringLiteral("De"), de);
        // A period ending on the 5th binds the 6th as an exclusive upper bound, so a row stored at
        // 18:30 on the 5th still matches.
        p.set(parametro + QStringLiteral("Ate"), ate.addDays(1));
        titulo += fragmento + formatarData(de) + QStringLiteral(" e ") + formatarData(ate);
    }

    QString where;
    Parametros p;
    QString titulo;

private:
    QDate hoje_;
};

Valor textoOuNulo(const QString &s)
{
    return s.isEmpty() ? Valor() : Valor(s);
}
// A code of zero or less is stored as NULL, so an unset reference is never saved as 0.
Valor codigoOuNulo(qint64 c)
{
    return c > 0 ? Valor(c) : Valor();
}
Valor dataOuNulo(const QDateTime &d)
{
    return d.isValid() ? Valor(d) : Valor();
}

// Maps one row by column name. A null VALOR leaves valor unset, and validarNovo then rejects the
// entry until a value is given.
Lancamento daLinha(const Linhas &l, int i)
{
    auto v = [&](const char *c) -> const Valor & { return l.valor(i, QLatin1String(c)); };
    Lancamento r;
    r.id = v("ID_LANCAMENTO").inteiro();
    r.tipo = v("TIPO").texto();
    r.vencimento = v("DT_VENCIMENTO").data();
    r.pagamento = v("DT_PAGAMENTO").dataHora();
    r.inPago = v("IN_PAGO").texto();
    if (!v("VALOR").ehNulo()) r.valor = v("VALOR").dinheiro();
    r.idPgto = int(v("ID_PGTO").inteiro());
    r.codOri = int(v("COD_ORI").inteiro());
    r.codCli = v("COD_CLI").inteiro();
    r.parcela = int(v("NR_PARCELA").inteiro());
    r.parcelas = int(v("NR_PARCELAS").inteiro());
    r.documento = v("NRO_DOCUMENTO").texto();
    r.descricao = v("DS_LANCAMENTO").texto();
    r.observacao = v("OBS_LANCAMENTO").texto();
    r.cadastro = v("DT_CADASTRO").dataHora();
    r.alteracao = v("DT_ALTERACAO").dataHora();
    r.codUsu = int(v("COD_USU").inteiro());
    r.idLote = v("ID_LOTE").inteiro();
    r.banco = v("Banco").texto();
    r.agencia = v("Agencia").texto();
    r.conta = v("Conta").texto();
    r.cheque = v("Cheque").texto();
    r.nomeCorrentista = v("NomeCorrentista").texto();
    r.emissao = v("Emissao").data();
    r.cpf = v("CPF").texto();
    r.cnpj = v("CNPJ").texto();
    return r;
}

// The columns written by inserir/alterar, with their values.
Parametros valores(const Lancamento &l)
{
    // Each parameter is named exactly after its column so inserir and alterar can bind ":" plus
    // the column name. ID_LANCAMENTO and DT_CADASTRO are left out: inserir adds the second itself
    // and alterar never writes it.
    Parametros p;
    p.set(QStringLiteral("TIPO"), textoOuNulo(l.tipo));
    p.set(QStringLiteral("DT_VENCIMENTO"), Valor(l.vencimento));
    p.set(QStringLiteral("DT_PAGAMENTO"), dataOuNulo(l.pagamento));
    p.set(QStringLiteral("IN_PAGO"), textoOuNulo(l.inPago));
    p.set(QStringLiteral("VALOR"), l.valor ? Valor(*l.valor) : Valor());
    p.set(QStringLiteral("ID_PGTO"), codigoOuNulo(l.idPgto));
    p.set(QStringLiteral("COD_ORI"), codigoOuNulo(l.codOri));
    p.set(QStringLiteral("COD_CLI"), codigoOuNulo(l.codCli));
    p.set(QStringLiteral("NR_PARCELA"), Valor(l.parcela));
    p.set(QStringLiteral("NR_PARCELAS"), Valor(l.parcelas));
    p.set(QStringLiteral("NRO_DOCUMENTO"), Valor(l.documento)); // required by the table: never null
    p.set(QStringLiteral("DS_LANCAMENTO"), textoOuNulo(l.descricao));
    p.set(QStringLiteral("OBS_LANCAMENTO"), textoOuNulo(l.observacao));
    p.set(QStringLiteral("DT_ALTERACAO"), dataOuNulo(l.alteracao));
    p.set(QStringLiteral("COD_USU"), codigoOuNulo(l.codUsu));
    p.set(QStringLiteral("ID_LOTE"), codigoOuNulo(l.idLote));
    p.set(QStringLiteral("Banco"), textoOuNulo(l.banco));
    p.set(QStringLiteral("Agencia"), textoOuNulo(l.agencia));
    p.set(QStringLiteral("Conta"), textoOuNulo(l.conta));
    p.set(QStringLiteral("Cheque"), textoOuNulo(l.cheque));
    p.set(QStringLiteral("NomeCorrentista"), textoOuNulo(l.nomeCorrentista));
    p.set(QStringLiteral("Emissao"), l.emissao.isValid() ? Valor(l.emissao) : Valor());
    p.set(QStringLiteral("CPF"), textoOuNulo(l.cpf));
    p.set(QStringLiteral("CNPJ"), textoOuNulo(l.cnpj));
    return p;
}

// Must list exactly the 24 names that valores sets. Adding a column to only one of the two leaves
// a placeholder without a value or a value without a placeholder.
const char *const ColunasGravadas[] = {"TIPO", "DT_VENCIMENTO", "DT_PAGAMENTO", "IN_PAGO", "VALOR", "ID_PGTO",
                                       "COD_ORI", "COD_CLI", "NR_PARCELA", "NR_PARCELAS", "NRO_DOCUMENTO",
                                       "DS_LANCAMENTO", "OBS_LANCAMENTO", "DT_ALTERACAO", "COD_USU", "ID_LOTE",
                                       "Banco", "Agencia", "Conta", "Cheque", "NomeCorrentista", "Emissao", "CPF",
                                       "CNPJ"};

// Needs exactly six characters from '0' to '9'. "12345" and "0012345" both fail, and so do
// non-ASCII digits that QChar::isDigit in temDigito would accept.
bool seisDigitos(const QString &s)
{
    if (s.size() != 6) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

// Each filter adds a condition only when it is set, and the order of the calls below fixes the
// order of the phrases in the title.
pesquisa::Consulta montarConsulta(const FiltroLanc &f, QDate hoje)
{
    Montagem m(hoje);
    // A value of zero or less means no value filter.
    if (f.valor > Money())
        m.igual("l.VALOR", QStringLiteral("Valor"), f.valor, QStringLiteral(" no valor de ") + f.valor.formatCurrency());
    // The CNPJ and CPF are compared by digits only, which matches what prepararGravacao stores.
    if (temDigito(f.cnpj))
        m.igual("l.CNPJ", QStringLiteral("CNPJ"), SomenteDigitos(f.cnpj), QStringLiteral(" do CNPJ ") + f.cnpj);
    if (temDigito(f.cpf))
        m.igual("l.CPF", QStringLiteral("CPF"), SomenteDigitos(f.cpf), QStringLiteral(" do CPF ") + f.cpf);
    if (const QString t = f.cheque.trimmed(); !t.isEmpty())
        m.contem("l.Cheque", QStringLiteral("Cheque"), t, QStringLiteral(" Número: ") + t);
    m.periodo("l.DT_VENCIMENTO", QStringLiteral("Venc"), f.vencimento, QStringLiteral(" com Vencimento entre "));
    m.periodo("l.DT_CADASTRO", QStringLiteral("Cad"), f.cadastro, QStringLiteral(" com Lançamento entre "));
    m.periodo("l.DT_PAGAMENTO", QStringLiteral("Pag"), f.pagamento, QStringLiteral(" com Pagamento entre "));
    if (f.codOrigem > 0)
        m.igual("l.COD_ORI", QStringLiteral("Origem"), f.codOrigem, QStringLiteral(" Origem: ") + f.nomeOrigem);
    if (const QString t = f.documento.trimmed(); !t.isEmpty())
        m.contem("l.NRO_DOCUMENTO", QStringLiteral("Documento"), t, QStringLiteral(" Número: ") + t);
    if (const QString t = f.observacao.trimmed(); !t.isEmpty())
        m.contem("l.OBS_LANCAMENTO", QStringLiteral("Obs"), t, QStringLiteral(" Obs: ") + t);
    if (const QString t = f.descricao.trimmed(); !t.isEmpty())
        m.contem("l.DS_LANCAMENTO", QStringLiteral("Descricao"), t, QStringLiteral(" Descrição: ") + t);
    // Any other value, such as "0" for Todas from opcoesSituacao, leaves paid state unfiltered.
    if (f.situacao == u"N" || f.situacao == u"S")
        m.igual("l.IN_PAGO", QStringLiteral("Pago"), f.situacao, QStringLiteral(" Situação: ") + f.nomeSituacao);
    if (f.idPgto > 0)
        m.igual("l.ID_PGTO", QStringLiteral("Forma"), f.idPgto, QStringLiteral(" Forma: ") + f.nomeForma);
    if (f.codCli > 0)
        m.igual("l.COD_CLI", QStringLiteral("Cliente"), f.codCli, QStringLiteral(" Cliente: ") + f.nomeCli);

    pesquisa::Consulta c;
    // DIAS from the date part, so a stored time never shifts it
    c.sql = QStringLiteral(
                "SELECT u.NOME_USU, c.nome AS NOME_CLIENTE, o.DESC_ORI, f.NOME_PGTO, l.*, "
                "CAST(julianday(substr(l.DT_VENCIMENTO, 1, 10)) - julianday(:Hoje) AS INTEGER) AS DIAS")
        + Origem + QStringLiteral(" WHERE l.TIPO = 'D'") + m.where
        + QStringLiteral(" ORDER BY l.DT_VENCIMENTO, c.nome, l.ID_LANCAMENTO");
    c.parametros = m.p;
    // Today is bound as ISO text so julianday can read it. An entry due three days from now gets
    // DIAS 3, and an overdue one gets a negative number.
    c.parametros.set(QStringLiteral("Hoje"), QString(hoje.toString(Qt::ISODate)));
    c.titulo = QStringLiteral("Relação de Despesas ") + m.titulo;
    return c;
}

// "0" is the same fallback that lerEscolhas uses and that montarConsulta ignores.
std::vector<Opcao> opcoesSituacao()
{
    return {{QStringLiteral("0"), QStringLiteral("Todas")},
            {QStringLiteral("N"), QStringLiteral("Não Pago")},
            {QStringLiteral("S"), QStringLiteral("Pago")}};
}

namespace {
// The query must return the code in column 0 and the name in column 1. The first item always has
// code 0 with the "all" label, and filters treat code 0 as no filter.
std::vector<pesquisa::ItemLista> lista(BancoDados &bd, const QString &sql, const QString &todos)
{
    std::vector<pesquisa::ItemLista> r{{0, todos}};
    const Linhas l = bd.consultar(sql);
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back({l.valor(i, 0).inteiro(), l.valor(i, 1).texto()});
    return r;
}

// Returns 0 when the key is missing, not a number, zero or negative, or above int range. For
// example "abc" gives 0 and "3000000000" gives 0, so the int casts in lerEscolhas cannot overflow.
qint64 codigoIni(const ArqIni &ini, const char *chave)
{
    bool ok = false;
    const qint64 v = ini.lerTexto(SecaoIni, QLatin1String(chave), QStringLiteral("0")).trimmed().toLongLong(&ok);
    return ok && v > 0 && v <= std::numeric_limits<int>::max() ? v : 0;
}
} // namespace

std::vector<pesquisa::ItemLista> listaFornecedoresComLancamento(BancoDados &bd)
{
    return lista(bd, sql::Fornecedores, QStringLiteral("Todos"));
}

std::vector<pesquisa::ItemLista> listaFormas(BancoDados &bd)
{
    return lista(bd, QStringLiteral("SELECT ID_PGTO, NOME_PGTO FROM CONTAS_FORMA_PGTO ORDER BY NOME_PGTO, ID_PGTO"),
                 QStringLiteral("Todas"));
}

// Situation defaults to "N" and is accepted in lower case; any value other than N or S becomes
// "0".
EscolhasLanc lerEscolhas(const ArqIni &ini)
{
    EscolhasLanc e;
    e.cliente = codigoIni(ini, "CbCliente");
    e.forma = int(codigoIni(ini, "CbForma"));
    e.origem = int(codigoIni(ini, "CbOrigem"));
    const QString s = ini.lerTexto(SecaoIni, QStringLiteral("CbSituacao"), QStringLiteral("N")).trimmed().toUpper();
    e.situacao = s == u"N" || s == u"S" ? s : QStringLiteral("0");
    return e;
}

// Only origin and situation are written here; an empty situation is stored as "0" so lerEscolhas
// reads it back as Todas.
void gravarEscolhas(ArqIni &ini, int origem, const QString &situacao)
{
    ini.escreverTexto(SecaoIni, QStringLiteral("CbOrigem"), QString::number(origem));
    ini.escreverTexto(SecaoIni, QStringLiteral("CbSituacao"), situacao.isEmpty() ? QStringLiteral("0") : situacao);
}

// Each UPDATE matches only while IN_PAGO still holds the opposite state, so rows already in the
// wanted state are left alone and not counted. A duplicate id is counted once because its second
// UPDATE no longer matches. Marking unpaid clears DT_PAGAMENTO.
int marcarPago(BancoDados &bd, const std::vector<qint64> &ids, bool pago, const QDateTime &agora)
{
    Transacao t(bd);
    int n = 0;
    const QString texto = QStringLiteral(
        "UPDATE LANCAMENTOS SET IN_PAGO = :Novo, DT_PAGAMENTO = :Pagamento, DT_ALTERACAO = :Agora "
        "WHERE ID_LANCAMENTO = :Id AND IN_PAGO = :Antes");
    for (qint64 id : ids) {
        Parametros p;
        p.set(QStringLiteral("Novo"), pago ? "S" : "N");
        p.set(QStringLiteral("Antes"), pago ? "N" : "S");
        p.set(QStringLiteral("Pagamento"), pago ? Valor(agora) : Valor());
        p.set(QStringLiteral("Agora"), agora);
        p.set(QStringLiteral("Id"), id);
        n += bd.executar(texto, p);
    }
    t.confirmar();
    return n;
}

// Due date and issue date start as today; everything else keeps its default.
Lancamento novoLancamento(int codUsu, QDate hoje)
{
    Lancamento l;
    l.codUsu = codUsu;
    l.vencimento = hoje;
    l.emissao = hoje;
    return l;
}

// std::nullopt when no row has that id.
std::optional<Lancamento> ler(BancoDados &bd, qint64 id)
{
    const Linhas l = bd.consultar(sql::PorId, {{QStringLiteral("Id"), id}});
    if (l.vazia()) return std::nullopt;
    return daLinha(l, 0);
}

// DT_CADASTRO is added only on insert, keeping a valid given time and otherwise using now. A
// missing DT_ALTERACAO also becomes now. Returns the id the database assigned.
qint64 inserir(BancoDados &bd, const Lancamento &l)
{
    QStringList colunas, nomes;
    for (const char *c : ColunasGravadas) {
        colunas << QLatin1String(c);
        nomes << QLatin1Char(':') + QLatin1String(c);
    }
    Parametros p = valores(l);
    const QDateTime agora = keva::agora();
    colunas << QStringLiteral("DT_CADASTRO");
    nomes << QStringLiteral(":DT_CADASTRO");
    p.set(QStringLiteral("DT_CADASTRO"), l.cadastro.isValid() ? l.cadastro : agora);
    if (!l.alteracao.isValid()) p.set(QStringLiteral("DT_ALTERACAO"), agora);
    bd.executar(QStringLiteral("INSERT INTO LANCAMENTOS (%1) VALUES (%2)").arg(colunas.join(u", "), nomes.join(u", ")), p);
    return bd.ultimoIdInserido();
}

// Leaves DT_CADASTRO untouched and writes DT_ALTERACAO exactly as held in l, which is NULL when it
// is invalid.
void alterar(BancoDados &bd, const Lancamento &l)
{
    QStringList sets;
    for (const char *c : ColunasGravadas)
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    Parametros p = valores(l);
    p.set(QStringLiteral("Id"), l.id);
    bd.executar(QStringLiteral("UPDATE LANCAMENTOS SET %1 WHERE ID_LANCAMENTO = :Id").arg(sets.join(u", ")), p);
}

void excluir(BancoDados &bd, qint64 id)
{
    bd.executar(QStringLiteral("DELETE FROM LANCAMENTOS WHERE ID_LANCAMENTO = :Id"), {{QStringLiteral("Id"), id}});
}

// "N" clears the payment time and "S" keeps an existing one or stamps now. Any other IN_PAGO value
// leaves the time as it is.
void acertarPagamento(Lancamento &l, const QDateTime &agora)
{
    if (l.inPago == u"N")
        l.pagamento = {};
    else if (l.inPago == u"S" && !l.pagamento.isValid())
        l.pagamento = agora;
}

// For a cheque the document number becomes the cheque number, the same rule
// acertarDocumentosCheque applies to a stored lot.
void prepararGravacao(Lancamento &l)
{
    l.cpf = SomenteDigitos(l.cpf);
    l.cnpj = SomenteDigitos(l.cnpj);
    if (l.ehCheque()) l.documento = l.cheque;
}

QStringList opcoesRepete()
{
    return {QStringLiteral("Não se repete"),       QStringLiteral("Sim, Anualmente"),
            QStringLiteral("Sim, Bimestralmente"), QStringLiteral("Sim, Mensalmente"),
            QStringLiteral("Sim, Quinzenalmente"), QStringLiteral("Sim, Semanalmente"),
            QStringLiteral("Sim, Semestralmente"), QStringLiteral("Sim, Trimestralmente")};
}

// `vezes` counts whole steps from `data`. The 7LL and 15LL keep the day count in 64 bits, and a
// fortnight here is 15 days, not half a month.
QDate moverIntervalo(QDate data, Repete r, int vezes)
{
    switch (r) {
    case Repete::Nao: return data;
    case Repete::Semanal: return data.addDays(7LL * vezes);
    case Repete::Quinzenal: return data.addDays(15LL * vezes);
    case Repete::Mensal: return SomarMeses(vezes, data);
    case Repete::Bimestral: return SomarMeses(2 * vezes, data);
    case Repete::Trimestral: return SomarMeses(3 * vezes, data);
    case Repete::Semestral: return SomarMeses(6 * vezes, data);
    case Repete::Anual: return SomarMeses(12 * vezes, data);
    }
    return data;
}

// Checks run in form order and the first failure is returned with the field to focus. An entry
// that is not a cheque passes once origin and supplier are set.
std::optional<Falha> validarNovo(const Lancamento &l, bool painelDocumento, Repete repete, bool mesmoCorrentista)
{
    auto vazio = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (!l.valor) return Falha{QStringLiteral("Informe o valor"), Campo::Valor};
    if (painelDocumento && vazio(l.documento))
        return Falha{QStringLiteral("Informe o Número do Documento"), Campo::Documento};
    if (l.idPgto <= 0) return Falha{QStringLiteral("Informe o Tipo de Documento"), Campo::Tipo};
    if (vazio(l.descricao)) return Falha{QStringLiteral("Informe a descrição"), Campo::Descricao};
    if (l.codOri <= 0) return Falha{QStringLiteral("Informe a Origem"), Campo::Origem};
    if (l.codCli <= 0) return Falha{QStringLiteral("Informe o Fornecedor"), Campo::Fornecedor};
    if (!l.ehCheque()) return std::nullopt;
    if (repete != Repete::Nao && mesmoCorrentista)
        return Falha{QStringLiteral("A combinação de repete e mesmo correntista não é possível, ") + QChar(u'\r')
                         + QStringLiteral(" repete criar automaticamente os próximos registros  ") + QChar(u'\r')
                         + QStringLiteral(" enquanto mesmo correntista vai lançando novo registro como uma cópia"),
                     Campo::Repete};
    if (vazio(l.banco)) return Falha{QStringLiteral("Informe o Banco"), Campo::Banco};
    if (vazio(l.agencia)) return Falha{QStringLiteral("Informe a Agência"), Campo::Agencia};
    if (vazio(l.conta)) return Falha{QStringLiteral("Informe a Conta"), Campo::Conta};
    if (vazio(l.cheque)) return Falha{QStringLiteral("Informe o número do Cheque"), Campo::Cheque};
    // the series numbers the following cheques from it: digits only
    if (!seisDigitos(l.cheque))
        return Falha{QStringLiteral("Informe o número do Cheque com 6 dígitos"), Campo::Cheque};
    // Checks the last cheque of the series that gerarSerie would make. For example, cheque 999995
    // as installment 1 of 6 reaches 999995 + 5 = 1000000 and is refused.
    if (repete != Repete::Nao && l.cheque.toInt() + std::max(0, l.parcelas - l.parcela) > 999999)
        return Falha{QStringLiteral("A série passaria do cheque número 999999."), Campo::Cheque};
    return std::nullopt;
}

namespace {
// What a series and a same-holder copy take from the saved entry: the lot,
// paid state, count, due date, value, form, origin, supplier, document and
// texts, and a cheque's holder data.
Lancamento copiaBase(const Lancamento &salvo, int codUsu, QDate hoje)
{
    // Starting from novoLancamento sets the user and today's dates. Id, installment number, cheque
    // number, payment time and TIPO are not copied, so callers set what they need.
    Lancamento e = novoLancamento(codUsu, hoje);
    e.idLote = salvo.idLote;
    e.inPago = salvo.inPago;
    e.parcelas = salvo.parcelas;
    e.vencimento = salvo.vencimento;
    e.valor = salvo.valor;
    e.idPgto = salvo.idPgto;
    e.codOri = salvo.codOri;
    e.codCli = salvo.codCli;
    e.documento = salvo.documento;
    e.descricao = salvo.descricao;
    e.observacao = salvo.observacao;
    if (salvo.ehCheque()) {
        e.banco = salvo.banco;
        e.agencia = salvo.agencia;
        e.conta = salvo.conta;
        e.nomeCorrentista = salvo.nomeCorrentista;
        e.cpf = salvo.cpf;
        e.cnpj = salvo.cnpj;
        e.emissao = salvo.emissao;
    }
    return e;
}
} // namespace

// Makes installments parcela+1 through parcelas; it returns an empty vector when repetition is off
// or the saved entry is already the last. For example, installment 2 of 5 yields 3, 4 and 5, due
// 1, 2 and 3 steps after the saved due date.
std::vector<Lancamento> gerarSerie(const Lancamento &salvo, Repete r, int codUsu)
{
    std::vector<Lancamento> serie;
    if (r == Repete::Nao) return serie;
    const int p = salvo.parcela, n = salvo.parcelas;
    for (int k = p + 1; k <= n; ++k) {
        Lancamento e = copiaBase(salvo, codUsu, salvo.emissao);
        e.parcela = k;
        // Each date is computed from the saved due date rather than from the previous installment,
        // so month steps do not build up drift.
        e.vencimento = moverIntervalo(salvo.vencimento, r, k - p);
        e.emissao = salvo.emissao;
        if (salvo.ehCheque()) {
            // Zero-padded to six digits, so cheque "000123" is followed by "000124", "000125" and
            // so on.
            e.cheque = QStringLiteral("%1").arg(salvo.cheque.toInt() + (k - p), 6, 10, QLatin1Char('0'));
            e.documento = e.cheque;
        }
        serie.push_back(e);
    }
    return serie;
}

Lancamento copiaMesmoCorrentista(const Lancamento &salvo, int codUsu, QDate hoje)
{
    Lancamento e = copiaBase(salvo, codUsu, hoje);
    // The next installment number is capped at the count, so a copy of 3 of 3 stays 3.
    e.parcela = salvo.parcela + 1 > salvo.parcelas ? salvo.parcela : salvo.parcela + 1;
    return e;
}

Lancamento gravarNovo(BancoDados &bd, const Lancamento &l, Repete repete, bool mesmoCorrentista)
{
    Transacao t(bd);
    const qint64 id = inserir(bd, l);
    Lancamento salvo = l;
    salvo.id = id;
    // A same-holder copy opens a lot only when it has none yet, so later copies join the first
    // one's lot. Otherwise a lot opens only when repeating. The lot id is the first entry's own
    // id.
    const bool abreLote = mesmoCorrentista ? l.idLote <= 0 : repete != Repete::Nao;
    if (abreLote) {
        bd.executar(QStringLiteral("UPDATE LANCAMENTOS SET ID_LOTE = :Id WHERE ID_LANCAMENTO = :Id"),
                    {{QStringLiteral("Id"), id}});
        salvo.idLote = id;
    }
    // Series rows are inserted after the lot is set on `salvo`, so they inherit its ID_LOTE;
    // same-holder saves insert only the one entry.
    if (!mesmoCorrentista)
        for (const Lancamento &e : gerarSerie(salvo, repete, l.codUsu))
            inserir(bd, e);
    t.confirmar();
    // Rereads the row so values set on insert, such as DT_CADASTRO, come back; the in-memory copy
    // is only a fallback.
    return ler(bd, id).value_or(salvo);
}

std::vector<Lancamento> lerLote(BancoDados &bd, qint64 lote)
{
    std::vector<Lancamento> r;
    const Linhas l = bd.consultar(sql::Lote, {{QStringLiteral("Lote"), lote}});
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back(daLinha(l, i));
    return r;
}

// Updates only installment number, document, due date, value and description. The document is
// bound as given and not turned into NULL.
void gravarLinhaLote(BancoDados &bd, const Lancamento &l)
{
    Parametros p;
    p.set(QStringLiteral("Parcela"), l.parcela);
    p.set(QStringLiteral("Documento"), l.documento);
    p.set(QStringLiteral("Vencimento"), l.vencimento);
    p.set(QStringLiteral("Valor"), l.valor ? Valor(*l.valor) : Valor());
    p.set(QStringLiteral("Descricao"), textoOuNulo(l.descricao));
    p.set(QStringLiteral("Id"), l.id);
    bd.executar(QStringLiteral("UPDATE LANCAMENTOS SET NR_PARCELA = :Parcela, NRO_DOCUMENTO = :Documento, "
                               "DT_VENCIMENTO = :Vencimento, VALOR = :Valor, DS_LANCAMENTO = :Descricao "
                               "WHERE ID_LANCAMENTO = :Id"),
                p);
}

// Acts only when the lot's first row, in installment order, is a cheque. Returns the number of
// rows whose document was changed to match the cheque number.
int acertarDocumentosCheque(BancoDados &bd, qint64 lote)
{
    const std::vector<Lancamento> linhas = lerLote(bd, lote);
    if (linhas.empty() || !linhas.front().ehCheque()) return 0;
    return bd.executar(QStringLiteral("UPDATE LANCAMENTOS SET NRO_DOCUMENTO = Cheque "
                                      "WHERE ID_LOTE = :Lote AND Cheque IS NOT NULL AND NRO_DOCUMENTO <> Cheque"),
                       {{QStringLiteral("Lote"), lote}});
}

} // namespace keva::despesas
