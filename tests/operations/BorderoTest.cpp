// Borderôs: the proposal of a new one, the totals recomputed for printing and
// the discount of a batch linked to a borderô, against a real database.
#include "operations/Bordero.h"
#include "cheques/LancamentoCheque.h"
#include "operations/Operacoes.h"

#include "../support/BancoApp.h"
#include "common/values/DataHora.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace keva::bordero;

namespace {

// Parses money text in the local format used throughout the tests ("1.000,25", "9,99"); every
// literal passed here is well formed, so the parsed value is taken directly.
Money m(const char *texto) { return Money::parse(QString::fromLatin1(texto)).value(); }

// A fixed "now" handed to every discount and undo, so the history rows can be compared exactly;
// its date part alone becomes the deposit date.
const QDateTime Momento = dataHora(QDate(2024, 5, 10), QTime(14, 30, 5));

// Fixture on a real database: each test starts from the base SetUp and then adds only the rows it
// needs.
class Bordero : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // The user code every move is recorded under; the discount test reads it back as COD_USU 1
        // in the history.
        dm().CodUsu = QStringLiteral("1");
    }

    // Inserts a cheque at one fixed bank, agency and account, in situation 1 and origin 1, and
    // returns its new ID. Situation 1 is the one pendentes() lists, so each cheque made here joins
    // the next batch unless it is moved first.
    qint64 cheque(const char *numero, QDate vencimento, const char *valor = "100,00")
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, Vencimento, Valor, cod_sit, COD_ORI) "
                                     "VALUES ('104', '0631', '98765', :N, 'Ana', :V, :Valor, 1, 1)"),
                      Parametros()
                          .set(QStringLiteral("N"), QString::fromLatin1(numero))
                          .set(QStringLiteral("V"), vencimento)
                          .set(QStringLiteral("Valor"), m(valor)));
        return bd().ultimoIdInserido();
    }
    // A borderô with every operation field and rate distinct, marked by `marca`.
    Dados completo(int cod, const QString &marca)
    {
        Dados d;
        d.cod = cod;
        d.descricao = QStringLiteral("Borderô de ") + marca;
        d.tac = 2;
        d.cidade = QStringLiteral("Cidade ") + marca;
        d.agencia = QStringLiteral("0631");
        d.operacao = QStringLiteral("Op") + marca;
        d.cedente = QStringLiteral("Ced") + marca;
        d.cedenteDV = QStringLiteral("7");
        d.carteira = QStringLiteral("Cart") + marca;
        d.titulo = QStringLiteral("Tit") + marca;
        d.devedor = QStringLiteral("Devedor ") + marca;
        d.responsavel = QStringLiteral("Resp ") + marca;
        d.cnpj = QStringLiteral("11.222.333/0001-81");
        for (size_t i = 0; i < d.taxas.size(); ++i)
            d.taxas[i] = Money::fromCents(qint64(100 * cod + i));
        d.dtMov = QDate(2024, 1, cod);
        return d;
    }
    // Writes a link row directly, without a move or history row, to stand for links made outside
    // descontar.
    void ligar(int cod, qint64 id)
    {
        bd().executar(QStringLiteral("INSERT INTO BorderoDet (COD_BOR, ID_CHEQUE) VALUES (:B, :I)"),
                      {{QStringLiteral("B"), cod}, {QStringLiteral("I"), id}});
    }
    // Cheques in situation 1 as a discount batch; the positions in Resultado::pulados and deixados
    // index into this list.
    deposito::Lista pendentes() { return deposito::listar(bd(), deposito::Filtro{.codSit = 1}); }
    qint64 contar(const QString &sql) { return bd().escalar(sql).inteiro(); }
    int situacao(qint64 id)
    {
        return int(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), id}}).inteiro());
    }
    qint64 links(qint64 id)
    {
        return bd().escalar(QStringLiteral("SELECT Count(*) FROM BorderoDet WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), id}}).inteiro();
    }
    qint64 logs(qint64 id)
    {
        return bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), id}}).inteiro();
    }
};

// Numbers below 100 are zero-padded to three digits; longer numbers are kept whole, as 1234 shows.
TEST(BorderoDescricao, TheNumberHasAtLeastThreeDigits)
{
    const std::pair<int, const char *> casos[] = {{1, "Borderô 001"}, {7, "Borderô 007"}, {42, "Borderô 042"},
                                                  {999, "Borderô 999"}, {1234, "Borderô 1234"}};
    for (const auto &[n, texto] : casos)
        EXPECT_EQ(descricaoProposta(n), QString::fromUtf8(texto));
}

// On an empty table the next and the last number are both 1; after borderô 1 is saved only the
// next number advances.
TEST_F(Bordero, TheFirstBorderoEverIsNumberOneWithNothingToCopy)
{
    EXPECT_EQ(proximoNumero(bd()), 1);
    EXPECT_EQ(ultimoNumero(bd()), 1);
    EXPECT_FALSE(existe(bd(), 1));
    const Dados d = novo(bd(), 1, QDate(2024, 5, 10));
    EXPECT_EQ(d.cod, 1);
    EXPECT_EQ(d.descricao, QStringLiteral("Borderô 001"));
    EXPECT_EQ(d.dtMov, QDate(2024, 5, 10));
    // With no earlier borderô to copy from, text fields come back empty and the optional rate and
    // TAC come back unset.
    EXPECT_TRUE(d.cidade.isEmpty());
    EXPECT_FALSE(d.tac);
    EXPECT_FALSE(d.taxas[0]);

    // The flag true inserts a new row; later tests pass false to update an existing one.
    gravar(bd(), d, true);
    EXPECT_EQ(proximoNumero(bd()), 2);
    EXPECT_EQ(ultimoNumero(bd()), 1);
    const auto lido = ler(bd(), 1);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->descricao, QStringLiteral("Borderô 001"));
    EXPECT_EQ(lido->dtMov, QDate(2024, 5, 10));
}

// Every operation field and rate comes from the borderô with the largest
// number other than the new one; description, date and totals do not.
TEST_F(Bordero, ANewBorderoCopiesTheLatestOther)
{
    // Borderôs 3 and 5 exist, so a proposal for 4 or 6 copies from 5, the largest number that is
    // not the one proposed.
    gravar(bd(), completo(3, QStringLiteral("três")), true);
    Dados cinco = completo(5, QStringLiteral("cinco"));
    cinco.nCheque = 9; // stored by the totals only, never copied
    gravar(bd(), cinco, true);

    // 4 lies between the saved numbers and 6 above them; both copy from 5, so the source is the
    // largest other number and not the one just below.
    for (const int novoCod : {4, 6}) {
        const Dados d = novo(bd(), novoCod, QDate(2024, 5, 10));
        Dados esperado = completo(5, QStringLiteral("cinco"));
        esperado.cod = novoCod;
        esperado.descricao = descricaoProposta(novoCod);
        esperado.dtMov = QDate(2024, 5, 10);
        SCOPED_TRACE(novoCod);
        EXPECT_EQ(d.descricao, esperado.descricao);
        EXPECT_EQ(d.dtMov, esperado.dtMov);
        EXPECT_EQ(d.tac, esperado.tac);
        EXPECT_EQ(d.nCheque, 0);
        // Pairs of (proposed, expected) so the loop below checks each text field with the same
        // assertion.
        const QString campos[][2] = {{d.cidade, esperado.cidade},       {d.agencia, esperado.agencia},
                                     {d.operacao, esperado.operacao},   {d.cedente, esperado.cedente},
                                     {d.cedenteDV, esperado.cedenteDV}, {d.carteira, esperado.carteira},
                                     {d.titulo, esperado.titulo},       {d.devedor, esperado.devedor},
                                     {d.responsavel, esperado.responsavel}, {d.cnpj, esperado.cnpj}};
        for (const auto &c : campos)
            EXPECT_EQ(c[0], c[1]);
        EXPECT_EQ(d.taxas, esperado.taxas);
    }
    // borderô 5 itself, proposed again (its row deleted meanwhile elsewhere): from 3
    EXPECT_EQ(novo(bd(), 5, QDate(2024, 5, 10)).cidade, QStringLiteral("Cidade três"));
}

// Saving with false updates the row in place, cleared optional values included; deleting is
// refused while any cheque is still linked.
TEST_F(Bordero, SavingChangesAndDeletingWhileNoChequeIsLinked)
{
    Dados d = completo(2, QStringLiteral("a"));
    gravar(bd(), d, true);
    d.cidade = QStringLiteral("Recife");
    // Clearing an optional rate and the TAC must store them as unset, not as zero; rate 8 keeps
    // 100 × 2 + 8 = 208 cents.
    d.taxas[9].reset();
    d.tac.reset();
    gravar(bd(), d, false);
    const auto lido = ler(bd(), 2);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->cidade, QStringLiteral("Recife"));
    EXPECT_FALSE(lido->taxas[9]);
    EXPECT_EQ(lido->taxas[8], Money::fromCents(208));
    EXPECT_FALSE(lido->tac);

    const qint64 a = cheque("000001", QDate(2024, 6, 1));
    ligar(2, a);
    // The refusal surfaces as ErroBanco and leaves the borderô in place.
    EXPECT_THROW(excluir(bd(), 2), ErroBanco) << "a borderô with cheques is refused by the database";
    EXPECT_TRUE(existe(bd(), 2));
    bd().executar(QStringLiteral("DELETE FROM BorderoDet"));
    excluir(bd(), 2);
    EXPECT_FALSE(existe(bd(), 2));
}

// Printing ignores the stored totals: it counts and sums the linked cheques again, writes the
// result back, and lists rows by due date.
TEST_F(Bordero, PrintingRecomputesTheTotalsAndListsByDueDate)
{
    Dados d = completo(1, QStringLiteral("x"));
    d.nCheque = 7;
    d.valorTotal = m("1,00");
    gravar(bd(), d, true);
    // Forces stale totals into the table whatever gravar stored, so the later reads can only show
    // recomputed values.
    bd().executar(QStringLiteral("UPDATE Bordero SET NCheque = 7, ValorTotal = :V"), {{QStringLiteral("V"), m("1,00")}});
    const qint64 tarde = cheque("000002", QDate(2024, 7, 1), "250,50");
    // Linked after "tarde" yet due earlier, so it must come first in the printed rows; the totals
    // become 2 cheques and 1.000,25 + 250,50 = 1.250,75.
    const qint64 cedo = cheque("000001", QDate(2024, 6, 1), "1.000,25");
    // The unlinked 9,99 cheque must stay out of both the rows and the sum.
    cheque("000003", QDate(2024, 6, 15), "9,99"); // not linked
    ligar(1, tarde);
    ligar(1, cedo);

    const Linhas l = linhasImpressao(bd(), 1);
    ASSERT_EQ(l.quantidade(), 2);
    EXPECT_EQ(l.valor(0, QStringLiteral("Cheque")).texto(), QStringLiteral("000001"));
    EXPECT_EQ(l.valor(1, QStringLiteral("Cheque")).texto(), QStringLiteral("000002"));
    EXPECT_EQ(l.valor(0, QStringLiteral("AgenciaC")).texto(), QStringLiteral("0631"));
    EXPECT_EQ(l.valor(0, QStringLiteral("Cidade")).texto(), QStringLiteral("Cidade x"));
    const auto lido = ler(bd(), 1);
    EXPECT_EQ(lido->nCheque, 2);
    EXPECT_EQ(lido->valorTotal, m("1.250,75"));

    bd().executar(QStringLiteral("DELETE FROM BorderoDet"));
    // With no links left, the count is 0 and the stored total becomes an empty Money, not a stale
    // value.
    const Totais vazio = recalcularTotais(bd(), 1);
    EXPECT_EQ(vazio.nCheque, 0);
    EXPECT_EQ(ler(bd(), 1)->valorTotal, Money());
}

// Each cheque moves as in a deposit, with a history row carrying the
// deposit date and destination (no operation number) and its link.
TEST_F(Bordero, ADiscountMovesAndLinksEveryChequeOfTheBatch)
{
    gravar(bd(), completo(4, QStringLiteral("x")), true);
    const qint64 a = cheque("000001", QDate(2024, 6, 1)), b = cheque("000002", QDate(2024, 6, 2));
    // The destination is passed with surrounding spaces; the history stores it trimmed. Situation
    // 2 is the target, matching COD_SIT_DESTINO below.
    const Resultado r = descontar(dm(), pendentes(), 4, QStringLiteral(" Caixa Econômica "), 2, 1, Momento);
    EXPECT_FALSE(r.erro) << r.erro.value_or(QString()).toStdString();
    EXPECT_EQ(r.depositados, 2);
    EXPECT_TRUE(r.pulados.empty());
    for (const qint64 id : {a, b}) {
        EXPECT_EQ(situacao(id), 2);
        EXPECT_EQ(links(id), 1);
    }
    // Columns are read by index in the loop below, in this select order: cheque, origin and
    // destination situation, destination, deposit date, moment, origin, user, operation.
    const Linhas log = bd().consultar(QStringLiteral("SELECT ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO, Destino, DataDeposito, "
                                                     "DataHora, COD_ORI, COD_USU, COD_OPERACAO FROM LogCheque ORDER BY ID_LOG"));
    ASSERT_EQ(log.quantidade(), 2);
    EXPECT_EQ(log.valor(0, 0).inteiro(), a);
    EXPECT_EQ(log.valor(1, 0).inteiro(), b);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(log.valor(i, 1).inteiro(), 1);
        EXPECT_EQ(log.valor(i, 2).inteiro(), 2);
        EXPECT_EQ(log.valor(i, 3).texto(), QStringLiteral("Caixa Econômica"));
        // The deposit date keeps only the date of Momento, while DataHora keeps the full moment.
        EXPECT_EQ(log.valor(i, 4).dataHora(), dataHora(Momento.date()));
        EXPECT_EQ(log.valor(i, 5).dataHora(), Momento);
        EXPECT_EQ(log.valor(i, 6).inteiro(), 1);
        EXPECT_EQ(log.valor(i, 7).inteiro(), 1);
        EXPECT_TRUE(log.valor(i, 8).ehNulo()) << "a discount takes no operation number";
    }
}

// Borderô 8 was never saved: the whole batch is refused up front, with the same message
// mensagemInexistente builds, and no cheque is moved, logged or linked.
TEST_F(Bordero, ABorderoThatDoesNotExistRefusesTheWholeBatch)
{
    const qint64 a = cheque("000001", QDate(2024, 6, 1));
    const Resultado r = descontar(dm(), pendentes(), 8, QStringLiteral("Caixa"), 2, std::nullopt, Momento);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(*r.erro, mensagemInexistente(8));
    EXPECT_TRUE(mensagemInexistente(8).startsWith(QStringLiteral("O borderô Nº 8 não existe.")));
    EXPECT_EQ(r.depositados, 0);
    EXPECT_EQ(situacao(a), 1);
    EXPECT_EQ(logs(a), 0);
    EXPECT_EQ(links(a), 0);
}

// A cheque already linked to the target borderô is reported in pulados by its list position (0 for
// a) and left untouched, while the rest of the batch is still discounted.
TEST_F(Bordero, AChequeAlreadyLinkedToTheBorderoIsSkippedAndNotMoved)
{
    gravar(bd(), completo(1, QStringLiteral("x")), true);
    const qint64 a = cheque("000001", QDate(2024, 6, 1)), b = cheque("000002", QDate(2024, 6, 2));
    ligar(1, a); // linked earlier, then put back in the drawer
    const Resultado r = descontar(dm(), pendentes(), 1, QStringLiteral("Caixa"), 2, std::nullopt, Momento);
    EXPECT_FALSE(r.erro) << r.erro.value_or(QString()).toStdString();
    EXPECT_EQ(r.depositados, 1);
    EXPECT_EQ(r.pulados, std::vector<size_t>{0});
    EXPECT_EQ(situacao(a), 1);
    EXPECT_EQ(logs(a), 0);
    EXPECT_EQ(links(a), 1);
    EXPECT_EQ(situacao(b), 2);
    EXPECT_EQ(logs(b), 1);
    EXPECT_EQ(links(b), 1);
}

// Undoing a discount in the operations list takes the cheque out of its
// borderô with the move: the form no longer lists it, it can be discounted
// into that borderô again, and it can be deleted.
TEST_F(Bordero, UndoingTheDiscountTakesTheChequeOutOfTheBordero)
{
    gravar(bd(), completo(1, QStringLiteral("x")), true);
    const qint64 a = cheque("000001", QDate(2024, 6, 1), "250,00"), b = cheque("000002", QDate(2024, 6, 2), "100,00");
    ASSERT_EQ(descontar(dm(), pendentes(), 1, QStringLiteral("Caixa"), 2, std::nullopt, Momento).depositados, 2);
    // Takes the latest history row of a cheque, so after the second discount it picks that newer
    // move and not the first.
    const auto idLog = [&](qint64 id) {
        return bd().escalar(QStringLiteral("SELECT Max(ID_LOG) FROM LogCheque WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), id}}).inteiro();
    };
    // The undo runs one minute after the discount and reports success; only a's move is undone, b
    // keeps its link.
    EXPECT_TRUE(operacoes::desfazerMovimento(bd(), idLog(a), Momento.addSecs(60)));
    EXPECT_EQ(situacao(a), 1);
    EXPECT_EQ(links(a), 0) << "the link goes with the move";
    EXPECT_EQ(links(b), 1);
    // Totals now come from b alone: one cheque of 100,00.
    const Totais t = recalcularTotais(bd(), 1);
    EXPECT_EQ(t.nCheque, 1);
    EXPECT_EQ(t.valorTotal, m("100,00"));
    EXPECT_EQ(linhasImpressao(bd(), 1).quantidade(), 1);

    // into the same borderô again: not skipped as "already in it"
    const Resultado r = descontar(dm(), pendentes(), 1, QStringLiteral("Caixa"), 2, std::nullopt, Momento.addSecs(120));
    EXPECT_TRUE(r.pulados.empty());
    EXPECT_EQ(r.depositados, 1);
    EXPECT_EQ(links(a), 1);

    // undone once more, the cheque can be deleted (the link has no cascade)
    EXPECT_TRUE(operacoes::desfazerMovimento(bd(), idLog(a), Momento.addSecs(180)));
    // With the link gone, deleting the cheque raises no error.
    EXPECT_NO_THROW(lancamento::excluirCheque(bd(), a));
    EXPECT_EQ(contar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE ID = %1").arg(a)), 0);
}

// A cheque in two borderôs: the history cannot tell which link this move
// wrote, so the undo is refused naming them and nothing changes.
TEST_F(Bordero, AnUndoThatCannotTellItsBorderoIsRefusedNamingIt)
{
    // Borderô 1 gets an old link without history and borderô 2 gets one from descontar, so the
    // cheque ends with two links and one history row.
    gravar(bd(), completo(1, QStringLiteral("x")), true);
    gravar(bd(), completo(2, QStringLiteral("y")), true);
    const qint64 a = cheque("000001", QDate(2024, 6, 1));
    ligar(1, a); // linked by an older copy of the program, without history
    ASSERT_EQ(descontar(dm(), pendentes(), 2, QStringLiteral("Caixa"), 2, std::nullopt, Momento).depositados, 1);
    const qint64 log = bd().escalar(QStringLiteral("SELECT ID_LOG FROM LogCheque WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), a}}).inteiro();
    try {
        // The undo must throw ErroBanco whose message lists both borderôs; reaching the next line
        // means it returned without refusing.
        operacoes::desfazerMovimento(bd(), log, Momento.addSecs(60));
        ADD_FAILURE() << "undone without knowing its borderô";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("borderô Nº 1, 2"))) << e.mensagem().toStdString();
    }
    // The refusal leaves situation, both links and the single history row as they were.
    EXPECT_EQ(situacao(a), 2);
    EXPECT_EQ(links(a), 2);
    EXPECT_EQ(logs(a), 1);
}

// Two workstations list the same pending cheques; the other one deposits one
// of them first. This batch leaves it out (neither moved, logged nor linked)
// and discounts the rest.
TEST_F(Bordero, AChequeMovedByAnotherWorkstationAfterTheListingIsLeftOut)
{
    // The listing is taken before the other workstation acts, so the batch below works from a
    // stale list.
    gravar(bd(), completo(1, QStringLiteral("x")), true);
    const qint64 a = cheque("000001", QDate(2024, 6, 1)), b = cheque("000002", QDate(2024, 6, 2));
    const deposito::Lista lista = pendentes();
    // A second data module on the same folder stands for the other workstation, with its own user
    // code set.
    TDM outra(app().pasta());
    ASSERT_TRUE(outra.DataModuleCreate());
    outra.CodUsu = QStringLiteral("1");
    // The other workstation moves both cheques to situation 3 first; its depositar call reports
    // two cheques deposited.
    ASSERT_EQ(deposito::depositar(outra, deposito::listar(outra.bd(), deposito::Filtro{.codSit = 1, .codOri = 0}),
                                  QStringLiteral("Banco A"), 3, std::nullopt, Momento)
                  .depositados,
              2);
    // Puts b back in situation 1 without a history row, so of the stale list only a has really
    // changed.
    bd().executar(QStringLiteral("UPDATE Cheque SET cod_sit = 1 WHERE ID = :I"), {{QStringLiteral("I"), b}}); // b back in the drawer
    const Resultado r = descontar(dm(), lista, 1, QStringLiteral("Caixa"), 2, std::nullopt, Momento);
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(r.depositados, 1);
    ASSERT_EQ(r.deixados.size(), 1u);
    // deixados records a by its position in the stale list; it is neither moved again, logged by
    // this batch, nor linked.
    EXPECT_EQ(r.deixados[0].posicao, 0u);
    EXPECT_EQ(situacao(a), 3) << "the other workstation's move stands";
    // The one history row of a is the other workstation's deposit.
    EXPECT_EQ(logs(a), 1);
    EXPECT_EQ(links(a), 0);
    EXPECT_EQ(situacao(b), 2);
    EXPECT_EQ(links(b), 1);
    // mensagemDeixados names each left-out cheque by number, bank, agency, account and value, with
    // the reason.
    EXPECT_TRUE(deposito::mensagemDeixados(lista, r.deixados).contains(QStringLiteral("Cheque 000001 - Banco 104, Agência 0631, Conta 98765 - R$ 100,00: movido por outra estação")));
}

// The register's change of a borderô that another workstation deleted
// while the question was open writes nothing and says so.
TEST_F(Bordero, ChangingABorderoDeletedMeanwhileSaysSo)
{
    // Reads the row, then deletes it, so the later update targets a borderô that no longer exists.
    gravar(bd(), completo(1, QStringLiteral("x")), true);
    Dados d = *ler(bd(), 1);
    excluir(bd(), 1);
    d.descricao = QStringLiteral("Mudado");
    try {
        // An update of a missing row must throw with the explanatory message instead of succeeding
        // or inserting it again.
        gravar(bd(), d, false);
        ADD_FAILURE() << "a change of nothing reported as saved";
    } catch (const ErroBanco &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O borderô Nº 1 foi excluído por outra estação; nada foi gravado."));
    }
    EXPECT_FALSE(existe(bd(), 1));
}

// The link of the second cheque fails: that cheque keeps its situation and
// gets no history row, the batch stops there, the first stays discounted.
TEST_F(Bordero, AChequeFailingHalfWayLeavesNothingOfItself)
{
    // Three cheques in list order; only the second has its link refused.
    gravar(bd(), completo(1, QStringLiteral("x")), true);
    const qint64 a = cheque("000001", QDate(2024, 6, 1)), b = cheque("000002", QDate(2024, 6, 2)),
                 c = cheque("000003", QDate(2024, 6, 3));
    // A database trigger aborts the link insert only for b, failing the discount halfway through
    // that cheque.
    bd().executar(QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON BorderoDet WHEN NEW.ID_CHEQUE = %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'link refused'); END").arg(b));
    // The failure is reported in erro with one cheque done: a keeps its move, link and history;
    // b's situation change is undone with its failed link; c is never reached.
    const Resultado r = descontar(dm(), pendentes(), 1, QStringLiteral("Caixa"), 2, std::nullopt, Momento);
    EXPECT_TRUE(r.erro);
    EXPECT_EQ(r.depositados, 1);
    EXPECT_EQ(situacao(a), 2);
    EXPECT_EQ(links(a), 1);
    EXPECT_EQ(logs(a), 1);
    EXPECT_EQ(situacao(b), 1) << "its update is undone with the failed link";
    EXPECT_EQ(logs(b), 0);
    EXPECT_EQ(links(b), 0);
    EXPECT_EQ(situacao(c), 1);
    EXPECT_EQ(logs(c), 0);
}

// Runs EXPLAIN QUERY PLAN with the same parameters and returns the text of each step, taken from
// the last column of each result row.
QStringList plano(BancoDados &bd, const QString &sql, const Parametros &p)
{
    const Linhas l = bd.consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
    QStringList r;
    for (int i = 0; i < l.quantidade(); ++i)
        r << l.valor(i, l.colunas() - 1).texto();
    return r;
}

// Each statement must reach its table through an index: no step may begin with "SCAN TABLE", and
// at least one must be a "SEARCH TABLE".
TEST_F(Bordero, TheStatementsOnChequeLogChequeAndBorderoDetSeek)
{
    const Parametros cod{{QStringLiteral("Cod"), 1}};
    // sqlLinhas() comes from the borderô module; the other statements are written out here, each
    // with parameters it binds.
    const std::pair<QString, Parametros> consultas[] = {
        {sqlLinhas(), cod},
        {QStringLiteral(" Select Count(BorderoDet.ID_CHEQUE) as NCheque, Sum(CHEQUE.VALOR) as Soma "
                        " FROM BorderoDet JOIN CHEQUE ON CHEQUE.ID = BorderoDet.ID_CHEQUE  WHERE BorderoDet.COD_BOR = :Cod"),
         cod},
        {QStringLiteral("SELECT ID_CHEQUE FROM BorderoDet WHERE COD_BOR = :Cod AND ID_CHEQUE = :Id"),
         {{QStringLiteral("Cod"), 1}, {QStringLiteral("Id"), 5}}},
        {QStringLiteral(" UPDATE Cheque SET DT_ALTERACAO = :Agora, Destino = :Destino, DataDeposito = :DataDep, "
                        "cod_sit = :SitDestino WHERE Cheque.id = :Id"),
         {{QStringLiteral("Agora"), Momento}, {QStringLiteral("Destino"), QStringLiteral("x")},
          {QStringLiteral("DataDep"), Momento}, {QStringLiteral("SitDestino"), 2}, {QStringLiteral("Id"), 5}}},
    };
    for (const auto &[sql, p] : consultas) {
        const QStringList passos = plano(bd(), sql, p);
        SCOPED_TRACE(sql.toStdString());
        // An empty plan would pass the step loop with nothing checked, so it is rejected first.
        ASSERT_FALSE(passos.isEmpty());
        for (const QString &passo : passos)
            EXPECT_FALSE(passo.startsWith(QStringLiteral("SCAN TABLE"))) << passo.toStdString();
        EXPECT_TRUE(passos.join(u'\n').contains(QStringLiteral("SEARCH TABLE"))) << passos.join(u'\n').toStdString();
    }
}

} // namespace
