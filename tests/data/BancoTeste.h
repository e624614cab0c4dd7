#pragma once

#include "data/BancoDados.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh encrypted database file in a folder of its own.
class BancoTeste : public ::testing::Test {
protected:
    static constexpr const char *Senha = "senha-de-teste";
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        arquivo = dir.filePath(QStringLiteral("Cheques.her"));
        bd = keva::BancoDados::abrir(arquivo, QString::fromLatin1(Senha), true);
    }
    QTemporaryDir dir;
    QString arquivo;
    std::unique_ptr<keva::BancoDados> bd;
};
