// The bill search and the search of cheques and bills together, on a real
// database: filters as typed, views, totals, remembered choices, the round
// trip through the entry screens back to the same row, new entries, the
// printed list and the spreadsheet.
#include "cheques/TFrCheque.h"
#include "cheques/TFrPesCheque.h"
#include "common/report/Desktop.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "clients/TFrCliente.h"
#include "common/ui/RegistroTelas.h"
#include "data/ArqIni.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "titulos/TFrPesChequeTitulos.h"
#include "titulos/TFrPesTitulo.h"
#include "titulos/TFrTitulo.h"
#include "../report/LeitorXlsx.h"
#include "../report/PdfTexto.h"
#include "../report/PreviaPdf.h"
#include "../support/BancoApp.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Row values for one inserted bill or cheque; each test overrides only what it checks. The
// defaults give 100,00 due 10/05/2030, with no client, and the bill search test expects such rows
// to show the situation "Pendente".
struct Dados {
    QString nome = u"Correntista"_s;
    QString numero;
    qint64 centavos = 10000;
    QDate vencimento = QDate(2030, 5, 10);
    // Zero or less means no client: titulo() and cheque() then bind a null COD_CLI instead of a
    // number.
    qint64 cli = 0;
    int sit = 1;
    // Empty cpf, cnpj and destino are stored as NULL through texto(). agencia is read only by
    // cheque(); titulo() ignores it.
    QString cpf, cnpj, destino, agencia = u"1234"_s;
    // Only titulo() stores these two; cheque() has no such columns.
    qint64 juro = 0, final = 0; // centavos of ValorJuro / ValorFinal
};

// Fixture with a real database seeded with origin 2 "Loja" and clients 12 and 13. It routes every
// dialog a screen would show modally through a local registry, which records the dialog's
// objectName and hands it to aoExibir. A dialog is rejected when no aoExibir is set, so no screen
// ever blocks a test.
class TelaPesquisaTitulos : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        // The base fixture runs first because bd() and dm() are used just below.
        TesteComBanco::SetUp();
        dm().CodUsu = u"1"_s;
        // Inserted rows use COD_ORI 1, so "Loja" (code 2) exists only as a choice in the origin
        // combo, which BillSearchRemembersItsOwnChoices stores by its code.
        bd().executar(u"INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"_s);
        // Clients 12 and 13 fill the client combos; 13 is the one BillSearchRemembersItsOwnChoices
        // writes to the ini file and expects back as "OUTRO".
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (12, 'CLIENTE DOZE')"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (13, 'OUTRO')"_s);
        // Each shown dialog lands here instead of running its own event loop. The returned code
        // stands for the dialog's result, so aoExibir decides whether the screen sees it as
        // accepted.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            return aoExibir ? aoExibir(t) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // Both screens are destroyed here, before the base fixture's teardown runs, rather than
        // when the fixture object itself is destroyed.
        pes.reset();
        juntos.reset();
        TesteComBanco::TearDown();
    }

    // Turns an empty string into a null Valor, so blank optional columns are stored as NULL and
    // not as ''.
    static Valor texto(const QString &s) { return s.isEmpty() ? Valor() : Valor(s); }

    // Inserts one bill and returns its ID_TIT. The issue date is always 02/01/2030, COD_ORI is 1,
    // percJuro and PercMulta are 2 and ValorMulta is 0. ValorJuro and ValorFinal are stored
    // exactly as given, which lets the tests see whether the screen shows them or recomputes them.
    qint64 titulo(Dados d)
    {
        // The counter is shared with cheque(), so numbers follow the order of creation across both
        // tables. In TypedFiltersAreTakenLiterally the third bill gets "3", and that is the number
        // EdDocumento then looks for.
        if (d.numero.isEmpty())
            d.numero = QString::number(++numero_);
        bd().executar(u"INSERT INTO Titulo (NUM_TIT, Nome, Valor, Vencimento, Emissao, COD_CLI, cod_sit, COD_ORI, CPF, CNPJ, "
                      "Destino, percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal) VALUES (:Num, "
                      ":Nome, :Valor, :Venc, :Emis, :Cli, :Sit, 1, :Cpf, :Cnpj, :Dest, 2, 2, 0, 1, :Juro, 0, :Final)"_s,
                      {{u"Num"_s, d.numero},
                       {u"Nome"_s, d.nome},
                       {u"Valor"_s, Money::fromCents(d.centavos)},
                       {u"Venc"_s, d.vencimento},
                       {u"Emis"_s, QDate(2030, 1, 2)},
                       {u"Cli"_s, d.cli > 0 ? Valor(qlonglong(d.cli)) : Valor()},
                       {u"Sit"_s, d.sit},
                       {u"Cpf"_s, texto(d.cpf)},
                       {u"Cnpj"_s, texto(d.cnpj)},
                       {u"Dest"_s, texto(d.destino)},
                       {u"Juro"_s, Money::fromCents(d.juro)},
                       {u"Final"_s, Money::fromCents(d.final)}});
        return bd().ultimoIdInserido();
    }
    // Inserts one cheque with bank '001' and account '5555' and returns its id. The combined
    // search test expects that account in the Conta column of cheque rows only.
    qint64 cheque(Dados d)
    {
        // Cheque numbers are padded to six digits, e.g. a counter value of 2 gives "000002".
        if (d.numero.isEmpty())
            d.numero = QString::number(++numero_).rightJustified(6, u'0');
        bd().executar(u"INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Vencimento, Emissao, COD_CLI, cod_sit, "
                      "COD_ORI, CPF, CNPJ, Destino) VALUES (:Nome, '001', :Ag, '5555', :Num, :Valor, :Venc, :Emis, :Cli, :Sit, "
                      "1, :Cpf, :Cnpj, :Dest)"_s,
                      {{u"Nome"_s, d.nome},
                       {u"Ag"_s, d.agencia},
                       {u"Num"_s, d.numero},
                       {u"Valor"_s, Money::fromCents(d.centavos)},
                       {u"Venc"_s, d.vencimento},
                       {u"Emis"_s, QDate(2030, 1, 2)},
                       {u"Cli"_s, d.cli > 0 ? Valor(qlonglong(d.cli)) : Valor()},
                       {u"Sit"_s, d.sit},
                       {u"Cpf"_s, texto(d.cpf)},
                       {u"Cnpj"_s, texto(d.cnpj)},
                       {u"Dest"_s, texto(d.destino)}});
        return bd().ultimoIdInserido();
    }
    Dados dados(const QString &nome, qint64 centavos = 10000)
    {
        Dados d;
        d.nome = nome;
        d.centavos = centavos;
        return d;
    }

    // Finds a column by the text in its horizontal header and returns -1 when no header has that
    // title.
    static int coluna(QTableView *g, const QString &titulo)
    {
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }
    // Reads one column as text. Money cells go through Money::format(), so 150000 centavos reads
    // "1.500,00"; any other value goes through QVariant::toString().
    static QStringList textos(QTableView *g, const QString &titulo)
    {
        QStringList r;
        const int c = coluna(g, titulo);
        for (int i = 0; i < g->model()->rowCount(); ++i) {
            const QVariant v = g->model()->index(i, c).data();
            r << (v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().format() : v.toString());
        }
        return r;
    }
    // Row ids as the bill search reports them; it always asks pes, so it only fits grids of the
    // bill search.
    QList<qint64> ids(QTableView *g)
    {
        QList<qint64> r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << pes->idNaLinha(g, i);
        return r;
    }
    // Identifies each combined row by its screen letter and id, e.g. "C5" or "T5". This tells a
    // cheque and a bill with the same id apart.
    QStringList chaves()
    {
        QStringList r;
        for (int i = 0; i < juntos->quantidade(); ++i) {
            const auto k = juntos->chaveNaLinha(i);
            r << u"%1%2"_s.arg(k.tela).arg(k.id);
        }
        return r;
    }
    // Selects an item by its visible text. A missing text fails through ASSERT_GE, which in gtest
    // returns only from this helper, so the calling test goes on with the combo unchanged.
    static void escolher(QComboBox *c, const QString &texto)
    {
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    // Answers the preview by saving its PDF into arquivo; true when shown.
    bool salvarPrevia(const QString &arquivo, const std::function<void()> &imprimir)
    {
        return teste::salvarPrevia(roteiro, arquivo, imprimir);
    }
    // The spreadsheet written by "Excel": column letter by title of row 1.
    QString planilha(const std::function<void()> &exportar)
    {
        // Opening files is recorded instead of launching an application, and output goes under the
        // temporary directory. Both are restored afterwards so later tests see the normal
        // behaviour. The result is empty unless exactly one file was opened.
        QStringList abertos;
        acoesDesktop().abrirArquivo = [&](const QString &p) { abertos << p; return true; };
        definirPastaBaseDeSaida(dir.path());
        exportar();
        definirPastaBaseDeSaida({});
        restaurarAcoesDesktop();
        return abertos.size() == 1 ? abertos[0] : QString();
    }
    // Scans header cells A1 to Z1 and then AA1 to AZ1, 52 in all. It requires each present header
    // to be bold and maps its text to its column letters. When two headers share a text, the later
    // column wins.
    static QMap<QString, QString> colunasXlsx(const LeitorXlsx &x)
    {
        QMap<QString, QString> colunaDe;
        for (const QString &pref : {QString(), u"A"_s})
            for (char c = 'A'; c <= 'Z'; ++c) {
                const QString ref = pref + QChar(c) + u"1"_s;
                if (x.existe(ref)) {
                    EXPECT_TRUE(x.celula(ref).negrito) << ref.toStdString();
                    colunaDe[x.celula(ref).valor] = pref + QChar(c);
                }
            }
        return colunaDe;
    }

    // Scripted answers and collected messages of the screens' dialogs: limpar() empties the
    // messages, textos() reads them and responder() queues an answer to an expected question.
    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    QStringList exibidas;
    std::function<int(QDialog &)> aoExibir;
    // Both screens are built when the fixture is constructed, which in gtest happens before SetUp
    // seeds any rows. They hold no data until FormShow and a search.
    std::unique_ptr<TFrPesTitulo> pes = std::make_unique<TFrPesTitulo>();
    std::unique_ptr<TFrPesChequeTitulos> juntos = std::make_unique<TFrPesChequeTitulos>();
    QTemporaryDir dir;
    // Shared by titulo() and cheque() for default numbers; it restarts at zero for each test.
    int numero_ = 0;
};

} // namespace

// Tab goes through the filters in the order of each screen.
TEST_F(TelaPesquisaTitulos, TabGoesThroughTheFiltersInTheirOrder)
{
    // Follows nextInFocusChain from primeiro and keeps only the widgets listed in esperado, in the
    // order met. It stops when the chain wraps back to primeiro or once as many have been seen as
    // expected. An equal result means every filter is reached, in that order.
    const auto ordem = [](QWidget *primeiro, const QList<QWidget *> &esperado) {
        QList<QWidget *> visto;
        for (QWidget *w = primeiro; visto.size() < esperado.size(); w = w->nextInFocusChain()) {
            if (esperado.contains(w))
                visto << w;
            if (w->nextInFocusChain() == primeiro)
                break;
        }
        return visto;
    };
    const QList<QWidget *> titulos{pes->EdTitular, pes->EdCPF, pes->EdCNPJ, pes->EdDocumento, pes->EdValor,
                                   pes->EdEmissaoIni, pes->EdEmissaoFim, pes->EdVencimentoIni, pes->EdVencimentoFim,
                                   pes->EdCobrancaIni, pes->EdCobrancaFim, pes->CbOrigem, pes->EdDestino, pes->EdObservacao,
                                   pes->CbSituacao, pes->CbCliente, pes->CbOrdem, pes->BuLocalizar};
    EXPECT_EQ(ordem(pes->EdTitular, titulos), titulos);
    const QList<QWidget *> ambos{juntos->EdTitular, juntos->EdCPF, juntos->EdCNPJ, juntos->EdCheque, juntos->EdAgencia,
                                 juntos->EdConta, juntos->EdValor, juntos->EdEmissaoIni, juntos->EdEmissaoFim,
                                 juntos->EdVencimentoIni, juntos->EdVencimentoFim, juntos->EdCobrancaIni, juntos->EdCobrancaFim,
                                 juntos->EdLancadosIni, juntos->EdLancadosFim, juntos->EdAlteradosIni, juntos->EdAlteradosFim,
                                 juntos->CbOrigem, juntos->EdDestino, juntos->EdObservacao, juntos->CbSituacao,
                                 juntos->CbCliente, juntos->BuLocalizar};
    EXPECT_EQ(ordem(juntos->EdTitular, ambos), ambos);
}

// Both searches refuse a range whose end comes before its start, on each
// of their ranges, listing nothing, with the cursor on that end.
TEST_F(TelaPesquisaTitulos, AnInvertedRangeIsRefusedOnEachOfItsFields)
{
    // Collection dates are enabled here, so the collection range is a live filter on both screens;
    // CombinedSearchSharesTheChequeSearchsChoicesAndHidesTheCollectionFilter shows the combined
    // screen hides that panel otherwise.
    bd().executar(u"UPDATE Config SET UsarProximaCobranca = 1"_s);
    titulo(dados(u"Ana"_s, 1000));
    cheque(dados(u"Bia"_s, 2000));
    pes->FormShow();
    juntos->FormShow();
    struct Tela {
        const char *nome;
        std::function<void()> localizar;
        std::function<int()> quantidade;
        std::vector<std::pair<QLineEdit *, QLineEdit *>> campos;
    };
    const Tela telas[] = {
        {"títulos", [&] { pes->BuLocalizarClick(); }, [&] { return pes->quantidade(); },
         {{pes->EdEmissaoIni, pes->EdEmissaoFim}, {pes->EdVencimentoIni, pes->EdVencimentoFim}, {pes->EdCobrancaIni, pes->EdCobrancaFim}}},
        {"cheques e títulos", [&] { juntos->BuLocalizarClick(); }, [&] { return juntos->quantidade(); },
         {{juntos->EdEmissaoIni, juntos->EdEmissaoFim}, {juntos->EdVencimentoIni, juntos->EdVencimentoFim},
          {juntos->EdCobrancaIni, juntos->EdCobrancaFim}, {juntos->EdLancadosIni, juntos->EdLancadosFim},
          {juntos->EdAlteradosIni, juntos->EdAlteradosFim}}},
    };
    // Each date pair is tried alone, on the screen it belongs to, and is cleared afterwards so the
    // next pair starts from an unfiltered search.
    for (const Tela &t : telas) {
        for (const auto &[de, ate] : t.campos) {
            SCOPED_TRACE(std::string(t.nome) + " " + ate->objectName().toStdString());
            t.localizar();
            // A first unfiltered search must list something, so the later zero can only come from
            // the refusal.
            ASSERT_GT(t.quantidade(), 0);
            de->setText(u"02/01/2030"_s);
            // Dates are typed day first, so the end falls one day before the start.
            ate->setText(u"01/01/2030"_s);
            // Earlier messages are dropped so that only the refusal is compared.
            roteiro.limpar();
            t.localizar();
            EXPECT_EQ(roteiro.textos(), QStringList{u"A data final é anterior à data inicial."_s});
            EXPECT_EQ(t.quantidade(), 0);
            EXPECT_EQ(ate->window()->focusWidget(), ate);
            de->clear();
            ate->clear();
        }
    }
}

// ------------------------------------------------------------ the bill search

TEST_F(TelaPesquisaTitulos, BillSearchListsByNameWithTheStoredChargesAndTotals)
{
    // Zilda 20,00, ana 1.500,00 with client 12, ValorJuro 3,00 and ValorFinal 1.503,00, and Érico
    // 150,00. The expected order a, e, z is by name with case and accent not deciding: ana, Érico,
    // Zilda.
    Dados d = dados(u"Zilda"_s, 2000);
    const qint64 z = titulo(d);
    d = dados(u"ana"_s, 150000);
    d.cli = 12, d.juro = 300, d.final = 150300;
    const qint64 a = titulo(d);
    d = dados(u"Érico"_s, 15000);
    const qint64 e = titulo(d);

    // The testers are attached to both grids' source models before the first search, so every
    // reset they go through is checked for model consistency.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testadores;
    for (QTableView *g : {pes->GrPesquisa, pes->GrJuro})
        testadores.push_back(std::make_unique<QAbstractItemModelTester>(pes->ordenacao(g)->proxy()->sourceModel()));
    pes->FormShow();
    for (QPushButton *b : {pes->BuAlterar, pes->BuImprimir, pes->BuExcel})
        EXPECT_FALSE(b->isEnabled());
    pes->BuLocalizarClick();
    EXPECT_EQ(ids(pes->GrPesquisa), (QList<qint64>{a, e, z}));
    EXPECT_EQ(pes->titulo(), u"Relação de Títulos"_s);
    for (QPushButton *b : {pes->BuAlterar, pes->BuImprimir, pes->BuExcel})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(textos(pes->GrPesquisa, u"Valor"_s), (QStringList{u"1.500,00"_s, u"150,00"_s, u"20,00"_s}));
    EXPECT_EQ(textos(pes->GrPesquisa, u"Situação"_s), QStringList(3, u"Pendente"_s));
    // The two bills stored with ValorFinal 0 show 0,00 even though they have a value.
    EXPECT_EQ(textos(pes->GrJuro, u"Valor Final"_s), (QStringList{u"1.503,00"_s, u"0,00"_s, u"0,00"_s}))
        << "the stored values, not recomputed";
    EXPECT_EQ(pes->EdRegistros->text(), u"3"_s);
    // The totals are 1.500,00 + 150,00 + 20,00 = 1.670,00. Interest of 3,00 and a final value of
    // 1.503,00 come only from ana's stored columns.
    EXPECT_EQ(pes->EdTotal->text(), u"R$ 1.670,00"_s);
    EXPECT_EQ(pes->EdTotalJuro->text(), u"R$ 3,00"_s);
    EXPECT_EQ(pes->EdTotalFinal->text(), u"R$ 1.503,00"_s);

    // "Ordenar por" Vencimento searches again at once
    bd().executar(u"UPDATE Titulo SET Vencimento = '2031-01-01 00:00:00' WHERE ID_TIT = :Id"_s, {{u"Id"_s, z}});
    // Changing the order combo searches again without BuLocalizar. Zilda, now due in 2031, leads
    // with the latest due date.
    pes->CbOrdem->setCurrentText(u"Vencimento"_s);
    EXPECT_EQ(ids(pes->GrPesquisa).first(), z);

    // a value that is no amount is said and nothing listed; 150 is exactly 150,00
    pes->EdValor->setText(u"1.000.00"_s);
    pes->BuLocalizarClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"O valor digitado não é válido: 1.000.00"_s});
    // A refused value empties the list and disables printing again.
    EXPECT_EQ(pes->quantidade(), 0);
    EXPECT_FALSE(pes->BuImprimir->isEnabled());
    pes->EdValor->setText(u"150"_s);
    pes->BuLocalizarClick();
    EXPECT_EQ(ids(pes->GrPesquisa), QList<qint64>{e});
    // "150" is read as 150,00, so only Érico matches, and the list title carries the amount.
    EXPECT_EQ(pes->titulo(), u"Relação de Títulos no valor de R$ 150,00"_s);
}

TEST_F(TelaPesquisaTitulos, TheChargesViewIsThereOnlyWhenChargesAreUsed)
{
    // Only UsarCobranca 1 shows the charges tab. Each round first moves to the second tab, to
    // check that FormShow always brings the first tab back.
    for (int cobranca : {0, 1, 2}) {
        SCOPED_TRACE(cobranca);
        bd().executar(u"UPDATE Config SET UsarCobranca = :C"_s, {{u"C"_s, cobranca}});
        pes->PcResultado->setCurrentIndex(1);
        pes->FormShow();
        EXPECT_EQ(pes->PcResultado->currentIndex(), 0);
        EXPECT_EQ(pes->PcResultado->isTabVisible(pes->PcResultado->indexOf(pes->TsJuro)), cobranca == 1);
    }
}

// Typed in the masked field, the CPF finds the bill stored with the same
// punctuation; quotes, % and _ are literal.
TEST_F(TelaPesquisaTitulos, TypedFiltersAreTakenLiterally)
{
    Dados d = dados(u"Com CPF"_s);
    d.cpf = u"529.982.247-25"_s;
    const qint64 comCpf = titulo(d);
    d = dados(u"Sem pontuação"_s);
    d.cpf = u"52998224725"_s;
    titulo(d);
    d = dados(u"D'Ávila 50%"_s);
    d.destino = u"a_b"_s;
    const qint64 avila = titulo(d);
    d = dados(u"D Avila 500"_s);
    d.destino = u"axb"_s;
    titulo(d);

    // The screen is shown so the typed keys pass through the field's input mask, which adds the
    // punctuation.
    pes->show();
    pes->EdCPF->setFocus();
    pes->EdCPF->setCursorPosition(0);
    QTest::keyClicks(pes->EdCPF, u"52998224725"_s);
    EXPECT_EQ(pes->EdCPF->text(), u"529.982.247-25"_s);
    pes->BuLocalizarClick();
    // Only the bill stored as "529.982.247-25" matches; the one stored as plain digits does not.
    EXPECT_EQ(ids(pes->GrPesquisa), QList<qint64>{comCpf});
    pes->EdCPF->clear();

    // Each text matches only "D'Ávila 50%" and not its look-alike. The quote is kept, and
    // "d'ávila" still matches regardless of case. "50%" would also match "D Avila 500" and "a_b"
    // would match "axb" if % and _ acted as wildcards.
    const struct { QLineEdit *campo; const char *texto; } casos[] = {
        {pes->EdTitular, "d'ávila"}, {pes->EdTitular, "50%"}, {pes->EdDestino, "a_b"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        c.campo->setText(QString::fromUtf8(c.texto));
        pes->BuLocalizarClick();
        EXPECT_EQ(ids(pes->GrPesquisa), QList<qint64>{avila});
        c.campo->clear();
    }
    pes->EdDocumento->setText(u"3"_s);
    pes->BuLocalizarClick();
    EXPECT_EQ(ids(pes->GrPesquisa), QList<qint64>{avila}) << "the bill number, exactly";
    EXPECT_EQ(pes->titulo(), u"Relação de Títulos Título Nro 3"_s);
    pes->hide();
}

TEST_F(TelaPesquisaTitulos, BillSearchRemembersItsOwnChoices)
{
    pes->FormShow();
    escolher(pes->CbSituacao, u"Recebido"_s);
    escolher(pes->CbOrigem, u"Loja"_s);
    pes->EdTitular->setText(u"ana"_s);
    pes->EdDocumento->setText(u"12"_s);
    pes->EdVencimentoIni->setText(u"01/05/2030"_s);
    pes->EdVencimentoFim->setText(u"31/05/2030"_s);
    pes->BuLocalizarClick();
    // The choices are stored as codes, not texts: "Loja" is kept as its COD_ORI 2.
    EXPECT_EQ(dm().ini().lerTexto(u"PesquisaTitulo"_s, u"CbSituacao"_s), u"2"_s);
    EXPECT_EQ(dm().ini().lerTexto(u"PesquisaTitulo"_s, u"CbOrigem"_s), u"2"_s);
    EXPECT_FALSE(dm().ini().existeChave(u"Pesquisa"_s, u"CbSituacao"_s)) << "the cheque searches' choices stay theirs";
    pes->done(QDialog::Rejected);

    // The client is written straight into the ini file, to show that a new screen reads it back on
    // FormShow.
    dm().ini().escreverTexto(u"PesquisaTitulo"_s, u"CbCliente"_s, u"13"_s);
    pes = std::make_unique<TFrPesTitulo>();
    pes->FormShow();
    EXPECT_EQ(pes->CbSituacao->currentText(), u"Recebido"_s);
    EXPECT_EQ(pes->CbOrigem->currentText(), u"Loja"_s);
    EXPECT_EQ(pes->CbCliente->currentText(), u"OUTRO"_s);
    EXPECT_EQ(pes->CbCliente->itemText(0), u"Todos"_s);
    // Text filters are not remembered; only the combo choices come back.
    EXPECT_TRUE(pes->EdTitular->text().isEmpty());
    EXPECT_TRUE(pes->EdDocumento->text().isEmpty());
}

TEST_F(TelaPesquisaTitulos, AlterarEditsTheBillAndReturnsToItWhereverItMoved)
{
    // ANA 300,00, BETO 100,00 for client 12, and CARLA 200,00. A header click on Valor sorts
    // ascending, which puts BETO on row 0.
    titulo(dados(u"ANA"_s, 30000));
    Dados d = dados(u"BETO"_s, 10000);
    d.cli = 12;
    const qint64 beto = titulo(d);
    titulo(dados(u"CARLA"_s, 20000));
    pes->FormShow();
    pes->BuLocalizarClick();
    pes->GrPesquisa->horizontalHeader()->sectionClicked(coluna(pes->GrPesquisa, u"Valor"_s));
    pes->GrPesquisa->setCurrentIndex(pes->GrPesquisa->model()->index(0, 0));
    ASSERT_EQ(pes->idAtual(pes->GrPesquisa), beto);

    QString modo;
    // Acts as the user on the bill screen: it records how the screen was called, renames the
    // holder and confirms. The queued yes answers the confirmation that BuOKClick asks for.
    aoExibir = [&](QDialog &t) {
        auto *fr = qobject_cast<TFrTitulo *>(&t);
        if (!fr)
            return int(QDialog::Rejected);
        modo = u"%1/%2/%3/%4/%5"_s.arg(fr->QuemChamou, fr->Cliente, fr->NTitulo, fr->IDTitulo).arg(fr->Tag);
        fr->FormShow();
        EXPECT_EQ(fr->estado(), TFrTitulo::Estado::Editando);
        fr->EdCorrentista->setText(u"ZECA"_s);
        roteiro.responder(true, u"Confirma a alteração?"_s);
        fr->BuOKClick();
        return int(QDialog::Accepted);
    };
    pes->GradeDblClick(pes->GrPesquisa);
    // BETO was the second bill created, so the screen gets number 2, client 12, BETO's id and Tag
    // 2.
    EXPECT_EQ(modo, u"Pesquisa/12/2/%1/2"_s.arg(beto));
    EXPECT_EQ(bd().escalar(u"SELECT Nome FROM Titulo WHERE ID_TIT = :Id"_s, {{u"Id"_s, beto}}).texto(), u"ZECA"_s);
    // After the edit the header sort is gone and the list is searched again in name order, so ZECA
    // moves to the end while the cursor follows the same bill.
    EXPECT_EQ(textos(pes->GrPesquisa, u"Titular"_s), (QStringList{u"ANA"_s, u"CARLA"_s, u"ZECA"_s}))
        << "sort dropped, searched again";
    EXPECT_EQ(pes->idAtual(pes->GrPesquisa), beto);
}

TEST_F(TelaPesquisaTitulos, BillListPrintsWithItsDocumentAndSummary)
{
    // Reading the PDF needs the poppler tools; without them the test is skipped.
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    // mostrado is the document the list should print: the CPF when there is one, otherwise the
    // CNPJ, and nothing when both are empty.
    const struct { const char *nome, *cpf, *cnpj, *mostrado; } casos[] = {
        {"AAA SO CPF", "529.982.247-25", "", "529.982.247-25"},
        {"BBB SO CNPJ", "", "11.222.333/0001-81", "11.222.333/0001-81"},
        {"CCC OS DOIS", "111.444.777-35", "45.997.418/0001-53", "111.444.777-35"},
        {"DDD NENHUM", "", "", ""},
    };
    int n = 0;
    for (const auto &c : casos) {
        Dados d = dados(QString::fromUtf8(c.nome), 123456);
        d.cpf = QString::fromUtf8(c.cpf), d.cnpj = QString::fromUtf8(c.cnpj), d.destino = u"Destino %1"_s.arg(n);
        d.numero = u"77%1"_s.arg(n++);
        titulo(d);
    }
    pes->FormShow();
    pes->EdValor->setText(u"1.234,56"_s);
    pes->BuLocalizarClick();
    ASSERT_EQ(pes->quantidade(), 4);
    // Setting KEVA_GUARDAR_PDF keeps the PDF at that path for inspection; otherwise it goes to the
    // temporary directory.
    const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF")
                                                                          : dir.filePath(u"titulos.pdf"_s);
    ASSERT_TRUE(salvarPrevia(arquivo, [&] { pes->BuImprimirClick(); }));

    const QString texto = pdf::texto(arquivo);
    // Four bills of 1.234,56 give the expected total of 4.938,24.
    for (const char *t : {"Relação de Títulos no valor de R$ 1.234,56", "Correntista", "Destino", "Documento", "CPF/CNPJ",
                          "Situação", "Valor", "Vencimento", "Número de Títulos", "Valor Total", "R$ 4.938,24", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    const QStringList linhas = texto.split(u'\n');
    n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto linha = std::find_if(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(QString::fromUtf8(c.nome)); });
        ASSERT_NE(linha, linhas.end());
        // Each holder's line carries its number (770 to 773 in creation order), its value and the
        // default due date.
        EXPECT_TRUE(linha->contains(u"77%1"_s.arg(n++)) && linha->contains(u"1.234,56"_s) && linha->contains(u"10/05/2030"_s))
            << linha->toStdString();
        // Each non-empty document appears on the line exactly when it is the one shown. The "CCC
        // OS DOIS" line, for instance, holds the CPF but not the CNPJ.
        for (const char *doc : {c.cpf, c.cnpj}) {
            if (*doc) {
                EXPECT_EQ(linha->contains(QString::fromUtf8(doc)), qstrcmp(doc, c.mostrado) == 0) << linha->toStdString();
            }
        }
    }
    // The PDF's Title metadata matches the list title.
    EXPECT_EQ(pdf::info(arquivo).value(u"Title"_s), u"Relação de Títulos no valor de R$ 1.234,56"_s);
}

TEST_F(TelaPesquisaTitulos, BillListGoesToARealSpreadsheet)
{
    // The test is skipped when no unzip executable is found on the path.
    if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
        GTEST_SKIP() << "unzip not installed";
    Dados d = dados(u"BETA"_s, 123450);
    d.juro = 1000, d.final = 124450;
    titulo(d);
    titulo(dados(u"ALFA"_s, 2000));
    pes->FormShow();
    pes->BuLocalizarClick();
    const QString arquivo = planilha([&] { pes->BuExcelClick(); });
    ASSERT_FALSE(arquivo.isEmpty()) << roteiro.textos().join(u" | "_s).toStdString();
    const LeitorXlsx x(arquivo);
    ASSERT_TRUE(x.ok());
    // One header row plus the two bills.
    EXPECT_EQ(x.linhas(), 3);
    const auto colunaDe = colunasXlsx(x);
    for (const char *t : {"Titular", "Título", "Valor", "Valor Final", "Situação"})
        ASSERT_TRUE(colunaDe.contains(QString::fromUtf8(t))) << t;
    // ALFA comes first by name. BETA, created first, holds number "1" on row 3.
    EXPECT_EQ(x.celula(colunaDe[u"Titular"_s] + u"2"_s).valor, u"ALFA"_s);
    EXPECT_EQ(x.celula(colunaDe[u"Título"_s] + u"3"_s).valor, u"1"_s);
    const CelulaXlsx valor = x.celula(colunaDe[u"Valor"_s] + u"3"_s);
    // The value is written as a number cell ("n") rather than as text, so 1.234,50 reads as
    // 1234.5.
    EXPECT_EQ(valor.tipo, u"n"_s);
    EXPECT_DOUBLE_EQ(valor.valor.toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(x.celula(colunaDe[u"Valor Final"_s] + u"3"_s).valor.toDouble(), 1244.5);
    // The export leaves the grid's cursor on its last row, row 1.
    EXPECT_EQ(pes->GrPesquisa->currentIndex().row(), 1) << "the list stands on its last row";
}

// ------------------------------------------------------------ cheques and bills

TEST_F(TelaPesquisaTitulos, AnAgencyFilterListsItsChequesAndEveryBill)
{
    // c1 is 150,00 at agency 1234 due 10/05/2030, and c2 is 150,00 at agency 9999 due 01/06/2030.
    // t1 is 150,00 due 20/05/2030 and t2 is 150,01 due 01/05/2030. Newest first, that gives c2,
    // t1, c1, t2, totalling 600,01.
    Dados d = dados(u"Cheque da agência"_s, 15000);
    const qint64 c1 = cheque(d);
    d = dados(u"Cheque de outra"_s, 15000);
    d.agencia = u"9999"_s;
    d.vencimento = QDate(2030, 6, 1);
    const qint64 c2 = cheque(d);
    d = dados(u"Título"_s, 15000);
    d.vencimento = QDate(2030, 5, 20);
    const qint64 t1 = titulo(d);
    d = dados(u"Título caro"_s, 15001);
    d.vencimento = QDate(2030, 5, 1);
    const qint64 t2 = titulo(d);

    QAbstractItemModelTester testador(juntos->ordenacao()->proxy()->sourceModel());
    juntos->FormShow();
    juntos->BuLocalizarClick();
    EXPECT_EQ(chaves(), (QStringList{u"C%1"_s.arg(c2), u"T%1"_s.arg(t1), u"C%1"_s.arg(c1), u"T%1"_s.arg(t2)}))
        << "newest due date first";
    EXPECT_EQ(textos(juntos->GrPesquisa, u"T"_s), (QStringList{u"C"_s, u"T"_s, u"C"_s, u"T"_s}));
    // Bills have no account, so their Conta cells are empty.
    EXPECT_EQ(textos(juntos->GrPesquisa, u"Conta"_s), (QStringList{u"5555"_s, QString(), u"5555"_s, QString()}));
    EXPECT_EQ(juntos->EdRegistros->text(), u"4"_s);
    EXPECT_EQ(juntos->EdTotal->text(), u"R$ 600,01"_s);

    // The agency filter drops c2 only: bills have no agency and are all kept.
    juntos->EdAgencia->setText(u"1234"_s);
    juntos->BuLocalizarClick();
    EXPECT_EQ(chaves(), (QStringList{u"T%1"_s.arg(t1), u"C%1"_s.arg(c1), u"T%1"_s.arg(t2)}));
    EXPECT_EQ(juntos->titulo(), u"Relação de Cheques Agência Nro 1234"_s);

    juntos->EdAgencia->clear();
    // 150,00 must match exactly on both tables, so t2 at 150,01 is the only row left out.
    juntos->EdValor->setText(u"150,00"_s);
    juntos->BuLocalizarClick();
    EXPECT_EQ(chaves(), (QStringList{u"C%1"_s.arg(c2), u"T%1"_s.arg(t1), u"C%1"_s.arg(c1)})) << "exactly 150,00 on both";

    // title clicks: ascending, then descending on the same column
    juntos->GrPesquisa->horizontalHeader()->sectionClicked(coluna(juntos->GrPesquisa, u"Titular"_s));
    EXPECT_EQ(textos(juntos->GrPesquisa, u"Titular"_s).first(), u"Cheque da agência"_s);
    juntos->GrPesquisa->horizontalHeader()->sectionClicked(coluna(juntos->GrPesquisa, u"Titular"_s));
    EXPECT_EQ(textos(juntos->GrPesquisa, u"Titular"_s).first(), u"Título"_s);
}

TEST_F(TelaPesquisaTitulos, CombinedSearchSharesTheChequeSearchsChoicesAndHidesTheCollectionFilter)
{
    // The collection panel is shown only while UsarProximaCobranca is 1.
    for (int proxima : {0, 1}) {
        bd().executar(u"UPDATE Config SET UsarProximaCobranca = :P"_s, {{u"P"_s, proxima}});
        juntos->FormShow();
        EXPECT_EQ(!juntos->PnCobranca->isHidden(), proxima == 1);
    }
    escolher(juntos->CbSituacao, u"Devolvido"_s);
    juntos->EdConta->setText(u"5555"_s);
    juntos->BuLocalizarClick();
    juntos->done(QDialog::Rejected);
    // The plain cheque search reads the situation chosen on the combined screen, since both keep
    // their choices in one section.
    TFrPesCheque cheques;
    cheques.FormShow();
    EXPECT_EQ(cheques.CbSituacao->currentText(), u"Devolvido"_s) << "one section for both";
    juntos->FormShow();
    EXPECT_EQ(juntos->CbSituacao->currentText(), u"Devolvido"_s);
    // Reopened, the screen keeps the situation but not the typed account.
    EXPECT_TRUE(juntos->EdConta->text().isEmpty());
}

// A cheque and a bill with the same id: after editing the bill the cursor is
// back on the bill, not on the cheque that comes first.
TEST_F(TelaPesquisaTitulos, AlterarReturnsToTheEditedRowEvenWhenAChequeSharesItsId)
{
    // The cheque and the bill are each the first row of their table, which gives them the same id.
    // The cheque is due later, so it is listed first and the bill sits on row 1.
    Dados d = dados(u"Cheque"_s);
    d.cli = 13;
    d.vencimento = QDate(2030, 6, 1);
    const qint64 c = cheque(d);
    d = dados(u"Título"_s);
    d.cli = 12;
    d.numero = u"4321"_s;
    const qint64 t = titulo(d);
    ASSERT_EQ(c, t) << "the fixture gives both the same id";
    juntos->FormShow();
    juntos->BuLocalizarClick();
    juntos->GrPesquisa->setCurrentIndex(juntos->GrPesquisa->model()->index(1, 0));
    ASSERT_EQ(juntos->chaveAtual().tela, u"T"_s);

    QString modo;
    // A bill is edited and confirmed; a cheque is only recorded. Both are reported as accepted.
    aoExibir = [&](QDialog &tela) {
        if (auto *fr = qobject_cast<TFrTitulo *>(&tela)) {
            modo = u"T %1/%2/%3/%4/%5"_s.arg(fr->QuemChamou, fr->Cliente, fr->NTitulo, fr->IDTitulo).arg(fr->Tag);
            fr->FormShow();
            fr->EdCorrentista->setText(u"Título alterado"_s);
            roteiro.responder(true, u"Confirma a alteração?"_s);
            fr->BuOKClick();
        } else if (auto *fr = qobject_cast<TFrCheque *>(&tela)) {
            modo = u"C %1/%2/%3/%4"_s.arg(fr->QuemChamou, fr->Cliente, fr->IDCheque).arg(fr->Tag);
        }
        return int(QDialog::Accepted);
    };
    juntos->GrPesquisaDblClick();
    EXPECT_EQ(modo, u"T Pesquisa/12/4321/%1/2"_s.arg(t));
    // The cheque still comes first and the bill shows its new holder, yet the cursor is on the
    // bill's key and not on the cheque with the same id.
    EXPECT_EQ(textos(juntos->GrPesquisa, u"Titular"_s), (QStringList{u"Cheque"_s, u"Título alterado"_s}));
    EXPECT_EQ(juntos->chaveAtual(), (TFrPesChequeTitulos::Chave{u"T"_s, t}));

    juntos->GrPesquisa->setCurrentIndex(juntos->GrPesquisa->model()->index(0, 0));
    // BuAlterarClick on row 0 opens the cheque screen for client 13 and leaves the cursor on that
    // cheque.
    juntos->BuAlterarClick();
    EXPECT_EQ(modo, u"C Pesquisa/13/%1/2"_s.arg(c));
    EXPECT_EQ(juntos->chaveAtual(), (TFrPesChequeTitulos::Chave{u"C"_s, c}));
}

TEST_F(TelaPesquisaTitulos, NewChequeAndNewBillOpenForTheChosenClient)
{
    const struct { const char *cliente; bool titulo; QString esperado; } casos[] = {
        {"CLIENTE DOZE", false, u"TFrCheque PesquisaChequeNovo/12/0"_s},
        {"Todos", false, u"TFrCheque Menu//0"_s},
        {"CLIENTE DOZE", true, u"TFrTitulo Cliente/12/0"_s},
        {"Todos", true, u"TFrTitulo Menu//0"_s},
    };
    juntos->FormShow();
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        escolher(juntos->CbCliente, QString::fromUtf8(c.cliente));
        QString modo;
        aoExibir = [&](QDialog &t) {
            if (auto *fr = qobject_cast<TFrTitulo *>(&t))
                modo = u"TFrTitulo %1/%2/%3"_s.arg(fr->QuemChamou, fr->Cliente).arg(fr->Tag);
            else if (auto *fr = qobject_cast<TFrCheque *>(&t))
                modo = u"TFrCheque %1/%2/%3"_s.arg(fr->QuemChamou, fr->Cliente).arg(fr->Tag);
            Dados d = dados(u"Novo"_s);
            d.cli = 12;
            c.titulo ? titulo(d) : cheque(d); // what the user entered meanwhile
            ++n;
            return int(QDialog::Rejected);
        };
        c.titulo ? juntos->BuNovoTituloClick() : juntos->BuNovoChequeClick();
        EXPECT_EQ(modo, c.esperado);
        EXPECT_EQ(juntos->quantidade(), n) << "searched again";
    }
}

TEST_F(TelaPesquisaTitulos, CombinedListPrintsAndGoesToARealSpreadsheet)
{
    // The cheque is 1.234,56 with a CPF, due on the default 10/05/2030. The bill is 1.000,00 with
    // a CNPJ, number 888, due 11/05/2030. That puts the bill first and gives a total of 2.234,56.
    Dados d = dados(u"AAA CHEQUE"_s, 123456);
    d.cpf = u"529.982.247-25"_s;
    cheque(d);
    d = dados(u"BBB TITULO"_s, 100000);
    d.cnpj = u"11.222.333/0001-81"_s;
    d.numero = u"888"_s;
    d.vencimento = QDate(2030, 5, 11);
    titulo(d);
    juntos->FormShow();
    juntos->BuLocalizarClick();
    ASSERT_EQ(juntos->quantidade(), 2);

    // The PDF part runs only when the PDF tools are present and the spreadsheet part only when
    // unzip is found. Neither absence skips the test.
    if (pdf::ferramentasPresentes()) {
        const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF2") ? qEnvironmentVariable("KEVA_GUARDAR_PDF2")
                                                                               : dir.filePath(u"juntos.pdf"_s);
        ASSERT_TRUE(salvarPrevia(arquivo, [&] { juntos->BuImprimirClick(); }));
        const QString texto = pdf::texto(arquivo);
        for (const char *t : {"Relação de Cheques", "Agência", "Ban", "Cheque", "Conta", "CPF/CNPJ", "Número de Cheques",
                              "Valor Total", "R$ 2.234,56"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
        const QStringList linhas = texto.split(u'\n');
        const auto linha = [&](const char *nome) {
            const auto i = std::find_if(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(QString::fromUtf8(nome)); });
            return i == linhas.end() ? QString() : *i;
        };
        // The cheque's line shows its agency 1234 and its CPF; the bill's line shows its number
        // and its CNPJ.
        EXPECT_TRUE(linha("AAA CHEQUE").contains(u"1234"_s) && linha("AAA CHEQUE").contains(u"529.982.247-25"_s));
        EXPECT_TRUE(linha("BBB TITULO").contains(u"888"_s) && linha("BBB TITULO").contains(u"11.222.333/0001-81"_s))
            << linha("BBB TITULO").toStdString();
    }

    if (!QStandardPaths::findExecutable(u"unzip"_s).isEmpty()) {
        const QString arquivo = planilha([&] { juntos->BuExcelClick(); });
        ASSERT_FALSE(arquivo.isEmpty()) << roteiro.textos().join(u" | "_s).toStdString();
        const LeitorXlsx x(arquivo);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.linhas(), 3);
        const auto colunaDe = colunasXlsx(x);
        for (const char *t : {"T", "Titular", "Número", "Valor", "Nome do Cliente"})
            ASSERT_TRUE(colunaDe.contains(QString::fromUtf8(t))) << t;
        // Row 2 is the bill, due later and listed first; row 3 is the cheque, whose value is a
        // number.
        EXPECT_EQ(x.celula(colunaDe[u"T"_s] + u"2"_s).valor, u"T"_s);
        EXPECT_EQ(x.celula(colunaDe[u"Número"_s] + u"2"_s).valor, u"888"_s);
        EXPECT_EQ(x.celula(colunaDe[u"T"_s] + u"3"_s).valor, u"C"_s);
        EXPECT_DOUBLE_EQ(x.celula(colunaDe[u"Valor"_s] + u"3"_s).valor.toDouble(), 1234.56);
    }
}

// This test uses no fixture. It checks that both menu actions stay disabled until ligarComandos
// connects them, and that triggering them opens the two searches, in order, through a local
// registry that rejects each one.
TEST(ComandoPesquisaTitulos, TheMenuActionsOpenTheSearches)
{
    teste::BancoApp app;
    TFrMenu menu(TFrMenu::Ganchos{});
    for (const char *acao : {"AcPesTitulos", "AcPesquisaChequesTitulos"})
        ASSERT_FALSE(menu.acao(acao)->isEnabled()) << acao;
    ligarComandos(menu);
    RegistroTelasLocal registro;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        vistas << t.objectName();
        return int(QDialog::Rejected);
    });
    for (const char *acao : {"AcPesTitulos", "AcPesquisaChequesTitulos"}) {
        ASSERT_TRUE(menu.acao(acao)->isEnabled()) << acao;
        menu.acao(acao)->trigger();
    }
    EXPECT_EQ(vistas, (QStringList{u"TFrPesTitulo"_s, u"TFrPesChequeTitulos"_s}));
    // These static hooks are set back to null so later tests start without them.
    TFrCliente::AbrirCheques = nullptr;
    TFrPesCheque::AbrirDesconto = nullptr;
}
