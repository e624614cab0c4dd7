// Start-up time on a large database: data module, main window (with the
// schema check) and its first showing (permissions, cheques due today).
#include "common/values/DataHora.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "shell/TFrMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace keva;

int main(int argc, char **argv)
{
    // Runs without a display by default, but an explicitly set platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cheques = argc > 1 ? atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    {
        // Builds a fresh database with the current schema, then inserts the cheques in one
        // transaction. None has a client. Due dates run from 100 days ago to 264 days ahead, so
        // some fall on today. The block closes the module before timing starts.
        schema::criarBancoNovo(dir.filePath("Cheques.her"), senhaBancoDados());
        TDM dm(dir.path());
        dm.DataModuleCreate();
        schema::AtualizarBd(dm.bd(), dm.ini(), false);
        Transacao t(dm.bd());
        for (int i = 0; i < cheques; ++i)
            dm.bd().executar("INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, cod_sit) "
                             "VALUES (NULL, '001', '1234', '56789', :N, 'CORRENTISTA', :E, :V, :M, 1)",
                             {{"N", QString::number(i % 999999)}, {"E", hoje().addDays(-(i % 400))}, {"V", hoje().addDays(i % 365 - 100)},
                              {"M", Money::fromCents(1000 + i)}});
        t.confirmar();
    }
    // The three readings are cumulative from this point.
    QElapsedTimer r;
    r.start();
    TDM dm(dir.path());
    // Registers the module globally for the window; it is cleared before `dm` is destroyed.
    definirDM(&dm);
    dm.DataModuleCreate();
    const qint64 tDados = r.elapsed();
    TFrMenu::Ganchos g;
    // The window's schema check runs the real update with the flag the window passes in.
    g.atualizarBd = [&dm](bool f) { schema::AtualizarBd(dm.bd(), dm.ini(), f); };
    TFrMenu menu(g);
    const qint64 tJanela = r.elapsed();
    menu.show();
    // Lets the work queued by the first showing run before the last reading.
    QApplication::processEvents();
    const qint64 tMostrada = r.elapsed();
    std::printf("%d cheques: dados %lld ms, janela %lld ms, janela pronta %lld ms\n", cheques, static_cast<long long>(tDados),
                static_cast<long long>(tJanela), static_cast<long long>(tMostrada));
    definirDM(nullptr);
    return 0;
}
