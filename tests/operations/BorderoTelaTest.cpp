// The borderô register and cash screens, driven through their handlers with
// the dialogs answered by script, and the printed form read back from PDF.
#include "operations/TFrCadBordero.h"
#include "operations/TFrCaixaBordero.h"

#include "../report/PdfTexto.h"
#include "../report/PreviaPdf.h"
#include "../support/BancoApp.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "operations/FormularioBordero.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;

// Lets gtest show QString values as quoted text in failure messages instead of as raw bytes.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The question the screens ask before changing a borderô; scripted answers name it so a different
// question fails the test.
const QString Confirma = QStringLiteral("Confirma a alteração?");

// Parses money text. value() throws on text that does not parse, so a typo in a test fails loudly.
Money m(const char *texto) { return Money::parse(QString::fromLatin1(texto)).value(); }

class BorderoTela : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = QStringLiteral("1");
        // Every screen shown through the registry is recorded by object name and reports Rejected.
        // A register screen also records its Tag, is shown, and then runs noCadastro when one is
        // set.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            if (auto *c = qobject_cast<TFrCadBordero *>(&t)) {
                tagsCadastro << c->Tag;
                c->FormShow();
                if (noCadastro)
                    noCadastro(*c);
            }
            return int(QDialog::Rejected);
        });
    }

    // Inserts a cheque from a fixed bank, agency and account, with situation 1 unless given, and
    // returns its new ID.
    qint64 cheque(const char *numero, QDate vencimento, const char *valor, int sit = 1)
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Nome, Vencimento, Valor, cod_sit, COD_ORI) "
                                     "VALUES ('341', '1234', '55667', :N, 'Ana', :V, :Valor, :S, 1)"),
                      Parametros()
                          .set(QStringLiteral("N"), QString::fromLatin1(numero))
                          .set(QStringLiteral("V"), vencimento)
                          .set(QStringLiteral("Valor"), m(valor))
                          .set(QStringLiteral("S"), sit));
        return bd().ultimoIdInserido();
    }
    // Saves borderô cod with fixed data, dated 3 July 2023, and the description
    // bordero::descricaoProposta gives for that number.
    void bordero(int cod)
    {
        bordero::Dados d;
        d.cod = cod;
        d.descricao = bordero::descricaoProposta(cod);
        d.tac = 1;
        d.cidade = QStringLiteral("Fortaleza");
        d.agencia = QStringLiteral("0919");
        d.operacao = QStringLiteral("734");
        d.cedente = QStringLiteral("00012345");
        d.cedenteDV = QStringLiteral("6");
        d.carteira = QStringLiteral("SR");
        d.titulo = QStringLiteral("CHQ");
        d.devedor = QStringLiteral("Comércio Ávila Ltda");
        d.responsavel = QStringLiteral("Maria Ávila");
        d.cnpj = QStringLiteral("11.222.333/0001-81");
        d.taxas[0] = m("1,85"); // T06M
        d.taxas[1] = m("24,60"); // T06A
        d.taxas[8] = m("3,10"); // T121M
        d.dtMov = QDate(2023, 7, 3);
        bordero::gravar(bd(), d, true);
    }
    int situacao(qint64 id)
    {
        return int(bd().escalar(QStringLiteral("SELECT cod_sit FROM Cheque WHERE ID = :I"), {{QStringLiteral("I"), id}}).inteiro());
    }
    // Runs a query that yields one integer, such as a count.
    qint64 contar(const char *sql) { return bd().escalar(QString::fromLatin1(sql)).inteiro(); }
    // The ASSERT ends only this helper, so the test goes on with the combo box unchanged; the
    // failure is still reported.
    void escolher(QComboBox *c, const char *texto)
    {
        const int i = c->findText(QString::fromUtf8(texto));
        ASSERT_GE(i, 0) << texto;
        c->setCurrentIndex(i);
    }
    // Runs imprimir and saves the previewed report to arquivo through this fixture's dialog
    // script.
    bool salvarPrevia(const QString &arquivo, const std::function<void()> &imprimir)
    {
        return ::salvarPrevia(roteiro, arquivo, imprimir);
    }

    RegistroTelasLocal registro;
    DialogosRoteiro roteiro;
    QStringList exibidas;
    // Tag of each register screen shown, in the order they were shown.
    QList<int> tagsCadastro;
    // Optional action run on each register screen after it is shown, for example filling and
    // saving it.
    std::function<void(TFrCadBordero &)> noCadastro;
};

// No borderô yet: the number field proposes 1; leaving it opens the register
// for a new one, which proposes 1, "Borderô 001" and today.
// A due-date range whose end comes before its start lists nothing.
TEST_F(BorderoTela, AnInvertedRangeListsNothing)
{
    bordero(5);
    cheque("000001", hoje(), "100,00");
    TFrCaixaBordero t;
    t.FormShow();
    // An end date a day before the start is refused with a message and lists nothing. The same day
    // for both lists the one cheque due today.
    const struct { QDate de, ate; bool recusa; } casos[] = {
        {hoje(), hoje().addDays(-1), true}, {hoje(), hoje(), false}};
    for (const auto &c : casos) {
        t.DtIni->setDate(c.de);
        t.DtFim->setDate(c.ate);
        // The script is cleared so that only this listing's messages are checked.
        roteiro.limpar();
        t.BuListarClick();
        EXPECT_EQ(roteiro.textos().contains(QStringLiteral("A data final é anterior à data inicial.")), c.recusa);
        EXPECT_EQ(t.pendentes().size(), c.recusa ? 0u : 1u);
    }
}

TEST_F(BorderoTela, TheFirstBorderoEver)
{
    QString proposta;
    // Records what the new register proposes, then saves it.
    noCadastro = [&](TFrCadBordero &c) {
        proposta = c.EdCod->text() + u'|' + c.EdDesc->text() + u'|' + c.EdDtMov->text() + u'|' + c.BuOK->text();
        c.BuOKClick();
    };
    TFrCaixaBordero t;
    t.FormShow();
    // With no borderô saved, the number field proposes 1 and nothing is shown until the field is
    // left.
    EXPECT_EQ(t.EdCodBordero->text(), QStringLiteral("1"));
    EXPECT_TRUE(exibidas.isEmpty());
    // Leaving the field with a number that does not exist opens the register with Tag 0, a new
    // borderô.
    t.EdCodBorderoExit();
    EXPECT_EQ(tagsCadastro, QList<int>{0});
    EXPECT_EQ(proposta, QStringLiteral("1|Borderô 001|") + formatarData(hoje()) + QStringLiteral("|&Incluir"));
    EXPECT_TRUE(bordero::existe(bd(), 1));
    EXPECT_EQ(t.EdCodBordero->text(), QStringLiteral("1"));
    EXPECT_EQ(t.EdDescBordero->text(), QStringLiteral("Borderô 001 - ") + formatarData(hoje()));
    EXPECT_TRUE(t.BuEditar->isEnabled());
}

// The register closed without saving: the cash screen keeps the number,
// shows no borderô and does not open the register again by itself.
TEST_F(BorderoTela, ClosingTheRegisterWithoutSavingOpensItOnce)
{
    bordero(5);
    TFrCaixaBordero t;
    t.FormShow();
    EXPECT_EQ(t.EdCodBordero->text(), QStringLiteral("5"));
    // The unknown number 1234 opens the register; closing it unsaved puts back 5, the latest
    // borderô.
    t.EdCodBordero->setText(QStringLiteral("1234"));
    t.EdCodBorderoExit();
    EXPECT_EQ(exibidas, QStringList{QStringLiteral("TFrCadBordero")});
    EXPECT_EQ(t.EdCodBordero->text(), QStringLiteral("5"));
    EXPECT_EQ(t.EdDescBordero->text(), QStringLiteral("Borderô 005 - 03/07/2023"));

    // A known number opens nothing on leaving the field. Only Editar opens the register, with that
    // number as its Tag.
    t.EdCodBordero->setText(QStringLiteral("5"));
    t.EdCodBorderoExit();
    t.BuEditarClick();
    EXPECT_EQ(tagsCadastro, (QList<int>{0, 5}));
    EXPECT_EQ(t.EdCodBordero->text(), QStringLiteral("5")) << "the latest number; nothing returned";
    EXPECT_TRUE(t.BuEditar->isEnabled());
}

TEST_F(BorderoTela, TheRegisterSavesChangesAndRefusesWhatItMust)
{
    bordero(1);
    TFrCadBordero c;
    // Tag 0 opens a new borderô. It proposes the next number, 2, and copies the fields of borderô
    // 1.
    c.Tag = 0;
    c.FormShow();
    EXPECT_EQ(c.EdCod->text(), QStringLiteral("2"));
    EXPECT_EQ(c.EdCidade->text(), QStringLiteral("Fortaleza")) << "copied from borderô 1";
    EXPECT_EQ(c.EdTaxa[0]->text(), QStringLiteral("1,85"));
    EXPECT_FALSE(c.BuExcluir->isEnabled());

    // A description of only blanks counts as missing.
    c.EdDesc->setText(QStringLiteral("   "));
    c.BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Falta preencher alguns campos!"));
    EXPECT_FALSE(bordero::existe(bd(), 2));

    c.EdDesc->setText(QStringLiteral("Segundo"));
    // "12,3,4" has two decimal commas and is refused before anything is saved.
    c.EdTaxa[1]->setText(QStringLiteral("12,3,4"));
    c.BuOKClick();
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(QStringLiteral("O valor digitado não é válido"))) << roteiro.ultimo().texto.toStdString();
    EXPECT_FALSE(bordero::existe(bd(), 2));
    c.EdTaxa[1]->setText(QStringLiteral("30,5"));
    // "30,5" is saved as 30,50, and CodRetorno gives back the number saved.
    c.BuOKClick();
    EXPECT_EQ(c.CodRetorno, QStringLiteral("2"));
    EXPECT_EQ(bordero::ler(bd(), 2)->taxas[1], m("30,50"));

    // an existing one: No closes without saving, Yes saves
    c.Tag = 2;
    c.FormShow();
    EXPECT_EQ(c.BuOK->text(), QStringLiteral("&Alterar"));
    EXPECT_TRUE(c.CodRetorno.isEmpty()) << "an opening with a number clears it";
    c.EdCidade->setText(QStringLiteral("Sobral"));
    // Answers No to the confirmation, so the change to Sobral is not written.
    roteiro.responder(false, Confirma);
    c.BuOKClick();
    EXPECT_EQ(bordero::ler(bd(), 2)->cidade, QStringLiteral("Fortaleza"));
    c.FormShow();
    c.EdCidade->setText(QStringLiteral("Sobral"));
    roteiro.responder(true, Confirma);
    c.BuOKClick();
    EXPECT_EQ(bordero::ler(bd(), 2)->cidade, QStringLiteral("Sobral"));
    EXPECT_EQ(c.CodRetorno, QStringLiteral("2"));

    // a borderô with cheques is not deleted: the database's error is shown
    const qint64 a = cheque("000001", hoje(), "10,00");
    // Linking a cheque to borderô 2 makes the database refuse its deletion.
    bd().executar(QStringLiteral("INSERT INTO BorderoDet (COD_BOR, ID_CHEQUE) VALUES (2, :I)"), {{QStringLiteral("I"), a}});
    c.FormShow();
    roteiro.responder(true, QStringLiteral("Confirma a exclusão do registro?"));
    c.BuExcluirClick();
    // The refusal is shown as an error message.
    EXPECT_EQ(roteiro.ultimo().tipo, TipoDialogo::Mensagem);
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_TRUE(bordero::existe(bd(), 2));
    bd().executar(QStringLiteral("DELETE FROM BorderoDet"));
    roteiro.responder(true, QStringLiteral("Confirma a exclusão do registro?"));
    c.BuExcluirClick();
    EXPECT_FALSE(bordero::existe(bd(), 2));
    EXPECT_EQ(c.EdCod->text(), QStringLiteral("2")) << "the next number proposed again";
    // Every scripted answer was used.
    EXPECT_EQ(roteiro.respostasSobrando(), 0);
}

TEST_F(BorderoTela, DescontarChecksBeforeWriting)
{
    const qint64 a = cheque("000001", hoje(), "10,00");
    TFrCaixaBordero t;
    t.FormShow();
    t.EdCodBordero->setText(QStringLiteral("9")); // typed, never saved
    t.BuListarClick();
    t.BuIncluirTodosClick();
    ASSERT_TRUE(t.BuDescontar->isEnabled());

    // Without a destination, Descontar only asks for one.
    t.BuDescontarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("Informe o Destino dos Cheques"));
    EXPECT_EQ(roteiro.ultimo().titulo, QStringLiteral("Depósito"));
    // The blanks around the destination are trimmed, as the later check shows.
    t.EdDestino->setText(QStringLiteral("  Caixa  "));
    // Pendente is also the situation the cheques were listed in, so this destination is refused.
    escolher(t.CbSituacaoDestino, "Pendente");
    t.BuDescontarClick();
    EXPECT_EQ(roteiro.ultimo().texto, QStringLiteral("A situação de Destino tem que ser\ndiferente da situação de origem"));
    EXPECT_EQ(t.EdDestino->text(), QStringLiteral("Caixa"));
    escolher(t.CbSituacaoDestino, "Recebido");
    t.BuDescontarClick(); // no question asked: the borderô does not exist
    EXPECT_EQ(roteiro.ultimo().texto, bordero::mensagemInexistente(9));
    // Nothing is written: the cheque keeps situation 1, no log or link is made, and the batch
    // stays on screen.
    EXPECT_EQ(situacao(a), 1);
    EXPECT_EQ(contar("SELECT Count(*) FROM LogCheque"), 0);
    EXPECT_EQ(contar("SELECT Count(*) FROM BorderoDet"), 0);
    EXPECT_EQ(t.lote().size(), 1u);
}

// The cash screen's list is older than another screen's deposit of one of
// its cheques: that one is left out (not moved, not linked) and named.
TEST_F(BorderoTela, AChequeMovedSinceTheListingIsLeftOutAndNamed)
{
    bordero(1);
    const qint64 a = cheque("000001", hoje(), "10,00"), b = cheque("000002", hoje(), "20,00");
    TFrCaixaBordero t;
    t.FormShow();
    t.EdCodBordero->setText(QStringLiteral("1"));
    t.BuListarClick();
    t.BuIncluirTodosClick();
    t.EdDestino->setText(QStringLiteral("Caixa"));
    escolher(t.CbSituacaoDestino, "Recebido");
    // Another path deposits cheque a alone into situation 3 while the cash screen still lists it
    // as pending.
    deposito::Lista soA = deposito::listar(bd(), deposito::Filtro{.codSit = 1, .codOri = 0});
    std::erase_if(soA, [&](const deposito::LinhaDeposito &l) { return l.id != a; });
    ASSERT_EQ(deposito::depositar(dm(), soA, QStringLiteral("Banco"), 3, std::nullopt, agora()).depositados, 1);
    roteiro.responder(true, Confirma);
    QTemporaryDir dir;
    // Only b is discounted and printed. The message names a and why it was left out.
    EXPECT_TRUE(salvarPrevia(dir.filePath(QStringLiteral("b.pdf")), [&] { t.BuDescontarClick(); }));
    EXPECT_TRUE(roteiro.textos().join(u'|').contains(QStringLiteral(
        "Cheque 000001 - Banco 341, Agência 1234, Conta 55667 - R$ 10,00: movido por outra estação")))
        << roteiro.textos().join(u'|').toStdString();
    // a keeps the situation the deposit gave it, and b moves to 2 and is the only one linked.
    EXPECT_EQ(situacao(a), 3);
    EXPECT_EQ(situacao(b), 2);
    EXPECT_EQ(contar("SELECT Count(*) FROM BorderoDet"), 1);
}

// The whole road: the batch is discounted and linked, the form is printed
// with its totals recomputed, and printing again from the register alone
// recomputes them too.
TEST_F(BorderoTela, DiscountingPrintsTheBorderoForm)
{
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "pdftotext/pdfinfo missing";
    bordero(1);
    // A stale count of 40 and total of 9,99 are set so the test can show both are recomputed on
    // discount.
    bd().executar(QStringLiteral("UPDATE Bordero SET NCheque = 40, ValorTotal = :V"), {{QStringLiteral("V"), m("9,99")}});
    const qint64 a = cheque("000731", hoje().addDays(-2), "1.000,25");
    const qint64 b = cheque("000730", hoje().addDays(-5), "250,50");
    const qint64 c = cheque("000732", hoje().addDays(-1), "77,00");
    TFrCaixaBordero t;
    t.FormShow();
    ASSERT_EQ(t.EdCodBordero->text(), QStringLiteral("1"));
    t.EdCodBorderoExit();
    EXPECT_TRUE(exibidas.isEmpty());
    t.BuListarClick();
    EXPECT_EQ(t.GbPendentes->title(), QStringLiteral("Cheques na Situação: Pendente"));
    t.BuIncluirTodosClick();
    // The list is ordered by due date, so b (-5 days), a (-2) and c (-1) take rows 0, 1 and 2.
    t.GrDescontar->setCurrentIndex(t.GrDescontar->model()->index(2, 0)); // c, the latest due
    t.BuExcluirClick();
    // The total is 1.000,25 + 250,50 = 1.250,75.
    EXPECT_EQ(t.EdTotalDescontar->text(), QStringLiteral("R$ 1.250,75"));
    t.EdDestino->setText(QStringLiteral("Caixa Econômica"));

    QTemporaryDir dir;
    // Setting KEVA_GUARDAR_PDF keeps the printed form at that path for inspection.
    const QString arquivo = qEnvironmentVariableIsSet("KEVA_GUARDAR_PDF") ? qEnvironmentVariable("KEVA_GUARDAR_PDF") : dir.filePath("bordero.pdf");
    roteiro.responder(true, Confirma);
    EXPECT_TRUE(salvarPrevia(arquivo, [&] { t.BuDescontarClick(); }));
    EXPECT_EQ(situacao(a), 2);
    EXPECT_EQ(situacao(b), 2);
    EXPECT_EQ(situacao(c), 1);
    EXPECT_EQ(contar("SELECT Count(*) FROM BorderoDet WHERE COD_BOR = 1"), 2);
    // The count and total are recomputed from the two linked cheques, replacing the stale 40 and
    // 9,99.
    EXPECT_EQ(contar("SELECT NCheque FROM Bordero"), 2);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT ValorTotal FROM Bordero")).dinheiro(), m("1.250,75"));
    // The list is read again after the discount, and c is still pending.
    EXPECT_EQ(t.pendentes().size(), 1u) << "listed again";
    EXPECT_TRUE(t.lote().empty());

    // pdftotext gives the "fi" ligature as one character
    const QString texto = pdf::texto(arquivo).replace(QChar(0xFB01), QStringLiteral("fi"));
    // Compares after collapsing whitespace, so a phrase split across PDF lines still matches.
    const auto tem = [&](const char *s) { return texto.simplified().contains(QString::fromUtf8(s)); };
    for (const char *s : {"Borderô de Desconto - Cheque Pré-Datado", "Grau de sigilo: #00",
                          "A DEVEDORA/MUTUÁRIA, abaixo identificada, cede à Caixa Econômica Federal, Agência Fortaleza, como objeto",
                          "Dados da DEVEDORA/MUTUÁRIA", "Código do Cedente", "00012345", "03/07/2023",
                          "TAC - TARIFA DE INCLUSÃO DO BORDERÔ", "1 - Cobra a TAC do Borderô",
                          "2 - Cobra a TAC de forma progressiva durante a semana", "Taxa de Juros por Prazo (dias)",
                          "06 a 30 1,85 24,60", "121 a 150 3,10", "91 a 120", "Protesto", "1 - Com", "2 - Sem",
                          "Quantidade de Cheques 2", "Valor total do Borderô R$ 1.250,75", "Comércio Ávila Ltda",
                          "11.222.333/0001-81", "Operação de Desconto", "Relação de Cheques para Desconto:",
                          "Banco Agência Nº da Conta Nº Cheque Vencimento Valor", "Total R$ 1.250,75",
                          "Fortaleza - segunda-feira, 03 de julho de 2023.",
                          "Assinatura do representante da Devedora/Mutuária", "Maria Ávila",
                          "Assinatura, sob carimbo, do Gerente", "CAIXA ECÔNOMICA FEDERAL", "Testemunhas",
                          "Nome:______", "CPF:______", "Página 1 de 1"})
        EXPECT_TRUE(tem(s)) << s;
    // Clause numbers are checked on the raw text, where their trailing blank survives.
    for (const char *clausula : {"1. ", "2. ", "3. ", "4. ", "4.1. ", "4.2. ", "5. "})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(clausula))) << clausula;
    // the lines by due date: b before a, c not on the form
    const QString linhaB = QStringLiteral("341 1234 55667 000730 ") + formatarData(hoje().addDays(-5)) + QStringLiteral(" R$ 250,50");
    const QString linhaA = QStringLiteral("341 1234 55667 000731 ") + formatarData(hoje().addDays(-2)) + QStringLiteral(" R$ 1.000,25");
    // The line of b, due earlier, comes before the line of a.
    EXPECT_LT(texto.simplified().indexOf(linhaB), texto.simplified().indexOf(linhaA));
    EXPECT_GE(texto.simplified().indexOf(linhaB), 0) << texto.toStdString();
    EXPECT_FALSE(tem("000732"));
    // The PDF's Title metadata is the borderô number.
    EXPECT_EQ(pdf::info(arquivo).value(QStringLiteral("Title")), QStringLiteral("1"));

    // printing from the register alone recomputes the totals as well
    bd().executar(QStringLiteral("UPDATE Bordero SET NCheque = 0"));
    // Unlinking a and zeroing the count leaves only b. Printing from the register recomputes the
    // count as 1 and the total as 250,50.
    bd().executar(QStringLiteral("DELETE FROM BorderoDet WHERE ID_CHEQUE = :I"), {{QStringLiteral("I"), a}});
    TFrCadBordero cad;
    cad.Tag = 1;
    cad.FormShow();
    ASSERT_TRUE(cad.BuImprimir->isEnabled());
    EXPECT_TRUE(salvarPrevia(arquivo, [&] { cad.BuImprimirClick(); }));
    EXPECT_EQ(contar("SELECT NCheque FROM Bordero"), 1);
    EXPECT_TRUE(pdf::texto(arquivo).simplified().contains(QStringLiteral("Valor total do Borderô R$ 250,50")));
}

TEST(BorderoLocal, ThePlaceAndDateLine)
{
    // The city, then the weekday and the date in Portuguese, with a two-digit day and a closing
    // period.
    EXPECT_EQ(bordero::localEData(QStringLiteral("Fortaleza"), QDate(2023, 7, 3)),
              QStringLiteral("Fortaleza - segunda-feira, 03 de julho de 2023."));
    EXPECT_EQ(bordero::localEData(QStringLiteral("Sobral"), QDate(2024, 12, 1)),
              QStringLiteral("Sobral - domingo, 01 de dezembro de 2024."));
}

} // namespace
