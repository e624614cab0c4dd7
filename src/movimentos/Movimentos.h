#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"
#include "movimentos/ContasPlano.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace keva {
class TDM;
}

namespace keva::movimentos {

// Movement types (MOV_TIPO).
inline constexpr int TipoTransferencia = 0;
inline constexpr int TipoEntrada = 1;
inline constexpr int TipoSaida = 2;

// The filters of the movement list. caixa 0 is "Todas"; a valor of zero
// does not filter.
struct FiltroMovimentos {
    int caixa = 0;
    QDate de;
    QDate ate;
    QString historico;
    Money valor;
};

struct Consulta {
    QString sql;
    Parametros parametros;
};

// The list: movements of the period (both days included, by date part) with
// their cash register, origin, user and account; texts trimmed; ordered by
// date and ID_MOVCONTAS.
Consulta consultaLista(const FiltroMovimentos &f);
Linhas listar(BancoDados &bd, const FiltroMovimentos &f);

// Opening balances of the cash register (of all with caixa 0) plus income
// minus expense of every movement before `de`. The text and value filters
// never apply here.
Consulta consultaSaldoInicial(int caixa);
Consulta consultaMovimentoAnterior(int caixa, QDate de);
Money saldoAnterior(BancoDados &bd, int caixa, QDate de);

struct Saldos {
    Money anterior;
    Money periodo;
    Money final;
};
// Period balance from the listed movements' totals.
Saldos calcularSaldos(Money anterior, Money totalReceita, Money totalDespesa);

// "Lançamentos no Caixa: " + caixa + " entre D1 até D2" or " em D".
QString legendaLista(const QString &caixa, QDate de, QDate ate);

// One MOVCONTAS row.
struct Movimento {
    qint64 id = 0;                    // 0: not saved yet
    std::optional<qint64> conta;      // ID_PLANOCONTAS; none is stored as null
    int tipo = TipoEntrada;
    std::optional<int> caixa;
    std::optional<int> usuario;
    QString historico;
    QString documento;
    Money entrada;
    Money saida;
    QString obs;
    std::optional<int> origem;
    QDate data;
    QDateTime lancadoEm;
};

std::optional<Movimento> lerMovimento(BancoDados &bd, qint64 id);

// What a new movement takes from the user's last movement of the same type.
struct UltimoLancamento {
    std::optional<int> origem;
    std::optional<int> caixa;
    std::optional<qint64> conta;
};
inline const QString SqlUltimoLancamento = QStringLiteral(
    " SELECT TOP 1 ID_MOVCONTAS, COD_ORI, COD_CAIXA, ID_PLANOCONTAS FROM MOVCONTAS "
    " WHERE COD_TMOV = :pTipo AND COD_USU = :CodUsuario ORDER BY ID_MOVCONTAS DESC ");
// Nothing when the user has no movement of that type. The user code is read
// as an integer, 1 when it is not a number.
std::optional<UltimoLancamento> ultimoLancamento(BancoDados &bd, int tipo, const QString &codUsu);

// The account whose "description - mask" is the (trimmed) text; empty text
// gives no account (an empty optional inside), an unknown text nothing.
std::optional<std::optional<qint64>> contaPorTexto(BancoDados &bd, const QString &texto);
QString textoDaConta(BancoDados &bd, qint64 cod);

// The user's name as the entry screens show it ("" for none).
QString nomeUsuario(BancoDados &bd, std::optional<int> codUsu);

// Every account of the chart, trimmed, for the tree.
std::vector<ContaPlano> lerContas(BancoDados &bd);

// A refused entry: the message and the field at fault.
enum class Campo { Nenhum, Caixa, Destino, Historico, Receita, Despesa, Valor, Conta };
struct Recusa {
    QString mensagem;
    Campo campo = Campo::Nenhum;
    explicit operator bool() const { return !mensagem.isEmpty(); }
};
// Checks of a new movement, in the screen's order.
Recusa validarNovo(const Movimento &m);
// Checks of a new transfer; destino is the incoming cash register.
Recusa validarTransferencia(const Movimento &saida, std::optional<int> destino);

enum class Resultado { Gravado, CaixaFechado, NaoEncontrado };

// Inserts (id 0, then id is set) or updates the movement, in one
// transaction that first checks, under the write lock, that today's cash is
// open. Throws ErroBanco.
Resultado gravar(TDM &dm, Movimento &m);
Resultado excluir(TDM &dm, qint64 id);

// A transfer: the outgoing movement on its cash register (VLRSAIDA) and the
// incoming one on `destino` (VLRENTRADA, same user, dates, type, texts), both
// without account, written all or nothing. Returns the two ids in `ids`.
Resultado transferir(TDM &dm, const Movimento &saida, int destino, std::pair<qint64, qint64> *ids = nullptr);

} // namespace keva::movimentos
