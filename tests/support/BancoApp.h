#pragma once

#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace keva::teste {

// A new installation brought to the current shape, in a folder of its own,
// with its data module installed as DM() while it lives. Link keva_schema.
//
//   keva::teste::BancoApp app;        // or as a member of a fixture
//   app.bd().executar(...);
class BancoApp {
public:
    BancoApp()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        schema::criarBancoNovo(dir_.filePath(QStringLiteral("Cheques.her")), senhaBancoDados());
        dm_ = std::make_unique<TDM>(dir_.path());
        definirDM(dm_.get());
        if (!dm_->DataModuleCreate())
            throw std::runtime_error("data module did not start");
        const auto r = schema::AtualizarBd(dm_->bd(), dm_->ini(), false);
        if (r.interrompido)
            throw std::runtime_error(("upgrade stopped: " + r.erro).toStdString());
        dm_->AtualizarVariaveisJuro();
    }
    ~BancoApp()
    {
        definirDM(nullptr);
    }
    BancoApp(const BancoApp &) = delete;
    BancoApp &operator=(const BancoApp &) = delete;

    TDM &dm() { return *dm_; }
    BancoDados &bd() { return dm_->bd(); }
    QString pasta() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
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
