#include "cheques/LancamentoCheque.h"

#include "../support/BancoApp.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace keva;

namespace {

using ConcorrenciaTeste = teste::TesteComBanco;

// Two workstations registering account holders at once: each new client's
// code is the largest plus one, read and written in the same write turn, so
// no code is given twice and no client is lost (on the server the turn is
// its lock; a read outside it would give two workstations the same code).
TEST_F(ConcorrenciaTeste, TwoWorkstationsRegisteringHoldersAtOnceGetDistinctCodes)
{
    const qint64 antes = bd().escalar("SELECT count(*) FROM Cliente").inteiro();
    constexpr int porEstacao = 40;
    std::unique_ptr<BancoDados> conexoes[2];
    for (auto &c : conexoes) {
        c = BancoDados::abrir(dm().NomeArquivoBd, senhaBancoDados());
        c->definirEspera(20000);
    }
    std::vector<qint64> codigos[2];
    std::string erros[2];
    std::thread estacoes[2];
    for (int e = 0; e < 2; ++e)
        estacoes[e] = std::thread([&, e] {
            try {
                for (int n = 0; n < porEstacao; ++n)
                    codigos[e].push_back(lancamento::cadastrarCorrentista(*conexoes[e], 0, QStringLiteral("Estação %1 nº %2").arg(e).arg(n)));
            } catch (const ErroBanco &erro) {
                erros[e] = erro.mensagem().toStdString();
            }
        });
    for (auto &t : estacoes) t.join();
    EXPECT_EQ(erros[0], "");
    EXPECT_EQ(erros[1], "");
    std::set<qint64> todos(codigos[0].begin(), codigos[0].end());
    todos.insert(codigos[1].begin(), codigos[1].end());
    EXPECT_EQ(todos.size(), size_t(2 * porEstacao));
    EXPECT_EQ(bd().escalar("SELECT count(*) FROM Cliente").inteiro(), antes + 2 * porEstacao);
    EXPECT_EQ(bd().escalar("SELECT count(*) FROM Cliente WHERE nome LIKE 'Estação%'").inteiro(), 2 * porEstacao);
}

// Two workstations saving new cheques of one client at once: the limit is
// read again under the write lock of each insert, so together they never
// go beyond it, and what fits is saved.
TEST_F(ConcorrenciaTeste, TwoWorkstationsNeverGoBeyondAClientsLimit)
{
    bd().executar("INSERT INTO Cliente (COD_CLI, nome, LIMITE) VALUES (900, 'Limite', :L)", {{"L", Money::fromUnits(1000)}});
    constexpr int porEstacao = 20;
    std::unique_ptr<BancoDados> conexoes[2];
    for (auto &c : conexoes) {
        c = BancoDados::abrir(dm().NomeArquivoBd, senhaBancoDados());
        c->definirEspera(20000);
    }
    int gravados[2] = {0, 0}, recusados[2] = {0, 0};
    std::string erros[2];
    std::thread estacoes[2];
    for (int e = 0; e < 2; ++e)
        estacoes[e] = std::thread([&, e] {
            try {
                for (int n = 0; n < porEstacao; ++n) {
                    lancamento::ChequeRecebido c;
                    c.codCli = 900;
                    c.banco = QStringLiteral("001");
                    c.agencia = QStringLiteral("1");
                    c.conta = QString::number(e);
                    c.numero = QString::number(n).rightJustified(6, u'0');
                    c.valor = Money::fromUnits(100);
                    c.nome = QStringLiteral("Limite");
                    const auto r = lancamento::gravarNovoNoLimite(*conexoes[e], c, true);
                    (r == lancamento::GravacaoNovo::Gravou ? gravados : recusados)[e]++;
                }
            } catch (const ErroBanco &erro) {
                erros[e] = erro.mensagem().toStdString();
            }
        });
    for (auto &t : estacoes) t.join();
    EXPECT_EQ(erros[0], "");
    EXPECT_EQ(erros[1], "");
    EXPECT_EQ(gravados[0] + gravados[1], 10);
    EXPECT_EQ(recusados[0] + recusados[1], 2 * porEstacao - 10);
    EXPECT_EQ(lancamento::getLimiteUsado(bd(), 900), Money::fromUnits(1000));
    // without limits in use nothing is refused
    lancamento::ChequeRecebido mais;
    mais.codCli = 900;
    mais.banco = QStringLiteral("001");
    mais.agencia = QStringLiteral("1");
    mais.conta = QStringLiteral("9");
    mais.numero = QStringLiteral("000001");
    mais.valor = Money::fromUnits(100);
    mais.nome = QStringLiteral("Limite");
    EXPECT_EQ(lancamento::gravarNovoNoLimite(bd(), mais, true), lancamento::GravacaoNovo::ExcedeLimite);
    EXPECT_EQ(lancamento::gravarNovoNoLimite(bd(), mais, false), lancamento::GravacaoNovo::Gravou);
    EXPECT_EQ(lancamento::gravarNovoNoLimite(bd(), mais, false), lancamento::GravacaoNovo::JaExiste);
}

} // namespace
