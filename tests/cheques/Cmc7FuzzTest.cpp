/*
 * Runs a million inputs through the CMC7 reader and checks each one against violacaoCmc7, stopping
 * at the first broken rule. One input in five is random text from aleatorio. The rest are seed
 * bands changed by mutar, so many inputs stay close to valid bands. The run also counts how
 * lerBanda classifies each input, so that both acceptance and refusal are exercised.
 */
#include "Cmc7Invariantes.h"

#include <gtest/gtest.h>
#include <random>

using keva::Cmc7;

namespace {

// Six full 34-character bands and one 30-digit form with valid check digits. Mutating valid
// starting points keeps some outputs acceptable, which the validas threshold depends on.
const char *const sementes[] = {
    "<00112341<0180001235>200123456782:", "<47900015<0186543215>400876543216:",
    "<04101230<0180007775>412345678903:", "<10443218<0181234565>698765432103:",
    "<34105005<0181002005>700001234566:", "<23720458<0180000015>100012345674:",
    "001123410180001235200123456782",
};

// Characters that matter to the parser, plus anything at all.
QChar caracterAleatorio(std::mt19937 &rng)
{
    static const char16_t especiais[] = {u'<', u'>', u':', u' ', 0x02, 0x03, u'\r', u'\n', 0,
                                         u'0', u'9', u'/', u'A', 0x7f, 0xa0, 0x0663, 0xd800, 0xffff};
    // Picks one of four sources: the special table, ASCII digits, any 7-bit code, or any 16-bit
    // code unit at all.
    switch (rng() % 4) {
    case 0: return QChar(especiais[rng() % std::size(especiais)]);
    case 1: return QChar(char16_t(u'0' + rng() % 10));
    case 2: return QChar(char16_t(rng() % 128));
    default: return QChar(char16_t(rng() % 0x10000));
    }
}

QString mutar(QString t, std::mt19937 &rng)
{
    const int passos = 1 + rng() % 4;
    for (int i = 0; i < passos; ++i) {
        const qsizetype n = t.size();
        // With an empty string, rng() % 0 would be undefined, so pos falls back to 0. Each edit
        // that needs an existing character checks n itself.
        const qsizetype pos = n ? qsizetype(rng() % n) : 0;
        switch (rng() % 8) {
        case 0: if (n) t[pos] = caracterAleatorio(rng); break;
        case 1: t.insert(pos, caracterAleatorio(rng)); break;
        // The removal count may run past the end; QString::remove then cuts the string at pos.
        case 2: if (n) t.remove(pos, 1 + rng() % 3); break;
        case 3: t.truncate(pos); break;
        case 4: t.prepend(caracterAleatorio(rng)); break;
        case 5: t.append(caracterAleatorio(rng)); break;
        case 6: if (n > 1) std::swap(t[pos], t[qsizetype(rng() % n)]); break;
        // Case 7 writes a digit in place. This usually keeps the band's layout and disturbs only
        // the check digits.
        default: if (n) t[pos] = QChar(char16_t(u'0' + rng() % 10)); break;
        }
    }
    return t;
}

QString aleatorio(std::mt19937 &rng)
{
    // Lengths around the interesting ones (30, 34) and beyond.
    static const int tamanhos[] = {0, 1, 29, 30, 31, 33, 34, 35, 36, 100};
    // Two times in three the length comes from tamanhos; otherwise it is anything from 0 to 299.
    const int tamanho = rng() % 3 ? tamanhos[rng() % std::size(tamanhos)] : int(rng() % 300);
    QString t;
    for (int i = 0; i < tamanho; ++i)
        t.append(caracterAleatorio(rng));
    return t;
}

} // namespace

TEST(Cmc7Fuzz, EntradasAleatoriasEMutadasRespeitamAsRegras)
{
    constexpr int Entradas = 1'000'000;
    std::mt19937 rng(20240611);
    int validas = 0, invalidas = 0;
    for (int i = 0; i < Entradas; ++i) {
        const QString entrada = i % 5 == 0 ? aleatorio(rng)
                                           : mutar(QString::fromLatin1(sementes[rng() % std::size(sementes)]), rng);
        // An empty result means every rule held. ASSERT stops the run and prints the broken rule
        // with the input that caused it.
        const QString v = violacaoCmc7(entrada);
        ASSERT_TRUE(v.isEmpty()) << v.toStdString() << " em " << entrada.toStdString();
        Cmc7 c;
        (c.lerBanda(entrada) == Cmc7::Resultado::Valido ? validas : invalidas)++;
    }
    // Mutations must exercise both outcomes, or the run proves little.
    EXPECT_GT(validas, 1000);
    EXPECT_GT(invalidas, 100000);
    RecordProperty("entradas", Entradas);
    std::printf("[ fuzz ] %d entradas: %d aceitas, %d recusadas\n", Entradas, validas, invalidas);
}
