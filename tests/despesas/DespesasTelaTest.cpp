// The expense screens on a real database: the search with its remembered
// choices, colours, marking and printout; the entry with its messages, the
// series and the same-holder sequence; the lot dialog; the menu action.
#include "cheques/TFrPesCheque.h"
#include "clients/TFrCliente.h"
#include "common/report/Desktop.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Grade.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "despesas/TFrCadLanc.h"
#include "despesas/TFrLancLote.h"
#include "despesas/TFrPesLancamentos.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "../report/LeitorXlsx.h"
#include "../report/PdfTexto.h"
#include "../report/PreviaPdf.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::despesas;
using namespace Qt::StringLiterals;

namespace {

// Fixture over the shared test database with user 1, origin 'Loja' (code 2), supplier 7 in
// category 2 and client 8 in category 1.
class TelaDespesas : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = u"1"_s;
        bd().executar(u"INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, ID_CAT) VALUES (7, 'FORNECEDOR SETE', 2)"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, ID_CAT) VALUES (8, 'CLIENTE OITO', 1)"_s);
        // Every dialog shown through the local registry is recorded by object name and handled by
        // aoExibir, or rejected when aoExibir is unset.
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            return aoExibir ? aoExibir(t) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The screens are released before the base class tears down its database.
        pes.reset();
        cad.reset();
        TesteComBanco::TearDown();
    }

    // Inserts one entry for supplier 7 from origin 2 with payment form 2 and document 'NF'; a paid
    // entry ('S') gets its due date as the payment date. Returns the new id.
    qint64 lancamento(const QString &desc, QDate venc, qint64 centavos, const QString &pago = u"N"_s)
    {
        Lancamento l = novoLancamento(1, venc);
        l.descricao = desc;
        l.valor = Money::fromCents(centavos);
        l.idPgto = 2;
        l.codOri = 2;
        l.codCli = 7;
        l.documento = u"NF"_s;
        l.inPago = pago;
        if (pago == u"S") l.pagamento = dataHora(venc);
        return inserir(bd(), l);
    }

    // Picks an item by its visible text; a missing text fails the test, but ASSERT_GE only returns
    // from this helper, so the caller carries on.
    static void escolher(QComboBox *c, const QString &texto)
    {
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }

    // A new cheque entry filled up to the cheque number.
    void preencherCheque(const QString &numero)
    {
        cad->IdLancamento = 0;
        cad->FormShow();
        escolher(cad->CbTipoDocumento, u"Cheque"_s);
        // The handler is called explicitly after choosing 'Cheque' so the form switches to its
        // cheque fields.
        cad->CbTipoDocumentoChange();
        cad->EdValorCheque->setText(u"150,00"_s);
        cad->EdVencimentoCheque->setText(u"10/02/2025"_s);
        cad->EdDescricao->setText(u"Fornecimento"_s);
        escolher(cad->CbOrigem, u"Loja"_s);
        escolher(cad->CbFornecedor, u"FORNECEDOR SETE"_s);
        cad->EdBanco->setText(u"001"_s);
        cad->EdAgencia->setText(u"1234"_s);
        cad->EdConta->setText(u"5555"_s);
        cad->EdCheque->setText(numero);
        cad->EdNomeCorrentista->setText(u"EMPRESA"_s);
    }

    // Scripted answers for message boxes and a record of the texts shown, read through ultimo,
    // textos and mostrados.
    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    QStringList exibidas;
    // Set by a test to drive the dialog it expects.
    std::function<int(QDialog &)> aoExibir;
    std::unique_ptr<TFrPesLancamentos> pes = std::make_unique<TFrPesLancamentos>();
    std::unique_ptr<TFrCadLanc> cad = std::make_unique<TFrCadLanc>();
    QTemporaryDir dir;
};

TEST_F(TelaDespesas, PesquisaLembraEscolhasTotalizaEColoreLinhas)
{
    // The stored choices are restored on show: situation '0' comes back as 'Todas' and origin '2'
    // as 'Loja'.
    dm().ini().escreverTexto(SecaoIni, u"CbSituacao"_s, u"0"_s);
    dm().ini().escreverTexto(SecaoIni, u"CbOrigem"_s, u"2"_s);
    const QDate dia = hoje();
    lancamento(u"vencida"_s, dia.addDays(-3), 1000);
    lancamento(u"paga"_s, dia.addDays(-2), 2000, u"S"_s);
    lancamento(u"a vencer"_s, dia.addDays(5), 3050);

    pes->FormShow();
    EXPECT_EQ(pes->CbSituacao->currentText(), u"Todas"_s);
    EXPECT_EQ(pes->CbOrigem->currentText(), u"Loja"_s);
    EXPECT_EQ(pes->CbFornecedor->count(), 2); // "Todos" and the one supplier with entries
    EXPECT_FALSE(pes->BuMarcarPago->isEnabled());
    pes->BuLocalizarClick();
    ASSERT_EQ(pes->quantidade(), 3);
    EXPECT_EQ(pes->EdRegistros->text(), u"3"_s);
    // 10,00 + 20,00 + 30,50 gives the total of 60,50.
    EXPECT_EQ(pes->EdTotal->text(), u"R$ 60,50"_s);
    EXPECT_EQ(pes->titulo(), u"Relação de Despesas  Origem: Loja"_s);
    for (QPushButton *b : {pes->BuAlterar, pes->BuMarcarPago, pes->BuMarcarNaoPago, pes->BuImprimir, pes->BuExcel})
        EXPECT_TRUE(b->isEnabled());

    QAbstractItemModel *m = pes->GrLancamentos->model();
    // Overdue entries are red, paid ones green (0, 128, 0), and future unpaid ones have no colour;
    // the overdue row shows -3 days.
    const auto cor = [&](int linha) { return m->index(linha, 0).data(Qt::ForegroundRole).value<QBrush>().color(); };
    EXPECT_EQ(cor(0), QColor(Qt::red));
    EXPECT_EQ(cor(1), QColor(0, 128, 0));
    EXPECT_FALSE(m->index(2, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->index(0, 3).data().toInt(), -3); // "Dias"

    // the origin and situation chosen are written back
    pes->CbSituacao->setCurrentIndex(pes->CbSituacao->findData(u"S"_s));
    pes->BuLocalizarClick();
    EXPECT_EQ(pes->quantidade(), 1);
    // The ini then holds the situation's data value 'S', not its index, and the search keeps only
    // the paid entry.
    EXPECT_EQ(dm().ini().lerTexto(SecaoIni, u"CbSituacao"_s), u"S"_s);
}

// Um período cujo fim vem antes do início é recusado em cada um dos três
// campos, sem listar nada, com o cursor no fim.
TEST_F(TelaDespesas, PeriodoInvertidoERecusadoEmCadaCampo)
{
    dm().ini().escreverTexto(SecaoIni, u"CbSituacao"_s, u"0"_s);
    dm().ini().escreverTexto(SecaoIni, u"CbOrigem"_s, u"0"_s);
    lancamento(u"paga"_s, QDate(2030, 5, 10), 1000, u"S"_s);
    pes->FormShow();
    // Each pair is a start field and its end field: due, entered and paid dates.
    const std::pair<QLineEdit *, QLineEdit *> campos[] = {
        {pes->EdVencimentoIni, pes->EdVencimentoFim}, {pes->EdLancadosIni, pes->EdLancadosFim}, {pes->EdPagosIni, pes->EdPagosFim}};
    for (const auto &[de, ate] : campos) {
        SCOPED_TRACE(ate->objectName().toStdString());
        // A search with the fields empty first proves the entry is listed, so the later zero comes
        // from the refusal alone.
        pes->BuLocalizarClick();
        ASSERT_EQ(pes->quantidade(), 1);
        de->setText(u"11/05/2030"_s);
        ate->setText(u"10/05/2030"_s);
        // Cleared so textos() holds only this search's message.
        roteiro.limpar();
        pes->BuLocalizarClick();
        EXPECT_EQ(roteiro.textos(), QStringList{u"A data final é anterior à data inicial."_s});
        EXPECT_EQ(pes->quantidade(), 0);
        EXPECT_EQ(pes->focusWidget(), ate);
        // Emptied so the next pair is tested on its own.
        de->clear();
        ate->clear();
    }
}

TEST_F(TelaDespesas, MarcarComoPagoSoOsNaoPagosDaSelecao)
{
    const QDate dia(2025, 3, 1);
    const qint64 a = lancamento(u"a"_s, dia, 1000), b = lancamento(u"b"_s, dia.addDays(1), 1000, u"S"_s);
    const qint64 c = lancamento(u"c"_s, dia.addDays(2), 1000);
    pes->FormShow();
    // With index 0 both paid and unpaid entries list, as the count of 3 shows.
    pes->CbSituacao->setCurrentIndex(0);
    pes->BuLocalizarClick();
    ASSERT_EQ(pes->quantidade(), 3);
    auto *sel = pes->GrLancamentos->selectionModel();
    sel->clearSelection();
    // Rows 0 and 1 are a (unpaid) and b (paid); only a changes, so the count reported is 1, and c,
    // outside the selection, stays unpaid.
    for (int linha : {0, 1})
        sel->select(pes->GrLancamentos->model()->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The answer is queued before the click that asks the question.
    roteiro.responder(true, u"Confirma a alteração?"_s);
    pes->BuMarcarPagoClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Número de lançamentos atualizados: 1"_s);
    EXPECT_EQ(ler(bd(), a)->inPago, u"S"_s);
    EXPECT_TRUE(ler(bd(), a)->pagamento.isValid());
    EXPECT_EQ(ler(bd(), c)->inPago, u"N"_s);

    roteiro.responder(false, u"Confirma a alteração?"_s);
    pes->BuMarcarNaoPagoClick(); // No: nothing changes
    EXPECT_EQ(ler(bd(), b)->inPago, u"S"_s);
}

TEST_F(TelaDespesas, ChequeDeSeisDigitos)
{
    // A two-digit number is refused with a message and nothing is saved; the same number padded to
    // six digits saves.
    preencherCheque(u"12"_s);
    cad->BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Informe o número do Cheque com 6 dígitos"_s);
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM LANCAMENTOS"_s).inteiro(), 0);

    cad->EdCheque->setText(u"000012"_s);
    // Result set to -1 first, so Accepted afterwards can only come from this click.
    cad->setResult(-1);
    cad->BuOKClick();
    EXPECT_EQ(cad->result(), int(QDialog::Accepted));
    const Lancamento l = *ler(bd(), cad->idGravado());
    EXPECT_EQ(l.documento, u"000012"_s);
    EXPECT_EQ(l.cheque, u"000012"_s);
    EXPECT_EQ(l.valor, Money::fromCents(15000));
    EXPECT_EQ(l.vencimento, QDate(2025, 2, 10));
    EXPECT_EQ(l.idLote, 0); // a single entry has no lot
}

TEST_F(TelaDespesas, SerieAbreOLoteEContinuaNoLancamentoGravado)
{
    // Three monthly installments: OK shows the lot dialog, where the third value is changed to
    // 99,90 before the lot's own OK.
    preencherCheque(u"000101"_s);
    cad->EdParcelas->setText(u"3"_s);
    escolher(cad->CbRepete, u"Sim, Mensalmente"_s);
    int linhasNoLote = 0;
    aoExibir = [&](QDialog &t) {
        auto &lote = static_cast<TFrLancLote &>(t);
        lote.FormShow();
        linhasNoLote = lote.modelo()->rowCount();
        // an adjusted value of the last installment, saved by OK
        lote.modelo()->setData(lote.modelo()->index(2, 3), u"99,90"_s);
        lote.BuOKClick();
        return int(QDialog::Accepted);
    };
    cad->setResult(-1);
    cad->BuOKClick();
    EXPECT_EQ(exibidas, QStringList{u"TFrLancLote"_s});
    EXPECT_EQ(linhasNoLote, 3);
    EXPECT_EQ(cad->result(), -1) << "the screen stays open";
    EXPECT_TRUE(cad->editando());
    // vRepetir is cleared once the series is written, so the second OK below neither repeats nor
    // writes again.
    EXPECT_FALSE(cad->vRepetir);
    const auto lote = lerLote(bd(), cad->idGravado());
    ASSERT_EQ(lote.size(), 3u);
    // Due dates step a month from 10/02/2025 to 10/04/2025, and cheque numbers count up from
    // 000101 to 000103.
    EXPECT_EQ(lote[2].vencimento, QDate(2025, 4, 10));
    EXPECT_EQ(lote[2].cheque, u"000103"_s);
    EXPECT_EQ(lote[2].valor, Money::fromCents(9990));
    // a second OK changes nothing and closes: nothing saved twice
    cad->BuOKClick();
    EXPECT_EQ(cad->result(), int(QDialog::Accepted));
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM LANCAMENTOS"_s).inteiro(), 3);
}

TEST_F(TelaDespesas, MesmoCorrentistaMantemATelaComACopia)
{
    // Repeat and same holder together are refused first; with same holder only, each OK saves one
    // installment and keeps the screen open.
    preencherCheque(u"000101"_s);
    cad->EdParcelas->setText(u"2"_s);
    escolher(cad->CbMesmoCorrentista, u"Sim"_s);
    escolher(cad->CbRepete, u"Sim, Mensalmente"_s);
    cad->BuOKClick();
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(u"A combinação de repete e mesmo correntista não é possível, \r"_s));
    escolher(cad->CbRepete, u"Não se repete"_s);

    cad->setResult(-1);
    cad->BuOKClick();
    EXPECT_EQ(cad->result(), -1) << "the screen stays open";
    EXPECT_FALSE(cad->editando());
    // After the first save the installment moves from 1 to 2, the cheque number is cleared and the
    // account and holder are kept.
    EXPECT_EQ(cad->EdParcela->text(), u"2"_s);
    EXPECT_TRUE(cad->EdCheque->text().isEmpty());
    EXPECT_EQ(cad->EdConta->text(), u"5555"_s);
    EXPECT_EQ(cad->EdNomeCorrentista->text(), u"EMPRESA"_s);
    const qint64 primeiro = cad->idGravado();

    cad->EdCheque->setText(u"000102"_s);
    cad->BuOKClick();
    EXPECT_EQ(cad->result(), -1);
    EXPECT_EQ(cad->EdParcela->text(), u"2"_s) << "never beyond the count";
    // Both installments belong to the lot found from the first saved id.
    const auto lote = lerLote(bd(), primeiro);
    ASSERT_EQ(lote.size(), 2u);
    EXPECT_EQ(lote[1].documento, u"000102"_s);
    EXPECT_EQ(lote[1].parcela, 2);
}

TEST_F(TelaDespesas, EdicaoAcertaPagamentoEMensagensNaOrdem)
{
    // Editing: an OK with no change closes without a message; changing to paid sets a payment date
    // and back to unpaid clears it, each after a confirmation.
    const qint64 id = lancamento(u"luz"_s, QDate(2025, 3, 1), 1000);
    cad->IdLancamento = id;
    cad->FormShow();
    EXPECT_EQ(cad->LbTitulo->text(), u"Editando Documento Número: NF"_s);
    EXPECT_TRUE(cad->BuExcluir->isEnabled());
    EXPECT_FALSE(cad->CbRepete->isVisibleTo(cad.get()));
    cad->setResult(-1);
    cad->BuOKClick(); // nothing changed: closes without a question
    EXPECT_EQ(cad->result(), int(QDialog::Accepted));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    cad->FormShow();
    escolher(cad->CbPago, u"S"_s);
    roteiro.responder(true, u"Confirma a alteração?"_s);
    cad->BuOKClick();
    Lancamento l = *ler(bd(), id);
    EXPECT_EQ(l.inPago, u"S"_s);
    EXPECT_TRUE(l.pagamento.isValid());

    cad->FormShow();
    escolher(cad->CbPago, u"N"_s);
    roteiro.responder(true, u"Confirma a alteração?"_s);
    cad->BuOKClick();
    l = *ler(bd(), id);
    EXPECT_EQ(l.inPago, u"N"_s);
    EXPECT_FALSE(l.pagamento.isValid());

    // a new document entry: the value first, then its number
    cad->IdLancamento = 0;
    cad->FormShow();
    EXPECT_EQ(cad->LbTitulo->text(), u"Novo Lançamento"_s);
    EXPECT_FALSE(cad->BuExcluir->isEnabled());
    EXPECT_TRUE(cad->PnDocumento->isVisibleTo(cad.get()));
    EXPECT_FALSE(cad->CbMesmoCorrentista->isVisibleTo(cad.get()));
    // The checks come in order: a missing value, then a missing document number, then an
    // unreadable value such as '1,2,3'.
    cad->EdValor->clear();
    cad->BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Informe o valor"_s);
    cad->EdValor->setText(u"10"_s);
    cad->BuOKClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Informe o Número do Documento"_s);
    cad->EdValor->setText(u"1,2,3"_s);
    cad->BuOKClick();
    EXPECT_TRUE(roteiro.ultimo().texto.startsWith(u"O valor digitado não é válido"_s));
}

TEST_F(TelaDespesas, FornecedorNovoPeloCadastroDeClientes)
{
    cad->IdLancamento = 0;
    cad->FormShow();
    // The supplier list offers only category 2 clients.
    EXPECT_EQ(cad->CbFornecedor->findText(u"CLIENTE OITO"_s), -1); // suppliers only
    int categoria = 0;
    // The client screen opens with category 2, receives the new code through Tag, and the supplier
    // combo then selects that client.
    aoExibir = [&](QDialog &t) {
        auto &cli = static_cast<TFrCliente &>(t);
        categoria = cli.IdCat;
        EXPECT_EQ(cli.QuemChamou, u"Lancamento"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, ID_CAT) VALUES (9, 'NOVO FORNECEDOR', 2)"_s);
        cli.Tag = 9;
        return int(QDialog::Accepted);
    };
    cad->BuFornecedorClick();
    EXPECT_EQ(categoria, 2);
    // Afterwards the shared client screen is back to category 1.
    EXPECT_EQ(telas().tela<TFrCliente>().IdCat, 1);
    EXPECT_EQ(cad->CbFornecedor->currentText(), u"NOVO FORNECEDOR"_s);
}

TEST_F(TelaDespesas, ImpressaoEPlanilhaReais)
{
    // Skipped when pdftotext or unzip is not installed.
    if (!pdf::ferramentasPresentes() || QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
        GTEST_SKIP() << "pdftotext or unzip not installed";
    // 1.234,50 + 100,00 + 99,90 gives the printed total of R$ 1.434,40.
    lancamento(u"Aluguel da loja"_s, QDate(2025, 3, 3), 123450);
    lancamento(u"Energia"_s, QDate(2025, 3, 3), 10000);
    lancamento(u"Internet"_s, QDate(2025, 3, 4), 9990);
    pes->FormShow();
    pes->BuLocalizarClick();
    ASSERT_EQ(pes->quantidade(), 3);

    const QString arquivo = dir.filePath(u"despesas.pdf"_s);
    // The print runs inside salvarPrevia, which leaves the printout at arquivo for pdf::texto to
    // read.
    ASSERT_TRUE(teste::salvarPrevia(roteiro, arquivo, [&] { pes->BuImprimirClick(); }));
    const QString texto = pdf::texto(arquivo);
    for (const char *t : {"Relação de Despesas", "Fornecedor", "Forma de Pagamento", "Vencimento:",
                          "03/03/2025 segunda-feira", "04/03/2025 terça-feira", "Aluguel da loja", "1.234,50", "1/1",
                          "Documentos", "Valor Total", "R$ 1.434,40"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

    QStringList abertos;
    // File opening is replaced so the spreadsheet path is captured instead of a program being
    // launched; both overrides are undone right after the export.
    acoesDesktop().abrirArquivo = [&](const QString &p) {
        abertos << p;
        return true;
    };
    definirPastaBaseDeSaida(dir.path());
    pes->BuExcelClick();
    definirPastaBaseDeSaida({});
    restaurarAcoesDesktop();
    ASSERT_EQ(abertos.size(), 1);
    const LeitorXlsx x(abertos[0]);
    ASSERT_TRUE(x.ok());
    // One header row plus the three entries.
    EXPECT_EQ(x.linhas(), 4);
    QMap<QString, QString> colunaDe;
    // Columns are located by their header text in row 1, so the checks do not depend on column
    // order.
    for (char c = 'A'; c <= 'Z'; ++c)
        if (const QString ref = QChar(c) + u"1"_s; x.existe(ref)) colunaDe[x.celula(ref).valor] = QString(QChar(c));
    ASSERT_TRUE(colunaDe.contains(u"Valor"_s) && colunaDe.contains(u"Descrição"_s));
    EXPECT_EQ(x.celula(colunaDe[u"Descrição"_s] + u"2"_s).valor, u"Aluguel da loja"_s);
    // Type 'n' marks a numeric cell, so the value is exported as a number and not as text.
    EXPECT_EQ(x.celula(colunaDe[u"Valor"_s] + u"2"_s).tipo, u"n"_s);
    EXPECT_DOUBLE_EQ(x.celula(colunaDe[u"Valor"_s] + u"2"_s).valor.toDouble(), 1234.5);
}

TEST_F(TelaDespesas, NovoPelaPesquisaVoltaAoLancamento)
{
    lancamento(u"antigo"_s, QDate(2025, 1, 1), 1000);
    pes->FormShow();
    pes->CbSituacao->setCurrentIndex(0);
    // Saving a new entry from the search returns to the list, now with two rows and the cursor on
    // the saved entry.
    aoExibir = [&](QDialog &t) {
        auto &fr = static_cast<TFrCadLanc &>(t);
        EXPECT_EQ(fr.IdLancamento, 0);
        fr.FormShow();
        fr.EdValor->setText(u"20,00"_s);
        fr.EdNumeroDocumento->setText(u"NF 2"_s);
        escolher(fr.CbTipoDocumento, u"Boleto Bancário"_s);
        fr.EdDescricao->setText(u"novo"_s);
        escolher(fr.CbOrigem, u"Loja"_s);
        escolher(fr.CbFornecedor, u"FORNECEDOR SETE"_s);
        fr.EdVencimento->setText(u"01/01/2030"_s);
        fr.BuOKClick();
        return fr.result();
    };
    pes->BuNovoClick();
    ASSERT_EQ(pes->quantidade(), 2);
    EXPECT_EQ(pes->idAtual(), telas().tela<TFrCadLanc>().idGravado());
    EXPECT_EQ(pes->idNaLinha(1), pes->idAtual());
}

TEST_F(TelaDespesas, AcaoDoMenuAbreAPesquisa)
{
    TFrMenu menu(TFrMenu::Ganchos{});
    // The action stays disabled until ligarComandos connects the menu; triggering it then shows
    // the search screen.
    ASSERT_FALSE(menu.acao("AcLancDespesas")->isEnabled());
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcLancDespesas")->isEnabled());
    menu.acao("AcLancDespesas")->trigger();
    EXPECT_EQ(exibidas, QStringList{u"TFrPesLancamentos"_s});
    // Both static hooks are set back to null so nothing left in them outlives this test.
    TFrCliente::AbrirCheques = nullptr;
    TFrPesCheque::AbrirDesconto = nullptr;
}

} // namespace
