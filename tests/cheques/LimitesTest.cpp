/*
 * Tests the client limits screen and the query behind it against a database seeded with six
 * clients. Each client covers one case: over the limit, no cheques, only cheques that use no
 * limit, exactly at the limit, a zero limit, and a null limit. Cheque situations decide where a
 * value counts. Situation 1 adds to the used limit, 3 to returned and 2 to cleared, and every
 * cheque adds to the total. Tests check the formatted cells, the name and percentage filters, the
 * SQLite plan, the sort cycle and reload after editing a client, the cheque-list hook, and the
 * xlsx export. Global hooks such as the output folder and desktop actions are restored within the
 * test that sets them.
 */
#include "cheques/LimitesClientes.h"
#include "cheques/TFrLimites.h"
#include "clients/TFrCliente.h"
#include "common/report/Desktop.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "../report/LeitorXlsx.h"
#include "../support/BancoApp.h"

#include <QBrush>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

// Lets gtest print a QString in failure messages as quoted text.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class Limites : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // 1000 of limit, 1200 pending: -200, 120 %, red; also returned and cleared ones
        cliente(1, u"Ana"_s, Money::fromUnits(1000));
        cheque(1, 700, 1, u"2024-01-10 09:00:00"_s);
        cheque(1, 500, 1, u"2024-03-05 15:30:00"_s);
        // Situation 3 counts only as returned (150) and situation 2 only as cleared (80). Both
        // still add to Ana's total of 1430.
        cheque(1, 150, 3, u"2023-12-01 08:00:00"_s);
        cheque(1, 80, 2, u"2024-02-01 08:00:00"_s);
        cliente(2, u"Bruno"_s, Money::fromUnits(500));                 // no cheque at all
        cliente(3, u"Carla"_s, Money::fromUnits(1000));                // only cheques that use no limit
        cheque(3, 400, 2, u"2024-01-01 10:00:00"_s);
        cliente(4, u"Davi"_s, Money::fromUnits(1000));                 // exactly 100 %
        cheque(4, 1000, 1, u"2024-01-01 10:00:00"_s);
        // Money() is a zero limit, while Valor() for Fábio is a limit never filled; the two show
        // differently below.
        cliente(5, u"Eva"_s, Money());                                  // a zero limit
        cheque(5, 300, 1, u"2024-01-01 10:00:00"_s);
        cliente(6, u"Fábio 100%"_s, Valor());                           // limit never filled
        cheque(6, 100, 1, u"2024-01-01 10:00:00"_s);
    }
    void cliente(qint64 cod, const QString &nome, const Valor &limite)
    {
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, LIMITE) VALUES (:C, :N, :L)"_s,
                      {{u"C"_s, cod}, {u"N"_s, nome}, {u"L"_s, limite}});
    }
    void cheque(qint64 cli, int valor, int sit, const QString &cadastro)
    {
        // A static counter shared by every test in the process, so cheque numbers never repeat;
        // padded to six digits, the first is "000001".
        static int numero = 0;
        bd().executar(u"INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Valor, cod_sit, Nome, DT_CADASTRO) "
                      "VALUES (:Cli, '001', '1', '2', :N, :V, :S, 'x', :D)"_s,
                      {{u"Cli"_s, cli},
                       {u"N"_s, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0'))},
                       {u"V"_s, Money::fromUnits(valor)},
                       {u"S"_s, sit},
                       {u"D"_s, QDateTime::fromString(cadastro, u"yyyy-MM-dd HH:mm:ss"_s)}});
    }
    QStringList nomes(const limites::Filtro &f)
    {
        QStringList r;
        for (const auto &l : limites::consultar(bd(), f))
            r << l.nomeCliente;
        return r;
    }
    // A cell as shown: empty for null.
    QString celula(TFrLimites &fr, int linha, int coluna)
    {
        const QVariant v = fr.GrLimites->model()->index(linha, coluna).data();
        return v.isValid() ? DelegadoZebrado().displayText(v, QLocale()) : QString();
    }
    // Only the code column's foreground is checked; the expected table shows red for a negative
    // balance (Ana, Eva) but not for zero (Davi).
    bool vermelha(TFrLimites &fr, int linha)
    {
        return fr.GrLimites->model()->index(linha, ModeloLimites::ColCod).data(Qt::ForegroundRole).value<QBrush>().color()
            == QColor(Qt::red);
    }
    DialogosRoteiro roteiro;
};

} // namespace

TEST_F(Limites, EveryClientWithItsSumsEmptyWhereNothingCounts)
{
    TFrLimites fr;
    fr.FormShow();
    ASSERT_EQ(fr.quantidade(), 6);
    using M = ModeloLimites;
    // Ana: used 700+500=1200, balance 1000−1200=−200, 1200/1000=120 %. Eva's zero limit gives −300
    // with no percentage. Fábio's null limit gives neither balance nor percentage.
    const struct { const char *nome, *qtd, *primeiro, *ultimo, *total, *limite, *usado, *saldo, *perc, *dev, *comp; bool red; } esperado[] = {
        {"Ana", "4", "01/12/2023", "05/03/2024", "1.430,00", "1.000,00", "1.200,00", "-200,00", "120", "150,00", "80,00", true},
        {"Bruno", "0", "", "", "", "500,00", "", "", "", "", "", false},
        {"Carla", "1", "01/01/2024", "01/01/2024", "400,00", "1.000,00", "", "", "", "", "400,00", false},
        {"Davi", "1", "01/01/2024", "01/01/2024", "1.000,00", "1.000,00", "1.000,00", "0,00", "100", "", "", false},
        {"Eva", "1", "01/01/2024", "01/01/2024", "300,00", "0,00", "300,00", "-300,00", "", "", "", true},
        {"Fábio 100%", "1", "01/01/2024", "01/01/2024", "100,00", "", "100,00", "", "", "", "", false},
    };
    for (int i = 0; i < 6; ++i) {
        const auto &e = esperado[i];
        SCOPED_TRACE(e.nome);
        EXPECT_EQ(celula(fr, i, M::ColNome), QString::fromUtf8(e.nome));
        EXPECT_EQ(celula(fr, i, M::ColQtd), QString::fromLatin1(e.qtd));
        EXPECT_EQ(celula(fr, i, M::ColPrimeiro), QString::fromLatin1(e.primeiro));
        EXPECT_EQ(celula(fr, i, M::ColUltimo), QString::fromLatin1(e.ultimo));
        EXPECT_EQ(celula(fr, i, M::ColValorTotal), QString::fromLatin1(e.total));
        EXPECT_EQ(celula(fr, i, M::ColLimite), QString::fromLatin1(e.limite));
        EXPECT_EQ(celula(fr, i, M::ColLimiteUsado), QString::fromLatin1(e.usado));
        EXPECT_EQ(celula(fr, i, M::ColSaldo), QString::fromLatin1(e.saldo));
        EXPECT_EQ(celula(fr, i, M::ColPerc), QString::fromLatin1(e.perc));
        EXPECT_EQ(celula(fr, i, M::ColDevolvido), QString::fromLatin1(e.dev));
        EXPECT_EQ(celula(fr, i, M::ColCompensados), QString::fromLatin1(e.comp));
        EXPECT_EQ(vermelha(fr, i), e.red);
    }
    // With rows loaded, the buttons are enabled and the first row (Ana, code 1) is current.
    EXPECT_TRUE(fr.BuAlterarCliente->isEnabled());
    EXPECT_TRUE(fr.BuListarCheques->isEnabled());
    EXPECT_TRUE(fr.BuExcel->isEnabled());
    EXPECT_EQ(fr.linhaAtual()->codCliente, 1);
}

TEST_F(Limites, FiltersByNameAndByPercentageStrictlyGreater)
{
    const struct { const char *nome, *perc; QStringList esperado; } casos[] = {
        {"   ", "", {u"Ana"_s, u"Bruno"_s, u"Carla"_s, u"Davi"_s, u"Eva"_s, u"Fábio 100%"_s}},
        {"a", "", {u"Ana"_s, u"Carla"_s, u"Davi"_s, u"Eva"_s}}, // "á" is another letter
        {" FABIO ", "", {}},                 // "Fábio" is another spelling
        {"FÁBIO", "", {u"Fábio 100%"_s}},
        {"0%", "", {u"Fábio 100%"_s}},       // % typed is literal
        {"_", "", {}},
        {"", "0", {u"Ana"_s, u"Bruno"_s, u"Carla"_s, u"Davi"_s, u"Eva"_s, u"Fábio 100%"_s}},
        {"", "1", {u"Ana"_s, u"Davi"_s}},    // empty or zero limits never
        {"", "99", {u"Ana"_s, u"Davi"_s}},
        {"", "100", {u"Ana"_s}},             // more than the whole limit, not exactly it
        {"", "120", {}},
        {"an", "100", {u"Ana"_s}},
        {"", "abc", {u"Ana"_s, u"Bruno"_s, u"Carla"_s, u"Davi"_s, u"Eva"_s, u"Fábio 100%"_s}},
    };
    // Each case builds a Filtro from the name and percentage texts. A blank name or an unparsable
    // percentage filters nothing. The percentage must be strictly exceeded, so Davi at exactly 100
    // drops out at 100.
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " / " + c.perc);
        EXPECT_EQ(nomes({QString::fromUtf8(c.nome), QString::fromLatin1(c.perc)}), c.esperado);
    }
}

TEST_F(Limites, TheGroupedQueryReadsTheClientIndexNotTheTable)
{
    // The plan text is read from SQLite's EXPLAIN QUERY PLAN, so the test is skipped on a server
    // database.
    if (teste::noServidor()) GTEST_SKIP() << "o plano do arquivo";
    for (bool nome : {false, true}) {
        SCOPED_TRACE(nome);
        Parametros p;
        if (nome)
            p.set(u"NomeCli"_s, u"%a%"_s);
        // The same parameters are bound as the real query uses, with and without the name
        // condition.
        const Linhas l = bd().consultar(u"EXPLAIN QUERY PLAN "_s + limites::sqlAgrupada(nome), p);
        QStringList passos;
        for (int i = 0; i < l.quantidade(); ++i)
            passos << l.valor(i, u"detail"_s).texto();
        const QString texto = passos.join(u'\n');
        // The trailing space keeps IX_Cheque_Cliente from also matching IX_Cheque_ClienteCadastro.
        EXPECT_TRUE(texto.contains(u"COVERING INDEX IX_Cheque_Cliente "_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"COVERING INDEX IX_Cheque_ClienteCadastro"_s)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(u"SCAN TABLE Cheque"_s, Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(u"TEMP B-TREE FOR GROUP BY"_s)) << texto.toStdString();
    }
}

TEST_F(Limites, SortCycleAndChangingAClientComesBackToIt)
{
    RegistroTelasLocal registro;
    QString modo;
    int tag = 0;
    // Acts as the client screen: records the mode and tag, raises Davi's limit to 2000 in the
    // database, and accepts.
    registro.definirExibicao([&](QDialog &t) {
        auto &cli = static_cast<TFrCliente &>(t);
        modo = cli.QuemChamou;
        tag = cli.Tag;
        bd().executar(u"UPDATE Cliente SET LIMITE = :L WHERE COD_CLI = 4"_s, {{u"L"_s, Money::fromUnits(2000)}});
        return int(QDialog::Accepted);
    });
    TFrLimites fr;
    fr.FormShow();
    auto codigos = [&] {
        QList<qint64> r;
        for (int i = 0; i < fr.quantidade(); ++i)
            r << fr.codigoNaLinha(i);
        return r;
    };
    // ascending, descending, ascending again; the first row current each time
    const QList<qint64> crescente{2, 6, 5, 3, 4, 1}, decrescente{1, 4, 3, 5, 6, 2};
    for (const auto &esperado : {crescente, decrescente, crescente}) {
        fr.ordenacao()->tituloClicado(ModeloLimites::ColValorTotal);
        EXPECT_EQ(codigos(), esperado);
        EXPECT_EQ(fr.GrLimites->currentIndex().row(), 0);
    }
    // another title starts ascending
    fr.ordenacao()->tituloClicado(ModeloLimites::ColCod);
    EXPECT_EQ(codigos(), (QList<qint64>{1, 2, 3, 4, 5, 6}));

    fr.GrLimites->setCurrentIndex(fr.GrLimites->model()->index(3, 0)); // Davi
    // Opens the client screen in LIMITE mode with the client code as Tag.
    fr.GrLimitesDblClick();
    EXPECT_EQ(modo, u"LIMITE"_s);
    EXPECT_EQ(tag, 4);
    // name order again, Davi current with the new limit
    EXPECT_EQ(codigos(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    // After the edit the list reloads in name order with no sort column, and Davi is kept current.
    EXPECT_EQ(fr.ordenacao()->coluna(), -1);
    ASSERT_NE(fr.linhaAtual(), nullptr);
    EXPECT_EQ(fr.linhaAtual()->codCliente, 4);
    // New balance 2000−1000=1000 and 1000/2000 gives 50 %.
    EXPECT_EQ(fr.linhaAtual()->saldoLimite, Money::fromUnits(1000));
    EXPECT_EQ(celula(fr, fr.GrLimites->currentIndex().row(), ModeloLimites::ColPerc), u"50"_s);
}

TEST_F(Limites, ListingAClientsChequesAndTheExport)
{
    // The xlsx check is skipped when unzip is not found.
    if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
        GTEST_SKIP() << "unzip not installed";
    QList<qint64> pedidos;
    // A static hook; it is cleared again below so other tests do not call this lambda.
    TFrLimites::ListarChequesCliente = [&](qint64 cod) { pedidos << cod; };
    TFrLimites fr;
    fr.FormShow();
    // Bruno has no cheques, so a message is shown and the hook is not called.
    fr.GrLimites->setCurrentIndex(fr.GrLimites->model()->index(1, 0)); // Bruno, no cheques
    fr.BuListarChequesClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Esse cliente não tem cheques cadastrados"_s);
    EXPECT_TRUE(pedidos.isEmpty());
    fr.GrLimites->setCurrentIndex(fr.GrLimites->model()->index(0, 0));
    fr.BuListarChequesClick();
    EXPECT_EQ(pedidos, QList<qint64>{1});
    TFrLimites::ListarChequesCliente = nullptr;
    fr.BuListarChequesClick(); // unset: nothing

    // the rows as listed, in their current order
    QTemporaryDir dir;
    // Output folder and file opening are redirected, then restored before any ASSERT can end the
    // test early.
    definirPastaBaseDeSaida(dir.path());
    QStringList abertos;
    acoesDesktop().abrirArquivo = [&](const QString &p) { abertos << p; return true; };
    // Two clicks: ascending, then descending by total, so Ana lands in row 2 and Bruno in row 7.
    fr.ordenacao()->tituloClicado(ModeloLimites::ColValorTotal);
    fr.ordenacao()->tituloClicado(ModeloLimites::ColValorTotal);
    fr.BuExcelClick();
    definirPastaBaseDeSaida({});
    restaurarAcoesDesktop();
    ASSERT_EQ(abertos.size(), 1);
    const LeitorXlsx x(abertos[0]);
    EXPECT_EQ(x.celula(u"A1"_s).valor, u"Cod"_s);
    EXPECT_EQ(x.celula(u"L1"_s).valor, u"Valor Compensados"_s);
    EXPECT_EQ(x.celula(u"B2"_s).valor, u"Ana"_s);
    EXPECT_EQ(x.celula(u"I2"_s).valor.toDouble(), -200.0);
    EXPECT_EQ(x.celula(u"J2"_s).valor, u"120"_s);
    // Columns run A Cod to L Compensados; H is the used limit, and an empty value writes no cell.
    EXPECT_FALSE(x.existe(u"H7"_s)); // Bruno last: nothing used
    EXPECT_EQ(x.celula(u"B7"_s).valor, u"Bruno"_s);
}

// With no clients the buttons are disabled, and calling their handlers anyway shows no message.
TEST_F(Limites, NoClientNoButtons)
{
    bd().executar(u"DELETE FROM Cheque"_s);
    bd().executar(u"DELETE FROM Cliente"_s);
    TFrLimites fr;
    fr.FormShow();
    EXPECT_EQ(fr.quantidade(), 0);
    EXPECT_FALSE(fr.BuAlterarCliente->isEnabled());
    EXPECT_FALSE(fr.BuListarCheques->isEnabled());
    EXPECT_FALSE(fr.BuExcel->isEnabled());
    fr.BuAlterarClienteClick();
    fr.BuListarChequesClick();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}
