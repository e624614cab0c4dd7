// The bills' logic on a real database: charges, the series, the link of a
// bill to a client by name, the returned-bills count, the closed cash, and
// the plans of the statements on TITULO.
#include "../support/BancoApp.h"
#include "../support/FalhaSimulada.h"
#include "common/values/DataHora.h"
#include "titulos/LancamentoTitulo.h"
#include "titulos/SerieTitulos.h"
#include "cheques/SerieCheques.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::titulos;
using namespace Qt::StringLiterals;

// Lets gtest print a QString in failure messages as quoted UTF-8 text instead of raw bytes.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Parses money written with a decimal comma, as in "150,00", and unwraps the optional that
// Money::parse returns.
Money reais(const char *texto)
{
    return *Money::parse(QString::fromLatin1(texto));
}

class Titulos : public teste::TesteComBanco {
protected:
    // Inserts a bare client row with only code and name, so the tests can set up exact name
    // matches and duplicates.
    void cliente(qint64 cod, const QString &nome)
    {
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (:C, :N)"_s, {{u"C"_s, cod}, {u"N"_s, nome}});
    }
    // Builds an unsaved bill with fixed dates, a value of 150,00 and operator 1, so that each test
    // changes only the fields it checks.
    Titulo novo(const QString &numero, std::optional<qint64> cli = {}, const QString &nome = u"Pagador"_s)
    {
        Titulo t;
        t.codCli = cli;
        t.numero = numero;
        t.codOri = 1;
        t.emissao = QDate(2030, 1, 10);
        t.vencimento = QDate(2030, 1, 31);
        t.valor = reais("150,00");
        t.nome = nome;
        t.operador = 1;
        return t;
    }
    // Saves without linking by name, because the last argument is false, and checks the save
    // succeeded. It returns the id that gravarNovo wrote into this copy of the bill.
    qint64 gravado(Titulo t)
    {
        const auto r = gravarNovo(dm(), t, false);
        EXPECT_EQ(r.resultado, Resultado::Gravou);
        return t.id;
    }
    qint64 contar(const QString &sql) { return bd().escalar(sql).inteiro(); }
    // Marks today's cash as closed; every write that checks the cash must then answer CaixaFechado
    // and touch nothing.
    void fecharCaixa() { bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}}); }
};

// ---- charges ----

TEST(JuroTitulo, TheBillsOwnRatesAndFeeAsTheyStand)
{
    // The configured rates are set to 9 only to prove that the bill's own rates win.
    ConfigJuro cfg;
    cfg.usarCobranca = true;
    cfg.campoJuro = u"Vencimento"_s;
    // defaults that a cheque would take; a bill never does
    cfg.percJuroMensal = reais("9");
    cfg.percMulta = reais("9");
    cfg.valorTaxa = reais("9");
    const QDate emissao(2023, 2, 1);
    const QDate hoje(2023, 6, 1);
    struct Caso {
        const char *nome, *valor;
        int dias;
        const char *juro, *multa, *taxa;
        int operador;
        bool calcula;
        const char *valorJuro, *valorMulta, *valorFinal, *textoFinal;
    };
    // The expected charges follow the days between issue and due date, not the days up to hoje.
    // For example, 1000 at 2% a month for 45 days gives 30,00 of interest, the 2% fine gives 20,00
    // and the fee 5,00, so the final value is 1055,00. With operator -1 the same sum is
    // subtracted: 1000 - 55 = 945. For 100,00 at 1% over 10 days, 0,333 is truncated to 0,33. The
    // fine rounds half to even: 2,015 becomes 2,02 and 2,005 becomes 2,00.
    const Caso casos[] = {
        {"1055", "1000,00", 45, "2", "2", "5,00", 1, true, "30,00", "20,00", "1055,00", "Final R$ 1.055,00"},
        {"945", "1000,00", 45, "2", "2", "5,00", -1, true, "30,00", "20,00", "945,00", "Final R$ 945,00"},
        {"0,33 truncado", "100,00", 10, "1", "0", "0", 1, true, "0,33", "0,00", "100,33", "Final R$ 100,33"},
        {"multa 2,02 (meio para o par)", "100,75", 30, "1", "2", "0", 1, true, "1,00", "2,02", "103,77", "Final R$ 103,77"},
        {"multa 2,00 (meio para o par)", "100,25", 30, "1", "2", "0", 1, true, "1,00", "2,00", "103,25", "Final R$ 103,25"},
        // interest truncated to 0: no fine, the fee still counts
        {"juro zero com taxa", "1,00", 1, "1", "2", "5,00", 1, true, "0,00", "0,00", "6,00", "Final R$ 6,00"},
        // zero rates stay zero (no default) and the stored charges are kept
        {"percJuro 0", "1000,00", 45, "0", "0", "0", 1, false, "7,00", "3,00", "99,00", ""},
        // same day: nothing recomputed
        {"0 dias", "1000,00", 0, "2", "2", "0", 1, false, "7,00", "3,00", "99,00", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Titulo t;
        t.valor = reais(c.valor);
        t.emissao = emissao;
        t.vencimento = emissao.addDays(c.dias);
        t.percJuro = reais(c.juro);
        t.percMulta = reais(c.multa);
        t.valorTaxa = reais(c.taxa);
        t.operador = c.operador;
        // Stored charges are seeded with 7, 3 and 99 so that the cases that do not compute can
        // show these values are left unchanged.
        t.valorJuro = reais("7");
        t.valorMulta = reais("3");
        t.valorFinal = reais("99");
        const ResultadoJuro r = CalcularJuroTitulo(t, cfg, hoje);
        EXPECT_EQ(r.calculou, c.calcula);
        EXPECT_EQ(t.valorJuro, reais(c.valorJuro));
        EXPECT_EQ(t.valorMulta, reais(c.valorMulta));
        EXPECT_EQ(t.valorFinal, reais(c.valorFinal));
        EXPECT_EQ(r.textoFinal, QString::fromUtf8(c.textoFinal));
        // the rates were not replaced by the configured ones
        EXPECT_EQ(t.percJuro, reais(c.juro));
        EXPECT_EQ(t.percMulta, reais(c.multa));
        EXPECT_EQ(t.valorTaxa, reais(c.taxa));
    }
}

TEST(JuroTitulo, IssuedTodayAndChargedToTodayHasNoDaysAndKeepsItsFinalValue)
{
    ConfigJuro cfg;
    cfg.usarCobranca = true;
    // Counting from the issue date with the charge date equal to the issue date gives zero days.
    // The result is then not computed, the interest text is empty and the final value stays at its
    // default.
    cfg.campoJuro = u"Emissao"_s;
    Titulo t;
    t.valor = reais("500");
    t.emissao = QDate(2024, 5, 5);
    t.vencimento = QDate(2024, 6, 5);
    t.percJuro = reais("2");
    const ResultadoJuro r = CalcularJuroTitulo(t, cfg, QDate(2024, 5, 5));
    EXPECT_FALSE(r.calculou);
    EXPECT_TRUE(r.textoJuro.isEmpty());
    EXPECT_EQ(t.valorFinal, Money());
    // the same bill with the charges not in use: nothing either
    cfg.campoJuro = u"Vencimento"_s;
    cfg.usarCobranca = false;
    EXPECT_FALSE(CalcularJuroTitulo(t, cfg, QDate(2024, 5, 5)).calculou);
}

// ---- the series ----

TEST(SerieTitulo, MonthlyFromThe31stFallsOnEachMonthsLastDayAndComesBack)
{
    struct Caso {
        int ano;
        std::vector<QDate> esperado;
    };
    // Each due date starts from the 31st, so a short month is clamped to its last day and the next
    // month returns to the 31st. The leap year gives 29 February instead of the 28th.
    const Caso casos[] = {
        {2023, {QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 31), QDate(2023, 4, 30), QDate(2023, 5, 31)}},
        {2024, {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30), QDate(2024, 5, 31)}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // A quantity of 6 yields 5 parcels with order 2 to 6, because the saved bill is the first.
        // Their numbers run from 101 and each parcel repeats the value 80.
        const auto p = gerarParcelas(101, reais("80"), QDate(c.ano, 1, 31), 6, true, 30);
        ASSERT_EQ(p.size(), 5u);
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].ordem, int(i) + 2);
            EXPECT_EQ(p[i].numero, 101 + qint64(i));
            EXPECT_EQ(p[i].valor, reais("80"));
            EXPECT_EQ(p[i].vencimento, c.esperado[i]) << i;
        }
    }
    // a base on the 30th stays on the 30th after February
    EXPECT_EQ(serie::proximoMensal(QDate(2023, 2, 28), 30), QDate(2023, 3, 30));
}

TEST(SerieTitulo, CountsIntervalsAndTheFirstNumber)
{
    // A quantity of 1 or 0 leaves nothing to generate.
    EXPECT_TRUE(gerarParcelas(5, reais("1"), QDate(2024, 1, 1), 1, true, 30).empty());
    EXPECT_TRUE(gerarParcelas(5, reais("1"), QDate(2024, 1, 1), 0, true, 30).empty());
    // With 2 parcels the single generated one is due on the base date itself, not one interval
    // after it.
    const auto dois = gerarParcelas(5, reais("1"), QDate(2024, 1, 1), 2, true, 30);
    ASSERT_EQ(dois.size(), 1u);
    EXPECT_EQ(dois[0].ordem, 2);
    EXPECT_EQ(dois[0].vencimento, QDate(2024, 1, 1));
    // With fixed 7-day steps from 26 February 2024, the dates are 26 Feb, 4 Mar and 11 Mar.
    const auto semanal = gerarParcelas(5, reais("1"), QDate(2024, 2, 26), 4, false, 7);
    ASSERT_EQ(semanal.size(), 3u);
    EXPECT_EQ(semanal[2].vencimento, QDate(2024, 3, 11));
    // a number that is not a whole number has no next one: never 0, 1, 2...
    const struct {
        const char16_t *numero;
        std::optional<qint64> seguinte;
    } numeros[] = {
        {u" 000123 ", 124}, {u"0", 1}, {u"12A", std::nullopt}, {u"A-12", std::nullopt}, {u"", std::nullopt},
        {u"   ", std::nullopt}, {u"-5", std::nullopt}, {u"9223372036854775807", std::nullopt},
    };
    for (const auto &n : numeros)
        EXPECT_EQ(numeroSeguinte(QString::fromUtf16(n.numero)), n.seguinte) << QString::fromUtf16(n.numero).toStdString();
}

TEST_F(Titulos, SavingASeriesSkipsNumbersInUseAndCopiesTheModel)
{
    cliente(7, u"Cliente Sete"_s);
    // The name has an apostrophe and an accent, so copying it shows the model's name passes
    // through unchanged.
    Titulo modelo = novo(u"100"_s, 7, u"D'Ávila"_s);
    modelo.cpf = u"529.982.247-25"_s;
    modelo.percJuro = reais("2");
    modelo.valorFinal = reais("151,50");
    const qint64 id = gravado(modelo);
    gravado(novo(u"102"_s));
    // The parcels get numbers 101, 102 and 103. Number 102 is already taken, so it is skipped; the
    // other parcels keep their own dates and are not shifted into the skipped slot.
    const auto parcelas = gerarParcelas(101, reais("150"), QDate(2030, 1, 31), 4, true, 30);
    const ResultadoSerie r = gravarParcelas(dm(), id, parcelas);
    EXPECT_EQ(r.resultado, Resultado::Gravou);
    EXPECT_EQ(r.gravadas, 2);
    EXPECT_EQ(r.puladas, 1);
    // The query excludes the earlier bill 102, leaving only the rows the series created.
    const Linhas l = bd().consultar(u"SELECT NUM_TIT, Vencimento, COD_CLI, Nome, CPF, CNPJ, percJuro, ValorFinal, "
                                    "DT_CADASTRO FROM Titulo WHERE ID_TIT > :Id AND NUM_TIT <> '102' ORDER BY ID_TIT"_s,
                                    {{u"Id"_s, id}});
    ASSERT_EQ(l.quantidade(), 2);
    EXPECT_EQ(l.valor(0, u"NUM_TIT"_s).texto(), u"101"_s);
    EXPECT_EQ(l.valor(0, u"Vencimento"_s).data(), QDate(2030, 1, 31));
    EXPECT_EQ(l.valor(1, u"NUM_TIT"_s).texto(), u"103"_s);
    EXPECT_EQ(l.valor(1, u"Vencimento"_s).data(), QDate(2030, 3, 31));
    // Each copied row must match the stored model, including the interest rate, the CPF and the
    // final value.
    const auto origem = *lerTituloPorId(bd(), id);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(l.valor(i, u"COD_CLI"_s).inteiro(), 7);
        EXPECT_EQ(l.valor(i, u"Nome"_s).texto(), u"D'Ávila"_s);
        EXPECT_EQ(l.valor(i, u"CPF"_s).texto(), u"529.982.247-25"_s);
        EXPECT_TRUE(l.valor(i, u"CNPJ"_s).ehNulo()) << "an empty column stays empty";
        EXPECT_EQ(l.valor(i, u"percJuro"_s).dinheiro(), origem.percJuro);
        EXPECT_EQ(l.valor(i, u"ValorFinal"_s).dinheiro(), reais("151,50")) << "copied, not recomputed";
    }
}

TEST_F(Titulos, ASeriesIsAllOrNothingAndRefusedWithTheCashClosed)
{
    const qint64 id = gravado(novo(u"10"_s));
    // The parcels are numbered 11, 12 and 13, 15 days apart.
    const auto parcelas = gerarParcelas(11, reais("10"), QDate(2030, 1, 1), 4, false, 15);
    // the third row fails inside the save: none of the series stays
    teste::criarFalha(bd(), u"CREATE TRIGGER falha BEFORE INSERT ON Titulo WHEN NEW.NUM_TIT = '13' "
                  "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"_s);
    // The trigger fires only on 13, yet the row count stays 1. So 11 and 12, already inserted,
    // were rolled back with the failure.
    EXPECT_THROW(gravarParcelas(dm(), id, parcelas), ErroBanco);
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 1);
    teste::removerFalha(bd(), u"falha"_s, u"Titulo"_s);

    // The same parcels, with no failure left, are refused only because the cash is closed.
    fecharCaixa();
    EXPECT_EQ(gravarParcelas(dm(), id, parcelas).resultado, Resultado::CaixaFechado);
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 1);
}

// ---- writing ----

TEST_F(Titulos, ANewBillWithoutClientIsLinkedByItsExactName)
{
    cliente(3, u"Maria Souza"_s);
    cliente(4, u"João Lima"_s);
    cliente(5, u"João Lima"_s);
    struct Caso {
        const char *numero, *nome;
        qint64 codigo;      // the client the bill ends with
        qint64 clientes;    // clients afterwards
    };
    // The name is trimmed before matching. One client with that exact name is reused. Two clients
    // with the name count as no single match and create a new one, as does no match at all. New
    // codes follow the highest code, so 5 is followed by 6 and then 7.
    const Caso casos[] = {
        {"1", "  Maria Souza ", 3, 3},     // one match: that client
        {"2", "João Lima", 6, 4},          // two of that name: a third one
        {"3", "O'Brien \"Zé\"", 7, 5},     // none: a new client, the quotes kept as typed
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        Titulo t = novo(QString::fromLatin1(c.numero), std::nullopt, QString::fromUtf8(c.nome));
        const auto r = gravarNovo(dm(), t, true);
        ASSERT_EQ(r.resultado, Resultado::Gravou);
        ASSERT_TRUE(r.clienteVinculado);
        EXPECT_EQ(*r.clienteVinculado, c.codigo);
        EXPECT_EQ(lerTituloPorId(bd(), t.id)->codCli, c.codigo);
        EXPECT_EQ(contar(u"SELECT Count(*) FROM Cliente"_s), c.clientes);
        // The new client's name is stored trimmed, with its quotes as typed.
        EXPECT_EQ(bd().escalar(u"SELECT nome FROM Cliente WHERE COD_CLI = :C"_s, {{u"C"_s, c.codigo}}).texto(),
                  QString::fromUtf8(c.nome).trimmed());
    }
    // a bill with its client is not linked by name
    Titulo comCliente = novo(u"4"_s, 3, u"Outro Nome"_s);
    // A bill that already has a client is saved without a name lookup, and the client count stays
    // at 5.
    EXPECT_FALSE(gravarNovo(dm(), comCliente, true).clienteVinculado);
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Cliente"_s), 5);
}

TEST_F(Titulos, TheLinkFailingLeavesNeitherTheBillNorTheClient)
{
    // Every client insert is made to fail, so the link by name cannot create "Novo Cliente".
    teste::criarFalha(bd(), u"CREATE TRIGGER falha BEFORE INSERT ON Cliente BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"_s);
    Titulo t = novo(u"77"_s, std::nullopt, u"Novo Cliente"_s);
    EXPECT_THROW(gravarNovo(dm(), t, true), ErroBanco);
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 0);
    // The bill's id is left at 0, so the failed save does not leave an id for a row that does not
    // exist.
    EXPECT_EQ(t.id, 0);
}

TEST_F(Titulos, ClosedCashAndNumbersInUseWriteNothing)
{
    const qint64 id = gravado(novo(u"500"_s));
    // The blanks are trimmed before the number is checked, so " 500 " collides with "500".
    Titulo repetido = novo(u" 500 "_s);
    EXPECT_EQ(gravarNovo(dm(), repetido, false).resultado, Resultado::NumeroEmUso);

    fecharCaixa();
    Titulo outro = novo(u"501"_s);
    // Passing true with a name that no client has would create a client. The zero count below
    // shows the closed cash stops this before any link is made.
    EXPECT_EQ(gravarNovo(dm(), outro, true).resultado, Resultado::CaixaFechado);
    Titulo alterado = *lerTituloPorId(bd(), id);
    alterado.valor = reais("1");
    EXPECT_EQ(gravarAlteracao(dm(), alterado), Resultado::CaixaFechado);
    EXPECT_EQ(excluirTitulo(dm(), id), Resultado::CaixaFechado);
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 1);
    EXPECT_EQ(lerTituloPorId(bd(), id)->valor, reais("150"));
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Cliente"_s), 0);
}

TEST_F(Titulos, ReturnedBillsByClientCpfOrCnpj)
{
    cliente(9, u"Nove"_s);
    // A bill is saved as returned with codSit 3, unless another situation is given.
    auto devolvido = [&](const char *numero, std::optional<qint64> cli, const QString &cpf, const QString &cnpj,
                         const char *valor, int sit = 3) {
        Titulo t = novo(QString::fromLatin1(numero), cli);
        t.cpf = cpf;
        t.cnpj = cnpj;
        t.valor = reais(valor);
        t.codSit = sit;
        gravado(t);
    };
    devolvido("1", 9, {}, {}, "100");
    devolvido("2", 9, {}, {}, "50,50");
    // Situation 1 is not a returned bill, so this 999 stays out of every total.
    devolvido("3", 9, {}, {}, "999", 1);
    devolvido("4", {}, u"529.982.247-25"_s, {}, "10");
    devolvido("5", {}, {}, u"11.222.333/0001-81"_s, "20");
    // A client code and a CPF are both given, yet only the client's two bills are counted, 100 +
    // 50,50. The bill that has this CPF but no client is left out, so the client code takes
    // precedence.
    const auto porCliente = contarTitulosDevolvidos(bd(), u"9"_s, u"529.982.247-25"_s);
    ASSERT_TRUE(porCliente);
    EXPECT_EQ(porCliente->quantidade, 2);
    EXPECT_EQ(textoTitulosDevolvidos(*porCliente),
              u"Essa pessoa tem \r\n2 títulos devolvidos\r\nno valor total de R$ 150,50"_s);
    const auto porCpf = contarTitulosDevolvidos(bd(), {}, u"529.982.247-25"_s);
    // A count of one switches the text to the singular and to "no valor de".
    EXPECT_EQ(textoTitulosDevolvidos(*porCpf), u"Essa pessoa tem \r\n1 título devolvido\r\nno valor de R$ 10,00"_s);
    // A CPF that is only its blank mask is ignored, and the lookup falls to the CNPJ.
    const auto porCnpj = contarTitulosDevolvidos(bd(), {}, u"   .   .   -  "_s, u"11.222.333/0001-81"_s);
    EXPECT_EQ(porCnpj->quantidade, 1);
    // With both masks blank there is nothing to look up, so no result is returned.
    EXPECT_FALSE(contarTitulosDevolvidos(bd(), {}, u"   .   .   -  "_s, u"  .   .   /    -  "_s));
    // a quote in the CPF is a value, never SQL
    EXPECT_EQ(contarTitulosDevolvidos(bd(), {}, u"1' OR '1'='1"_s)->quantidade, 0);
}

// ---- plans ----

QStringList plano(BancoDados &bd, QString sql, const Parametros &p)
{
    // Rewrites a leading "SELECT TOP n" into a trailing LIMIT, because SQLite's EXPLAIN does not
    // accept TOP. For example, "SELECT TOP 1 X FROM Titulo" becomes "SELECT X FROM Titulo LIMIT
    // 1".
    static const QRegularExpression top(u"^\\s*SELECT\\s+TOP\\s+(\\d+)\\s"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (m.hasMatch())
        sql = u"SELECT "_s + sql.mid(m.capturedEnd()) + u" LIMIT "_s + m.captured(1);
    // Only the detail column is kept, giving one text per step of the plan.
    const Linhas l = bd.consultar(u"EXPLAIN QUERY PLAN "_s + sql, p);
    QStringList passos;
    for (int i = 0; i < l.quantidade(); ++i)
        passos << l.valor(i, u"detail"_s).texto();
    return passos;
}

TEST_F(Titulos, EveryStatementOnTheBillsIsASeek)
{
    SO_NO_ARQUIVO();
    const Parametros cliente{{u"CodCli"_s, 7}};
    const Parametros numero{{u"Numero"_s, u"123"_s}};
    const Parametros id{{u"Id"_s, 5}};
    struct Caso {
        const char *nome;
        QString sql;
        Parametros parametros;
        const char *indice;
    };
    const Caso casos[] = {
        {"por id", sql::PorId, id, "sqlite_autoindex|PRIMARY KEY|INTEGER PRIMARY KEY"},
        {"por número", sql::PorNumero, numero, "INDEX IX_Titulo_Numero"},
        {"número em uso", sql::ExisteNumero, numero, "COVERING INDEX IX_Titulo_Numero"},
        {"último do cliente", sql::UltimoDoCliente, cliente, "INDEX IX_Titulo_Cliente"},
        {"lista do cliente", sql::DoCliente, cliente, "INDEX IX_Titulo_Cliente"},
        {"totais por situação", sql::TotaisPorSituacao, cliente, "INDEX IX_Titulo_Cliente"},
        {"emitidos no dia", sql::EmitidosNoDia,
         Parametros(cliente).set(u"Dia"_s, QDate(2024, 3, 1)).set(u"DiaSeguinte"_s, QDate(2024, 3, 2)),
         "INDEX IX_Titulo_Cliente"},
        {"devolvidos do cliente", sql::DevolvidosCliente, {{u"Pessoa"_s, 7}}, "INDEX IX_Titulo_Cliente"},
        {"devolvidos do CPF", sql::DevolvidosCPF, {{u"Pessoa"_s, u"529.982.247-25"_s}}, "INDEX IX_Titulo_CPF"},
        {"devolvidos do CNPJ", sql::DevolvidosCNPJ, {{u"Pessoa"_s, u"11.222.333/0001-81"_s}}, "INDEX IX_Titulo_CNPJ"},
        {"alterar", sql::Alterar, Parametros(id), "INTEGER PRIMARY KEY"},
        {"excluir", sql::Excluir, id, "INTEGER PRIMARY KEY"},
        {"copiar parcela", sql::CopiarParcela, Parametros(id), "INTEGER PRIMARY KEY"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Parametros p = c.parametros;
        // the writing statements need every parameter for their plan
        for (const char *nome : {"CodCli", "CodSit", "CodOri", "Numero", "Emissao", "Vencimento", "ProximaCobranca",
                                 "Valor", "Nome", "Destino", "CPF", "CNPJ", "Observacao", "Contrato", "PercJuro",
                                 "PercMulta", "ValorTaxa", "Operador", "ValorJuro", "ValorMulta", "ValorFinal"}) {
            Valor v;
            if (c.sql.contains(u':' + QLatin1String(nome) + u' ') || c.sql.contains(u':' + QLatin1String(nome) + u',')
                || c.sql.endsWith(u':' + QLatin1String(nome)))
                if (!p.valorDe(QLatin1String(nome), 0, v))
                    p.set(QLatin1String(nome), 1);
        }
        const QStringList passos = plano(bd(), c.sql, p);
        const QString texto = passos.join(u" | "_s);
        // The index text may hold alternatives separated by |, which the regex reads as "or"
        // inside the group. This lets one case accept whichever name SQLite gives the primary key.
        const QRegularExpression busca(u"SEARCH TABLE Titulo .*(%1)"_s.arg(QLatin1String(c.indice)),
                                       QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(busca.match(texto).hasMatch()) << texto.toStdString();
        // A single full scan of TITULO anywhere in the plan fails the case, even when a search
        // step was also found.
        EXPECT_FALSE(texto.contains(QRegularExpression(u"SCAN TABLE Titulo"_s, QRegularExpression::CaseInsensitiveOption)))
            << texto.toStdString();
    }
}

} // namespace
