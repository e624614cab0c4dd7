/*
 * Checks CalcularJuro, which fills a cheque's interest, fine, fee and final value from its own
 * rates or the configured defaults, and returns the two display texts. A table of cases runs
 * through one parameterised test. Each case starts from the same stored charges, so a case that
 * expects no computation can show that they were left alone. Separate tests cover charges switched
 * off, bills that keep their own rates, the names of the period setting, and a cheque read from
 * the database with the configuration read through the data module.
 */
#include "cheques/Juro.h"

#include "../support/BancoApp.h"

#include <gtest/gtest.h>

using namespace keva;

namespace {

// The cases write amounts and rates with a decimal comma, as they are shown to the user, and parse
// them here.
Money m(const char *texto)
{
    return Money::parse(QString::fromLatin1(texto)).value();
}

// The year defaults to 2023, so February has 28 days: 1 Feb to 3 Mar is 30 days, as the
// IssueToToday and DueToToday cases expect.
QDate d(int dia, int mes, int ano = 2023)
{
    return QDate(ano, mes, dia);
}

// One row of the table: the cheque's fields, the configured defaults and period, today's date, and
// the charges, rates and texts expected after CalcularJuro.
struct Caso {
    const char *nome;
    // the row
    const char *valor;
    QDate emissao, vencimento;
    const char *percJuro, *percMulta, *taxa;
    // Sign of the charges in the final value: 1 adds them and -1 subtracts them. For example 1000
    // + 45 + 20 + 5 = 1070, and 1000 - 45 - 20 - 5 = 930.
    int operador;
    // configuration
    const char *campoJuro;
    const char *padraoJuro, *padraoMulta, *padraoTaxa;
    // Today's date. Only the periods that end today use it, so the other cases pass 1 Jan without
    // effect.
    QDate hoje;
    // expected
    bool calculou;
    // The texts are compared as exact strings, so the double space and the thousand separators in
    // the expected values matter.
    const char *juro, *multa, *final, *percJuroFinal, *percMultaFinal, *taxaFinal;
    const char *textoJuro, *textoFinal;
};

// The stored charges before a computation; a case that must not recompute
// leaves them as they are.
constexpr const char *guardadoJuro = "1,11", *guardadoMulta = "2,22", *guardadoFinal = "3,33";

// The first case traced: 1000,00 from 1 Feb to 18 Mar is 45 days, which is 1.5 months. At 3 % that
// gives 45,00, the 2 % fine gives 20,00, the fee is 5, and the final value is 1070,00.
const Caso casos[] = {
    {"FortyFiveDaysAdded", "1000,00", d(1, 2), d(18, 3), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "45,00", "20,00", "1070,00", "3", "2", "5",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 45,00", "Final R$ 1.070,00"},
    {"FortyFiveDaysSubtracted", "1000,00", d(1, 2), d(18, 3), "3", "2", "5", -1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "45,00", "20,00", "930,00", "3", "2", "5",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 45,00", "Final R$ 930,00"},
    // 10/30 = 0.3333; 1000 x 0.3333 x 3 = 999.9: truncated to 9.99, never 10.00
    {"InterestTruncated", "1000,00", d(1, 2), d(11, 2), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "9,99", "20,00", "1034,99", "3", "2", "5",
     "Juro entre 01/02 e 11/02 ( 10 dias )  R$ 9,99", "Final R$ 1.034,99"},
    // 20/30 = 0.66667 -> 0.6667 (rounded, not cut to 0.6666): 2000.1 -> 20.00
    {"MonthsRoundedToFourDecimals", "1000,00", d(1, 2), d(21, 2), "3", "0", "0", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "20,00", "0,00", "1020,00", "3", "0", "0",
     "Juro entre 01/02 e 21/02 ( 20 dias )  R$ 20,00", "Final R$ 1.020,00"},
    // fine: 400.10 x 5 = 2000.5 -> 2000 (half to even)
    {"FineHalfToEvenDown", "400,10", d(1, 2), d(18, 3), "3", "5", "0", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "18,00", "20,00", "438,10", "3", "5", "0",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 18,00", "Final R$ 438,10"},
    // 400.30 x 5 = 2001.5 -> 2002
    {"FineHalfToEvenUp", "400,30", d(1, 2), d(18, 3), "3", "5", "0", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "18,01", "20,02", "438,33", "3", "5", "0",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 18,01", "Final R$ 438,33"},
    // 1000.50 x 1.5 = 1500.75 -> 1501
    {"FineRoundedNotTruncated", "1000,50", d(1, 2), d(18, 3), "3", "1,5", "0", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "45,02", "15,01", "1060,53", "3", "1,5", "0",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 45,02", "Final R$ 1.060,53"},
    // due date equal to the issue date: nothing recomputed
    {"ZeroDaysKeepsStoredCharges", "1000,00", d(1, 2), d(1, 2), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     false, guardadoJuro, guardadoMulta, guardadoFinal, "3", "2", "5", "", ""},
    {"DueBeforeIssueKeepsStoredCharges", "1000,00", d(1, 2), d(20, 1), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     false, guardadoJuro, guardadoMulta, guardadoFinal, "3", "2", "5", "", ""},
    // a rate of 0 takes the configured 2 (and the fine its default, the fee stays 0 with none configured)
    {"ZeroRateTakesDefault", "1000,00", d(1, 2), d(18, 3), "0", "0", "0", 1, "Vencimento", "2", "1", "0", d(1, 1),
     true, "30,00", "10,00", "1040,00", "2", "1", "0",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 30,00", "Final R$ 1.040,00"},
    // no rate and no default: no interest, row untouched
    {"ZeroRateWithoutDefault", "1000,00", d(1, 2), d(18, 3), "0", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     false, guardadoJuro, guardadoMulta, guardadoFinal, "0", "2", "5", "", ""},
    // a rate that is not exactly 0 is never replaced
    {"SmallRateKept", "1000,00", d(1, 2), d(18, 3), "0,0001", "2", "5", 1, "Vencimento", "9", "9", "9", d(1, 1),
     true, "0,00", "0,00", "1005,00", "0,0001", "2", "5", "", "Final R$ 1.005,00"},
    // interest 0 with days > 0 (1.00, 1 day, 1 %): no fine though one is set, the
    // fee (here the configured default) still applies
    {"NoInterestNoFineButFee", "1,00", d(1, 2), d(2, 2), "1", "2", "0", 1, "Vencimento", "0", "0", "5", d(1, 1),
     true, "0,00", "0,00", "6,00", "1", "2", "5", "", "Final R$ 6,00"},
    // final value not above 0: no final text
    {"FinalNotPositiveHasNoText", "1,00", d(1, 2), d(2, 2), "1", "0", "5", -1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "0,00", "0,00", "-4,00", "1", "0", "5", "", ""},
    // issue to today
    {"IssueToToday", "1000,00", d(1, 2), d(30, 12), "3", "0", "0", 1, "Emissao", "0", "0", "0", d(3, 3),
     true, "30,00", "0,00", "1030,00", "3", "0", "0",
     "Juro entre 01/02 e 03/03 ( 30 dias )  R$ 30,00", "Final R$ 1.030,00"},
    // due date to today
    {"DueToToday", "1000,00", d(1, 1), d(1, 2), "3", "0", "0", 1, "VencimentoHoje", "0", "0", "0", d(3, 3),
     true, "30,00", "0,00", "1030,00", "3", "0", "0",
     "Juro entre 01/02 e 03/03 ( 30 dias )  R$ 30,00", "Final R$ 1.030,00"},
    // due date in the future with "VencimentoHoje": no charges
    {"DueInTheFuture", "1000,00", d(1, 1), d(1, 4), "3", "2", "5", 1, "VencimentoHoje", "0", "0", "0", d(3, 3),
     false, guardadoJuro, guardadoMulta, guardadoFinal, "3", "2", "5", "", ""},
    // an unknown period behaves as issue to due date
    {"UnknownPeriodIsIssueToDue", "1000,00", d(1, 2), d(18, 3), "3", "0", "0", 1, "Qualquer", "0", "0", "0", d(1, 1),
     true, "45,00", "0,00", "1045,00", "3", "0", "0",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 45,00", "Final R$ 1.045,00"},
    {"NoValueNoCharges", "0", d(1, 2), d(18, 3), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     false, guardadoJuro, guardadoMulta, guardadoFinal, "3", "2", "5", "", ""},
    {"NoDueDateNoCharges", "1000,00", d(1, 2), QDate(), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     false, guardadoJuro, guardadoMulta, guardadoFinal, "3", "2", "5", "", ""},
    // a large value: no overflow on the way
    {"LargeValueExact", "90000000000,00", d(1, 2), d(18, 3), "3", "2", "5", 1, "Vencimento", "0", "0", "0", d(1, 1),
     true, "4050000000,00", "1800000000,00", "95850000005,00", "3", "2", "5",
     "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 4.050.000.000,00", "Final R$ 95.850.000.005,00"},
};

// gtest uses this to print a parameter, so a failure report shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

class CalcularJuroCasos : public ::testing::TestWithParam<Caso> {};

} // namespace

// Fills the cheque from the case with the stored charges preset and the charges switched on. It
// then checks every charge, rate and text. The rates are checked too, because a zero rate may have
// been replaced by a configured default.
TEST_P(CalcularJuroCasos, ChargesAndTexts)
{
    const Caso &c = GetParam();
    EncargosCheque e;
    e.valor = m(c.valor);
    e.emissao = c.emissao;
    e.vencimento = c.vencimento;
    e.percJuro = m(c.percJuro);
    e.percMulta = m(c.percMulta);
    e.valorTaxa = m(c.taxa);
    e.operador = c.operador;
    e.valorJuro = m(guardadoJuro);
    e.valorMulta = m(guardadoMulta);
    e.valorFinal = m(guardadoFinal);
    ConfigJuro cfg;
    cfg.usarCobranca = true;
    cfg.campoJuro = QString::fromLatin1(c.campoJuro);
    cfg.percJuroMensal = m(c.padraoJuro);
    cfg.percMulta = m(c.padraoMulta);
    cfg.valorTaxa = m(c.padraoTaxa);

    const ResultadoJuro r = CalcularJuro(e, cfg, c.hoje);
    EXPECT_EQ(r.calculou, c.calculou);
    EXPECT_EQ(e.valorJuro, m(c.juro));
    EXPECT_EQ(e.valorMulta, m(c.multa));
    // The final value is also printed with four decimals, so a difference below a cent shows when
    // the check fails.
    EXPECT_EQ(e.valorFinal, m(c.final)) << e.valorFinal.format(4).toStdString();
    EXPECT_EQ(e.percJuro, m(c.percJuroFinal));
    EXPECT_EQ(e.percMulta, m(c.percMultaFinal));
    EXPECT_EQ(e.valorTaxa, m(c.taxaFinal));
    EXPECT_EQ(r.textoJuro.toStdString(), c.textoJuro);
    EXPECT_EQ(r.textoFinal.toStdString(), c.textoFinal);
    EXPECT_EQ(e.valor, m(c.valor)) << "the face value is never touched";
}

// Each case's nome becomes its test name, so names must stay unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Juro, CalcularJuroCasos, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// With usarCobranca off nothing is done, although the rate is 0 and a default of 2 is configured.
// There are no texts, the rate is not filled and the stored interest is kept.
TEST(CalcularJuro, NothingWhenChargesAreNotInUse)
{
    EncargosCheque e;
    e.valor = m("1000");
    e.emissao = d(1, 2);
    e.vencimento = d(18, 3);
    e.percJuro = m("0");
    e.valorJuro = m(guardadoJuro);
    ConfigJuro cfg;
    cfg.usarCobranca = false;
    cfg.percJuroMensal = m("2");
    const ResultadoJuro r = CalcularJuro(e, cfg, d(1, 1));
    EXPECT_FALSE(r.calculou);
    EXPECT_TRUE(r.textoJuro.isEmpty());
    EXPECT_TRUE(r.textoFinal.isEmpty());
    EXPECT_EQ(e.percJuro, m("0")) << "not even the default rate is filled";
    EXPECT_EQ(e.valorJuro, m(guardadoJuro));
}

TEST(CalcularJuro, BillsKeepTheirOwnRatesAndFee)
{
    // the bill screen: a rate of 0 is never replaced, so nothing is computed
    ConfigJuro cfg;
    cfg.usarCobranca = true;
    // With preencherPadroes off, a zero rate does not take the configured 2, so the first call
    // computes nothing and the stored final value stays.
    cfg.preencherPadroes = false;
    cfg.percJuroMensal = m("2");
    cfg.percMulta = m("2");
    cfg.valorTaxa = m("5");
    EncargosCheque e;
    e.valor = m("1000");
    e.emissao = d(1, 2);
    e.vencimento = d(18, 3);
    e.valorFinal = m(guardadoFinal);
    EXPECT_FALSE(CalcularJuro(e, cfg, d(1, 1)).calculou);
    EXPECT_EQ(e.percJuro, m("0"));
    EXPECT_EQ(e.valorFinal, m(guardadoFinal));

    // with its own rate: its fine rate and fee of 0 stay 0
    e.percJuro = m("3");
    // 45 days at 3 % gives 45. The configured fine of 2 % and fee of 5 are not used, so the final
    // value is 1000 + 45 = 1045.
    EXPECT_TRUE(CalcularJuro(e, cfg, d(1, 1)).calculou);
    EXPECT_EQ(e.valorJuro, m("45"));
    EXPECT_EQ(e.valorMulta, m("0"));
    EXPECT_EQ(e.valorTaxa, m("0"));
    EXPECT_EQ(e.valorFinal, m("1045"));
}

// Only the exact stored names are recognised. An empty name, or any other spelling even with an
// accent, falls back to issue to due date.
TEST(CalcularJuro, PeriodNames)
{
    EXPECT_EQ(periodoJuro("Vencimento"), PeriodoJuro::EmissaoAteVencimento);
    EXPECT_EQ(periodoJuro("Emissao"), PeriodoJuro::EmissaoAteHoje);
    EXPECT_EQ(periodoJuro("VencimentoHoje"), PeriodoJuro::VencimentoAteHoje);
    EXPECT_EQ(periodoJuro(""), PeriodoJuro::EmissaoAteVencimento);
    EXPECT_EQ(periodoJuro("Emissão"), PeriodoJuro::EmissaoAteVencimento) << "only the stored spellings";
}

// The stored row and the configuration as the cheque screen reads them.
TEST(CalcularJuro, FromAStoredChequeAndTheConfiguration)
{
    // Uses a database-backed app: the configuration is written to Config and a row is inserted
    // with zero rates and operador -1, then the charges are computed as the cheque screen would.
    teste::BancoApp app;
    auto &bd = app.bd();
    bd.executar("UPDATE Config SET UsarCobranca = 1, CampoJuro = 'Vencimento', PercJuroMes = :J, PercMulta = :M, "
                "ValorTaxa = :T",
                {{"J", m("3")}, {"M", m("2")}, {"T", m("5")}});
    app.dm().AtualizarVariaveisJuro();
    bd.executar("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Valor, Emissao, Vencimento, cod_sit, "
                "percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal) "
                "VALUES ('001', '1', '2', '000001', :V, :E, :Ve, 1, 0, 0, 0, -1, 0, 0, 0)",
                {{"V", m("1000")}, {"E", d(1, 2)}, {"Ve", d(18, 3)}});
    const ConfigJuro cfg = lerConfigJuro(app.dm());
    EXPECT_TRUE(cfg.usarCobranca);
    EXPECT_EQ(cfg.campoJuro, "Vencimento");
    // Reads row 0 of the query result into the charges, taking the dates and operador from the
    // stored row.
    EncargosCheque e = EncargosCheque::deLinha(bd.consultar("SELECT * FROM Cheque"), 0);
    EXPECT_EQ(e.operador, -1);
    EXPECT_EQ(e.vencimento, d(18, 3));
    // The zero rates take the configured 3, 2 and 5. With operador -1 the final value is 1000 - 45
    // - 20 - 5 = 930.
    const ResultadoJuro r = CalcularJuro(e, cfg, d(1, 1));
    EXPECT_EQ(e.percJuro, m("3"));
    EXPECT_EQ(e.percMulta, m("2"));
    EXPECT_EQ(e.valorTaxa, m("5"));
    EXPECT_EQ(e.valorFinal, m("930"));
    EXPECT_EQ(r.textoFinal, "Final R$ 930,00");

    // read at each computation: the business switches the charges off
    bd.executar("UPDATE Config SET UsarCobranca = 0");
    // lerConfigJuro sees this change without AtualizarVariaveisJuro being called again.
    EXPECT_FALSE(lerConfigJuro(app.dm()).usarCobranca);
}
