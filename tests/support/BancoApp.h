#pragma once

#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "support/ServidorTeste.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

namespace keva::teste {

// A new installation brought to the current shape, in a folder of its own,
// with its data module installed as DM() while it lives. Link keva_schema.
// With KEVA_TEST_ENGINE=postgres the database is a copy of an upgraded one
// on the test server instead (the folder keeps only the ini file).
//
//   keva::teste::BancoApp app;        // or as a member of a fixture
//   app.bd().executar(...);
class BancoApp {
public:
    BancoApp()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        if (noServidor()) {
            servidor_.emplace(modeloServidor());
        } else {
            copiarModelo();
        }
        dm_ = std::make_unique<TDM>(dir_.path());
        definirDM(dm_.get());
        if (!dm_->DataModuleCreate())
            throw std::runtime_error("data module did not start");
    }
    ~BancoApp()
    {
        definirDM(nullptr);
        dm_.reset();
        servidor_.reset();
    }
    BancoApp(const BancoApp &) = delete;
    BancoApp &operator=(const BancoApp &) = delete;

    TDM &dm() { return *dm_; }
    BancoDados &bd() { return dm_->bd(); }
    QString pasta() const { return dir_.path(); }

private:
    void copiarModelo()
    {
        // One upgraded installation per test process, copied for each test:
        // the full upgrade costs about a second.
        const QString &modelo = pastaModelo();
        for (const char *arquivo : {"Cheques.her", "ArqIni.ini"})
            if (!QFile::copy(modelo + QLatin1Char('/') + QLatin1String(arquivo), dir_.filePath(QLatin1String(arquivo))))
                throw std::runtime_error("could not copy the model installation");
    }

    // The upgraded server database of this test program's build, made once
    // on the cluster (its name changes with the program, so a rebuilt one
    // gets a model of its own steps).
    static QString modeloServidor()
    {
        static const QString nome = [] {
            const QFileInfo programa(QCoreApplication::applicationFilePath());
            const QString n = QStringLiteral("m_%1_%2")
                                  .arg(programa.fileName().left(30).toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_")))
                                  .arg(programa.lastModified().toSecsSinceEpoch());
            garantirModeloServidor(n, [] {
                QTemporaryDir pasta;
                criarAtualizado(pasta);
            });
            return n;
        }();
        return nome;
    }

    static const QString &pastaModelo()
    {
        static QTemporaryDir modelo;
        static const QString pasta = [] {
            criarAtualizado(modelo);
            return modelo.path();
        }();
        return pasta;
    }

    // A new installation in the folder (on the server when one is set),
    // brought to the current shape.
    static void criarAtualizado(const QTemporaryDir &pasta)
    {
        if (!pasta.isValid()) throw std::runtime_error("no temporary folder");
        schema::criarBancoNovo(pasta.filePath(QStringLiteral("Cheques.her")), senhaBancoDados());
        TDM dm(pasta.path());
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        const auto r = schema::AtualizarBd(dm.bd(), dm.ini(), false);
        if (r.interrompido) throw std::runtime_error(("upgrade stopped: " + r.erro).toStdString());
    }

    QTemporaryDir dir_;
    std::optional<BancoServidorTeste> servidor_;
    std::unique_ptr<TDM> dm_;
};

// Fixture: a BancoApp for every test.
class TesteComBanco : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(app_ = std::make_unique<BancoApp>()); }
    void TearDown() override { app_.reset(); }
    TDM &dm() { return app_->dm(); }
    BancoDados &bd() { return app_->bd(); }
    BancoApp &app() { return *app_; }

private:
    std::unique_ptr<BancoApp> app_;
};

} // namespace keva::teste
