// Deposit of cheques: the listing, the lists' order and the batch, against a
// real database.
#include "operations/Deposito.h"

#include "../support/BancoApp.h"
#include "../support/DiscoTeste.h"
#include "common/values/DataHora.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::deposito;

// filters and cheques are written with the fields that matter to each case
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Parses an amount written with a decimal comma, as in "100,00", and takes the parsed value
// directly; the tests pass only literals in that form.
Money m(const char *texto) { return Money::parse(QString::fromLatin1(texto)).value(); }

// A fixed instant handed to depositar, so the tests can compare stored values exactly:
// DataDeposito against the date alone (dataHora(Momento.date())), and DT_ALTERACAO and
// LogCheque.DataHora against the full instant.
const QDateTime Momento = dataHora(QDate(2024, 5, 10), QTime(14, 30, 5));

// The defaults describe a pending cheque (sit 1) from origin 1, due 2024-06-01, worth 100,00. Each
// case overrides only the fields it tests through designated initializers.
struct NovoCheque {
    QString numero = QStringLiteral("000001");
    QDate vencimento = QDate(2024, 6, 1);
    QString correntista = QStringLiteral("Ana");
    int sit = 1;
    int ori = 1;
    // An empty destino is written to the database as NULL, not as an empty text.
    QString destino;
    QDate emissao = QDate(2024, 5, 1);
    Money valor = m("100,00");
};

// Each test gets a fresh database from TesteComBanco; SetUp sets CodUsu to "1", which the history
// rows then carry in COD_USU.
class Deposito : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = QStringLiteral("1");
    }

    // Every cheque shares bank '748', agency '0101' and account '12345', so cheques differ only by
    // number and the fields in NovoCheque. The id comes from ultimoIdInserido, which has to be
    // read right after the INSERT.
    qint64 cheque(const NovoCheque &c)
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, "
                                     "Destino, cod_sit, COD_ORI) VALUES ('748', '0101', '12345', :N, :Nome, :E, :V, :Valor, "
                                     ":D, :S, :O)"),
                      Parametros()
                          .set(QStringLiteral("N"), c.numero)
                          .set(QStringLiteral("Nome"), c.correntista)
                          .set(QStringLiteral("E"), c.emissao)
                          .set(QStringLiteral("V"), c.vencimento)
                          .set(QStringLiteral("Valor"), c.valor)
                          .set(QStringLiteral("D"), c.destino.isEmpty() ? Valor() : Valor(c.destino))
                          .set(QStringLiteral("S"), c.sit)
                          .set(QStringLiteral("O"), c.ori));
        return bd().ultimoIdInserido();
    }
    // Keeps every default except the number.
    qint64 cheque(const char *numero) { return cheque(NovoCheque{.numero = QString::fromLatin1(numero)}); }

    // Returns the ids in list order, so comparing vectors checks both which cheques are listed and
    // their order.
    std::vector<qint64> ids(const Lista &l)
    {
        std::vector<qint64> r;
        for (const LinhaDeposito &d : l)
            r.push_back(d.id);
        return r;
    }
    qint64 contar(const QString &sql) { return bd().escalar(sql).inteiro(); }
    // Reads the current cod_sit of one cheque by its id.
    int situacao(qint64 id)
    {
        return int(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), id}}).inteiro());
    }
};

TEST_F(Deposito, ABatchMovesEachChequeWithOneHistoryRowUnderOneOperationNumber)
{
    const qint64 a = cheque("000001"), b = cheque("000002"), c = cheque("000003");
    // All four cheques share due date and holder, so the listing orders them by number; pop_back
    // then drops 000004 from the batch.
    cheque("000004"); // listed, not in the batch
    // an earlier operation: the batch takes the next number
    bd().executar(QStringLiteral("INSERT INTO LogCheque (ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO, COD_OPERACAO) "
                                 "VALUES (:I, 1, 1, 7)"),
                  {{QStringLiteral("I"), a}});
    // Listing by situation 1 returns all four pending cheques.
    Lista lista = listar(bd(), Filtro{.codSit = 1});
    ASSERT_EQ(lista.size(), 4u);
    lista.pop_back();

    // The destination has spaces around it, and the stored text is expected trimmed. std::nullopt
    // as the origin stands for "Todas", which leaves COD_ORI NULL in the history.
    const Resultado r = depositar(dm(), lista, QStringLiteral("  Banco Sicredi  "), 2, std::nullopt, Momento);
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(r.depositados, 3);
    // The only earlier operation is number 7, so the batch is expected to get 7 + 1 = 8.
    EXPECT_EQ(r.operacao, 8);

    const Linhas ch = bd().consultar(QStringLiteral("SELECT ID, cod_sit, Destino, DataDeposito, DT_ALTERACAO FROM Cheque "
                                                    "WHERE ID IN (:A, :B, :C) ORDER BY ID"),
                                     {{QStringLiteral("A"), a}, {QStringLiteral("B"), b}, {QStringLiteral("C"), c}});
    ASSERT_EQ(ch.quantidade(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ch.valor(i, 1).inteiro(), 2);
        EXPECT_EQ(ch.valor(i, 2).texto(), QStringLiteral("Banco Sicredi"));
        // DataDeposito keeps only Momento's date at midnight, while DT_ALTERACAO keeps the full
        // instant.
        EXPECT_EQ(ch.valor(i, 3).dataHora(), dataHora(Momento.date()));
        EXPECT_EQ(ch.valor(i, 4).dataHora(), Momento);
    }
    const Linhas log = bd().consultar(QStringLiteral("SELECT ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO, Destino, DataDeposito, "
                                                     "DataHora, COD_ORI, COD_USU FROM LogCheque WHERE COD_OPERACAO = 8 "
                                                     "ORDER BY ID_LOG"));
    ASSERT_EQ(log.quantidade(), 3);
    // Ordered by ID_LOG, the history rows follow the batch's list order a, b, c.
    const qint64 esperados[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.valor(i, 0).inteiro(), esperados[i]);
        EXPECT_EQ(log.valor(i, 1).inteiro(), 1);
        EXPECT_EQ(log.valor(i, 2).inteiro(), 2);
        EXPECT_EQ(log.valor(i, 3).texto(), QStringLiteral("Banco Sicredi"));
        EXPECT_EQ(log.valor(i, 4).dataHora(), dataHora(Momento.date()));
        EXPECT_EQ(log.valor(i, 5).dataHora(), Momento);
        EXPECT_TRUE(log.valor(i, 6).ehNulo()) << "origin \"Todas\"";
        // COD_USU is the CodUsu set in SetUp.
        EXPECT_EQ(log.valor(i, 7).inteiro(), 1);
    }
    EXPECT_EQ(situacao(cheque("000005")), 1);
}

TEST_F(Deposito, TheFilterOriginGoesToTheHistoryRows)
{
    cheque("000001");
    // The list is filtered by origin 1, and the same origin 1 goes to depositar as its fifth
    // argument.
    const Resultado r = depositar(dm(), listar(bd(), Filtro{.codSit = 1, .codOri = 1}), QStringLiteral("X"), 2, 1, Momento);
    EXPECT_EQ(r.depositados, 1);
    // Unlike std::nullopt, a given origin is written as COD_ORI in the history row.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT COD_ORI FROM LogCheque")).inteiro(), 1);
}

// With "Todas" the list holds cheques already in the destination: they are
// deposited again, each with a row whose two situations are equal.
TEST_F(Deposito, ChequesAlreadyInTheDestinationAreDepositedAgain)
{
    // This cheque is already in situation 2 with destination "Banco A".
    const qint64 a = cheque(NovoCheque{.sit = 2, .destino = QStringLiteral("Banco A")});
    // An empty Filtro is "Todas": no situation filter, so the already-deposited cheque is listed.
    const Lista lista = listar(bd(), Filtro{});
    ASSERT_EQ(ids(lista), std::vector<qint64>{a});
    EXPECT_EQ(depositar(dm(), lista, QStringLiteral("Banco B"), 2, std::nullopt, Momento).depositados, 1);
    const Linhas log = bd().consultar(QStringLiteral("SELECT COD_SIT_ORIGEM, COD_SIT_DESTINO, Destino FROM LogCheque"));
    ASSERT_EQ(log.quantidade(), 1);
    // Both the origin and the destination situation are 2, since the cheque was already there.
    EXPECT_EQ(log.valor(0, 0).inteiro(), 2);
    EXPECT_EQ(log.valor(0, 1).inteiro(), 2);
    // The destination is overwritten with the new one.
    EXPECT_EQ(log.valor(0, 2).texto(), QStringLiteral("Banco B"));
}

// The k-th cheque fails at its update, at its history row, or is gone: the
// batch stops there, the cheques before it stay deposited with their rows,
// and no cheque is moved without its row.
TEST_F(Deposito, AFailureInTheMiddleStopsTheBatchLeavingNoChequeHalfDone)
{
    // Each case installs a trigger that aborts only for the third cheque k, either when its
    // cod_sit is updated or when its LogCheque row is inserted.
    struct Caso {
        const char *nome;
        QString falha; // %1: the failing cheque's id
        const char *mensagem;
    };
    const Caso casos[] = {
        {"update refused", QStringLiteral("CREATE TRIGGER Falha BEFORE UPDATE OF cod_sit ON Cheque WHEN NEW.ID = %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'falha no cheque'); END"),
         "falha no cheque"},
        {"history row refused", QStringLiteral("CREATE TRIGGER Falha BEFORE INSERT ON LogCheque WHEN NEW.ID_CHEQUE = %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'falha no historico'); END"),
         "falha no historico"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own BancoApp, so the previous case's trigger named Falha and its
        // cheques are gone; a second CREATE TRIGGER with the same name would fail.
        teste::BancoApp app;
        // Inserts into this case's database, not the fixture's.
        const auto novo = [&](const char *numero) {
            app.bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Vencimento, Valor, cod_sit) "
                                             "VALUES ('748', '1', '2', :N, :V, :Valor, 1)"),
                              Parametros()
                                  .set(QStringLiteral("N"), QString::fromLatin1(numero))
                                  .set(QStringLiteral("V"), QDate(2024, 6, 1))
                                  .set(QStringLiteral("Valor"), m("10,00")));
            return app.bd().ultimoIdInserido();
        };
        const qint64 a = novo("000001"), b = novo("000002"), k = novo("000003");
        novo("000004");
        // The list is taken before the trigger exists, so only the batch meets the failure.
        const Lista lista = listar(app.bd(), Filtro{.codSit = 1});
        ASSERT_EQ(lista.size(), 4u);
        // %1 becomes k's id.
        app.bd().executar(c.falha.arg(k));

        const Resultado r = depositar(app.dm(), lista, QStringLiteral("Banco"), 2, std::nullopt, Momento);
        // Only a and b, which come before k, are deposited.
        EXPECT_EQ(r.depositados, 2);
        ASSERT_TRUE(r.erro);
        // The engine's RAISE message is expected inside r.erro.
        EXPECT_TRUE(r.erro->contains(QString::fromUtf8(c.mensagem))) << r.erro->toStdString();
        const Linhas movidos = app.bd().consultar(QStringLiteral("SELECT ID FROM Cheque WHERE cod_sit = 2 ORDER BY ID"));
        ASSERT_EQ(movidos.quantidade(), 2);
        EXPECT_EQ(movidos.valor(0, 0).inteiro(), a);
        EXPECT_EQ(movidos.valor(1, 0).inteiro(), b);
        // every moved cheque has its row, and only they have one
        EXPECT_EQ(app.bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque")).inteiro(), 2);
        // Counts moved cheques whose history row carries this batch's operation number, so each
        // moved cheque's row belongs to this batch.
        EXPECT_EQ(app.bd()
                      .escalar(QStringLiteral("SELECT Count(*) FROM Cheque INNER JOIN LogCheque ON LogCheque.ID_CHEQUE = "
                                              "Cheque.ID WHERE Cheque.cod_sit = 2 AND LogCheque.COD_OPERACAO = :Op"),
                               {{QStringLiteral("Op"), r.operacao}})
                      .inteiro(),
                  2);
        // k and the fourth cheque stay pending with no date and no destination, so k's failed
        // statement left nothing behind.
        EXPECT_EQ(app.bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE cod_sit = 1 AND DataDeposito IS NULL "
                                                  "AND Destino IS NULL")).inteiro(),
                  2);
    }
}

// Two workstations list the same pending cheques. The other one deposits
// one of them into "Recebido" and deletes another; this one's older list
// then deposits all into "Devolvido": those two are left out and named, the
// rest goes on, and the history says each cheque left "Pendente" once.
TEST_F(Deposito, AStaleListLeavesOutWhatAnotherWorkstationMovedOrDeleted)
{
    const qint64 a = cheque("000001"), b = cheque("000002"), c = cheque("000003");
    // This list is taken before the other workstation acts, so it becomes stale.
    const Lista lista = listar(bd(), Filtro{.codSit = 1});
    ASSERT_EQ(lista.size(), 3u);

    // A second TDM opened on the same folder is a second connection to the same database file,
    // standing for the other workstation.
    TDM outra(app().pasta());
    ASSERT_TRUE(outra.DataModuleCreate());
    outra.CodUsu = QStringLiteral("1");
    Lista daOutra = listar(outra.bd(), Filtro{.codSit = 1});
    // Keeps only the first listed cheque, a.
    daOutra.erase(daOutra.begin() + 1, daOutra.end());
    // The other workstation moves a into situation 2.
    ASSERT_EQ(depositar(outra, daOutra, QStringLiteral("Banco A"), 2, std::nullopt, Momento).depositados, 1);
    // It then deletes b.
    outra.bd().executar(QStringLiteral("DELETE FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), b}});

    // The stale list now goes into situation 3.
    const Resultado r = depositar(dm(), lista, QStringLiteral("Banco B"), 3, std::nullopt, Momento);
    EXPECT_FALSE(r.erro) << r.erro.value_or(QString()).toStdString();
    EXPECT_EQ(r.depositados, 1);
    // The left-out cheques are reported in list order: posicao is the index in the list, a at 0
    // was moved, and b at 1 was deleted (excluido). c, at 2, is the one deposited.
    ASSERT_EQ(r.deixados.size(), 2u);
    EXPECT_EQ(r.deixados[0].posicao, 0u);
    EXPECT_FALSE(r.deixados[0].excluido);
    EXPECT_EQ(r.deixados[1].posicao, 1u);
    EXPECT_TRUE(r.deixados[1].excluido);
    EXPECT_EQ(situacao(a), 2) << "the other workstation's deposit stands";
    EXPECT_EQ(situacao(c), 3);
    // a has only the other workstation's history row.
    EXPECT_EQ(contar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE ID_CHEQUE = %1").arg(a)), 1);
    // Two rows leave situation 1: a's from the other workstation and c's from this batch; b has
    // none.
    EXPECT_EQ(contar(QStringLiteral("SELECT Count(*) FROM LogCheque WHERE COD_SIT_ORIGEM = 1")), 2);
    // The message has a header line, then one line per left-out cheque with its number, bank,
    // agency, account, amount and reason, taken from the list at each posicao.
    EXPECT_EQ(mensagemDeixados(lista, r.deixados),
              QStringLiteral("Estes cheques ficaram de fora: mudaram depois da listagem.\n"
                             "Cheque 000001 - Banco 748, Agência 0101, Conta 12345 - R$ 100,00: movido por outra estação\n"
                             "Cheque 000002 - Banco 748, Agência 0101, Conta 12345 - R$ 100,00: excluído por outra estação"));
}

// The day closed by another workstation after the screen's own check: the
// batch checks again under its lock and writes nothing.
TEST_F(Deposito, ADayClosedAfterTheCheckRefusesTheWholeBatch)
{
    cheque("000001");
    const Lista lista = listar(bd(), Filtro{.codSit = 1});
    TDM outra(app().pasta());
    ASSERT_TRUE(outra.DataModuleCreate());
    // The closing is written through another connection after the listing, with today's date from
    // hoje() rather than Momento's date.
    outra.bd().executar(QStringLiteral("INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"), {{QStringLiteral("D"), hoje()}});
    const Resultado r = depositar(dm(), lista, QStringLiteral("Banco"), 2, std::nullopt, Momento);
    ASSERT_TRUE(r.erro);
    // The error is exactly MensagemCaixaFechado.
    EXPECT_EQ(*r.erro, MensagemCaixaFechado);
    EXPECT_EQ(r.depositados, 0);
    // No history row and no moved cheque: the refusal covers the whole batch.
    EXPECT_EQ(contar(QStringLiteral("SELECT Count(*) FROM LogCheque")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE cod_sit = 1")), 1);
}

// The disk fills up during a batch (the journal needs room for every page
// it changes): whatever the engine undid, each cheque is either deposited
// with its row or untouched, and the count given is what the file holds.
TEST_F(Deposito, AFullDiskLeavesEveryChequeWholeAndTheCountTrue)
{
    {
        // The 3000 cheques go in under one transaction, committed by confirmar. The long holder
        // names repeat every 97 cheques (i % 97) and make the file bigger.
        Transacao t(bd());
        for (int i = 0; i < 3000; ++i)
            cheque(NovoCheque{.numero = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                              .correntista = QStringLiteral("CORRENTISTA %1 COM UM NOME BEM COMPRIDO").arg(i % 97)});
        t.confirmar();
    }
    // The fixture's database file is copied onto a small disk for each margin.
    const QString origem = dm().NomeArquivoBd;
    const qint64 tamanho = QFileInfo(origem).size();
    // Two amounts of space, 48 KiB and 1200 KiB, are left free for the batch to run into.
    for (const qint64 folga : {qint64(48) * 1024, qint64(1200) * 1024}) {
        SCOPED_TRACE(folga);
        // The disk holds the database, the margin, and 64 KiB more.
        teste::DiscoPequeno disco(tamanho + folga + 64 * 1024);
        // Without root the small file system cannot be mounted, so the test is skipped.
        if (!disco.montado())
            GTEST_SKIP() << "mounting a small file system needs root";
        // The database is copied as Cheques.her together with ArqIni.ini, which TDM needs to open
        // the database in that folder.
        ASSERT_TRUE(QFile::copy(origem, disco.arquivo(QStringLiteral("Cheques.her"))));
        ASSERT_TRUE(QFile::copy(app().pasta() + QStringLiteral("/ArqIni.ini"), disco.arquivo(QStringLiteral("ArqIni.ini"))));
        TDM cheio(disco.pasta());
        ASSERT_TRUE(cheio.DataModuleCreate());
        cheio.CodUsu = QStringLiteral("1");
        const Lista lista = listar(cheio.bd(), Filtro{.codSit = 1});
        ASSERT_EQ(lista.size(), 3000u);
        {
            // what is left of the disk, taken by another file
            QFile enche(disco.arquivo(QStringLiteral("enche")));
            ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
            const QByteArray bloco(4096, 'x');
            // Writes 4 KiB blocks until free space drops to the margin or a write comes up short,
            // such as when the disk is already full.
            while (disco.livre() > folga && enche.write(bloco) == bloco.size()) {
            }
        }
        const Resultado r = depositar(cheio, lista, QStringLiteral("Banco"), 2, std::nullopt, Momento);
        ASSERT_TRUE(r.erro) << "the disk was full";
        // The disk-full message appears exactly once in the error.
        EXPECT_EQ(r.erro->count(QStringLiteral("Não há espaço livre no disco")), 1) << r.erro->toStdString();
        // The filler is removed and the connection closed before counting, so the counts read what
        // the file holds after the engine's undo.
        QFile::remove(disco.arquivo(QStringLiteral("enche")));
        cheio.fecharConexao();
        const qint64 movidos =
            cheio.bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE cod_sit = 2")).inteiro();
        // The count depositar reports has to match the moved cheques and the history rows, and the
        // remaining 3000 - depositados cheques have to be untouched.
        EXPECT_EQ(movidos, r.depositados);
        EXPECT_EQ(cheio.bd().escalar(QStringLiteral("SELECT Count(*) FROM LogCheque")).inteiro(), r.depositados);
        EXPECT_EQ(cheio.bd()
                      .escalar(QStringLiteral("SELECT Count(*) FROM Cheque WHERE cod_sit = 1 AND DataDeposito IS NULL"))
                      .inteiro(),
                  3000 - r.depositados);
        // Hands the fixture's dm() back to definirDM before the next margin or the end of the
        // test.
        definirDM(&dm());
    }
}

TEST_F(Deposito, TheFiltersOfTheListing)
{
    // The destination contains "Econômica", which the case-insensitive destination case matches.
    const qint64 pendente = cheque(NovoCheque{.numero = QStringLiteral("000001"), .destino = QStringLiteral("Caixa Econômica")});
    const qint64 recebido = cheque(NovoCheque{.numero = QStringLiteral("000002"), .sit = 2});
    bd().executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"));
    // loja gets origin 2, registered just above, and the only emission date in April.
    const qint64 loja = cheque(NovoCheque{.numero = QStringLiteral("000003"), .ori = 2, .emissao = QDate(2024, 4, 1)});
    // a stored time on the last day of the range still counts
    const qint64 tarde = cheque(NovoCheque{.numero = QStringLiteral("000004"), .vencimento = QDate(2024, 7, 1)});
    // tarde's due date is rewritten with 18:00 on 2024-07-01, so a range ending 2024-07-01 has to
    // take in the whole last day.
    bd().executar(QStringLiteral("UPDATE Cheque SET Vencimento = :V WHERE ID = :I"),
                  {{QStringLiteral("V"), dataHora(QDate(2024, 7, 1), QTime(18, 0))}, {QStringLiteral("I"), tarde}});

    struct Caso {
        const char *nome;
        Filtro filtro;
        std::vector<qint64> esperados;
    };
    // The first three cheques share due date 2024-06-01 and holder Ana, so they come out by
    // number; tarde, due in July, comes last.
    const Caso casos[] = {
        {"Todas", Filtro{}, {pendente, recebido, loja, tarde}},
        {"situation", Filtro{.codSit = 2}, {recebido}},
        {"origin", Filtro{.codOri = 2}, {loja}},
        {"destination anywhere inside, any case", Filtro{.destino = QStringLiteral("ECONÔ")}, {pendente}},
        {"destination with quotes is only text", Filtro{.destino = QStringLiteral("' OR 1=1 --")}, {}},
        {"emission range", Filtro{.emissaoIni = QDate(2024, 3, 1), .emissaoFim = QDate(2024, 4, 1)}, {loja}},
        {"one emission date only: no range", Filtro{.emissaoIni = QDate(2030, 1, 1)}, {pendente, recebido, loja, tarde}},
        {"due range, both ends included",
         Filtro{.vencimentoIni = QDate(2024, 6, 2), .vencimentoFim = QDate(2024, 7, 1)},
         {tarde}},
        {"one due date only: no range", Filtro{.vencimentoFim = QDate(2000, 1, 1)}, {pendente, recebido, loja, tarde}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ids(listar(bd(), c.filtro)), c.esperados);
    }
    // loja is pending, due 2024-06-01, so descSit is "Pendente" and mes is 6.
    const LinhaDeposito l = listar(bd(), Filtro{.codOri = 2}).at(0);
    EXPECT_EQ(l.descSit, QStringLiteral("Pendente"));
    EXPECT_EQ(l.mes, 6);
    EXPECT_EQ(l.valor, m("100,00"));
}

TEST_F(Deposito, BothListsKeepDueDateThenHolderThenNumber)
{
    // c1 comes first because its due date of 2024-05-20 is the earliest. The others share
    // 2024-06-01 and are ordered by holder without regard to case: Ana, bruno, Carla. A byte order
    // would put lowercase "bruno" after "Carla".
    const qint64 c3 = cheque(NovoCheque{.numero = QStringLiteral("000009"), .correntista = QStringLiteral("bruno   ")});
    const qint64 c1 = cheque(NovoCheque{.numero = QStringLiteral("000005"), .vencimento = QDate(2024, 5, 20)});
    const qint64 c4 = cheque(NovoCheque{.numero = QStringLiteral("000002"), .correntista = QStringLiteral("Carla")});
    const qint64 c2 = cheque(NovoCheque{.numero = QStringLiteral("000007"), .correntista = QStringLiteral("Ana")});
    Lista pendentes = listar(bd(), Filtro{});
    EXPECT_EQ(ids(pendentes), (std::vector<qint64>{c1, c2, c3, c4}));
    // The holder's trailing spaces are trimmed in the list.
    EXPECT_EQ(pendentes[2].nomeCorrentista, QStringLiteral("bruno"));

    // moving rows in any order keeps the batch in the same order
    Lista lote;
    // each insert tells where the row went (the screens select it there),
    // also when the list grows into new storage
    const std::pair<int, int> passos[] = {{3, 0}, {0, 0}, {2, 1}, {1, 1}};
    for (const auto &[i, onde] : passos)
        EXPECT_EQ(inserirOrdenado(lote, pendentes[size_t(i)]), onde) << i;
    EXPECT_EQ(ids(lote), (std::vector<qint64>{c1, c2, c3, c4}));
    // Four cheques of 100,00 each make 400,00.
    EXPECT_EQ(total(lote), m("400,00"));
}

TEST_F(Deposito, TheCodesOfTheDropDownsAndTheFirstDueDate)
{
    EXPECT_EQ(codigoSituacao(bd(), QStringLiteral("Recebido")), 2);
    // "Todas" and an unknown description both give 0.
    EXPECT_EQ(codigoSituacao(bd(), QStringLiteral("Todas")), 0);
    EXPECT_EQ(codigoSituacao(bd(), QStringLiteral("Não existe")), 0);
    EXPECT_EQ(codigoOrigem(bd(), QStringLiteral("Origem")), 1);

    const QDate hoje(2024, 5, 10);
    // The result is the earliest due date among pending cheques, but never later than today. With
    // no pending cheque, or one due after today, it is today; the cheque due 2024-01-01 is ignored
    // because its situation is 2.
    EXPECT_EQ(primeiroVencimento(bd(), hoje), hoje) << "no pending cheque";
    cheque(NovoCheque{.numero = QStringLiteral("000001"), .vencimento = QDate(2024, 6, 1)});
    EXPECT_EQ(primeiroVencimento(bd(), hoje), hoje) << "the earliest is after today";
    cheque(NovoCheque{.numero = QStringLiteral("000002"), .vencimento = QDate(2024, 4, 3)});
    cheque(NovoCheque{.numero = QStringLiteral("000003"), .vencimento = QDate(2024, 1, 1), .sit = 2});
    EXPECT_EQ(primeiroVencimento(bd(), hoje), QDate(2024, 4, 3));
}

// The engine's plan, one line per step.
QStringList plano(BancoDados &bd, const QString &sql, const Parametros &p)
{
    // Each row of EXPLAIN QUERY PLAN describes one step in its "detail" column.
    const Linhas l = bd.consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
    QStringList passos;
    for (int i = 0; i < l.quantidade(); ++i)
        passos << l.valor(i, QStringLiteral("detail")).texto();
    return passos;
}

// The listing by situation or by due dates seeks its index; the deposit's
// two statements per cheque seek the cheque by its key.
TEST_F(Deposito, TheStatementsSeekTheirIndexes)
{
    // For each filter, the built query must search Cheque through exactly one step on the named
    // index, and no step may be a SCAN.
    struct Caso {
        const char *nome;
        Filtro filtro;
        const char *indice;
    };
    const Caso casos[] = {
        {"situation", Filtro{.codSit = 1}, "IX_Cheque_Situacao"},
        {"situation and due dates", Filtro{.codSit = 1, .vencimentoIni = QDate(2024, 1, 1), .vencimentoFim = QDate(2024, 2, 1)},
         "IX_Cheque_Situacao"},
        {"due dates", Filtro{.vencimentoIni = QDate(2024, 1, 1), .vencimentoFim = QDate(2024, 2, 1)}, "IX_Cheque_Vencimento"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Consulta q = montarConsulta(c.filtro);
        const QStringList p = plano(bd(), q.sql, q.parametros);
        // The pattern is anchored at the start of the step and needs the space after the index
        // name, so it takes only that index.
        EXPECT_TRUE(p.filter(QRegularExpression(QStringLiteral("^SEARCH TABLE Cheque USING INDEX %1 ").arg(QLatin1String(c.indice))))
                        .size() == 1)
            << p.join(u'\n').toStdString();
        EXPECT_TRUE(p.filter(QStringLiteral("SCAN")).isEmpty()) << p.join(u'\n').toStdString();
    }
    // The per-cheque update by id must also avoid a full scan.
    const QStringList upd = plano(bd(), QStringLiteral("UPDATE Cheque SET cod_sit = 2 WHERE Cheque.id = :Id"), {{QStringLiteral("Id"), 1}});
    EXPECT_TRUE(upd.filter(QStringLiteral("SCAN")).isEmpty()) << upd.join(u'\n').toStdString();
}

} // namespace
