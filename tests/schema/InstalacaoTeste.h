#pragma once

#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

// One installation in a folder of its own: a new base database and its ini
// file, with a stand-in for the data module that records what the upgrade
// asked of it.
class Instalacao : public ::testing::Test {
protected:
    static constexpr const char *Senha = "senha-de-teste";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        arquivo = dir.filePath(QStringLiteral("Cheques.her"));
        keva::schema::criarBancoNovo(arquivo, QString::fromLatin1(Senha));
        bd = keva::BancoDados::abrir(arquivo, QString::fromLatin1(Senha));
        ini = std::make_unique<keva::ArqIni>(dir.filePath(QStringLiteral("ArqIni.ini")));
    }

    keva::schema::GanchosAtualizacao ganchos()
    {
        keva::schema::GanchosAtualizacao g;
        g.recarregarConfig = [this](int passo) {
            recarregados.push_back(passo);
            if (aoRecarregar) aoRecarregar(passo);
        };
        g.juroOperador = [this] { return juroOperador; };
        g.mostrarErro = [this](const QString &m) { erros << m; };
        return g;
    }

    keva::schema::ResultadoAtualizacao atualizar(bool forcar = false) { return keva::schema::AtualizarBd(*bd, *ini, forcar, ganchos()); }
    // The database as an installation at version `ate` left it.
    void construirAte(int ate)
    {
        const auto r = keva::schema::executarPassos(*bd, *ini, versao(), ganchos(), ate);
        ASSERT_FALSE(r.interrompido) << r.erro.toStdString();
        ASSERT_EQ(versao(), ate);
    }

    // Replaces the database by an up-to-date one (upgraded once per run of
    // the tests) and sets the ini file to match.
    void instalarAtualizada()
    {
        static QTemporaryDir modelo;
        static const QString arquivoModelo = [] {
            const QString a = modelo.filePath(QStringLiteral("Cheques.her"));
            keva::schema::criarBancoNovo(a, QString::fromLatin1(Senha));
            auto b = keva::BancoDados::abrir(a, QString::fromLatin1(Senha));
            keva::ArqIni i(modelo.filePath(QStringLiteral("ArqIni.ini")));
            keva::schema::AtualizarBd(*b, i, false);
            return a;
        }();
        bd.reset();
        ASSERT_TRUE(QFile::remove(arquivo));
        ASSERT_TRUE(QFile::copy(arquivoModelo, arquivo));
        bd = keva::BancoDados::abrir(arquivo, QString::fromLatin1(Senha));
        ini->escreverInteiro(QStringLiteral("Config"), QStringLiteral("Atualizacao"), keva::schema::UltimoPasso);
    }

    int versao() const { return ini->lerInteiro(QStringLiteral("Config"), QStringLiteral("Atualizacao")); }
    qint64 contar(const QString &tabela) { return bd->escalar(QStringLiteral("SELECT count(*) FROM ") + tabela).inteiro(); }

    QTemporaryDir dir;
    QString arquivo;
    std::unique_ptr<keva::BancoDados> bd;
    std::unique_ptr<keva::ArqIni> ini;
    // the data module stand-in
    std::vector<int> recarregados;
    std::function<void(int)> aoRecarregar;
    int juroOperador = 0;
    QStringList erros;
};

inline std::set<int> todosOsPassos()
{
    std::set<int> r;
    for (const auto &p : keva::schema::passos()) r.insert(p.numero);
    return r;
}

inline std::set<int> comoConjunto(const std::vector<int> &v) { return {v.begin(), v.end()}; }
