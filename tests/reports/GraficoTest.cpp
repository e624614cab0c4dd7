/*
 * These tests cover the chart data functions porMes, porSituacao and faixaTodas, their label
 * formats, and the TFrGrafico screen. They run over a test database seeded with six cheques. SetUp
 * calls definirDM before inserting, and TearDown unsets it before the base teardown. The escolha
 * helper builds each Escolha from a period and a filter, with the situation range that faixaTodas
 * gives. The screen tests fill the date fields, call BuListarClick and read back titles, bars,
 * marks and legends, then save and print through scripted dialogs.
 */
#include "reports/DadosGraficos.h"
#include "reports/TFrGrafico.h"

#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/values/Money.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace keva;
using namespace keva::graficos;

namespace {

// Cheques over two years' turn; the situation 5 "Cobrança" shares the
// description of situation 1 ("Pendente  " with blanks), so they make one bar.
class Grafico : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        definirDM(&dm());
        // Situation 5 is inserted with trailing blanks in its description, so that grouping by
        // description merges it with situation 1.
        bd().executar("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (5, 'Pendente  ')");
        cheque(QDate(2008, 11, 3), 10000, 1);
        cheque(QDate(2008, 12, 31), 25050, 3);
        cheque(QDate(2009, 1, 1), 30000, 1);
        cheque(QDate(2009, 1, 20), 12345, 5);
        cheque(QDate(2009, 3, 10), 100000, 2);
        cheque(QDate(2009, 12, 5), 5000, 3);
    }
    void TearDown() override
    {
        definirDM(nullptr);
        TesteComBanco::TearDown();
    }

    // Every cheque belongs to client 1, with the value given in cents: 10000 is 100,00.
    void cheque(QDate venc, qint64 centavos, int sit)
    {
        bd().executar("INSERT INTO Cheque (COD_CLI, Vencimento, Valor, cod_sit) VALUES (1, :V, :Valor, :S)",
                      {{"V", venc}, {"Valor", Money::fromCents(centavos)}, {"S", sit}});
    }

    Escolha escolha(QDate de, QDate ate, Filtro f = Filtro::DataESituacao)
    {
        Escolha e;
        e.de = de;
        e.ate = ate;
        e.filtro = f;
        // The situation range starts as the whole range returned by faixaTodas; tests narrow it by
        // setting sit1 and sit2.
        std::tie(e.sit1, e.sit2) = faixaTodas(bd());
        return e;
    }
};

QStringList rotulos(const std::vector<Barra> &b)
{
    QStringList r;
    for (const Barra &x : b) r << x.rotulo;
    return r;
}

std::vector<double> valores(const std::vector<Barra> &b)
{
    std::vector<double> r;
    for (const Barra &x : b) r.push_back(x.valor);
    return r;
}

} // namespace

TEST_F(Grafico, MonthsComeInCalendarOrderWithSumsAndCounts)
{
    const Escolha e = escolha(QDate(2008, 1, 1), QDate(2009, 12, 31));
    EXPECT_EQ(e.sit1, 0) << "least code minus 1";
    EXPECT_EQ(e.sit2, 5);
    const auto v = porMes(bd(), e, false);
    // Month labels have no leading zero. "2009-12" after "2009-3" shows the bars follow calendar
    // order, not text order.
    EXPECT_EQ(rotulos(v), (QStringList{"2008-11", "2008-12", "2009-1", "2009-3", "2009-12"}));
    // January 2009 adds 300,00 and 123,45, giving 423,45 from two cheques, hence the count of 2.
    EXPECT_EQ(valores(v), (std::vector<double>{100.0, 250.5, 423.45, 1000.0, 50.0}));
    const auto q = porMes(bd(), e, true);
    EXPECT_EQ(rotulos(q), rotulos(v));
    EXPECT_EQ(valores(q), (std::vector<double>{1, 1, 2, 1, 1}));
}

TEST_F(Grafico, BySituationJoinsEqualDescriptionsAndIgnoresTheChoice)
{
    Escolha e = escolha(QDate(2008, 1, 1), QDate(2009, 12, 31));
    e.sit1 = e.sit2 = 3; // the choice does not apply to this chart
    // Pendente adds situations 1 and 5: 100,00 + 300,00 + 123,45 = 523,45. Devolvido is 250,50 +
    // 50,00.
    const auto b = porSituacao(bd(), e);
    EXPECT_EQ(rotulos(b), (QStringList{"Devolvido", "Pendente", "Recebido"}));
    EXPECT_EQ(valores(b), (std::vector<double>{300.5, 523.45, 1000.0}));
}

// Rows: the period's ends, the "Situação" filter, a chosen situation.
TEST_F(Grafico, PeriodAndSituationFilters)
{
    struct Caso {
        const char *nome;
        Escolha e;
        QStringList meses, situacoes;
    };
    // The cheques of 3 Nov and 31 Dec 2008 sit exactly on the period's ends. The next case moves
    // each end one day inward, and both cheques drop out, which shows that the ends are included.
    Escolha ateDia = escolha(QDate(2008, 11, 3), QDate(2008, 12, 31));
    Escolha ateVespera = escolha(QDate(2008, 11, 4), QDate(2008, 12, 30));
    // With Filtro::Situacao the 2030 dates leave out nothing, so every month appears.
    Escolha semDatas = escolha(QDate(2030, 1, 1), QDate(2030, 1, 1), Filtro::Situacao);
    // Only the cheques of 31 Dec 2008 and 5 Dec 2009 are in situation 3. The situation chart still
    // shows all three descriptions.
    Escolha sit3 = escolha(QDate(2008, 1, 1), QDate(2009, 12, 31));
    sit3.sit1 = sit3.sit2 = 3;
    Escolha sit3SemDatas = semDatas;
    sit3SemDatas.sit1 = sit3SemDatas.sit2 = 3;
    Escolha vazio = escolha(QDate(2030, 1, 1), QDate(2030, 1, 31));
    const std::vector<Caso> casos{
        {"both ends included", ateDia, {"2008-11", "2008-12"}, {"Devolvido", "Pendente"}},
        {"a day inside each end", ateVespera, {}, {}},
        {"Situação ignores the dates", semDatas, {"2008-11", "2008-12", "2009-1", "2009-3", "2009-12"},
         {"Devolvido", "Pendente", "Recebido"}},
        {"situation 3", sit3, {"2008-12", "2009-12"}, {"Devolvido", "Pendente", "Recebido"}},
        {"situation 3, no dates", sit3SemDatas, {"2008-12", "2009-12"}, {"Devolvido", "Pendente", "Recebido"}},
        {"no cheque in the period", vazio, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rotulos(porMes(bd(), c.e, false)), c.meses);
        EXPECT_EQ(rotulos(porMes(bd(), c.e, true)), c.meses);
        EXPECT_EQ(rotulos(porSituacao(bd(), c.e)), c.situacoes);
    }
}

TEST(GraficoFormatos, MarksAndAxes)
{
    EXPECT_EQ(formatoValorBarra(1234.5), "R$ 1.234,50");
    // The bar value keeps three decimals here, so it is not rounded to cents.
    EXPECT_EQ(formatoValorBarra(0.125), "R$ 0,125");
    EXPECT_EQ(formatoValorEixo(1500), "R$ 1.500");
    EXPECT_EQ(formatoQuantidadeBarra(12), "12");
    EXPECT_EQ(formatoQuantidadeEixo(1234), "1.234");
    Escolha e;
    EXPECT_EQ(tituloPorMes(e), "Cheques por Mês");
    e.nomeSituacao = "Devolvido";
    EXPECT_EQ(tituloPorMes(e), "Cheques por Mês - Devolvido");
}

TEST_F(Grafico, ScreenDrawsTheThreeChartsAndFollowsTheSituation)
{
    TFrGrafico tela;
    tela.show();
    EXPECT_EQ(tela.CbSituacao->itemText(0), "Todos");
    EXPECT_EQ(tela.CbSituacao->itemData(0).toLongLong(), 0);
    EXPECT_EQ(tela.CbFiltro->currentText(), "Data e Situação");
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(tela.Graficos[g]->chart()->series().isEmpty()) << "empty until Listar";

    tela.EdDataIni->setText("01/11/2008");
    tela.EdDataFim->setText("31/12/2009");
    // Until this call every chart is empty; each Listar rebuilds all three charts.
    tela.BuListarClick();
    EXPECT_EQ(tela.titulo(TFrGrafico::PorSituacao), "Cheques por Situação");
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesValores), "Cheques por Mês");
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesQuantidade), "Cheques por Mês");
    EXPECT_EQ(tela.marcas(TFrGrafico::PorMesValores),
              (QStringList{"R$ 100,00", "R$ 250,50", "R$ 423,45", "R$ 1.000,00", "R$ 50,00"}));
    EXPECT_EQ(tela.marcas(TFrGrafico::PorMesQuantidade), (QStringList{"1", "1", "2", "1", "1"}));
    // The legend lists each bar with its value.
    QStringList legenda;
    for (QLegendMarker *m : tela.Graficos[TFrGrafico::PorSituacao]->chart()->legend()->markers())
        legenda << m->label();
    // Each legend label is the bar's name, two blanks, then its value.
    EXPECT_EQ(legenda, (QStringList{"Devolvido  R$ 300,50", "Pendente  R$ 523,45", "Recebido  R$ 1.000,00"}));

    // Choosing a situation filters the month charts and adds its name to their titles. The
    // situation chart keeps every bar.
    tela.CbSituacao->setCurrentIndex(tela.CbSituacao->findText("Devolvido"));
    tela.BuListarClick();
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesValores), "Cheques por Mês - Devolvido");
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesQuantidade), "Cheques por Mês - Devolvido");
    EXPECT_EQ(rotulos(tela.barras(TFrGrafico::PorMesValores)), (QStringList{"2008-12", "2009-12"}));
    EXPECT_EQ(tela.barras(TFrGrafico::PorSituacao).size(), 3u) << "every situation still";

    tela.CbSituacao->setCurrentIndex(0);
    tela.BuListarClick();
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesValores), "Cheques por Mês");
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesQuantidade), "Cheques por Mês");

    // No cheque in the period: titled charts without bars.
    tela.EdDataIni->setText("01/01/2030");
    tela.EdDataFim->setText("31/01/2030");
    tela.BuListarClick();
    for (int g = 0; g < 3; ++g) {
        EXPECT_TRUE(tela.barras(TFrGrafico::Grafico(g)).empty());
        EXPECT_TRUE(tela.marcas(TFrGrafico::Grafico(g)).isEmpty());
    }
    EXPECT_EQ(tela.titulo(TFrGrafico::PorSituacao), "Cheques por Situação");
    EXPECT_EQ(tela.titulo(TFrGrafico::PorMesValores), "Cheques por Mês");
    // The start date is set back so that hiding and showing can be seen to keep it.
    tela.EdDataIni->setText("01/11/2008");

    // Shown again: charts empty, "Data e Situação", "Todos"; dates kept.
    tela.CbFiltro->setCurrentIndex(1);
    tela.hide();
    tela.show();
    EXPECT_EQ(tela.CbFiltro->currentIndex(), 0);
    EXPECT_EQ(tela.EdDataIni->text(), "01/11/2008");
    EXPECT_TRUE(tela.barras(TFrGrafico::PorSituacao).empty());
    EXPECT_TRUE(tela.Graficos[0]->chart()->series().isEmpty());
}

TEST_F(Grafico, SavesEachChartAsABitmapAndPrintsIt)
{
    TFrGrafico tela;
    tela.resize(1000, 650);
    tela.show();
    tela.EdDataIni->setText("01/11/2008");
    tela.EdDataFim->setText("31/12/2009");
    tela.BuListarClick();
    QTemporaryDir dir;
    DialogosRoteiro roteiro;
    // Setting KEVA_GUARDAR_GRAFICO keeps the bitmaps in that folder instead of the temporary one.
    const QString destino = qEnvironmentVariableIsSet("KEVA_GUARDAR_GRAFICO") ? qEnvironmentVariable("KEVA_GUARDAR_GRAFICO")
                                                                              : dir.path();
    for (int g = 0; g < 3; ++g) {
        tela.PcGraficos->setCurrentIndex(g);
        const QString sem = QDir(destino).filePath(QStringLiteral("grafico%1").arg(g)); // ".bmp" added
        // Each save dialog is answered with a path without an extension. SalvarImagem writes the
        // file with ".bmp" added, and the reader checks that it really is a bitmap.
        roteiro.responderSalvarArquivo(sem);
        tela.SalvarImagem(TFrGrafico::Grafico(g));
        QImageReader leitor(sem + ".bmp");
        EXPECT_EQ(leitor.format(), "bmp");
        const QImage img = leitor.read();
        EXPECT_GT(img.width(), 300);
    }
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(dir.filePath("grafico.pdf"));
    // With Impressora set to a PDF printer, Imprimir writes to the file, and the check of three
    // dialogs below shows it opens none.
    tela.Impressora = &impressora;
    tela.Imprimir(TFrGrafico::PorMesValores);
    EXPECT_GT(QFileInfo(dir.filePath("grafico.pdf")).size(), 1000);
    ASSERT_EQ(roteiro.mostrados().size(), 3) << "the three save dialogs, no message";
    for (const auto &d : roteiro.mostrados()) {
        EXPECT_EQ(d.texto, "Salvar Gráfico");
        EXPECT_EQ(d.filtro, "Bitmaps (*.bmp)");
    }
}
