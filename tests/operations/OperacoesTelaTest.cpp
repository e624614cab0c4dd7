// The operations list and the operations search on real deposits: listing,
// details, the undo confirmed and declined, the printouts read back as PDF,
// the search's description and remembered origin.
#include "common/report/Desktop.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "operations/Deposito.h"
#include "operations/TFrOperacoes.h"
#include "operations/TFrPesqOperacoes.h"
#include "operations/TFrRemessaCustodia.h"
#include "../report/LeitorXlsx.h"
#include "../report/PdfTexto.h"
#include "../report/PreviaPdf.h"
#include "../support/BancoApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// The deposits are dated on this day, so a listing over it finds them, while the screens' starting
// period finds nothing.
const QDate Dia = QDate(2024, 5, 10);   // a Friday

// Fixture on a real database. SetUp sets the user code and the company name that the printouts
// show in their headers.
class TelaOperacoes : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = u"1"_s;
        bd().executar(u"UPDATE Config SET nome = 'EMPRESA MODELO'"_s);
    }
    // dia sets the cheque's number (zero-padded), its due day in June and its amount of dia ×
    // 100,00. For example, dia 2 gives "000002", due 02/06/2024, for 200,00.
    qint64 cheque(const QString &nome, int dia)
    {
        bd().executar(u"INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, cod_sit, COD_ORI) "
                      "VALUES ('748', '0101', '12345', :N, :Nome, :E, :V, :Valor, 1, 1)"_s,
                      {{u"N"_s, QString::number(dia).rightJustified(6, u'0')},
                       {u"Nome"_s, nome},
                       {u"E"_s, QDate(2024, 5, 1)},
                       {u"V"_s, QDate(2024, 6, dia)},
                       {u"Valor"_s, Money::fromCents(10000 * dia)}});
        return bd().ultimoIdInserido();
    }
    // Deposits every situation-1 cheque to "Banco A" in situation 2 at 14:30 on Dia, as one
    // operation. A failed ASSERT inside this void helper ends only the helper, not the test.
    void depositar()
    {
        deposito::Filtro f;
        f.codSit = 1;
        ASSERT_GT(deposito::depositar(dm(), deposito::listar(bd(), f), u"Banco A"_s, 2, std::nullopt,
                                      dataHora(Dia, QTime(14, 30)))
                      .depositados,
                  0);
    }
    // Runs the action that previews a report and saves the preview as PDF; its text.
    QString pdfDe(const std::function<void()> &acao, const QString &arquivo)
    {
        EXPECT_TRUE(teste::salvarPrevia(roteiro, arquivo, acao));
        return pdf::texto(arquivo);
    }
    // With KEVA_GUARDAR_PDF set, its value is joined directly to the file name, so it needs a
    // trailing separator to name a folder. Otherwise the file goes in the temporary folder.
    static QString arquivoPdf(QTemporaryDir &dir, const char *nome)
    {
        return qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF") + QLatin1String(nome)
                                                             : dir.filePath(QLatin1String(nome));
    }

    // Scripted dialogs: answers are queued with responder, and every message shown is recorded for
    // textos and ultimo.
    DialogosRoteiro roteiro;
};

TEST_F(TelaOperacoes, ListsOperationsAndUndoesOneChequeOnlyWhenConfirmed)
{
    // ANA is inserted after BRUNO, yet her cheque is on the first detail row below.
    const qint64 b = cheque(u"BRUNO"_s, 2), a = cheque(u"ANA"_s, 1);
    cheque(u"CAIO"_s, 3);
    depositar();
    TFrOperacoes tela;
    tela.FormShow();
    for (QPushButton *bu : {tela.BuImprimir, tela.BuVisualizar, tela.BuExcluir})
        EXPECT_FALSE(bu->isEnabled());
    // Config has no custody remittance switched on, so the button stays hidden.
    EXPECT_TRUE(tela.BuRemessa->isHidden()) << "no custody remittance in use";

    tela.BuListarClick();
    // The starting period holds no operation, so the screen says so.
    EXPECT_EQ(roteiro.textos(), QStringList{u"Não Encontrou!"_s}) << "today has no operation";
    tela.DtIni->setDate(Dia);
    tela.DtFim->setDate(Dia);
    tela.BuListarClick();
    ASSERT_EQ(tela.lista().size(), 1u);
    EXPECT_EQ(tela.lista()[0].nCheques, 3);
    // All three cheques of the single operation are listed.
    ASSERT_EQ(tela.quantidadeDetalhes(), 3) << "the first operation's cheques are listed at once";
    EXPECT_EQ(tela.idChequeNaLinha(0), a);
    for (QPushButton *bu : {tela.BuImprimir, tela.BuVisualizar, tela.BuExcluir})
        EXPECT_TRUE(bu->isEnabled());

    // declined: nothing changes
    roteiro.responder(false, u"Confirma a exclusão do registro?"_s);
    // Declined: the details and the three history rows stay as they were.
    tela.BuExcluirClick();
    EXPECT_EQ(tela.quantidadeDetalhes(), 3);
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM LogCheque"_s).inteiro(), 3);

    // confirmed on the second row
    tela.GrDetalhes->setCurrentIndex(tela.GrDetalhes->model()->index(1, 0));
    roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
    tela.BuExcluirClick();
    const Linhas c = bd().consultar(u"SELECT cod_sit, Destino, DataDeposito FROM Cheque WHERE ID = :I"_s, {{u"I"_s, b}});
    // The undo returns b to situation 1, sets its destination to "Deposito Cancelado" and clears
    // its deposit date.
    EXPECT_EQ(c.valor(0, 0).inteiro(), 1);
    EXPECT_EQ(c.valor(0, 1).texto(), u"Deposito Cancelado"_s);
    EXPECT_TRUE(c.valor(0, 2).ehNulo());
    EXPECT_EQ(tela.quantidadeDetalhes(), 2) << "the details are read again";
    EXPECT_EQ(tela.lista()[0].nCheques, 3) << "the operations only change with Listar";
    tela.BuListarClick();
    EXPECT_EQ(tela.lista()[0].nCheques, 2);
}

// Undoing a move that is not the cheque's latest is refused on the screen,
// naming the later move; the cheque keeps its situation.
TEST_F(TelaOperacoes, UndoingAnOlderMoveIsRefusedNamingTheLaterOne)
{
    const qint64 a = cheque(u"ANA"_s, 1);
    depositar();
    deposito::Filtro f;
    f.codSit = 2;
    // A second operation on the next day moves the cheque from Recebido to Devolvido (situation
    // 3). Its number r.operacao appears in the refusal.
    const auto r = deposito::depositar(dm(), deposito::listar(bd(), f), u"Volta"_s, 3, std::nullopt, dataHora(Dia.addDays(1), QTime(9, 0)));
    ASSERT_EQ(r.depositados, 1);
    TFrOperacoes tela;
    tela.FormShow();
    tela.DtIni->setDate(Dia);
    tela.DtFim->setDate(Dia);
    // Only Dia is listed, so the undo targets the older deposit.
    tela.BuListarClick();
    ASSERT_EQ(tela.quantidadeDetalhes(), 1);
    roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
    tela.BuExcluirClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Este cheque tem uma movimentação posterior (11/05/2024, Recebido → Devolvido, operação Nº %1): desfaça-a antes."_s.arg(r.operacao));
    // The cheque stays in situation 3, and both history rows remain.
    EXPECT_EQ(bd().escalar(u"SELECT cod_sit FROM Cheque WHERE ID = :I"_s, {{u"I"_s, a}}).inteiro(), 3);
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM LogCheque"_s).inteiro(), 2);
}

// The operations list and the operations search refuse a period whose end
// comes before its start, listing nothing; the same day lists that day.
TEST_F(TelaOperacoes, AnInvertedPeriodIsRefusedOnBothScreens)
{
    cheque(u"ANA"_s, 1);
    depositar();
    TFrOperacoes lista;
    lista.FormShow();
    TFrPesqOperacoes pesquisa;
    pesquisa.FormShow();
    const QString invertido = u"A data final é anterior à data inicial."_s;
    // From the day after to the day before must be refused. From Dia to Dia lists the single
    // deposit.
    const struct { QDate de, ate; bool recusa; } casos[] = {{Dia.addDays(1), Dia, true}, {Dia, Dia, false}};
    for (const auto &c : casos) {
        lista.DtIni->setDate(c.de);
        lista.DtFim->setDate(c.ate);
        // Clearing the recorded messages lets each case check only its own.
        roteiro.limpar();
        lista.BuListarClick();
        EXPECT_EQ(roteiro.textos().contains(invertido), c.recusa);
        EXPECT_EQ(lista.lista().size(), c.recusa ? 0u : 1u);

        pesquisa.DtIni->setDate(c.de);
        pesquisa.DtFim->setDate(c.ate);
        roteiro.limpar();
        pesquisa.BuListarClick();
        EXPECT_EQ(roteiro.textos().contains(invertido), c.recusa);
        EXPECT_EQ(pesquisa.quantidade(), c.recusa ? 0 : 1);
    }
}

TEST_F(TelaOperacoes, ThePrintoutsReadLikeTheirForms)
{
    // Skipped where the PDF text tools are absent.
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    cheque(u"ANA"_s, 1);
    cheque(u"BRUNO"_s, 2);
    depositar();
    TFrOperacoes tela;
    tela.FormShow();
    tela.DtIni->setDate(Dia.addDays(-5));
    tela.DtFim->setDate(Dia);
    tela.BuListarClick();
    ASSERT_EQ(tela.quantidadeDetalhes(), 2);
    QTemporaryDir dir;

    const QString ops = pdfDe([&] { tela.BuImprimirClick(); }, arquivoPdf(dir, "operacoes.pdf"));
    // The total is 100,00 + 200,00 = R$ 300,00.
    for (const char *t : {"EMPRESA MODELO", "Relatório de Cheques Alterados - Com situação de origem/destino",
                          "sexta-feira, 10 de maio de 2024", "Quantidade", "Situação de", "Situação para", "Situação Atual",
                          "Pendente", "Recebido", "Banco A", "Total :", "R$ 300,00", "Página 1 de 1"})
        EXPECT_TRUE(ops.contains(QString::fromUtf8(t))) << t << "\n" << ops.toStdString();
    // No ellipsis anywhere, so no text was cut to fit.
    EXPECT_FALSE(ops.contains(u"…"_s)) << ops.toStdString();
    // 842 × 595 points is A4 in landscape.
    EXPECT_TRUE(pdf::info(arquivoPdf(dir, "operacoes.pdf")).value(u"Page size"_s).contains(u"842 x 595"_s)) << "A4 landscape";

    const QString det = pdfDe([&] { tela.BuVisualizarClick(); }, arquivoPdf(dir, "detalhes.pdf"));
    for (const char *t : {"Relatório de Cheques Alterados", "EMPRESA MODELO", "Nova Situação: Recebido",
                          "Data Operação: 10/05/2024", "Destino: Banco A", "Correntista", "ANA", "BRUNO", "200,00",
                          "Total de Cheques:", "R$ 300,00"})
        EXPECT_TRUE(det.contains(QString::fromUtf8(t))) << t << "\n" << det.toStdString();
}

TEST_F(TelaOperacoes, SearchDescribesItselfRemembersTheOriginAndPrintsByDay)
{
    cheque(u"ANA"_s, 1);
    cheque(u"BRUNO"_s, 2);
    depositar();
    // Origin 1 is stored before the screen opens, so the screen must start from it.
    dm().ini().escreverTexto(u"PesquisaOpe"_s, u"CbOrigem"_s, u"1"_s);
    TFrPesqOperacoes tela;
    tela.FormShow();
    EXPECT_EQ(tela.CbOrigem->currentData().toLongLong(), 1) << "starts at the remembered origin";
    EXPECT_FALSE(tela.BuExcel->isEnabled());
    tela.BuListarClick();
    EXPECT_EQ(tela.quantidade(), 0) << "nothing today";
    // An empty result here shows no message, unlike the operations list.
    EXPECT_TRUE(roteiro.textos().isEmpty());
    EXPECT_FALSE(tela.BuImprimir->isEnabled());

    tela.DtIni->setDate(Dia);
    tela.DtFim->setDate(Dia);
    // Origin 0 is chosen, and the listing writes it back to the ini file, as checked below.
    tela.CbOrigem->setCurrentIndex(0);
    tela.EdCheque->setText(u"000002"_s);
    tela.BuListarClick();
    EXPECT_EQ(tela.quantidade(), 1);
    // The description joins the day with the cheque filter. Cheque 000002 is BRUNO's 200,00.
    EXPECT_EQ(tela.descricao(), u"Movimentação do dia 10/05/2024 Cheque Nro 000002"_s);
    EXPECT_EQ(tela.EdTotal->text(), u"R$ 200,00"_s);
    EXPECT_EQ(dm().ini().lerTexto(u"PesquisaOpe"_s, u"CbOrigem"_s), u"0"_s);
    EXPECT_TRUE(tela.BuImprimir->isEnabled() && tela.BuExcel->isEnabled());

    // "Excel": a real spreadsheet of the listed row
    if (!QStandardPaths::findExecutable(u"unzip"_s).isEmpty()) {
        QTemporaryDir pasta;
        // The output folder and the file-open action are redirected, then restored right after the
        // click so later tests get the normal ones.
        definirPastaBaseDeSaida(pasta.path());
        QStringList abertos;
        acoesDesktop().abrirArquivo = [&](const QString &p) { abertos << p; return true; };
        tela.BuExcelClick();
        definirPastaBaseDeSaida({});
        restaurarAcoesDesktop();
        ASSERT_EQ(abertos.size(), 1) << roteiro.textos().join(u" | "_s).toStdString();
        const LeitorXlsx x(abertos[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.linhas(), 2) << "the title row and one history row";
        QStringList titulos;
        // Collects the header cells that exist from A1 to Z1, AA1 to AZ1 and BA1 to BZ1.
        for (const QString &pref : {QString(), u"A"_s, u"B"_s})
            for (char c = 'A'; c <= 'Z'; ++c)
                if (x.existe(pref + QChar(c) + u"1"_s))
                    titulos << x.celula(pref + QChar(c) + u"1"_s).valor;
        for (const char *t : {"Nome", "Sit Origem", "Sit Destino", "Usuário"})
            EXPECT_TRUE(titulos.contains(QString::fromUtf8(t))) << t << " " << titulos.join(u',').toStdString();
    }

    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    tela.EdCheque->clear();
    // Widening the start to Dia−1 lists both cheques, and the title then reads "entre 09/05/2024 e
    // 10/05/2024".
    tela.DtIni->setDate(Dia.addDays(-1));
    tela.BuListarClick();
    ASSERT_EQ(tela.quantidade(), 2);
    QTemporaryDir dir;
    const QString texto = pdfDe([&] { tela.BuImprimirClick(); }, arquivoPdf(dir, "pesquisa.pdf"));
    EXPECT_FALSE(texto.contains(u"…"_s)) << "no title or value cut short\n" << texto.toStdString();
    for (const char *t : {"Relatório de Operações", "Movimentação entre 09/05/2024 e 10/05/2024", "sexta-feira, 10 de maio de 2024",
                          "Situação de", "Situação para", "Situação Atual", "Usuário", "14:30", "Total de Cheques:", "R$ 300,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}


// Two operations of one day (two destinations): leaving the operations grid
// by the user's move lists the cheques of the row left on; a window or popup
// only borrowing the focus does not.
TEST_F(TelaOperacoes, LeavingTheOperationsListsTheDetailsOfTheRowLeftOn)
{
    // Two deposits at 9:00 and 10:00 to different destinations give two operations on one day,
    // each with one cheque.
    cheque(u"ANA"_s, 1);
    cheque(u"BRUNO"_s, 2);
    deposito::Filtro f;
    f.codSit = 1;
    deposito::Lista todos = deposito::listar(bd(), f);
    ASSERT_EQ(todos.size(), 2u);
    const deposito::Lista soAna{todos[0]}, soBruno{todos[1]};
    ASSERT_EQ(deposito::depositar(dm(), soAna, u"Banco A"_s, 2, std::nullopt, dataHora(Dia, QTime(9, 0))).depositados, 1);
    ASSERT_EQ(deposito::depositar(dm(), soBruno, u"Banco B"_s, 2, std::nullopt, dataHora(Dia, QTime(10, 0))).depositados, 1);

    TFrOperacoes tela;
    tela.FormShow();
    tela.DtIni->setDate(Dia);
    tela.DtFim->setDate(Dia);
    tela.BuListarClick();
    ASSERT_EQ(tela.lista().size(), 2u);
    const qint64 primeiro = tela.idChequeNaLinha(0);
    ASSERT_EQ(tela.quantidadeDetalhes(), 1);

    // Sends a FocusOut with the given reason straight to the operations grid.
    const auto sair = [&](Qt::FocusReason motivo) {
        QFocusEvent ev(QEvent::FocusOut, motivo);
        QApplication::sendEvent(tela.GrOperacoes, &ev);
    };
    tela.GrOperacoes->setCurrentIndex(tela.GrOperacoes->model()->index(1, 0));
    // Activating a window and opening a popup only borrow the focus, so the details stay on the
    // first operation.
    sair(Qt::ActiveWindowFocusReason);
    sair(Qt::PopupFocusReason);
    EXPECT_EQ(tela.idChequeNaLinha(0), primeiro) << "the focus only borrowed";
    // Tabbing out is the user's move, so the details are listed again for row 1.
    sair(Qt::TabFocusReason);
    ASSERT_EQ(tela.quantidadeDetalhes(), 1);
    const qint64 segundo = tela.idChequeNaLinha(0);
    EXPECT_NE(segundo, primeiro);
    EXPECT_EQ(std::set<qint64>({primeiro, segundo}), std::set<qint64>({todos[0].id, todos[1].id}));
    tela.GrOperacoes->setCurrentIndex(tela.GrOperacoes->model()->index(0, 0));
    // Leaving by mouse also counts, so row 0's cheque returns.
    sair(Qt::MouseFocusReason);
    EXPECT_EQ(tela.idChequeNaLinha(0), primeiro);
}

// With custody remittances in use the button shows, waits for a listing and
// opens the remittance screen on the current operation's day and situation.
TEST_F(TelaOperacoes, RemessaDeCustodiaWhenTheSettingIsOn)
{
    cheque(u"ANA"_s, 1);
    depositar();
    // The setting is turned on before FormShow, which is where it is read.
    bd().executar(u"UPDATE Config SET UsarRemessa = 1"_s);
    RegistroTelasLocal registro;
    QStringList vistas;
    QDate data;
    int sit = 0;
    // Replaces showing a dialog. It records the dialog's name, copies the remittance screen's day
    // and destination situation, and returns Rejected without showing anything.
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        if (auto *r = qobject_cast<TFrRemessaCustodia *>(&t)) {
            data = r->DataDeposito;
            sit = r->COD_SIT_DESTINO;
        }
        return int(QDialog::Rejected);
    });
    TFrOperacoes tela;
    tela.FormShow();
    EXPECT_FALSE(tela.BuRemessa->isHidden());
    EXPECT_EQ(tela.BuRemessa->text(), u"Remessa de Custódia"_s);
    EXPECT_FALSE(tela.BuRemessa->isEnabled()) << "nothing listed yet";
    tela.DtIni->setDate(Dia);
    tela.DtFim->setDate(Dia);
    tela.BuListarClick();
    ASSERT_TRUE(tela.BuRemessa->isEnabled());
    tela.BuRemessaClick();
    EXPECT_EQ(vistas, QStringList{u"TFrRemessaCustodia"_s});
    EXPECT_EQ(data, Dia);
    // Situation 2 is the deposit's destination, so the remittance opens on the operation's own
    // situation.
    EXPECT_EQ(sit, 2);

    bd().executar(u"UPDATE Config SET UsarRemessa = 0"_s);
    // Opening the screen again reads the setting again and hides the button.
    tela.FormShow();
    EXPECT_TRUE(tela.BuRemessa->isHidden()) << "read again at each opening";
}

} // namespace
