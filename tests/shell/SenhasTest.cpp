/*
 * Tests the password module: guardar turns a typed password into a salted argon2id string,
 * conferir compares a typed password with a stored value and answers Aceita, Recusada or
 * AceitaRegravar, manter turns a stored plain value into a hash, and ehHash tells whether a string
 * is a complete hash. Stored values come in two kinds, hashes and passwords kept as typed, and the
 * tests check that both still log in while a plain or weaker one is reported as due for rewriting.
 */
#include "shell/Senhas.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace keva;
using senhas::Resultado;

namespace {

// Builds an argon2id string with libsodium's minimum operation and memory limits, giving a hash
// made with weaker settings than guardar uses.
QString hashFraco(const QByteArray &senha)
{
    char saida[crypto_pwhash_STRBYTES];
    // sodium_init returns 0 on first call and 1 when already initialised, so any non-negative
    // value means the library is usable.
    EXPECT_EQ(sodium_init() >= 0, true);
    // crypto_pwhash_str writes a NUL-terminated string into saida, which is why fromLatin1 can
    // read it without a length.
    EXPECT_EQ(crypto_pwhash_str(saida, senha.constData(), (unsigned long long)senha.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    return QString::fromLatin1(saida);
}

} // namespace

TEST(Senhas, AHashKeepsTheExactPassword)
{
    const QString h = senhas::guardar(QStringLiteral("Abc é "));
    ASSERT_TRUE(h.startsWith(QLatin1String("$argon2id$"))) << h.toStdString();
    EXPECT_TRUE(senhas::ehHash(h));
    EXPECT_FALSE(h.contains(QLatin1String("Abc")));
    // Each hash carries its own random salt, so hashing the same password twice gives two
    // different strings that both verify.
    EXPECT_NE(senhas::guardar(QStringLiteral("Abc é ")), h) << "salted: two hashes of one password differ";

    struct Caso { const char *digitada; Resultado esperado; };
    const Caso casos[] = {
        {"Abc é ", Resultado::Aceita},
        {"Abc é", Resultado::Recusada},    // the trailing blank must be typed
        {"abc é ", Resultado::Recusada},   // case counts
        {"ABC É ", Resultado::Recusada},
        {"Abc e ", Resultado::Recusada},   // accents count
        {" Abc é ", Resultado::Recusada},
        {"", Resultado::Recusada},
    };
    // Every variant except the exact original, trailing blank and accents included, must be
    // refused.
    for (const Caso &c : casos)
        EXPECT_EQ(senhas::conferir(QString::fromUtf8(c.digitada), h), c.esperado) << c.digitada;
}

TEST(Senhas, PasswordsKeptAsTypedStillLogInAndAskToBeReplaced)
{
    struct Caso { const char *guardada; const char *digitada; Resultado esperado; };
    // Stored values that are not hashes are compared exactly; a match answers AceitaRegravar so
    // the caller can replace the plain value with a hash.
    const Caso casos[] = {
        {"Segredo ", "Segredo ", Resultado::AceitaRegravar},
        {"Segredo ", "Segredo", Resultado::Recusada},
        {"Segredo ", "segredo ", Resultado::Recusada},
        {"Ção", "Ção", Resultado::AceitaRegravar},
        {"Ção", "ção", Resultado::Recusada},
        {"", "", Resultado::Recusada},        // an empty password never logs in
        {"", "x", Resultado::Recusada},
        {"x", "", Resultado::Recusada},
        {"   ", "   ", Resultado::Aceita},    // blanks stay as typed: nothing to replace
        {"   ", "  ", Resultado::Recusada},
        // starts like a hash but is none: an old password like any other
        {"$argon2id$abc", "$argon2id$abc", Resultado::AceitaRegravar},
        {"$argon2id$abc", "$ARGON2ID$abc", Resultado::Recusada},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(senhas::conferir(QString::fromUtf8(c.digitada), QString::fromUtf8(c.guardada)), c.esperado)
            << '"' << c.guardada << "\" vs \"" << c.digitada << '"';
}

TEST(Senhas, WhatIsStored)
{
    EXPECT_EQ(senhas::guardar(QString()), QString());
    // A blank-only password is stored unchanged rather than hashed, so it can never become a login
    // password.
    EXPECT_EQ(senhas::guardar(QStringLiteral("   ")), QStringLiteral("   ")) << "user 1 with blanks: still no login";
    EXPECT_FALSE(senhas::ehHash(QStringLiteral("$argon2id$abc")));
    EXPECT_FALSE(senhas::ehHash(QStringLiteral("Segredo")));
    EXPECT_FALSE(senhas::ehHash(QString()));

    // A password kept as typed becomes its hash when the user is saved.
    const QString migrada = senhas::manter(QStringLiteral("Velha 1"));
    EXPECT_TRUE(senhas::ehHash(migrada));
    EXPECT_EQ(senhas::conferir(QStringLiteral("Velha 1"), migrada), Resultado::Aceita);
    // manter leaves a value that is already a hash as it is, so saving a user twice does not hash
    // the hash.
    EXPECT_EQ(senhas::manter(migrada), migrada);
    EXPECT_EQ(senhas::manter(QString()), QString());

    // A hash altered or cut is no hash any more.
    QString estragado = migrada;
    // Cutting three characters and adding three keeps the length but breaks the tail, which ehHash
    // must still reject.
    estragado.chop(3);
    EXPECT_FALSE(senhas::ehHash(estragado + QStringLiteral("!!!")));
    EXPECT_FALSE(senhas::ehHash(migrada + QStringLiteral(" ")));
}

TEST(Senhas, TheHashItselfIsNoPassword)
{
    const QString h = senhas::guardar(QStringLiteral("segredo"));
    EXPECT_EQ(senhas::conferir(h, h), Resultado::Recusada) << "whoever reads the column must not log in with it";
}

TEST(Senhas, AHashMadeWithWeakerSettingsIsMadeAgain)
{
    const QString fraco = hashFraco("pw");
    ASSERT_TRUE(senhas::ehHash(fraco));
    // A correct password under the weaker settings still logs in but asks to be rehashed; a wrong
    // one is refused.
    EXPECT_EQ(senhas::conferir(QStringLiteral("pw"), fraco), Resultado::AceitaRegravar);
    EXPECT_EQ(senhas::conferir(QStringLiteral("PW"), fraco), Resultado::Recusada);
}
