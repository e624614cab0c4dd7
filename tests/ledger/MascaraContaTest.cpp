/*
 * Checks the pure mask helpers against tables of cases. proximaMascaraFilha picks the next free
 * child of a parent from the masks read, comparing the last group as a number. nivelDaMascara,
 * mascaraMae and mascaraComecaCom give a mask's level, its parent and whether it lies under a
 * prefix. Each failing case prints its inputs, so one bad row can be found among many.
 */
#include "ledger/MascaraConta.h"

#include <gtest/gtest.h>

using namespace keva::mascara;

TEST(MascaraConta, NextFreeChildComparedAsNumbers)
{
    // One case: the parent mask, the masks as read from the table (which may hold the parent
    // itself, grandchildren or unrelated accounts) and the child expected.
    struct Caso {
        const char *mae;
        QStringList filhas;
        const char *esperada;
    };
    const Caso casos[] = {
        {"3.1.02", {"3.1.02", "3.1.02.14", "3.1.02.15", "3.1.03.20"}, "3.1.02.16"},
        {"4.1.01.06", {"4.1.01.06.01"}, "4.1.01.06.02"},
        {"3.1.06", {"3.1.05.04", "3.1.06"}, "3.1.06.01"}, // no child yet
        {"3", {"3", "3.1", "3.1.01"}, "3.2"},              // follows its siblings' width, sorts after "3.1"
        {"4", {"4.1", "4.2", "4.03"}, "4.04"},             // "4.03" is above "4.2" as a number
        {"4", {"4.1", "4.03", "4.2"}, "4.04"},             // whatever the order read
        {"3", {"3.1", "3.9"}, "3.10"},
        {"3.1", {"3.1.09", "3.1.01"}, "3.1.10"},
        {"3.1", {"3.1.99"}, "3.1.100"},                   // beyond 99 the suffix grows
        {"1", {"10.01", "1.01"}, "1.02"},                 // 10's children are not 1's
        {"1", {"10.05"}, "1.01"},
        {"3.1.02 ", {"3.1.02.15  "}, "3.1.02.16"},         // trailing blanks of the stored text
        {"3.1", {"3.1.xx", "3.1.02"}, "3.1.03"},           // a group that is no number is skipped
        {"", {"3", "4"}, "5"},                            // a top-level account
    };
    for (const Caso &c : casos)
        EXPECT_EQ(proximaMascaraFilha(QString::fromUtf8(c.mae), c.filhas), QString::fromUtf8(c.esperada))
            << c.mae << " among " << c.filhas.join(u' ').toStdString();
}

TEST(MascaraConta, LevelParentAndPrefix)
{
    struct Caso {
        const char *mascara;
        int nivel;
        const char *mae;
    };
    // The level is the count of dot-separated groups once trailing blanks are dropped, so "" has
    // level 0 and parent "", and "3.1 " behaves as "3.1".
    const Caso casos[] = {
        {"3", 1, ""}, {"3.1", 2, "3"}, {"3.1.02", 3, "3.1"}, {"4.1.01.06.01", 5, "4.1.01.06"}, {"", 0, ""}, {"3.1 ", 2, "3"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(nivelDaMascara(QString::fromUtf8(c.mascara)), c.nivel) << c.mascara;
        EXPECT_EQ(mascaraMae(QString::fromUtf8(c.mascara)), QString::fromUtf8(c.mae)) << c.mascara;
    }

    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("4.1.01.01"), QStringLiteral("4.1.01.01")));
    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("4.1.01.01"), QStringLiteral("4.1")));
    // The prefix test is plain text, so "10.1" counts as starting with "1".
    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("10.1"), QStringLiteral("1"))) << "no dot after the prefix";
    EXPECT_FALSE(mascaraComecaCom(QStringLiteral("4.1"), QStringLiteral("4.1.01")));
    EXPECT_FALSE(mascaraComecaCom(QStringLiteral("3.1.01"), QStringLiteral("4")));
    // Trailing blanks on either side are ignored.
    EXPECT_TRUE(mascaraComecaCom(QStringLiteral("4.1 "), QStringLiteral("4.1  ")));
}
