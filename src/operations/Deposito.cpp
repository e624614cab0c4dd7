/*
 * Carries out the deposit screen's work against the database. montarConsulta builds the filtered
 * cheque query, listar runs it and turns each row into a LinhaDeposito sorted by antes, and
 * inserirOrdenado and total keep the screen's two lists in that same order. moverLote writes a
 * chosen batch inside one outer transaction, with each cheque in a nested one, and reports the
 * cheques it moved, skipped and left out in a Resultado. depositar is moverLote with a closed-cash
 * check as its first step. The Portuguese collator is built once and shared by every call of
 * antes.
 */
#include "operations/Deposito.h"

#include "data/TDM.h"

#include <QCollator>
#include <algorithm>

namespace keva::deposito {

namespace {

// Built on the first call and then reused; being case-insensitive, "maria" and "Maria" compare
// equal, and names follow Portuguese ordering rules rather than code units.
const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator k(QLocale(QLocale::Portuguese, QLocale::Brazil));
        k.setCaseSensitivity(Qt::CaseInsensitive);
        return k;
    }();
    return c;
}

// The logged-in user as stored (null when nobody is logged in).
Valor usuario(const TDM &dm)
{
    // CodUsu is text, so an empty or non-numeric value fails the conversion and gives a null
    // Valor, leaving COD_USU null in the history row.
    bool ok = false;
    const qint64 cod = dm.CodUsu.trimmed().toLongLong(&ok);
    return ok ? Valor(cod) : Valor();
}

// Removes only trailing whitespace and keeps any leading spaces, the same as the SQL RTrim applied
// to these columns.
QString textoRTrim(const Valor &v)
{
    QString s = v.texto();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
    return s;
}

int codigoPorDescricao(BancoDados &bd, const QString &sql, const QString &descricao)
{
    // Both the empty selection and "Todas" mean no filter and need no query; a description missing
    // from the table also gives 0, so it filters nothing either.
    if (descricao.isEmpty() || descricao == QLatin1String("Todas"))
        return 0;
    const Valor v = bd.escalar(sql, {{QStringLiteral("Descricao"), descricao}});
    return v.ehNulo() ? 0 : int(v.inteiro());
}

} // namespace

// A strict weak ordering, used by std::stable_sort and upper_bound alike. Null due dates sort
// first, then names by the collator, then cheque numbers by plain code-unit comparison, so "10"
// sorts before "9". The id breaks any tie that remains, so two rows compare equal only when they
// are the same cheque.
bool antes(const LinhaDeposito &a, const LinhaDeposito &b)
{
    if (a.vencimento != b.vencimento) {
        if (!a.vencimento.isValid()) return true;
        if (!b.vencimento.isValid()) return false;
        return a.vencimento < b.vencimento;
    }
    if (const int c = collator().compare(a.nomeCorrentista, b.nomeCorrentista); c != 0)
        return c < 0;
    if (const int c = QString::compare(a.cheque, b.cheque); c != 0)
        return c < 0;
    return a.id < b.id;
}

int inserirOrdenado(Lista &lista, LinhaDeposito linha)
{
    // upper_bound places the row after any row that compares equal; since equal means the same id,
    // a repeated row lands right after its copy.
    const auto pos = std::upper_bound(lista.begin(), lista.end(), linha, antes);
    // begin() only after the insert: it may move the elements
    const auto posto = lista.insert(pos, std::move(linha));
    return int(posto - lista.begin());
}

Money total(const Lista &lista)
{
    Money t;
    for (const LinhaDeposito &l : lista)
        t += l.valor;
    return t;
}

Consulta montarConsulta(const Filtro &f)
{
    Consulta c;
    // WHERE 1 = 1 lets each filter below append its own AND clause without checking whether it is
    // the first.
    c.sql = QStringLiteral(
        " SELECT RTrim(Cliente.nome) as NomeCli, RTrim(SitCheque.DESC_SIT) as DescSit, Cheque.ID, Cheque.COD_SIT,"
        " Cheque.Banco, Cheque.Agencia, Cheque.Conta, Cheque.Cheque, Cheque.Emissao, Cheque.Vencimento,"
        " Month(Cheque.Vencimento) AS Mes, Cheque.Valor, Cheque.Destino, RTrim(Cheque.Nome) as NomeCorrentista"
        " FROM Cheque LEFT JOIN Cliente ON Cliente.cod_cli = Cheque.cod_cli"
        " LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit"
        " WHERE 1 = 1 ");
    // A code of 0 is "Todas", so the clause and its parameter are both left out.
    if (f.codSit != 0) {
        c.sql += QStringLiteral(" AND Cheque.cod_sit = :CodSit");
        c.parametros.set(QStringLiteral("CodSit"), f.codSit);
    }
    if (f.codOri != 0) {
        c.sql += QStringLiteral(" AND Cheque.COD_ORI = :CodOri");
        c.parametros.set(QStringLiteral("CodOri"), f.codOri);
    }
    if (!f.destino.trimmed().isEmpty()) {
        // contains the text as typed; bound, never pasted into the statement
        c.sql += QStringLiteral(" AND Cheque.Destino Like :Destino");
        c.parametros.set(QStringLiteral("Destino"), QLatin1Char('%') + f.destino + QLatin1Char('%'));
    }
    // Whole days, both ends included: a stored time never drops a row of the
    // last day, and the column's index still serves.
    if (f.emissaoIni.isValid() && f.emissaoFim.isValid()) {
        // Example: emissaoFim on the 10th binds Dt4 as the 11th, so a cheque issued on the 10th at
        // 18:00 still passes, being before midnight of the 11th.
        c.sql += QStringLiteral(" AND Cheque.Emissao >= :Dt3 AND Cheque.Emissao < :Dt4");
        c.parametros.set(QStringLiteral("Dt3"), f.emissaoIni).set(QStringLiteral("Dt4"), f.emissaoFim.addDays(1));
    }
    if (f.vencimentoIni.isValid() && f.vencimentoFim.isValid()) {
        c.sql += QStringLiteral(" AND Cheque.Vencimento >= :DtIni AND Cheque.Vencimento < :DtFim");
        c.parametros.set(QStringLiteral("DtIni"), f.vencimentoIni)
            .set(QStringLiteral("DtFim"), f.vencimentoFim.addDays(1));
    }
    // The database orders only by due date; listar then re-sorts the rows by the full antes order
    // with the collator.
    c.sql += QStringLiteral(" ORDER BY Cheque.Vencimento");
    return c;
}

Lista listar(BancoDados &bd, const Filtro &f)
{
    const Consulta c = montarConsulta(f);
    const Linhas l = bd.consultar(c.sql, c.parametros);
    // Column positions are looked up once by name, so the loop reads by index and does not depend
    // on the order of the SELECT list.
    const int iNomeCli = l.indice(QStringLiteral("NomeCli")), iDescSit = l.indice(QStringLiteral("DescSit")),
              iId = l.indice(QStringLiteral("ID")), iSit = l.indice(QStringLiteral("COD_SIT")),
              iBanco = l.indice(QStringLiteral("Banco")), iAgencia = l.indice(QStringLiteral("Agencia")),
              iConta = l.indice(QStringLiteral("Conta")), iCheque = l.indice(QStringLiteral("Cheque")),
              iEmissao = l.indice(QStringLiteral("Emissao")), iVenc = l.indice(QStringLiteral("Vencimento")),
              iMes = l.indice(QStringLiteral("Mes")), iValor = l.indice(QStringLiteral("Valor")),
              iDestino = l.indice(QStringLiteral("Destino")), iCorrentista = l.indice(QStringLiteral("NomeCorrentista"));
    Lista r;
    r.reserve(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i) {
        LinhaDeposito d;
        d.id = l.valor(i, iId).inteiro();
        d.codSit = int(l.valor(i, iSit).inteiro());
        d.nomeCli = textoRTrim(l.valor(i, iNomeCli));
        d.descSit = textoRTrim(l.valor(i, iDescSit));
        d.banco = l.valor(i, iBanco).texto();
        d.agencia = l.valor(i, iAgencia).texto();
        d.conta = l.valor(i, iConta).texto();
        d.cheque = l.valor(i, iCheque).texto();
        d.emissao = l.valor(i, iEmissao).dataHora();
        d.vencimento = l.valor(i, iVenc).dataHora();
        d.mes = int(l.valor(i, iMes).inteiro());
        d.valor = l.valor(i, iValor).dinheiro();
        d.destino = l.valor(i, iDestino).texto();
        d.nomeCorrentista = textoRTrim(l.valor(i, iCorrentista));
        r.push_back(std::move(d));
    }
    // The re-sort is needed because the SQL ORDER BY covers only Vencimento; names and cheque
    // numbers are ordered here.
    std::stable_sort(r.begin(), r.end(), antes);
    return r;
}

int codigoSituacao(BancoDados &bd, const QString &descricao)
{
    return codigoPorDescricao(bd, QStringLiteral("SELECT COD_SIT FROM SitCheque WHERE DESC_SIT = :Descricao"), descricao);
}

int codigoOrigem(BancoDados &bd, const QString &descricao)
{
    return codigoPorDescricao(bd, QStringLiteral("SELECT COD_ORI FROM Origem WHERE DESC_ORI = :Descricao"), descricao);
}

QDate primeiroVencimento(BancoDados &bd, QDate hoje)
{
    // Count is read alongside Min so that a table with no matching cheque, where Min is null, can
    // be told apart.
    const Linhas l = bd.consultar(QStringLiteral(" SELECT Count(Cheque.id) AS NCHeques, Min(Cheque.Vencimento) AS Primeiro "
                                                 " FROM Cheque WHERE Cheque.cod_sit = 1 "));
    // No row at all, or a count of 0, gives today.
    if (l.vazia() || l.valor(0, 0).inteiro() == 0)
        return hoje;
    const QDate primeiro = l.valor(0, 1).dataHora().date();
    // An earliest due date later than today gives today instead; for example, an earliest due date
    // in five days gives today, while one three days ago gives that earlier day.
    if (!primeiro.isValid() || primeiro > hoje)
        return hoje;
    return primeiro;
}

bool usarRemessa(BancoDados &bd)
{
    // Only the value 1 turns the setting on.
    return bd.escalar(QStringLiteral("SELECT UsarRemessa FROM Config")).inteiro() == 1;
}

QString descricaoCheque(const LinhaDeposito &c)
{
    return QStringLiteral("Cheque %1 - Banco %2, Agência %3, Conta %4 - %5")
        .arg(c.cheque, c.banco, c.agencia, c.conta, c.valor.formatCurrency());
}

QString mensagemDeixados(const Lista &lote, const std::vector<Deixado> &deixados)
{
    if (deixados.empty())
        return {};
    // lote.at checks each position, so a Deixado that does not fit this batch throws
    // std::out_of_range instead of reading past the end.
    QString texto = QStringLiteral("Estes cheques ficaram de fora: mudaram depois da listagem.");
    for (const Deixado &d : deixados)
        texto += u'\n' + descricaoCheque(lote.at(d.posicao)) +
                 (d.excluido ? QStringLiteral(": excluído por outra estação") : QStringLiteral(": movido por outra estação"));
    return texto;
}

Resultado depositar(TDM &dm, const Lista &lote, const QString &destino, int codSitDestino,
                    std::optional<int> codOri, const QDateTime &momento)
{
    Etapas e;
    // asked before the question too; the day may have closed while it was open
    e.inicio = [&dm](BancoDados &) {
        // Runs inside moverLote under the batch lock, before the first cheque. The ErroBanco it
        // throws reaches moverLote's outer catch, so the result shows 0 deposited and the
        // closed-cash message.
        if (dm.CaixaFechado())
            throw ErroBanco(MensagemCaixaFechado);
    };
    return moverLote(dm, lote, destino, codSitDestino, codOri, momento, e);
}

Resultado moverLote(TDM &dm, const Lista &lote, const QString &destino, int codSitDestino,
                    std::optional<int> codOri, const QDateTime &momento, const Etapas &etapas)
{
    Resultado r;
    // An empty batch returns without opening a transaction or taking an operation number, so
    // operacao stays 0.
    if (lote.empty())
        return r;
    BancoDados &bd = dm.bd();
    // Trimmed once, so the same destination text goes into every cheque and every history row.
    const QString texto = destino.trimmed();
    // Only the day part of momento is stored as DataDeposito; the full moment stamps DT_ALTERACAO
    // and DataHora.
    const QDate dia = momento.date();
    const Valor codUsu = usuario(dm);
    const Valor origem = codOri ? Valor(*codOri) : Valor();
    // Counted separately from r.depositados so that a failed final commit can still report 0.
    int feitos = 0;
    try {
        // One write lock for the batch: the operation number is taken under it
        // (no other workstation gets it), and the batch commits once.
        Transacao t(bd);
        if (etapas.inicio)
            etapas.inicio(bd);
        if (etapas.numerarOperacao)
            r.operacao = dm.getCodOperacaoLOG();
        // An operation number of 0, meaning none was taken, binds null in the history rows.
        const Valor operacao = r.operacao ? Valor(r.operacao) : Valor();
        for (size_t i = 0; i < lote.size(); ++i) {
            const LinhaDeposito &c = lote[i];
            try {
                // A false from incluir leaves the cheque untouched and records its position in the
                // batch in pulados.
                if (etapas.incluir && !etapas.incluir(bd, c)) {
                    r.pulados.push_back(i);
                    continue;
                }
                // the cheque and its history row: both or neither
                Transacao umCheque(bd);
                // only from the situation it was listed in: the list may be
                // older than another workstation's move
                const int mudou = bd.executar(
                    QStringLiteral(" UPDATE Cheque SET DT_ALTERACAO = :Agora, Destino = :Destino,"
                                   " DataDeposito = :DataDep, cod_sit = :SitDestino WHERE Cheque.id = :Id"
                                   " AND Cheque.cod_sit = :SitListada"),
                    Parametros()
                        .set(QStringLiteral("Agora"), momento)
                        .set(QStringLiteral("Destino"), texto)
                        .set(QStringLiteral("DataDep"), dia)
                        .set(QStringLiteral("SitDestino"), codSitDestino)
                        .set(QStringLiteral("Id"), c.id)
                        .set(QStringLiteral("SitListada"), c.codSit));
                // A row count other than 1 means the cheque left its listed situation or was
                // deleted; one lookup by id tells the two apart, and the rest of the batch goes
                // on.
                if (mudou != 1) {
                    const bool existe = !bd.escalar(QStringLiteral("SELECT ID FROM Cheque WHERE ID = :Id"),
                                                    {{QStringLiteral("Id"), c.id}})
                                             .ehNulo();
                    r.deixados.push_back(Deixado{i, !existe});
                    continue;
                }
                bd.executar(QStringLiteral(" INSERT INTO LogCheque ( Destino, DataDeposito, COD_SIT_ORIGEM, COD_SIT_DESTINO,"
                                           " DataHora, ID_CHEQUE, COD_ORI, COD_USU, COD_OPERACAO )"
                                           " VALUES (:Destino, :DataDep, :SitOrigem, :SitDestino, :DataHora, :Id, :CodOri,"
                                           " :CodUsu, :Operacao)"),
                            Parametros()
                                .set(QStringLiteral("Destino"), texto)
                                .set(QStringLiteral("DataDep"), dia)
                                .set(QStringLiteral("SitOrigem"), c.codSit)
                                .set(QStringLiteral("SitDestino"), codSitDestino)
                                .set(QStringLiteral("DataHora"), momento)
                                .set(QStringLiteral("Id"), c.id)
                                .set(QStringLiteral("CodOri"), origem)
                                .set(QStringLiteral("CodUsu"), codUsu)
                                .set(QStringLiteral("Operacao"), operacao));
                // depois runs inside umCheque, so its writes commit or roll back together with
                // this cheque's update and history row.
                if (etapas.depois)
                    etapas.depois(bd, c);
                umCheque.confirmar();
                ++feitos;
            } catch (const ErroBanco &e) {
                // the cheques before it stay deposited
                r.erro = e.mensagem();
                // Breaks instead of rethrowing, so the outer transaction still commits the cheques
                // already done.
                break;
            }
        }
        // Commits everything done before any break; depositados is set only once the commit has
        // succeeded.
        t.confirmar();
        r.depositados = feitos;
    } catch (const ErroBanco &e) {
        // the lock or the commit failed (or the engine had already undone
        // the transaction): nothing was deposited; the first error is kept
        r.depositados = 0;
        // pulados and deixados are cleared as well, so the result describes a batch in which
        // nothing changed.
        r.pulados.clear();
        r.deixados.clear();
        // An outer message equal to the inner one is kept once; otherwise the two are joined. An
        // inner "A" with an outer "B" gives "A\nB", and with no inner error the result is just
        // "B".
        if (!r.erro || *r.erro != e.mensagem())
            r.erro = r.erro ? *r.erro + QLatin1Char('\n') + e.mensagem() : e.mensagem();
    }
    return r;
}

} // namespace keva::deposito
