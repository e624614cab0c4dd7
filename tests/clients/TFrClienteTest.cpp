/*
 * Exercises the client record screen from its code field through save, alteration, deletion,
 * permissions, page navigation and the report. The fixture owns one `TFrCliente` and opens it with
 * a code in `Tag` and a caller mode in `QuemChamou`. `Tag` 0 leaves the cursor on a proposed code,
 * and a real code opens that client. Saves are checked in the Cliente table, and questions and
 * messages go through the scripted `roteiro`. The cheque entry and the lookup are replaced by test
 * hooks, so the tests check the calls made to them instead of showing those screens.
 */
#include "ClientesTeste.h"

#include "../report/PdfTexto.h"
#include "clients/Clientes.h"
#include "clients/RelatorioCliente.h"
#include "clients/TFrCliente.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/report/FonteLinhas.h"
#include "common/report/PreviewWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

class ClienteTeste : public ClientesTeste {
protected:
    // `AbrirCheques` is static and one test sets it to a lambda that captures its locals, so it is
    // cleared before the next test.
    void TearDown() override
    {
        TFrCliente::AbrirCheques = nullptr;
        ClientesTeste::TearDown();
    }
    // The record screen opened as a caller opens it.
    TFrCliente &abrir(int tag = 0, const QString &quem = u"LISTA"_s)
    {
        // A nonzero Tag opens that client for editing. After a save the screen writes the saved
        // code back here.
        fr.Tag = tag;
        fr.QuemChamou = quem;
        mostrar(fr);
        return fr;
    }
    // Types a code in the code field and leaves it with Enter.
    void digitarCodigo(const QString &codigo)
    {
        // Focusing and selecting everything makes the typed code replace the proposal, and Enter
        // then loads it.
        fr.EdCodCli->setFocus(Qt::MouseFocusReason);
        fr.EdCodCli->selectAll();
        QTest::keyClicks(fr.EdCodCli, codigo);
        QTest::keyClick(fr.EdCodCli, Qt::Key_Return);
        QTest::qWait(0);
    }
    QString coluna(int cod, const char *col)
    {
        // The column name is spliced into the SQL text and only the code is bound, so callers pass
        // fixed column names.
        return bd().escalar(u"SELECT %1 FROM Cliente WHERE COD_CLI = :C"_s.arg(QLatin1String(col)), {{"C", cod}}).texto();
    }
    TFrCliente fr;
};

} // namespace

TEST_F(ClienteTeste, EmptyDatabaseProposesOneAndBlankNameIsRefused)
{
    abrir();
    EXPECT_EQ(fr.windowTitle(), "Cadastro de Cliente");
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCodCli);
    // With no clients the proposed code is 1, and it is selected.
    EXPECT_EQ(fr.EdCodCli->text(), "1");
    EXPECT_EQ(fr.EdCodCli->selectedText(), "1");
    // With no record open, none of the record buttons work.
    for (QPushButton *b : {fr.BuSalvar, fr.BuExcluir, fr.BuCheques, fr.BuVisualizar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    QTest::keyClick(fr.EdCodCli, Qt::Key_Return);
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Inserindo);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
    EXPECT_EQ(fr.CbTipo->currentText(), "Cliente") << "a new person starts as a client";
    fr.EdNome->setText(u"   "_s);
    fr.BuSalvarClick();
    EXPECT_EQ(roteiro.ultimo().texto, "Falta preencher alguns campos!");
    EXPECT_TRUE(fr.isVisible());
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente"), 0);
}

// The typed code is kept as typed, even though 3 was proposed.
TEST_F(ClienteTeste, NewClientTakesExactlyTheTypedCode)
{
    pessoa(1, u"Ana"_s);
    pessoa(2, u"Bruno"_s);
    abrir();
    EXPECT_EQ(fr.EdCodCli->text(), "3");
    // Digits only: "1x0" becomes 10.
    QTest::keyClicks(fr.EdCodCli, u"1x0"_s); // the letter is dropped
    QTest::keyClick(fr.EdCodCli, Qt::Key_Return);
    ASSERT_EQ(fr.estado(), TFrCliente::Estado::Inserindo);
    EXPECT_EQ(fr.codigoAberto(), 10);
    EXPECT_TRUE(fr.BuSalvar->isEnabled());
    EXPECT_FALSE(fr.BuVisualizar->isEnabled());

    QTest::keyClicks(fr.EdNome, u"Carla D'Ávila"_s);
    QTest::keyClick(fr.EdNome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCelular);
    // The state field turns lowercase into uppercase as it is typed.
    QTest::keyClicks(fr.EdUF, u"sp"_s);
    EXPECT_EQ(fr.EdUF->text(), "SP");
    fr.CbTipo->setCurrentIndex(fr.CbTipo->findText(u"Fornecedor"_s));
    // A Brazilian-format amount with one decimal place is stored as 1234,50.
    fr.EdSalario->setText(u"1.234,5"_s);
    fr.MmObs->setPlainText(u"linha 1\nlinha 2"_s);
    fr.BuSalvarClick();

    EXPECT_FALSE(fr.isVisible()) << "a save closes the screen";
    // The save writes the new code back into Tag for the caller.
    EXPECT_EQ(fr.Tag, 10);
    EXPECT_EQ(coluna(10, "nome"), "Carla D'Ávila");
    EXPECT_EQ(coluna(10, "UF"), "SP");
    // The "Fornecedor" type is stored as category 2.
    EXPECT_EQ(coluna(10, "ID_CAT"), "2");
    EXPECT_EQ(bd().escalar("SELECT Salario FROM Cliente WHERE COD_CLI = 10").dinheiro(), Money::parse("1234,50").value());
    EXPECT_EQ(coluna(10, "obs"), "linha 1\nlinha 2");
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente"), 3);
}

// Declining an alteration keeps the screen open but drops the edit. Accepting saves and closes. A
// bad amount stops the save on the page where the field lives.
TEST_F(ClienteTeste, AlterationConfirmedAndDeclined)
{
    pessoa(5, u"Nome Antigo"_s);
    abrir(5);
    ASSERT_EQ(fr.estado(), TFrCliente::Estado::Editando);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
    EXPECT_EQ(fr.PcPaginas->currentWidget(), fr.TsPessoal);
    for (QPushButton *b : {fr.BuSalvar, fr.BuExcluir, fr.BuVisualizar})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The cheques button stays off while editing, as the test's own message states.
    EXPECT_FALSE(fr.BuCheques->isEnabled()) << "no cheque entry in this build";

    fr.EdNome->setText(u"Nome Novo"_s);
    roteiro.responder(false, u"Confirma a alteração?"_s);
    fr.BuSalvarClick();
    EXPECT_TRUE(fr.isVisible());
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Nenhum) << "back on the code, edit dropped";
    EXPECT_EQ(fr.EdNome->text(), "");
    // With client 5 the only one, 6 is proposed.
    EXPECT_EQ(fr.EdCodCli->text(), "6");
    EXPECT_EQ(coluna(5, "nome"), "Nome Antigo");
    EXPECT_EQ(fr.Tag, 5) << "unchanged until a save";

    digitarCodigo(u"5"_s);
    // The currency prefix and thousands point are accepted in a money field.
    fr.EdLimite->setText(u"R$ 2.000,00"_s);
    roteiro.responder(true, u"Confirma a alteração?"_s);
    fr.BuSalvarClick();
    EXPECT_FALSE(fr.isVisible());
    EXPECT_EQ(fr.Tag, 5);
    EXPECT_EQ(bd().escalar("SELECT LIMITE FROM Cliente WHERE COD_CLI = 5").dinheiro(), Money::fromUnits(2000));

    // a money field that is no amount
    abrir(5);
    // Two commas is not an amount, so the save stops even though Yes was scripted.
    fr.EdSalario->setText(u"12,3,4"_s);
    roteiro.responder(true, u"Confirma a alteração?"_s);
    fr.BuSalvarClick();
    EXPECT_EQ(roteiro.ultimo().texto, "O valor de Salário não é válido.");
    // The screen switches to the commercial page, where the salary field is.
    EXPECT_EQ(fr.PcPaginas->currentWidget(), fr.TsComercial);
    EXPECT_TRUE(fr.isVisible());
}

TEST_F(ClienteTeste, DeletionAndRefusalWhileRecordsReferToTheClient)
{
    pessoa(1, u"Sem Nada"_s);
    pessoa(2, u"Com Cheques"_s);
    bd().executar("INSERT INTO Cheque (COD_CLI, cod_sit, Valor) VALUES (2, 1, :V)", {{"V", Money::fromUnits(10)}});
    bd().executar("INSERT INTO Cheque (COD_CLI, cod_sit, Valor) VALUES (2, 2, :V)", {{"V", Money::fromUnits(20)}});
    bd().executar("INSERT INTO TITULO (COD_CLI, COD_SIT, NUM_TIT) VALUES (2, 1, 'T-1')");

    abrir(2);
    fr.BuExcluirClick();
    EXPECT_EQ(roteiro.ultimo().texto,
              "Não é possível excluir este registro: ainda há 2 cheques recebidos e 1 título ligados a ele.");
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Editando);
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente WHERE COD_CLI = 2"), 1);
    EXPECT_EQ(contar("SELECT Count(*) FROM Cheque WHERE COD_CLI = 2"), 2);
    // Calling the deletion service directly, without the screen, also throws.
    EXPECT_THROW(clientes::excluir(bd(), 2), clientes::ExclusaoRecusada) << "the rule holds below the screen too";

    digitarCodigo(u"1"_s);
    roteiro.responder(false, u"Confirma a exclusão do registro?"_s);
    fr.BuExcluirClick();
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente WHERE COD_CLI = 1"), 1);
    roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
    fr.BuExcluirClick();
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente WHERE COD_CLI = 1"), 0);
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Nenhum);
    // Client 2 remains, so 3 is proposed.
    EXPECT_EQ(fr.EdCodCli->text(), "3");
}

TEST_F(ClienteTeste, Permissions)
{
    pessoa(4, u"Quatro"_s);
    pessoa(7, u"Sete"_s);

    // no insert right: the greatest code, which opens the last client
    dm().CLII_USU = false;
    abrir();
    EXPECT_EQ(fr.EdCodCli->text(), "7");
    QTest::keyClick(fr.EdCodCli, Qt::Key_Return);
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Editando);
    EXPECT_EQ(fr.EdNome->text(), "Sete");
    QTest::keyClick(fr.EdNome, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCodCli);
    // Typing a free code without the insert right shows the message and keeps the cursor on the
    // code.
    digitarCodigo(u"8"_s);
    EXPECT_EQ(roteiro.ultimo().texto, "você não tem permissão de cadastrar novos clientes");
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Nenhum);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdCodCli);
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente"), 2);
    // Hidden so the next `abrir` shows the screen again and waits for it to become active.
    fr.hide();

    // no alter right: Salvar stays off, the fields are read-only
    dm().CLII_USU = true;
    dm().CLIA_USU = false;
    abrir(4);
    EXPECT_FALSE(fr.BuSalvar->isEnabled());
    EXPECT_TRUE(fr.BuExcluir->isEnabled());
    EXPECT_TRUE(fr.EdNome->isReadOnly());
    // Even a direct call does not save while the user lacks the alter right, and the screen stays
    // open.
    fr.BuSalvarClick();
    EXPECT_TRUE(fr.isVisible());
    fr.hide();

    // no delete right
    dm().CLIA_USU = true;
    dm().CLID_USU = false;
    abrir(4);
    EXPECT_TRUE(fr.BuSalvar->isEnabled());
    EXPECT_FALSE(fr.BuExcluir->isEnabled());
    // A direct call does not delete without the delete right either.
    fr.BuExcluirClick();
    EXPECT_EQ(contar("SELECT Count(*) FROM Cliente WHERE COD_CLI = 4"), 1);
}

TEST_F(ClienteTeste, ModesPagesAndReturnedChequeWarning)
{
    pessoa(3, u"Devedor"_s);
    // A cheque in situation 3 for client 3, which makes the screen warn about a returned cheque
    // when it opens.
    bd().executar("INSERT INTO Cheque (COD_CLI, cod_sit, Valor) VALUES (3, 3, :V)", {{"V", Money::fromUnits(150)}});

    // The "LIMITE" mode opens on the commercial page with the cursor on the limit.
    abrir(3, u"LIMITE"_s);
    EXPECT_EQ(fr.PcPaginas->currentWidget(), fr.TsComercial);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdLimite);
    ASSERT_FALSE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(roteiro.ultimo().titulo, "Cheques DEVOLVIDOS");
    // The warning gives the count and the total in R$, on lines separated by CR LF.
    EXPECT_EQ(roteiro.ultimo().texto, "Essa pessoa tem \r\n1 cheque devolvido\r\nno valor de R$ 150,00");
    fr.hide();

    abrir(3, u"Lancamento"_s);
    EXPECT_EQ(fr.PcPaginas->currentWidget(), fr.TsPessoal);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);

    // page buttons
    const std::pair<QPushButton *, QWidget *> passos[] = {
        {fr.BuPessoalProx, fr.TsReferencias}, {fr.BuRefProx, fr.TsConjuge}, {fr.BuConjProx, fr.TsComercial},
        {fr.BuComProx, fr.TsObservacao},      {fr.BuComAnt, fr.TsConjuge},  {fr.BuConjAnt, fr.TsReferencias},
        {fr.BuRefAnt, fr.TsPessoal},
    };
    for (auto [botao, pagina] : passos) {
        botao->click();
        EXPECT_EQ(fr.PcPaginas->currentWidget(), pagina) << botao->objectName().toStdString();
    }
    // Enter in the memo stays in the memo
    fr.BuComProx->click();
    fr.MmObs->setFocus();
    // In the memo, Enter inserts a line break instead of moving to the next field.
    QTest::keyClicks(fr.MmObs, u"a"_s);
    QTest::keyClick(fr.MmObs, Qt::Key_Return);
    QTest::keyClicks(fr.MmObs, u"b"_s);
    EXPECT_EQ(QApplication::focusWidget(), fr.MmObs);
    EXPECT_EQ(fr.MmObs->toPlainText(), "a\nb");
}

TEST_F(ClienteTeste, ChequesButtonSavesFirstThenOpensTheChequeEntry)
{
    std::vector<qint64> aberturas;
    // The hook records each code the screen asks to open cheques for, in place of the real cheque
    // entry.
    TFrCliente::AbrirCheques = [&](qint64 cod) { aberturas.push_back(cod); };
    abrir();
    digitarCodigo(u"12"_s);
    // Cheques first saves the record. A blank name fails that save, so the hook is not called.
    fr.BuChequesClick();
    EXPECT_EQ(roteiro.ultimo().texto, "Falta preencher alguns campos!");
    EXPECT_TRUE(aberturas.empty());

    fr.EdNome->setText(u"Doze"_s);
    fr.BuChequesClick();
    // With a name it saves without a confirmation question, then calls the hook with the saved
    // code.
    EXPECT_EQ(aberturas, std::vector<qint64>{12});
    EXPECT_EQ(coluna(12, "nome"), "Doze") << "saved without asking";
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Nenhum);

    digitarCodigo(u"12"_s);
    // Once client 12 exists, opening it enables the cheques button.
    EXPECT_TRUE(fr.BuCheques->isEnabled());
}

TEST_F(ClienteTeste, F3OnTheCodeOpensTheLookup)
{
    pessoa(9, u"Nove"_s);
    // The lookup never shows. The hook checks that it searches CLIENTE by COD_CLI showing nome,
    // and it answers 9.
    registro.definirExibicao([](QDialog &t) {
        auto &p = dynamic_cast<TFrPesquisa &>(t);
        EXPECT_EQ(p.Tabela, "CLIENTE");
        EXPECT_EQ(p.Chave, "COD_CLI");
        EXPECT_EQ(p.Nome, "nome");
        p.CodRetorno = u"9"_s;
        return int(QDialog::Accepted);
    });
    abrir();
    QTest::keyClick(fr.EdCodCli, Qt::Key_F3);
    EXPECT_EQ(fr.estado(), TFrCliente::Estado::Editando);
    EXPECT_EQ(fr.EdNome->text(), "Nove");
    QTest::qWait(0);
    EXPECT_EQ(QApplication::focusWidget(), fr.EdNome);
}

TEST_F(ClienteTeste, InformacoesDoClienteReport)
{
    pessoa(21, u"Maria Informada"_s, 1, u"Campinas"_s);
    bd().executar("UPDATE Cliente SET CPF_CLI = '111.444.777-35', Salario = :S, Ref2Nome = 'João Ref', "
                  "obs = 'Cliente desde a fundação' WHERE COD_CLI = 21",
                  {{"S", Money::parse("3.500,75").value()}});

    abrir(21);
    bool previsto = false;
    int tentativas = 0;
    // Looks every 10 ms, up to 200 times, for a visible preview window, checks it has one page and
    // closes it.
    std::function<void()> procurar = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *janela = qobject_cast<report::PreviewWindow *>(w); janela && janela->isVisible()) {
                EXPECT_EQ(janela->pageCount(), 1);
                previsto = true;
                janela->close();
                return;
            }
        if (++tentativas < 200)
            QTimer::singleShot(10, procurar);
        else
            ADD_FAILURE() << "no preview";
    };
    // Queued before the click so the search runs from events handled during `BuVisualizarClick`.
    // `previsto` is read right after that call returns.
    QTimer::singleShot(0, procurar);
    fr.BuVisualizarClick();
    EXPECT_TRUE(previsto);

    // The PDF text checks need external command-line tools, so the test is skipped without them.
    if (!pdf::ferramentasPresentes())
        GTEST_SKIP() << "poppler-utils missing";
    // Builds the same report outside the screen from the loaded client row and saves it as a PDF.
    const Linhas l = clientes::carregar(bd(), 21);
    report::Report r;
    montarRelatorioCliente(r, l);
    report::ConfiguraRelatorio(r);
    const QString arquivo = app().pasta() + u"/cliente.pdf"_s;
    ASSERT_TRUE(r.savePdf(FonteLinhas(l), arquivo));
    const QString texto = pdf::texto(arquivo);
    // Each label and value, including the formatted salary and the page footer, must appear in the
    // extracted text.
    for (const char *esperado : {"Informações do Cliente", "Maria Informada", "Código:", "21", "111.444.777-35",
                                 "Campinas", "R$ 3.500,75", "Referência 2:", "João Ref", "Obs.:",
                                 "Cliente desde a fundação", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The PDF metadata title matches the report heading.
    EXPECT_EQ(pdf::info(arquivo).value(u"Title"_s), "Informações do Cliente");
}
