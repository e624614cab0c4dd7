/*
 * Reads and writes the SitCheque and Origem registers through BancoDados, for the register screens
 * and the cheque form. Each entity has a next-code query, a one-row read, and an insert and an
 * update that share one parameter builder. Its delete is guarded by a refusal check, and the check
 * and the DELETE run inside one Transacao that is confirmed only when nothing refused it.
 */
#include "cheques/Situacoes.h"

#include "common/cadastro/Referencias.h"

namespace keva {

namespace {

// Any stored value other than 1 reads as 0: a null, 0 or 2 all give 0, so the screens that show
// these flags by combo position only ever get index 0 or 1.
int flag(const Valor &v)
{
    return v.inteiro() == 1 ? 1 : 0;
}

// One builder serves both INSERT and UPDATE, and both statements use all five names. So both store
// the description trimmed and every flag forced to 0 or 1; a flag of 5 in the struct is saved as
// 0.
Parametros parametros(const Situacao &s)
{
    return Parametros()
        .set(QStringLiteral("Codigo"), s.codigo)
        .set(QStringLiteral("Descricao"), s.descricao.trimmed())
        .set(QStringLiteral("Devolvido"), s.inDevolvido == 1 ? 1 : 0)
        .set(QStringLiteral("Compensado"), s.inCompensado == 1 ? 1 : 0)
        .set(QStringLiteral("Limite"), s.inLimite == 1 ? 1 : 0);
}

// Only the description is trimmed; the note is bound exactly as typed, leading and trailing spaces
// included.
Parametros parametros(const Origem &o)
{
    return Parametros()
        .set(QStringLiteral("Codigo"), o.codigo)
        .set(QStringLiteral("Descricao"), o.descricao.trimmed())
        .set(QStringLiteral("Observacao"), o.observacao);
}

} // namespace

// With codes 1, 2 and 5 stored this gives 6; gaps below the greatest code, such as 3 and 4 here,
// are not offered.
int proximoCodigoSituacao(BancoDados &bd)
{
    return int(bd.escalar(QStringLiteral("SELECT Max(COD_SIT) FROM SitCheque")).inteiro()) + 1;
}

std::optional<Situacao> lerSituacao(BancoDados &bd, int codigo)
{
    const Linhas l = bd.consultar(
        QStringLiteral("SELECT COD_SIT, DESC_SIT, IN_DEVOLVIDO, IN_COMPENSADO, IN_LIMITE FROM SitCheque WHERE COD_SIT = :Codigo"),
        Parametros().set(QStringLiteral("Codigo"), codigo));
    // A code with no row gives nullopt rather than an empty Situacao, so callers can tell a
    // missing code from code 0.
    if (l.vazia())
        return std::nullopt;
    Situacao s;
    s.codigo = int(l.valor(0, 0).inteiro());
    s.descricao = l.valor(0, 1).texto().trimmed();
    s.inDevolvido = flag(l.valor(0, 2));
    s.inCompensado = flag(l.valor(0, 3));
    s.inLimite = flag(l.valor(0, 4));
    return s;
}

Linhas listarSituacoes(BancoDados &bd)
{
    return bd.consultar(QStringLiteral(
        "SELECT COD_SIT AS Cod, DESC_SIT AS Situacao, "
        "IIf(IN_DEVOLVIDO = 1, 'Sim', 'Não') AS Devolvidos, "
        "IIf(IN_COMPENSADO = 1, 'Sim', 'Não') AS Compensados, "
        "IIf(IN_LIMITE = 1, 'Sim', 'Não') AS Limite "
        "FROM SitCheque ORDER BY DESC_SIT"));
}

void incluirSituacao(BancoDados &bd, const Situacao &s)
{
    bd.executar(QStringLiteral("INSERT INTO SitCheque (COD_SIT, DESC_SIT, IN_DEVOLVIDO, IN_COMPENSADO, IN_LIMITE) "
                               "VALUES (:Codigo, :Descricao, :Devolvido, :Compensado, :Limite)"),
                parametros(s));
}

void alterarSituacao(BancoDados &bd, const Situacao &s)
{
    bd.executar(QStringLiteral("UPDATE SitCheque SET DESC_SIT = :Descricao, IN_DEVOLVIDO = :Devolvido, "
                               "IN_COMPENSADO = :Compensado, IN_LIMITE = :Limite WHERE COD_SIT = :Codigo"),
                parametros(s));
}

QString motivoNaoExcluirSituacao(BancoDados &bd, int codigo)
{
    // SitPendente is refused before any query runs; every other code depends on what
    // usosDoRegistro finds under the "SITCHEQUE" key.
    if (codigo == SitPendente)
        return QStringLiteral("Não é possível excluir a situação 1: é a situação de todo cheque novo.");
    return textoExclusaoRecusada(usosDoRegistro(bd, QStringLiteral("SITCHEQUE"), Valor(codigo)));
}

QString excluirSituacao(BancoDados &bd, int codigo)
{
    // Opened before the check so the check and the DELETE see the same data; an early return with
    // a refusal leaves t unconfirmed.
    Transacao t(bd);
    const QString motivo = motivoNaoExcluirSituacao(bd, codigo);
    if (!motivo.isEmpty())
        return motivo;
    bd.executar(QStringLiteral("DELETE FROM SitCheque WHERE COD_SIT = :Codigo"),
                Parametros().set(QStringLiteral("Codigo"), codigo));
    // Reached only after the DELETE returned; an exception from executar skips the confirmation.
    t.confirmar();
    return {};
}

int proximoCodigoOrigem(BancoDados &bd)
{
    // Same rule as proximoCodigoSituacao, applied to COD_ORI.
    return int(bd.escalar(QStringLiteral("SELECT Max(COD_ORI) FROM Origem")).inteiro()) + 1;
}

std::optional<Origem> lerOrigem(BancoDados &bd, int codigo)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_ORI, DESC_ORI, OBS_ORI FROM Origem WHERE COD_ORI = :Codigo"),
                                  Parametros().set(QStringLiteral("Codigo"), codigo));
    if (l.vazia())
        return std::nullopt;
    Origem o;
    o.codigo = int(l.valor(0, 0).inteiro());
    o.descricao = l.valor(0, 1).texto().trimmed();
    o.observacao = l.valor(0, 2).texto();
    return o;
}

void incluirOrigem(BancoDados &bd, const Origem &o)
{
    bd.executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI, OBS_ORI) VALUES (:Codigo, :Descricao, :Observacao)"),
                parametros(o));
}

void alterarOrigem(BancoDados &bd, const Origem &o)
{
    bd.executar(QStringLiteral("UPDATE Origem SET DESC_ORI = :Descricao, OBS_ORI = :Observacao WHERE COD_ORI = :Codigo"),
                parametros(o));
}

QString motivoNaoExcluirOrigem(BancoDados &bd, int codigo)
{
    // OrigemPadrao is refused up front; other codes go through usosDoRegistro under the "ORIGEM"
    // key.
    if (codigo == OrigemPadrao)
        return QStringLiteral("Não é possível excluir a origem 1: é a origem dos cheques novos.");
    return textoExclusaoRecusada(usosDoRegistro(bd, QStringLiteral("ORIGEM"), Valor(codigo)));
}

QString excluirOrigem(BancoDados &bd, int codigo)
{
    // Same pattern as excluirSituacao: check and delete in one transaction, confirmed only when no
    // reason came back.
    Transacao t(bd);
    const QString motivo = motivoNaoExcluirOrigem(bd, codigo);
    if (!motivo.isEmpty())
        return motivo;
    bd.executar(QStringLiteral("DELETE FROM Origem WHERE COD_ORI = :Codigo"),
                Parametros().set(QStringLiteral("Codigo"), codigo));
    t.confirmar();
    return {};
}

} // namespace keva
