/*
 * Tests GerarXLS, which writes a model or a table view to an .xlsx under a Planilhas folder of the
 * configured output base, asks acoesDesktop().abrirArquivo to open it and returns its path, or an
 * empty string on failure. The fixture points the base at a temporary directory, swaps the opener
 * for a recorder that fills abertos and holds a DialogosRoteiro that collects dialogs; TearDown
 * resets the base and the desktop actions. Each file is read back with LeitorXlsx, which needs the
 * unzip program, so the tests are skipped without it.
 */
#include "common/report/Desktop.h"
#include "common/report/GerarXLS.h"
#include "common/report/TipoCampo.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "common/values/Money.h"
#include "ImprimirQString.h"
#include "LeitorXlsx.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace keva;

namespace {

QStandardItem *item(const QVariant &v)
{
    auto *i = new QStandardItem;
    // For QStandardItem, EditRole and DisplayRole share one slot, so the typed value (Money,
    // QDate, double) is what the model hands out.
    i->setData(v, Qt::EditRole);
    return i;
}

QVariant dinheiro(const char *texto)
{
    // The parse result is dereferenced without a check, so each literal must be a valid amount.
    return QVariant::fromValue(*Money::parse(QString::fromUtf8(texto)));
}

void titulos(QStandardItemModel &m, const QStringList &t)
{
    m.setColumnCount(int(t.size()));
    m.setHorizontalHeaderLabels(t);
}

class GerarXLSTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            GTEST_SKIP() << "unzip not installed";
        ASSERT_TRUE(dir.isValid());
        definirPastaBaseDeSaida(dir.path());
        // Returning true makes the file count as opened, so no information dialog appears while
        // this recorder is installed.
        acoesDesktop().abrirArquivo = [this](const QString &p) { abertos << p; return true; };
    }
    void TearDown() override
    {
        // Clearing the base keeps later tests from writing into this temporary directory once it
        // is deleted.
        definirPastaBaseDeSaida({});
        restaurarAcoesDesktop();
    }

    QTemporaryDir dir;
    QStringList abertos;
    DialogosRoteiro roteiro;
};

} // namespace

TEST_F(GerarXLSTeste, CellsGetTheirKindsAndFormats)
{
    QStandardItemModel m;
    titulos(m, {QStringLiteral("Nome"), QStringLiteral("Cheque"), QStringLiteral("Qtd"), QStringLiteral("Valor"),
                QStringLiteral("Juro"), QStringLiteral("Vencimento"), QStringLiteral("Realizado em"),
                QStringLiteral("Saldo"), QStringLiteral("Obs")});
    // Declared kinds for some columns; the others from their values.
    m.setHeaderData(1, Qt::Horizontal, int(TipoCampo::Texto), TipoCampoRole);
    // Column 1 gets its kind as a plain int and column 7 as a QVariant holding TipoCampo; both
    // forms are expected to be honoured.
    m.setHeaderData(7, Qt::Horizontal, QVariant::fromValue(TipoCampo::Dinheiro), TipoCampoRole);
    // Row 2 covers each kind: padded text, a code with leading zeros, an integer, money, a real, a
    // date, a date-time, money given as text and a null.
    m.appendRow({item(QStringLiteral("JOÃO DA SILVA   ")), item(QStringLiteral("000123")), item(7),
                 item(dinheiro("1234,5")), item(12.345), item(QDate(2020, 3, 5)),
                 item(QDateTime(QDate(2020, 3, 5), QTime(14, 30))), item(QStringLiteral("-12,5")), item(QVariant())});
    // Row 3 is mostly nulls, plus the small negative -0,01 and a zero amount, which must still be
    // written as numbers.
    m.appendRow({item(QVariant()), item(QStringLiteral("1")), item(QVariant()), item(dinheiro("-0,01")),
                 item(QVariant()), item(QVariant()), item(QVariant()), item(dinheiro("0")),
                 item(QStringLiteral("linha 2"))});

    const QString arquivo = GerarXLS(&m, QStringLiteral("Cheques"));
    // Errors reach the user only as dialogs, so their texts are printed when no file comes back.
    ASSERT_FALSE(arquivo.isEmpty()) << roteiro.textos().join(u'\n').toStdString();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(abertos, QStringList{arquivo});   // opened with the desktop's program
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QDir(dir.path()).filePath(QStringLiteral("Planilhas")));
    // The name starts with the given title and a space; what follows is chosen by GerarXLS and not
    // fixed here.
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("Cheques ")));
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral(".xlsx")));

    const LeitorXlsx x(arquivo);
    ASSERT_TRUE(x.ok());
    // linhas() is the highest row number: the header plus two data rows gives 3.
    EXPECT_EQ(x.linhas(), 3);
    // header: titles in bold
    for (const auto &[ref, titulo] : {std::pair{"A1", "Nome"}, {"D1", "Valor"}, {"G1", "Realizado em"}, {"I1", "Obs"}}) {
        EXPECT_EQ(x.celula(QString::fromLatin1(ref)).valor, QString::fromUtf8(titulo));
        EXPECT_TRUE(x.celula(QString::fromLatin1(ref)).negrito) << ref;
    }
    struct Caso { const char *ref; const char *tipo; const char *valor; const char *formato; };
    // F2's 43895 is the serial day of 5 March 2020 counted from 30 December 1899; the real 12.345
    // keeps its three decimals in the stored value while its format shows two; the integer 7 gets
    // General.
    const Caso casos[] = {
        {"A2", "s", "JOÃO DA SILVA", "@"},          // text, trailing blanks dropped
        {"B2", "s", "000123", "@"},                 // declared text keeps its zeros
        {"C2", "n", "7", "General"},                // integer: plain number
        {"D2", "n", "1234.5", "#,##0.00"},          // "Valor": money, shown 1.234,50
        {"E2", "n", "12.345", "#,##0.00"},          // real
        {"F2", "n", "43895", "dd/mm/yyyy"},         // date value
        {"H2", "n", "-12.5", "#,##0.00"},           // declared money given as text
        {"B3", "s", "1", "@"},
        {"D3", "n", "-0.01", "#,##0.00"},
        {"H3", "n", "0", "#,##0.00"},
        {"I3", "s", "linha 2", "@"},
    };
    for (const auto &c : casos) {
        const CelulaXlsx cel = x.celula(QString::fromLatin1(c.ref));
        EXPECT_EQ(cel.tipo, QString::fromLatin1(c.tipo)) << c.ref;
        EXPECT_EQ(cel.valor, QString::fromUtf8(c.valor)) << c.ref;
        EXPECT_EQ(cel.formato, QString::fromLatin1(c.formato)) << c.ref;
        EXPECT_FALSE(cel.negrito) << c.ref;
    }
    // date and time: the time stays in the value, the format shows the day
    const CelulaXlsx dh = x.celula(QStringLiteral("G2"));
    EXPECT_EQ(dh.formato, QStringLiteral("dd/mm/yyyy"));
    // 14:30 is 14.5 hours, 14.5 / 24 ≈ 0.604167 of a day, added to the day's serial number.
    EXPECT_NEAR(dh.valor.toDouble(), 43895 + 14.5 / 24, 1e-9);
    // nulls leave the cell empty
    for (const char *ref : {"I2", "A3", "C3", "E3", "F3", "G3"})
        EXPECT_FALSE(x.existe(QString::fromLatin1(ref))) << ref;
    // columns sized to their content
    EXPECT_GE(x.largura(1), double(QStringLiteral("JOÃO DA SILVA").size()));
    EXPECT_GE(x.largura(7), 10.0);
    EXPECT_LT(x.largura(3), x.largura(1));
}

TEST_F(GerarXLSTeste, ValorColumnIsANumberWheneverItsTextIsAnAmount)
{
    QStandardItemModel m;
    titulos(m, {QStringLiteral("Valor"), QStringLiteral("Decimal")});
    // Both columns are declared as text; only the one titled Valor turns amount-looking text into
    // numbers, so the title decides here.
    m.setHeaderData(0, Qt::Horizontal, int(TipoCampo::Texto), TipoCampoRole);
    m.setHeaderData(1, Qt::Horizontal, int(TipoCampo::Texto), TipoCampoRole);
    m.appendRow({item(QStringLiteral("1234,5")), item(QStringLiteral("1234,5"))});
    m.appendRow({item(QStringLiteral("R$ 1.234,50")), item(QStringLiteral("x"))});
    m.appendRow({item(QStringLiteral("-1,00")), item(QStringLiteral("-1,00"))});
    m.appendRow({item(QStringLiteral("abc")), item(QVariant())});
    m.appendRow({item(QStringLiteral("-R$ 1,50")), item(QStringLiteral("-R$ 1,50"))});
    // 1e20 is beyond what an amount holds, so it is expected as text with all its digits rather
    // than converted.
    m.appendRow({item(1e20), item(QVariant())});

    const QString arquivo = GerarXLS(&m);
    ASSERT_FALSE(arquivo.isEmpty());
    // Without a title argument the file name starts with "Planilha ".
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("Planilha ")));
    const LeitorXlsx x(arquivo);
    struct Caso { const char *ref; const char *tipo; const char *valor; const char *formato; };
    const Caso casos[] = {
        {"A2", "n", "1234.5", "#,##0.00"},
        {"A3", "n", "1234.5", "#,##0.00"},
        {"A4", "n", "-1", "#,##0.00"},      // -1,00 is an amount like any other
        {"A5", "s", "abc", "@"},            // not an amount: its kind decides
        {"B2", "s", "1234,5", "@"},         // other titles: written as text
        {"B4", "s", "-1,00", "@"},
        {"A6", "n", "-1.5", "#,##0.00"},    // as formatCurrency writes a negative
        {"B6", "s", "-R$ 1,50", "@"},
    };
    for (const auto &c : casos) {
        const CelulaXlsx cel = x.celula(QString::fromLatin1(c.ref));
        EXPECT_EQ(cel.tipo, QString::fromLatin1(c.tipo)) << c.ref;
        EXPECT_EQ(cel.valor, QString::fromUtf8(c.valor)) << c.ref;
        EXPECT_EQ(cel.formato, QString::fromLatin1(c.formato)) << c.ref;
    }
    // A real beyond what an amount holds is never written as another amount.
    const CelulaXlsx grande = x.celula(QStringLiteral("A7"));
    EXPECT_EQ(grande.tipo, QStringLiteral("s"));
    EXPECT_EQ(grande.valor, QStringLiteral("100000000000000000000"));
}

TEST_F(GerarXLSTeste, EmptyListGivesTheBoldHeaderOnly)
{
    QStandardItemModel m;
    titulos(m, {QStringLiteral("Nome"), QStringLiteral("Valor")});
    // A model with no rows still yields a file with the bold header in row 1.
    const QString arquivo = GerarXLS(&m);
    ASSERT_FALSE(arquivo.isEmpty());
    const LeitorXlsx x(arquivo);
    EXPECT_EQ(x.linhas(), 1);
    EXPECT_TRUE(x.celula(QStringLiteral("B1")).negrito);
    EXPECT_EQ(x.celula(QStringLiteral("B1")).valor, QStringLiteral("Valor"));
}

TEST_F(GerarXLSTeste, ViewIsExportedAsShownAndLeftOnItsLastRow)
{
    QStandardItemModel m;
    titulos(m, {QStringLiteral("Nome"), QStringLiteral("Valor")});
    for (const auto &[nome, valor] : {std::pair{"Carlos", "3"}, {"Ana", "1"}, {"Bia", "2"}})
        m.appendRow({item(QString::fromLatin1(nome)), item(dinheiro(valor))});
    QTableView grade;
    // Clicking title 0 through the returned OrdenacaoTitulo orders the view by name, so its rows
    // no longer follow m's insertion order of Carlos, Ana, Bia.
    OrdenacaoTitulo *ordem = configurarGrade(&grade, &m);
    ordem->tituloClicado(0);   // ordered by name on screen
    // The current cell starts at row 0, column 1; after the export it is expected on the last row
    // in the same column, with updates enabled and no override cursor left.
    grade.setCurrentIndex(grade.model()->index(0, 1));

    // Exporting the view writes rows in on-screen order, not the model's.
    const QString arquivo = GerarXLS(&grade);
    ASSERT_FALSE(arquivo.isEmpty());
    const LeitorXlsx x(arquivo);
    EXPECT_EQ(x.celula(QStringLiteral("A2")).valor, QStringLiteral("Ana"));
    EXPECT_EQ(x.celula(QStringLiteral("A3")).valor, QStringLiteral("Bia"));
    EXPECT_EQ(x.celula(QStringLiteral("A4")).valor, QStringLiteral("Carlos"));
    EXPECT_EQ(x.celula(QStringLiteral("B4")).valor, QStringLiteral("3"));
    EXPECT_EQ(grade.currentIndex().row(), 2);
    EXPECT_EQ(grade.currentIndex().column(), 1);
    EXPECT_TRUE(grade.updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second export never replaces the first file.
    const QString outro = GerarXLS(&grade);
    EXPECT_NE(outro, arquivo);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
}

TEST_F(GerarXLSTeste, FailureShowsTheErrorAndRestoresTheList)
{
    // The output folder cannot exist: a file stands where it should be.
    QFile bloqueio(dir.filePath(QStringLiteral("bloqueio")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // The base is a regular file, so the Planilhas folder can't be created beneath it and the
    // export must fail.
    definirPastaBaseDeSaida(bloqueio.fileName());

    QStandardItemModel m;
    titulos(m, {QStringLiteral("Nome")});
    m.appendRow({item(QStringLiteral("Ana"))});
    QTableView grade;
    grade.setModel(&m);
    // Failure returns an empty path and shows one "Erro" dialog naming the blocking path; nothing
    // is opened, and updates and cursor are restored as on success.
    EXPECT_TRUE(GerarXLS(&grade).isEmpty());
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_EQ(roteiro.ultimo().titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(QStringLiteral("Erro ao gerar a planilha: ")))
        << roteiro.ultimo().texto.toStdString();
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QStringLiteral("bloqueio"))) << roteiro.ultimo().texto.toStdString();
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(grade.updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GerarXLSTeste, WithoutASpreadsheetProgramTheUserLearnsWhereTheFileIs)
{
    // This opener reports failure: the file is kept, its path still returned, and an information
    // dialog gives the path with native separators.
    acoesDesktop().abrirArquivo = [](const QString &) { return false; };
    QStandardItemModel m;
    titulos(m, {QStringLiteral("Nome")});
    m.appendRow({item(QStringLiteral("Ana"))});
    const QString arquivo = GerarXLS(&m);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_EQ(roteiro.ultimo().titulo, QStringLiteral("Cheque KEVA - Informação"));
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QDir::toNativeSeparators(arquivo)));
}
