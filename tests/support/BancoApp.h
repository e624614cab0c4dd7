#pragma once

#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "support/ServidorTeste.h"

#include <QDateTime>
#include <QDir>
#include <QLockFile>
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
                if (!pasta.isValid()) throw std::runtime_error("no temporary folder");
                criarAtualizado(pasta.path());
            });
            return n;
        }();
        return nome;
    }

    // The upgraded installation of this test program's build, made once for
    // all its test processes (CTest runs each test in a process of its own)
    // and kept in the temporary folder: its name changes with the program's
    // path and build, and the one making it holds a lock the others wait on.
    static const QString &pastaModelo()
    {
        static const QString pasta = [] {
            const QFileInfo programa(QCoreApplication::applicationFilePath());
            const QString base = QDir::tempPath() + QStringLiteral("/keva-modelo-%1-%2")
                                     .arg(programa.fileName(), QString::number(qHash(programa.absoluteFilePath()), 16));
            const QString p = base + QLatin1Char('-') + QString::number(programa.lastModified().toSecsSinceEpoch());
            QLockFile trava(p + QStringLiteral(".lock"));
            trava.setStaleLockTime(0); // never stale by age (a slow holder); a dead holder's is taken over
            if (!trava.tryLock(15 * 60 * 1000))
                throw std::runtime_error("o modelo da instalação de teste não ficou pronto em 15 minutos (outro processo o prepara)");
            if (!QFileInfo::exists(p + QStringLiteral("/Cheques.her"))) {
                // older builds of this same program leave theirs behind
                QDir tmp(QDir::tempPath());
                for (const QString &velho : tmp.entryList({QFileInfo(base).fileName() + QStringLiteral("-*")}, QDir::Dirs))
                    if (!velho.endsWith(QStringLiteral(".parcial"))) QDir(tmp.filePath(velho)).removeRecursively();
                const QString parcial = p + QStringLiteral(".parcial");
                QDir(parcial).removeRecursively();
                if (!QDir().mkpath(parcial)) throw std::runtime_error("no temporary folder");
                criarAtualizado(parcial);
                if (!QDir().rename(parcial, p)) throw std::runtime_error("could not keep the model installation");
            }
            return p;
        }();
        return pasta;
    }

    // A new installation in the folder (on the server when one is set),
    // brought to the current shape.
    static void criarAtualizado(const QString &pasta)
    {
        schema::criarBancoNovo(pasta + QStringLiteral("/Cheques.her"), senhaBancoDados());
        TDM dm(pasta);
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
    // A set-up that fails throws: the test ends there, reported with the
    // reason, before a derived fixture's SetUp goes on to use the database.
    void SetUp() override { app_ = std::make_unique<BancoApp>(); }
    void TearDown() override { app_.reset(); }
    TDM &dm() { return app_->dm(); }
    BancoDados &bd() { return app_->bd(); }
    BancoApp &app() { return *app_; }

private:
    std::unique_ptr<BancoApp> app_;
};

} // namespace keva::teste
