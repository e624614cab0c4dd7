#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace keva {

// The operations read back from the cheque history, without widgets: the
// history rows of a date range grouped into operations, the cheques of one
// operation, the undoing of one cheque's move, and the search of history
// rows. Only rows with a deposit date are seen.
namespace operacoes {

struct Consulta {
    QString sql;
    Parametros parametros;
};

// One operation: the history rows that agree on the deposit date, the
// destination, the destination, origin and current situations, the origin
// and the user (each with its description).
struct Operacao {
    QDateTime realizadoEm;          // latest DataHora of its rows
    int nCheques = 0;
    Money total;
    QDateTime dataDeposito;         // as stored (the details compare it whole)
    std::optional<QString> destino; // none: the rows' Destino is null
    int codSitDestino = 0;
    QString descSit;
    int codOri = 0;                 // 0: the rows have no origin
    QString descOri;
    int codSitDe = 0;               // 0 when missing
    QString descSitDe;
    int codSitAtual = 0;
    QString descSitAtual;
    std::optional<qint64> codUsu;   // none: rows without user
    QString nomeUsu;
};

// The operations whose deposit date is in [de, ate] (by day), newest first.
// Columns: RealizadoEm, NCheques, Total, DESC_SIT, Destino, DataDeposito,
// COD_SIT_DESTINO, COD_ORI, DESC_ORI, COD_SIT_DE, DESC_SIT_DE, COD_SIT_ATUAL,
// DESC_SIT_ATUAL, COD_USU, NOME_USU.
Consulta consultaOperacoes(QDate de, QDate ate);
Operacao operacaoDaLinha(const Linhas &linhas, int linha);

// The cheques of an operation (Cheque.*, DESC_SIT, DESC_ORI, ID_LOG,
// ID_CHEQUE) by due date, holder and number. An operation without user
// matches only rows without user; one with a user matches that user's rows
// and rows without user. Without origin it matches rows of any origin.
Consulta consultaDetalhes(const Operacao &op);

// Undoes the move of one history row: the cheque goes back to the row's
// origin situation, its destination becomes "Deposito Cancelado", its deposit
// date is cleared and the row is deleted, all or nothing, together with what
// the move wrote elsewhere: the borderô link of a borderô discount (its rows
// carry no operation number) and the MOVCONTA row of an entry-screen move
// (same operation number). False (nothing changed) when the row no longer
// exists; throws ErroBanco (nothing changed) on a database error, when the
// row keeps no origin situation, when it is not the cheque's latest move
// (mensagemPosterior), when the cheque is no longer in the row's destination
// situation, or when the cheque is in borderôs the history cannot tell apart.
bool desfazerMovimento(BancoDados &bd, qint64 idLog, const QDateTime &agora);
inline const QString DestinoCancelado = QStringLiteral("Deposito Cancelado");

// "Este cheque tem uma movimentação posterior (12/05/2024, Recebido → Devolvido,
// operação Nº 7): desfaça-a antes."
QString mensagemPosterior(const QDate &data, const QString &sitDe, const QString &sitPara, std::optional<qint64> operacao);

// The search of history rows. A code of 0 is "Todas"/"Todos"; empty texts
// do not filter. Bank, branch, account and number are compared as typed.
struct FiltroPesquisa {
    QDate de, ate;
    QString banco, agencia, conta, numero;
    int codOrigem = 0;
    QString nomeOrigem;
    QString destino, observacao;     // contain
    int codSitAtual = 0, codSitDe = 0, codSitPara = 0;
    QString nomeSitAtual, nomeSitDe, nomeSitPara;
    qint64 codUsuario = 0;
    QString nomeUsuario;
};
struct Pesquisa : Consulta {
    QString descricao;   // "Movimentação entre …" or "Movimentação do dia …" and the filters used
};
// Rows: Cheque.*, DataDeposito, DataHora, SitOrigem, SitDestino, DESC_ORI,
// ID_LOG, ID_CHEQUE, SitAtual, NOME_USU; no defined order.
Pesquisa montarPesquisa(const FiltroPesquisa &f);

// Remembered origin of the search: ini section "PesquisaOpe", key "CbOrigem".
inline const QString SecaoPesquisa = QStringLiteral("PesquisaOpe");

} // namespace operacoes
} // namespace keva
