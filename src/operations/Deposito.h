#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace keva {

class TDM;

// Deposit of received cheques, without widgets: the listing of the deposit
// screen, its two working lists kept in order, and the batch written to the
// database. The screen keeps two std::vector<LinhaDeposito> and calls these
// routines.
namespace deposito {

// The filters of "Listar". A code of 0 is "Todas"; a range filters only
// with both of its dates.
struct Filtro {
    int codSit = 0;
    int codOri = 0;
    QString destino;            // contains, as typed (trimmed-empty: no filter)
    QDate emissaoIni, emissaoFim;
    QDate vencimentoIni, vencimentoFim;
};

// One cheque of either list.
struct LinhaDeposito {
    qint64 id = 0;
    int codSit = 0;             // as listed: the history row's origin situation
    QString nomeCli;            // Cliente.nome, right-trimmed
    QString descSit;            // SitCheque.DESC_SIT, right-trimmed
    QString banco, agencia, conta, cheque;
    QDateTime emissao, vencimento; // null when empty
    int mes = 0;                // month of the due date
    Money valor;
    QString destino;
    QString nomeCorrentista;    // Cheque.Nome, right-trimmed
};

using Lista = std::vector<LinhaDeposito>;

// The order both lists keep: due date, account holder, cheque number (the
// id last, so the order is total).
bool antes(const LinhaDeposito &a, const LinhaDeposito &b);
// Puts the row at its place in the ordered list; gives its index.
int inserirOrdenado(Lista &lista, LinhaDeposito linha);
Money total(const Lista &lista);

// The cheques that pass the filters, in the lists' order.
Lista listar(BancoDados &bd, const Filtro &f);
// The statement listar runs and its parameters (for the plan checks).
struct Consulta {
    QString sql;
    Parametros parametros;
};
Consulta montarConsulta(const Filtro &f);

// The code of a situation or origin by its description; 0 for "Todas" or a
// description not found.
int codigoSituacao(BancoDados &bd, const QString &descricao);
int codigoOrigem(BancoDados &bd, const QString &descricao);

// The first date of the due-date filter at the screen's creation: the
// earliest due date of the pending cheques, or today when there is none or
// it is later than today.
QDate primeiroVencimento(BancoDados &bd, QDate hoje);

// Whether Config.UsarRemessa is 1.
bool usarRemessa(BancoDados &bd);

// A cheque of the batch that another workstation (or another screen)
// moved or deleted after the listing: left out, the rest of the batch goes on.
struct Deixado {
    size_t posicao = 0;         // in the batch
    bool excluido = false;      // deleted, not moved
};

// What a deposit did.
struct Resultado {
    int operacao = 0;           // the batch's operation number (0: none taken)
    int depositados = 0;        // cheques moved, each with its history row
    std::optional<QString> erro;// the database's message when the batch stopped
    std::vector<size_t> pulados;// positions in the batch of the cheques left untouched (Etapas::incluir)
    std::vector<Deixado> deixados; // no longer in the situation they were listed in
};

// "Cheque 000001 - Banco 748, Agência 0101, Conta 12345 - R$ 100,00"
QString descricaoCheque(const LinhaDeposito &c);
// The words telling which cheques a batch left out ("movido por outra
// estação"); empty when none was.
QString mensagemDeixados(const Lista &lote, const std::vector<Deixado> &deixados);
// The closed-cash words, also given when the day closes during the question.
inline const QString MensagemCaixaFechado = QStringLiteral("Caixa FECHADO, não pode mais alterar/cadastrar os cheques");

// What another batch move adds to the deposit's own writes (the borderô
// links each cheque to itself).
struct Etapas {
    bool numerarOperacao = true; // false: the history rows carry no operation number
    // Under the batch's write lock, before the first cheque; an ErroBanco
    // thrown here refuses the whole batch.
    std::function<void(BancoDados &)> inicio;
    // Under the lock, before the cheque is touched; false leaves it as it is.
    std::function<bool(BancoDados &, const LinhaDeposito &)> incluir;
    // After the cheque's update and history row, all or nothing with them.
    std::function<void(BancoDados &, const LinhaDeposito &)> depois;
};

// Writes the batch, in list order: for each cheque its situation,
// destination, deposit date and change stamp, and its history row with the
// one operation number of the batch. Each cheque and its row go together;
// an error stops the batch there, the cheques before it staying deposited
// and none left half-done. A failure of the final commit leaves nothing
// deposited. codOri: the filter's origin, none for "Todas".
// Under the batch's write lock a cheque moves only while it is still in the
// situation it was listed in (LinhaDeposito::codSit); one moved or deleted
// meanwhile is left out (Resultado::deixados). The deposit also checks the
// day's cash again there: closed, the whole batch is refused.
Resultado depositar(TDM &dm, const Lista &lote, const QString &destino, int codSitDestino,
                    std::optional<int> codOri, const QDateTime &momento);
// The same batch with the extra steps of another screen.
Resultado moverLote(TDM &dm, const Lista &lote, const QString &destino, int codSitDestino,
                    std::optional<int> codOri, const QDateTime &momento, const Etapas &etapas);

} // namespace deposito
} // namespace keva
