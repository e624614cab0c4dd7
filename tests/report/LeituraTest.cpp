// A long read runs on its own connection while the window's events go on.
#include "common/report/LeituraEmSegundoPlano.h"

#include "../support/BancoApp.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace keva;

namespace {

// Fixture over a test database. Tests call cheques first and then read the rows back through the
// same bd() connection.
class Leitura : public teste::TesteComBanco {
protected:
    void cheques(int n)
    {
        // All n inserts go through one Transacao, which is confirmed after the loop. Row i gets
        // Cheque "i" and a Valor of 100 + i cents, so 50 rows hold the amounts 1,00 to 1,49.
        Transacao t(bd());
        for (int i = 0; i < n; ++i)
            bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, cod_sit, Valor) "
                                         "VALUES ('001', '1', '2', :N, 'ANA', 1, :V)"),
                          Parametros().set(QStringLiteral("N"), QString::number(i)).set(QStringLiteral("V"), Money::fromCents(100 + i)));
        t.confirmar();
    }
};

TEST_F(Leitura, GivesTheRowsOfTheProgramsOwnConnection)
{
    cheques(50);
    // The amounts run from 100 to 149 cents, so Valor > 120 keeps 121 to 149: 29 rows in ascending
    // order.
    const QString sql = QStringLiteral("SELECT Cheque, Valor FROM Cheque WHERE Valor > :V ORDER BY Valor");
    const Parametros p = Parametros().set(QStringLiteral("V"), Money::fromCents(120));
    const std::optional<Linhas> lido = report::lerComProgresso(bd(), sql, p, QStringLiteral("Lendo"));
    ASSERT_TRUE(lido.has_value());
    const Linhas direto = bd().consultar(sql, p);
    ASSERT_EQ(lido->quantidade(), 29);
    // Each Valor must equal the one read directly through bd(), in the same order.
    for (int i = 0; i < direto.quantidade(); ++i)
        EXPECT_EQ(lido->valor(i, "Valor").dinheiro(), direto.valor(i, "Valor").dinheiro());

    // A query with an unknown column must reach the caller as ErroBanco, not as an empty result.
    EXPECT_THROW(report::lerComProgresso(bd(), QStringLiteral("SELECT Nada FROM Cheque"), {}, QStringLiteral("Lendo")), ErroBanco);
}

TEST_F(Leitura, TheWindowGoesOnWhileReadingAndCancelStopsTheRead)
{
    cheques(2000);
    // billions of rows: only a cancel ends it
    const QString sql = QStringLiteral("SELECT Count(*) FROM Cheque a, Cheque b, Cheque c WHERE a.Valor + b.Valor > c.Valor");
    // The 50 ms single shot can only fire if events are processed while lerComProgresso blocks.
    // Every 50 ms the repeating timer looks for a visible QProgressDialog, records whether it
    // shows the label passed in, and clicks its button.
    bool eventosDuranteLeitura = false;
    bool caixaVista = false;
    QTimer::singleShot(50, [&] { eventosDuranteLeitura = true; });
    QTimer cancelar;
    cancelar.setInterval(50);
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *caixa = qobject_cast<QProgressDialog *>(w); caixa && caixa->isVisible()) {
                caixaVista = caixa->labelText() == QStringLiteral("Lendo os cheques");
                if (auto *botao = caixa->findChild<QPushButton *>())
                    botao->click(); // as the user does

            }
    });
    cancelar.start();
    const std::optional<Linhas> lido = report::lerComProgresso(bd(), sql, {}, QStringLiteral("Lendo os cheques"));
    cancelar.stop();
    // No value means the read ended by the cancel.
    EXPECT_FALSE(lido.has_value()) << "cancelled";
    EXPECT_TRUE(eventosDuranteLeitura);
    EXPECT_TRUE(caixaVista);
    // the program's connection is untouched
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque")).inteiro(), 2000);
}

} // namespace
