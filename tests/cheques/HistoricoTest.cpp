/*
 * Tests the cheque history and the registers it depends on. It covers the rule that decides when
 * an edit writes a LogCheque row, that row with its paired MOVCONTA movement, and the operation
 * number taken one above the largest under the write lock. It also covers rollback together with
 * the caller's transaction, deletion guards on situations and origins, and the all-or-nothing
 * correction of a saved cheque's bank data. Before each test the fixture logs in user 1 and saves
 * one pending cheque whose id every test uses; small helpers count history and movement rows.
 */
#include "cheques/HistoricoCheque.h"
#include "cheques/LancamentoCheque.h"
#include "cheques/Situacoes.h"

#include "common/values/DataHora.h"
#include "../support/BancoApp.h"

#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using namespace keva;

namespace {

class HistoricoTeste : public teste::TesteComBanco {
protected:
    // Each test starts with user 1 logged in and one cheque in situation 1, origin 1, with a
    // destination, whose id is kept in id.
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = QStringLiteral("1");
        id = cheque(1, "Banco do Brasil");
    }
    // Every cheque shares bank, branch and account and differs only in its six-digit number from a
    // running counter, so the fixture's cheque is 000001 and the next one 000002; a null
    // destination is stored as NULL.
    qint64 cheque(int situacao, const char *destino)
    {
        bd().executar("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Valor, cod_sit, COD_ORI, Destino) "
                      "VALUES ('001', '1', '2', :N, :V, :S, 1, :D)",
                      {{"N", QString::number(++numero).rightJustified(6, u'0')},
                       {"V", Money::fromUnits(100)},
                       {"S", situacao},
                       {"D", destino ? Valor(destino) : Valor()}});
        return bd().ultimoIdInserido();
    }
    qint64 logs() { return bd().escalar("SELECT Count(*) FROM LogCheque").inteiro(); }
    qint64 movimentos() { return bd().escalar("SELECT Count(*) FROM MOVCONTA").inteiro(); }

    qint64 id = 0;
    int numero = 0;
};

} // namespace

TEST_F(HistoricoTeste, OnlyAChangeOfSituationOrDestinationOfTheOpenedChequeWritesARow)
{
    // Each case pairs the state read when the cheque was opened with what was saved, and says
    // whether a history row must be written.
    struct Caso {
        const char *nome;
        ChequeAberto antes;
        ChequeGravado depois;
        bool escreve;
    };
    // A second cheque with a null destination, for cases where the saved id is not the opened one.
    const qint64 outro = cheque(1, nullptr);
    // Only a changed situation or changed destination text on the same id counts: a trailing blank
    // is a change, null versus empty text is not, and an opened id of 0 (a new cheque) never
    // writes.
    const Caso casos[] = {
        {"nothing of the two changed (value or due date only)", {id, 1, "Banco do Brasil"}, {id, 1, "Banco do Brasil", 1}, false},
        {"situation 1 -> 2", {id, 1, "Banco do Brasil"}, {id, 2, "Banco do Brasil", 1}, true},
        {"destination only", {id, 1, "Banco do Brasil"}, {id, 1, "Itaú", 1}, true},
        {"destination gains a blank", {id, 1, "Banco do Brasil"}, {id, 1, "Banco do Brasil ", 1}, true},
        {"another cheque was posted", {id, 1, "Banco do Brasil"}, {outro, 2, "Itaú", 1}, false},
        {"no cheque was opened (a new one)", {0, 0, {}}, {id, 1, "Itaú", 1}, false},
        {"null destination and empty text are the same", {outro, 1, QString()}, {outro, 1, QStringLiteral(""), 1}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 antes = logs();
        // The writer and the predicate are both checked on every case, so they must agree; the
        // writer returns an operation number only when it wrote.
        const auto op = registrarHistorico(dm(), c.antes, c.depois);
        EXPECT_EQ(op.has_value(), c.escreve);
        EXPECT_EQ(precisaHistorico(c.antes, c.depois), c.escreve);
        EXPECT_EQ(logs() - antes, c.escreve ? 1 : 0);
        // Compared as running totals, so every history row written must bring exactly one movement
        // row.
        EXPECT_EQ(movimentos(), logs()) << "one MOVCONTA row per history row";
    }
}

TEST_F(HistoricoTeste, TheRowAndItsMovement)
{
    // an operation of another screen already took number 41
    bd().executar("INSERT INTO LogCheque (ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO, COD_OPERACAO) VALUES (:I, 1, 1, 41)",
                  {{"I", id}});
    // User 7 and origin 2 exist so the row's user and origin can be told apart from the fixture's
    // 1.
    dm().CodUsu = QStringLiteral("7");
    bd().executar("INSERT INTO Usuario (COD_USU, NOME_USU, LOGIN_USU) VALUES (7, 'Maria', 'maria')");
    bd().executar("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja 2')");
    const QDateTime momento = dataHora(QDate(2024, 5, 17), QTime(14, 30, 5));

    // Operation 41 is already taken, so the next number is 41 + 1 = 42; the origin is the fourth
    // field of the saved cheque.
    const auto op = registrarHistorico(dm(), {id, 1, "Banco do Brasil"}, {id, 2, "  Itaú  ", 2}, momento);
    ASSERT_EQ(op, 42);
    const Linhas l = bd().consultar("SELECT * FROM LogCheque WHERE COD_OPERACAO = 42");
    ASSERT_EQ(l.quantidade(), 1);
    EXPECT_EQ(l.valor(0, "ID_CHEQUE").inteiro(), id);
    EXPECT_EQ(l.valor(0, "COD_SIT_ORIGEM").inteiro(), 1);
    EXPECT_EQ(l.valor(0, "COD_SIT_DESTINO").inteiro(), 2);
    EXPECT_EQ(l.valor(0, "Destino").texto(), "Itaú") << "trimmed";
    // DataDeposito keeps only the date part of the given moment, while DataHora keeps the whole
    // moment.
    EXPECT_EQ(l.valor(0, "DataDeposito").dataHora(), dataHora(QDate(2024, 5, 17))) << "the date without time";
    EXPECT_EQ(l.valor(0, "DataHora").dataHora(), momento);
    EXPECT_EQ(l.valor(0, "COD_ORI").inteiro(), 2);
    EXPECT_EQ(l.valor(0, "COD_USU").inteiro(), 7);
    const Linhas mov = bd().consultar("SELECT COD_OPERACAO, cod_usu, ID_CHEQUE, VALOR FROM MOVCONTA");
    ASSERT_EQ(mov.quantidade(), 1);
    EXPECT_EQ(mov.valor(0, 0).inteiro(), 42);
    EXPECT_EQ(mov.valor(0, 1).inteiro(), 7);
    // The cheque id and the value of the movement row stay NULL.
    EXPECT_TRUE(mov.valor(0, 2).ehNulo()) << "only the operation and the user";
    EXPECT_TRUE(mov.valor(0, 3).ehNulo());

    // the next saved edit takes the next number; without a user both rows keep it empty
    dm().CodUsu.clear();
    // With no moment passed the current time is used, so the deposit date is today; an empty user
    // code is stored as NULL.
    EXPECT_EQ(registrarHistorico(dm(), {id, 2, "Itaú"}, {id, 3, "Itaú", 2}), 43);
    EXPECT_TRUE(bd().escalar("SELECT COD_USU FROM LogCheque WHERE COD_OPERACAO = 43").ehNulo());
    EXPECT_EQ(bd().escalar("SELECT DataDeposito FROM LogCheque WHERE COD_OPERACAO = 43").dataHora(), dataHora(hoje()));
}

TEST_F(HistoricoTeste, SavedWithTheCallersChangeOrNotAtAll)
{
    {
        // The transaction is left without confirmar, so closing the block rolls back both the
        // caller's update and the history written inside it.
        Transacao t(bd());
        bd().executar("UPDATE Cheque SET cod_sit = 2 WHERE ID = :I", {{"I", id}});
        // With an empty history the numbering starts at 1.
        EXPECT_EQ(registrarHistorico(dm(), {id, 1, "Banco do Brasil"}, {id, 2, "Banco do Brasil", 1}), 1);
        // the caller fails afterwards: neither the change nor its history stays
    }
    EXPECT_EQ(bd().escalar("SELECT cod_sit FROM Cheque WHERE ID = :I", {{"I", id}}).inteiro(), 1);
    EXPECT_EQ(logs(), 0);
    EXPECT_EQ(movimentos(), 0);

    // a failing insert leaves no half: a situation that does not exist
    EXPECT_THROW(registrarHistorico(dm(), {id, 1, "Banco do Brasil"}, {id, 99, "Banco do Brasil", 1}), ErroBanco);
    // After the write for the unregistered situation 99 throws, neither a history row nor a
    // movement row remains, so the two inserts stand or fall together.
    EXPECT_EQ(logs(), 0);
    EXPECT_EQ(movimentos(), 0);
}

TEST_F(HistoricoTeste, TwoWorkstationsNeverShareAnOperationNumber)
{
    // a second copy of the program on the same file
    TDM outra(app().pasta());
    // A second data module on the same database folder acts as another workstation; its short wait
    // makes a lock conflict surface as a busy error instead of blocking.
    ASSERT_TRUE(outra.DataModuleCreate());
    outra.CodUsu = QStringLiteral("1");
    outra.bd().definirEspera(200);

    std::optional<int> primeira;
    {
        Transacao t(bd());
        // The first copy takes number 1 inside an open transaction and keeps the write lock until
        // confirmar.
        primeira = registrarHistorico(dm(), {id, 1, "Banco do Brasil"}, {id, 2, "Banco do Brasil", 1});
        // while this copy has not committed, the other must wait for the file
        try {
            // This call must fail with a busy error; reading the largest number outside the lock
            // would hand it 1 as well.
            registrarHistorico(outra, {id, 1, "Banco do Brasil"}, {id, 3, "Banco do Brasil", 1});
            ADD_FAILURE() << "the second copy took a number while the first held it";
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.ocupado()) << e.mensagem().toStdString();
        }
        t.confirmar();
    }
    // After the commit the second copy finds 1 as the largest and takes 2.
    const auto segunda = registrarHistorico(outra, {id, 1, "Banco do Brasil"}, {id, 3, "Banco do Brasil", 1});
    EXPECT_EQ(primeira, 1);
    EXPECT_EQ(segunda, 2);
    // Exactly one row holds number 1, so the two copies never shared it.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM LogCheque WHERE COD_OPERACAO = 1").inteiro(), 1);
}

// ---- registers ----

TEST_F(HistoricoTeste, ASituationInUseIsNeverDeleted)
{
    // each kind of user of a situation, one situation each
    for (int cod : {11, 12, 13, 14, 15})
        incluirSituacao(bd(), {cod, QStringLiteral("Sit %1").arg(cod), 0, 0, 0});
    // Situation 11 is used by two received cheques, 12 by an issued cheque, 13 by a title and 14
    // by a history row; 15 stays unused.
    cheque(11, nullptr);
    cheque(11, nullptr);
    bd().executar("INSERT INTO Conta (COD_CON, NOMEC_CON) VALUES (1, 'Empresa')");
    bd().executar("INSERT INTO ChequeEmi (COD_CON, Cheque, Valor, cod_sit) VALUES (1, 10, :V, 12)", {{"V", Money::fromUnits(5)}});
    bd().executar("INSERT INTO Titulo (NUM_TIT, COD_SIT) VALUES ('T1', 13)");
    bd().executar("INSERT INTO LogCheque (ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO) VALUES (:I, 14, 1)", {{"I", id}});

    // Each refusal counts the linked rows and words the count as singular or plural; situation 1
    // is refused for its own reason even with no links.
    const std::pair<int, const char *> recusas[] = {
        {11, "Não é possível excluir este registro: ainda há 2 cheques recebidos ligados a ele."},
        {12, "Não é possível excluir este registro: ainda há 1 cheque emitido ligado a ele."},
        {13, "Não é possível excluir este registro: ainda há 1 título ligado a ele."},
        {14, "Não é possível excluir este registro: ainda há 1 registro do histórico de cheques ligado a ele."},
        {1, "Não é possível excluir a situação 1: é a situação de todo cheque novo."},
    };
    const qint64 chequesAntes = bd().escalar("SELECT Count(*) FROM Cheque").inteiro();
    for (const auto &[cod, texto] : recusas) {
        SCOPED_TRACE(cod);
        // A refusal comes back as a message rather than an exception, and the situation can still
        // be read.
        EXPECT_EQ(excluirSituacao(bd(), cod), QString::fromUtf8(texto));
        EXPECT_TRUE(lerSituacao(bd(), cod).has_value());
    }
    // Refusals delete nothing in any linked table.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Cheque").inteiro(), chequesAntes) << "no cheque went with its situation";
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM ChequeEmi").inteiro(), 1);
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Titulo").inteiro(), 1);
    EXPECT_EQ(logs(), 1);

    // An empty message means the situation was deleted.
    EXPECT_EQ(excluirSituacao(bd(), 15), "");
    EXPECT_FALSE(lerSituacao(bd(), 15).has_value());
}

TEST_F(HistoricoTeste, SituationsAndOriginsKeepTypedTextAsText)
{
    // Text with quotes, a statement separator and a comment marker must come back unchanged, so it
    // cannot have been pasted into the SQL.
    const QString texto = QStringLiteral("D'Ávila'); DELETE FROM SitCheque; --");
    // Trailing blanks are trimmed on save; the three numbers are the returned, cleared and limit
    // flags in that order.
    incluirSituacao(bd(), {5, texto + QStringLiteral("   "), 1, 0, 1});
    const auto s = lerSituacao(bd(), 5);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->descricao, texto);
    EXPECT_EQ(s->inDevolvido, 1);
    EXPECT_EQ(s->inCompensado, 0);
    EXPECT_EQ(s->inLimite, 1);
    // The four seeded situations plus this one make 5, so nothing was deleted, and the next code
    // is 5 + 1 = 6.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM SitCheque").inteiro(), 5);
    EXPECT_EQ(proximoCodigoSituacao(bd()), 6);

    // Origin 1 is seeded, so this one is 2 and the next free code is 3.
    incluirOrigem(bd(), {2, texto, QStringLiteral("nota ' \" ;")});
    EXPECT_EQ(lerOrigem(bd(), 2)->descricao, texto);
    EXPECT_EQ(lerOrigem(bd(), 2)->observacao, "nota ' \" ;");
    EXPECT_EQ(proximoCodigoOrigem(bd()), 3);
}

TEST_F(HistoricoTeste, SituationListAndSeededFlags)
{
    // A row stored with no flags tests how NULL flags are listed and read.
    bd().executar("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (5, 'Antiga')"); // flags left empty
    const Linhas l = listarSituacoes(bd());
    QStringList linhas;
    for (int i = 0; i < l.quantidade(); ++i)
        linhas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(l.valor(i, "Cod").texto(), l.valor(i, "Situacao").texto(), l.valor(i, "Devolvidos").texto(),
                           l.valor(i, "Compensados").texto(), l.valor(i, "Limite").texto());
    // The list is ordered by description, not by code, and shows each flag as Sim or Não, with
    // NULL shown as Não.
    EXPECT_EQ(linhas, (QStringList{"5 Antiga Não Não Não", "3 Devolvido Sim Não Não", "1 Pendente Não Não Sim",
                                   "2 Recebido Não Sim Não", "4 Substituído Não Não Não"}));
    const auto antiga = lerSituacao(bd(), 5);
    EXPECT_EQ(antiga->inDevolvido + antiga->inCompensado + antiga->inLimite, 0) << "empty flags read as 0";
}

TEST_F(HistoricoTeste, AnOriginInUseOrTheFirstIsNeverDeleted)
{
    incluirOrigem(bd(), {2, QStringLiteral("Loja"), {}});
    incluirOrigem(bd(), {3, QStringLiteral("Feira"), {}});
    // Moves the only cheque to origin 2 so that origin is in use.
    bd().executar("UPDATE Cheque SET COD_ORI = 2");
    EXPECT_EQ(excluirOrigem(bd(), 2), "Não é possível excluir este registro: ainda há 1 cheque recebido ligado a ele.");
    // Origin 1 is refused as the default of new cheques even though no cheque uses it now.
    EXPECT_EQ(excluirOrigem(bd(), 1), "Não é possível excluir a origem 1: é a origem dos cheques novos.");
    EXPECT_EQ(excluirOrigem(bd(), 3), "");
    EXPECT_TRUE(lerOrigem(bd(), 1) && lerOrigem(bd(), 2));
    EXPECT_FALSE(lerOrigem(bd(), 3));
    // No refused or accepted deletion removed the cheque.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM Cheque").inteiro(), 1);
}

// Correcting the bank data of a saved cheque: all or nothing, re-checked
// under the lock, with a history row that says what changed and is never
// taken for a deposit (no deposit date).
TEST_F(HistoricoTeste, CorrectingTheBankDataOfASavedCheque)
{
    using lancamento::ChaveCheque;
    using lancamento::Correcao;
    // The fixture cheque's key: bank 001, branch 1, account 2, number 000001.
    const ChaveCheque atual{QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001")};
    const qint64 outro = cheque(1, nullptr); // 001 / 1 / 2 / 000002
    // Each case gives the key the caller thinks is current, the wanted key, an optional setup run
    // inside the case's transaction, the expected outcome and, when a row is written, its exact
    // text.
    struct Caso {
        const char *nome;
        ChaveCheque antes, depois;
        std::function<void()> preparar;
        Correcao esperado;
        const char *texto; // of the history row, when written
    };
    // Blanks are trimmed before comparing. A change of case alone still counts, and the same key
    // gives SemMudanca. A key held by the other cheque gives ChaveEmUso, and an antes that no
    // longer matches the row gives MudouNoBanco. A deleted row gives NaoExiste, and today's closed
    // cash register gives CaixaFechado.
    const Caso casos[] = {
        {"the account", atual, {"001", "1", " 12345-6 ", "000001"}, {}, Correcao::Corrigida,
         "Dados bancários corrigidos: Conta 2 para 12345-6"},
        {"all four", atual, {"748", "0101", "98765-X", "123456"}, {}, Correcao::Corrigida,
         "Dados bancários corrigidos: Banco 001 para 748; Agência 1 para 0101; Conta 2 para 98765-X; Cheque 000001 para 123456"},
        {"only the case of a letter", {"001", "1", "12a", "000001"}, {"001", "1", "12A", "000001"},
         [this] { bd().executar("UPDATE Cheque SET Conta = '12a' WHERE ID = :I", {{"I", id}}); }, Correcao::Corrigida,
         "Dados bancários corrigidos: Conta 12a para 12A"},
        {"nothing changed", atual, atual, {}, Correcao::SemMudanca, nullptr},
        {"the key of another cheque", atual, {"001", "1", "2", "000002"}, {}, Correcao::ChaveEmUso, nullptr},
        {"changed by another workstation", {"001", "1", "3", "000001"}, {"001", "1", "4", "000001"}, {},
         Correcao::MudouNoBanco, nullptr},
        {"deleted meanwhile", atual, {"001", "1", "4", "000001"},
         [this] { bd().executar("DELETE FROM Cheque WHERE ID = :I", {{"I", id}}); }, Correcao::NaoExiste, nullptr},
        {"cash closed", atual, {"001", "1", "4", "000001"},
         [this] { bd().executar("INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')", {{"D", hoje()}}); },
         Correcao::CaixaFechado, nullptr},
    };
    const QDateTime momento(QDate(2026, 3, 4), QTime(10, 30), QTimeZone::utc());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Transacao t(bd()); // each case alone: undone after it
        if (c.preparar)
            c.preparar();
        const auto r = lancamento::corrigirDadosBancarios(dm(), id, c.antes, c.depois, momento);
        EXPECT_EQ(int(r.situacao), int(c.esperado));
        const Linhas ch = bd().consultar("SELECT Banco, Agencia, Conta, Cheque, DT_ALTERACAO FROM Cheque WHERE ID = :I", {{"I", id}});
        // Every refused or no-op outcome writes no history and no movement and returns no
        // operation number.
        if (!c.texto) {
            EXPECT_EQ(logs(), 0);
            EXPECT_EQ(movimentos(), 0);
            EXPECT_FALSE(r.operacao);
            continue;
        }
        ASSERT_EQ(ch.quantidade(), 1);
        // The saved key is the trimmed wanted key, and DT_ALTERACAO is the moment passed in.
        EXPECT_EQ(ch.valor(0, 0).texto(), c.depois.banco.trimmed());
        EXPECT_EQ(ch.valor(0, 1).texto(), c.depois.agencia.trimmed());
        EXPECT_EQ(ch.valor(0, 2).texto(), c.depois.conta.trimmed());
        EXPECT_EQ(ch.valor(0, 3).texto(), c.depois.numero.trimmed());
        EXPECT_EQ(ch.valor(0, 4).dataHora(), momento);
        const Linhas l = bd().consultar("SELECT ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO, Destino, DataDeposito, DataHora, COD_ORI, "
                                        "COD_USU, COD_OPERACAO FROM LogCheque");
        ASSERT_EQ(l.quantidade(), 1);
        EXPECT_EQ(l.valor(0, 0).inteiro(), id);
        // Both situations stay 1, since a correction does not move the cheque between situations.
        EXPECT_EQ(l.valor(0, 1).inteiro(), 1);
        EXPECT_EQ(l.valor(0, 2).inteiro(), 1);
        EXPECT_EQ(l.valor(0, 3).texto(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(l.valor(0, 4).ehNulo());
        EXPECT_EQ(l.valor(0, 5).dataHora(), momento);
        // Origin 1 and user 1 come from the fixture's cheque and logged-in user.
        EXPECT_EQ(l.valor(0, 6).inteiro(), 1);
        EXPECT_EQ(l.valor(0, 7).inteiro(), 1);
        ASSERT_TRUE(r.operacao);
        EXPECT_EQ(l.valor(0, 8).inteiro(), *r.operacao);
        EXPECT_EQ(movimentos(), 1);
    }
    // the other cheque was never touched
    EXPECT_EQ(bd().escalar("SELECT Conta FROM Cheque WHERE ID = :I", {{"I", outro}}).texto(), u"2");

    // the longest correction fits the history's text
    const ChaveCheque longa{QStringLiteral("748"), QStringLiteral("0101"), QString(20, u'9'), QStringLiteral("123456")};
    // Worst case: all four fields change, with a 20-character account on each side, and the text
    // must still fit TamanhoTextoHistorico.
    EXPECT_LE(lancamento::textoCorrecao({QStringLiteral("001"), QStringLiteral("1234"), QString(20, u'8'), QStringLiteral("000001")}, longa)
                  .size(),
              TamanhoTextoHistorico);
}
