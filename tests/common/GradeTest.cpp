/*
 * Tests for the grid set up by configurarGrade: sorting by title clicks through OrdenacaoTitulo,
 * the valorMenor comparison, the zebra delegate, and titles that must not be cut. Each grid test
 * fills a QStandardItemModel with carregar, attaches it to a QTableView with configurarGrade, and
 * clicks header sections with real mouse events through clicarTitulo. It then reads the visible
 * order with coluna from grade.model(). That is the view's model, not modelo, and the first test
 * checks that modelo itself keeps its loading order. The zebra tests check the delegate's style
 * options directly, and then check the grid's painted pixels.
 */
#include "common/ui/Grade.h"
#include "common/values/DataHora.h"
#include "common/values/Money.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include "ImprimirQt.h"
#include "TitulosTeste.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Only DisplayRole is set, so the cell keeps its real type (Money, date, QString or int); sorting
// and formatting then work on values, not on preformatted text.
QStandardItem *item(const QVariant &v)
{
    auto *i = new QStandardItem;
    i->setData(v, Qt::DisplayRole);
    return i;
}

// Takes cents, so dinheiro(100000) is shown as "1.000,00".
QVariant dinheiro(std::int64_t centavos) { return QVariant::fromValue(Money::fromCents(centavos)); }
// Takes day, month and year in that order and passes them to QDate, which wants year, month, day.
QVariant data(int d, int m, int a) { return dataHora(QDate(a, m, d)); }

// The column indices, in the order carregar fills each row.
enum Coluna { Valor, Vencimento, Nome, Codigo };

// Loaded in an order that is none of the sorted ones; each column's text
// order differs from its value order.
void carregar(QStandardItemModel &m)
{
    // As text, the Valor column would sort as "1.000,00" < "200,00" < "30,00", and Codigo as "10"
    // < "100" < "9". By value the orders are 30,00 < 200,00 < 1.000,00 and 9 < 10 < 100, so a text
    // sort fails every assertion.
    m.setColumnCount(4);
    m.appendRow({item(dinheiro(100000)), item(data(10, 1, 2021)), item(u"Carla"_s), item(9)});
    m.appendRow({item(dinheiro(3000)), item(data(20, 3, 2019)), item(u"Álvaro"_s), item(100)});
    m.appendRow({item(dinheiro(20000)), item(data(5, 6, 2020)), item(u"beto"_s), item(10)});
}

// Returns column c as the grid shows it, row by row in the given model's current order. Passing
// grade.model() gives the sorted order, and passing the source model gives the loading order.
QStringList coluna(const QAbstractItemModel &m, int c)
{
    QStringList r;
    for (int row = 0; row < m.rowCount(); ++row) {
        const QVariant v = m.index(row, c).data();
        // Money cells are checked by metatype, because toString would not give the Brazilian
        // format. Date cells are checked by the QDateTime type id and shown through formatarData.
        r << (v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().format()
              : v.metaType().id() == QMetaType::QDateTime ? formatarData(v.toDate())
                                                          : v.toString());
    }
    return r;
}

// Clicks the middle of section c on the header's viewport, so the sort goes through the header's
// own mouse handling, as a user's click would. sectionViewportPosition is measured in viewport
// coordinates, which is why the event goes to h->viewport().
void clicarTitulo(QTableView &grade, int c)
{
    QHeaderView *h = grade.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

} // namespace

TEST(Grade, ClickOnATitleSortsByValueNotByText)
{
    QStandardItemModel modelo;
    carregar(modelo);
    QTableView grade;
    configurarGrade(&grade, &modelo);
    grade.resize(600, 300);
    grade.show();
    // The view's model is the one that gets reordered. modelo is read only at the end, to show
    // that its order is unchanged.
    QAbstractItemModel &vista = *grade.model();

    clicarTitulo(grade, Valor);
    EXPECT_EQ(coluna(vista, Valor), (QStringList{u"30,00"_s, u"200,00"_s, u"1.000,00"_s}));
    clicarTitulo(grade, Vencimento);
    EXPECT_EQ(coluna(vista, Vencimento), (QStringList{u"20/03/2019"_s, u"05/06/2020"_s, u"10/01/2021"_s}));
    clicarTitulo(grade, Nome);
    EXPECT_EQ(coluna(vista, Nome), (QStringList{u"Álvaro"_s, u"beto"_s, u"Carla"_s}));
    clicarTitulo(grade, Codigo);
    // Sorting by Codigo (9, 10, 100) puts the rows of Carla, beto and Álvaro first to last, which
    // the next check reads from the Nome column.
    EXPECT_EQ(coluna(vista, Codigo), (QStringList{u"9"_s, u"10"_s, u"100"_s}));
    // the rows move whole
    EXPECT_EQ(coluna(vista, Nome), (QStringList{u"Carla"_s, u"beto"_s, u"Álvaro"_s}));
    // the model itself keeps its order
    EXPECT_EQ(coluna(modelo, Codigo), (QStringList{u"9"_s, u"100"_s, u"10"_s}));
}

TEST(Grade, RepeatedClickTogglesOnlyWhereAsked)
{
    // The same steps run with toggling off and then on, so both the "always ascending" and the
    // "flip on repeat" behaviours are checked.
    for (bool alternar : {false, true}) {
        QStandardItemModel modelo;
        carregar(modelo);
        QTableView grade;
        OrdenacaoTitulo *ordem = configurarGrade(&grade, &modelo, alternar);
        // With this on, every sort is expected to move the current index to row 0, which is
        // checked below.
        ordem->setIrParaPrimeiraLinha(true);
        grade.resize(600, 300);
        grade.show();

        const QStringList asc{u"30,00"_s, u"200,00"_s, u"1.000,00"_s};
        const QStringList desc{u"1.000,00"_s, u"200,00"_s, u"30,00"_s};
        clicarTitulo(grade, Valor);
        EXPECT_EQ(coluna(*grade.model(), Valor), asc);
        // Moves the current index to the last row, so that the check on row 0 shows the sort moved
        // it back.
        grade.setCurrentIndex(grade.model()->index(2, 0));
        clicarTitulo(grade, Valor);
        // A repeated click on the same title flips the order only when alternar is true; otherwise
        // it stays ascending.
        EXPECT_EQ(coluna(*grade.model(), Valor), alternar ? desc : asc) << alternar;
        EXPECT_EQ(grade.currentIndex().row(), 0);
        clicarTitulo(grade, Valor);
        EXPECT_EQ(coluna(*grade.model(), Valor), asc) << alternar;
        if (alternar) {
            // Leaves Valor descending before Codigo is clicked, so the ascending check shows that
            // a new title does not take over the previous direction.
            clicarTitulo(grade, Valor);
            clicarTitulo(grade, Codigo);   // another title starts ascending
            EXPECT_EQ(ordem->coluna(), Codigo);
            EXPECT_EQ(ordem->ordem(), Qt::AscendingOrder);
            EXPECT_EQ(grade.horizontalHeader()->sortIndicatorSection(), int(Codigo));
        }
    }
}

// A click on a title with no rows is expected to leave no sort column (-1). Once rows exist, the
// same click sorts ascending.
TEST(Grade, ClicksOnAnEmptyListDoNothing)
{
    QStandardItemModel modelo(0, 4);
    QTableView grade;
    OrdenacaoTitulo *ordem = configurarGrade(&grade, &modelo, true);
    grade.resize(600, 300);
    grade.show();
    clicarTitulo(grade, Nome);
    EXPECT_EQ(ordem->coluna(), -1);
    carregar(modelo);
    clicarTitulo(grade, Nome);
    EXPECT_EQ(ordem->coluna(), int(Nome));
    EXPECT_EQ(ordem->ordem(), Qt::AscendingOrder);
}

// The expected order puts an empty QVariant below any value, and two empty values are not less
// than each other. A QDate is compared with a dataHora value by date. A double is compared with an
// int by number. "abacaxi" < "Banana" holds even though 'a' comes after 'B' by code point, so
// strings compare without regard to case.
TEST(Grade, ValorMenorOrdersEmptyCellsFirstAndMixedDates)
{
    EXPECT_TRUE(valorMenor(QVariant(), dinheiro(1)));
    EXPECT_FALSE(valorMenor(dinheiro(1), QVariant()));
    EXPECT_FALSE(valorMenor(QVariant(), QVariant()));
    EXPECT_TRUE(valorMenor(dinheiro(-500), dinheiro(1)));
    EXPECT_TRUE(valorMenor(QDate(2020, 1, 2), data(3, 1, 2020)));
    EXPECT_FALSE(valorMenor(data(3, 1, 2020), QDate(2020, 1, 2)));
    EXPECT_TRUE(valorMenor(2.5, 10));
    EXPECT_TRUE(valorMenor(u"abacaxi"_s, u"Banana"_s));
}

TEST(Grade, ZebraPaintsEverySecondRowUnlessSelected)
{
    QStandardItemModel modelo;
    carregar(modelo);
    modelo.appendRow({item(dinheiro(1)), item(data(1, 1, 2020)), item(u"Dora"_s), item(1)});
    // An explicit BackgroundRole from the model has to win over the zebra colour, even on an odd
    // row.
    modelo.item(3, Nome)->setData(QColor(Qt::red), Qt::BackgroundRole);   // the screen's own colour wins

    DelegadoZebrado delegado;
    struct Caso { int linha; int coluna; bool selecionada; QColor cor; };
    // Rows 1 and 3 are odd and get CorZebra in any column. Rows 0 and 2 get no brush. Row 1 when
    // selected gets no brush, and row 3's Nome cell keeps its red.
    const Caso casos[] = {
        {0, Nome, false, QColor()}, {1, Nome, false, CorZebra}, {1, Valor, false, CorZebra},
        {2, Nome, false, QColor()}, {3, Valor, false, CorZebra}, {1, Nome, true, QColor()},
        {3, Nome, false, QColor(Qt::red)},
    };
    for (const auto &c : casos) {
        QStyleOptionViewItem opt;
        if (c.selecionada)
            opt.state |= QStyle::State_Selected;
        delegado.initStyleOption(&opt, modelo.index(c.linha, c.coluna));
        // NoBrush is mapped to an invalid QColor, so "no background" can be compared with QColor()
        // in the cases.
        const QColor cor = opt.backgroundBrush.style() == Qt::NoBrush ? QColor() : opt.backgroundBrush.color();
        EXPECT_EQ(cor, c.cor) << c.linha << "," << c.coluna << " selected " << c.selecionada;
    }

    // The delegate also formats the text: Money as format() and right-aligned, dates as
    // dd/MM/yyyy.
    QStyleOptionViewItem opt;
    delegado.initStyleOption(&opt, modelo.index(0, Valor));
    EXPECT_EQ(opt.text, u"1.000,00"_s);
    EXPECT_TRUE(opt.displayAlignment & Qt::AlignRight);
    delegado.initStyleOption(&opt, modelo.index(0, Vencimento));
    EXPECT_EQ(opt.text, u"10/01/2021"_s);
}

TEST(Grade, ZebraIsWhatTheGridPaints)
{
    QStandardItemModel modelo;
    carregar(modelo);
    QTableView grade;
    configurarGrade(&grade, &modelo);
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.resize(600, 300);
    grade.show();
    // The grab is only meaningful once the window has been exposed and painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));

    auto corDaLinha = [&](int linha) {
        const QImage img = grade.viewport()->grab().toImage();
        const QRect r = grade.visualRect(grade.model()->index(linha, Nome));
        // Samples a point 3 pixels inside the right edge of the Nome cell, at mid-height, where
        // the short names leave background showing.
        return img.pixelColor(r.right() - 3, r.center().y());
    };
    EXPECT_NE(corDaLinha(0), CorZebra);
    EXPECT_EQ(corDaLinha(1), CorZebra);
    EXPECT_NE(corDaLinha(2), CorZebra);
    // With SelectRows, the whole row is selected, so the selection colour should replace the zebra
    // colour on row 1.
    grade.selectRow(1);
    EXPECT_NE(corDaLinha(1), CorZebra);
}

TEST(Grade, TitlesFitInBoldWithTheSortArrow)
{
    QStandardItemModel m;
    m.setHorizontalHeaderLabels({u"Banco"_s, u"Data Vencimento"_s, u"Nº de Cheques"_s, u"Valor Original"_s});
    m.appendRow({item(u"001"_s), item(data(10, 1, 2021)), item(3), item(dinheiro(100))});
    QTableView grade;
    // Sections start at only 60 pixels, so titles such as "Data Vencimento" fit only if
    // configurarGrade widens them.
    grade.horizontalHeader()->setDefaultSectionSize(60);
    grade.horizontalHeader()->setStretchLastSection(true);
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.resize(300, 200);
    auto *ordem = configurarGrade(&grade, &m, true);
    grade.show();
    // Lets pending layout and resize events run before the titles are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(titulosCortados(grade.horizontalHeader()), QStringList());

    // sorted, with a row selected: titles in bold with the arrow
    ordem->tituloClicado(1);
    grade.selectRow(0);
    EXPECT_EQ(titulosCortados(grade.horizontalHeader()), QStringList());

    // new titles, a reloaded model and a larger font still fit
    m.setHeaderData(0, Qt::Horizontal, u"Banco do Correntista"_s);
    EXPECT_EQ(titulosCortados(grade.horizontalHeader()), QStringList());
    // clear drops the headers as well as the rows, so new labels are set on an emptied model.
    m.clear();
    m.setHorizontalHeaderLabels({u"Data Emissão"_s, u"Data Vencimento"_s});
    EXPECT_EQ(titulosCortados(grade.horizontalHeader()), QStringList());
    QFont grande = grade.horizontalHeader()->font();
    grande.setPointSize(grande.pointSize() + 6);
    grade.horizontalHeader()->setFont(grande);
    EXPECT_EQ(titulosCortados(grade.horizontalHeader()), QStringList());

    // a column already wider stays as it is
    grade.horizontalHeader()->resizeSection(0, 400);
    m.setHeaderData(1, Qt::Horizontal, u"Vencimento"_s);
    EXPECT_EQ(grade.horizontalHeader()->sectionSize(0), 400);
}
