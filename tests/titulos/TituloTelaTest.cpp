// The bill entry screen and its series assistant, driven through their
// handlers and keys on a real database, dialogs answered by script.
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"
#include "titulos/LancamentoTitulo.h"
#include "titulos/TFrTitulo.h"
#include "titulos/TFrTituloAssistente.h"
#include "../support/BancoApp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

// Lets googletest print QString values in failure messages as quoted text.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A CPF and a CNPJ that the screen's checks accept, used wherever a document must be saved.
const QString cpfValido = u"529.982.247-25"_s;
const QString cnpjValido = u"11.222.333/0001-81"_s;
// The exact question texts given to roteiro.responder together with the scripted answer, and the
// closed-cash message the screen shows.
const QString textoMais = u"Cadastrar mais título para o mesmo cliente"_s;
const QString textoLancarMais = u"Lançar mais títulos para esse cliente?"_s;
const QString textoAlteracao = u"Confirma a alteração?"_s;
const QString textoExclusao = u"Confirma a exclusão do registro?"_s;
const QString textoCaixa = u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s;

// The parse result is dereferenced unchecked, so only literal amounts that parse are passed.
Money reais(const char *t)
{
    return *Money::parse(QString::fromUtf8(t));
}

// Each dialog opened through the registry is recorded by object name in exibidas. It is answered
// by aoExibir, or rejected when no handler is set. Each test gets a new TFrTitulo marked as opened
// from the menu.
class TelaTitulo : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            return aoExibir ? aoExibir(t) : int(QDialog::Rejected);
        });
        tela = std::make_unique<TFrTitulo>();
        tela->QuemChamou = u"Menu"_s;
    }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture's teardown runs.
        tela.reset();
        TesteComBanco::TearDown();
    }

    void cliente(qint64 cod, const QString &nome)
    {
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (:C, :N)"_s, {{u"C"_s, cod}, {u"N"_s, nome}});
    }
    // Inserts a bill with origin 1, operator 1, zero rates and zero stored charges, due 30 days
    // after issue. The default issue date, 01/01/2030, is not today. An empty CPF is stored as
    // NULL. Returns the new row's id.
    qint64 titulo(const QString &numero, const Valor &cli, const QString &nome, const QString &cpf = {},
                  const char *valor = "100,00", int sit = 1, QDate emissao = QDate(2030, 1, 1))
    {
        bd().executar(u"INSERT INTO Titulo (COD_CLI, COD_SIT, COD_ORI, NUM_TIT, Emissao, Vencimento, Valor, Nome, CPF, "
                      "percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal) VALUES (:Cli, :S, 1, "
                      ":N, :E, :V, :Valor, :Nome, :Cpf, 0, 0, 0, 1, 0, 0, 0)"_s,
                      {{u"Cli"_s, cli},
                       {u"S"_s, sit},
                       {u"N"_s, numero},
                       {u"E"_s, emissao},
                       {u"V"_s, emissao.addDays(30)},
                       {u"Valor"_s, reais(valor)},
                       {u"Nome"_s, nome},
                       {u"Cpf"_s, cpf.isEmpty() ? Valor() : Valor(cpf)}});
        return bd().ultimoIdInserido();
    }
    qint64 contar(const QString &sql) { return bd().escalar(sql).inteiro(); }
    // The number must exist, since the result is dereferenced unchecked.
    titulos::Titulo porNumero(const QString &n) { return *titulos::lerTituloPorNumero(bd(), n); }

    // Calls the enter handler, sets the text, then calls the exit handler, as moving through the
    // field would. This runs the client lookup without any events.
    void codigo(const QString &cod)
    {
        tela->EdCodCliEnter();
        tela->EdCodCli->setText(cod);
        tela->EdCodCliExit();
    }
    // The number's exit handler either opens an existing bill (Editando) or starts a new one
    // (Novo).
    void numero(const QString &n)
    {
        tela->EdNumeroEnter();
        tela->EdNumero->setText(n);
        tela->EdNumeroExit();
    }
    // Sets value and due date through their exit handlers, with a fixed default due date of
    // 10/10/2030.
    void valorEVencimento(const QString &valor, const QString &venc = u"10/10/2030"_s)
    {
        tela->EdValor->setText(valor);
        tela->EdValorExit();
        tela->EdVencimento->setText(venc);
        tela->EdVencimentoExit();
    }

    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    QStringList exibidas;
    std::function<int(QDialog &)> aoExibir;
    std::unique_ptr<TFrTitulo> tela;
};

// ---- number and client ----

TEST_F(TelaTitulo, ABillOfAnotherClientSwitchesTheScreenToThatClient)
{
    cliente(1, u"Ana Prado"_s);
    cliente(2, u"Bruno Reis"_s);
    // Client 1 has bill 700. Bill 500 belongs to client 2, costs 80,00 and has situation 3.
    titulo(u"700"_s, 1, u"Ana"_s);
    titulo(u"500"_s, 2, u"Pagador Antigo"_s, cpfValido, "80,00", 3);
    tela->FormShow();
    codigo(u"1"_s);
    EXPECT_EQ(tela->quantidadeTitulos(), 1);
    roteiro.limpar();
    // Typing client 2's number while client 1 is shown moves the screen to client 2: code, names,
    // list and total all follow the bill.
    numero(u"500"_s);
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Editando);
    EXPECT_EQ(tela->EdCodCli->text(), u"2"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Bruno Reis"_s);
    EXPECT_EQ(tela->EdCorrentista->text(), u"Bruno Reis"_s);
    // After the switch, the CPF field holds only mask characters.
    EXPECT_TRUE(tela->EdCPF->text().trimmed().remove(u'.').remove(u'-').isEmpty());
    EXPECT_EQ(tela->EdNumero->text(), u"500"_s);
    EXPECT_EQ(tela->quantidadeTitulos(), 1);
    EXPECT_EQ(tela->StTotal->text(), u"R$ 80,00"_s);
    // the new client's returned bill is announced
    ASSERT_FALSE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(roteiro.mostrados().first().titulo, u"Títulos DEVOLVIDOS"_s);
    EXPECT_EQ(roteiro.mostrados().first().texto, u"Essa pessoa tem \r\n1 título devolvido\r\nno valor de R$ 80,00"_s);

    // Saving an edit asks to confirm the change and then whether to launch more. Both answers are
    // scripted, and no unused answer means both questions were asked.
    roteiro.responder(true, textoAlteracao);
    roteiro.responder(false, textoLancarMais);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.respostasSobrando(), 0);
    const auto t = porNumero(u"500"_s);
    EXPECT_EQ(t.nome, u"Bruno Reis"_s);
    EXPECT_EQ(t.cpf, cpfValido) << "the blanked field does not erase the stored CPF";
    EXPECT_EQ(t.codCli, 2);
}

TEST_F(TelaTitulo, ANewBillTakesTheClientsLastPayerAndSavesWithQuotes)
{
    cliente(4, u"Cliente Quatro"_s);
    // Client 4's only bill supplies a payer name with a quote and a CPF.
    titulo(u"40"_s, 4, u"Pagador D'Ávila"_s, cpfValido);
    tela->FormShow();
    codigo(u"4"_s);
    // Until a number is typed, the payer field holds the client's name.
    EXPECT_EQ(tela->EdCorrentista->text(), u"Cliente Quatro"_s);
    numero(u"41"_s);
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Novo);
    EXPECT_TRUE(tela->BuOK->isEnabled());
    EXPECT_FALSE(tela->BuExcluir->isEnabled());
    // Once number 41 starts a new bill, the last payer and CPF replace it, and the issue date is
    // today.
    EXPECT_EQ(tela->EdCorrentista->text(), u"Pagador D'Ávila"_s);
    EXPECT_EQ(tela->EdCPF->text(), cpfValido);
    EXPECT_EQ(tela->EdEmissao->text(), formatarData(hoje()));
    valorEVencimento(u"1.234,56"_s, formatarData(hoje().addDays(20)));
    // The spaces at both ends are trimmed on save, while quotes and SQL words are stored as typed.
    tela->EdCorrentista->setText(u"  O'Hara \"Zé\" '; DROP TABLE Titulo; --  "_s);
    tela->EdDestino->setText(u"Cobrança"_s);
    roteiro.responder(false, textoMais);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.falhas(), QStringList());
    const auto t = porNumero(u"41"_s);
    EXPECT_EQ(t.nome, u"O'Hara \"Zé\" '; DROP TABLE Titulo; --"_s);
    EXPECT_EQ(t.codCli, 4);
    EXPECT_EQ(t.valor, reais("1234,56"));
    EXPECT_EQ(t.vencimento, hoje().addDays(20));
    EXPECT_EQ(t.emissao, hoje());
    EXPECT_EQ(t.codSit, 1);
    // A new bill saved here gets situation 1 and origin 1.
    EXPECT_EQ(t.codOri, 1);
    EXPECT_EQ(t.destino, u"Cobrança"_s);
    EXPECT_EQ(t.cpf, cpfValido);
    EXPECT_EQ(roteiro.ultimo().titulo, u"Título"_s);
    // No: back on the client code, cleared
    EXPECT_TRUE(tela->EdCodCli->text().isEmpty());
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Nenhum);

    // a number with a quote is a value too
    codigo(u"4"_s);
    roteiro.limpar();
    // The number is looked up as a value. No bill has this text, so a new bill starts and none is
    // opened.
    tela->EdNumero->setText(u"1' OR '1'='1"_s);
    tela->EdNumeroExit();
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Novo) << "not found: a new bill, no other bill opened";
}

TEST_F(TelaTitulo, WithoutAClientTheBillIsLinkedByNameOrToANewClient)
{
    cliente(1, u"Carla Dias"_s);
    cliente(2, u"Carla Dias"_s);
    cliente(3, u"Davi Luz"_s);
    tela->FormShow();
    struct Caso {
        const char *numero, *nome;
        qint64 cliente;
    };
    // "00" and an empty code alike
    const Caso casos[] = {{"900", "Davi Luz", 3}, {"901", "Carla Dias", 4}, {"902", "Elis Nova", 5}};
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        // The first case leaves the code empty and the later ones type "00". i counts the cases
        // done so far.
        codigo(i++ == 0 ? u""_s : u"00"_s);
        if (i > 1)
            EXPECT_EQ(tela->EdNomeCli->text(), u"Nome do(a) Cliente Não Informado"_s);
        numero(QString::fromLatin1(c.numero));
        ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Novo);
        valorEVencimento(u"10,00"_s);
        tela->EdCorrentista->setText(QString::fromUtf8(c.nome));
        roteiro.responder(false, textoMais);
        tela->BuOKClick();
        EXPECT_EQ(porNumero(QString::fromLatin1(c.numero)).codCli, c.cliente);
    }
    // The two earlier Carla Dias clients plus the one made by the second case.
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Cliente WHERE nome = 'Carla Dias'"_s), 3);
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Cliente"_s), 5);
}

TEST_F(TelaTitulo, MessagesOfBadInput)
{
    cliente(1, u"Ana"_s);
    titulo(u"10"_s, 1, u"Ana"_s);
    tela->FormShow();

    // 99 is not a client.
    codigo(u"99"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{u"Código Não Cadastrado"_s});

    codigo(u"1"_s);
    // Without CHEI_USU a new number is refused and the state stays Nenhum. The flag is set back
    // before the next step.
    dm().CHEI_USU = false;
    roteiro.limpar();
    numero(u"11"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{u"você não tem permissão de cadastrar novos título"_s});
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Nenhum);
    dm().CHEI_USU = true;

    numero(u"11"_s);
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Novo);
    struct Caso {
        const char *campo, *texto, *mensagem;
    };
    // 01/01/2000 is earlier than the registration date, and 31/02/2030 and 99/99/2030 are no
    // dates. Each case expects exactly one message.
    const Caso casos[] = {
        {"venc", "01/01/2000", "A Data de Vencimento não pode ser Menor que a Data do Cadastro"},
        {"venc", "31/02/2030", "A data não é válida!"},
        {"emissao", "99/99/2030", "A data não é válida!"},
        {"cpf", "111.444.777-36", "CPF inválido"},
        {"cnpj", "11.222.333/0001-82", "CNPJ inválido"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        roteiro.limpar();
        const QString campo = QString::fromLatin1(c.campo);
        if (campo == u"venc"_s) {
            tela->EdVencimento->setText(QString::fromLatin1(c.texto));
            tela->EdVencimentoExit();
        } else if (campo == u"emissao"_s) {
            tela->EdEmissao->setText(QString::fromLatin1(c.texto));
            tela->EdEmissaoExit();
            // Puts a valid issue date back, so the later checks do not meet the refused one.
            tela->EdEmissao->setText(formatarData(hoje()));
        } else if (campo == u"cpf"_s) {
            tela->EdCPF->setText(QString::fromLatin1(c.texto));
            tela->EdCPFExit();
        } else {
            tela->EdCNPJ->setText(QString::fromLatin1(c.texto));
            tela->EdCNPJExit();
        }
        EXPECT_EQ(roteiro.textos(), QStringList{QString::fromUtf8(c.mensagem)});
    }
    EXPECT_FALSE(tela->titulo().vencimento.isValid()) << "a refused due date is not written";
    EXPECT_TRUE(tela->titulo().cpf.isEmpty());

    // OK: the due date, then the payer, then a typed document are required valid
    tela->EdCPF->clear();
    tela->EdCNPJ->clear();
    tela->EdVencimento->clear();
    roteiro.limpar();
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Informe a data de Vencimento do Título"_s});
    EXPECT_EQ(roteiro.ultimo().titulo, u"Cheque KEVA - Informação"_s);
    valorEVencimento(u"5,00"_s);
    tela->EdCorrentista->setText(u"   "_s);
    roteiro.limpar();
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Falta informar o nome do correntista!"_s});
    tela->EdCorrentista->setText(u"Ana"_s);
    tela->EdCPF->setText(u"111.444.777-36"_s);
    roteiro.limpar();
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"CPF inválido"_s});
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 1);
}

TEST_F(TelaTitulo, ClosedCashStopsSavingAndDeleting)
{
    cliente(1, u"Ana"_s);
    titulo(u"10"_s, 1, u"Ana"_s);
    // A closed CAIXA row for today blocks saving a new bill, saving an edited one and deleting.
    bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}});
    tela->FormShow();
    codigo(u"1"_s);
    numero(u"11"_s);
    valorEVencimento(u"5,00"_s);
    roteiro.limpar();
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{textoCaixa});
    numero(u"10"_s);
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Editando);
    roteiro.limpar();
    tela->BuOKClick();
    tela->BuExcluirClick();
    // One message for each refused action.
    EXPECT_EQ(roteiro.textos(), (QStringList{textoCaixa, textoCaixa}));
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 1);
}

TEST_F(TelaTitulo, DeletingAskesFirstAndRefreshesTheLists)
{
    cliente(1, u"Ana"_s);
    titulo(u"10"_s, 1, u"Ana"_s, {}, "30,00");
    titulo(u"11"_s, 1, u"Ana"_s, {}, "20,00");
    tela->FormShow();
    codigo(u"1"_s);
    // 30,00 + 20,00 = 50,00 over two bills.
    EXPECT_EQ(tela->StTotal->text(), u"R$ 50,00"_s);
    EXPECT_EQ(tela->LbNTitulos->text(), u"Nº de Títulos: 2"_s);
    numero(u"10"_s);
    // Answering No keeps the bill. Yes deletes it, clears the screen and recomputes the count and
    // total: 20,00 over one bill.
    roteiro.responder(false, textoExclusao);
    tela->BuExcluirClick();
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 2);
    roteiro.responder(true, textoExclusao);
    tela->BuExcluirClick();
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 1);
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Nenhum);
    EXPECT_EQ(tela->quantidadeTitulos(), 1);
    EXPECT_EQ(tela->StTotal->text(), u"R$ 20,00"_s);
    EXPECT_EQ(tela->LbNTitulos->text(), u"Nº de Títulos: 1"_s);
}

TEST_F(TelaTitulo, ChargesUseTheBillsOwnRatesAndShowInTheStatusBar)
{
    bd().executar(u"UPDATE Config SET UsarCobranca = 1, CampoJuro = 'Vencimento'"_s);
    // Rates of 2% a month interest, 2% fine and a 5,00 fee, with charges turned on in Config.
    dm().PercJuroMensal = reais("2");
    dm().PercMulta = reais("2");
    dm().ValorTaxa = reais("5");
    dm().JuroOperador = 1;
    cliente(1, u"Ana"_s);
    tela->FormShow();
    EXPECT_TRUE(tela->PnCobranca->isVisibleTo(tela.get()));
    codigo(u"1"_s);
    numero(u"20"_s);
    // 45 days from the issue date
    tela->EdEmissao->setText(u"01/03/2030"_s);
    tela->EdEmissaoExit();
    valorEVencimento(u"1000,00"_s, u"15/04/2030"_s);
    // 01/03 to 15/04/2030 is 45 days, so interest is 1000,00 × 2% × 45/30 = 30,00. The fine is 2%
    // = 20,00 and the fee 5,00, so the final is 1000 + 30 + 20 + 5 = 1055,00.
    EXPECT_EQ(tela->StJuro->text(), u"Juro entre 01/03 e 15/04 ( 45 dias )  R$ 30,00"_s);
    EXPECT_EQ(tela->StFinal->text(), u"Final R$ 1.055,00"_s);
    EXPECT_EQ(tela->EdValorFinal->text(), u"1.055,00"_s);
    roteiro.responder(false, textoMais);
    tela->BuOKClick();
    auto t = porNumero(u"20"_s);
    EXPECT_EQ(t.valorJuro, reais("30"));
    EXPECT_EQ(t.valorMulta, reais("20"));
    EXPECT_EQ(t.valorFinal, reais("1055"));
    EXPECT_EQ(tela->quantidadeJuroHoje(), 0) << "issued on another day";

    // a bill whose rate is 0 keeps it, though the configuration has one
    bd().executar(u"UPDATE Titulo SET percJuro = 0, Emissao = :Hoje WHERE NUM_TIT = '20'"_s, {{u"Hoje"_s, hoje()}});
    codigo(u"1"_s);
    EXPECT_EQ(tela->quantidadeJuroHoje(), 1);
    numero(u"20"_s);
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Editando);
    EXPECT_EQ(tela->titulo().percJuro, Money());
    EXPECT_TRUE(tela->StJuro->text().isEmpty());
    EXPECT_EQ(tela->titulo().valorFinal, reais("1055")) << "the stored charges stay";
}

TEST_F(TelaTitulo, OpenedFromASearchEditsTheBillAndCloses)
{
    cliente(3, u"Caio"_s);
    const qint64 id = titulo(u"300"_s, 3, u"Caio Pagador"_s);
    // Called from a search with an id and Tag 2, FormShow opens that bill for editing at once.
    tela->QuemChamou = u"Pesquisa"_s;
    tela->IDTitulo = QString::number(id);
    tela->Tag = 2;
    tela->FormShow();
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Editando);
    EXPECT_EQ(tela->EdCodCli->text(), u"3"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Caio"_s);
    EXPECT_EQ(tela->EdNumero->text(), u"300"_s);
    EXPECT_EQ(tela->EdCorrentista->text(), u"Caio Pagador"_s);
    EXPECT_EQ(tela->quantidadeSituacoes(), 1);
    tela->EdValor->setText(u"321,00"_s);
    tela->EdValorExit();
    roteiro.responder(true, textoAlteracao);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.respostasSobrando(), 0);
    // After the confirmed save, the dialog ends Accepted.
    EXPECT_EQ(tela->result(), int(QDialog::Accepted));
    EXPECT_EQ(porNumero(u"300"_s).valor, reais("321"));

    // the bill gone meanwhile
    tela->IDTitulo = u"999"_s;
    roteiro.limpar();
    tela->FormShow();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Não Encontrou!"_s});
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Nenhum);
}

TEST_F(TelaTitulo, OpenedForAClientShowsItsBillsAndTakesItForNewOnes)
{
    cliente(5, u"Eva"_s);
    titulo(u"50"_s, 5, u"Eva Pagadora"_s, {}, "12,00");
    // Called from the client screen with code 5, the screen opens with the client, its bill list
    // and the client total label.
    tela->QuemChamou = u"Cliente"_s;
    tela->Cliente = u"5"_s;
    tela->FormShow();
    EXPECT_EQ(tela->EdCodCli->text(), u"5"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Eva"_s);
    EXPECT_EQ(tela->quantidadeTitulos(), 1);
    EXPECT_EQ(tela->StTituloTotal->text(), u"Total do Cliente"_s);
    EXPECT_EQ(tela->StTotal->text(), u"R$ 12,00"_s);
    numero(u"51"_s);
    ASSERT_EQ(tela->estado(), TFrTitulo::Estado::Novo);
    EXPECT_EQ(tela->titulo().codCli, 5);
    EXPECT_EQ(tela->EdCorrentista->text(), u"Eva Pagadora"_s) << "the last bill's payer";
}

TEST_F(TelaTitulo, TheSeriesAssistantRunsAfterASaveAndSkipsUsedNumbers)
{
    cliente(1, u"Ana"_s);
    // Bill 102 of client 1 already exists, with another payer.
    titulo(u"102"_s, 1, u"Outra"_s);
    tela->FormShow();
    codigo(u"1"_s);
    numero(u"100"_s);
    valorEVencimento(u"50,00"_s, u"31/01/2031"_s);
    QString base;
    // The assistant opens after the save with the next number, 101, and the saved value and due
    // date. Four instalments generate numbers 101 to 103, counted from the second instalment.
    aoExibir = [&](QDialog &t) {
        auto &a = static_cast<TFrTituloAssistente &>(t);
        base = a.EdNumero->text() + u'|' + a.EdValor->text() + u'|' + a.EdVencimento->text();
        a.EdParcelas->setValue(4);
        a.BuGerarClick();
        a.BuSalvarClick();
        return int(QDialog::Accepted);
    };
    roteiro.responder(true, textoMais);
    tela->BuOKClick();
    EXPECT_EQ(exibidas, QStringList{u"TFrTituloAssistente"_s});
    EXPECT_EQ(base, u"101|50,00|31/01/2031"_s);
    // 101 keeps the base due date and 103 is two months later. 102 already existed and is skipped,
    // so client 1 ends with 100, 101, 102 and 103.
    EXPECT_EQ(porNumero(u"101"_s).vencimento, QDate(2031, 1, 31));
    EXPECT_EQ(porNumero(u"102"_s).nome, u"Outra"_s) << "a number in use is left alone";
    EXPECT_EQ(porNumero(u"103"_s).vencimento, QDate(2031, 3, 31));
    EXPECT_EQ(porNumero(u"103"_s).valor, reais("50"));
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo WHERE COD_CLI = 1"_s), 4);
    EXPECT_EQ(tela->LbNTitulos->text(), u"Nº de Títulos: 4"_s);

    // closed without saving: nothing more
    aoExibir = [](QDialog &t) {
        auto &a = static_cast<TFrTituloAssistente &>(t);
        a.EdParcelas->setValue(3);
        a.BuGerarClick();
        a.BuCancelarClick();
        return int(QDialog::Rejected);
    };
    numero(u"200"_s);
    valorEVencimento(u"1,00"_s);
    roteiro.responder(true, textoMais);
    tela->BuOKClick();
    EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo"_s), 5);
}

// A bill stored with a number that is not a whole number: the series does
// not number its instalments 0, 1, 2...; the user types the first number.
TEST_F(TelaTitulo, ASeriesFromANumberThatIsNotNumericAsksForTheFirstNumber)
{
    cliente(1, u"Ana"_s);
    const QString textoNaoNumerico = u"O número do título não é numérico: informe o número do primeiro título da série."_s;
    const QString textoInforme = u"Informe o número do primeiro título da série."_s;
    // Each stored number contains a letter, so no next number can be derived from it.
    for (const QString &guardado : {u"12A"_s, u"A-7"_s}) {
        SCOPED_TRACE(guardado.toStdString());
        titulo(guardado, 1, u"Ana"_s);
        tela->FormShow();
        codigo(u"1"_s);
        numero(guardado);
        QString base;
        QStringList antes, mensagens;
        // The assistant opens with an empty number after the screen shows the non-numeric message.
        // Gerar refuses while no number is typed and leaves Salvar off. With 500 typed, three
        // instalments give 500 and 501.
        aoExibir = [&](QDialog &t) {
            auto &a = static_cast<TFrTituloAssistente &>(t);
            base = a.EdNumero->text();
            antes = roteiro.textos();
            a.EdParcelas->setValue(3);
            roteiro.limpar();
            a.BuGerarClick();  // nothing typed: refused, nothing generated
            mensagens = roteiro.textos();
            EXPECT_FALSE(a.BuSalvar->isEnabled());
            a.EdNumero->setText(u"500"_s);
            a.BuGerarClick();
            a.BuSalvarClick();
            return int(QDialog::Accepted);
        };
        roteiro.limpar();
        roteiro.responder(true, textoAlteracao);
        roteiro.responder(true, textoLancarMais);
        tela->BuOKClick();
        EXPECT_TRUE(antes.contains(textoNaoNumerico)) << antes.join(u" | "_s).toStdString();
        EXPECT_EQ(base, QString());
        EXPECT_EQ(mensagens, QStringList{textoInforme});
        EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo WHERE NUM_TIT IN ('0', '1', '2')"_s), 0);
        EXPECT_EQ(contar(u"SELECT Count(*) FROM Titulo WHERE NUM_TIT IN ('500', '501')"_s), 2);
        // Removes the generated rows so the next stored number starts from the same state.
        bd().executar(u"DELETE FROM Titulo WHERE NUM_TIT IN ('500', '501')"_s);
    }
}

TEST_F(TelaTitulo, KeysOfTheScreen)
{
    cliente(21, u"Pelo Nome"_s);
    // Any dialog without a scripted answer fails the test.
    roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    // The search dialog answers with client 21, as if that client were chosen.
    aoExibir = [](QDialog &t) {
        if (auto *p = qobject_cast<TFrPesquisa *>(&t))
            p->CodRetorno = u"21"_s;
        return int(QDialog::Accepted);
    };
    tela->show();
    tela->activateWindow();
    // Key events go to the focused widget, so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tela->EdCodCli);
    // Letters and '-' are dropped from the code field.
    QTest::keyClicks(tela->EdCodCli, u"a2-1"_s);
    EXPECT_EQ(tela->EdCodCli->text(), u"21"_s) << "digits only";
    tela->EdCodCli->clear();
    // F3 in the code field opens the search. The returned code fills in the client, and focus
    // moves to the number.
    QTest::keyClick(tela->EdCodCli, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_EQ(exibidas, QStringList{u"TFrPesquisa"_s});
    EXPECT_EQ(tela->EdNomeCli->text(), u"Pelo Nome"_s);
    ASSERT_EQ(QApplication::focusWidget(), tela->EdNumero);
    QTest::keyClicks(tela->EdNumero, u"7x7"_s);
    EXPECT_EQ(tela->EdNumero->text(), u"77"_s);
    // Return leaves the number field and starts a new bill, and focus goes to the value.
    QTest::keyClick(tela->EdNumero, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Novo);
    EXPECT_EQ(QApplication::focusWidget(), tela->EdValor);
    // F2 clears the screen back to the client code.
    QTest::keyClick(tela->EdValor, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), tela->EdCodCli);
    EXPECT_TRUE(tela->EdCodCli->text().isEmpty());
    EXPECT_EQ(tela->estado(), TFrTitulo::Estado::Nenhum);
    tela->hide();
}

// ---- the assistant alone ----

TEST_F(TelaTitulo, AssistantGeneratesFromInstallmentTwoAndOnlyWithTwoOrMore)
{
    TFrTituloAssistente a;
    // Number 11, 25,00 and due date 31/01/2024. The interval defaults to Mensal with a fixed 30
    // days.
    a.Preparar(11, reais("25"), QDate(2024, 1, 31));
    EXPECT_EQ(a.CbIntervalo->currentText(), u"Mensal"_s);
    EXPECT_EQ(a.EdDias->value(), 30);
    EXPECT_TRUE(a.EdDias->isReadOnly());
    EXPECT_FALSE(a.BuSalvar->isEnabled());
    // One instalment generates nothing. Two generate a single row with ordem 2, whose number
    // column shows 11 as "000011".
    a.EdParcelas->setValue(1);
    a.BuGerarClick();
    EXPECT_TRUE(a.parcelas().empty());
    EXPECT_FALSE(a.BuSalvar->isEnabled());
    a.EdParcelas->setValue(2);
    a.BuGerarClick();
    ASSERT_EQ(a.parcelas().size(), 1u);
    EXPECT_EQ(a.parcelas()[0].ordem, 2);
    EXPECT_EQ(a.GrParcelas->model()->index(0, 1).data().toString(), u"000011"_s);
    EXPECT_TRUE(a.BuSalvar->isEnabled());
    EXPECT_EQ(a.LbTotalCheque->text(), u"Número de Parcelas: 1"_s);
    EXPECT_EQ(a.LbTotalValor->text(), u"Valor Total: R$ 25,00"_s);

    // "Dias" keeps the typed number and can be edited; the others set theirs
    a.CbIntervalo->setCurrentIndex(a.CbIntervalo->findText(u"Semanal"_s));
    a.CbIntervaloExit();
    EXPECT_EQ(a.EdDias->value(), 7);
    EXPECT_TRUE(a.EdDias->isReadOnly());
    a.CbIntervalo->setCurrentIndex(a.CbIntervalo->findText(u"Dias"_s));
    a.CbIntervaloExit();
    EXPECT_EQ(a.EdDias->value(), 7);
    EXPECT_FALSE(a.EdDias->isReadOnly());
    // With Dias at 10 and three instalments there are two rows, the second due 31/01/2024 + 10
    // days = 10/02/2024.
    a.EdDias->setValue(10);
    a.EdParcelas->setValue(3);
    a.BuGerarClick();
    ASSERT_EQ(a.parcelas().size(), 2u);
    EXPECT_EQ(a.parcelas()[1].vencimento, QDate(2024, 2, 10));

    // Closing sets Tag to 0 and clears the generated rows.
    a.BuFecharClick();
    EXPECT_EQ(a.Tag, 0);
    EXPECT_TRUE(a.parcelas().empty());
}

TEST(ComandoTitulo, TheBillActionOpensTheEntryFromTheMenu)
{
    teste::BancoApp app;
    TFrMenu menu(TFrMenu::Ganchos{});
    // The action starts disabled, and ligarComandos enables it.
    ASSERT_FALSE(menu.acao("AcCadTitulos")->isEnabled());
    ligarComandos(menu);
    ASSERT_TRUE(menu.acao("AcCadTitulos")->isEnabled());
    RegistroTelasLocal registro;
    // The registry's screen is preset as if called from a search with Tag 2. Triggering the action
    // shows it as Menu with Tag 0.
    auto &fr = telas().tela<TFrTitulo>();
    fr.QuemChamou = u"Pesquisa"_s;
    fr.Tag = 2;
    QStringList vistas;
    registro.definirExibicao([&](QDialog &t) {
        if (auto *c = qobject_cast<TFrTitulo *>(&t))
            vistas << u"%1/%2"_s.arg(c->QuemChamou).arg(c->Tag);
        return int(QDialog::Rejected);
    });
    menu.acao("AcCadTitulos")->trigger();
    EXPECT_EQ(vistas, QStringList{u"Menu/0"_s});
}

} // namespace
