/*
 * Tests for the cheque report screens, run against a test database. The fixture sets a company
 * name and one client (code 1), and its helper inserts cheques. `visualizar` runs a click and
 * returns the text of the PDF that the preview produced. Each test fills a screen's fields and
 * presses print, export or list. `DialogosRoteiro` collects the messages shown while it is in
 * scope. `acoesDesktop().abrirArquivo` is swapped out so an export records the file path instead
 * of opening it, and is restored straight after. `RegistroTelasLocal` replaces how dialogs are
 * shown, so opened screens and the lookup return at once.
 */
#include "reports/TFrGrafico.h"
#include "reports/TFrRelCheques.h"

#include "common/cadastro/TFrPesquisa.h"

#include "../common/ModalTeste.h"
#include "../report/VisualizacaoPdf.h"
#include "../support/BancoApp.h"
#include "common/report/Desktop.h"
#include "common/report/Output.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "common/values/Money.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

using namespace keva;

namespace {

// Each test gets its database from TesteComBanco, plus a temporary folder for preview PDFs and a
// counter that names them.
class TelasRel : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // The screens read the data module registered here. TearDown clears it before the base
        // fixture tears down, so the order reverses SetUp.
        definirDM(&dm());
        // Report headers print this company name, and several tests look for it in the PDF text.
        bd().executar("UPDATE Config SET nome = 'Loja Modelo Ltda'");
        // Client 1 is the default owner in cheque(). Its name is what the one-client screen and
        // the pending report show.
        bd().executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (1, 'Ana Souza')");
    }
    void TearDown() override
    {
        definirDM(nullptr);
        TesteComBanco::TearDown();
    }

    // Inserts one cheque at bank 001 with issuer 'Carlos Dias' and origin 1. The amount is in
    // cents, so 10000 becomes R$ 100,00 and 4321 becomes R$ 43,21. A second cheque in the same
    // test must pass its own number, as "000002" does.
    void cheque(QDate venc, qint64 centavos, int sit, const char *numero = "000001", qint64 cli = 1)
    {
        bd().executar("INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Nome, Vencimento, Valor, cod_sit, COD_ORI) "
                      "VALUES (:Cli, '001', '1234', '5678-9', :N, 'Carlos Dias', :V, :Valor, :S, 1)",
                      {{"Cli", cli}, {"N", numero}, {"V", venc}, {"Valor", Money::fromCents(centavos)}, {"S", sit}});
    }

    // Runs acao, answers the preview it opens by reading its pages, and
    // gives the PDF text of what was previewed ("" when none opened).
    QString visualizar(const std::function<void()> &acao)
    {
        // The counter is incremented first, so the files are p1.pdf, p2.pdf and so on, and no
        // preview overwrites an earlier one. simplified() folds line breaks and runs of spaces
        // into single spaces, so contains() can match a phrase that wraps in the PDF.
        return pdf::textoDaVisualizacao(dir_.filePath(QStringLiteral("p%1.pdf").arg(++n_)), acao).simplified();
    }

    // Removed with the fixture, taking every preview PDF with it.
    QTemporaryDir dir_;
    int n_ = 0;
};

} // namespace

// Every report action has its screen once the commands are joined.
TEST_F(TelasRel, EveryReportActionOpensItsScreen)
{
    // The menu gets empty hooks. ligarComandos connects its actions to the screens they open.
    TFrMenu menu(TFrMenu::Ganchos{});
    ligarComandos(menu);
    RegistroTelasLocal registro;
    QString classe;
    int tag = -1;
    // Each screen opened by an action comes here instead of being shown. The lambda records its
    // class and returns Rejected, so trigger() returns straight away.
    registro.definirExibicao([&](QDialog &t) {
        classe = QString::fromLatin1(t.metaObject()->className());
        // Only TFrRelCheques carries a Tag. The by-date action gives 0 and the by-bank action
        // gives 1, while every other screen leaves the -1 set before the trigger.
        if (auto *fr = qobject_cast<TFrRelCheques *>(&t)) tag = fr->Tag;
        return int(QDialog::Rejected);
    });
    // Each case lists the action name, the class it must open and the Tag it must set.
    const std::vector<std::tuple<const char *, const char *, int>> casos{
        {"RelCheques", "keva::TFrRelCheques", 0},
        {"AcRelChequesBanco", "keva::TFrRelCheques", 1},
        {"AcRelChequeSit", "keva::TFrRelChequeSit", -1},
        {"AcRelChequeCPF", "keva::TFrRelChequeCPF", -1},
        {"AcRelChequeOrigem", "keva::TFrRelChequeOrigem", -1},
        {"AcRelChequeCliente", "keva::TFrRelChequeCliente", -1},
        {"AcRelChequeClienteAberto", "keva::TFrRelChequeClienteAberto", -1},
        {"AcGrafico", "keva::TFrGrafico", -1},
    };
    for (const auto &[acao, esperada, tagEsperada] : casos) {
        SCOPED_TRACE(acao);
        // ASSERT stops the case here, because triggering a disabled action would open nothing and
        // the class check below would fail for the wrong reason.
        ASSERT_TRUE(menu.acao(acao)->isEnabled());
        // Both captures are reset before each trigger, so a value left by the previous case cannot
        // make this one pass.
        classe.clear();
        tag = -1;
        menu.acao(acao)->trigger();
        EXPECT_EQ(classe, esperada);
        EXPECT_EQ(tag, tagEsperada);
    }
    // This action prints without a screen (see TodaysChequesPreviewWithoutTheScreen), so here it
    // is only checked for being enabled.
    EXPECT_TRUE(menu.acao("RelChequeDia")->isEnabled());
}

TEST_F(TelasRel, ByDateAndByBankPreviewTheirReportOrSayNotFound)
{
    TFrRelCheques tela;
    // Tag is set before show() because the title and mode are taken when the screen is shown. The
    // test hides and shows again when it switches to Tag 0.
    tela.Tag = 1;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), "Relatório de Cheques por Banco");
    EXPECT_EQ(tela.EdDataIni->text(), formatarData(hoje()));
    {
        // There are no cheques yet, so both print and export say "Não Encontrou!", one message
        // each.
        DialogosRoteiro roteiro;
        tela.BuImprimirClick();
        tela.BuExcelClick();
        ASSERT_EQ(roteiro.mostrados().size(), 2);
        EXPECT_EQ(roteiro.mostrados()[0].texto, "Não Encontrou!");
        EXPECT_EQ(roteiro.mostrados()[1].texto, "Não Encontrou!");
    }
    // A single cheque of R$ 100,00 due 15/01/2020 with situation 1. Every later search in this
    // test looks for it.
    cheque(QDate(2020, 1, 15), 10000, 1);
    tela.EdDataIni->setText("01/01/2020");
    tela.EdDataFim->setText("31/01/2020");
    QString t = visualizar([&] { tela.BuImprimirClick(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques por Banco que vencem entre 01/01/2020 e 31/01/2020")) << t.toStdString();
    EXPECT_TRUE(t.contains("Loja Modelo Ltda"));
    // 10000 cents is printed as "R$ 100,00" in the bank total.
    EXPECT_TRUE(t.contains("Total em Cheques do Banco: R$ 100,00")) << t.toStdString();

    // Hide and show again so the screen picks up the new Tag, as its title shows.
    tela.hide();
    tela.Tag = 0;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), "Relatório de Cheques");
    // Start and end are the same day, so the header says "vencem em 15/01/2020" instead of the
    // "entre ... e ..." form.
    tela.EdDataIni->setText("15/01/2020");
    tela.EdDataFim->setText("15/01/2020");
    t = visualizar([&] { tela.BuImprimirClick(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques que vencem em 15/01/2020")) << t.toStdString();

    // The spreadsheet of the same rows.
    QTemporaryDir saida;
    // The export is written under this temporary folder. The hook captures the path it would open,
    // and both are restored before the assertion.
    definirPastaBaseDeSaida(saida.path());
    QString aberto;
    acoesDesktop().abrirArquivo = [&](const QString &p) { aberto = p; return true; };
    tela.BuExcelClick();
    restaurarAcoesDesktop();
    definirPastaBaseDeSaida({});
    EXPECT_TRUE(aberto.endsWith(".xlsx")) << aberto.toStdString();
}

TEST_F(TelasRel, TodaysChequesPreviewWithoutTheScreen)
{
    {
        DialogosRoteiro roteiro;
        // A static call that queries and previews with no screen instance.
        TFrRelCheques::imprimirChequesDoDia();
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        EXPECT_EQ(roteiro.ultimo().texto, "Não Encontrou!");
    }
    cheque(hoje(), 4321, 1);
    // Tomorrow's cheque must be left out, so the count is 1 and only R$ 43,21 appears.
    cheque(hoje().addDays(1), 9999, 1, "000002");
    const QString t = visualizar([] { TFrRelCheques::imprimirChequesDoDia(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques que vencem em " + formatarData(hoje()))) << t.toStdString();
    EXPECT_TRUE(t.contains("Nº de Cheques: 1")) << t.toStdString();
    EXPECT_TRUE(t.contains("R$ 43,21"));
}

// Every report and the charts refuse a period whose end comes before its
// start while their dates filter, with nothing printed or exported and the
// cursor on the end date.
TEST_F(TelasRel, AnInvertedPeriodIsRefusedWhileTheDatesFilter)
{
    // One cheque due 15/01/2020, the end date each case types below.
    cheque(QDate(2020, 1, 15), 10000, 1);
    const QString invertido = QStringLiteral("A data final é anterior à data inicial.");
    DialogosRoteiro aoMostrar; // whatever a screen says when it opens
    TFrRelCheques porData;
    TFrRelChequeSit porSituacao;
    TFrRelChequeOrigem porOrigem;
    TFrRelChequeClienteAberto emAberto;
    TFrGrafico grafico;
    // Per case: a name for the trace, the window, its two date fields, the step that makes the
    // dates filter, and the action under test.
    struct Caso {
        const char *tela;
        QWidget *janela;
        QLineEdit *de, *ate;
        std::function<void()> usarDatas;
        std::function<void()> acao;
    };
    // "por data" always filters by date, so its usarDatas does nothing. The other screens first
    // select the radio, checkbox or combo index that brings the dates into play.
    const Caso casos[] = {
        {"por data", &porData, porData.EdDataIni, porData.EdDataFim, [] {}, [&] { porData.BuImprimirClick(); }},
        {"por data, Excel", &porData, porData.EdDataIni, porData.EdDataFim, [] {}, [&] { porData.BuExcelClick(); }},
        {"por situação", &porSituacao, porSituacao.EdDataIni, porSituacao.EdDataFim, [&] { porSituacao.RbDataSituacao->setChecked(true); },
         [&] { porSituacao.BuImprimirClick(); }},
        {"por origem", &porOrigem, porOrigem.EdDataIni, porOrigem.EdDataFim, [&] { porOrigem.RbDataOrigem->setChecked(true); },
         [&] { porOrigem.BuImprimirClick(); }},
        {"em aberto, vencimento", &emAberto, emAberto.EdVencDe, emAberto.EdVencAte, [&] { emAberto.CkVencimento->setChecked(true); },
         [&] { emAberto.BuImprimirClick(); }},
        {"em aberto, emissão", &emAberto, emAberto.EdEmiDe, emAberto.EdEmiAte,
         [&] {
             // The emission case runs on the same emAberto window as the previous case, so it
             // unchecks vencimento before checking emissão.
             emAberto.CkVencimento->setChecked(false);
             emAberto.CkEmissao->setChecked(true);
         },
         [&] { emAberto.BuImprimirClick(); }},
        {"gráficos", &grafico, grafico.EdDataIni, grafico.EdDataFim, [&] { grafico.CbFiltro->setCurrentIndex(0); },
         [&] { grafico.BuListarClick(); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tela);
        c.janela->show();
        c.usarDatas();
        // The end is one day before the start, which is the smallest inversion.
        c.de->setText("16/01/2020");
        c.ate->setText("15/01/2020");
        // Declared after usarDatas and the typing, so it records only what the action says.
        DialogosRoteiro roteiro;
        bool abriu = false;
        // Records any attempt to open an exported file. The assignment evaluates to true, so the
        // call reports success.
        acoesDesktop().abrirArquivo = [&](const QString &) { return abriu = true; };
        c.acao();
        restaurarAcoesDesktop();
        // Exactly the one message is expected, with no "Não Encontrou!" or export after it.
        EXPECT_EQ(roteiro.textos(), QStringList{invertido});
        EXPECT_EQ(c.janela->focusWidget(), c.ate);
        EXPECT_FALSE(abriu) << "nothing exported";
        c.janela->hide();
    }
}

TEST_F(TelasRel, BySituationWithoutDatesIgnoresThem)
{
    // Situation 3 is the one this screen lists as "Devolvido".
    cheque(QDate(2020, 1, 15), 10000, 3);
    TFrRelChequeSit tela;
    tela.show();
    // ASSERT_GE stops the test if the combo has no such entry, since index -1 would select
    // nothing.
    const int i = tela.CbSituacao->findText("Devolvido");
    ASSERT_GE(i, 0);
    tela.CbSituacao->setCurrentIndex(i);
    {
        DialogosRoteiro roteiro; // today's dates: nothing
        tela.BuImprimirClick();
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        EXPECT_EQ(roteiro.ultimo().texto, "Não Encontrou!");
    }
    // Selecting by situation alone disables the date fields, and the report then finds the 2020
    // cheque.
    tela.RbSituacao->setChecked(true);
    EXPECT_FALSE(tela.EdDataIni->isEnabled());
    const QString t = visualizar([&] { tela.BuImprimirClick(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques (Devolvido)")) << t.toStdString();
    EXPECT_TRUE(t.contains("Nº de Cheques: 1"));
}

TEST_F(TelasRel, ByOriginRefusesWithoutACheckedSituation)
{
    cheque(QDate(2020, 1, 15), 10000, 1);
    TFrRelChequeOrigem tela;
    tela.show();
    // A positive count keeps the loop below from passing with nothing in it.
    ASSERT_GT(tela.ClSituacoes->count(), 0);
    for (int i = 0; i < tela.ClSituacoes->count(); ++i) {
        // The loop checks each item starts checked and unchecks it in the same pass.
        EXPECT_EQ(tela.ClSituacoes->item(i)->checkState(), Qt::Checked) << "all checked at first";
        tela.ClSituacoes->item(i)->setCheckState(Qt::Unchecked);
    }
    tela.RbOrigem->setChecked(true);
    QTemporaryDir saida;
    definirPastaBaseDeSaida(saida.path());
    bool abriu = false;
    acoesDesktop().abrirArquivo = [&](const QString &) { return abriu = true; };
    DialogosRoteiro roteiro;
    // Export comes first and print second, and each shows the same refusal.
    tela.BuExcelClick();
    tela.BuImprimirClick();
    restaurarAcoesDesktop();
    definirPastaBaseDeSaida({});
    ASSERT_EQ(roteiro.mostrados().size(), 2);
    EXPECT_EQ(roteiro.mostrados()[0].texto, "Selecione pelo menos uma situação");
    EXPECT_EQ(roteiro.mostrados()[1].texto, "Selecione pelo menos uma situação");
    EXPECT_FALSE(abriu) << "nothing exported";

    // Checking everything again lets the print go through with the "(Origem)" title.
    for (int i = 0; i < tela.ClSituacoes->count(); ++i)
        tela.ClSituacoes->item(i)->setCheckState(Qt::Checked);
    const QString t = visualizar([&] { tela.BuImprimirClick(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques (Origem)")) << t.toStdString();
}

TEST_F(TelasRel, CorrentistaPrintsOnlyAfterAListingWithRows)
{
    cheque(QDate(2020, 1, 15), 10000, 1);
    TFrRelChequeCPF tela;
    tela.show();
    // Both buttons start disabled and stay so until a listing returns rows.
    EXPECT_FALSE(tela.BuImprimir->isEnabled());
    EXPECT_FALSE(tela.BuExcel->isEnabled());
    // "ninguém" matches no issuer, so listing shows "Não Encontrou!" and printing stays off.
    tela.EdNome->setText("ninguém");
    {
        DialogosRoteiro roteiro;
        tela.BuListarClick();
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        EXPECT_EQ(roteiro.ultimo().texto, "Não Encontrou!");
    }
    EXPECT_FALSE(tela.BuImprimir->isEnabled());
    // Lower-case "carlos" still lists the 'Carlos Dias' cheque, as the row count of 1 checks.
    tela.EdNome->setText("carlos");
    tela.BuListarClick();
    EXPECT_EQ(tela.linhasListadas(), 1);
    EXPECT_TRUE(tela.BuImprimir->isEnabled());
    EXPECT_TRUE(tela.BuExcel->isEnabled());
    const QString t = visualizar([&] { tela.BuImprimirClick(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques por Correntista")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total em Cheques do Correntista: R$ 100,00")) << t.toStdString();

    // Leaving a filter field disables printing until the next listing.
    tela.activateWindow();
    tela.EdNome->setFocus();
    QApplication::processEvents();
    tela.EdCPF->setFocus();
    QApplication::processEvents();
    // Whether setFocus really moves focus depends on the window system. If it did, both buttons
    // must be off; if not, a FocusOut is sent to the name field directly and print is checked.
    if (QApplication::focusWidget() == tela.EdCPF) {
        EXPECT_FALSE(tela.BuImprimir->isEnabled());
        EXPECT_FALSE(tela.BuExcel->isEnabled());
    } else {
        QEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(tela.EdNome, &saida);
        EXPECT_FALSE(tela.BuImprimir->isEnabled());
    }
}

TEST_F(TelasRel, OneClientShowsTheNameAndNeedsACode)
{
    cheque(QDate(2020, 1, 15), 10000, 1);
    TFrRelChequeCliente tela;
    tela.show();
    struct Caso {
        const char *codigo, *nome;
    };
    // Code 1 shows the client's name and an unknown code 7 shows "Código Não Cadastrado". "00" and
    // an empty field both leave the label empty.
    for (const Caso &c : {Caso{"1", "Ana Souza"}, Caso{"7", "Código Não Cadastrado"}, Caso{"00", ""}, Caso{"", ""}}) {
        tela.EdCodCli->setText(c.codigo);
        tela.EdCodCliExit();
        EXPECT_EQ(tela.LbNomeCli->text(), QString::fromUtf8(c.nome)) << c.codigo;
    }
    {
        DialogosRoteiro roteiro;
        tela.BuImprimirClick(); // empty code: nothing happens
        tela.BuExcelClick();
        // With the empty code left by the last case, neither print nor export shows any message.
        EXPECT_TRUE(roteiro.mostrados().isEmpty());
    }
    // F3 on the code opens the client lookup; its choice fills code and name.
    {
        RegistroTelasLocal registro;
        QString tabela;
        // Stands in for the lookup dialog. It records the table searched, answers code "1" as if
        // chosen, and accepts.
        registro.definirExibicao([&](QDialog &t) {
            if (auto *p = qobject_cast<TFrPesquisa *>(&t)) {
                tabela = p->Tabela;
                p->CodRetorno = QStringLiteral("1");
            }
            return int(QDialog::Accepted);
        });
        // The field is cleared first, so the "1" checked below can only come from the lookup.
        tela.EdCodCli->clear();
        tela.EdCodCli->setFocus();
        QTest::keyClick(tela.EdCodCli, Qt::Key_F3);
        EXPECT_EQ(tabela, "CLIENTE");
    }
    EXPECT_EQ(tela.EdCodCli->text(), "1");
    EXPECT_EQ(tela.LbNomeCli->text(), "Ana Souza");
    const QString t = visualizar([&] { tela.BuImprimirClick(); });
    EXPECT_TRUE(t.contains("Relatório de Cheques do Cliente")) << t.toStdString();
    // This screen's count is labelled per month, "Nº de Cheques do Mês".
    EXPECT_TRUE(t.contains("Nº de Cheques do Mês: 1"));
}

TEST_F(TelasRel, PendingNeedsACheckedSituationAndShowsDatesWhenAsked)
{
    cheque(QDate(2020, 1, 15), 10000, 1);
    TFrRelChequeClienteAberto tela;
    tela.show();
    QStringList marcadas;
    for (int i = 0; i < tela.ClSituacoes->count(); ++i)
        if (tela.ClSituacoes->item(i)->checkState() == Qt::Checked) marcadas << tela.ClSituacoes->item(i)->text();
    // Only "Pendente - 1" is checked when the screen opens.
    EXPECT_EQ(marcadas, QStringList{"Pendente - 1"});
    // The date fields stay hidden until their checkbox is ticked. Ticking vencimento shows only
    // the vencimento fields, not the emissão ones.
    EXPECT_FALSE(tela.EdVencDe->isVisible());
    tela.CkVencimento->setChecked(true);
    EXPECT_TRUE(tela.EdVencDe->isVisible());
    EXPECT_FALSE(tela.EdEmiDe->isVisible());
    // Unticked again so dates don't filter the print at the end of the test.
    tela.CkVencimento->setChecked(false);

    for (int i = 0; i < tela.ClSituacoes->count(); ++i)
        tela.ClSituacoes->item(i)->setCheckState(Qt::Unchecked);
    {
        DialogosRoteiro roteiro;
        tela.BuImprimirClick();
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        // This screen's wording ("Marque") differs from the origin screen's ("Selecione").
        EXPECT_EQ(roteiro.ultimo().texto, "Marque pelo menos uma situação");
    }
    for (int i = 0; i < tela.ClSituacoes->count(); ++i)
        if (tela.ClSituacoes->item(i)->text() == "Pendente - 1") tela.ClSituacoes->item(i)->setCheckState(Qt::Checked);
    // With details off, the report prints each client's total and count but no cheque lines, so
    // the issuer's name is absent.
    tela.CkDetalhes->setChecked(false);
    const QString t = visualizar([&] { tela.BuImprimirClick(); });
    // After simplified() the company, title and situation list run together as one phrase.
    EXPECT_TRUE(t.contains("Loja Modelo Ltda Relatório de Cheques Pendentes Situações: 1")) << t.toStdString();
    EXPECT_TRUE(t.contains("Ana Souza Total: 100,00 Nº de Cheques: 1")) << t.toStdString();
    EXPECT_FALSE(t.contains("Carlos Dias")) << "no detail lines";
}
