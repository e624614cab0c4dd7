#include "ledger/MascaraConta.h"

#include <gtest/gtest.h>

using namespace keva::mascara;

TEST(MascaraConta, NextChildMask)
{
    struct Caso {
        const char *mae, *maiorFilha, *esperada;
    };
    const Caso casos[] = {
        {"3.1.02", "3.1.02.15", "3.1.02.16"},
        {"4.1.01.06", "4.1.01.06.01", "4.1.01.06.02"},
        {"3.1.06", "", "3.1.06.01"},     // no child yet
        {"3", "3.1", "3.02"},            // a one-digit group reads as its number
        {"3.1", "3.1.09", "3.1.10"},     // two digits keep text order right
        {"3.1", "3.1.99", "3.1.100"},    // beyond 99 the suffix grows
        {"1", "10.01", "1.02"},          // the prefix rule has no dot: 10's child counts for 1
        {"3.1.02 ", "3.1.02.15  ", "3.1.02.16"}, // trailing blanks of the stored text
    };
    for (const Caso &c : casos)
        EXPECT_EQ(proximaMascaraFilha(QString::fromUtf8(c.mae), QString::fromUtf8(c.maiorFilha)), QString::fromUtf8(c.esperada))
            << c.mae << " after " << c.maiorFilha;
}

TEST(MascaraConta, LevelParentAndPrefix)
{
    struct Caso {
        const char *mascara;
        int nivel;
        const char *mae;
    };
    const Caso casos[] = {
        {"3", 1, ""}, {"3.1", 2, "3"}, {"3.1.02", 3, "3.1"}, {"4.1.01.06.01", 5, "4.1.01.06"}, {"", 0, ""}, {"3.1 ", 2, "3"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(nivelDaMascara(QString::fromUtf8(c.mascara)), c.nivel) << c.mascara;
        EXPECT_EQ(mascaraMae(QString::fromUtf8(c.mascara)), QString::fromUtf8(c.mae)) << c.mascara;
    }

    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("4.1.01.01"), QStringLiteral("4.1.01.01")));
    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("4.1.01.01"), QStringLiteral("4.1")));
    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("10.1"), QStringLiteral("1"))) << "no dot after the prefix";
    EXPECT_FALSE(mascaraComecaCom(QStringLiteral("4.1"), QStringLiteral("4.1.01")));
    EXPECT_FALSE(mascaraComecaCom(QStringLiteral("3.1.01"), QStringLiteral("4")));
    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("4.1 "), QStringLiteral("4.1  ")));
}
