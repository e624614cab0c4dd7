/*
 * Tests the people-list screen TFrListaPessoas over four people seeded with pessoa:
 * contains-search, sorting by column titles, and the round trips from Novo and Alterar to the
 * TFrCliente record screen. Each test drives the screen through its click handlers and key events
 * and reads rows back with quantidade, nomeNaLinha and codigoNaLinha. The record screen is never
 * really executed: registro.definirExibicao puts in a lambda that plays the user's part and
 * returns the dialog result the list then reacts to.
 */
#include "ClientesTeste.h"

#include "clients/TFrCliente.h"
#include "clients/TFrListaPessoas.h"
#include "common/ui/Grade.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Seeds the same four people before every test and shows the screen; the list itself stays closed
// until a search runs.
class ListaTeste : public ClientesTeste {
protected:
    void SetUp() override
    {
        ClientesTeste::SetUp();
        pessoa(1, u"Zélia Souza"_s, 1, u"Santos"_s);
        pessoa(2, u"André Dias"_s, 2, u"Campinas"_s); // a supplier: listed too
        pessoa(3, u"Antônio D'Ávila"_s, 1, u"Atibaia"_s);
        pessoa(4, u"maria da silva"_s, 1, u"Bauru"_s);
        // Shown only after the rows exist, so the focus checks in the tests have a real window to
        // work with.
        mostrar(fr);
    }
    // Collects names in display order, so comparisons check the order as well as the content.
    QStringList nomes() const
    {
        QStringList r;
        for (int i = 0; i < fr.quantidade(); ++i) r << fr.nomeNaLinha(i);
        return r;
    }
    // Types into the search box and clicks Localizar; each call replaces the previous result.
    void buscar(const QString &texto)
    {
        fr.EdPesquisa->setText(texto);
        fr.BuLocalizarClick();
    }
    TFrListaPessoas fr;
};

} // namespace

TEST_F(ListaTeste, ContainsSearch)
{
    EXPECT_EQ(fr.windowTitle(), "Listar Pessoas");
    EXPECT_FALSE(fr.listaAberta());
    EXPECT_FALSE(fr.BuAlterar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), fr.EdPesquisa);

    // Blank text lists everyone, ordered by name without regard to case: lowercase "maria da
    // silva" comes before "Zélia Souza".
    buscar(u"   "_s);
    EXPECT_EQ(nomes(), (QStringList{"André Dias", "Antônio D'Ávila", "maria da silva", "Zélia Souza"}));
    EXPECT_EQ(fr.EdRegistros->text(), "4");
    EXPECT_TRUE(fr.BuAlterar->isEnabled());

    // Matching ignores case and accents and finds the text anywhere in the name, apostrophe
    // included.
    buscar(u"d'ávila"_s);
    EXPECT_EQ(nomes(), QStringList{"Antônio D'Ávila"});
    buscar(u"SILVA"_s);
    EXPECT_EQ(nomes(), QStringList{"maria da silva"});
    // Quotes and SQL words are just text here: nothing matches, Alterar goes disabled on the empty
    // list, and the table still holds its 4 rows.
    buscar(u"' OR 1=1 --"_s);
    EXPECT_EQ(fr.quantidade(), 0);
    EXPECT_EQ(fr.EdRegistros->text(), "0");
    EXPECT_FALSE(fr.BuAlterar->isEnabled());
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente"), 4);

    // by keys: Enter moves to Localizar, Enter presses it
    fr.EdPesquisa->setFocus();
    fr.EdPesquisa->clear();
    QTest::keyClicks(fr.EdPesquisa, u"dia"_s);
    QTest::keyClick(fr.EdPesquisa, Qt::Key_Return);
    // ASSERT, because the next key is sent to BuLocalizar and would mean nothing otherwise.
    ASSERT_EQ(QApplication::focusWidget(), fr.BuLocalizar);
    QTest::keyClick(fr.BuLocalizar, Qt::Key_Return);
    EXPECT_EQ(nomes(), (QStringList{"André Dias"}));
}

TEST_F(ListaTeste, SortingByColumnTitlesToggles)
{
    QHeaderView *titulos = fr.GrLista->horizontalHeader();
    // coluna() of -1 means no sort column; a click on a closed list does not set one.
    titulos->sectionClicked(3); // a closed list: nothing happens
    EXPECT_EQ(fr.ordenacao()->coluna(), -1);

    buscar({});
    // The cursor is put on row 2 first, so the check below proves that sorting moves it to the
    // first row.
    fr.GrLista->setCurrentIndex(fr.GrLista->model()->index(2, 0));
    // Cities ascending: Atibaia, Bauru, Campinas, Santos.
    titulos->sectionClicked(3); // Cidade
    EXPECT_EQ(nomes(), (QStringList{"Antônio D'Ávila", "maria da silva", "André Dias", "Zélia Souza"}));
    EXPECT_EQ(fr.GrLista->currentIndex().row(), 0) << "cursor on the first row";
    // A second click on the same title reverses the order, and a third one brings the ascending
    // order back.
    titulos->sectionClicked(3);
    EXPECT_EQ(nomes(), (QStringList{"Zélia Souza", "André Dias", "maria da silva", "Antônio D'Ávila"}));
    titulos->sectionClicked(3);
    EXPECT_EQ(fr.nomeNaLinha(0), "Antônio D'Ávila");
    titulos->sectionClicked(0); // Id, numerically
    EXPECT_EQ(fr.codigoNaLinha(0), "1");
    EXPECT_EQ(fr.codigoNaLinha(3), "4");

    // a new search drops the sort order
    fr.BuLocalizarClick();
    // The box is still empty from buscar({}), so the search lists everyone again in name order,
    // with André Dias first.
    EXPECT_EQ(fr.nomeNaLinha(0), "André Dias");
}

TEST_F(ListaTeste, NovoAndAlterarOpenTheRecordScreenAndComeBackToTheRow)
{
    buscar({});
    // the record screen as the user would use it: a new person with code 40
    registro.definirExibicao([&](QDialog &t) {
        auto &c = dynamic_cast<TFrCliente &>(t);
        EXPECT_EQ(c.Tag, 0);
        EXPECT_EQ(c.QuemChamou, "LISTA");
        mostrar(c);
        c.EdCodCli->setText(u"40"_s);
        // setText raises no focus-out, so the code field's exit handler is called directly, as
        // leaving the field would.
        c.EdCodCliExit();
        c.EdNome->setText(u"Beatriz Nova"_s);
        c.BuSalvarClick();
        return c.result();
    });
    fr.BuNovoClick();
    // After the save the list searches again, holds 5 rows, puts the cursor on code 40 and gives
    // the grid the focus.
    EXPECT_EQ(fr.quantidade(), 5);
    EXPECT_EQ(fr.codigoAtual(), 40);
    EXPECT_EQ(fr.focusWidget(), fr.GrLista);

    // Alterar (and a double click) opens the selected person; closing without saving
    int aberturas = 0;
    registro.definirExibicao([&](QDialog &t) {
        auto &c = dynamic_cast<TFrCliente &>(t);
        // For Alterar, Tag carries the selected person's code.
        EXPECT_EQ(c.Tag, 3);
        EXPECT_EQ(c.QuemChamou, "LISTA");
        ++aberturas;
        return int(QDialog::Rejected);
    });
    fr.GrLista->setCurrentIndex(fr.GrLista->model()->index(1, 1)); // Antônio D'Ávila
    ASSERT_EQ(fr.codigoAtual(), 3);
    fr.BuAlterarClick();
    // The list searches again even after a Rejected result and finds the same person again.
    EXPECT_EQ(fr.codigoAtual(), 3) << "back on the same person after the new search";
    fr.GrListaDblClick();
    EXPECT_EQ(aberturas, 2);

    // Novo closed without saving: the list stays as it was
    registro.definirExibicao([](QDialog &) { return int(QDialog::Rejected); });
    // The shared record screen still holds Tag 3 from the two openings above; it is set back to 0
    // here.
    telas().tela<TFrCliente>().Tag = 0;
    fr.GrLista->setCurrentIndex(fr.GrLista->model()->index(0, 0));
    fr.BuNovoClick();
    // Row 0 is André Dias, code 2; a Rejected Novo leaves the cursor where it was.
    EXPECT_EQ(fr.codigoAtual(), 2);
}
