/*
 * These tests check the report engine through the PDFs it writes. Each ReportPdf test builds a
 * Report from columns, groups, bands and cells, runs it over a TableSource or an item model, and
 * saves into a temporary folder that is also set as the base output folder. It then reads the file
 * back with the pdftotext/pdfinfo helpers, page by page or whole, and checks texts, totals and
 * their pages. Other tests go through a prepared report: saving from a dialog, printing a page
 * range, sending by e-mail, summing amounts written as text, and painting only the pages in view
 * of a large preview.
 */
#include "common/report/Desktop.h"
#include "common/report/Format.h"
#include "common/report/Output.h"
#include "common/report/PreparedReport.h"
#include "common/report/PreviewWindow.h"
#include "common/report/Report.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/values/Fabricante.h"
#include "common/values/Money.h"
#include "ImprimirQString.h"
#include "PdfTexto.h"
#include "../support/RelatorioGrande.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include <gtest/gtest.h>

using namespace keva;
using namespace keva::report;
using namespace keva::teste;

namespace {

class ReportPdf : public ::testing::Test {
protected:
    // The test is skipped, not failed, when the poppler tools are missing. Otherwise the temporary
    // folder becomes the base output folder, so files a report writes without an explicit path
    // land there too.
    void SetUp() override
    {
        if (!pdf::ferramentasPresentes())
            GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) not installed";
        ASSERT_TRUE(dir.isValid());
        // KEVA_MANTER_ARQUIVOS=1 keeps the files written, to look at them.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEVA_MANTER_ARQUIVOS"));
        if (!dir.autoRemove())
            std::cout << "files kept in " << dir.path().toStdString() << "\n";
        definirPastaBaseDeSaida(dir.path());
    }
    // Clears the base output folder and calls restaurarAcoesDesktop, since a test may have
    // replaced acoesDesktop().enviarEmail and the next test must not see it.
    void TearDown() override
    {
        definirPastaBaseDeSaida({});
        restaurarAcoesDesktop();
    }
    QString caminho(const QString &nome) const { return dir.filePath(nome); }

    QTemporaryDir dir;
};

// Sums the Valor column over rows de to ate, both included. For example, de = 0 and ate = 4 gives
// the five cheques of the first day.
Money somaCentavos(const TableSource &t, int de, int ate)
{
    Money s;
    for (int r = de; r <= ate; ++r)
        s += t.value(r, t.fieldIndex(QStringLiteral("Valor"))).value<Money>();
    return s;
}

} // namespace

TEST_F(ReportPdf, GroupedReportPrintsHeadersTotalsPagesAndFormats)
{
    const TableSource dados = chequesRelatorio(250, 5, 5);   // 10 months of 25 cheques, 5 days each
    Report r;
    descreverPorVencimento(r, QStringLiteral("Relatório de Cheques que vencem entre 01/01/2020 e 31/12/2020"));
    const QString arquivo = caminho(QStringLiteral("cheques.pdf"));
    QString erro;
    ASSERT_TRUE(r.savePdf(dados, arquivo, &erro)) << erro.toStdString();

    // pdfinfo's "Key: value" lines become a map, so Pages, Title, Author and Page size are read by
    // name.
    const auto info = pdf::info(arquivo);
    const int paginas = info.value(QStringLiteral("Pages")).toInt();
    EXPECT_GE(paginas, 10);   // no two months fit on one page together
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Relatório de Cheques"));
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Cheque KEVA ( ") + QLatin1String(keva::fabricante::SiteCurto) + QStringLiteral(" )"));
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595 pts (A4)"))) // landscape
        << info.value(QStringLiteral("Page size")).toStdString();

    // Each page's text is kept by page number so that headers and totals can later be located on a
    // page.
    std::map<int, QString> pagina;
    for (int p = 1; p <= paginas; ++p) {
        pagina[p] = pdf::texto(arquivo, p);
        // the column titles on every page, the page footer with "page X of Y"
        EXPECT_EQ(pdf::linhasCom(pagina[p], QStringLiteral("Vencimento")).filter(QStringLiteral("Correntista")).size(), 1) << p;
        EXPECT_TRUE(pagina[p].contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas))) << p;
    }
    EXPECT_TRUE(pagina[1].contains(QStringLiteral("Relatório de Cheques que vencem entre 01/01/2020 e 31/12/2020")));
    EXPECT_TRUE(pagina[1].contains(QStringLiteral("Empresa de Teste Ltda")));
    EXPECT_FALSE(pagina[2].contains(QStringLiteral("Empresa de Teste Ltda")));   // the title only on page 1

    // Each month: its header and its totals on one page (kept together).
    for (int m = 0; m < 10; ++m) {
        // Month m starts on the first day of January 2020 plus m months, and its heading is
        // formatted as "mmmm - yyyy". Its rows are 25m to 25m+24; for example, m = 2 covers rows
        // 50 to 74.
        const QDate primeiroDia = QDate(2020, 1, 1).addMonths(m);
        const QString cabecalho = formatDateTime(QDateTime(primeiroDia, QTime()), QStringLiteral("mmmm - yyyy"));
        const QString total = formatValue(QVariant::fromValue(somaCentavos(dados, 25 * m, 25 * m + 24)), kMoeda);
        int ondeCabecalho = 0, ondeTotal = 0;
        // The last page that contains the heading, and the last whose month-total line ends with
        // that sum, are recorded. Equal pages show the group was kept together; a page of 0 means
        // it was never found.
        for (const auto &[p, t] : pagina) {
            if (t.contains(cabecalho))
                ondeCabecalho = p;
            for (const QString &l : pdf::linhasCom(t, QStringLiteral("Total em Cheques do Mês:")))
                if (l.endsWith(total))
                    ondeTotal = p;
        }
        EXPECT_GT(ondeCabecalho, 0) << cabecalho.toStdString();
        EXPECT_EQ(ondeCabecalho, ondeTotal) << cabecalho.toStdString() << " " << total.toStdString();
    }
    const QString tudo = pdf::texto(arquivo);
    // One "25" month footer per month, 10 in the whole file.
    EXPECT_EQ(pdf::linhasCom(tudo, QStringLiteral("Nº de Cheques do Mês: 25")).size(), 10);

    // Day groups: long weekday header and the day's total.
    // First day: 3 Jan 2020, a Friday, rows 0..4.
    EXPECT_TRUE(pagina[1].contains(QStringLiteral("sexta-feira, 03 de janeiro de 2020")));
    const QString totalDia = formatValue(QVariant::fromValue(somaCentavos(dados, 0, 4)), kMoeda);
    ASSERT_FALSE(pdf::linhasCom(pagina[1], QStringLiteral("Total do dia 03 de janeiro:")).isEmpty());
    EXPECT_TRUE(pdf::linhasCom(pagina[1], QStringLiteral("Total do dia 03 de janeiro:")).first().endsWith(totalDia));

    // Detail formats: dates, money with parentheses for negatives; trailing blanks gone.
    const QStringList linha5 = pdf::linhasCom(tudo, QStringLiteral("500005"));
    ASSERT_EQ(linha5.size(), 1);
    // Row 5 is a negative amount and must print in parentheses, with its dates as dd/MM/yyyy.
    EXPECT_TRUE(linha5.first().contains(QStringLiteral("Cliente 5 001 1234 10005-5 500005 01/12/2019 05/01/2020 (10,05)")))
        << linha5.first().toStdString();
    const QStringList linha1 = pdf::linhasCom(tudo, QStringLiteral("500001"));
    ASSERT_EQ(linha1.size(), 1);
    EXPECT_TRUE(linha1.first().contains(QStringLiteral("101,37 Correntista 1 Pendente Depósito")));

    // Every cheque printed once, the long names whole (wrapped, not cut).
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(pdf::linhasCom(tudo, QStringLiteral("%1").arg(500000 + i, 6, 10, QChar(u'0'))).size(), 1) << i;
    EXPECT_TRUE(tudo.contains(QStringLiteral("ALBUQUERQUE")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("…")));

    // Summary on the last page.
    const QString totalGeral = formatValue(QVariant::fromValue(somaCentavos(dados, 0, 249)), kMoeda);
    // The summary band prints once, on the last page, with the sum over all 250 rows and the
    // count.
    ASSERT_EQ(pdf::linhasCom(pagina[paginas], QStringLiteral("Total em Cheques:")).size(), 1);
    EXPECT_TRUE(pdf::linhasCom(pagina[paginas], QStringLiteral("Total em Cheques:")).first().endsWith(totalGeral));
    EXPECT_TRUE(pdf::linhasCom(pagina[paginas], QStringLiteral("Nº de Cheques:")).first().endsWith(QStringLiteral("250")));
}

TEST_F(ReportPdf, GroupLongerThanAPageContinuesOnTheNextPages)
{
    // 200 cheques in one month and one day: the group cannot be kept together.
    const TableSource dados = chequesRelatorio(200, 200, 1);
    Report r;
    descreverPorVencimento(r, QStringLiteral("Relatório de Cheques que vencem em 03/01/2020"));
    const QString arquivo = caminho(QStringLiteral("longo.pdf"));
    ASSERT_TRUE(r.savePdf(dados, arquivo));
    const int paginas = pdf::info(arquivo).value(QStringLiteral("Pages")).toInt();
    // 200 rows of one group cannot fit on one page, so the group must run on for at least four
    // pages.
    EXPECT_GE(paginas, 4);
    const QString p1 = pdf::texto(arquivo, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("janeiro - 2020")));   // starts right under the title
    EXPECT_TRUE(p1.contains(QStringLiteral("500000")));
    const QString tudo = pdf::texto(arquivo);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(pdf::linhasCom(tudo, QStringLiteral("%1").arg(500000 + i, 6, 10, QChar(u'0'))).size(), 1) << i;
    // The month footer prints once, after the last continued page, not on every page the group
    // spans.
    EXPECT_EQ(pdf::linhasCom(tudo, QStringLiteral("Nº de Cheques do Mês: 200")).size(), 1);
}

TEST_F(ReportPdf, HiddenDetailsLeaveFootersWithComputedBalance)
{
    // Pending cheques by client without details: client footers with limit
    // and balance, then the summary.
    TableSource dados(QStringList{"NomeCliente", "Cheque", "Valor", "limite"});
    // ANA's two cheques add up to 1.200,00 against a limit of 1.000,00. The row without a name
    // forms its own group with no limit, and BIA has one cheque of 100,00 under a limit of 500,00.
    dados.addRow({QStringLiteral("ANA"), QStringLiteral("1"), dinheiro(70000), dinheiro(100000)});
    dados.addRow({QStringLiteral("ANA"), QStringLiteral("2"), dinheiro(50000), dinheiro(100000)});
    dados.addRow({QVariant(), QStringLiteral("3"), dinheiro(12345), QVariant()});
    dados.addRow({QStringLiteral("BIA"), QStringLiteral("4"), dinheiro(10000), dinheiro(50000)});
    Report r;
    r.setDocumentName(QStringLiteral("Cheques Pendentes"));
    r.setTitleLines({QStringLiteral("Empresa"), QStringLiteral("Relatório de Cheques Pendentes")});
    r.setColumns({{QStringLiteral("Cheque"), QStringLiteral("Cheque"), 1}, {QStringLiteral("Valor"), QStringLiteral("Valor"), 1}});
    Group &cli = r.addGroup(QStringLiteral("NomeCliente"));
    cli.footer.add(Cell::field(QStringLiteral("NomeCliente")).atMm(0, 40));
    cli.footer.add(Cell::label(QStringLiteral("Total:")).atMm(40, 15));
    // Sum cells add Valor over the group's rows; the field cell limite shows the value from the
    // group's row.
    cli.footer.add(Cell::sum(QStringLiteral("Valor"), QStringLiteral("#,0.00;-#,0.00")).atMm(55, 25).right());
    cli.footer.add(Cell::label(QStringLiteral("Limite:")).atMm(85, 15));
    cli.footer.add(Cell::field(QStringLiteral("limite"), QStringLiteral("#,0.00;-#,0.00")).atMm(100, 25).right());
    cli.footer.add(Cell::label(QStringLiteral("Saldo:")).atMm(130, 15));
    // Saldo = limite - sum of Valor. For ANA, 1.000,00 - 1.200,00 = -200,00, printed as "- 200,00"
    // by the negative section of the format.
    cli.footer.add(Cell::computed([](const Context &c) {
        const Money limite = c.value(QStringLiteral("limite")).value<Money>();   // none counts as 0
        return QVariant::fromValue(limite - c.sum(QStringLiteral("Valor")).value<Money>());
    }, QStringLiteral("#,0.00;- #,0.00")).atMm(145, 25).right());
    r.summary().add(Cell::label(QStringLiteral("Nº de Cheques:")).atMm(0, 40));
    r.summary().add(Cell::count().atMm(40, 20).right());
    // "Mostrar Detalhes" off
    r.pageHeader().visible = false;
    r.detail().visible = false;

    const QString arquivo = caminho(QStringLiteral("pendentes.pdf"));
    ASSERT_TRUE(r.savePdf(dados, arquivo));
    const QString t = pdf::texto(arquivo);
    const QStringList ana = pdf::linhasCom(t, QStringLiteral("ANA"));
    ASSERT_EQ(ana.size(), 1);
    EXPECT_EQ(ana.first(), QStringLiteral("ANA Total: 1.200,00 Limite: 1.000,00 Saldo: - 200,00"));
    // The unnamed group's footer starts at "Total:", and its empty limit leaves Limite blank,
    // while its balance still comes out as 0 - 123,45.
    EXPECT_EQ(pdf::linhasCom(t, QStringLiteral("123,45")).first(), QStringLiteral("Total: 123,45 Limite: Saldo: - 123,45"));
    EXPECT_EQ(pdf::linhasCom(t, QStringLiteral("BIA")).first(), QStringLiteral("BIA Total: 100,00 Limite: 500,00 Saldo: 400,00"));
    EXPECT_EQ(pdf::linhasCom(t, QStringLiteral("Nº de Cheques:")).first(), QStringLiteral("Nº de Cheques: 4"));
    EXPECT_FALSE(t.contains(QStringLiteral("Cheque ")));   // no column header
}

TEST_F(ReportPdf, StackedCellsOverAModelWithFieldNames)
{
    // A grid's model: titles for the screen, query names for the report.
    QStandardItemModel m(0, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("Correntista"), QStringLiteral("Destino"), QStringLiteral("Valor")});
    m.setHeaderData(0, Qt::Horizontal, QStringLiteral("Nome"), NomeCampoRole);
    for (int i = 0; i < 3; ++i) {
        QList<QStandardItem *> linha;
        for (const QVariant &v : {QVariant(QStringLiteral("Titular %1").arg(i)), QVariant(QStringLiteral("Destino %1").arg(i)),
                                  dinheiro(10000 * (i + 1))}) {
            auto *it = new QStandardItem;
            it->setData(v, Qt::EditRole);
            linha << it;
        }
        m.appendRow(linha);
    }
    const ModelSource fonte(&m);
    Report r;
    r.setDocumentName(QStringLiteral("Relação de Cheques"));
    r.setTitleLines({QStringLiteral("Relação de Cheques")});
    r.setColumns({Column(QStringLiteral("Correntista\nDestino"), QStringLiteral("Nome"), 3).wrapped(),
                  Column(QStringLiteral("Valor"), QStringLiteral("Valor"), 1, Align::Right, QStringLiteral("#,0.00;-#,0.00"))});
    r.detail().add(Cell::field(QStringLiteral("Destino")).at(0).wrapped().onLine(1));
    r.summary().add(Cell::label(QStringLiteral("Valor Total")).at(0));
    r.summary().add(Cell::sum(QStringLiteral("Valor"), kMoeda).at(1).right());
    const QString arquivo = caminho(QStringLiteral("relacao.pdf"));
    ASSERT_TRUE(r.savePdf(fonte, arquivo));
    // Blank lines are dropped after simplifying, so the rows can be found at fixed offsets from
    // the title line.
    QStringList linhas = pdf::texto(arquivo).split(u'\n');
    for (QString &l : linhas)
        l = l.simplified();
    linhas.removeAll(QString());
    const int titulo = int(linhas.indexOf(QStringLiteral("Correntista Valor")));
    ASSERT_GE(titulo, 0) << linhas.join(u'|').toStdString();
    EXPECT_EQ(linhas.value(titulo + 1), QStringLiteral("Destino"));
    // Row k occupies lines titulo+2+2k and titulo+3+2k, so row 2 ends at titulo+7 and the summary
    // follows at titulo+8 with 100 + 200 + 300 = 600.
    EXPECT_EQ(linhas.value(titulo + 2), QStringLiteral("Titular 0 100,00"));
    EXPECT_EQ(linhas.value(titulo + 3), QStringLiteral("Destino 0"));
    EXPECT_EQ(linhas.value(titulo + 4), QStringLiteral("Titular 1 200,00"));
    EXPECT_EQ(linhas.value(titulo + 7), QStringLiteral("Destino 2"));
    EXPECT_EQ(linhas.value(titulo + 8), QStringLiteral("Valor Total R$ 600,00"));
}

TEST_F(ReportPdf, SavingFromThePreviewAsksWhereAndWritesThePdf)
{
    const TableSource dados = chequesRelatorio(10);
    Report r;
    descreverPorVencimento(r, QStringLiteral("Salvar"));
    const auto prep = r.prepare(dados);
    ASSERT_TRUE(prep);
    DialogosRoteiro roteiro;
    const QString destino = caminho(QStringLiteral("escolhido"));
    // The scripted dialog answers the next save dialog with destino. destino has no extension, and
    // the file is expected at destino + ".pdf".
    roteiro.responderSalvarArquivo(destino);
    EXPECT_TRUE(savePdfAs(*prep, nullptr));
    EXPECT_EQ(roteiro.ultimo().tipo, TipoDialogo::SalvarArquivo);
    // The path offered in the dialog ends with the report's title plus ".pdf".
    EXPECT_TRUE(roteiro.ultimo().caminho.endsWith(QStringLiteral("Relatório de Cheques.pdf")));
    EXPECT_EQ(pdf::info(destino + QStringLiteral(".pdf")).value(QStringLiteral("Pages")), QStringLiteral("1"));
    // An empty answer stands for a cancelled dialog, and savePdfAs then returns false.
    roteiro.responderSalvarArquivo(QString());   // cancelled: nothing written
    EXPECT_FALSE(savePdfAs(*prep, nullptr));
}

TEST_F(ReportPdf, PictureAndFreeLabelsInTheTitleBand)
{
    // The borderô's layout: a picture and label/value pairs placed in millimetres.
    QImage logo(200, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    Report r;
    r.setDocumentName(QStringLiteral("12"));
    // Cells are placed in millimetres: the picture at 0 with a width of 50, and the label/value
    // pair 10 mm below the heading.
    r.title().add(Cell::picture(logo, 20).atMm(0, 50));
    r.title().add(Cell::label(QStringLiteral("Borderô de Desconto - Cheque Pré-Datado")).atMm(60).strong().size(12));
    r.title().add(Cell::label(QStringLiteral("Grau de sigilo:")).atMm(60, 30).top(10));
    r.title().add(Cell::variable(QStringLiteral("Grau")).atMm(90, 20).top(10));
    // The variable is set after the cell that shows it is added, so its value is read when the
    // report is output.
    r.setVariable(QStringLiteral("Grau"), QStringLiteral("#00"));
    const QString arquivo = caminho(QStringLiteral("bordero.pdf"));
    ASSERT_TRUE(r.savePdf(chequesRelatorio(1), arquivo));
    const QString t = pdf::texto(arquivo);
    EXPECT_EQ(pdf::linhasCom(t, QStringLiteral("Grau de sigilo:")).value(0), QStringLiteral("Grau de sigilo: #00"));
    EXPECT_TRUE(t.contains(QStringLiteral("Borderô de Desconto - Cheque Pré-Datado")));
    const QString imagens = pdf::executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivo});
    EXPECT_EQ(imagens.split(u'\n', Qt::SkipEmptyParts).size(), 3) << imagens.toStdString();   // 2 heading lines + 1 image
}

TEST_F(ReportPdf, EmptySourceAndUnknownFields)
{
    const TableSource vazio = chequesRelatorio(0);
    Report r;
    descreverPorVencimento(r, QStringLiteral("Nada"));
    const QString arquivo = caminho(QStringLiteral("vazio.pdf"));
    ASSERT_TRUE(r.savePdf(vazio, arquivo));
    // An empty source still gives one page, with a zero total and the page footer.
    EXPECT_EQ(pdf::info(arquivo).value(QStringLiteral("Pages")), QStringLiteral("1"));
    const QString t = pdf::texto(arquivo);
    EXPECT_TRUE(pdf::linhasCom(t, QStringLiteral("Total em Cheques:")).first().endsWith(QStringLiteral("R$ 0,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));

    // A misspelt field is reported, naming it, instead of printing blanks.
    Report errado;
    errado.setDocumentName(QStringLiteral("Teste"));
    // Both the column field "Valr" and the group field "Mês" are unknown to the source.
    errado.setColumns({{QStringLiteral("Valor"), QStringLiteral("Valr"), 1}});
    errado.addGroup(QStringLiteral("Mês"));
    QString erro;
    // savePdf fails, the error names every unknown field, and no file is created.
    EXPECT_FALSE(errado.savePdf(chequesRelatorio(3), caminho(QStringLiteral("errado.pdf")), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("Valr"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Mês"))) << erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(caminho(QStringLiteral("errado.pdf"))));
}

TEST_F(ReportPdf, PrintingGoesThroughAPrinterPageRange)
{
    const TableSource dados = chequesRelatorio(300);
    Report r;
    descreverPorVencimento(r, QStringLiteral("Impressão"));
    const auto prep = r.prepare(dados);
    ASSERT_TRUE(prep);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = caminho(QStringLiteral("impresso.pdf"));
    printer.setOutputFileName(arquivo);
    printer.setPageOrientation(QPageLayout::Landscape);
    // Pages 2 to 3 are printed, both ends included, so the PDF has 2 pages.
    ASSERT_TRUE(printTo(*prep, printer, 2, 3));
    EXPECT_EQ(pdf::info(arquivo).value(QStringLiteral("Pages")), QStringLiteral("2"));
    // The first printed page still reads "Página 2 de N", with N the page count of the whole
    // prepared report.
    EXPECT_TRUE(pdf::texto(arquivo, 1).contains(QStringLiteral("Página 2 de %1").arg(prep->pageCount())));
}

TEST_F(ReportPdf, EmailOpensTheMailProgramOrSaysWhereThePdfIs)
{
    const TableSource dados = chequesRelatorio(40);
    Report r;
    descreverPorVencimento(r, QStringLiteral("E-mail"));
    r.options().emailAttachmentName = QStringLiteral("Bordero_12");
    const auto prep = r.prepare(dados);
    ASSERT_TRUE(prep);

    QString assunto, anexo;
    // The e-mail hook is replaced to capture the subject and attachment path. Returning true
    // stands for a mail program that took the message, so no dialog is shown.
    acoesDesktop().enviarEmail = [&](const QString &s, const QString &a) { assunto = s; anexo = a; return true; };
    DialogosRoteiro roteiro;
    // The attachment is named after emailAttachmentName plus ".pdf", and its subject and PDF title
    // come from the report title.
    const QString enviado = sendByEmail(*prep);
    EXPECT_EQ(assunto, QStringLiteral("Relatório de Cheques"));
    EXPECT_EQ(anexo, enviado);
    EXPECT_EQ(QFileInfo(anexo).fileName(), QStringLiteral("Bordero_12.pdf"));
    EXPECT_EQ(pdf::info(anexo).value(QStringLiteral("Title")), QStringLiteral("Relatório de Cheques"));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    // No mail program: the PDF stays in the reports folder and the user is told where.
    acoesDesktop().enviarEmail = [](const QString &, const QString &) { return false; };
    const QString salvo = sendByEmail(*prep);
    EXPECT_NE(salvo, enviado);   // a second file, the first one kept
    EXPECT_TRUE(QFileInfo::exists(salvo));
    EXPECT_TRUE(QFileInfo::exists(enviado));
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_TRUE(roteiro.ultimo().texto.contains(QDir::toNativeSeparators(salvo)));
    EXPECT_EQ(roteiro.ultimo().titulo, QStringLiteral("Cheque KEVA - Informação"));
}

TEST(ReportSums, EveryAmountWrittenAsTextCountsNegativesIncluded)
{
    // Text cells as grids and formatCurrency write them.
    TableSource t(QStringList{"Valor"});
    // The six amounts are 10,00, -1,50, -2,00, -0,50, 1.234,50 and -3,25, which add up to 1.237,25
    // (123725 cents). The text that is not an amount adds nothing.
    for (const char *v : {"R$ 10,00", "-R$ 1,50", "(2,00)", "R$ -0,50", "1.234,50", "-3,25", "não é valor"})
        t.addRow({QString::fromUtf8(v)});
    QVariant total;
    Report r;
    // The computed cell copies the sum into total, which can only be checked after pintar has
    // painted every page.
    r.summary().add(Cell::computed([&](const Context &c) { total = c.sum(QStringLiteral("Valor")); return total; }));
    // Computed cells are worked out when their page is painted.
    auto pintar = [](const PreparedReport &p) {
        QImage pagina(600, 800, QImage::Format_RGB32);
        QPainter painter(&pagina);
        PreparedReport::scaleToDevice(painter, 72);
        for (int i = 0; i < p.pageCount(); ++i)
            p.paintPage(painter, i);
    };
    PreparedReport p(r, t);
    QString erro;
    ASSERT_TRUE(p.run(&erro)) << erro.toStdString();
    pintar(p);
    // The sum stays a Money, not text or a double, when every term fits.
    ASSERT_EQ(total.metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(total.value<Money>(), Money::fromCents(123725));

    // A total beyond what an amount holds is the nearest real, never a wrapped amount.
    TableSource grandes(QStringList{"Valor"});
    for (int i = 0; i < 2; ++i)
        grandes.addRow({QVariant::fromValue(Money::fromUnits(900'000'000'000'000))});
    PreparedReport p2(r, grandes);
    ASSERT_TRUE(p2.run(&erro)) << erro.toStdString();
    pintar(p2);
    EXPECT_DOUBLE_EQ(total.toDouble(), 1.8e15);
}

// The time to the first page is measured by bench/bench_cheques.
TEST(ReportLarge, TenThousandLinesPaintOnlyThePagesInView)
{
    const TableSource dados = chequesRelatorio(10000);
    Report r;
    descreverPorVencimento(r, QStringLiteral("Relatório grande"));
    const auto prep = r.prepare(dados);
    ASSERT_TRUE(prep);
    PreviewWindow janela(prep);
    janela.resize(1200, 900);
    janela.show();
    // processEvents lets the window lay out before grab paints only the visible part.
    QApplication::processEvents();
    janela.grab();   // paints what is in view
    EXPECT_GT(prep->pageCount(), 200);
    // Out of more than 200 pages, at most 3 may have been painted.
    EXPECT_LE(janela.pagesView()->renderedPages(), 3);   // pages are painted only when seen
    // goToPage counts from 1; going to pageCount lands on the last page.
    janela.goToPage(prep->pageCount());
    EXPECT_EQ(janela.currentPage(), prep->pageCount());
}
