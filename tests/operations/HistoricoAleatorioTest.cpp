// Long random replay, opt-in (KEVA_TESTE_LONGO=1, or the number of steps):
// two workstations, each with its own connection and its own lists made
// earlier, interleave deposits, borderô discounts, discount lots, returns,
// undos, deletions and new cheques; after every step the history, the links,
// the operation numbers and the money must still agree.
#include "cheques/LancamentoCheque.h"
#include "common/values/DataHora.h"
#include "operations/Bordero.h"
#include "operations/DescontoCheques.h"
#include "operations/Deposito.h"
#include "operations/Operacoes.h"

#include "../support/BancoApp.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace keva;

namespace {

int passosPedidos()
{
    if (!qEnvironmentVariableIsSet("KEVA_TESTE_LONGO"))
        return 0;
    const int n = qEnvironmentVariableIntValue("KEVA_TESTE_LONGO");
    return n > 100 ? n : 10000;
}

struct Estacao {
    std::unique_ptr<TDM> dm;
    deposito::Lista lista;            // listed earlier, maybe stale
    desconto::ListaDesconto descontos; // read earlier, maybe stale
};

class HistoricoAleatorio : public teste::TesteComBanco {
protected:
    qint64 escalar(const QString &sql) { return bd().escalar(sql).inteiro(); }

    // The invariants; the first broken one, or empty.
    QString violacao()
    {
        // every cheque's situation is its latest history row's destination,
        // or its first situation when it has none
        const Linhas l = bd().consultar(QStringLiteral(
            "SELECT Cheque.ID, Cheque.cod_sit, (SELECT L.COD_SIT_DESTINO FROM LogCheque L WHERE L.ID_CHEQUE = Cheque.ID "
            "AND L.ID_LOG = (SELECT Max(M.ID_LOG) FROM LogCheque M WHERE M.ID_CHEQUE = Cheque.ID)) AS Ultima FROM Cheque"));
        for (int i = 0; i < l.quantidade(); ++i) {
            const qint64 id = l.valor(i, 0).inteiro();
            const qint64 sit = l.valor(i, 1).inteiro();
            const qint64 esperado = l.valor(i, 2).ehNulo() ? primeira_.at(id) : l.valor(i, 2).inteiro();
            if (sit != esperado)
                return QStringLiteral("cheque %1 em %2, histórico diz %3").arg(id).arg(sit).arg(esperado);
        }
        // each link is a standing borderô move: links and unnumbered rows pair up
        const Linhas k = bd().consultar(QStringLiteral(
            "SELECT Cheque.ID, (SELECT Count(*) FROM BorderoDet B WHERE B.ID_CHEQUE = Cheque.ID) AS Links,"
            " (SELECT Count(*) FROM LogCheque L WHERE L.ID_CHEQUE = Cheque.ID AND L.COD_OPERACAO IS NULL) AS Moves FROM Cheque"));
        for (int i = 0; i < k.quantidade(); ++i)
            if (k.valor(i, 1).inteiro() != k.valor(i, 2).inteiro())
                return QStringLiteral("cheque %1: %2 links, %3 descontos em borderô")
                    .arg(k.valor(i, 0).inteiro()).arg(k.valor(i, 1).inteiro()).arg(k.valor(i, 2).inteiro());
        // a borderô link names a cheque that is where that discount left it or moved on by a later row
        if (escalar(QStringLiteral("SELECT Count(*) FROM BorderoDet WHERE ID_CHEQUE NOT IN (SELECT ID FROM Cheque)")) != 0)
            return QStringLiteral("link sem cheque");
        // one batch per operation number (each batch has a destination of its own)
        const qint64 misturados = escalar(QStringLiteral(
            "SELECT Count(*) FROM (SELECT COD_OPERACAO FROM LogCheque WHERE COD_OPERACAO IS NOT NULL"
            " GROUP BY COD_OPERACAO HAVING Count(DISTINCT Destino) > 1) AS X"));
        if (misturados != 0)
            return QStringLiteral("%1 números de operação com mais de um lote").arg(misturados);
        // money changes only by a recorded move: created minus deleted
        const Linhas t = bd().consultar(QStringLiteral("SELECT Count(*), Sum(Valor) FROM Cheque"));
        if (t.valor(0, 0).inteiro() != qint64(valores_.size()))
            return QStringLiteral("%1 cheques, esperados %2").arg(t.valor(0, 0).inteiro()).arg(valores_.size());
        Money soma;
        for (const auto &[id, v] : valores_)
            soma += v;
        if ((t.valor(0, 1).ehNulo() ? Money() : t.valor(0, 1).dinheiro()) != soma)
            return QStringLiteral("soma dos valores mudou");
        return {};
    }

    qint64 novoCheque(BancoDados &bd, std::mt19937 &rng)
    {
        lancamento::ChequeRecebido c;
        c.banco = QStringLiteral("748");
        c.agencia = QStringLiteral("0101");
        c.conta = QStringLiteral("12345");
        c.numero = QString::number(++numero_).rightJustified(6, u'0');
        c.valor = Money::fromCents(qint64(rng() % 100000) + 1);
        c.codSit = 1;
        c.codOri = 1;
        c.nome = QStringLiteral("Ana");
        c.vencimento = QDate(2024, 6, 1).addDays(int(rng() % 60));
        if (!lancamento::gravarNovo(bd, c))
            return 0;
        primeira_[c.id] = 1;
        valores_[c.id] = *c.valor;
        return c.id;
    }

    std::map<qint64, qint64> primeira_;
    std::map<qint64, Money> valores_;
    int numero_ = 0;
};

TEST_F(HistoricoAleatorio, TwoWorkstationsReplayingRandomOperationsKeepTheHistoryTrue)
{
    const int passos = passosPedidos();
    if (passos == 0)
        GTEST_SKIP() << "opt-in: set KEVA_TESTE_LONGO=1 (or the number of steps)";
    const unsigned semente = qEnvironmentVariableIsSet("KEVA_SEMENTE") ? unsigned(qEnvironmentVariableIntValue("KEVA_SEMENTE"))
                                                                      : std::random_device{}();
    std::mt19937 rng(semente);
    SCOPED_TRACE("KEVA_SEMENTE=" + std::to_string(semente));

    Estacao est[2];
    for (Estacao &e : est) {
        e.dm = std::make_unique<TDM>(app().pasta());
        ASSERT_TRUE(e.dm->DataModuleCreate());
        e.dm->CodUsu = QStringLiteral("1");
        e.dm->bd().definirEspera(60000);
    }
    for (int b = 1; b <= 3; ++b) {
        bordero::Dados d = bordero::novo(bd(), b, QDate(2024, 5, 1));
        bordero::gravar(bd(), d, true);
    }
    for (int i = 0; i < 30; ++i)
        novoCheque(bd(), rng);

    QDateTime momento = dataHora(QDate(2024, 5, 10), QTime(8, 0));
    int lote = 0;
    std::map<std::string, int> contagem;
    for (int passo = 0; passo < passos; ++passo) {
        Estacao &e = est[rng() % 2];
        BancoDados &bd2 = e.dm->bd();
        momento = momento.addSecs(37);
        const int sit = int(rng() % 3) + 1;
        auto escolhidos = [&](const deposito::Lista &l) {
            deposito::Lista r;
            for (const auto &c : l)
                if (rng() % 3 == 0)
                    r.push_back(c);
            return r;
        };
        const QString destino = QStringLiteral("Lote %1").arg(++lote);
        std::string op;
        try {
            switch (rng() % 9) {
            case 0: // list again
                op = "listar";
                e.lista = deposito::listar(bd2, deposito::Filtro{.codSit = sit, .codOri = 0});
                break;
            case 1: case 2: { // deposit or return from the (maybe stale) list
                op = "depositar";
                int para = int(rng() % 3) + 1;
                deposito::Lista lote2 = escolhidos(e.lista);
                std::erase_if(lote2, [&](const auto &c) { return c.codSit == para; });
                deposito::depositar(*e.dm, lote2, destino, para, std::nullopt, momento);
                break;
            }
            case 3: { // borderô discount
                op = "bordero";
                deposito::Lista lote2 = escolhidos(e.lista);
                std::erase_if(lote2, [](const auto &c) { return c.codSit == 2; });
                bordero::descontar(*e.dm, lote2, int(rng() % 3) + 1, destino, 2, std::nullopt, momento);
                break;
            }
            case 4: { // discount lot from a list read earlier
                op = "desconto";
                if (e.descontos.empty() || rng() % 2 == 0) {
                    QList<qint64> ids;
                    for (const auto &[id, v] : valores_)
                        if (rng() % 4 == 0)
                            ids << id;
                    e.descontos = desconto::carregarCheques(bd2, ids);
                }
                if (rng() % 2)
                    desconto::limparDadosDoLote(e.descontos);
                desconto::gerarValores(e.descontos, QDate(2024, 5, 10), double(rng() % 5));
                desconto::salvar(bd2, e.descontos);
                break;
            }
            case 5: case 6: { // undo a random history row
                op = "desfazer";
                const Linhas l = bd2.consultar(QStringLiteral("SELECT ID_LOG FROM LogCheque"));
                if (!l.vazia())
                    operacoes::desfazerMovimento(bd2, l.valor(int(rng() % unsigned(l.quantidade())), 0).inteiro(), momento);
                break;
            }
            case 7: { // delete a cheque (refused while linked to a borderô)
                op = "excluir";
                if (valores_.empty())
                    break;
                auto it = valores_.begin();
                std::advance(it, rng() % valores_.size());
                const qint64 id = it->first;
                lancamento::excluirCheque(bd2, id);
                valores_.erase(id);
                primeira_.erase(id);
                break;
            }
            default:
                op = "novo";
                novoCheque(bd2, rng);
            }
        } catch (const ErroBanco &) {
            op += " recusado"; // a refusal writes nothing: the checks below prove it
        }
        ++contagem[op];
        const QString v = violacao();
        ASSERT_TRUE(v.isEmpty()) << "passo " << passo << " (" << op << "): " << v.toStdString();
    }
    for (const auto &[op, n] : contagem)
        std::cout << op << ": " << n << '\n';
}

} // namespace
