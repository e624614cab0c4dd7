// The operations read back from the history, on real deposits: the grouping
// (and its split when a cheque moves on), the details with their user and
// origin rules, the undo (all or nothing), the search and the plans.
#include "common/values/DataHora.h"
#include "cheques/HistoricoCheque.h"
#include "operations/Deposito.h"
#include "operations/Operacoes.h"
#include "../support/BancoApp.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::operacoes;

namespace {

Money m(const char *texto) { return Money::parse(QString::fromLatin1(texto)).value(); }
const QDateTime Momento = dataHora(QDate(2024, 5, 10), QTime(14, 30, 5));
const QDate Dia = QDate(2024, 5, 10);

class Operacoes : public teste::TesteComBanco {
protected:
    // The fixture's database starts fresh for each test. User "1" is what the history rows record,
    // so every operation's codUsu is 1. Origin 2, 'Loja', exists for the tests that deposit by
    // origin.
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = QStringLiteral("1");
        bd().executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"));
    }
    // Inserts a pending cheque (cod_sit 1) of origin ori, issued 1 May 2024 and due on day dia of
    // June 2024, and returns its ID. The due day sets the order of the details, not the insertion
    // order.
    qint64 cheque(const char *numero, int dia, int ori = 1, const char *valor = "100,00")
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, "
                                     "cod_sit, COD_ORI) VALUES ('748', '0101', '12345', :N, 'Ana', :E, :V, :Valor, 1, :O)"),
                      Parametros()
                          .set(QStringLiteral("N"), QString::fromLatin1(numero))
                          .set(QStringLiteral("E"), QDate(2024, 5, 1))
                          .set(QStringLiteral("V"), QDate(2024, 6, dia))
                          .set(QStringLiteral("Valor"), m(valor))
                          .set(QStringLiteral("O"), ori));
        return bd().ultimoIdInserido();
    }
    // Deposits every pending cheque (of that origin filter) to "Banco A", situation 2.
    int depositar(std::optional<int> codOri = std::nullopt, const QDateTime &momento = Momento)
    {
        // The filter lists the pending cheques of that origin, with 0 meaning any origin. All of
        // them are deposited in one call to "Banco A" with situation 2 at momento. codOri is
        // passed on as given, so the operation records the origin or none.
        deposito::Filtro f;
        f.codSit = 1;
        f.codOri = codOri.value_or(0);
        return deposito::depositar(dm(), deposito::listar(bd(), f), QStringLiteral("Banco A"), 2, codOri, momento).depositados;
    }
    Linhas operacoes(QDate de = Dia, QDate ate = Dia)
    {
        // Each row returned is one grouped operation of the date range; operacaoDaLinha turns a
        // row into an Operacao.
        const Consulta c = consultaOperacoes(de, ate);
        return bd().consultar(c.sql, c.parametros);
    }
    // The IDs are kept in the order the details query returns them, so comparing vectors also
    // checks that order.
    std::vector<qint64> detalhes(const Operacao &op)
    {
        const Consulta c = consultaDetalhes(op);
        const Linhas l = bd().consultar(c.sql, c.parametros);
        std::vector<qint64> ids;
        for (int i = 0; i < l.quantidade(); ++i)
            ids.push_back(l.valor(i, QStringLiteral("ID_CHEQUE")).inteiro());
        return ids;
    }
    // escalar reads one ID_LOG, so this helper is only called where the cheque has a single
    // history row.
    qint64 idLog(qint64 idCheque)
    {
        return bd().escalar(QStringLiteral("SELECT ID_LOG FROM LogCheque WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), idCheque}})
            .inteiro();
    }
};

TEST_F(Operacoes, ADepositOfThreeIsOneOperationThatSplitsWhenOneChequeMovesOn)
{
    // Inserted out of due order, with due days 20, 5 and 10, so the details order cannot come from
    // insertion.
    const qint64 c = cheque("000003", 20), a = cheque("000001", 5), b = cheque("000002", 10);
    // One depositar call moves all three cheques at one instant to one destination, which is what
    // makes a single operation.
    ASSERT_EQ(depositar(), 3);

    Linhas l = operacoes();
    ASSERT_EQ(l.quantidade(), 1);
    Operacao op = operacaoDaLinha(l, 0);
    EXPECT_EQ(op.nCheques, 3);
    EXPECT_EQ(op.total, m("300,00"));
    EXPECT_EQ(op.realizadoEm, Momento);
    EXPECT_EQ(op.dataDeposito.date(), Dia);
    EXPECT_EQ(op.destino, QStringLiteral("Banco A"));
    EXPECT_EQ(op.descSitDe, QStringLiteral("Pendente"));
    EXPECT_EQ(op.descSit, QStringLiteral("Recebido"));
    EXPECT_EQ(op.descSitAtual, QStringLiteral("Recebido"));
    EXPECT_EQ(op.codUsu, 1);
    // The details come in due order: a (5 June), b (10 June), c (20 June).
    EXPECT_EQ(detalhes(op), (std::vector<qint64>{a, b, c})) << "by due date";
    EXPECT_EQ(operacoes(Dia.addDays(1), Dia.addDays(3)).quantidade(), 0) << "outside the range";
    EXPECT_EQ(operacoes(Dia.addDays(-3), Dia).quantidade(), 1) << "the last day is included";

    // one cheque returned later: its history row now makes an operation of its own
    bd().executar(QStringLiteral("UPDATE Cheque SET cod_sit = 3 WHERE ID = :I"), {{QStringLiteral("I"), b}});
    // The grouping includes the cheque's current situation, so b's history row, now under
    // Devolvido, forms a second operation.
    l = operacoes();
    ASSERT_EQ(l.quantidade(), 2);
    // The rows are keyed by current situation, so the test does not depend on the order of the two
    // rows.
    std::map<QString, Operacao> porAtual;
    for (int i = 0; i < 2; ++i) {
        const Operacao o = operacaoDaLinha(l, i);
        porAtual[o.descSitAtual] = o;
    }
    EXPECT_EQ(porAtual[QStringLiteral("Recebido")].nCheques, 2);
    EXPECT_EQ(detalhes(porAtual[QStringLiteral("Recebido")]), (std::vector<qint64>{a, c}));
    EXPECT_EQ(porAtual[QStringLiteral("Devolvido")].nCheques, 1);
    EXPECT_EQ(detalhes(porAtual[QStringLiteral("Devolvido")]), std::vector<qint64>{b});
}

// Without origin the details take matching rows of any origin; without user,
// only rows without user, while a user's operation also takes those.
TEST_F(Operacoes, DetailsFollowTheOriginAndUserRules)
{
    const qint64 daLoja = cheque("000001", 5, 2);
    // The origin-2 cheque is deposited with origin 2, giving an operation whose codOri is 2.
    ASSERT_EQ(depositar(2), 1);
    const qint64 qualquer = cheque("000002", 6, 1);
    // The second cheque is deposited with no origin at the same Momento and destination, so only
    // the origin separates the two operations.
    ASSERT_EQ(depositar(), 1);
    const Linhas l = operacoes();
    ASSERT_EQ(l.quantidade(), 2);
    Operacao semOrigem, comOrigem;
    for (int i = 0; i < 2; ++i) {
        // A codOri of 0 marks the operation made without an origin filter.
        const Operacao o = operacaoDaLinha(l, i);
        (o.codOri == 0 ? semOrigem : comOrigem) = o;
    }
    EXPECT_EQ(comOrigem.descOri, QStringLiteral("Loja"));
    EXPECT_EQ(detalhes(comOrigem), std::vector<qint64>{daLoja});
    // The operation without origin matches rows of any origin at the same date, destination and
    // user, so the Loja cheque appears in it too.
    EXPECT_EQ(detalhes(semOrigem), (std::vector<qint64>{daLoja, qualquer}));

    // Only qualquer's history row loses its user; daLoja's row keeps user 1.
    bd().executar(QStringLiteral("UPDATE LogCheque SET COD_USU = NULL WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), qualquer}});
    Operacao semUsuario = semOrigem;
    semUsuario.codUsu.reset();
    // A copy with no user takes only the rows without user, which leaves just qualquer.
    EXPECT_EQ(detalhes(semUsuario), std::vector<qint64>{qualquer});
    // comOrigem carries user 1, so semOrigem (user 1) is used here. A user's operation takes both
    // its own row and the userless one.
    EXPECT_EQ(detalhes(comOrigem.codUsu ? semOrigem : semUsuario), (std::vector<qint64>{daLoja, qualquer}));
}

TEST_F(Operacoes, UndoPutsTheChequeBackAndDeletesItsHistoryRowAllOrNothing)
{
    const qint64 a = cheque("000001", 5), b = cheque("000002", 6);
    ASSERT_EQ(depositar(), 2);
    // The undo instant is the next day; it is what DT_ALTERACAO must hold afterwards.
    const QDateTime agora = dataHora(QDate(2024, 5, 11), QTime(9, 0));

    // a failure on the delete leaves the cheque as deposited
    bd().executar(QStringLiteral("CREATE TRIGGER falha BEFORE DELETE ON LogCheque BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"));
    // The trigger aborts the history delete and the undo throws ErroBanco.
    EXPECT_THROW(desfazerMovimento(bd(), idLog(a), agora), ErroBanco);
    // The cheque's update, made in the same undo, is not kept: the situation and destination
    // remain those of the deposit.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).inteiro(), 2);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Destino FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).texto(),
              QStringLiteral("Banco A"));
    bd().executar(QStringLiteral("DROP TRIGGER falha"));

    // The ID is read again and is the same row, since the failed undo deleted nothing.
    const qint64 log = idLog(a);
    EXPECT_TRUE(desfazerMovimento(bd(), log, agora));
    const Linhas c = bd().consultar(QStringLiteral("SELECT cod_sit, Destino, DataDeposito, DT_ALTERACAO FROM Cheque WHERE ID = :I"),
                                    {{QStringLiteral("I"), a}});
    EXPECT_EQ(c.valor(0, 0).inteiro(), 1) << "back in the situation it had before the move";
    EXPECT_EQ(c.valor(0, 1).texto(), QStringLiteral("Deposito Cancelado"));
    EXPECT_TRUE(c.valor(0, 2).ehNulo());
    EXPECT_EQ(c.valor(0, 3).dataHora(), agora);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), a}}).inteiro(), 0);
    // The history row no longer exists, so a second undo with the same ID returns false rather
    // than throwing.
    EXPECT_FALSE(desfazerMovimento(bd(), log, agora)) << "already undone: nothing to do";
    const Linhas l = operacoes();
    ASSERT_EQ(l.quantidade(), 1);
    // Only b's history row is left, so the operation now lists b alone.
    EXPECT_EQ(detalhes(operacaoDaLinha(l, 0)), std::vector<qint64>{b});
}

// Deposited on day 1 (Pendente -> Recebido), returned on day 2 (Recebido ->
// Devolvido): day 1's move cannot be undone while day 2's stands; the
// refusal names the later move and changes nothing. Undone in order, both go.
TEST_F(Operacoes, OnlyTheLatestMoveOfAChequeCanBeUndone)
{
    const qint64 a = cheque("000001", 5);
    ASSERT_EQ(depositar(), 1);
    deposito::Filtro recebidos;
    recebidos.codSit = 2;
    // Moves the cheque, now in situation 2, on to "Volta" in situation 3 one day later. That makes
    // a second history row with its own operation number.
    const deposito::Resultado devolvido = deposito::depositar(dm(), deposito::listar(bd(), recebidos), QStringLiteral("Volta"), 3,
                                                              std::nullopt, Momento.addDays(1));
    ASSERT_EQ(devolvido.depositados, 1);
    // Ordering by ID_LOG puts the deposit first and the return second.
    const Linhas rows = bd().consultar(QStringLiteral("SELECT ID_LOG FROM LogCheque WHERE ID_CHEQUE = :I ORDER BY ID_LOG"),
                                       {{QStringLiteral("I"), a}});
    ASSERT_EQ(rows.quantidade(), 2);
    const qint64 primeiro = rows.valor(0, 0).inteiro(), segundo = rows.valor(1, 0).inteiro();
    // The undo of the older move must throw. ADD_FAILURE marks the test failed if it returns
    // instead.
    try {
        desfazerMovimento(bd(), primeiro, Momento.addDays(2));
        ADD_FAILURE() << "an older move was undone";
    } catch (const ErroBanco &e) {
        // The message gives the later move's date (Momento plus one day, 11/05/2024), its from and
        // to situations, and devolvido.operacao.
        EXPECT_EQ(e.mensagem(), QStringLiteral("Este cheque tem uma movimentação posterior (11/05/2024, Recebido → Devolvido, "
                                               "operação Nº %1): desfaça-a antes.")
                                    .arg(devolvido.operacao));
    }
    // The refusal left both the cheque (still 3) and the two history rows untouched.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).inteiro(), 3);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque")).inteiro(), 2);

    // Undone newest first: the return takes the cheque back to 2, then the deposit takes it back
    // to 1.
    EXPECT_TRUE(desfazerMovimento(bd(), segundo, Momento.addDays(2)));
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).inteiro(), 2);
    EXPECT_TRUE(desfazerMovimento(bd(), primeiro, Momento.addDays(2)));
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).inteiro(), 1);
}

// A move of the entry screen wrote its MOVCONTA row with the operation
// number: the undo takes it too, and leaves the rows of other operations.
TEST_F(Operacoes, UndoingAnEntryScreenMoveTakesItsMovcontaRow)
{
    const qint64 a = cheque("000001", 5), b = cheque("000002", 6);
    // Each call records a move from situation 1 to 3 for one cheque and yields its operation
    // number. Both moves happen at the same Momento.
    const auto opA = registrarHistorico(dm(), {a, 1, QString()}, {a, 3, QStringLiteral("Devolvido"), 1}, Momento);
    const auto opB = registrarHistorico(dm(), {b, 1, QString()}, {b, 3, QStringLiteral("Devolvido"), 1}, Momento);
    // The history rows alone do not move the cheques. Putting them in 3 makes them sit where the
    // moves left them, which the undo requires.
    bd().executar(QStringLiteral("UPDATE Cheque SET cod_sit = 3"));
    ASSERT_TRUE(opA && opB);
    EXPECT_TRUE(desfazerMovimento(bd(), idLog(a), Momento));
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTA WHERE COD_OPERACAO = :O"), {{QStringLiteral("O"), *opA}}).inteiro(), 0);
    // opB's MOVCONTA row survives although it has the same instant and situations; only the
    // operation number tells the rows apart.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTA WHERE COD_OPERACAO = :O"), {{QStringLiteral("O"), *opB}}).inteiro(), 1);
}

// The cheque was changed without a history row after this move (an older
// copy of the program): putting it "back" would be a guess; refused.
TEST_F(Operacoes, UndoRefusesAChequeNoLongerWhereTheMoveLeftIt)
{
    const qint64 a = cheque("000001", 5);
    ASSERT_EQ(depositar(), 1);
    // Situation 4 differs from the 2 the deposit recorded, so the cheque is no longer where that
    // move left it.
    bd().executar(QStringLiteral("UPDATE Cheque SET cod_sit = 4 WHERE ID = :I"), {{QStringLiteral("I"), a}});
    EXPECT_THROW(desfazerMovimento(bd(), idLog(a), Momento), ErroBanco);
    // The refused undo changed neither the cheque nor the history.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), a}}).inteiro(), 4);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque")).inteiro(), 1);
}

TEST_F(Operacoes, SearchBindsItsFiltersAndDescribesItself)
{
    const qint64 a = cheque("000001", 5), b = cheque("000002", 6, 2);
    ASSERT_EQ(depositar(), 2);
    // An apostrophe and a percent sign in the observation test that typed text is bound and
    // matched literally, not as a wildcard.
    bd().executar(QStringLiteral("UPDATE Cheque SET Observacao = 'D''Ávila 50%' WHERE ID = :I"), {{QStringLiteral("I"), b}});
    // A case whose descricao is null skips the description check and only checks the IDs found.
    struct Caso {
        const char *nome;
        FiltroPesquisa f;
        const char *descricao;
        std::vector<qint64> ids;
    };
    const Caso casos[] = {
        {"one day", FiltroPesquisa{.de = Dia, .ate = Dia}, "Movimentação do dia 10/05/2024", {a, b}},
        {"a range", FiltroPesquisa{.de = Dia.addDays(-1), .ate = Dia}, "Movimentação entre 09/05/2024 e 10/05/2024", {a, b}},
        {"another day", FiltroPesquisa{.de = Dia.addDays(1), .ate = Dia.addDays(1)}, "Movimentação do dia 11/05/2024", {}},
        {"number", FiltroPesquisa{.de = Dia, .ate = Dia, .numero = QStringLiteral("000002")},
         "Movimentação do dia 10/05/2024 Cheque Nro 000002", {b}},
        {"quote and percent are literal", FiltroPesquisa{.de = Dia, .ate = Dia, .observacao = QStringLiteral("D'Ávila 50%")},
         "Movimentação do dia 10/05/2024 Obs: D'Ávila 50%", {b}},
        {"origin", FiltroPesquisa{.de = Dia, .ate = Dia, .codOrigem = 2, .nomeOrigem = QStringLiteral("Loja")},
         "Movimentação do dia 10/05/2024 Origem: Loja", {b}},
        {"situations and user",
         FiltroPesquisa{.de = Dia, .ate = Dia, .codSitAtual = 2, .codSitDe = 1, .codSitPara = 2,
                        .nomeSitAtual = QStringLiteral("Recebido"), .nomeSitDe = QStringLiteral("Pendente"),
                        .nomeSitPara = QStringLiteral("Recebido"), .codUsuario = 1, .nomeUsuario = QStringLiteral("ADM")},
         "Movimentação do dia 10/05/2024 Situação Atual: Recebido Situação de: Pendente Situação para: Recebido Usuário: ADM",
         {a, b}},
        {"situation from, none", FiltroPesquisa{.de = Dia, .ate = Dia, .codSitDe = 3}, nullptr, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Pesquisa p = montarPesquisa(c.f);
        if (c.descricao)
            EXPECT_EQ(p.descricao, QString::fromUtf8(c.descricao));
        // Had the observation been spliced into the SQL as a quoted literal, "'D" would appear in
        // the statement text.
        EXPECT_FALSE(p.sql.contains(QStringLiteral("'D"))) << "typed texts are bound";
        const Linhas l = bd().consultar(p.sql, p.parametros);
        std::vector<qint64> ids;
        for (int i = 0; i < l.quantidade(); ++i)
            ids.push_back(l.valor(i, QStringLiteral("ID_CHEQUE")).inteiro());
        // The IDs are sorted because the search's own row order is not under test.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids);
    }
}

// Prefixes SQLite's EXPLAIN QUERY PLAN and collects the detail column, one text per plan step. The
// statement is not run.
QStringList plano(BancoDados &bd, const QString &sql, const Parametros &p)
{
    const Linhas l = bd.consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
    QStringList passos;
    for (int i = 0; i < l.quantidade(); ++i)
        passos << l.valor(i, QStringLiteral("detail")).texto();
    return passos;
}

// Every statement reads the history through the deposit date index and the
// cheque by its key; nothing scans Cheque or LogCheque.
TEST_F(Operacoes, TheStatementsSeekTheirIndexes)
{
    // The operation is built by hand with just the fields the details query filters on; a plan
    // needs no matching rows.
    Operacao op;
    op.dataDeposito = dataHora(Dia);
    op.destino = QStringLiteral("Banco A");
    op.codUsu = 1;
    op.codOri = 1;
    const Consulta consultas[] = {consultaOperacoes(Dia, Dia), consultaDetalhes(op),
                                  montarPesquisa(FiltroPesquisa{.de = Dia, .ate = Dia, .codSitAtual = 2})};
    // Matches both "SCAN Cheque" and "SCAN TABLE Cheque", the wordings SQLite uses for a full
    // scan. The \b keeps longer table names from matching.
    const QRegularExpression varre(QStringLiteral("SCAN (TABLE )?(Cheque|LogCheque)\\b"));
    for (const Consulta &c : consultas) {
        const QStringList p = plano(bd(), c.sql, c.parametros);
        SCOPED_TRACE(p.join(u'\n').toStdString());
        // Exactly one step of each plan reads LogCheque through the deposit date index.
        EXPECT_EQ(p.filter(QStringLiteral("USING INDEX IX_LogCheque_DataDeposito")).size(), 1);
        EXPECT_TRUE(p.filter(varre).isEmpty());
    }
}

} // namespace
