// The ledger: balances of the movement list, movements and transfers as
// stored, the account tree and the trial balance, and the plans of their
// statements on MOVCONTAS.
#include "../support/BancoApp.h"
#include "../support/FalhaSimulada.h"
#include "common/values/DataHora.h"
#include "movimentos/Balancete.h"
#include "ledger/MascaraConta.h"
#include "movimentos/Movimentos.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::movimentos;
using namespace Qt::StringLiterals;

namespace {

// Builds Money from whole units, so the tables read in whole reais; amounts with cents use
// Money::fromCents instead.
Money reais(qint64 r) { return Money::fromUnits(r); }

class Livro : public teste::TesteComBanco {
protected:
    qint64 conta(const QString &masc)
    {
        return bd().escalar(u" SELECT COD_CDC FROM PLANOCONTAS WHERE MASC_CDC = :M "_s, {{u"M"_s, masc}}).inteiro();
    }
    qint64 novaConta(const QString &masc, const QString &desc)
    {
        // The level is the dot count plus one: "1" gives level 1 and "10.01" gives level 2.
        const int nivel = int(masc.count(u'.')) + 1;
        bd().executar(u" INSERT INTO PLANOCONTAS (MASC_CDC, DESC_CDC, NIVEL_CDC) VALUES (:M, :D, :N) "_s,
                      {{u"M"_s, masc}, {u"D"_s, desc}, {u"N"_s, nivel}});
        // The new row's id is what movements store as their account.
        return bd().ultimoIdInserido();
    }
    Movimento mov(int caixa, QDate data, Money entrada, Money saida, std::optional<qint64> c = {}, QString hist = u"mov"_s)
    {
        Movimento m;
        // Only a positive income makes an entry. A zero income, as on every expense here, gives
        // TipoSaida, and the transfer test sets the type itself afterwards.
        m.tipo = entrada > Money() ? TipoEntrada : TipoSaida;
        m.caixa = caixa;
        // Every movement belongs to user 1, which the last-entry test depends on.
        m.usuario = 1;
        m.historico = hist;
        m.entrada = entrada;
        m.saida = saida;
        m.conta = c;
        m.data = data;
        // The incoming leg of a transfer must carry this same timestamp.
        m.lancadoEm = agora();
        return m;
    }
    // gravar fills in the id of the movement it is given, which is why the copy's id can be
    // returned. EXPECT rather than ASSERT lets the test go on after a refused write.
    qint64 lancar(Movimento m)
    {
        EXPECT_EQ(gravar(dm(), m), Resultado::Gravado);
        return m.id;
    }
    // Saldo Anterior, Período, Final as the list screen computes them.
    Saldos saldos(const FiltroMovimentos &f)
    {
        // Only the listed rows feed the period, so the text and value filters narrow it.
        // saldoAnterior takes only the register and start date, so the earlier balance stays
        // whole.
        const Linhas l = listar(bd(), f);
        Money rec, des;
        for (int i = 0; i < l.quantidade(); ++i) {
            rec += l.valor(i, u"VLRENTRADA"_s).dinheiro();
            des += l.valor(i, u"VLRSAIDA"_s).dinheiro();
        }
        // Example for caixa 1 over March: earlier 100 + 50 - 30 = 120, period 10 - 2,50 = 7,50,
        // final 127,50.
        return calcularSaldos(saldoAnterior(bd(), f.caixa, f.de), rec, des);
    }
    const QDate d1{2026, 3, 1};
    const QDate d2{2026, 3, 31};
};

TEST_F(Livro, BalancesBeforeInAndAfterThePeriod)
{
    // The opening balance of each register counts before any movement; register 1 starts at 100
    // and register 2 at 1000.
    bd().executar(u" UPDATE MOV_CAIXA SET SALDO_INICIAL_CAIXA = :S WHERE COD_CAIXA = 1 "_s, {{u"S"_s, reais(100)}});
    bd().executar(u" UPDATE MOV_CAIXA SET SALDO_INICIAL_CAIXA = :S WHERE COD_CAIXA = 2 "_s, {{u"S"_s, reais(1000)}});
    lancar(mov(1, d1.addDays(-10), reais(50), {}));
    lancar(mov(1, d1.addDays(-1), {}, reais(30), {}, u"aluguel"_s));
    lancar(mov(1, d1, reais(10), {}, {}, u"venda balcão"_s));
    lancar(mov(1, d2, {}, Money::fromCents(250), {}, u"aluguel"_s));
    lancar(mov(2, d1.addDays(3), reais(7), {}));
    lancar(mov(1, d2.addDays(1), reais(999), {}));   // after the period: nowhere

    // Each case names a filter of register, from, to, text and value, with the three balances it
    // must give.
    struct Caso { const char *nome; FiltroMovimentos f; Money anterior, periodo, final; };
    const Caso casos[] = {
        // 100 + 50 - 30 before; 10 - 2,50 inside
        {"caixa 1", {1, d1, d2, {}, {}}, reais(120), Money::fromCents(750), Money::fromCents(12750)},
        {"one day", {1, d1, d1, {}, {}}, reais(120), reais(10), reais(130)},
        // the text filter leaves the earlier balance whole, the period only its rows
        {"histórico", {1, d1, d2, u"BALC"_s, {}}, reais(120), reais(10), reais(130)},
        {"valor", {1, d1, d2, {}, Money::fromCents(250)}, reais(120), -Money::fromCents(250), Money::fromCents(11750)},
        // "Todas": every opening balance
        {"todas", {0, d1, d2, {}, {}}, reais(1120), Money::fromCents(1450), Money::fromCents(113450)},
    };
    // "todas" adds both registers: earlier 1000 + 120 = 1120, period 10 - 2,50 + 7 = 14,50, final
    // 1134,50. The "valor" filter keeps only the 2,50 expense, so its final is 120 - 2,50 =
    // 117,50.
    for (const Caso &c : casos) {
        const Saldos s = saldos(c.f);
        EXPECT_EQ(s.anterior, c.anterior) << c.nome;
        EXPECT_EQ(s.periodo, c.periodo) << c.nome;
        EXPECT_EQ(s.final, c.final) << c.nome;
    }
}

TEST_F(Livro, ListCaptionSaysEmForOneDayAndEntreForARange)
{
    // A single day reads "em" with one date, and a range reads "entre … até" with both dates.
    EXPECT_EQ(legendaLista(u"Caixa"_s, d1, d1), u"Lançamentos no Caixa: Caixa em 01/03/2026"_s);
    EXPECT_EQ(legendaLista(u"Todas"_s, d1, d2), u"Lançamentos no Caixa: Todas entre 01/03/2026 até 31/03/2026"_s);
}

TEST_F(Livro, AMovementWithoutAccountStoresNullAndIsListed)
{
    const qint64 id = lancar(mov(1, d1, reais(5), {}));
    // Without an account, ID_PLANOCONTAS is stored as NULL rather than as a number.
    EXPECT_TRUE(bd().escalar(u" SELECT ID_PLANOCONTAS FROM MOVCONTAS WHERE ID_MOVCONTAS = :I "_s, {{u"I"_s, qlonglong(id)}}).ehNulo());
    EXPECT_EQ(listar(bd(), {1, d1, d1, {}, {}}).quantidade(), 1);
    // the reference to the chart holds: an account 0 is refused by the store
    Movimento zero = mov(1, d1, reais(5), {}, qint64(0));
    // The store's refusal comes out of gravar as an ErroBanco exception, not as a Resultado.
    EXPECT_THROW(gravar(dm(), zero), ErroBanco);
}

TEST_F(Livro, EditingAndDeletingAMovement)
{
    Movimento m = mov(1, d1, reais(5), {}, conta(u"4.1.01.01"_s));
    // The blanks around the document are dropped on write, as the read-back "NF 12" shows.
    m.documento = u"  NF 12  "_s;
    ASSERT_EQ(gravar(dm(), m), Resultado::Gravado);
    auto lido = lerMovimento(bd(), m.id);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->conta, conta(u"4.1.01.01"_s));
    EXPECT_EQ(lido->documento, u"NF 12"_s);
    EXPECT_EQ(lido->entrada, reais(5));
    // Clearing the account and writing again under the same id updates the row, storing NULL for
    // the account.
    lido->conta.reset();
    lido->entrada = reais(8);
    EXPECT_EQ(gravar(dm(), *lido), Resultado::Gravado);
    EXPECT_FALSE(lerMovimento(bd(), m.id)->conta);
    EXPECT_EQ(lerMovimento(bd(), m.id)->entrada, reais(8));
    EXPECT_EQ(excluir(dm(), m.id), Resultado::Gravado);
    EXPECT_FALSE(lerMovimento(bd(), m.id));
    // A second delete of the same id finds nothing and says so, instead of failing.
    EXPECT_EQ(excluir(dm(), m.id), Resultado::NaoEncontrado);
}

TEST_F(Livro, ClosedCashRefusesEveryWrite)
{
    const qint64 id = lancar(mov(1, d1, reais(5), {}));
    // A closed CAIXA row dated today refuses writes even though the movements are dated d1.
    bd().executar(u" INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'sim') "_s, {{u"D"_s, hoje()}});
    Movimento novo = mov(1, d1, reais(5), {});
    EXPECT_EQ(gravar(dm(), novo), Resultado::CaixaFechado);
    EXPECT_EQ(excluir(dm(), id), Resultado::CaixaFechado);
    Movimento t = mov(1, d1, {}, reais(5));
    EXPECT_EQ(transferir(dm(), t, 2), Resultado::CaixaFechado);
    // Only the movement written before the close remains.
    EXPECT_EQ(bd().escalar(u" SELECT Count(*) FROM MOVCONTAS "_s).inteiro(), 1);
}

TEST_F(Livro, ANewMovementTakesTheUsersLastOfTheSameType)
{
    // A user with no entries gets no last entry.
    EXPECT_FALSE(ultimoLancamento(bd(), TipoEntrada, u"1"_s));
    Movimento a = mov(2, d1, reais(1), {}, conta(u"4.1.01.02"_s));
    a.origem = 1;
    lancar(a);
    // An expense of the same user does not count as the last income.
    lancar(mov(1, d1, {}, reais(1), conta(u"3.1.02.01"_s)));   // another type
    const auto u = ultimoLancamento(bd(), TipoEntrada, u"abc"_s);  // not a number: user 1
    ASSERT_TRUE(u);
    EXPECT_EQ(u->caixa, 2);
    EXPECT_EQ(u->conta, conta(u"4.1.01.02"_s));
    EXPECT_EQ(u->origem, 1);
    // User 7 has written nothing, so there is no last entry.
    EXPECT_FALSE(ultimoLancamento(bd(), TipoEntrada, u"7"_s));
}

TEST_F(Livro, AccountTextFindsTheAccount)
{
    // The text is the description, " - ", then the mask. The lookup trims blanks and finds the
    // account again.
    EXPECT_EQ(textoDaConta(bd(), conta(u"4.1.01.01"_s)), u"Vendas de Mercadorias a Vista - 4.1.01.01"_s);
    EXPECT_EQ(contaPorTexto(bd(), u" Vendas de Mercadorias a Vista - 4.1.01.01 "_s), std::optional<qint64>(conta(u"4.1.01.01"_s)));
    // Blank text is answered, but with no account. An unknown mask such as "9.9" gets no answer at
    // all.
    const auto vazio = contaPorTexto(bd(), u"  "_s);
    ASSERT_TRUE(vazio);
    EXPECT_FALSE(*vazio);
    EXPECT_FALSE(contaPorTexto(bd(), u"Vendas - 9.9"_s));
}

TEST_F(Livro, EntryChecksInTheScreensOrder)
{
    Movimento ok = mov(1, d1, reais(1), {});
    // Each case changes one field of a valid movement and names the message and field the refusal
    // must point at.
    struct Caso { const char *nome; std::function<void(Movimento &)> mudar; const char *msg; Campo campo; };
    const Caso casos[] = {
        {"ok", [](Movimento &) {}, "", Campo::Nenhum},
        {"sem caixa", [](Movimento &m) { m.caixa.reset(); m.historico.clear(); }, "Informe o Caixa", Campo::Caixa},
        {"sem histórico", [](Movimento &m) { m.historico = u"  "_s; }, "Informe o Histórico", Campo::Historico},
        {"receita 0", [](Movimento &m) { m.entrada = Money(); }, "Informe a Receita", Campo::Receita},
        {"despesa 0", [](Movimento &m) { m.tipo = TipoSaida; m.saida = -reais(1); }, "Informe a Despesa", Campo::Despesa},
    };
    // "sem caixa" also clears the history but must still report the register, so the register is
    // checked before the history. A negative expense counts as no expense.
    for (const Caso &c : casos) {
        Movimento m = ok;
        c.mudar(m);
        const Recusa r = validarNovo(m);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.msg)) << c.nome;
        EXPECT_EQ(r.campo, c.campo) << c.nome;
    }
    Movimento t = mov(1, d1, {}, reais(1));
    // A valid transfer gives an empty refusal.
    EXPECT_FALSE(validarTransferencia(t, 2));
    EXPECT_EQ(validarTransferencia(t, std::nullopt).campo, Campo::Destino);
    EXPECT_EQ(validarTransferencia(t, 1).mensagem, u"A conta ou Origem de destino deve ser diferente"_s);
    t.saida = Money();
    // A transfer without an amount asks for the "Receita", whatever side the movement is on.
    EXPECT_EQ(validarTransferencia(t, 2).mensagem, u"Informe a Receita"_s);
}

TEST_F(Livro, ATransferMovesMoneyBetweenRegistersAndCancelsOutInTodas)
{
    Movimento t = mov(1, d1, {}, reais(200), conta(u"3.1.02.01"_s), u"depósito"_s);
    t.tipo = TipoSaida;
    t.documento = u"DOC 1"_s;
    std::pair<qint64, qint64> ids;
    // ids receives the outgoing leg first and the incoming leg second.
    ASSERT_EQ(transferir(dm(), t, 2, &ids), Resultado::Gravado);
    EXPECT_EQ(saldos({1, d1, d1, {}, {}}).final, -reais(200));
    EXPECT_EQ(saldos({2, d1, d1, {}, {}}).final, reais(200));
    // Over both registers the two legs cancel out: -200 + 200 = 0.
    EXPECT_EQ(saldos({0, d1, d1, {}, {}}).periodo, Money());
    const auto entra = lerMovimento(bd(), ids.second);
    ASSERT_TRUE(entra);
    EXPECT_EQ(entra->caixa, 2);
    EXPECT_EQ(entra->entrada, reais(200));
    EXPECT_EQ(entra->historico, u"depósito"_s);
    EXPECT_EQ(entra->documento, u"DOC 1"_s);
    // The incoming leg keeps the outgoing leg's type, although it holds an income.
    EXPECT_EQ(entra->tipo, TipoSaida);
    EXPECT_EQ(entra->lancadoEm, t.lancadoEm);
    // neither leg has an account, so the trial balance never shows them
    EXPECT_FALSE(lerMovimento(bd(), ids.first)->conta);
    EXPECT_FALSE(entra->conta);
    EXPECT_TRUE(calcularBalancete(bd(), d1, d2, 0).empty());
}

TEST_F(Livro, ATransferThatFailsBetweenItsTwoWritesLeavesNeither)
{
    // the store refuses the incoming leg, after the outgoing one is written
    teste::criarFalha(bd(), u"CREATE TRIGGER falha_entrada BEFORE INSERT ON MOVCONTAS WHEN NEW.VLRENTRADA > 0 "
                  u"BEGIN SELECT RAISE(ABORT, 'entrada recusada'); END"_s);
    Movimento t = mov(1, d1, {}, reais(200));
    // Both legs are written as one unit, so the refused incoming leg also undoes the outgoing one,
    // leaving zero rows.
    EXPECT_THROW(transferir(dm(), t, 2), ErroBanco);
    EXPECT_EQ(bd().escalar(u" SELECT Count(*) FROM MOVCONTAS "_s).inteiro(), 0);
}

TEST_F(Livro, TrialBalanceOfAnIncomeOnALeafAccount)
{
    const qint64 vista = conta(u"4.1.01.01"_s);
    lancar(mov(1, d1, reais(100), {}, vista));
    // Each line is an account, and the 100 on the leaf is added up through every ancestor mask.
    const auto linhas = calcularBalancete(bd(), d1, d2, 0);
    QStringList mascaras;
    for (const auto &l : linhas) {
        mascaras << l.masc;
        EXPECT_EQ(l.saldoAnterior, Money()) << l.masc.toStdString();
        EXPECT_EQ(l.entradas, reais(100)) << l.masc.toStdString();
        EXPECT_EQ(l.saida, Money()) << l.masc.toStdString();
        EXPECT_EQ(l.saldo, reais(100)) << l.masc.toStdString();
    }
    // The lines come out root first, down to the leaf that was used.
    EXPECT_EQ(mascaras, (QStringList{u"4"_s, u"4.1"_s, u"4.1.01"_s, u"4.1.01.01"_s}));
    EXPECT_EQ(linhas.front().nivel, 1);
    EXPECT_EQ(linhas.back().conta, u"Vendas de Mercadorias a Vista"_s);
}

TEST_F(Livro, TrialBalancePeriodEndsRegistersAndTheMaskPrefixWithoutADot)
{
    const qint64 um = novaConta(u"1"_s, u"ATIVO"_s);
    const qint64 dez = novaConta(u"10.01"_s, u"Outro grupo"_s);
    const qint64 sal = conta(u"3.1.01.01"_s);
    lancar(mov(1, d1.addDays(-1), {}, reais(40), sal));   // the day before: only before the period
    lancar(mov(1, d2, {}, reais(15), sal));               // the end date: inside
    lancar(mov(1, d2.addDays(1), {}, reais(1000), sal));  // after: nowhere
    lancar(mov(2, d1, {}, reais(7), sal));                // another register
    lancar(mov(1, d1, reais(3), {}, dez));
    lancar(mov(1, d1, reais(2), {}, um));

    // Register 1 only, so the 7 spent in register 2 does not count here.
    const auto linhas = calcularBalancete(bd(), d1, d2, 1);
    const auto linha = [&](const QString &m) -> const LinhaBalancete * {
        for (const auto &l : linhas)
            if (l.masc == m) return &l;
        return nullptr;
    };
    ASSERT_TRUE(linha(u"3.1.01.01"_s));
    EXPECT_EQ(linha(u"3.1.01.01"_s)->saldoAnterior, -reais(40));
    EXPECT_EQ(linha(u"3.1.01.01"_s)->saida, reais(15));
    // The closing balance is the earlier balance minus the period's expense: -40 - 15 = -55. The
    // parent "3" shows the same total.
    EXPECT_EQ(linha(u"3.1.01.01"_s)->saldo, -reais(55));
    EXPECT_EQ(linha(u"3"_s)->saldo, -reais(55));
    // "1" covers "10.01" too: the pattern has no dot after the mask
    ASSERT_TRUE(linha(u"1"_s));
    // The 2 on "1" plus the 3 on "10.01" give 5.
    EXPECT_EQ(linha(u"1"_s)->entradas, reais(5));
    EXPECT_EQ(linha(u"10.01"_s)->entradas, reais(3));
    // With no income in register 1, mask "4" has no line at all.
    EXPECT_FALSE(linha(u"4"_s));

    // all registers: the other register's expense counts
    EXPECT_EQ(calcularBalancete(bd(), d1, d2, 0).back().masc, u"3.1.01.01"_s);
    // Over all registers the period's expense is 15 + 7 = 22.
    for (const auto &l : calcularBalancete(bd(), d1, d2, 0))
        if (l.masc == u"3.1.01.01"_s) EXPECT_EQ(l.saida, reais(22));
}

TEST(ContasPlano, TreeFromTheMasks)
{
    const std::vector<ContaPlano> contas{
        {1, u"4"_s, u"RECEITAS"_s, 1},          {2, u"4.1"_s, u"RECEITAS OPERACIONAIS"_s, 2},
        {3, u"4.1.01"_s, u"VENDAS"_s, 3},         {4, u"4.1.01.06"_s, u"Treinamentos"_s, 4},
        {5, u"4.1.01.06.01"_s, u"Locação"_s, 5},  {6, u"4.1.01.01"_s, u"Balcão"_s, 4},
        {7, u"3"_s, u"CUSTOS"_s, 1},               {8, u"3.9.01"_s, u"sem pai"_s, 3},
        {9, u"41"_s, u"quarenta e um"_s, 2},       {10, u"4.10"_s, u"Dez"_s, 2},
    };
    // Roots and children are ordered by description: CUSTOS before RECEITAS, "Dez" before
    // "RECEITAS OPERACIONAIS", "Balcão" before "Treinamentos". An account whose parent mask is
    // absent, such as 3.9.01 or 41, appears nowhere.
    const auto raizes = montarArvore(contas);
    ASSERT_EQ(raizes.size(), 2u);
    EXPECT_EQ(raizes[0].conta.masc, u"3"_s);  // by description
    EXPECT_TRUE(raizes[0].filhos.empty());    // 3.9.01 has no 3.9 to hang on
    const NoConta &r = raizes[1];
    ASSERT_EQ(r.filhos.size(), 2u);           // 4.1 and 4.10, never 41
    EXPECT_EQ(r.filhos[0].conta.masc, u"4.10"_s);
    const NoConta &vendas = r.filhos[1].filhos.at(0);
    ASSERT_EQ(vendas.filhos.size(), 2u);
    EXPECT_EQ(vendas.filhos[0].conta.masc, u"4.1.01.01"_s);
    EXPECT_EQ(vendas.filhos[1].filhos.at(0).conta.masc, u"4.1.01.06.01"_s);

    // The prefix test is plain text: "4.10" starts with "4.1", and a trailing blank on the prefix
    // is ignored. Even so, the tree hangs 4.10 under 4 and not under 4.1.
    EXPECT_TRUE(mascara::mascaraComecaCom(u"4.10"_s, u"4.1"_s));
    EXPECT_TRUE(mascara::mascaraComecaCom(u"4.1.01"_s, u"4.1 "_s));
    EXPECT_FALSE(mascara::mascaraComecaCom(u"4.1"_s, u"4.1.01"_s));
}

// The engine's plan of a statement, one line per step.
QStringList plano(BancoDados &bd, QString sql, const Parametros &p)
{
    // "SELECT TOP n" is rewritten to a trailing LIMIT before the statement is planned. For
    // example, "SELECT TOP 1 X FROM T" becomes "SELECT X FROM T LIMIT 1".
    static const QRegularExpression top(u"^\\s*SELECT\\s+TOP\\s+(\\d+)\\s"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (m.hasMatch()) sql = u"SELECT "_s + sql.mid(m.capturedEnd()) + u" LIMIT "_s + m.captured(1);
    const Linhas l = bd.consultar(u"EXPLAIN QUERY PLAN "_s + sql, p);
    QStringList passos;
    // Each row of the query plan has its text in the "detail" column.
    for (int i = 0; i < l.quantidade(); ++i) passos << l.valor(i, u"detail"_s).texto();
    return passos;
}

TEST_F(Livro, StatementsOnMovementsAreSeeks)
{
    SO_NO_ARQUIVO();
    struct Caso { const char *nome; Consulta c; const char *indice; bool soIndice; bool semOrdenacao; };
    Consulta ultimo{SqlUltimoLancamento, {{u"pTipo"_s, 1}, {u"CodUsuario"_s, 1}}};
    const Caso casos[] = {
        {"lista, todas", consultaLista({0, d1, d2, u"x"_s, reais(1)}), "IX_MovContas_Data", false, false},
        {"lista, caixa", consultaLista({1, d1, d2, {}, {}}), "IX_MovContas_Caixa", false, false},
        {"anterior, todas", consultaMovimentoAnterior(0, d1), "IX_MovContas_Data", true, false},
        {"anterior, caixa", consultaMovimentoAnterior(1, d1), "IX_MovContas_Caixa", true, false},
        {"balancete, todas", consultaSomas(d1, d2, 0), "IX_MovContas_Plano", true, true},
        {"balancete, caixa", consultaSomas(d1, d2, 1), "IX_MovContas_Plano", true, true},
        {"último lançamento", ultimo, "IX_MovContas_Usuario", false, true},
    };
    for (const Caso &c : casos) {
        const QStringList p = plano(bd(), c.c.sql, c.c.parametros);
        // This is the first plan step that names MOVCONTAS. If no step names it, the step is empty
        // and the SEARCH check fails.
        const QString movcontas = p.filter(u"MOVCONTAS"_s).value(0);
        // SEARCH means MOVCONTAS is reached by an index seek, not by a SCAN of the table.
        EXPECT_TRUE(movcontas.startsWith(u"SEARCH"_s)) << c.nome << ": " << p.join(u" | "_s).toStdString();
        EXPECT_TRUE(movcontas.contains(QLatin1String(c.indice))) << c.nome << ": " << p.join(u" | "_s).toStdString();
        // COVERING means the index alone answers, with no read of the table rows.
        if (c.soIndice) EXPECT_TRUE(movcontas.contains(u"COVERING"_s)) << c.nome;
        // A TEMP B-TREE in the plan is a separate sort step, which these statements must avoid.
        if (c.semOrdenacao) EXPECT_FALSE(p.join(u" "_s).contains(u"TEMP B-TREE"_s)) << c.nome << ": " << p.join(u" | "_s).toStdString();
    }
}

} // namespace
