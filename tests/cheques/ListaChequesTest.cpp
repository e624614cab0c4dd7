// The "Cheques Cadastrados" list: counted and summed whole, read a page at a
// time, and read whole before a sort by a title.
#include "cheques/ListaCheques.h"
#include "cheques/TFrCheque.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "../support/BancoApp.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace keva;

namespace {

class ListaChequesTeste : public teste::TesteComBanco {
protected:
    static constexpr int N = 450; // two full pages and part of a third

    void SetUp() override
    {
        TesteComBanco::SetUp();
        bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (7, 'Cliente Grande')"));
        Transacao t(bd());
        for (int i = 0; i < N; ++i) {
            // due dates repeat, so the id decides among equal dates
            const Money valor = Money::fromCents(100000 - 37 * ((i * 7919) % N));
            soma += valor;
            bd().executar(QStringLiteral("INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Vencimento, Emissao, Valor, cod_sit) "
                                         "VALUES (7, '001', '1234', '55555', :N, :V, :V, :M, 1)"),
                          {{QStringLiteral("N"), QStringLiteral("%1").arg(100000 + i)},
                           {QStringLiteral("V"), QDate(2024, 1, 1).addDays((i * 31) % 97)},
                           {QStringLiteral("M"), valor}});
        }
        t.confirmar();
    }

    // The list in its order, read at once.
    std::vector<qint64> ordemEsperada()
    {
        const Linhas l = bd().consultar(QStringLiteral("SELECT ID FROM Cheque WHERE COD_CLI = 7 ORDER BY Vencimento DESC, ID DESC"));
        std::vector<qint64> ids;
        for (int i = 0; i < l.quantidade(); ++i)
            ids.push_back(l.valor(i, 0).inteiro());
        return ids;
    }

    Money soma;
};

TEST_F(ListaChequesTeste, CountsAndSumsTheWholeListAndReadsItAPageAtATime)
{
    ListaCheques lista([this]() -> BancoDados & { return bd(); });
    lista.doCliente(7);
    EXPECT_EQ(lista.quantidade(), N);
    EXPECT_EQ(lista.soma(), soma);
    EXPECT_EQ(lista.rowCount(), ListaCheques::TamanhoPagina);
    {
        // (the tester fetches more from inside a reset's signal, before it
        // books the reset as over: it watches the pages, not the resets)
        QAbstractItemModelTester verificador(&lista, QAbstractItemModelTester::FailureReportingMode::Fatal);
        while (lista.canFetchMore({}))
            lista.fetchMore({});
    }
    ASSERT_EQ(lista.rowCount(), N);
    const auto ids = ordemEsperada();
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(lista.valor(i, QStringLiteral("ID")).inteiro(), ids[size_t(i)]) << "row " << i;
    EXPECT_EQ(lista.index(0, ListaCheques::Valor).data().value<Money>(),
              lista.valor(0, QStringLiteral("Valor")).dinheiro());

    // read whole in one go; a client without cheques is an empty list
    lista.doCliente(7);
    lista.carregarTudo();
    EXPECT_EQ(lista.rowCount(), N);
    EXPECT_FALSE(lista.canFetchMore({}));
    lista.doCliente(8);
    EXPECT_TRUE(lista.aberto());
    EXPECT_EQ(lista.rowCount(), 0);
    EXPECT_EQ(lista.soma(), Money());
}

TEST_F(ListaChequesTeste, RowsDeletedMeanwhileEndTheList)
{
    ListaCheques lista([this]() -> BancoDados & { return bd(); });
    lista.doCliente(7);
    bd().executar(QStringLiteral("DELETE FROM Cheque WHERE ID IN (SELECT ID FROM Cheque WHERE COD_CLI = 7 ORDER BY ID LIMIT 100)"));
    while (lista.canFetchMore({}))
        lista.fetchMore({});
    EXPECT_EQ(lista.rowCount(), N - 100);
    EXPECT_EQ(lista.quantidade(), N - 100);
}

TEST_F(ListaChequesTeste, TheScreenSortsTheWholeListByATitle)
{
    RegistroTelasLocal registro;
    DialogosRoteiro roteiro;
    TFrCheque tela;
    tela.QuemChamou = QStringLiteral("Menu");
    tela.EdCodCli->setText(QStringLiteral("7"));
    tela.AtualizaGrid();
    EXPECT_EQ(tela.quantidadeCheques(), N);
    EXPECT_EQ(tela.GrCheques->model()->rowCount(), ListaCheques::TamanhoPagina);
    EXPECT_EQ(tela.StTotal->text(), soma.formatCurrency());

    // a click on "Valor": every row, smallest value first
    tela.GrCheques->horizontalHeader()->sectionClicked(ListaCheques::Valor);
    QAbstractItemModel *m = tela.GrCheques->model();
    ASSERT_EQ(m->rowCount(), N);
    for (int i = 1; i < N; ++i)
        ASSERT_LE(m->index(i - 1, ListaCheques::Valor).data().value<Money>(), m->index(i, ListaCheques::Valor).data().value<Money>())
            << "row " << i;
    const Linhas menor = bd().consultar(QStringLiteral("SELECT Min(Valor) FROM Cheque WHERE COD_CLI = 7"));
    EXPECT_EQ(m->index(0, ListaCheques::Valor).data().value<Money>(), menor.valor(0, 0).dinheiro());

    // the list of the next client stays sorted whole
    tela.AtualizaGrid();
    EXPECT_EQ(m->rowCount(), N);
}

} // namespace
