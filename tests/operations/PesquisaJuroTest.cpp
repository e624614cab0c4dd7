// The interest search without widgets: its statement, the recomputation of
// the listed cheques' charges (stored, all or nothing) and its plans.
#include "data/BancoDados.h"
#include "operations/PesquisaJuro.h"
#include "../support/BancoApp.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Dereferences the optional that Money::parse returns; the test texts write cents after a comma,
// as in "7,77".
Money m(const char *s)
{
    return *Money::parse(QString::fromLatin1(s));
}

// Each test gets the database from teste::TesteComBanco through bd(); the helpers below insert a
// cheque, read one of its columns back and build a charge setting.
class PesquisaJuro : public teste::TesteComBanco {
protected:
    // 1.000,00 issued 02/12/2023, due 01/01/2024; rates and fee 0 (the defaults apply).
    qint64 cheque(const char *numero, const char *valor = "1000", QDate emissao = QDate(2023, 12, 2),
                  QDate vencimento = QDate(2024, 1, 1))
    {
        // ValorJuro starts at 7,77 and percJuro at 0, so a test can tell whether
        // recalcularEncargos wrote the row. An invalid date is bound as an empty Valor, leaving
        // Emissao or Vencimento without a date.
        bd().executar(u"INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Emissao, Vencimento, cod_sit, "
                      "percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal) "
                      "VALUES ('Titular', '001', '1', '2', :N, :V, :E, :Ve, 1, 0, 0, 0, 1, :J, 0, 0)"_s,
                      {{u"N"_s, QString::fromLatin1(numero)},
                       {u"J"_s, m("7,77")},
                       {u"V"_s, m(valor)},
                       {u"E"_s, emissao.isValid() ? Valor(emissao) : Valor()},
                       {u"Ve"_s, vencimento.isValid() ? Valor(vencimento) : Valor()}});
        // The new row's ID is what recalcularEncargos takes in its list and what campo reads back.
        return bd().ultimoIdInserido();
    }
    Money campo(qint64 id, const QString &nome)
    {
        // The column name is pasted into the statement, and every call here passes a literal name.
        // The first row's first column is read as Money.
        return bd().consultar(u"SELECT "_s + nome + u" FROM Cheque WHERE ID = :Id"_s, {{u"Id"_s, id}}).valor(0, 0).dinheiro();
    }
    static ConfigJuro config(const char *campoJuro)
    {
        // campoJuro picks the date the interest runs from ("Emissao", "VencimentoHoje" or
        // "Vencimento"), which the tests below contrast. The fine is 2%, so 20 on 1.000,00, and
        // the fee is 5, so ValorFinal is 1025 plus the interest.
        ConfigJuro c;
        c.usarCobranca = true;
        c.campoJuro = QString::fromLatin1(campoJuro);
        c.percJuroMensal = m("3");
        c.percMulta = m("2");
        c.valorTaxa = m("5");
        return c;
    }
};

// 31/03/2024 is 120 days after the issue and 90 after the due date; a month
// later both periods grow by 30 days, the issue-to-due period does not.
TEST_F(PesquisaJuro, RecomputesStoredChargesAndALaterDayRaisesTheRunningOnes)
{
    // depois is 30/04/2024, which adds 30 days to both running periods.
    const QDate dia = QDate(2024, 3, 31), depois = dia.addDays(30);
    // The expected interest is 1000 × 3% × days / 30. For example, 120 days from the issue gives
    // 1000 × 0,03 × 120 / 30 = 120.
    const struct {
        const char *campoJuro, *juroDia, *juroDepois;
    } casos[] = {
        {"Emissao", "120", "150"},
        {"VencimentoHoje", "90", "120"},
        {"Vencimento", "30", "30"},
    };
    // A counter that gives each case's cheque its own number.
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campoJuro);
        const qint64 id = cheque(QByteArray::number(++n).constData());
        const ConfigJuro cfg = config(c.campoJuro);

        // The return value counts the cheques whose row was written, here the single one listed.
        EXPECT_EQ(pesquisajuro::recalcularEncargos(bd(), {id}, cfg, dia), 1);
        EXPECT_EQ(campo(id, u"ValorJuro"_s), m(c.juroDia));
        EXPECT_EQ(campo(id, u"ValorMulta"_s), m("20"));
        EXPECT_EQ(campo(id, u"ValorFinal"_s), m("1025") + m(c.juroDia));
        // The row held 0, so reading 3 shows the routine stored the rate it used.
        EXPECT_EQ(campo(id, u"percJuro"_s), m("3")) << "the default rate is stored in the cheque";
        EXPECT_EQ(campo(id, u"ValorTaxa"_s), m("5"));

        // A second run on the same day writes nothing and returns 0, and the stored interest is
        // unchanged.
        EXPECT_EQ(pesquisajuro::recalcularEncargos(bd(), {id}, cfg, dia), 0) << "the same day: the same figures, nothing written";
        EXPECT_EQ(campo(id, u"ValorJuro"_s), m(c.juroDia));

        // For "Vencimento" the period runs from issue to due date (02/12/2023 to 01/01/2024, 30
        // days), so a later day leaves 30.
        pesquisajuro::recalcularEncargos(bd(), {id}, cfg, depois);
        EXPECT_EQ(campo(id, u"ValorJuro"_s), m(c.juroDepois));
        EXPECT_EQ(campo(id, u"ValorFinal"_s), m("1025") + m(c.juroDepois));
    }
}

// Without issue date, without due date or with value 0 the routine stops: the
// stored charges stay as they were; a cheque deleted since the search is skipped.
TEST_F(PesquisaJuro, ChequesTheRoutineSkipsKeepTheirCharges)
{
    const qint64 semEmissao = cheque("1", "1000", QDate());
    const qint64 semVencimento = cheque("2", "1000", QDate(2023, 12, 2), QDate());
    const qint64 zero = cheque("3", "0");
    const qint64 normal = cheque("4");
    // The list holds three cheques the routine stops on, an ID with no row and one normal cheque,
    // and only the normal one is counted.
    EXPECT_EQ(pesquisajuro::recalcularEncargos(bd(), {semEmissao, semVencimento, zero, 999999, normal},
                                               config("Emissao"), QDate(2024, 3, 31)),
              1);
    for (qint64 id : {semEmissao, semVencimento, zero}) {
        // The 7,77 inserted by cheque() survives, so no charge was written for these rows.
        EXPECT_EQ(campo(id, u"ValorJuro"_s), m("7,77")) << id;
        // percJuro still reads as the 0 it was inserted with.
        EXPECT_EQ(campo(id, u"percJuro"_s), Money()) << id;
    }
    EXPECT_EQ(campo(normal, u"ValorJuro"_s), m("120"));

    // charges not in use: nothing at all changes
    ConfigJuro desligado = config("Emissao");
    // With usarCobranca off, even a date months later changes nothing and nothing is counted.
    desligado.usarCobranca = false;
    EXPECT_EQ(pesquisajuro::recalcularEncargos(bd(), {normal}, desligado, QDate(2025, 1, 1)), 0);
    EXPECT_EQ(campo(normal, u"ValorJuro"_s), m("120"));
}

// A cheque never charged (no days to charge) holds the 0 it was created
// with: its final value becomes its value. Figures already there stay.
TEST_F(PesquisaJuro, WithNoChargesTheFinalValueIsTheValue)
{
    // In every case the fine stays 0 and only ValorFinal may change: from 0 to the value, or not
    // at all when it already holds a figure.
    const QDate dia(2024, 3, 31);
    const struct {
        const char *caso, *campoJuro;
        QDate emissao, vencimento;
        const char *juro, *finalGuardado, *finalEsperado;
    } casos[] = {
        {"0 days: due on the issue date", "Vencimento", dia, dia, "0", "0", "1000"},
        {"due date still to come", "VencimentoHoje", QDate(2024, 3, 1), dia.addDays(10), "0", "0", "1000"},
        {"due date before the issue date", "Vencimento", dia, dia.addDays(-5), "0", "0", "1000"},
        {"a final value typed by hand stays", "Vencimento", dia, dia, "0", "990", "990"},
        {"earlier charges stay", "Vencimento", dia, dia, "7,77", "1007,77", "1007,77"},
    };
    // Numbering starts at 101 so these cheque numbers stand apart from the small ones used
    // elsewhere.
    int n = 100;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const qint64 id = cheque(QByteArray::number(++n).constData(), "1000", c.emissao, c.vencimento);
        // The row is overwritten with the case's stored interest and final value before the
        // routine runs.
        bd().executar(u"UPDATE Cheque SET ValorJuro = :J, ValorFinal = :F WHERE ID = :Id"_s,
                      {{u"J"_s, m(c.juro)}, {u"F"_s, m(c.finalGuardado)}, {u"Id"_s, id}});
        pesquisajuro::recalcularEncargos(bd(), {id}, config(c.campoJuro), dia);
        EXPECT_EQ(campo(id, u"ValorFinal"_s), m(c.finalEsperado));
        EXPECT_EQ(campo(id, u"ValorJuro"_s), m(c.juro));
        EXPECT_EQ(campo(id, u"ValorMulta"_s), Money());
    }
}

TEST_F(PesquisaJuro, AFailureOnOneChequeWritesNone)
{
    // The trigger aborts any update of ValorJuro on cheque b only. Cheque a comes first in the
    // list, so its row is updated before b's aborts.
    const qint64 a = cheque("1"), b = cheque("2");
    bd().executar(u"CREATE TRIGGER falha BEFORE UPDATE OF ValorJuro ON Cheque WHEN NEW.ID = %1 "
                  "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"_s.arg(b));
    // The abort surfaces as ErroBanco. ValorJuro of a still reading 7,77 shows a's update was
    // undone along with b's.
    EXPECT_THROW(pesquisajuro::recalcularEncargos(bd(), {a, b}, config("Emissao"), QDate(2024, 3, 31)), ErroBanco);
    EXPECT_EQ(campo(a, u"ValorJuro"_s), m("7,77")) << "the first cheque's new figures were rolled back";
    bd().executar(u"DROP TRIGGER falha"_s);
    // With the trigger gone the same call writes both rows. Both still differ from the new
    // figures, which confirms the failed run left them untouched.
    EXPECT_EQ(pesquisajuro::recalcularEncargos(bd(), {a, b}, config("Emissao"), QDate(2024, 3, 31)), 2);
}

// The statement is the received-cheque search's with the filters this search
// has; the collection range applies without the setting, quotes are bound.
TEST_F(PesquisaJuro, StatementAndTitle)
{
    // banco and lancamento are filled in to show this search ignores them: neither appears in the
    // title nor in the SQL.
    pesquisa::FiltroCheque f;
    f.titular = u"D'Ávila"_s;
    f.banco = u"001"_s;                               // not a filter here
    f.lancamento = {u"01/01/2024"_s, u"31/01/2024"_s}; // neither
    f.cobranca = {u"01/02/2024"_s, u"29/02/2024"_s};
    f.codSituacao = 1;
    f.nomeSituacao = u"Pendente"_s;
    // The title names the holder, the next collection range and the situation name, in that order.
    const pesquisa::Consulta c = pesquisajuro::montarConsulta(f, QDate(2024, 3, 1));
    EXPECT_EQ(c.titulo, u"Relação de Cheques do titular D'Ávila com Próxima Cobrança entre 01/02/2024 e 29/02/2024 "
                        "Situação: Pendente"_s);
    // The apostrophe in the holder's name never reaches the SQL text, so the name is bound as a
    // parameter.
    EXPECT_FALSE(c.sql.contains(u"D'"_s)) << "typed texts are bound";
    EXPECT_FALSE(c.sql.contains(u"Banco ="_s));
    EXPECT_FALSE(c.sql.contains(u"DT_CADASTRO"_s));

    const qint64 id = cheque("1");
    // The stored name only contains the typed "D'Ávila", and 10/02/2024 lies in the collection
    // range, so this row matches. Cheque 2 has neither and is left out.
    bd().executar(u"UPDATE Cheque SET Nome = 'Ana D''Ávila', ProximaCobranca = :P WHERE ID = :Id"_s,
                  {{u"P"_s, QDate(2024, 2, 10)}, {u"Id"_s, id}});
    cheque("2");
    const Linhas l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 1);
    EXPECT_EQ(l.valor(0, u"ID"_s).inteiro(), id);
}

// The engine's plan, one line per step.
QStringList plano(BancoDados &bd, const QString &sql, const Parametros &p)
{
    // Each row of SQLite's EXPLAIN QUERY PLAN carries its step in the "detail" column.
    const Linhas l = bd.consultar(u"EXPLAIN QUERY PLAN "_s + sql, p);
    QStringList passos;
    for (int i = 0; i < l.quantidade(); ++i)
        passos << l.valor(i, u"detail"_s).texto();
    return passos;
}

TEST_F(PesquisaJuro, EachChequeIsReadAndWrittenByItsKey)
{
    // Every parameter is bound to 1 only so the statements can be planned; the plan does not
    // depend on the values.
    const Parametros p{{u"Id"_s, 1}, {u"PercJuro"_s, 1}, {u"PercMulta"_s, 1}, {u"ValorTaxa"_s, 1},
                       {u"ValorJuro"_s, 1}, {u"ValorMulta"_s, 1}, {u"ValorFinal"_s, 1}};
    for (const QString &sql : {pesquisajuro::LerCheque, pesquisajuro::GravarEncargos}) {
        // LerCheque binds only Id, while GravarEncargos needs all seven parameters.
        const QStringList passos = plano(bd(), sql, sql == pesquisajuro::LerCheque ? Parametros{{u"Id"_s, 1}} : p);
        ASSERT_FALSE(passos.isEmpty()) << sql.toStdString();
        // A SCAN step would mean reading the whole table. SEARCH shows the row is reached through
        // its key.
        EXPECT_TRUE(passos.filter(u"SCAN"_s).isEmpty()) << passos.join(u'\n').toStdString();
        EXPECT_FALSE(passos.filter(u"SEARCH"_s).isEmpty()) << passos.join(u'\n').toStdString();
    }
}

} // namespace
