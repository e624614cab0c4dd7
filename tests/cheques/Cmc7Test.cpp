/*
 * Unit tests for Cmc7. They cover cutting six valid bands, normalisation of framing bytes, the
 * wording and order of validation messages, check-digit coverage of every digit, reset of parts
 * after a later failure, and the mod-10 helpers. Most tests start from the bandas table.
 * semSeparadores gives the 30-digit form of a band.
 */
#include "cheques/Cmc7.h"

#include <gtest/gtest.h>

using keva::Cmc7;
using namespace Qt::StringLiterals;

namespace {

// Bands built with the three check digits right; one per account-digit rule.
struct BandaValida {
    const char *banda;
    const char *banco, *agencia, *comp, *numero, *conta;
    // In every band these four characters sit at 1-based positions 20, 9, 22 and 33 of the band
    // text.
    char tipificacao, dvCct, dvBcoAg, dvCmc7;
};

const BandaValida bandas[] = {
    {"<00112341<0180001235>200123456782:", "001", "1234", "018", "000123", "12345678", '5', '1', '2', '2'},
    {"<47900015<0186543215>400876543216:", "479", "0001", "018", "654321", "87654321", '5', '5', '4', '6'},
    {"<04101230<0180007775>412345678903:", "041", "0123", "018", "000777", "1234567890", '5', '0', '4', '3'},
    {"<10443218<0181234565>698765432103:", "104", "4321", "018", "123456", "9876543210", '5', '8', '6', '3'},
    {"<34105005<0181002005>700001234566:", "341", "0500", "018", "100200", "123456", '5', '5', '7', '6'},
    {"<23720458<0180000015>100012345674:", "237", "2045", "018", "000001", "1234567", '5', '8', '1', '4'},
};

// Checks the reset state: all parts empty, the single-character fields blank, and lido() false.
void esperaVazio(const Cmc7 &c)
{
    EXPECT_TRUE(c.FBanco.isEmpty());
    EXPECT_TRUE(c.FAgencia.isEmpty());
    EXPECT_TRUE(c.FConta.isEmpty());
    EXPECT_TRUE(c.FNumero.isEmpty());
    EXPECT_TRUE(c.FComp.isEmpty());
    EXPECT_TRUE(c.FCMC7.isEmpty());
    EXPECT_EQ(c.FTipificacao, u' ');
    EXPECT_EQ(c.FDvCCT, u' ');
    EXPECT_EQ(c.FDvBcoAg, u' ');
    EXPECT_EQ(c.FDvCMC7, u' ');
    EXPECT_FALSE(c.lido());
}

QString semSeparadores(const QString &banda)
{
    // Keeps the digit runs at offsets 1-8, 10-19 and 21-32, dropping the four symbols.
    return banda.mid(1, 8) + banda.mid(10, 10) + banda.mid(21, 12);
}

} // namespace

TEST(Cmc7, BandasValidasCortadasPorRegraDoBanco)
{
    for (const auto &b : bandas) {
        SCOPED_TRACE(b.banda);
        const QString banda = QString::fromLatin1(b.banda);
        // The full band, the 30 digits alone, and a band ending in another symbol.
        const QString formas[] = {banda, semSeparadores(banda), banda.left(33) + u'?'};
        for (const QString &forma : formas) {
            Cmc7 c;
            ASSERT_EQ(c.lerBanda(forma), Cmc7::Resultado::Valido) << forma.toStdString() << c.erro().toStdString();
            EXPECT_TRUE(c.erro().isEmpty());
            EXPECT_EQ(c.FBanco, QLatin1String(b.banco));
            EXPECT_EQ(c.FAgencia, QLatin1String(b.agencia));
            EXPECT_EQ(c.FComp, QLatin1String(b.comp));
            EXPECT_EQ(c.FNumero, QLatin1String(b.numero));
            EXPECT_EQ(c.FConta, QLatin1String(b.conta));
            EXPECT_EQ(c.FTipificacao, QLatin1Char(b.tipificacao));
            EXPECT_EQ(c.FDvCCT, QLatin1Char(b.dvCct));
            EXPECT_EQ(c.FDvBcoAg, QLatin1Char(b.dvBcoAg));
            EXPECT_EQ(c.FDvCMC7, QLatin1Char(b.dvCmc7));
            // All three forms must rebuild the same canonical band.
            EXPECT_EQ(c.FCMC7, banda);
        }
    }
}

TEST(Cmc7, NormalizacaoDescartaControleEBrancosNasPontas)
{
    const QString banda = QString::fromLatin1(bandas[0].banda);
    EXPECT_EQ(Cmc7::normalizar(u"\x02"_s + banda + u"\x03\r"_s), banda);
    EXPECT_EQ(Cmc7::normalizar(u"  \t"_s + banda + u"\n\x1f "_s), banda);
    // The bare 30 digits come back from normalizar with the separators restored.
    EXPECT_EQ(Cmc7::normalizar(u"\x02"_s + semSeparadores(banda) + u"\x03\x0d"_s), banda);
    // A printable trailing byte keeps ETX inside: band + ETX + byte.
    EXPECT_EQ(Cmc7::normalizar(u"\x02"_s + banda + u"\x03X"_s).size(), 36);
    // Blanks inside are kept.
    EXPECT_EQ(Cmc7::normalizar(u"<001 2341"_s), u"<001 2341"_s);
}

TEST(Cmc7, MensagensDeValidacao)
{
    const QString ok = QString::fromLatin1(bandas[5].banda);
    // posicao is 1-based, matching the positions in the messages.
    auto trocar = [&ok](int posicao, QChar c) { QString t = ok; t[posicao - 1] = c; return t; };
    const struct {
        QString texto;
        QString mensagem;
    } casos[] = {
        {ok.left(33), u"Banda CMC7 deve ter 34 caracteres"_s},
        {ok + u'1', u"Banda CMC7 deve ter 34 caracteres"_s},
        {u"\x02"_s + ok + u"\x03X"_s, u"Banda CMC7 deve ter 34 caracteres"_s},
        {trocar(12, u'A'), u"Caracter da posição 12 da Banda deve ser numérico"_s},
        {trocar(2, u' '), u"Caracter da posição 2 da Banda deve ser numérico"_s},
        {trocar(33, u'٣'), u"Caracter da posição 33 da Banda deve ser numérico"_s},  // non-ASCII digit
        {trocar(21, u'<'), u"Caracter da posição 21 da Banda deve ser >"_s},
        {trocar(1, u'>'), u"Caracter da posição 1 da Banda deve ser <"_s},
        {trocar(10, u'9'), u"Caracter da posição 10 da Banda deve ser <"_s},
        // The first failing position is the one reported.
        {trocar(5, u'x').replace(20, 1, u'<'), u"Caracter da posição 5 da Banda deve ser numérico"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        Cmc7 c;
        EXPECT_EQ(c.lerBanda(caso.texto), Cmc7::Resultado::Invalido);
        EXPECT_EQ(c.erro(), caso.mensagem);
        esperaVazio(c);
    }
    // Parsed without normalisation, the final ":" is checked too.
    Cmc7 c;
    // Called directly, analisar rejects a wrong last symbol, while lerBanda accepted '?' in the
    // first test.
    EXPECT_EQ(c.analisar(trocar(34, u';')), Cmc7::Resultado::Invalido);
    EXPECT_EQ(c.erro(), u"Caracter da posição 34 da Banda deve ser :"_s);
}

TEST(Cmc7, QualquerDigitoAlteradoFalhaNosDigitosVerificadores)
{
    // DV2 guards positions 11-20 (checked at 9), DV1 positions 2-8 (at 22),
    // DV3 positions 23-32 (at 33): every digit of the band is covered.
    for (const auto &b : bandas) {
        const QString ok = QString::fromLatin1(b.banda);
        for (int pos = 1; pos <= 34; ++pos) {
            // A '9' in Modelo marks a digit position; separator positions are skipped.
            if (Cmc7::Modelo.at(pos - 1) != u'9')
                continue;
            // Adding 1 or 9 modulo 10 moves the digit up or down by one, for example '2' + 9 gives
            // 11 % 10 = 1. In both cases the digit changes and its check digit must fail.
            for (int delta : {1, 9}) {
                QString t = ok;
                t[pos - 1] = QChar(u'0' + (t[pos - 1].unicode() - u'0' + delta) % 10);
                Cmc7 c;
                EXPECT_EQ(c.lerBanda(t), Cmc7::Resultado::Invalido) << t.toStdString();
                EXPECT_EQ(c.erro(), u"CMC7 Inválido"_s);
                esperaVazio(c);
            }
        }
    }
}

TEST(Cmc7, FalhaDepoisDeSucessoLimpaAsPartes)
{
    Cmc7 c;
    ASSERT_EQ(c.lerBanda(QString::fromLatin1(bandas[0].banda)), Cmc7::Resultado::Valido);
    // Only the last check digit differs, 2 against 3. The parts from the earlier successful read
    // must still be cleared.
    EXPECT_EQ(c.lerBanda(u"<00112341<0180001235>200123456783:"_s), Cmc7::Resultado::Invalido);
    esperaVazio(c);

    ASSERT_EQ(c.lerBanda(QString::fromLatin1(bandas[0].banda)), Cmc7::Resultado::Valido);
    // Text made only of blanks and framing bytes gives Vazio with no message, and it too clears
    // the earlier parts.
    EXPECT_EQ(c.lerBanda(u" \x02\x03\r "_s), Cmc7::Resultado::Vazio);
    EXPECT_TRUE(c.erro().isEmpty());
    esperaVazio(c);
}

TEST(Cmc7, DigitoModulo10)
{
    // These values fit (10 - s % 10) % 10: 1 gives 9, 23 gives 7, 40 and 130 give 0.
    EXPECT_EQ(Cmc7::digitoDaSoma(0), u'0');
    EXPECT_EQ(Cmc7::digitoDaSoma(1), u'9');
    EXPECT_EQ(Cmc7::digitoDaSoma(23), u'7');
    EXPECT_EQ(Cmc7::digitoDaSoma(40), u'0');
    EXPECT_EQ(Cmc7::digitoDaSoma(130), u'0');
    // 8*2 = 16 -> 1+6 = 7 -> 3; weights from the right are 2, 1, 2, ...
    EXPECT_EQ(Cmc7::digitoModulo10(u"8"), u'3');
    EXPECT_EQ(Cmc7::digitoModulo10(u"80"), u'2');  // 8*1 + 0*2 = 8
    EXPECT_EQ(Cmc7::digitoModulo10(u"0000000000"), u'0');
    EXPECT_EQ(Cmc7::digitoModulo10(u"0018"), u'2');  // 16->7, +1 = 8
}
