/*
 * Drives the cheque entry screen TFrCheque against a test database. Most tests call its handlers
 * in the order the keyboard would, entering and then leaving each field; a few press real keys on
 * the shown window. Message boxes go through DialogosRoteiro, which records each text and title
 * and answers Yes/No questions that were queued with responder. Any other screen the form opens
 * goes through RegistroTelasLocal, whose hook records the screen's object name and lets a test act
 * out that screen through aoExibir. Each test seeds rows with cliente and chequeGravado, then
 * checks the form's fields, focus and buttons, the saved rows and the LogCheque history.
 */
#include "cheques/LancamentoCheque.h"
#include "cheques/TFrCadOrigem.h"
#include "cheques/TFrCadSituacao.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrCorrigeCheque.h"
#include "cheques/TFrLeitor.h"
#include "common/cadastro/TFrCadastroGeral.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "../support/BancoApp.h"
#include "../common/TitulosTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace keva;
using namespace Qt::StringLiterals;

// readable failures
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A formatted CPF that passes validation. Tests compare the form's CPF field with this text.
const QString cpfValido = u"529.982.247-25"_s;
const QString cnpjValido = u"11.222.333/0001-81"_s;
// A due date far ahead, so it always passes the check against the registration date.
const QString vencimento = u"10/10/2030"_s;
const QString textoMaisCheques = u"Cadastrar mais cheques para o mesmo correntista"_s;

class TelaCheque : public teste::TesteComBanco {
protected:
    // The user code is set before the form is made. Unless a test sets aoExibir, the hook rejects
    // every screen shown, so an unexpected screen closes at once without changing anything. "Menu"
    // is the plain way of opening the form.
    void SetUp() override
    {
        TesteComBanco::SetUp();
        dm().CodUsu = u"1"_s;
        registro.definirExibicao([this](QDialog &t) {
            exibidas << t.objectName();
            return aoExibir ? aoExibir(t) : int(QDialog::Rejected);
        });
        tela = std::make_unique<TFrCheque>();
        tela->QuemChamou = u"Menu"_s;
    }
    void TearDown() override
    {
        // The form is destroyed before the base class takes the database down, so no form query
        // runs after that.
        tela.reset();
        TesteComBanco::TearDown();
    }

    // Runs the opening logic without showing a window. Calling it again re-runs the opening with
    // whatever inputs are set at the time.
    void abrir()
    {
        tela->FormShow();
    }

    // An empty CPF is stored as NULL. The limit defaults to a NULL Valor, unlike an explicit
    // Money(), which is zero. CreditLimitCases relies on that difference.
    void cliente(qint64 cod, const QString &nome, const QString &cpf = {}, const Valor &limite = {})
    {
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, CPF_CLI, LIMITE) VALUES (:C, :N, :D, :L)"_s,
                      {{u"C"_s, cod}, {u"N"_s, nome}, {u"D"_s, cpf.isEmpty() ? Valor() : Valor(cpf)}, {u"L"_s, limite}});
    }

    // The defaults form the key 001/1234/55555/000001, with situation 1 and a value of 100,00. An
    // empty codCli stores a cheque with no client.
    struct Dados {
        QString banco = u"001"_s, agencia = u"1234"_s, conta = u"55555"_s, numero = u"000001"_s;
        Valor codCli;
        Money valor = Money::fromUnits(100);
        int sit = 1;
        QString nome = u"Correntista Antigo"_s, cpf, cnpj, destino;
        QDateTime cadastro;
    };
    // Inserts the cheque directly, with origin 1, emission today and a due date 30 days ahead.
    // Empty texts become NULL. An unset cadastro means "now", so the cheque counts as registered
    // today. It returns the new ID.
    qint64 chequeGravado(const Dados &d)
    {
        bd().executar(u"INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Valor, cod_sit, COD_ORI, Nome, CPF, "
                      "CNPJ, Destino, Emissao, Vencimento, DT_CADASTRO) VALUES (:Cli, :B, :A, :C, :N, :V, :S, 1, :Nome, :Cpf, "
                      ":Cnpj, :Dest, :E, :Venc, :Cad)"_s,
                      {{u"Cli"_s, d.codCli},
                       {u"B"_s, d.banco},
                       {u"A"_s, d.agencia},
                       {u"C"_s, d.conta},
                       {u"N"_s, d.numero},
                       {u"V"_s, d.valor},
                       {u"S"_s, d.sit},
                       {u"Nome"_s, d.nome},
                       {u"Cpf"_s, d.cpf.isEmpty() ? Valor() : Valor(d.cpf)},
                       {u"Cnpj"_s, d.cnpj.isEmpty() ? Valor() : Valor(d.cnpj)},
                       {u"Dest"_s, d.destino.isEmpty() ? Valor() : Valor(d.destino)},
                       {u"E"_s, hoje()},
                       {u"Venc"_s, hoje().addDays(30)},
                       {u"Cad"_s, d.cadastro.isValid() ? d.cadastro : agora()}});
        return bd().ultimoIdInserido();
    }
    // These counts are how tests prove whether a save or a history row happened.
    qint64 cheques() { return bd().escalar(u"SELECT Count(*) FROM Cheque"_s).inteiro(); }
    qint64 logs() { return bd().escalar(u"SELECT Count(*) FROM LogCheque"_s).inteiro(); }

    // The client step as the keyboard runs it.
    void codigo(const QString &cod)
    {
        // Enter runs before the text is set, as focus arrives before typing. Whatever the Enter
        // handler resets therefore cannot wipe the typed code.
        tela->EdCodCliEnter();
        tela->EdCodCli->setText(cod);
        tela->EdCodCliExit();
    }
    // Bank, branch, account and number as typed; the bank field entered afresh.
    void chave(const QString &banco, const QString &agencia, const QString &conta, const QString &numero)
    {
        // Only the bank field gets Enter, so its prefill logic runs. The branch is set without
        // events, and the account is left with its Exit handler.
        tela->EdBancoEnter();
        tela->EdBanco->setText(banco);
        tela->EdBancoExit();
        tela->EdAgencia->setText(agencia);
        tela->EdConta->setText(conta);
        tela->EdContaExit();
        numeroCheque(numero);
    }
    void numeroCheque(const QString &numero)
    {
        // Enter and then Exit on the number is what opens an existing cheque or starts a new one.
        tela->EdChequeEnter();
        tela->EdCheque->setText(numero);
        tela->EdChequeExit();
    }
    void valorEVencimento(const QString &valor, const QString &venc = vencimento)
    {
        tela->EdValor->setText(valor);
        tela->EdValorExit();
        tela->EdVencimento->setText(venc);
        tela->EdVencimentoExit();
    }
    // Dereferences without a check, so it is only for IDs the test knows exist.
    lancamento::ChequeRecebido lido(qint64 id) { return *lancamento::lerChequePorId(bd(), id); }

    // Records every message and supplies the queued answers; limpar empties its record between
    // steps.
    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    // The object names of the screens the form asked to show, in order.
    QStringList exibidas;
    std::function<int(QDialog &)> aoExibir;
    std::unique_ptr<TFrCheque> tela;
};

} // namespace

// ---- bank, key, client steps ----

TEST_F(TelaCheque, BankTypedAsNumberFindsTheStoredCode)
{
    // Every bank in the cases already exists, so each typed code is padded to three digits and
    // named without opening the bank register.
    abrir();
    const struct { const char *digitado, *codigo, *nome; } casos[] = {
        {"1", "001", "Banco do Brasil"}, {"01", "001", "Banco do Brasil"}, {"41", "041", "Banrisul"},
        {"237", "237", "Bradesco"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        tela->EdBancoEnter();
        tela->EdBanco->setText(QString::fromLatin1(c.digitado));
        tela->EdBancoExit();
        EXPECT_EQ(tela->EdBanco->text(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(tela->EdNomeBanco->text(), QString::fromUtf8(c.nome));
    }
    // Proves that no screen was shown during the loop.
    EXPECT_TRUE(exibidas.isEmpty());

    // "1" saves as "001"
    codigo(u"00"_s);
    // Bank "1" is typed. The saved row must hold "001", so the padding reaches the database and
    // not just the field.
    chave(u"1"_s, u"1234"_s, u"9876"_s, u"000010"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    valorEVencimento(u"250,00"_s);
    tela->EdCorrentista->setText(u"Maria"_s);
    // "No" to adding more cheques, the one question a new cheque asks here.
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    EXPECT_EQ(bd().escalar(u"SELECT Banco FROM Cheque"_s).texto(), u"001"_s);
}

TEST_F(TelaCheque, UnknownBankOpensTheBankRegisterWithTheTypedCode)
{
    abrir();
    QString tabela, inicial;
    // Acts out the bank register. It records the table, columns and title it was opened with and
    // the code it received, then saves a bank and hands back its code.
    aoExibir = [&](QDialog &t) {
        auto &cad = static_cast<TFrCadastroGeral &>(t);
        tabela = cad.Tabela + u'/' + cad.Codigo + u'/' + cad.Descricao + u'/' + cad.windowTitle();
        inicial = cad.CodRetorno;
        // The bank row is inserted while the register is open, so the form must re-read the name
        // afterwards to show it.
        bd().executar(u"INSERT INTO BANCO (COD_BAN, DESC_BAN) VALUES ('999', 'Banco Novo')"_s);
        cad.CodRetorno = u"999"_s;
        return int(QDialog::Accepted);
    };
    tela->EdBancoEnter();
    tela->EdBanco->setText(u"999"_s);
    tela->EdBancoExit();
    EXPECT_EQ(exibidas, QStringList{u"TFrCadastroGeral"_s});
    EXPECT_EQ(tabela, u"BANCO/COD_BAN/DESC_BAN/Cadastro de Bancos"_s);
    EXPECT_EQ(inicial, u"999"_s);
    EXPECT_EQ(tela->EdBanco->text(), u"999"_s);
    EXPECT_EQ(tela->EdNomeBanco->text(), u"Banco Novo"_s);

    // closed without saving: the code stays, no name, asked once
    exibidas.clear();
    // The register closes without saving and with its code cleared. The typed code must stay, with
    // no name, and the register must open only once.
    aoExibir = [](QDialog &t) {
        static_cast<TFrCadastroGeral &>(t).CodRetorno.clear();
        return int(QDialog::Rejected);
    };
    tela->EdBancoEnter();
    tela->EdBanco->setText(u"998"_s);
    tela->EdBancoExit();
    EXPECT_EQ(exibidas.size(), 1);
    EXPECT_EQ(tela->EdBanco->text(), u"998"_s);
    EXPECT_TRUE(tela->EdNomeBanco->text().isEmpty());
}

TEST_F(TelaCheque, TheSameKeyReopensTheSameCheque)
{
    // With "Yes" to more cheques, the form keeps bank, branch and account and puts the cursor on
    // the number.
    abrir();
    codigo(u"00"_s);
    chave(u"1"_s, u"1234"_s, u"9876"_s, u"000010"_s);
    valorEVencimento(u"250,00"_s);
    tela->EdCorrentista->setText(u"Maria"_s);
    roteiro.responder(true, textoMaisCheques);
    tela->BuOKClick();
    ASSERT_EQ(cheques(), 1);
    const qint64 id = bd().escalar(u"SELECT ID FROM Cheque"_s).inteiro();
    // "Yes": back on the number, bank, branch and account kept
    EXPECT_EQ(tela->focusWidget(), tela->EdCheque);
    EXPECT_EQ(tela->EdBanco->text(), u"001"_s);
    EXPECT_EQ(tela->EdConta->text(), u"9876"_s);

    // "001" and "1" must both reopen the same cheque in edit mode, with its value, correntista,
    // due date and all three buttons enabled.
    for (const QString &banco : {u"001"_s, u"1"_s}) {
        SCOPED_TRACE(banco.toStdString());
        chave(banco, u"1234"_s, u"9876"_s, u"000010"_s);
        ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
        EXPECT_EQ(tela->cheque().id, id);
        EXPECT_EQ(tela->EdValor->text(), u"250,00"_s);
        EXPECT_EQ(tela->EdCorrentista->text(), u"Maria"_s);
        EXPECT_EQ(tela->EdVencimento->text(), vencimento);
        EXPECT_TRUE(tela->BuOK->isEnabled());
        EXPECT_TRUE(tela->BuExcluir->isEnabled());
        EXPECT_TRUE(tela->BuImagens->isEnabled());
    }
    EXPECT_EQ(cheques(), 1);

    // another workstation saved the same key while this one typed: not twice
    lancamento::ChequeRecebido outro = tela->cheque();
    outro.id = 0;
    EXPECT_FALSE(lancamento::gravarNovo(bd(), outro));
    EXPECT_EQ(cheques(), 1);
}

TEST_F(TelaCheque, ClientCodeZeroZeroRegistersWithoutAClient)
{
    abrir();
    // "00" picks no client yet fills the fixed "not informed" client name.
    codigo(u"00"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Nome do(a) Cliente Não Informado"_s);
    chave(u"237"_s, u"0001"_s, u"777"_s, u"123456"_s);
    valorEVencimento(u"80"_s);
    tela->EdCorrentista->setText(u"Sem Cadastro"_s);
    // "00" is not an empty code: no offer to register the correntista
    roteiro.responder(false, textoMaisCheques);
    // Only the more-cheques question is asked: "00" counts as a chosen code, so the form does not
    // offer to register the correntista as a client.
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{textoMaisCheques});
    ASSERT_EQ(cheques(), 1);
    // A cheque saved under "00" has a NULL client.
    EXPECT_TRUE(bd().escalar(u"SELECT COD_CLI FROM Cheque"_s).ehNulo());
    EXPECT_EQ(bd().escalar(u"SELECT Nome FROM Cheque"_s).texto(), u"Sem Cadastro"_s);
    // tag 0, "No": back on the client code, emptied
    EXPECT_EQ(tela->focusWidget(), tela->EdCodCli);
    EXPECT_TRUE(tela->EdCodCli->text().isEmpty());

    // an unknown code
    roteiro.limpar();
    // A code with no client row shows one message and leaves the name empty.
    codigo(u"4242"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{u"Código Não Cadastrado"_s});
    EXPECT_TRUE(tela->EdNomeCli->text().isEmpty());
}

TEST_F(TelaCheque, ClientFillsNameDocumentAndTheBankOfItsLatestCheque)
{
    // Client 7 has a CPF and client 8 a CNPJ, both stored as bare digits; the form is expected to
    // show them formatted.
    cliente(7, u"José da Silva"_s, u"52998224725"_s);
    cliente(8, u"Empresa Ltda"_s, u"11222333000181"_s);
    Dados d;
    d.codCli = 7;
    d.banco = u"001"_s;
    chequeGravado(d);
    d.banco = u"237"_s;
    d.agencia = u"4321"_s;
    d.conta = u"11111"_s;
    // The second cheque is the client's latest. Its bank, branch and account are the ones expected
    // as the prefill.
    chequeGravado(d);
    abrir();

    codigo(u"7"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"José da Silva"_s);
    EXPECT_EQ(tela->EdCorrentista->text(), u"José da Silva"_s);
    EXPECT_EQ(tela->EdCPF->text(), cpfValido);
    EXPECT_EQ(tela->EdBanco->text(), u"237"_s);
    EXPECT_EQ(tela->EdAgencia->text(), u"4321"_s);
    EXPECT_EQ(tela->EdConta->text(), u"11111"_s);
    EXPECT_EQ(tela->StTituloTotal->text(), u"Total do Cliente"_s);
    // Two cheques of 100,00 give the client total of 200,00.
    EXPECT_EQ(tela->StTotal->text(), u"R$ 200,00"_s);
    EXPECT_EQ(tela->quantidadeCheques(), 2);
    // entering Banco keeps what was prefilled
    tela->EdBancoEnter();
    // Entering and leaving the bank without typing keeps the prefill and fills the bank name.
    tela->EdBancoExit();
    EXPECT_EQ(tela->EdBanco->text(), u"237"_s);
    EXPECT_EQ(tela->EdNomeBanco->text(), u"Bradesco"_s);
    EXPECT_EQ(tela->EdConta->text(), u"11111"_s);
    numeroCheque(u"000777"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    // The new cheque takes client 7 from the client step.
    EXPECT_EQ(tela->cheque().codCli, 7);

    // a code for a company: CNPJ box; leaving the code again clears the prefill
    codigo(u"8"_s);
    // Only digits are compared, so punctuation left in an empty field does not count.
    EXPECT_TRUE(SomenteDigitos(tela->EdCPF->text()).isEmpty());
    EXPECT_EQ(tela->EdCNPJ->text(), cnpjValido);
    // Client 8 has no cheques, so the previous client's bank prefill is cleared. Entering the bank
    // field does not bring it back.
    EXPECT_TRUE(tela->EdBanco->text().isEmpty());
    tela->EdBancoEnter();
    EXPECT_TRUE(tela->EdBanco->text().isEmpty());
}

TEST_F(TelaCheque, NewChequeTakesTheCorrentistaFromTheNewestEarlierCheque)
{
    cliente(9, u"Cliente Nove"_s);
    Dados d;
    // The first cheque has no client and an older name, so the expected values can only come from
    // the newer cheque.
    d.banco = u"1"_s; // stored by another path without the zeros: the bank is compared as a number
    d.nome = u"Nome Antigo"_s;
    d.cpf = u"111.444.777-35"_s;
    chequeGravado(d);
    d.numero = u"000002"_s;
    // The spaces around the name show that the prefill trims it.
    d.nome = u"  Nome Novo  "_s;
    d.cpf = cpfValido;
    d.cnpj = cnpjValido;
    d.codCli = 9;
    chequeGravado(d);
    abrir();

    // An empty client code lets the key's newest cheque supply the client, number 9.
    codigo(QString());
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000003"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    EXPECT_EQ(tela->EdCorrentista->text(), u"Nome Novo"_s);
    EXPECT_EQ(tela->EdCPF->text(), cpfValido);
    EXPECT_EQ(tela->EdCNPJ->text(), cnpjValido);
    EXPECT_EQ(tela->EdCodCli->text(), u"9"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Cliente Nove"_s);
    EXPECT_EQ(tela->cheque().codCli, 9);
    // The defaults of a new cheque are the situation "Pendente" and the origin "Origem", stored
    // below as codes 1 and 1.
    EXPECT_EQ(tela->CbSituacao->currentText(), u"Pendente"_s);
    EXPECT_EQ(tela->CbOrigem->currentText(), u"Origem"_s);
    valorEVencimento(u"10,00"_s);
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    // The saved row is checked field by field. The user comes from SetUp, emission is today and
    // the due date is the constant typed by valorEVencimento.
    const auto novo = lancamento::lerChequePorChave(bd(), u"001"_s, u"1234"_s, u"55555"_s, u"000003"_s);
    ASSERT_TRUE(novo);
    EXPECT_EQ(novo->codCli, 9);
    EXPECT_EQ(novo->nome, u"Nome Novo"_s);
    EXPECT_EQ(novo->cpf, cpfValido);
    EXPECT_EQ(novo->cnpj, cnpjValido);
    EXPECT_EQ(novo->codSit, 1);
    EXPECT_EQ(novo->codOri, 1);
    EXPECT_EQ(novo->codUsu, 1);
    EXPECT_EQ(novo->emissao, hoje());
    EXPECT_EQ(novo->vencimento, QDate(2030, 10, 10));
    EXPECT_EQ(novo->valor, Money::fromUnits(10));
}

TEST_F(TelaCheque, CorrentistaIsOfferedAsAClientOnce)
{
    const QString pergunta = u"Cadastrar um novo Cliente para esse correntista"_s;
    abrir();
    codigo(QString());
    chave(u"341"_s, u"0500"_s, u"12345-6"_s, u"000100"_s);
    valorEVencimento(u"300,00"_s);
    // The spaces around the name are expected to be trimmed when the client is created.
    tela->EdCorrentista->setText(u"  Ana O'Hara  "_s);
    roteiro.responder(true, pergunta);
    roteiro.responder(true, textoMaisCheques);
    tela->BuOKClick();
    // The client question comes first (title "Cliente"), then the more-cheques question (title
    // "Cheques").
    EXPECT_EQ(roteiro.ultimo().texto, textoMaisCheques);
    EXPECT_EQ(roteiro.mostrados().at(0).titulo, u"Cliente"_s);
    EXPECT_EQ(roteiro.mostrados().at(1).titulo, u"Cheques"_s);
    // The apostrophe is doubled inside the SQL literal; the stored name must match exactly.
    const qint64 cod = bd().escalar(u"SELECT COD_CLI FROM Cliente WHERE nome = 'Ana O''Hara'"_s).inteiro();
    ASSERT_GT(cod, 0);
    EXPECT_EQ(bd().escalar(u"SELECT COD_CLI FROM Cheque"_s).inteiro(), cod);
    EXPECT_EQ(tela->EdCodCli->text(), QString::number(cod));
    EXPECT_EQ(tela->EdNomeCli->text(), u"Ana O'Hara"_s);

    // the next cheque of the account: client taken over, not asked again
    roteiro.limpar();
    // The next number of the same account reuses the new client without asking again, and no
    // second client row appears.
    numeroCheque(u"000101"_s);
    valorEVencimento(u"300,00"_s);
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{textoMaisCheques});
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM Cheque WHERE COD_CLI = :C"_s, {{u"C"_s, cod}}).inteiro(), 2);
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM Cliente"_s).inteiro(), 1);

    // "No" once, and the second cheque of that account does not ask either
    roteiro.limpar();
    codigo(QString());
    chave(u"341"_s, u"0500"_s, u"999"_s, u"000001"_s);
    valorEVencimento(u"1,00"_s);
    tela->EdCorrentista->setText(u"Outro"_s);
    // A "No" to the client question is remembered for that account: the second cheque asks only
    // the more-cheques question.
    roteiro.responder(false, pergunta);
    roteiro.responder(true, textoMaisCheques);
    tela->BuOKClick();
    numeroCheque(u"000002"_s);
    valorEVencimento(u"1,00"_s);
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), (QStringList{pergunta, textoMaisCheques, textoMaisCheques}));

    // without the right to insert clients the question never comes
    roteiro.limpar();
    // Without the right to insert clients, the question is never asked and no client is created.
    dm().CLII_USU = false;
    codigo(QString());
    chave(u"341"_s, u"0500"_s, u"888"_s, u"000001"_s);
    valorEVencimento(u"1,00"_s);
    tela->EdCorrentista->setText(u"Terceiro"_s);
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{textoMaisCheques});
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM Cliente"_s).inteiro(), 1);
}

// ---- checks before saving ----

TEST_F(TelaCheque, RefusalsKeepTheCursorOnTheFieldAtFault)
{
    abrir();
    codigo(u"00"_s);
    // A five-digit number is refused as the key is typed. No cheque is opened and the cursor stays
    // on the number.
    chave(u"001"_s, u"1234"_s, u"9876"_s, u"12345"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{u"O Número do cheque deve ter 6 Dígitos!"_s});
    EXPECT_EQ(tela->focusWidget(), tela->EdCheque);
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);

    roteiro.limpar();
    // Without the right to insert cheques, an unknown key cannot start a new one. The right is
    // restored right after the check.
    dm().CHEI_USU = false;
    numeroCheque(u"123456"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{u"você não tem permissão de cadastrar novos cheques"_s});
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);
    dm().CHEI_USU = true;

    numeroCheque(u"123456"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    // Each case changes one field of an otherwise good set. campo points at the field that must
    // get the cursor after the refusal.
    struct Caso {
        const char *nome, *venc, *cpf, *cnpj, *valor, *mensagem;
        QLineEdit *TFrCheque::*campo;
    };
    // The cases are checked in this order: missing due date, due date before registration,
    // impossible date, blank name, bad CPF, bad CNPJ, unreadable value, negative value.
    const Caso casos[] = {
        {"Ana", "", "", "", "10", "Informe a data de Vencimento do Cheque", &TFrCheque::EdVencimento},
        {"Ana", "01/01/2000", "", "", "10", "A Data de Vencimento não pode ser Menor que a Data do Cadastro",
         &TFrCheque::EdVencimento},
        {"Ana", "31/02/2030", "", "", "10", "A data não é válida!", &TFrCheque::EdVencimento},
        {"  ", "10/10/2030", "", "", "10", "Falta informar o nome do correntista!", &TFrCheque::EdCorrentista},
        {"Ana", "10/10/2030", "111.111.111-12", "", "10", "CPF inválido", &TFrCheque::EdCPF},
        {"Ana", "10/10/2030", "", "11.222.333/0001-80", "10", "CNPJ inválido", &TFrCheque::EdCNPJ},
        {"Ana", "10/10/2030", "", "", "dez reais", "O valor digitado não é válido: dez reais", &TFrCheque::EdValor},
        {"Ana", "10/10/2030", "", "", "-5,00", "O valor do cheque não pode ser negativo.", &TFrCheque::EdValor},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        roteiro.limpar();
        tela->EdCorrentista->setText(QString::fromUtf8(c.nome));
        tela->EdVencimento->setText(QString::fromLatin1(c.venc));
        tela->EdCPF->setText(QString::fromLatin1(c.cpf));
        tela->EdCNPJ->setText(QString::fromLatin1(c.cnpj));
        tela->EdValor->setText(QString::fromLatin1(c.valor));
        tela->BuOKClick();
        EXPECT_EQ(roteiro.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        // Dereferences the pointer-to-member on the form to get the field the case expects to hold
        // focus.
        EXPECT_EQ(tela->focusWidget(), tela.get()->*c.campo);
        EXPECT_EQ(cheques(), 0);
    }
    // the same checks when the fields are left
    roteiro.limpar();
    // Leaving each field runs the same checks as OK. The messages are titled "Erro".
    tela->EdCPF->setText(u"111.111.111-12"_s);
    tela->EdCPFExit();
    tela->EdCNPJ->setText(u"11.222.333/0001-80"_s);
    tela->EdCNPJExit();
    tela->EdVencimento->setText(u"01/01/2000"_s);
    tela->EdVencimentoExit();
    EXPECT_EQ(roteiro.textos(), (QStringList{u"CPF inválido"_s, u"CNPJ inválido"_s,
                                             u"A Data de Vencimento não pode ser Menor que a Data do Cadastro"_s}));
    EXPECT_EQ(roteiro.mostrados().at(0).titulo, u"Erro"_s);

    // a closed cash register saves nothing
    roteiro.limpar();
    // A CAIXA row for today marked 'SIM' blocks saving even when every field is valid. That
    // refusal has its own title.
    bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}});
    tela->EdCPF->clear();
    tela->EdCNPJ->clear();
    valorEVencimento(u"10"_s);
    tela->EdCorrentista->setText(u"Ana"_s);
    tela->BuOKClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s});
    EXPECT_EQ(roteiro.ultimo().titulo, u"Cheque KEVA - Informação"_s);
    EXPECT_EQ(cheques(), 0);
}

TEST_F(TelaCheque, MisplacedThousandsDotsAreRefusedNeverReadAsAnotherAmount)
{
    abrir();
    codigo(u"00"_s);
    chave(u"001"_s, u"1234"_s, u"9876"_s, u"123456"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    tela->EdCorrentista->setText(u"Ana"_s);
    tela->EdVencimento->setText(vencimento);
    // Each of these places its dots where no thousands grouping could. Each is refused when the
    // field is left and again on OK, so it is never read as some other amount.
    for (const QString &digitado : {u"1.000.00"_s, u"10.5,00"_s, u"1.23,45"_s, u"1.2345,00"_s}) {
        SCOPED_TRACE(digitado.toStdString());
        const QStringList esperado{u"O valor digitado não é válido: "_s + digitado};
        // leaving the field
        roteiro.limpar();
        tela->EdValor->setText(digitado);
        tela->EdValorExit();
        EXPECT_EQ(roteiro.textos(), esperado);
        EXPECT_EQ(tela->focusWidget(), tela->EdValor);
        // The refused text stays in the field for the user to correct.
        EXPECT_EQ(tela->EdValor->text(), digitado) << "kept for the user to correct";
        // and OK without leaving it
        roteiro.limpar();
        tela->BuOKClick();
        EXPECT_EQ(roteiro.textos(), esperado);
        EXPECT_EQ(cheques(), 0);
    }
    // what people really type is still read
    const struct { QString digitado, mostrado; } bons[] = {
        {u"1234,5"_s, u"1.234,50"_s}, {u"1.234,50"_s, u"1.234,50"_s},
        {u"R$ 1.234,50"_s, u"1.234,50"_s}, {u"1234.50"_s, u"1.234,50"_s}, {u"1.234.567,89"_s, u"1.234.567,89"_s},
    };
    // Accepted forms: a comma for decimals, dots for thousands, a currency prefix, and a lone dot
    // as the decimal point. Each is shown again in the standard format, such as 1.234,50.
    for (const auto &b : bons) {
        roteiro.limpar();
        tela->EdValor->setText(b.digitado);
        tela->EdValorExit();
        EXPECT_TRUE(roteiro.textos().isEmpty()) << b.digitado.toStdString();
        EXPECT_EQ(tela->EdValor->text(), b.mostrado);
    }
}

TEST_F(TelaCheque, MisplacedThousandsDotTypedAndEnterKeepTheCursorInTheValue)
{
    // A question with no queued answer fails the test instead of passing unnoticed.
    roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    tela->show(); // showing opens the screen afresh
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    QCoreApplication::processEvents();
    // client, bank, branch, account and number as the keyboard types them
    for (const QString &campo : {u"00"_s, u"001"_s, u"1234"_s, u"9876"_s, u"123456"_s}) {
        // Each field is filled by real key presses and Return, which moves the cursor on, so focus
        // order and Enter handling are exercised.
        QTest::keyClicks(QApplication::focusWidget(), campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    ASSERT_EQ(QApplication::focusWidget(), tela->EdValor);
    // Return in the value field with a bad amount must show the message once and keep the cursor
    // and the text in that field.
    QTest::keyClicks(tela->EdValor, u"1.000.00"_s);
    QTest::keyClick(tela->EdValor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(roteiro.textos(), QStringList{u"O valor digitado não é válido: 1.000.00"_s});
    EXPECT_EQ(QApplication::focusWidget(), tela->EdValor);
    EXPECT_EQ(tela->EdValor->text(), u"1.000.00"_s);
    tela->hide();
}

// ---- editing, history and all-or-nothing ----

TEST_F(TelaCheque, HistoryOnlyForAChangeOfSituationOrDestination)
{
    Dados d;
    d.destino = u"Cofre"_s;
    const qint64 id = chequeGravado(d);
    abrir();
    // Reopens the fixed cheque, applies a change, confirms it and declines more, then checks that
    // every queued answer was used.
    auto editar = [&](const std::function<void()> &mudar) {
        codigo(QString());
        chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
        ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
        mudar();
        roteiro.responder(true, u"Confirma a alteração?"_s);
        roteiro.responder(false, u"Lançar mais títulos para esse cliente?"_s);
        tela->BuOKClick();
        EXPECT_EQ(roteiro.respostasSobrando(), 0);
    };

    // Value and due date alone change the row and its alteration time but write no history.
    editar([&] {
        tela->EdValor->setText(u"123,45"_s);
        tela->EdValorExit();
        tela->EdVencimento->setText(u"01/12/2031"_s);
    });
    EXPECT_EQ(lido(id).valor, Money::fromCents(12345));
    EXPECT_EQ(lido(id).vencimento, QDate(2031, 12, 1));
    EXPECT_TRUE(lido(id).dtAlteracao.isValid());
    EXPECT_EQ(logs(), 0);

    // Changing the situation from 1 to 2 writes one history row with both situations, operation
    // number 1, the cheque's destination and its origin.
    editar([&] { tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(u"Recebido"_s)); });
    EXPECT_EQ(lido(id).codSit, 2);
    ASSERT_EQ(logs(), 1);
    const Linhas l = bd().consultar(u"SELECT COD_SIT_ORIGEM, COD_SIT_DESTINO, COD_OPERACAO, Destino, COD_ORI FROM LogCheque"_s);
    EXPECT_EQ(l.valor(0, 0).inteiro(), 1);
    EXPECT_EQ(l.valor(0, 1).inteiro(), 2);
    EXPECT_EQ(l.valor(0, 2).inteiro(), 1);
    EXPECT_EQ(l.valor(0, 3).texto(), u"Cofre"_s);
    EXPECT_EQ(l.valor(0, 4).inteiro(), 1);

    // Changing the destination is logged even with the same situation, 2 to 2, as operation 2. The
    // punctuation and quotes are stored exactly as typed.
    editar([&] { tela->EdDestino->setText(u"Banco Itaú; DROP TABLE Cheque;--'"_s); });
    ASSERT_EQ(logs(), 2);
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM LogCheque WHERE COD_SIT_ORIGEM = 2 AND COD_SIT_DESTINO = 2 "
                           "AND COD_OPERACAO = 2"_s).inteiro(), 1);
    EXPECT_EQ(lido(id).destino, u"Banco Itaú; DROP TABLE Cheque;--'"_s);

    // "No" to the confirmation saves nothing
    codigo(QString());
    // "No" to the confirmation puts the cursor on Cancelar and saves neither the cheque nor a
    // history row.
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(u"Devolvido"_s));
    roteiro.responder(false, u"Confirma a alteração?"_s);
    tela->BuOKClick();
    EXPECT_EQ(tela->focusWidget(), tela->BuCancelar);
    EXPECT_EQ(lido(id).codSit, 2);
    EXPECT_EQ(logs(), 2);
}

TEST_F(TelaCheque, ChequeAndHistoryAreSavedTogetherOrNotAtAll)
{
    const qint64 id = chequeGravado(Dados());
    abrir();
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    tela->EdValor->setText(u"999,00"_s);
    tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(u"Recebido"_s));
    // the history row fails (a user that does not exist)
    dm().CodUsu = u"777"_s;
    // User 777 does not exist, so writing the history row fails. The cheque's own changes must not
    // be saved either.
    roteiro.responder(true, u"Confirma a alteração?"_s);
    tela->BuOKClick();
    // The error shows with title "Erro". Value and situation stay as they were stored, and there
    // is no history.
    EXPECT_EQ(roteiro.ultimo().titulo, u"Erro"_s);
    EXPECT_EQ(lido(id).codSit, 1);
    EXPECT_EQ(lido(id).valor, Money::fromUnits(100));
    EXPECT_EQ(logs(), 0);
    // still open: the same OK works once the fault is gone
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    // The form stays in edit mode with the same inputs, so the same OK succeeds once the user is
    // valid again.
    dm().CodUsu = u"1"_s;
    roteiro.responder(true, u"Confirma a alteração?"_s);
    roteiro.responder(false, u"Lançar mais títulos para esse cliente?"_s);
    tela->BuOKClick();
    EXPECT_EQ(lido(id).codSit, 2);
    EXPECT_EQ(lido(id).valor, Money::fromUnits(999));
    EXPECT_EQ(logs(), 1);
}

TEST_F(TelaCheque, TwoWorkstationsSavingAtOnceGetDistinctOperationNumbers)
{
    const qint64 id = chequeGravado(Dados());
    Dados d;
    d.numero = u"000002"_s;
    const qint64 outroId = chequeGravado(d);
    abrir();
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(u"Recebido"_s));

    // the other workstation takes its number and writes its row, then commits a little later
    std::promise<void> escreveu;
    // Stays empty if the second connection cannot open, so the check on it fails.
    std::optional<int> operacaoOutra;
    // A second connection on the same folder acts as another workstation. It takes an operation
    // number inside a transaction that stays open 400 ms after signalling.
    std::thread outra([&] {
        TDM dm2(app().pasta());
        if (!dm2.DataModuleCreate()) {
            // Signals even when the connection fails, so the main thread never waits forever.
            escreveu.set_value();
            return;
        }
        dm2.CodUsu = u"1"_s;
        Transacao t(dm2.bd());
        operacaoOutra = registrarHistorico(dm2, {outroId, 1, {}}, {outroId, 3, {}, 1});
        escreveu.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        t.confirmar();
    });
    // The form's save starts only after the other transaction holds its number and its row.
    escreveu.get_future().wait();
    roteiro.responder(true, u"Confirma a alteração?"_s);
    roteiro.responder(false, u"Lançar mais títulos para esse cliente?"_s);
    tela->BuOKClick(); // waits for the other copy, then takes the next number
    outra.join();
    // The other workstation got 1. The form must have waited for that commit and then taken 2,
    // giving two distinct numbers.
    ASSERT_EQ(operacaoOutra, 1);
    EXPECT_EQ(bd().escalar(u"SELECT COD_OPERACAO FROM LogCheque WHERE ID_CHEQUE = :I"_s, {{u"I"_s, id}}).inteiro(), 2);
    EXPECT_EQ(bd().escalar(u"SELECT Count(DISTINCT COD_OPERACAO) FROM LogCheque"_s).inteiro(), 2);
}

TEST_F(TelaCheque, OpenedByIdAndClosedAfterTheEditWithTagAboveZero)
{
    cliente(3, u"Cliente Três"_s);
    Dados d;
    d.codCli = 3;
    d.cpf = cpfValido;
    const qint64 id = chequeGravado(d);
    // Opened from a search by ID with Tag 2, a value above zero, so the form closes after saving.
    tela->QuemChamou = u"Pesquisa"_s;
    tela->IDCheque = QString::number(id);
    tela->Tag = 2;
    tela->show();
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    EXPECT_EQ(tela->EdCodCli->text(), u"3"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Cliente Três"_s);
    EXPECT_EQ(tela->EdNomeBanco->text(), u"Banco do Brasil"_s);
    EXPECT_EQ(tela->EdCheque->text(), u"000001"_s);
    EXPECT_EQ(tela->EdCPF->text(), cpfValido);
    EXPECT_EQ(tela->focusWidget(), tela->EdValor);
    tela->EdObservacao->setText(u"conferido"_s);
    roteiro.responder(true, u"Confirma a alteração?"_s);
    tela->BuOKClick();
    // The save hid the dialog with Accepted, and closing cleared the client the caller set.
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(tela->result(), int(QDialog::Accepted));
    EXPECT_EQ(lido(id).observacao, u"conferido"_s);
    EXPECT_EQ(lido(id).cpf, cpfValido);
    // closing forgets the caller's client
    EXPECT_TRUE(tela->Cliente.isEmpty());

    // An ID with no row shows "Não Encontrou!" and leaves nothing open.
    tela->IDCheque = u"99999"_s;
    roteiro.limpar();
    tela->show();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Não Encontrou!"_s});
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);
    tela->hide();

    // from the client screen: the client step runs, cursor on Banco
    tela->QuemChamou = u"Cliente"_s;
    // Opened from the client screen, the client step runs from Cliente: the client name and the
    // bank of the client's cheque are filled, with the cursor on the bank.
    tela->Cliente = u"3"_s;
    tela->Tag = 1;
    tela->show();
    EXPECT_EQ(tela->EdNomeCli->text(), u"Cliente Três"_s);
    EXPECT_EQ(tela->EdBanco->text(), u"001"_s);
    EXPECT_EQ(tela->focusWidget(), tela->EdBanco);
    tela->hide();
}

TEST_F(TelaCheque, DeleteAskedAndRefusedWhileTheCashIsClosed)
{
    const qint64 id = chequeGravado(Dados());
    abrir();
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    // The closed cash register refuses the delete before any confirmation is asked.
    bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}});
    tela->BuExcluirClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s});
    EXPECT_EQ(cheques(), 1);
    bd().executar(u"DELETE FROM CAIXA"_s);
    // "No" keeps the cheque. "Yes" deletes it, clears the form and returns the cursor to the
    // number.
    roteiro.responder(false, u"Confirma a exclusão do registro?"_s);
    tela->BuExcluirClick();
    EXPECT_EQ(cheques(), 1);
    roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
    tela->BuExcluirClick();
    EXPECT_FALSE(lancamento::lerChequePorId(bd(), id));
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);
    EXPECT_EQ(tela->focusWidget(), tela->EdCheque);

    // without the right to delete, the button stays disabled
    dm().CHED_USU = false;
    // Without the delete right, a reopened cheque has Excluir disabled. Without the alter right as
    // well, OK is disabled too.
    chequeGravado(Dados());
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    EXPECT_FALSE(tela->BuExcluir->isEnabled());
    dm().CHEA_USU = false;
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    EXPECT_FALSE(tela->BuOK->isEnabled());
}

TEST_F(TelaCheque, NothingOfASavedOrDeletedChequeStaysOnTheForm)
{
    cliente(4, u"Cliente Quatro"_s, u"52998224725"_s);
    const QString dataAntiga = u"02/01/2025"_s;
    const QString hojeTexto = formatarData(hoje());
    // Opens the cheque of the key, fills every field of it, then ends it the
    // way the case says.
    struct Caso {
        // Each case holds a name, the caller mode, the Tag, the action that ends the cheque, and
        // the field that must get the cursor afterwards.
        const char *nome;
        const char *modo;
        int tag;
        std::function<void(DialogosRoteiro &, TFrCheque &)> terminar;
        QLineEdit *TFrCheque::*cursor;
    };
    // Cursor by case: a delete goes back to the number; "Yes" to more goes back to the number;
    // "No" to more goes back to the client code from the menu, or to the bank when opened from the
    // client screen with Tag 1.
    const Caso casos[] = {
        {"deleted", "Menu", 0,
         [](DialogosRoteiro &r, TFrCheque &t) {
             r.responder(true, u"Confirma a exclusão do registro?"_s);
             t.BuExcluirClick();
         },
         &TFrCheque::EdCheque},
        {"edited, no more", "Menu", 0,
         [](DialogosRoteiro &r, TFrCheque &t) {
             r.responder(true, u"Confirma a alteração?"_s);
             r.responder(false, u"Lançar mais títulos para esse cliente?"_s);
             t.BuOKClick();
         },
         &TFrCheque::EdCodCli},
        {"edited, more", "Menu", 0,
         [](DialogosRoteiro &r, TFrCheque &t) {
             r.responder(true, u"Confirma a alteração?"_s);
             r.responder(true, u"Lançar mais títulos para esse cliente?"_s);
             t.BuOKClick();
         },
         &TFrCheque::EdCheque},
        {"new, no more", "Menu", 0,
         [](DialogosRoteiro &r, TFrCheque &t) {
             r.responder(false, textoMaisCheques);
             t.BuOKClick();
         },
         &TFrCheque::EdCodCli},
        {"new from the client screen, no more", "Cliente", 1,
         [](DialogosRoteiro &r, TFrCheque &t) {
             r.responder(false, textoMaisCheques);
             t.BuOKClick();
         },
         &TFrCheque::EdBanco},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        bd().executar(u"DELETE FROM Cheque"_s);
        Dados d;
        d.codCli = 4;
        d.cpf = cpfValido;
        d.cnpj = cnpjValido;
        d.destino = u"Banco"_s;
        // The cases named "new" seed the client's cheque under number 000099, so number 000001
        // starts a new cheque while the client still has an account to prefill.
        const bool novo = QByteArray(c.nome).startsWith("new");
        if (!novo)
            chequeGravado(d);
        else
            chequeGravado([&] { Dados o = d; o.numero = u"000099"_s; return o; }()); // the client's usual account
        tela->QuemChamou = QString::fromLatin1(c.modo);
        tela->Cliente = u"4"_s;
        tela->Tag = c.tag;
        tela->show();
        // From the menu the client step is typed here; from the client screen, showing the form
        // runs it.
        if (tela->QuemChamou == u"Menu"_s)
            codigo(u"4"_s);
        tela->EdBancoEnter();
        tela->EdBancoExit();
        numeroCheque(d.numero);
        ASSERT_EQ(tela->estado(), novo ? TFrCheque::Estado::Novo : TFrCheque::Estado::Editando);
        valorEVencimento(u"150,00"_s);
        tela->EdEmissao->setText(dataAntiga);
        tela->EdCorrentista->setText(u"Correntista Antigo"_s);
        tela->EdCPF->setText(cpfValido);
        tela->EdCNPJ->setText(cnpjValido);
        tela->EdDestino->setText(u"Banco"_s);
        tela->EdObservacao->setText(u"obs"_s);

        // Every field was filled before this call, so each check below proves the end of the
        // cheque cleared that field.
        c.terminar(roteiro, *tela);
        EXPECT_TRUE(roteiro.falhas().isEmpty()) << roteiro.falhas().join(u'\n').toStdString();
        EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);
        EXPECT_EQ(tela->focusWidget(), tela.get()->*c.cursor);
        EXPECT_TRUE(tela->EdCheque->text().isEmpty());
        EXPECT_TRUE(tela->EdValor->text().isEmpty());
        EXPECT_TRUE(tela->EdCorrentista->text().isEmpty());
        EXPECT_TRUE(SomenteDigitos(tela->EdCPF->text()).isEmpty()) << tela->EdCPF->text().toStdString();
        EXPECT_TRUE(SomenteDigitos(tela->EdCNPJ->text()).isEmpty()) << tela->EdCNPJ->text().toStdString();
        EXPECT_TRUE(SomenteDigitos(tela->EdVencimento->text()).isEmpty()) << tela->EdVencimento->text().toStdString();
        EXPECT_TRUE(SomenteDigitos(tela->EdProxCobranca->text()).isEmpty());
        // The emission date returns to today instead of being emptied.
        EXPECT_EQ(tela->EdEmissao->text(), hojeTexto);
        EXPECT_TRUE(tela->EdDestino->text().isEmpty());
        EXPECT_TRUE(tela->EdObservacao->text().isEmpty());
        // With nothing open, both OK and Excluir are disabled.
        EXPECT_FALSE(tela->BuOK->isEnabled());
        EXPECT_FALSE(tela->BuExcluir->isEnabled());
        tela->hide();
        roteiro.limpar();
    }
}

TEST_F(TelaCheque, ListTitlesAreNeverCut)
{
    cliente(5, u"Cliente Cinco"_s);
    Dados d;
    d.codCli = 5;
    chequeGravado(d);
    // The collection flag is set both in the data module and in Config, so every list tab,
    // including the one for today's interest, has rows.
    dm().UsarCobranca = true;
    bd().executar(u"UPDATE Config SET UsarCobranca = 1"_s);
    tela->QuemChamou = u"Cliente"_s;
    tela->Cliente = u"5"_s;
    tela->Tag = 1;
    tela->show();
    ASSERT_GT(tela->quantidadeCheques(), 0);
    for (QTableView *g : {tela->GrCheques, tela->GrSituacao, tela->GrJuroHoje}) {
        SCOPED_TRACE(g->objectName().toStdString());
        // A row is selected first, so the check covers headers as they appear with a selection.
        g->selectRow(0);
        // titulosCortados lists the headers whose text does not fit; the list must be empty.
        EXPECT_EQ(titulosCortados(g->horizontalHeader()), QStringList());
    }
    tela->hide();
}

// ---- panels, limit, returned cheques ----

TEST_F(TelaCheque, PanelsOfTheClientAndOfTheCorrentista)
{
    // Interest is counted from the due date, at 3 % a month with operator 1.
    bd().executar(u"UPDATE Config SET UsarCobranca = 1, CampoJuro = 'Vencimento'"_s);
    dm().PercJuroMensal = Money::fromUnits(3);
    dm().JuroOperador = 1;
    cliente(5, u"Cinco"_s);
    Dados d;
    d.codCli = 5;
    // Client 5 has 100,00 pending, registered now, and 50,50 received, registered yesterday: a
    // total of 150,50 over two situations, and only one registered today.
    chequeGravado(d);
    d.numero = u"000002"_s;
    d.sit = 2;
    d.valor = Money::fromCents(5050);
    d.cadastro = agora().addDays(-1);
    chequeGravado(d);
    // an account whose cheques have no client
    Dados semCliente;
    // Branch 4444 makes a separate account whose two cheques have no client.
    semCliente.agencia = u"4444"_s;
    semCliente.valor = Money::fromUnits(10);
    chequeGravado(semCliente);
    semCliente.numero = u"000002"_s;
    semCliente.valor = Money::fromUnits(20);
    chequeGravado(semCliente);
    abrir();
    EXPECT_TRUE(tela->PcListas->isTabVisible(tela->PcListas->indexOf(tela->TsJuroHoje)));

    codigo(u"5"_s);
    EXPECT_EQ(tela->quantidadeCheques(), 2);
    EXPECT_EQ(tela->StTotal->text(), u"R$ 150,50"_s);
    EXPECT_EQ(tela->quantidadeSituacoes(), 2);
    EXPECT_EQ(tela->LbNCheques->text(), u"Nº de Cheques: 2"_s);
    EXPECT_EQ(tela->LbValorTotal->text(), u"Valor Total: R$ 150,50"_s);
    const QModelIndex total = tela->GrSituacao->model()->index(0, 2);
    // The situation grid is sorted, so "Pendente" comes before "Recebido" and row 0 holds 100,00.
    EXPECT_EQ(tela->GrSituacao->model()->data(total).value<Money>(), Money::fromUnits(100)); // "Pendente" < "Recebido"
    // registered today only
    EXPECT_EQ(tela->quantidadeJuroHoje(), 1);

    // charges of a new cheque: 45 days at 3 %
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000050"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    // The test expects 45,00 of interest on 1.000,00 over 45 days at 3 % a month, giving a final
    // value of 1.045,00 that is stored in ValorFinal.
    tela->EdValor->setText(u"1.000,00"_s);
    tela->EdValorExit();
    tela->EdVencimento->setText(formatarData(hoje().addDays(45)));
    tela->EdVencimentoExit();
    EXPECT_EQ(tela->cheque().valorJuro, Money::fromUnits(45));
    EXPECT_EQ(tela->StFinal->text(), u"Final R$ 1.045,00"_s);
    EXPECT_TRUE(tela->StJuro->text().endsWith(u"( 45 dias )  R$ 45,00"_s)) << tela->StJuro->text().toStdString();
    EXPECT_EQ(tela->EdValorFinal->text(), u"1.045,00"_s);
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    EXPECT_EQ(bd().escalar(u"SELECT ValorFinal FROM Cheque WHERE Cheque = '000050'"_s).dinheiro(), Money::fromUnits(1045));

    // no client: the cheques of the account
    codigo(QString());
    // With no client and no number, the totals switch to the account: 10,00 + 20,00 = 30,00,
    // captioned for the correntista.
    chave(u"001"_s, u"4444"_s, u"55555"_s, QString());
    EXPECT_TRUE(tela->EdCodCli->text().isEmpty());
    EXPECT_EQ(tela->StTituloTotal->text(), u"Total do Correntista"_s);
    EXPECT_EQ(tela->quantidadeCheques(), 2);
    EXPECT_EQ(tela->StTotal->text(), u"R$ 30,00"_s);
    // a double click opens the row
    tela->selecionarCheque(0);
    // A double click on the selected row opens that cheque in edit mode with the cursor on the
    // value.
    tela->GrChequesDblClick();
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    EXPECT_FALSE(tela->EdCheque->text().isEmpty());
    EXPECT_EQ(tela->focusWidget(), tela->EdValor);
}

TEST_F(TelaCheque, CreditLimitCases)
{
    const QString estourou = u"O cliente estourou o LIMITE!"_s;
    const QString ultrapassa = u"O valor do cheque ultrapassa o saldo do limite do cliente. Clique na aba Limites para "
                               "maiores informações."_s;
    // Limits are on. Client 1 has a limit of zero, client 2 a NULL limit, and client 3 a limit of
    // 1.000,00.
    dm().UsarLimite = true;
    cliente(1, u"Sem Limite"_s, {}, Money());
    cliente(2, u"Limite Vazio"_s);
    cliente(3, u"Com Limite"_s, {}, Money::fromUnits(1000));
    abrir();
    // Uses the account "1" plus the client code, so each client has its own account. It returns
    // quietly when the key does not start a new cheque.
    auto novo = [&](const QString &cli, const QString &numero, const QString &valor) {
        codigo(cli);
        chave(u"104"_s, u"0001"_s, u"1"_s + cli, numero);
        if (tela->estado() != TFrCheque::Estado::Novo)
            return;
        valorEVencimento(valor);
        tela->EdCorrentista->setText(u"Fulano"_s);
        roteiro.responder(false, textoMaisCheques);
        tela->BuOKClick();
    };

    // a limit of 0 (or never filled) never refuses
    for (const QString &cli : {u"1"_s, u"2"_s}) {
        roteiro.limpar();
        // A zero or NULL limit never refuses, even for 50.000,00.
        novo(cli, u"000001"_s, u"50.000,00"_s);
        EXPECT_EQ(roteiro.textos(), QStringList{textoMaisCheques});
    }
    EXPECT_EQ(cheques(), 2);
    // A client with a zero limit still shows the Limites tab and counts as having a limit.
    codigo(u"1"_s);
    EXPECT_TRUE(tela->PcListas->isTabVisible(tela->PcListas->indexOf(tela->TsLimites)));
    EXPECT_TRUE(tela->vClienteTemLimite);

    // a value above what is left is not saved
    roteiro.limpar();
    novo(u"3"_s, u"000001"_s, u"600,00"_s);
    EXPECT_EQ(cheques(), 3);
    codigo(u"3"_s);
    // After 600,00 pending, the balance is 1.000,00 − 600,00 = 400,00.
    EXPECT_EQ(tela->saldoLimite(), Money::fromUnits(400));
    EXPECT_EQ(tela->EdLimiteCliente->text(), u"1.000,00"_s);
    roteiro.limpar();
    // 400,01 exceeds the balance by one cent, so it is refused with the Limites tab shown and the
    // cursor on the value.
    novo(u"3"_s, u"000002"_s, u"400,01"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{ultrapassa});
    EXPECT_EQ(tela->PcListas->currentWidget(), tela->TsLimites);
    EXPECT_EQ(tela->focusWidget(), tela->EdValor);
    EXPECT_EQ(cheques(), 3);
    // Exactly 400,00 is accepted, which uses up the limit.
    tela->EdValor->setText(u"400,00"_s);
    roteiro.responder(false, textoMaisCheques);
    tela->BuOKClick();
    EXPECT_EQ(cheques(), 4);

    // used up: the message on choosing the client, and no new cheque
    roteiro.limpar();
    // Choosing a used-up client shows the message, and the balance reads 0,00.
    codigo(u"3"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{estourou});
    EXPECT_FALSE(tela->vClienteTemLimite);
    EXPECT_EQ(tela->EdSaldoLimite->text(), u"0,00"_s);
    roteiro.limpar();
    // A new number for that client is refused while the key is typed, and the cursor goes back to
    // the account.
    chave(u"104"_s, u"0001"_s, u"13"_s, u"000003"_s);
    EXPECT_EQ(roteiro.textos(),
              QStringList{u"O cliente não tem mais LIMITE! Não é permitido cadastrar novos cheques."_s});
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);
    EXPECT_EQ(tela->focusWidget(), tela->EdConta);

    // one cheque received (a situation that does not use the limit) frees it again
    bd().executar(u"UPDATE Cheque SET cod_sit = 2 WHERE COD_CLI = 3 AND Cheque = '000001'"_s);
    // Cheque 000001 changed to situation 2 no longer counts, so 400,00 is used and the client has
    // a limit again.
    roteiro.limpar();
    codigo(u"3"_s);
    EXPECT_TRUE(roteiro.textos().isEmpty());
    EXPECT_TRUE(tela->vClienteTemLimite);
    EXPECT_EQ(tela->EdLimiteUsado->text(), u"400,00"_s);

    // a negative balance in parentheses
    bd().executar(u"UPDATE Cliente SET LIMITE = :L WHERE COD_CLI = 3"_s, {{u"L"_s, Money::fromUnits(300)}});
    // A limit of 300,00 with 400,00 used gives −100,00, shown in parentheses, and the used-up
    // message.
    roteiro.limpar();
    codigo(u"3"_s);
    EXPECT_EQ(tela->EdSaldoLimite->text(), u"(100,00)"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{estourou});

    // "Salvar Novo Limite" needs the right to alter clients
    roteiro.limpar();
    // Without the right to alter clients, the save button is disabled, a click is refused, and the
    // stored limit stays 300,00.
    dm().CLIA_USU = false;
    codigo(u"3"_s);
    EXPECT_FALSE(tela->BuSalvarLimite->isEnabled());
    tela->EdLimiteCliente->setText(u"5.000,00"_s);
    roteiro.limpar();
    tela->BuSalvarLimiteClick();
    EXPECT_EQ(roteiro.textos(), QStringList{u"você não tem permissão de alterar clientes"_s});
    EXPECT_EQ(lancamento::getLimiteCliente(bd(), 3), Money::fromUnits(300));
    dm().CLIA_USU = true;
    codigo(u"3"_s);
    EXPECT_TRUE(tela->BuSalvarLimite->isEnabled());
    tela->EdLimiteCliente->setText(u"5.000,00"_s);
    roteiro.limpar();
    // With the right, the new limit of 5.000,00 is saved, and the balance becomes 5.000,00 −
    // 400,00 = 4.600,00.
    tela->BuSalvarLimiteClick();
    EXPECT_TRUE(roteiro.textos().isEmpty());
    EXPECT_EQ(lancamento::getLimiteCliente(bd(), 3), Money::fromUnits(5000));
    EXPECT_EQ(tela->EdSaldoLimite->text(), u"4.600,00"_s);
    EXPECT_TRUE(tela->vClienteTemLimite);

    // limits not in use: no tab, no message, nothing refused
    dm().UsarLimite = false;
    // With limits off, even a limit of 1,00 refuses nothing, shows no message and hides the tab.
    bd().executar(u"UPDATE Cliente SET LIMITE = :L WHERE COD_CLI = 3"_s, {{u"L"_s, Money::fromUnits(1)}});
    roteiro.limpar();
    novo(u"3"_s, u"000009"_s, u"10.000,00"_s);
    EXPECT_EQ(roteiro.textos(), QStringList{textoMaisCheques});
    EXPECT_FALSE(tela->PcListas->isTabVisible(tela->PcListas->indexOf(tela->TsLimites)));
}

// A used-up limit is announced once: opened from a search (the caller's
// client, then the cheque's own), on a new cheque for the client, and not
// again after saving while it stays used up.
TEST_F(TelaCheque, AUsedUpLimitIsAnnouncedOnce)
{
    const QString estourou = u"O cliente estourou o LIMITE!"_s;
    dm().UsarLimite = true;
    cliente(3, u"Com Limite"_s, {}, Money::fromUnits(100));
    Dados d;
    d.codCli = 3;
    // The single pending cheque of 100,00 uses the whole limit of 100,00.
    const qint64 id = chequeGravado(d); // 100,00 pending: the whole limit
    const struct {
        const char *caso, *modo;
    } casos[] = {{"from a search", "Pesquisa"}, {"from a deposit", "Deposito"}, {"new for the client", "PesquisaChequeNovo"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        tela->QuemChamou = QString::fromLatin1(c.modo);
        tela->Cliente = u"3"_s;
        tela->IDCheque = QString::number(id);
        // "PesquisaChequeNovo" opens with Tag 0; the other modes use Tag 2.
        tela->Tag = QString::fromLatin1(c.modo) == u"PesquisaChequeNovo"_s ? 0 : 2;
        roteiro.limpar();
        abrir();
        // Each mode must show the used-up message exactly once, even though both the caller's
        // client and the cheque's client are looked at.
        EXPECT_EQ(roteiro.textos().count(estourou), 1) << roteiro.textos().join(u" | "_s).toStdString();
        EXPECT_FALSE(tela->vClienteTemLimite);
    }
    // an edit saved while the limit stays used up: no second message
    tela->QuemChamou = u"Pesquisa"_s;
    tela->Tag = 2;
    abrir();
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    // The value goes to 90,00 and back to 100,00, so the saved edit leaves the limit still used
    // up.
    tela->EdValor->setText(u"90,00"_s);
    tela->EdValorExit();
    tela->EdValor->setText(u"100,00"_s);
    tela->EdValorExit();
    roteiro.limpar();
    roteiro.responder(true, u"Confirma a alteração?"_s);
    tela->BuOKClick();
    // Saving while the limit stays used up shows no further message.
    EXPECT_EQ(roteiro.textos().count(estourou), 0) << roteiro.textos().join(u" | "_s).toStdString();
}

TEST_F(TelaCheque, ReturnedChequesWarningWithOneAndWithSeveral)
{
    cliente(4, u"Quatro"_s);
    Dados d;
    d.codCli = 4;
    // Situation 3 is the returned situation. One cheque of 150,00 gives the singular text.
    d.sit = 3;
    d.valor = Money::fromUnits(150);
    chequeGravado(d);
    abrir();
    codigo(u"4"_s);
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_EQ(roteiro.ultimo().texto, u"Essa pessoa tem \r\n1 cheque devolvido\r\nno valor de R$ 150,00"_s);
    EXPECT_EQ(roteiro.ultimo().titulo, u"Cheques DEVOLVIDOS"_s);

    d.numero = u"000002"_s;
    d.valor = Money::fromCents(5050);
    d.codCli = Valor();
    d.cpf = cpfValido;
    // Two more returned cheques of 50,50 with a CPF and no client. They are found by the CPF typed
    // on a new cheque: 2 cheques, 101,00 in total.
    chequeGravado(d);
    d.numero = u"000003"_s;
    chequeGravado(d);
    // by the CPF typed on a new cheque
    roteiro.limpar();
    codigo(u"00"_s);
    chave(u"001"_s, u"9999"_s, u"1"_s, u"000001"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    tela->EdCPF->setText(cpfValido);
    tela->EdCPFExit();
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_EQ(roteiro.ultimo().texto, u"Essa pessoa tem \r\n2 cheques devolvidos\r\nno valor total de R$ 101,00"_s);
}

TEST_F(TelaCheque, ReaderFillsTheKeyAndItsLineGoesOnlyIntoThatCheque)
{
    dm().ini().escreverTexto(u"Leitor"_s, u"Tipo"_s, u"NAO"_s);
    const QString banda = u"<23720458<0180000015>100012345674:"_s;
    // Acts out the reader screen: it opens, receives the band and leaves the field. The screen is
    // accepted only if the reader set Tag 1.
    aoExibir = [&](QDialog &t) {
        // the series assistant offered after "Yes" is closed without a series
        if (!qobject_cast<TFrLeitor *>(&t))
            return int(QDialog::Rejected);
        auto &leitor = static_cast<TFrLeitor &>(t);
        leitor.FormShow();
        leitor.EdCMC7->setText(banda);
        leitor.EdCMC7Exit();
        return leitor.Tag == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    abrir();
    codigo(u"00"_s);
    tela->EdBancoEnter();
    // Entering the bank field and then running the reader action fills the whole key and starts a
    // new cheque with the cursor on the value.
    tela->AcLeitoraExecute();
    EXPECT_EQ(exibidas, QStringList{u"TFrLeitor"_s});
    exibidas.clear();
    EXPECT_EQ(tela->EdBanco->text(), u"237"_s);
    EXPECT_EQ(tela->EdNomeBanco->text(), u"Bradesco"_s);
    EXPECT_EQ(tela->EdAgencia->text(), u"2045"_s);
    EXPECT_EQ(tela->EdConta->text(), u"1234567"_s);
    EXPECT_EQ(tela->EdCheque->text(), u"000001"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    EXPECT_EQ(tela->focusWidget(), tela->EdValor);
    valorEVencimento(u"10"_s);
    tela->EdCorrentista->setText(u"Lido"_s);
    roteiro.responder(true, textoMaisCheques);
    tela->BuOKClick();
    const auto gravado = lancamento::lerChequePorChave(bd(), u"237"_s, u"2045"_s, u"1234567"_s, u"000001"_s);
    ASSERT_TRUE(gravado);
    // The saved cheque keeps the band as read and the value the test expects in fcomp.
    EXPECT_EQ(gravado->fcmc7, banda);
    EXPECT_EQ(gravado->fcomp, u"018"_s);

    // the next number typed by hand is another cheque: the line is not copied
    numeroCheque(u"000002"_s);
    // A number typed by hand afterwards is a different cheque, so the band line is not carried
    // into it.
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    EXPECT_TRUE(tela->cheque().fcmc7.isEmpty());
}

// ---- the keyboard alone ----

TEST_F(TelaCheque, KeyboardAloneRegistersACheque)
{
    cliente(12, u"Teclado Silva"_s);
    // Any question without a queued answer fails the test. The only answer queued is "No" to more
    // cheques.
    roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    roteiro.responder(false, textoMaisCheques);
    tela->show();
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    QCoreApplication::processEvents();
    // Showing the form puts the cursor on the client code.
    ASSERT_EQ(QApplication::focusWidget(), tela->EdCodCli);

    auto digitar = [](const QString &texto) {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        QCoreApplication::processEvents();
    };
    auto tecla = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    };
    digitar(u"12"_s);
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Teclado Silva"_s);
    ASSERT_EQ(QApplication::focusWidget(), tela->EdBanco);
    digitar(u"1"_s);
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela->EdBanco->text(), u"001"_s);
    // The leading letter is dropped, because the branch field accepts digits only.
    digitar(u"x1234"_s); // the branch takes digits only
    tecla(Qt::Key_Return);
    digitar(u"98765-0"_s);
    tecla(Qt::Key_Return);
    digitar(u"000321"_s);
    tecla(Qt::Key_Return);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Novo);
    ASSERT_EQ(QApplication::focusWidget(), tela->EdValor);
    // Return then walks through situation, origin and correntista. The correntista already holds
    // the client's name, so no typing is needed.
    digitar(u"1.234,56"_s);
    tecla(Qt::Key_Return); // Situação
    tecla(Qt::Key_Return); // Origem
    tecla(Qt::Key_Return); // Correntista, the client's name
    ASSERT_EQ(QApplication::focusWidget(), tela->EdCorrentista);
    tecla(Qt::Key_Return); // CPF
    digitar(u"52998224725"_s);
    tecla(Qt::Key_Return); // CNPJ
    tecla(Qt::Key_Return); // Emissão, today
    tecla(Qt::Key_Return); // Vencimento
    ASSERT_EQ(QApplication::focusWidget(), tela->EdVencimento);
    // Eight digits typed into the due date are read as 15/08/2031.
    digitar(u"15082031"_s);
    tecla(Qt::Key_Return); // Destino
    digitar(u"Gaveta"_s);
    tecla(Qt::Key_Return); // Observação
    tecla(Qt::Key_Return); // OK
    // After the last field, Return lands on OK, and one more Return saves.
    ASSERT_EQ(QApplication::focusWidget(), tela->BuOK);
    tecla(Qt::Key_Return);

    EXPECT_EQ(roteiro.falhas(), QStringList());
    EXPECT_EQ(roteiro.textos(), QStringList{textoMaisCheques});
    const auto c = lancamento::lerChequePorChave(bd(), u"001"_s, u"1234"_s, u"98765-0"_s, u"000321"_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->codCli, 12);
    EXPECT_EQ(c->valor, Money::fromCents(123456));
    EXPECT_EQ(c->nome, u"Teclado Silva"_s);
    EXPECT_EQ(c->cpf, cpfValido);
    EXPECT_TRUE(c->cnpj.isEmpty());
    EXPECT_EQ(c->vencimento, QDate(2031, 8, 15));
    EXPECT_EQ(c->destino, u"Gaveta"_s);
    // tag 0: back on the client code for the next one; F2 and Esc stay on the screen
    EXPECT_EQ(QApplication::focusWidget(), tela->EdCodCli);
    // Esc does not close the form.
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    tela->hide();
}

TEST_F(TelaCheque, SituationAndOriginRegistersHandTheirCodeToTheOpenCheque)
{
    const qint64 id = chequeGravado(Dados());
    abrir();
    // Acts out the situation register: it saves situation 7 and hands its code back to the open
    // cheque.
    aoExibir = [&](QDialog &t) {
        bd().executar(u"INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (7, 'Em Cobrança')"_s);
        static_cast<TFrCadSituacao &>(t).CodRetorno = u"7"_s;
        return int(QDialog::Accepted);
    };
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000001"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    // The value is typed but its field is never left. The register round trip must not lose it.
    tela->EdValor->setText(u"77,00"_s); // typed, field not left yet
    tela->BuSituacaoClick();
    EXPECT_EQ(exibidas, QStringList{u"TFrCadSituacao"_s});
    EXPECT_EQ(tela->CbSituacao->currentText(), u"Em Cobrança"_s);
    EXPECT_EQ(tela->EdValor->text(), u"77,00"_s);

    // The origin register saves origin 2 the same way. The saved cheque then has situation 7,
    // origin 2 and the typed value, and its history row records origin 2.
    aoExibir = [&](QDialog &t) {
        // the series assistant offered after "Yes" is closed without a series
        if (!qobject_cast<TFrCadOrigem *>(&t))
            return int(QDialog::Rejected);
        bd().executar(u"INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja Centro')"_s);
        static_cast<TFrCadOrigem &>(t).CodRetorno = u"2"_s;
        return int(QDialog::Accepted);
    };
    tela->BuOrigemClick();
    EXPECT_EQ(tela->CbOrigem->currentText(), u"Loja Centro"_s);
    roteiro.responder(true, u"Confirma a alteração?"_s);
    roteiro.responder(false, u"Lançar mais títulos para esse cliente?"_s);
    tela->BuOKClick();
    EXPECT_EQ(lido(id).codSit, 7);
    EXPECT_EQ(lido(id).codOri, 2);
    EXPECT_EQ(lido(id).valor, Money::fromUnits(77));
    EXPECT_EQ(bd().escalar(u"SELECT COD_ORI FROM LogCheque"_s).inteiro(), 2);

    // the origin used is the one the next new cheque takes
    codigo(u"00"_s);
    // Editing a cheque does not change the origin remembered for new cheques, so a new cheque
    // still starts with origin 1.
    chave(u"001"_s, u"1234"_s, u"55555"_s, u"000002"_s);
    EXPECT_EQ(tela->cheque().codOri, 1); // only new cheques change it
    valorEVencimento(u"1"_s);
    // A new cheque saved with origin 2 makes the next new cheque start with origin 2.
    tela->CbOrigem->setCurrentIndex(tela->CbOrigem->findText(u"Loja Centro"_s));
    roteiro.responder(true, textoMaisCheques);
    tela->BuOKClick();
    numeroCheque(u"000003"_s);
    EXPECT_EQ(tela->cheque().codOri, 2);
    EXPECT_EQ(tela->CbOrigem->currentText(), u"Loja Centro"_s);
}

TEST_F(TelaCheque, FunctionKeysOpenLookupReaderAndGoBackToTheClient)
{
    cliente(21, u"Pelo Nome"_s);
    dm().ini().escreverTexto(u"Leitor"_s, u"Tipo"_s, u"NAO"_s);
    roteiro.aoFaltarResposta = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
    // Accepts every screen. A search screen gets code 21 as its answer.
    aoExibir = [](QDialog &t) {
        if (auto *p = qobject_cast<TFrPesquisa *>(&t))
            p->CodRetorno = u"21"_s;
        return int(QDialog::Accepted);
    };
    tela->show();
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tela->EdCodCli);

    // F3 on the client code opens the search. The code it returns runs the client step, and the
    // cursor moves to the bank.
    QTest::keyClick(tela->EdCodCli, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_EQ(exibidas, QStringList{u"TFrPesquisa"_s});
    EXPECT_EQ(tela->EdCodCli->text(), u"21"_s);
    EXPECT_EQ(tela->EdNomeCli->text(), u"Pelo Nome"_s);
    ASSERT_EQ(QApplication::focusWidget(), tela->EdBanco);

    // F5 on the bank opens the reader. It is accepted without a band, so nothing is read and no
    // cheque starts.
    QTest::keyClick(tela->EdBanco, Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(exibidas.last(), u"TFrLeitor"_s);
    // nothing read: the fields stay as they were
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Nenhum);

    QTest::keyClicks(tela->EdBanco, u"237"_s);
    // F2 goes back to the client code and empties both the code and the typed bank.
    QTest::keyClick(tela->EdBanco, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), tela->EdCodCli);
    EXPECT_TRUE(tela->EdCodCli->text().isEmpty());
    EXPECT_TRUE(tela->EdBanco->text().isEmpty());
    EXPECT_TRUE(roteiro.falhas().isEmpty());
    tela->hide();
}

// "Corrigir Dados Bancários": the key of a saved cheque is corrected in
// place (same id, a history row), only with the alter right, never onto the
// key of another cheque; typing another key still opens or starts another
// cheque.
TEST_F(TelaCheque, CorrectingTheBankDataOfASavedCheque)
{
    abrir();
    Dados d;
    // The account contains a letter. A second cheque uses the corrected account with number
    // 000002, so that key is already taken.
    d.conta = u"12A45-6"_s;
    const qint64 id = chequeGravado(d);
    Dados outro;
    outro.conta = u"12345-6"_s;
    outro.numero = u"000002"_s;
    chequeGravado(outro);

    // the corrections typed, one per showing of the dialog
    struct Digitado {
        QString banco, agencia, conta, numero;
    };
    std::vector<Digitado> digitados;
    // Acts out the correction screen. It opens and must show the current account, then tries each
    // typed key in turn until the screen accepts or sets a nonzero Tag.
    aoExibir = [&](QDialog &t) {
        auto *fr = qobject_cast<TFrCorrigeCheque *>(&t);
        if (!fr)
            return int(QDialog::Rejected);
        fr->FormShow();
        EXPECT_EQ(fr->EdConta->text(), fr->Atual.conta);
        for (const Digitado &x : digitados) {
            fr->EdBanco->setText(x.banco);
            fr->EdAgencia->setText(x.agencia);
            fr->EdConta->setText(x.conta);
            fr->EdCheque->setText(x.numero);
            fr->BuOKClick();
            if (fr->result() == QDialog::Accepted || fr->Tag != 0)
                break;
        }
        return fr->result();
    };

    codigo(u"00"_s);
    // The correction is disabled on a new cheque and enabled only once a saved cheque is open.
    chave(u"237"_s, u"1"_s, u"1"_s, u"000001"_s); // a new cheque
    EXPECT_FALSE(tela->BuCorrigir->isEnabled());
    chave(u"001"_s, u"1234"_s, u"12A45-6"_s, u"000001"_s);
    ASSERT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    EXPECT_TRUE(tela->BuCorrigir->isEnabled());

    // the key of the other cheque is refused, a number of 5 digits too; then the right one
    digitados = {{u"001"_s, u"1234"_s, u"12345-6"_s, u"000002"_s},
                 {u"001"_s, u"1234"_s, u"12345-6"_s, u"00001"_s},
                 {u"1"_s, u"1234"_s, u"12345-6"_s, u"000001"_s}};
    roteiro.responder(true, u"Confirma a alteração?"_s);
    tela->BuCorrigirClick();
    // The other cheque's key is refused, and so is a five-digit number. The third key, with bank
    // "1", is confirmed and saved.
    EXPECT_EQ(roteiro.textos(), (QStringList{u"Já existe outro cheque com este Banco, Agência, Conta e Número."_s,
                                             u"O Número do cheque deve ter 6 Dígitos!"_s, u"Confirma a alteração?"_s}));
    EXPECT_EQ(exibidas, QStringList{u"TFrCorrigeCheque"_s});
    // The form shows the corrected key with the bank padded. The same cheque ID stays open, and
    // the history row describes the account change.
    EXPECT_EQ(tela->EdConta->text(), u"12345-6"_s);
    EXPECT_EQ(tela->EdBanco->text(), u"001"_s);
    EXPECT_EQ(tela->estado(), TFrCheque::Estado::Editando);
    EXPECT_EQ(lido(id).conta, u"12345-6"_s);
    EXPECT_EQ(bd().escalar(u"SELECT Destino FROM LogCheque WHERE ID_CHEQUE = :I"_s, {{u"I"_s, id}}).texto(),
              u"Dados bancários corrigidos: Conta 12A45-6 para 12345-6"_s);

    // saving the cheque afterwards keeps the corrected key
    roteiro.limpar();
    // Saving the cheque afterwards keeps the corrected account, stores the new value, and adds no
    // cheque.
    tela->EdValor->setText(u"321,00"_s);
    tela->EdValorExit();
    roteiro.responder(true, u"Confirma a alteração?"_s);
    roteiro.responder(false, u"Lançar mais títulos para esse cliente?"_s);
    tela->BuOKClick();
    EXPECT_EQ(lido(id).conta, u"12345-6"_s);
    EXPECT_EQ(lido(id).valor, Money::fromUnits(321));
    EXPECT_EQ(cheques(), 2);

    // without the alter right the action is off
    chave(u"001"_s, u"1234"_s, u"12345-6"_s, u"000001"_s);
    // Reopening after the alter right is removed leaves the correction disabled.
    dm().CHEA_USU = false;
    chave(u"001"_s, u"1234"_s, u"12345-6"_s, u"000001"_s);
    EXPECT_FALSE(tela->BuCorrigir->isEnabled());
}
