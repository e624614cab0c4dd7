// The interest search screen on a real database: the search that brings the
// charges up to date, the order change that only reads again, an empty
// result, the remembered choices and the printout grouped by situation.
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "cheques/TFrCheque.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "operations/TFrPesJuro.h"
#include "../report/PdfTexto.h"
#include "../report/PreviaPdf.h"
#include "../support/BancoApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

class TelaJuro : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // Turns charging on with interest counted from Emissao: 3% a month, a 2% fine and a 5,00
        // fee, each given in cents.
        bd().executar(u"UPDATE Config SET UsarCobranca = 1, CampoJuro = 'Emissao', PercJuroMes = :J, PercMulta = :M, "
                      "ValorTaxa = :T"_s,
                      {{u"J"_s, Money::fromCents(300)}, {u"M"_s, Money::fromCents(200)}, {u"T"_s, Money::fromCents(500)}});
        // Reloads dm's interest settings so the screen created next computes with these figures.
        dm().AtualizarVariaveisJuro();
        tela = std::make_unique<TFrPesJuro>();
    }
    void TearDown() override
    {
        // The screen goes before the base class tears down the database it reads.
        tela.reset();
        TesteComBanco::TearDown();
    }

    // 1.000,00 issued 120 days ago (4 months of interest at 3%: 120,00), due 90 days ago.
    qint64 cheque(const QString &nome, const QString &numero, int sit = 1, bool comEmissao = true)
    {
        // Stored rates are 0 and stored figures 7,77 and 1.007,77, so any recompute shows up. Due
        // days are -90 plus the number: 000001 falls 89 days ago and 000002 falls 88 days ago.
        // Without comEmissao the issue date is null.
        bd().executar(u"INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Emissao, Vencimento, cod_sit, "
                      "percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal) "
                      "VALUES (:Nome, '001', '1234', '5555', :N, :V, :E, :Ve, :Sit, 0, 0, 0, 1, :J, 0, :F)"_s,
                      {{u"Nome"_s, nome},
                       {u"N"_s, numero},
                       {u"E"_s, comEmissao ? Valor(hoje().addDays(-120)) : Valor()},
                       {u"Ve"_s, hoje().addDays(-90 + numero.toInt())},
                       {u"Sit"_s, sit},
                       {u"V"_s, Money::fromCents(100000)},
                       {u"J"_s, Money::fromCents(777)},
                       {u"F"_s, Money::fromCents(100777)}});
        return bd().ultimoIdInserido();
    }
    QStringList coluna(const QString &titulo)
    {
        QAbstractItemModel *mod = tela->GrJuro->model();
        int c = 0;
        // Finds the column by header title, then formats Money cells the way the screen shows
        // them, e.g. "1.007,77".
        while (c < mod->columnCount() && mod->headerData(c, Qt::Horizontal).toString() != titulo)
            ++c;
        QStringList r;
        for (int i = 0; i < mod->rowCount(); ++i) {
            const QVariant v = mod->index(i, c).data();
            r << (v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().format() : v.toString());
        }
        return r;
    }

    // Collects the texts of the messages the screen shows; tests read them with textos() and reset
    // them with limpar().
    DialogosRoteiro roteiro;
    std::unique_ptr<TFrPesJuro> tela;
};

TEST_F(TelaJuro, LocalizarBringsTheChargesUpToDateAndTheOrderOnlyReadsAgain)
{
    const qint64 beta = cheque(u"BETA"_s, u"000001"_s);
    cheque(u"ALFA"_s, u"000002"_s, 2, false);   // no issue date: keeps its stored figures
    tela->FormShow();
    // Before any search there is no row to change, print or export.
    for (QPushButton *b : {tela->BuAlterar, tela->BuImprimir, tela->BuExcel})
        EXPECT_FALSE(b->isEnabled());
    tela->BuLocalizarClick();

    // Worked figures: BETA gets 1.000,00 × 3% × 4 months = 120,00 of interest, plus a 20,00 fine
    // and the 5,00 fee, for a final value of 1.145,00. Totals: 2.000,00 in value, 127,77 in
    // interest, and 1.007,77 + 1.145,00 = 2.152,77 final.
    EXPECT_EQ(coluna(u"Titular"_s), (QStringList{u"ALFA"_s, u"BETA"_s}));
    EXPECT_EQ(coluna(u"Valor Juro"_s), (QStringList{u"7,77"_s, u"120,00"_s}));
    EXPECT_EQ(coluna(u"Valor Final"_s), (QStringList{u"1.007,77"_s, u"1.145,00"_s}));
    EXPECT_EQ(tela->EdRegistros->text(), u"2"_s);
    EXPECT_EQ(tela->EdTotal->text(), u"R$ 2.000,00"_s);
    EXPECT_EQ(tela->EdTotalJuro->text(), u"R$ 127,77"_s);
    EXPECT_EQ(tela->EdTotalTaxa->text(), u"R$ 5,00"_s);
    EXPECT_EQ(tela->EdTotalFinal->text(), u"R$ 2.152,77"_s);
    for (QPushButton *b : {tela->BuAlterar, tela->BuImprimir, tela->BuExcel})
        EXPECT_TRUE(b->isEnabled());
    // The search saves the situation choice to the ini file under Pesquisa.
    EXPECT_EQ(dm().ini().lerTexto(u"Pesquisa"_s, u"CbSituacao"_s), u"0"_s);

    // the order change shows what is stored, recomputing nothing
    bd().executar(u"UPDATE Cheque SET ValorJuro = :J WHERE ID = :Id"_s, {{u"J"_s, Money::fromCents(100)}, {u"Id"_s, beta}});
    // ALFA's due date (88 days ago) is later than BETA's (89 days ago), so ALFA stays first. The
    // interest column shows the 1,00 just written.
    tela->CbOrdem->setCurrentText(u"Vencimento"_s);
    EXPECT_EQ(coluna(u"Titular"_s), (QStringList{u"ALFA"_s, u"BETA"_s})) << "latest due date first";
    EXPECT_EQ(coluna(u"Valor Juro"_s), (QStringList{u"7,77"_s, u"1,00"_s}));
    tela->BuLocalizarClick();
    EXPECT_EQ(coluna(u"Valor Juro"_s), (QStringList{u"7,77"_s, u"120,00"_s})) << "Localizar computes again";

    // nothing found: an empty list, the buttons off, no message
    tela->EdTitular->setText(u"NINGUÉM"_s);
    tela->BuLocalizarClick();
    EXPECT_EQ(tela->quantidade(), 0);
    for (QPushButton *b : {tela->BuAlterar, tela->BuImprimir, tela->BuExcel})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join(u" | "_s).toStdString();
}

// A range whose end comes before its start is refused on each of its
// ranges, recomputing and listing nothing, with the cursor on that end.
TEST_F(TelaJuro, AnInvertedRangeIsRefusedOnEachOfItsFields)
{
    const qint64 id = cheque(u"BETA"_s, u"000001"_s);
    tela->FormShow();
    const std::pair<QLineEdit *, QLineEdit *> campos[] = {{tela->EdEmissaoIni, tela->EdEmissaoFim},
                                                          {tela->EdVencimentoIni, tela->EdVencimentoFim},
                                                          {tela->EdCobrancaIni, tela->EdCobrancaFim}};
    for (const auto &[de, ate] : campos) {
        SCOPED_TRACE(ate->objectName().toStdString());
        // The end is one day before the start, so only this pair is inverted.
        de->setText(formatarData(hoje()));
        ate->setText(formatarData(hoje().addDays(-1)));
        // Cleared per pair so the single expected message belongs to this field.
        roteiro.limpar();
        tela->BuLocalizarClick();
        EXPECT_EQ(roteiro.textos(), QStringList{u"A data final é anterior à data inicial."_s});
        EXPECT_EQ(tela->quantidade(), 0);
        EXPECT_EQ(tela->focusWidget(), ate);
        // Emptied before the next pair, so each pass has one inverted range only.
        de->clear();
        ate->clear();
    }
    EXPECT_EQ(bd().escalar(u"SELECT ValorJuro FROM Cheque WHERE ID = :I"_s, {{u"I"_s, id}}).dinheiro(), Money::fromCents(777))
        << "nothing recomputed";
}

// A cheque with no days to charge (issued today, charges from the issue date)
// shows its value as its final value, and the final total is not below the total.
TEST_F(TelaJuro, AChequeWithoutChargesShowsItsValueAsTheFinalValue)
{
    cheque(u"BETA"_s, u"000001"_s);
    // ALFA is issued today, so no month of interest is due. Its stored final value is 0 and must
    // be replaced by 250,50.
    bd().executar(u"INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Emissao, Vencimento, cod_sit, "
                  "percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal) "
                  "VALUES ('ALFA', '001', '1234', '5555', '000009', :V, :E, :Ve, 1, 3, 2, 0, 1, 0, 0, 0)"_s,
                  {{u"V"_s, Money::fromCents(25050)}, {u"E"_s, hoje()}, {u"Ve"_s, hoje().addDays(30)}});
    tela->FormShow();
    tela->BuLocalizarClick();
    EXPECT_EQ(coluna(u"Titular"_s), (QStringList{u"ALFA"_s, u"BETA"_s}));
    EXPECT_EQ(coluna(u"Valor Juro"_s), (QStringList{u"0,00"_s, u"120,00"_s}));
    EXPECT_EQ(coluna(u"Valor Final"_s), (QStringList{u"250,50"_s, u"1.145,00"_s}));
    // Totals: 1.000,00 + 250,50 = 1.250,50 in value and 1.145,00 + 250,50 = 1.395,50 final.
    EXPECT_EQ(tela->EdTotal->text(), u"R$ 1.250,50"_s);
    EXPECT_EQ(tela->EdTotalFinal->text(), u"R$ 1.395,50"_s);
}

// "Alterar" opens the cheque in the entry screen, then reads the list again
// without recomputing and stands on the same cheque.
TEST_F(TelaJuro, AlterarOpensTheChequeAndReadsAgainOnTheSameRow)
{
    cheque(u"ALFA"_s, u"000001"_s);
    const qint64 beta = cheque(u"BETA"_s, u"000002"_s);
    tela->FormShow();
    tela->BuLocalizarClick();
    // Row 1 is BETA in the default order.
    tela->GrJuro->setCurrentIndex(tela->GrJuro->model()->index(1, 0));
    ASSERT_EQ(tela->idAtual(), beta);

    RegistroTelasLocal registro;
    QString modo, id;
    int tag = -1;
    // The entry screen is not shown. The lambda records what the list screen set on it, writes
    // 50,00 as if the user had edited it, and reports Accepted.
    registro.definirExibicao([&](QDialog &t) {
        auto &fr = dynamic_cast<TFrCheque &>(t);
        modo = fr.QuemChamou, id = fr.IDCheque, tag = fr.Tag;
        // the user changes the stored interest there
        bd().executar(u"UPDATE Cheque SET ValorJuro = :J WHERE ID = :Id"_s, {{u"J"_s, Money::fromCents(5000)}, {u"Id"_s, beta}});
        return int(QDialog::Accepted);
    });
    tela->BuAlterarClick();
    EXPECT_EQ(modo, u"Pesquisa"_s);
    EXPECT_EQ(id, QString::number(beta));
    EXPECT_EQ(tag, 2);
    EXPECT_EQ(tela->idAtual(), beta);
    // ALFA still shows the 120,00 the search computed, and BETA shows the stored 50,00.
    EXPECT_EQ(coluna(u"Valor Juro"_s), (QStringList{u"120,00"_s, u"50,00"_s})) << "read again, not recomputed";
}

TEST_F(TelaJuro, ImprimirGroupsBySituationWithTheirSums)
{
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    cheque(u"PRIMEIRO PENDENTE"_s, u"000001"_s);
    cheque(u"SEGUNDO PENDENTE"_s, u"000002"_s);
    cheque(u"UM RECEBIDO"_s, u"000003"_s, 2);
    tela->FormShow();
    tela->BuLocalizarClick();
    ASSERT_EQ(tela->quantidade(), 3);

    QTemporaryDir dir;
    // Setting KEVA_GUARDAR_PDF keeps the PDF at that path; otherwise it goes in the temporary
    // directory and is removed with it.
    const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF")
                                                                          : dir.filePath(u"juros.pdf"_s);
    // Captures the preview the click opens and writes it to arquivo as a PDF.
    ASSERT_TRUE(teste::salvarPrevia(roteiro, arquivo, [&] { tela->BuImprimirClick(); }));

    const QString texto = pdf::texto(arquivo);
    EXPECT_FALSE(texto.contains(u"…"_s)) << "no title or figure cut short";
    for (const char *t : {"Relação de Cheques", "Ban", "Agência", "Conta", "Cheque", "Vencimento", "Valor", "Juro", "Multa",
                          "Taxa", "Total", "Correntista", "Situação Pendente", "Situação Recebido", "Número de Cheques", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    const QStringList linhas = texto.split(u'\n');
    auto linhaCom = [&](const QString &s) {
        const auto i = std::find_if(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(s); });
        return i == linhas.end() ? QString() : *i;
    };
    // the pending group's sums, then the report's: 2 x (1.000 + 120 + 20 + 5), 3 x ...
    EXPECT_TRUE(texto.contains(u"2.000,00"_s) && texto.contains(u"2.290,00"_s)) << texto.toStdString();
    // The report's final total on the count line: 3 × 1.145,00 = 3.435,00.
    EXPECT_TRUE(linhaCom(u"Número de Cheques"_s).contains(u"3.435,00"_s)) << linhaCom(u"Número de Cheques"_s).toStdString();
    EXPECT_TRUE(linhaCom(u"UM RECEBIDO"_s).contains(u"1.145,00"_s)) << linhaCom(u"UM RECEBIDO"_s).toStdString();
    // situations in order, each with its own cheques
    EXPECT_LT(texto.indexOf(u"Situação Pendente"_s), texto.indexOf(u"PRIMEIRO PENDENTE"_s));
    EXPECT_LT(texto.indexOf(u"SEGUNDO PENDENTE"_s), texto.indexOf(u"Situação Recebido"_s));
    EXPECT_LT(texto.indexOf(u"Situação Recebido"_s), texto.indexOf(u"UM RECEBIDO"_s));
    // 595 × 842 points is A4 in portrait.
    EXPECT_TRUE(pdf::info(arquivo).value(u"Page size"_s).contains(u"595 x 842"_s)) << "A4 portrait";
}

} // namespace
