#pragma once

#include "data/BancoDados.h"
#include "support/ServidorTeste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// A fresh encrypted database file in a folder of its own; with
// KEVA_TEST_ENGINE=postgres, a fresh database on the test server instead.
class BancoTeste : public ::testing::Test {
protected:
    static constexpr const char *Senha = "senha-de-teste";
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        arquivo = dir.filePath(QStringLiteral("Cheques.her"));
        if (keva::teste::noServidor()) servidor.emplace();
        bd = keva::BancoDados::abrir(arquivo, QString::fromLatin1(Senha), true);
    }
    void TearDown() override
    {
        bd.reset();
        servidor.reset();
    }
    QTemporaryDir dir;
    QString arquivo;
    std::optional<keva::teste::BancoServidorTeste> servidor;
    std::unique_ptr<keva::BancoDados> bd;
};
