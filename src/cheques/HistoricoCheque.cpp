#include "cheques/HistoricoCheque.h"

#include "common/values/DataHora.h"
#include "data/BancoDados.h"
#include "data/TDM.h"

namespace keva {

namespace {

// The logged-in user as stored (null when nobody is logged in).
Valor usuario(const TDM &dm)
{
    bool ok = false;
    const qint64 cod = dm.CodUsu.trimmed().toLongLong(&ok);
    return ok ? Valor(cod) : Valor();
}

} // namespace

bool precisaHistorico(const ChequeAberto &antes, const ChequeGravado &depois)
{
    if (antes.id == 0 || antes.id != depois.id)
        return false;
    // a null destination reads as empty text, as the screen shows it
    return antes.codSit != depois.codSit || antes.destino != depois.destino;
}

namespace {

// One history row and the MOVCONTA row of its operation, under a new
// operation number taken inside the caller's transaction.
int inserirHistorico(TDM &dm, qint64 idCheque, int sitOrigem, int sitDestino, const QString &destino,
                     const Valor &dataDeposito, std::optional<int> codOri, const QDateTime &quando)
{
    BancoDados &bd = dm.bd();
    Transacao t(bd);
    // taken under the write lock, so no other workstation gets the same one
    const int operacao = dm.getCodOperacaoLOG();
    const Valor codUsu = usuario(dm);
    bd.executar(QStringLiteral("INSERT INTO LogCheque (Destino, DataDeposito, COD_SIT_ORIGEM, COD_SIT_DESTINO, DataHora, "
                               "ID_CHEQUE, COD_ORI, COD_USU, COD_OPERACAO) "
                               "VALUES (:TextoDestino, :DataDeposito, :SitOrigem, :SitDestino, :DataHora, :IdCheque, :CodOri, "
                               ":CodUsu, :Operacao)"),
                Parametros()
                    .set(QStringLiteral("TextoDestino"), destino)
                    .set(QStringLiteral("DataDeposito"), dataDeposito)
                    .set(QStringLiteral("SitOrigem"), sitOrigem)
                    .set(QStringLiteral("SitDestino"), sitDestino)
                    .set(QStringLiteral("DataHora"), quando)
                    .set(QStringLiteral("IdCheque"), idCheque)
                    .set(QStringLiteral("CodOri"), codOri ? Valor(*codOri) : Valor())
                    .set(QStringLiteral("CodUsu"), codUsu)
                    .set(QStringLiteral("Operacao"), operacao));
    bd.executar(QStringLiteral("INSERT INTO MOVCONTA (COD_OPERACAO, cod_usu) VALUES (:Operacao, :CodUsu)"),
                Parametros().set(QStringLiteral("Operacao"), operacao).set(QStringLiteral("CodUsu"), codUsu));
    t.confirmar();
    return operacao;
}

} // namespace

std::optional<int> registrarHistorico(TDM &dm, const ChequeAberto &antes, const ChequeGravado &depois,
                                      const QDateTime &momento)
{
    if (!precisaHistorico(antes, depois))
        return std::nullopt;
    const QDateTime quando = momento.isValid() ? momento : agora();
    return inserirHistorico(dm, depois.id, antes.codSit, depois.codSit, depois.destino.trimmed(), Valor(quando.date()),
                            depois.codOri, quando);
}

int registrarCorrecao(TDM &dm, qint64 idCheque, int codSit, std::optional<int> codOri, const QString &texto,
                      const QDateTime &momento)
{
    // no deposit date: the row is no operation of a day, so neither the
    // custody file nor the operations list (and its undo) take it
    return inserirHistorico(dm, idCheque, codSit, codSit, texto.left(TamanhoTextoHistorico), Valor(),
                            codOri, momento.isValid() ? momento : agora());
}

} // namespace keva
