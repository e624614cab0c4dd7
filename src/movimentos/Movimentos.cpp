/*
 * Builds and runs the SQL behind the movement screens: the filtered list, the balance before a
 * period, single-movement reads, a user's last movement of a type, account lookups by text, and
 * the writes. The consulta* functions return a Consulta (SQL text plus named parameters) without
 * running it, and listar and saldoAnterior run what those functions build. Nullable columns are
 * read into std::optional, and empty optionals go back as null values on write. gravar, excluir
 * and transferir each open a Transacao, return CaixaFechado before writing when the cash is
 * closed, and call confirmar only when the write went through.
 */
#include "movimentos/Movimentos.h"

#include "common/values/DataHora.h"
#include "data/TDM.h"

namespace keva::movimentos {

namespace {

// An empty optional becomes a default-constructed Valor, which these helpers use for null.
Valor opcional(const std::optional<int> &v) { return v ? Valor(*v) : Valor(); }
Valor opcional(const std::optional<qint64> &v) { return v ? Valor(qlonglong(*v)) : Valor(); }

// A null column gives nullopt. Any other value is narrowed to int.
std::optional<int> inteiroOuNada(const Valor &v)
{
    if (v.ehNulo()) return std::nullopt;
    return int(v.inteiro());
}

} // namespace

Consulta consultaLista(const FiltroMovimentos &f)
{
    Consulta c;
    c.sql = QStringLiteral(
        " SELECT m.ID_MOVCONTAS, m.DTACONTA, Trim(p.DESC_CDC) AS DESC_CDC, Trim(p.MASC_CDC) AS MASC_CDC, "
        "   Trim(m.HISTORICO) AS HISTORICO, Trim(m.NRODOCUMENTO) AS NRODOCUMENTO, m.VLRENTRADA, m.VLRSAIDA, "
        "   Trim(m.Obs) AS Obs, Trim(c.DESC_CAIXA) AS DESC_CAIXA, Trim(u.NOME_USU) AS NOME_USU, "
        "   Trim(o.DESC_ORI) AS DESC_ORI, m.COD_CAIXA, m.COD_TMOV "
        " FROM ((((MOVCONTAS m LEFT JOIN MOV_CAIXA c ON c.COD_CAIXA = m.COD_CAIXA) "
        "   LEFT JOIN Origem o ON o.COD_ORI = m.COD_ORI) "
        "   LEFT JOIN Usuario u ON u.COD_USU = m.COD_USU) "
        "   LEFT JOIN PLANOCONTAS p ON p.COD_CDC = m.ID_PLANOCONTAS) "
        " WHERE m.DTACONTA >= :Dt1 AND m.DTACONTA < :Dt2 ");
    c.parametros.set(QStringLiteral("Dt1"), f.de);
    // Dt2 is the day after `ate`, compared with strict less-than, so any time on the last day is
    // included. For example, de 1 Mar and ate 5 Mar gives DTACONTA >= 1 Mar and < 6 Mar.
    c.parametros.set(QStringLiteral("Dt2"), f.ate.addDays(1));
    // A caixa of 0 lists every cash register, so no condition is added.
    if (f.caixa != 0) {
        c.sql += QStringLiteral(" AND m.COD_CAIXA = :Caixa ");
        c.parametros.set(QStringLiteral("Caixa"), f.caixa);
    }
    if (!f.historico.isEmpty()) {
        // "contains", the typed % and _ keeping their wildcard meaning
        c.sql += QStringLiteral(" AND m.HISTORICO Like :Historico ");
        // A typed "luz" becomes "%luz%".
        c.parametros.set(QStringLiteral("Historico"), QLatin1Char('%') + f.historico + QLatin1Char('%'));
    }
    // Only a positive value filters, and one parameter is matched against either column. Zero or a
    // negative value leaves the list unfiltered.
    if (f.valor > Money()) {
        c.sql += QStringLiteral(" AND ( m.VLRENTRADA = :Valor OR m.VLRSAIDA = :Valor ) ");
        c.parametros.set(QStringLiteral("Valor"), f.valor);
    }
    // The id breaks ties within a date, which keeps the order stable between refreshes.
    c.sql += QStringLiteral(" ORDER BY m.DTACONTA, m.ID_MOVCONTAS ");
    return c;
}

Linhas listar(BancoDados &bd, const FiltroMovimentos &f)
{
    const Consulta c = consultaLista(f);
    return bd.consultar(c.sql, c.parametros);
}

Consulta consultaSaldoInicial(int caixa)
{
    Consulta c;
    // With caixa 0 the opening balances of every register are summed. Sum gives null when no row
    // matches, and saldoAnterior takes that null as zero.
    c.sql = QStringLiteral(" SELECT Sum(SALDO_INICIAL_CAIXA) AS Saldo FROM MOV_CAIXA ");
    if (caixa != 0) {
        c.sql += QStringLiteral(" WHERE COD_CAIXA = :Caixa ");
        c.parametros.set(QStringLiteral("Caixa"), caixa);
    }
    return c;
}

Consulta consultaMovimentoAnterior(int caixa, QDate de)
{
    Consulta c;
    // WHERE is already written, so the optional cash condition must end in AND before the date
    // condition.
    c.sql = QStringLiteral(" SELECT Sum(VLRENTRADA) AS e, Sum(VLRSAIDA) AS s FROM MOVCONTAS WHERE ");
    if (caixa != 0) {
        c.sql += QStringLiteral(" COD_CAIXA = :Caixa AND ");
        c.parametros.set(QStringLiteral("Caixa"), caixa);
    }
    // Strictly before `de`, so movements on the first day count in the period and not in the
    // previous balance.
    c.sql += QStringLiteral(" DTACONTA < :Dt1 ");
    c.parametros.set(QStringLiteral("Dt1"), de);
    return c;
}

Money saldoAnterior(BancoDados &bd, int caixa, QDate de)
{
    const Consulta ini = consultaSaldoInicial(caixa);
    const Valor inicial = bd.escalar(ini.sql, ini.parametros);
    const Consulta ant = consultaMovimentoAnterior(caixa, de);
    const Linhas l = bd.consultar(ant.sql, ant.parametros);
    // Opening balance, plus earlier income, minus earlier expense. For example, opening 100,
    // income 50 and expense 30 give 120.
    Money saldo = inicial.ehNulo() ? Money() : inicial.dinheiro();
    // Both sums are null when there is no earlier movement. Each one is added only when present.
    if (!l.vazia()) {
        if (!l.valor(0, 0).ehNulo()) saldo += l.valor(0, 0).dinheiro();
        if (!l.valor(0, 1).ehNulo()) saldo -= l.valor(0, 1).dinheiro();
    }
    return saldo;
}

Saldos calcularSaldos(Money anterior, Money totalReceita, Money totalDespesa)
{
    Saldos s;
    s.anterior = anterior;
    // Example: anterior 120, receita 40 and despesa 70 give periodo -30 and final 90.
    s.periodo = totalReceita - totalDespesa;
    s.final = s.anterior + s.periodo;
    return s;
}

QString legendaLista(const QString &caixa, QDate de, QDate ate)
{
    QString t = QStringLiteral("Lançamentos no Caixa: ") + caixa;
    // With a single day the caption reads " em D" instead of a range.
    if (de != ate)
        t += QStringLiteral(" entre ") + formatarData(de) + QStringLiteral(" até ") + formatarData(ate);
    else
        t += QStringLiteral(" em ") + formatarData(de);
    return t;
}

std::optional<Movimento> lerMovimento(BancoDados &bd, qint64 id)
{
    const Linhas l = bd.consultar(QStringLiteral(" SELECT * FROM MOVCONTAS WHERE ID_MOVCONTAS = :Id "),
                                  {{QStringLiteral("Id"), qlonglong(id)}});
    // An unknown id gives nothing. Every column below is read from row 0.
    if (l.vazia()) return std::nullopt;
    Movimento m;
    m.id = l.valor(0, QStringLiteral("ID_MOVCONTAS")).inteiro();
    const Valor conta = l.valor(0, QStringLiteral("ID_PLANOCONTAS"));
    // 0 was written by older versions for "no account"
    if (!conta.ehNulo() && conta.inteiro() != 0) m.conta = conta.inteiro();
    // COD_TMOV is read without a null check, unlike the other integer columns.
    m.tipo = int(l.valor(0, QStringLiteral("COD_TMOV")).inteiro());
    m.caixa = inteiroOuNada(l.valor(0, QStringLiteral("COD_CAIXA")));
    m.usuario = inteiroOuNada(l.valor(0, QStringLiteral("COD_USU")));
    m.historico = l.valor(0, QStringLiteral("HISTORICO")).texto().trimmed();
    m.documento = l.valor(0, QStringLiteral("NRODOCUMENTO")).texto().trimmed();
    const Valor e = l.valor(0, QStringLiteral("VLRENTRADA")), s = l.valor(0, QStringLiteral("VLRSAIDA"));
    m.entrada = e.ehNulo() ? Money() : e.dinheiro();
    m.saida = s.ehNulo() ? Money() : s.dinheiro();
    m.obs = l.valor(0, QStringLiteral("Obs")).texto();
    m.origem = inteiroOuNada(l.valor(0, QStringLiteral("COD_ORI")));
    m.data = l.valor(0, QStringLiteral("DTACONTA")).data();
    // Dthora is the launch time, kept apart from the accounting date DTACONTA.
    m.lancadoEm = l.valor(0, QStringLiteral("Dthora")).dataHora();
    return m;
}

std::optional<UltimoLancamento> ultimoLancamento(BancoDados &bd, int tipo, const QString &codUsu)
{
    bool ok = false;
    // The user code " 7 " gives 7. An empty or non-numeric code such as "abc" gives 1.
    int usuario = codUsu.trimmed().toInt(&ok);
    if (!ok) usuario = 1;
    const Linhas l = bd.consultar(SqlUltimoLancamento, {{QStringLiteral("pTipo"), tipo}, {QStringLiteral("CodUsuario"), usuario}});
    if (l.vazia()) return std::nullopt;
    UltimoLancamento u;
    u.origem = inteiroOuNada(l.valor(0, QStringLiteral("COD_ORI")));
    u.caixa = inteiroOuNada(l.valor(0, QStringLiteral("COD_CAIXA")));
    const Valor conta = l.valor(0, QStringLiteral("ID_PLANOCONTAS"));
    // The same rule as lerMovimento: a null or 0 account leaves conta empty.
    if (!conta.ehNulo() && conta.inteiro() != 0) u.conta = conta.inteiro();
    return u;
}

std::optional<std::optional<qint64>> contaPorTexto(BancoDados &bd, const QString &texto)
{
    const QString t = texto.trimmed();
    // Empty text means "no account": an outer value holding an empty optional, which callers can
    // tell apart from an unknown text.
    if (t.isEmpty()) return std::optional<qint64>();
    const Valor v = bd.escalar(QStringLiteral(" SELECT COD_CDC FROM PLANOCONTAS "
                                              " WHERE Trim(DESC_CDC) || ' - ' || Trim(MASC_CDC) = :Descricao "),
                               {{QStringLiteral("Descricao"), t}});
    // No match gives an empty outer optional.
    if (v.ehNulo()) return std::nullopt;
    return std::optional<qint64>(v.inteiro());
}

QString textoDaConta(BancoDados &bd, qint64 cod)
{
    const Linhas l = bd.consultar(QStringLiteral(" SELECT DESC_CDC, MASC_CDC FROM PLANOCONTAS WHERE COD_CDC = :Codigo "),
                                  {{QStringLiteral("Codigo"), qlonglong(cod)}});
    // An unknown code gives an empty string.
    if (l.vazia()) return {};
    return textoConta(l.valor(0, 0).texto(), l.valor(0, 1).texto());
}

QString nomeUsuario(BancoDados &bd, std::optional<int> codUsu)
{
    if (!codUsu) return {};
    return bd.escalar(QStringLiteral(" SELECT NOME_USU FROM Usuario WHERE COD_USU = :C "), {{QStringLiteral("C"), *codUsu}})
        .texto().trimmed();
}

std::vector<ContaPlano> lerContas(BancoDados &bd)
{
    // The rows come ordered by mask. montarArvore later re-sorts them by description with a stable
    // sort, so accounts with equal descriptions keep mask order.
    const Linhas l = bd.consultar(QStringLiteral(" SELECT COD_CDC, MASC_CDC, DESC_CDC, NIVEL_CDC FROM PLANOCONTAS ORDER BY MASC_CDC "));
    std::vector<ContaPlano> contas;
    contas.reserve(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i)
        contas.push_back(ContaPlano{l.valor(i, 0).inteiro(), l.valor(i, 1).texto().trimmed(), l.valor(i, 2).texto().trimmed(),
                                    int(l.valor(i, 3).inteiro())});
    return contas;
}

Recusa validarNovo(const Movimento &m)
{
    // The first failing check wins, and its Campo tells the screen which field to focus.
    if (!m.caixa) return {QStringLiteral("Informe o Caixa"), Campo::Caixa};
    if (m.historico.trimmed().isEmpty()) return {QStringLiteral("Informe o Histórico"), Campo::Historico};
    // Only entries and exits check a value, so other types skip both value checks.
    if (m.tipo == TipoEntrada && !(m.entrada > Money())) return {QStringLiteral("Informe a Receita"), Campo::Receita};
    if (m.tipo == TipoSaida && !(m.saida > Money())) return {QStringLiteral("Informe a Despesa"), Campo::Despesa};
    return {};
}

Recusa validarTransferencia(const Movimento &saida, std::optional<int> destino)
{
    if (!saida.caixa) return {QStringLiteral("Informe o Caixa"), Campo::Caixa};
    if (!destino) return {QStringLiteral("Informe o Caixa"), Campo::Destino};
    if (saida.historico.trimmed().isEmpty()) return {QStringLiteral("Informe o Histórico"), Campo::Historico};
    if (!(saida.saida > Money())) return {QStringLiteral("Informe a Receita"), Campo::Valor};
    // Both registers are known to be present here, because the earlier checks returned when either
    // was missing.
    if (*saida.caixa == *destino) return {QStringLiteral("A conta ou Origem de destino deve ser diferente"), Campo::Caixa};
    return {};
}

namespace {

const QString SqlInserir = QStringLiteral(
    " INSERT INTO MOVCONTAS (ID_PLANOCONTAS, COD_TMOV, COD_CAIXA, COD_USU, HISTORICO, NRODOCUMENTO, VLRENTRADA, "
    "   VLRSAIDA, Obs, COD_ORI, DTACONTA, Dthora) "
    " VALUES (:Conta, :Tipo, :Caixa, :Usuario, :Historico, :Documento, :Entrada, :Saida, :Obs, :Origem, :Data, :Lancado) ");

// Shared by the insert and the update, so both write the same columns in the same way.
Parametros parametrosDe(const Movimento &m)
{
    Parametros p;
    p.set(QStringLiteral("Conta"), opcional(m.conta));
    p.set(QStringLiteral("Tipo"), m.tipo);
    p.set(QStringLiteral("Caixa"), opcional(m.caixa));
    p.set(QStringLiteral("Usuario"), opcional(m.usuario));
    // History and document are trimmed. Obs is written as typed.
    p.set(QStringLiteral("Historico"), m.historico.trimmed());
    p.set(QStringLiteral("Documento"), m.documento.trimmed());
    p.set(QStringLiteral("Entrada"), m.entrada);
    p.set(QStringLiteral("Saida"), m.saida);
    p.set(QStringLiteral("Obs"), m.obs);
    p.set(QStringLiteral("Origem"), opcional(m.origem));
    p.set(QStringLiteral("Data"), m.data);
    // An invalid launch time is stored as null.
    p.set(QStringLiteral("Lancado"), m.lancadoEm.isValid() ? Valor(m.lancadoEm) : Valor());
    return p;
}

qint64 inserir(BancoDados &bd, const Movimento &m)
{
    bd.executar(SqlInserir, parametrosDe(m));
    // The generated id is read right after the insert, inside the caller's transaction.
    return bd.ultimoIdInserido();
}

} // namespace

Resultado gravar(TDM &dm, Movimento &m)
{
    BancoDados &bd = dm.bd();
    // The transaction is opened before the closed-cash check, so the check and the write happen in
    // the same transaction.
    Transacao t(bd);
    // Returning here skips confirmar, so nothing is committed.
    if (dm.CaixaFechado()) return Resultado::CaixaFechado;
    if (m.id == 0) {
        const qint64 id = inserir(bd, m);
        t.confirmar();
        // m.id changes only after confirmar, so if the insert or the commit throws, the movement
        // stays marked unsaved (id 0).
        m.id = id;
        return Resultado::Gravado;
    }
    Parametros p = parametrosDe(m);
    p.set(QStringLiteral("Id"), qlonglong(m.id));
    const int n = bd.executar(QStringLiteral(
        " UPDATE MOVCONTAS SET ID_PLANOCONTAS = :Conta, COD_TMOV = :Tipo, COD_CAIXA = :Caixa, COD_USU = :Usuario, "
        "   HISTORICO = :Historico, NRODOCUMENTO = :Documento, VLRENTRADA = :Entrada, VLRSAIDA = :Saida, Obs = :Obs, "
        "   COD_ORI = :Origem, DTACONTA = :Data, Dthora = :Lancado "
        " WHERE ID_MOVCONTAS = :Id "), p);
    // No row had that id, so nothing is committed.
    if (n == 0) return Resultado::NaoEncontrado;
    t.confirmar();
    return Resultado::Gravado;
}

Resultado excluir(TDM &dm, qint64 id)
{
    BancoDados &bd = dm.bd();
    Transacao t(bd);
    if (dm.CaixaFechado()) return Resultado::CaixaFechado;
    const int n = bd.executar(QStringLiteral(" DELETE FROM MOVCONTAS WHERE ID_MOVCONTAS = :Id "), {{QStringLiteral("Id"), qlonglong(id)}});
    // The id was not found, so nothing is committed.
    if (n == 0) return Resultado::NaoEncontrado;
    t.confirmar();
    return Resultado::Gravado;
}

Resultado transferir(TDM &dm, const Movimento &saida, int destino, std::pair<qint64, qint64> *ids)
{
    BancoDados &bd = dm.bd();
    Transacao t(bd);
    if (dm.CaixaFechado()) return Resultado::CaixaFechado;
    // Example: 50 out of register 3 to register 5. The outgoing row has caixa 3, saida 50 and
    // entrada 0, and the incoming row has caixa 5, entrada 50 and saida 0. Conta is cleared on
    // both rows, and origem only on the incoming one.
    Movimento sai = saida;
    sai.conta.reset();
    sai.entrada = Money();
    Movimento entra = sai;
    entra.caixa = destino;
    entra.entrada = sai.saida;
    entra.saida = Money();
    entra.origem.reset();
    // Both inserts run before the single confirmar, so either both rows are committed or neither
    // is.
    const qint64 idSaida = inserir(bd, sai);
    const qint64 idEntrada = inserir(bd, entra);
    t.confirmar();
    // `ids` may be null when the caller does not need the new ids.
    if (ids) *ids = {idSaida, idEntrada};
    return Resultado::Gravado;
}

} // namespace keva::movimentos
