/*
 * Builds the queries over cheque history and undoes one move. consultaOperacoes groups history
 * rows of a period into operations, and operacaoDaLinha reads one grouped row into an Operacao.
 * consultaDetalhes then selects that operation's cheques by the same grouping columns.
 * desfazerMovimento reverts one history row inside a transaction; it refuses by throwing ErroBanco
 * whenever the history does not allow it. montarPesquisa builds the filtered movement search and
 * its description together. All periods are half-open: from the first day up to, but not
 * including, the day after the last.
 */
#include "operations/Operacoes.h"

#include "common/values/DataHora.h"

namespace keva::operacoes {

namespace {

// LogCheque is read through its deposit date index; the cheque by its key
// (the filters on Cheque columns carry a unary plus, so that no index on a
// column shared by most cheques is taken instead).
const QString SqlOperacoes = QStringLiteral(
    "SELECT Max(LogCheque.DataHora) AS RealizadoEm, Count(LogCheque.ID_LOG) AS NCheques, Sum(Cheque.Valor) AS Total,"
    " SitDestino.DESC_SIT, LogCheque.Destino, LogCheque.DataDeposito, LogCheque.COD_SIT_DESTINO, LogCheque.COD_ORI,"
    " Origem.DESC_ORI, LogCheque.COD_SIT_ORIGEM AS COD_SIT_DE, SitDe.DESC_SIT AS DESC_SIT_DE,"
    " Cheque.cod_sit AS COD_SIT_ATUAL, SitAtual.DESC_SIT AS DESC_SIT_ATUAL, LogCheque.COD_USU, Usuario.NOME_USU"
    " FROM LogCheque INNER JOIN Cheque ON Cheque.id = LogCheque.ID_CHEQUE"
    " INNER JOIN SitCheque AS SitDestino ON SitDestino.COD_SIT = LogCheque.COD_SIT_DESTINO"
    " INNER JOIN SitCheque AS SitAtual ON SitAtual.COD_SIT = Cheque.cod_sit"
    " LEFT JOIN SitCheque AS SitDe ON SitDe.COD_SIT = LogCheque.COD_SIT_ORIGEM"
    " LEFT JOIN Origem ON Origem.COD_ORI = LogCheque.COD_ORI"
    " LEFT JOIN Usuario ON Usuario.COD_USU = LogCheque.COD_USU"
    " WHERE LogCheque.DataDeposito >= :Inicio AND LogCheque.DataDeposito < :Fim"
    " GROUP BY LogCheque.DataDeposito, LogCheque.Destino, LogCheque.COD_SIT_DESTINO, SitDestino.DESC_SIT,"
    " LogCheque.COD_ORI, Origem.DESC_ORI, LogCheque.COD_SIT_ORIGEM, SitDe.DESC_SIT, Cheque.cod_sit, SitAtual.DESC_SIT,"
    " LogCheque.COD_USU, Usuario.NOME_USU"
    " ORDER BY RealizadoEm DESC");

// The typed text as a Like pattern for "contains": % and _ typed are literal.
QString padraoContem(const QString &texto)
{
    // Escapes backslash, % and _ with a backslash, to match the ESCAPE clause in contem. For
    // example, 10%_x becomes %10\%\_x%.
    QString p = QStringLiteral("%");
    for (QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
        p += c;
    }
    return p + u'%';
}

// A blank name falls back to the code: "" with code 7 gives "7".
QString nomeOuCodigo(const QString &nome, qint64 codigo)
{
    return nome.trimmed().isEmpty() ? QString::number(codigo) : nome;
}

} // namespace

// The end bound is the day after `ate`, so rows of the last day at any time are included. A single
// day d gives d ≤ DataDeposito < d + 1.
Consulta consultaOperacoes(QDate de, QDate ate)
{
    Consulta c;
    c.sql = SqlOperacoes;
    c.parametros.set(QStringLiteral("Inicio"), de).set(QStringLiteral("Fim"), ate.addDays(1));
    return c;
}

// Columns are read by name. A null Destino or COD_USU leaves the optional empty, which
// consultaDetalhes treats differently from any value.
Operacao operacaoDaLinha(const Linhas &l, int i)
{
    auto v = [&](const char *nome) -> const Valor & { return l.valor(i, QLatin1String(nome)); };
    Operacao o;
    o.realizadoEm = v("RealizadoEm").dataHora();
    o.nCheques = int(v("NCheques").inteiro());
    o.total = v("Total").dinheiro();
    o.dataDeposito = v("DataDeposito").dataHora();
    if (!v("Destino").ehNulo())
        o.destino = v("Destino").texto();
    o.codSitDestino = int(v("COD_SIT_DESTINO").inteiro());
    o.descSit = v("DESC_SIT").texto();
    o.codOri = int(v("COD_ORI").inteiro());
    o.descOri = v("DESC_ORI").texto();
    o.codSitDe = int(v("COD_SIT_DE").inteiro());
    o.descSitDe = v("DESC_SIT_DE").texto();
    o.codSitAtual = int(v("COD_SIT_ATUAL").inteiro());
    o.descSitAtual = v("DESC_SIT_ATUAL").texto();
    if (!v("COD_USU").ehNulo())
        o.codUsu = v("COD_USU").inteiro();
    o.nomeUsu = v("NOME_USU").texto();
    return o;
}

// Selects the cheques of one grouped operation by matching the columns it was grouped by. The user
// filter also accepts history rows without a user.
Consulta consultaDetalhes(const Operacao &op)
{
    Consulta c;
    c.sql = QStringLiteral(
        "SELECT Cheque.*, SitCheque.DESC_SIT, Origem.DESC_ORI, LogCheque.ID_LOG, LogCheque.ID_CHEQUE"
        " FROM LogCheque INNER JOIN Cheque ON Cheque.id = LogCheque.ID_CHEQUE"
        " LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit"
        " LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI"
        " WHERE LogCheque.DataDeposito = :Dt"
        " AND LogCheque.COD_SIT_DESTINO = :CodSitDestino AND LogCheque.COD_SIT_ORIGEM = :CodSitOrigem"
        " AND +Cheque.cod_sit = :CodSitAtual"
        " AND (LogCheque.COD_USU = :CodUsuario OR LogCheque.COD_USU IS NULL)");
    // Without a user, the parameter is null. `COD_USU = NULL` matches nothing, so only rows with a
    // null user pass.
    c.parametros.set(QStringLiteral("Dt"), op.dataDeposito)
        .set(QStringLiteral("CodSitDestino"), op.codSitDestino)
        .set(QStringLiteral("CodSitOrigem"), op.codSitDe)
        .set(QStringLiteral("CodSitAtual"), op.codSitAtual)
        .set(QStringLiteral("CodUsuario"), op.codUsu ? Valor(qlonglong(*op.codUsu)) : Valor());
    // a null destination equals nothing: the operation's rows are those without one
    if (op.destino) {
        c.sql += QStringLiteral(" AND LogCheque.Destino = :Destino");
        c.parametros.set(QStringLiteral("Destino"), *op.destino);
    } else {
        c.sql += QStringLiteral(" AND LogCheque.Destino IS NULL");
    }
    // An origin code of 0 or less adds no origin filter.
    if (op.codOri > 0) {
        c.sql += QStringLiteral(" AND LogCheque.COD_ORI = :CodOri");
        c.parametros.set(QStringLiteral("CodOri"), op.codOri);
    }
    c.sql += QStringLiteral(" ORDER BY Cheque.Vencimento, Cheque.Nome, Cheque.Cheque, Cheque.id");
    return c;
}

// The operation number is optional: 12 gives "operação Nº 12", and none gives "sem número de
// operação". The situation names are trimmed.
QString mensagemPosterior(const QDate &data, const QString &sitDe, const QString &sitPara, std::optional<qint64> operacao)
{
    const QString numero = operacao ? QStringLiteral("operação Nº %1").arg(*operacao) : QStringLiteral("sem número de operação");
    return QStringLiteral("Este cheque tem uma movimentação posterior (%1, %2 → %3, %4): desfaça-a antes.")
        .arg(formatarData(data), sitDe.trimmed(), sitPara.trimmed(), numero);
}

// Returns false when the history row no longer exists, and true once the undo is confirmed. Every
// refusal throws before the first write, so the transaction is never confirmed in that case.
bool desfazerMovimento(BancoDados &bd, qint64 idLog, const QDateTime &agora)
{
    // every check below runs under the write lock, so it holds when written
    Transacao t(bd);
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_SIT_ORIGEM, ID_CHEQUE, COD_SIT_DESTINO, COD_OPERACAO FROM LogCheque"
                                                 " WHERE ID_LOG = :IdLog"),
                                  {{QStringLiteral("IdLog"), idLog}});
    if (l.vazia())
        return false;
    // A move without its previous situation cannot be reverted, because there is nothing to
    // restore.
    if (l.valor(0, 0).ehNulo())
        throw ErroBanco(QStringLiteral("O histórico deste cheque não guarda a situação anterior; nada foi alterado."));
    const qint64 idCheque = l.valor(0, 1).inteiro();
    // The operation number is kept as a Valor, so it can be passed unchanged as the parameter of
    // the later queries.
    const Valor operacao = l.valor(0, 3);
    const Parametros doCheque{{QStringLiteral("Id"), idCheque}};

    // only the latest move: undoing an older one would contradict the rows after it
    const Linhas posterior = bd.consultar(
        QStringLiteral("SELECT TOP 1 LogCheque.DataDeposito, LogCheque.DataHora, LogCheque.COD_OPERACAO,"
                       " SitDe.DESC_SIT AS SitDe, SitPara.DESC_SIT AS SitPara, LogCheque.COD_SIT_ORIGEM, LogCheque.COD_SIT_DESTINO"
                       " FROM LogCheque LEFT JOIN SitCheque AS SitDe ON SitDe.COD_SIT = LogCheque.COD_SIT_ORIGEM"
                       " LEFT JOIN SitCheque AS SitPara ON SitPara.COD_SIT = LogCheque.COD_SIT_DESTINO"
                       " WHERE LogCheque.ID_CHEQUE = :Id AND LogCheque.ID_LOG > :IdLog ORDER BY LogCheque.ID_LOG DESC"),
        Parametros().set(QStringLiteral("Id"), idCheque).set(QStringLiteral("IdLog"), idLog));
    // Reports the latest later move. Its day comes from DataDeposito, falling back to DataHora,
    // and its situations fall back to their codes when the names are missing.
    if (!posterior.vazia()) {
        auto v = [&](const char *c) -> const Valor & { return posterior.valor(0, QLatin1String(c)); };
        const QDate dia = v("DataDeposito").ehNulo() ? v("DataHora").dataHora().date() : v("DataDeposito").dataHora().date();
        const QString de = v("SitDe").ehNulo() ? QString::number(v("COD_SIT_ORIGEM").inteiro()) : v("SitDe").texto();
        const QString para = v("SitPara").ehNulo() ? QString::number(v("COD_SIT_DESTINO").inteiro()) : v("SitPara").texto();
        throw ErroBanco(mensagemPosterior(dia, de, para,
                                          v("COD_OPERACAO").ehNulo() ? std::nullopt : std::optional<qint64>(v("COD_OPERACAO").inteiro())));
    }
    // The cheque must still be in the situation this move led to. The check is skipped when either
    // side is null.
    const Valor atual = bd.escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE id = :Id"), doCheque);
    if (!atual.ehNulo() && !l.valor(0, 2).ehNulo() && atual.inteiro() != l.valor(0, 2).inteiro())
        throw ErroBanco(QStringLiteral("Este cheque já não está na situação para a qual esta movimentação o levou; nada foi alterado."));

    if (operacao.ehNulo()) {
        // A borderô discount writes its history row without an operation
        // number and one link; the link goes with the move. Only when the
        // cheque's rows without number and its links pair up one to one is
        // it known which link this move wrote.
        const Linhas links = bd.consultar(QStringLiteral("SELECT COD_BOR FROM BorderoDet WHERE ID_CHEQUE = :Id ORDER BY COD_BOR"),
                                          doCheque);
        if (!links.vazia()) {
            const qint64 semNumero = bd.escalar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE ID_CHEQUE = :Id"
                                                               " AND COD_OPERACAO IS NULL"),
                                                doCheque)
                                         .inteiro();
            // Refuses unless there is exactly one link and exactly one history row without a
            // number. With two links, for example, both borderô numbers are listed and nothing is
            // written.
            if (links.quantidade() != 1 || semNumero != 1) {
                QStringList nums;
                for (int i = 0; i < links.quantidade(); ++i)
                    nums << QString::number(links.valor(i, 0).inteiro());
                throw ErroBanco(QStringLiteral("Este cheque está no borderô Nº %1 e o histórico não mostra que foi este desconto "
                                               "que o pôs lá; nada foi alterado.")
                                    .arg(nums.join(QStringLiteral(", "))));
            }
            // Removes only this cheque's single link, to that one borderô.
            bd.executar(QStringLiteral("DELETE FROM BorderoDet WHERE ID_CHEQUE = :Id AND COD_BOR = :Cod"),
                        Parametros().set(QStringLiteral("Id"), idCheque).set(QStringLiteral("Cod"), links.valor(0, 0).inteiro()));
        }
    }
    // The cheque returns to the situation before the move. Its destination is marked as cancelled
    // and its deposit date cleared.
    bd.executar(QStringLiteral("UPDATE Cheque SET DT_ALTERACAO = :Agora, Destino = :Destino, DataDeposito = :DataDep,"
                               " cod_sit = :Sit WHERE Cheque.id = :Id"),
                Parametros()
                    .set(QStringLiteral("Agora"), agora)
                    .set(QStringLiteral("Destino"), DestinoCancelado)
                    .set(QStringLiteral("DataDep"), Valor())
                    .set(QStringLiteral("Sit"), l.valor(0, 0).inteiro())
                    .set(QStringLiteral("Id"), idCheque));
    // The history row is deleted before the count below, so the count sees only the other rows of
    // the same operation. MOVCONTA is deleted only when none of them remain.
    bd.executar(QStringLiteral("DELETE FROM LogCheque WHERE ID_LOG = :IdLog"), {{QStringLiteral("IdLog"), idLog}});
    // the entry screen's move wrote a MOVCONTA row with its own operation number
    if (!operacao.ehNulo() &&
        bd.escalar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE COD_OPERACAO = :Op"), {{QStringLiteral("Op"), operacao}})
                .inteiro() == 0)
        bd.executar(QStringLiteral("DELETE FROM MOVCONTA WHERE COD_OPERACAO = :Op"), {{QStringLiteral("Op"), operacao}});
    // All writes take effect together, only here.
    t.confirmar();
    return true;
}

// The description starts from the day or the range. Each filter adds its SQL condition, its
// parameter and its description fragment at the same time, so the description names exactly the
// filters applied.
Pesquisa montarPesquisa(const FiltroPesquisa &f)
{
    Pesquisa p;
    p.descricao = f.de == f.ate ? QStringLiteral("Movimentação do dia ") + formatarData(f.de)
                                : QStringLiteral("Movimentação entre ") + formatarData(f.de) + QStringLiteral(" e ") +
                                      formatarData(f.ate);
    p.sql = QStringLiteral(
        "SELECT Cheque.*, LogCheque.DataDeposito, LogCheque.DataHora, SitOrigem.DESC_SIT AS SitOrigem,"
        " SitDestino.DESC_SIT AS SitDestino, Origem.DESC_ORI, LogCheque.ID_LOG, LogCheque.ID_CHEQUE,"
        " SitAtual.DESC_SIT AS SitAtual, Usuario.NOME_USU"
        " FROM LogCheque INNER JOIN Cheque ON Cheque.id = LogCheque.ID_CHEQUE"
        " LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI"
        " LEFT JOIN SitCheque AS SitOrigem ON SitOrigem.COD_SIT = LogCheque.COD_SIT_ORIGEM"
        " LEFT JOIN Usuario ON Usuario.COD_USU = LogCheque.COD_USU"
        " LEFT JOIN SitCheque AS SitDestino ON SitDestino.COD_SIT = LogCheque.COD_SIT_DESTINO"
        " LEFT JOIN SitCheque AS SitAtual ON SitAtual.COD_SIT = Cheque.cod_sit"
        " WHERE LogCheque.DataDeposito >= :Inicio AND LogCheque.DataDeposito < :Fim");
    p.parametros.set(QStringLiteral("Inicio"), f.de).set(QStringLiteral("Fim"), f.ate.addDays(1));
    // An equality filter on `coluna`, bound as parameter `nome`.
    auto igual = [&](const QString &coluna, const QString &nome, const Valor &v, const QString &fragmento) {
        p.sql += QStringLiteral(" AND %1 = :%2").arg(coluna, nome);
        p.parametros.set(nome, v);
        p.descricao += fragmento;
    };
    // A "contains" filter. ESCAPE uses the same backslash that padraoContem puts before literal
    // characters.
    auto contem = [&](const QString &coluna, const QString &nome, const QString &texto, const QString &fragmento) {
        p.sql += QStringLiteral(" AND %1 Like :%2 ESCAPE '\\'").arg(coluna, nome);
        p.parametros.set(nome, padraoContem(texto));
        p.descricao += fragmento;
    };
    // Empty text fields and codes of 0 or less add no filter.
    if (!f.banco.isEmpty())
        igual(QStringLiteral("Cheque.Banco"), QStringLiteral("Banco"), f.banco, QStringLiteral(" Banco ") + f.banco.trimmed());
    if (!f.agencia.isEmpty())
        igual(QStringLiteral("Cheque.Agencia"), QStringLiteral("Agencia"), f.agencia,
              QStringLiteral(" Agência Nro ") + f.agencia.trimmed());
    if (!f.conta.isEmpty())
        igual(QStringLiteral("Cheque.Conta"), QStringLiteral("Conta"), f.conta, QStringLiteral(" Conta Nro ") + f.conta.trimmed());
    if (!f.numero.isEmpty())
        igual(QStringLiteral("Cheque.Cheque"), QStringLiteral("Numero"), f.numero,
              QStringLiteral(" Cheque Nro ") + f.numero.trimmed());
    // The origin is filtered on the cheque's current origin, with the same unary plus as the
    // situation filter below.
    if (f.codOrigem > 0)
        igual(QStringLiteral("+Cheque.COD_ORI"), QStringLiteral("CodOri"), f.codOrigem,
              QStringLiteral(" Origem: ") + nomeOuCodigo(f.nomeOrigem, f.codOrigem));
    if (!f.destino.trimmed().isEmpty())
        contem(QStringLiteral("Cheque.Destino"), QStringLiteral("Destino"), f.destino.trimmed(),
               QStringLiteral(" Destino: ") + f.destino.trimmed());
    if (!f.observacao.trimmed().isEmpty())
        contem(QStringLiteral("Cheque.Observacao"), QStringLiteral("Observacao"), f.observacao.trimmed(),
               QStringLiteral(" Obs: ") + f.observacao.trimmed());
    if (f.codSitAtual > 0)
        // the unary plus: a situation holds nearly every cheque, the day's history rows are few
        igual(QStringLiteral("+Cheque.cod_sit"), QStringLiteral("SitAtual"), f.codSitAtual,
              QStringLiteral(" Situação Atual: ") + nomeOuCodigo(f.nomeSitAtual, f.codSitAtual));
    if (f.codSitDe > 0)
        igual(QStringLiteral("LogCheque.COD_SIT_ORIGEM"), QStringLiteral("SitDe"), f.codSitDe,
              QStringLiteral(" Situação de: ") + nomeOuCodigo(f.nomeSitDe, f.codSitDe));
    if (f.codSitPara > 0)
        igual(QStringLiteral("LogCheque.COD_SIT_DESTINO"), QStringLiteral("SitPara"), f.codSitPara,
              QStringLiteral(" Situação para: ") + nomeOuCodigo(f.nomeSitPara, f.codSitPara));
    // The user code is bound as a 64-bit Valor.
    if (f.codUsuario > 0)
        igual(QStringLiteral("LogCheque.COD_USU"), QStringLiteral("CodUsu"), Valor(qlonglong(f.codUsuario)),
              QStringLiteral(" Usuário: ") + nomeOuCodigo(f.nomeUsuario, f.codUsuario));
    return p;
}

} // namespace keva::operacoes
