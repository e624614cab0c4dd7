/*
 * Tests that ligarComandos connects the cheque commands. Menu actions stay disabled until it runs.
 * The static hooks AbrirCheques, ListarChequesCliente and AbrirDesconto are set by it.
 * RegistroTelasLocal replaces the showing of each dialog with a callback that records the screen's
 * state and returns Rejected. Each test clears the static hooks it touched, because they outlive
 * the test.
 */
#include "cheques/TFrCheque.h"
#include "cheques/TFrLimites.h"
#include "cheques/TFrPesCheque.h"
#include "clients/TFrCliente.h"
#include "common/ui/RegistroTelas.h"
#include "operations/TFrDescontoCheque.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace keva;

using ComandoCheque = teste::TesteComBanco;

TEST_F(ComandoCheque, F7AndTheClientScreenOpenTheChequeEntryInTheirModes)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    // Cleared first, so that the check after ligarComandos proves the hook was set by that call.
    TFrCliente::AbrirCheques = nullptr;
    ASSERT_FALSE(menu.acao("CadCheques")->isEnabled()) << "no screen before the commands are joined";
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("CadCheques")->isEnabled());
    ASSERT_TRUE(bool(TFrCliente::AbrirCheques));

    RegistroTelasLocal registro;
    // left by an earlier use
    auto &fr = telas().tela<TFrCheque>();
    fr.QuemChamou = QStringLiteral("Pesquisa");
    fr.Tag = 2;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        if (auto *c = qobject_cast<TFrCheque *>(&t))
            vistas << QStringLiteral("%1/%2/%3").arg(c->QuemChamou, c->Cliente).arg(c->Tag);
        // Returning Rejected replaces the modal run, so the test never blocks.
        return int(QDialog::Rejected);
    });
    menu.acao("CadCheques")->trigger();
    TFrCliente::AbrirCheques(12);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Menu//0"), QStringLiteral("Cliente/12/1")}));
    TFrCliente::AbrirCheques = nullptr;
}

TEST_F(ComandoCheque, DefinirLimitesOpensTheLimitList)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ASSERT_FALSE(menu.acao("AcDefinirLimites")->isEnabled());
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcDefinirLimites")->isEnabled());
    RegistroTelasLocal registro;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        return int(QDialog::Rejected);
    });
    menu.acao("AcDefinirLimites")->trigger();
    EXPECT_EQ(vistas, QStringList{QStringLiteral("TFrLimites")});

    // "Listar Cheques do Cliente": the search, filtered on that client
    ASSERT_TRUE(bool(TFrLimites::ListarChequesCliente));
    QList<qint64> clientes;
    registro.definirExibicao([&](QDialog &t) {
        if (auto *p = qobject_cast<TFrPesCheque *>(&t))
            clientes << p->v_cod_cli;
        return int(QDialog::Rejected);
    });
    // Opening the list for client 12 must show the search screen already filtered on that client.
    TFrLimites::ListarChequesCliente(12);
    EXPECT_EQ(clientes, QList<qint64>{12});
    TFrLimites::ListarChequesCliente = nullptr;
    TFrCliente::AbrirCheques = nullptr;
}

TEST_F(ComandoCheque, TheSearchOfReceivedChequesOpensWithoutAClient)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    ASSERT_FALSE(menu.acao("AcPesChequesRecebidos")->isEnabled());
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcPesChequesRecebidos")->isEnabled());

    RegistroTelasLocal registro;
    // A stale client on the shared search screen; the menu command must reset it to 0.
    telas().tela<TFrPesCheque>().v_cod_cli = 7;   // left by a caller
    QList<qint64> clientes;
    registro.definirExibicao([&](QDialog &t) {
        if (auto *p = qobject_cast<TFrPesCheque *>(&t))
            clientes << p->v_cod_cli;
        return int(QDialog::Rejected);
    });
    menu.acao("AcPesChequesRecebidos")->trigger();
    EXPECT_EQ(clientes, QList<qint64>{0});
    TFrCliente::AbrirCheques = nullptr;
}

TEST_F(ComandoCheque, TheSearchHandsItsSelectionToTheDiscountScreen)
{
    // One open cheque is inserted; its id is the selection handed to the discount screen.
    bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, cod_sit, Valor, Vencimento) "
                                 "VALUES ('001', '1', '2', '000001', 'ANA', 1, :V, :D)"),
                  Parametros().set(QStringLiteral("V"), Money::fromCents(10000)).set(QStringLiteral("D"), QDate(2030, 1, 10)));
    const qint64 id = bd().ultimoIdInserido();
    TFrMenu menu(TFrMenu::Ganchos{});
    TFrPesCheque::AbrirDesconto = nullptr;
    ligarComandos(menu);
    ASSERT_TRUE(bool(TFrPesCheque::AbrirDesconto));

    RegistroTelasLocal registro;
    QList<qint64> lista;
    QStringList titulo;
    registro.definirExibicao([&](QDialog &t) {
        if (auto *d = qobject_cast<TFrDescontoCheque *>(&t)) {
            for (const auto &l : d->CdCheques)
                lista << l.id;
            titulo = d->relatorio().titleLines();
            d->Tag = 1; // as after a save
        }
        return int(QDialog::Rejected);
    });
    // The call returns 1 although the display returned Rejected, so its result follows the Tag set
    // in the callback.
    EXPECT_EQ(TFrPesCheque::AbrirDesconto({id}, {QStringLiteral("Relação de Cheques")}), 1);
    EXPECT_EQ(lista, QList<qint64>{id});
    EXPECT_EQ(titulo, QStringList{QStringLiteral("Relação de Cheques")});
    TFrPesCheque::AbrirDesconto = nullptr;
    TFrCliente::AbrirCheques = nullptr;
}
