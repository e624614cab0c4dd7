// The custody remittance file: its records byte for byte, its checks, the
// cheques it lists and the agreements, against a real database and files.
#include "operations/RemessaCustodia.h"

#include "../support/BancoApp.h"
#include "../support/DiscoTeste.h"
#include "data/ArqIni.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::remessa;

// readable failures
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// std::optional::value throws on a text Money::parse rejects, so a mistyped test amount fails
// loudly.
Money m(const char *texto) { return Money::parse(QString::fromLatin1(texto)).value(); }

// 26/08/2020 appears in the file name as MVTO2608 (day then month) and in each detail as 20200826.
const QDate Hoje(2020, 8, 26);

// The worked cheque: bank 748, branch 101, account 12345, number 123,
// compensation 18, tipificação 5, R$ 1.234,56 due 15/09/2020, CPF
// 123.456.789-01.
ChequeRemessa exemplo()
{
    ChequeRemessa c;
    c.id = 1;
    c.banco = QStringLiteral("748");
    c.agencia = QStringLiteral("101");
    c.conta = QStringLiteral("12345");
    c.cheque = QStringLiteral("123");
    c.valor = m("1234,56");
    c.vencimento = QDate(2020, 9, 15);
    c.comp = QStringLiteral("18");
    c.tipificacao = QStringLiteral("5");
    c.cpfCnpj = cpfCnpj(QStringLiteral("123.456.789-01"), std::nullopt);
    return c;
}

// The header's account 98765 is written zero-padded to six digits as 098765.
const Cabecalho Empresa{QStringLiteral("98765"), QStringLiteral("EMPRESA EXEMPLO LTDA")};

// Derived by hand from the record layout, field by field.
const QByteArray ArquivoExemplo = QByteArray("1" "000001" "098765" "EMPRESA EXEMPLO LTDA") + QByteArray(30, ' ')
    + QByteArray(42, ' ') + "\r\n"
    + "2" "000002" "E" "20200826" "748" "0101" "000123" "0000012345" "00000000123456" "20200915" "01" "018" "5"
      "8" "5" "6" "000" "12345678901   " + QByteArray(18, ' ') + "\r\n"
    + "3" "000003" "000000000123456" + QByteArray(83, ' ') + "\r\n";

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    // An unreadable or missing file reads as empty, which never equals an expected file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RemessaArquivo, TheWorkedExampleByteForByte)
{
    // montar builds all records in memory; verificar returns an empty message when the records
    // pass its checks.
    const Arquivo a = montar(Empresa, {exemplo()}, Hoje);
    EXPECT_TRUE(a.recusados.empty());
    EXPECT_EQ(a.cheques, 1);
    EXPECT_EQ(a.total, m("1234,56"));
    EXPECT_EQ(verificar(a.registros), QString());

    QTemporaryDir pasta;
    // The blanks around the bank are dropped, and the file sits in a folder named after the bank.
    const QString caminho = caminhoArquivo(pasta.path(), QStringLiteral(" 748 "), Hoje);
    EXPECT_EQ(caminho, pasta.path() + QStringLiteral("/Remessa_Banco748/MVTO2608.TXT"));
    EXPECT_EQ(gravar(caminho, a.registros), QString());
    EXPECT_EQ(ler(caminho), ArquivoExemplo);
}

TEST(RemessaArquivo, CheckDigitsModulo11)
{
    // Weights 2 to 9 run from the rightmost digit and then start again at 2. A rest of 0 or 1
    // gives '0'; otherwise the digit is 11 minus the rest. For "000123": 3×2+2×3+1×4 = 16, rest 5,
    // digit 6.
    const std::pair<const char *, char> casos[] = {
        {"0187480101", '8'}, {"0000012345", '5'}, {"000123", '6'},
        {"0", '0'},          // rest 0
        {"6", '0'},          // 12: rest 1
        {"5", '1'},          // 10: rest 10
        {"1111111111", '6'}, // weights wrap after 9: 2+3+...+9+2+3 = 49, rest 5
    };
    for (const auto &[digitos, dv] : casos)
        EXPECT_EQ(digito(QString::fromLatin1(digitos)), QChar(QLatin1Char(dv))) << digitos;
}

TEST(RemessaArquivo, FieldRules)
{
    // c loses compensation and tipificação and carries only a CNPJ; d carries no document and less
    // than one cent.
    ChequeRemessa c = exemplo();
    c.comp.clear();
    c.tipificacao.clear();
    c.valor = m("10,0099");   // a fraction of a cent is dropped
    c.cpfCnpj = cpfCnpj(std::nullopt, QStringLiteral("11.222.333/0001-81"));
    ChequeRemessa d = exemplo();
    d.valor = m("0,0099");
    d.cpfCnpj = cpfCnpj(std::nullopt, std::nullopt);
    const Arquivo a = montar(Empresa, {c, d}, Hoje);
    ASSERT_EQ(a.registros.size(), 4);
    const QString &r = a.registros[1];
    // 10,0099 is written as 1000 cents.
    EXPECT_EQ(r.mid(39, 14), QStringLiteral("00000000001000"));
    EXPECT_EQ(r.mid(63, 3), QStringLiteral("000"));
    EXPECT_EQ(r.mid(66, 1), QStringLiteral("0"));
    // With the compensation empty, the first check digit is taken over "000"+bank+branch, that is
    // "0007480101".
    EXPECT_EQ(r.at(67), digito(u"0007480101"));
    EXPECT_EQ(r.mid(73, 14), QStringLiteral("11222333000181"));
    // A cheque with no CPF or CNPJ gets "0" padded with blanks to 14 characters.
    EXPECT_EQ(a.registros[2].mid(73, 14), QStringLiteral("0             "));
    // the trailer is the sum of the amounts the details carry
    EXPECT_EQ(a.registros[3].mid(7, 15), QStringLiteral("000000000001000"));
    EXPECT_EQ(verificar(a.registros), QString());
    // CPF first when the cheque has both
    EXPECT_EQ(cpfCnpj(QStringLiteral("529.982.247-25"), QStringLiteral("11.222.333/0001-81")), QStringLiteral("52998224725   "));
    // a header account that is not a number is 0
    EXPECT_EQ(montar({QStringLiteral("12a"), QStringLiteral("X")}, {}, Hoje).registros[0].mid(7, 6), QStringLiteral("000000"));
}

// A field holding something else than digits, or more digits than it has
// room for, would write another cheque: that cheque stays out of the file
// (neither counted nor summed) and the user is told which and why.
TEST(RemessaArquivo, ChequesThatCannotBeWrittenStayOutWithTheirReason)
{
    // Each case breaks one field of a second cheque (id 2), and the reason must name that field
    // and quote its text.
    struct Caso {
        const char *nome;
        void (*mudar)(ChequeRemessa &);
        const char *motivo;
    };
    const Caso casos[] = {
        {"bank", [](ChequeRemessa &c) { c.banco = QStringLiteral("74A"); }, "o banco (\"74A\") contém caracteres"},
        {"branch", [](ChequeRemessa &c) { c.agencia = QStringLiteral("01A1"); }, "a agência (\"01A1\") contém"},
        {"letter O for a zero", [](ChequeRemessa &c) { c.conta = QStringLiteral("12345-O"); }, "a conta (\"12345-O\") contém"},
        {"X not at the end", [](ChequeRemessa &c) { c.conta = QStringLiteral("123X5"); }, "a conta (\"123X5\") contém"},
        {"X alone", [](ChequeRemessa &c) { c.conta = QStringLiteral("X"); }, "a conta (\"X\") contém"},
        {"X in the number", [](ChequeRemessa &c) { c.cheque = QStringLiteral("00012X"); }, "o número do cheque (\"00012X\") contém"},
        {"digits with the separators", [](ChequeRemessa &c) { c.conta = QStringLiteral("123.456.789-01"); }, "a conta (\"123.456.789-01\") tem mais de 10"},
        {"account", [](ChequeRemessa &c) { c.conta = QStringLiteral("12345678901"); }, "a conta (\"12345678901\") tem mais de 10"},
        {"number", [](ChequeRemessa &c) { c.cheque = QStringLiteral("12_3"); }, "o número do cheque (\"12_3\") contém"},
        {"compensation", [](ChequeRemessa &c) { c.comp = QStringLiteral("0x1"); }, "o código de compensação"},
        {"tipificação", [](ChequeRemessa &c) { c.tipificacao = QStringLiteral("12"); }, "a tipificação (\"12\") tem mais de 1"},
        {"non-ASCII digit", [](ChequeRemessa &c) { c.cheque = QStringLiteral("١٢٣"); }, "contém caracteres"},
        {"no due date", [](ChequeRemessa &c) { c.vencimento = {}; }, "não tem data de vencimento"},
        {"negative value", [](ChequeRemessa &c) { c.valor = m("-1,00"); }, "o valor é negativo"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        ChequeRemessa ruim = exemplo();
        ruim.id = 2;
        k.mudar(ruim);
        const Arquivo a = montar(Empresa, {ruim, exemplo()}, Hoje);
        // Only the broken cheque is refused. recusados carries its id, a reason and a "Cheque ..."
        // label for the user.
        ASSERT_EQ(a.recusados.size(), 1u);
        EXPECT_EQ(a.recusados[0].id, 2);
        EXPECT_TRUE(a.recusados[0].motivo.contains(QString::fromUtf8(k.motivo))) << a.recusados[0].motivo.toStdString();
        EXPECT_TRUE(a.recusados[0].cheque.startsWith(QStringLiteral("Cheque "))) << a.recusados[0].cheque.toStdString();
        // the good cheque is the file's only detail, as in the worked example
        QStringList linhas;
        for (const QString &r : a.registros)
            linhas << r + QStringLiteral("\r\n");
        // Joining the records with CR LF must give the worked file exactly, so the refused cheque
        // shifts neither the sequence numbers nor the total.
        EXPECT_EQ(linhas.join(QString()).toLatin1(), ArquivoExemplo);
    }
    // leading zeros beyond the field are the same number
    ChequeRemessa zeros = exemplo();
    // "000101" and "0000000012345" are longer than their 4- and 10-digit fields, but only zeros
    // are lost, so the records match those of the worked cheque.
    zeros.agencia = QStringLiteral("000101");
    zeros.conta = QStringLiteral("0000000012345");
    EXPECT_EQ(montar(Empresa, {zeros}, Hoje).registros, montar(Empresa, {exemplo()}, Hoje).registros);
}

// Bank data as people type it: dashes, dots, slashes and blanks are
// formatting, the file takes the digits in order; a check digit X of the
// branch or the account is written 0.
TEST(RemessaArquivo, TypedSeparatorsAreFormatting)
{
    struct Caso {
        const char *banco, *agencia, *conta, *cheque;
        const char *bancoArquivo, *agenciaArquivo, *contaArquivo, *chequeArquivo;
    };
    // Separators and blanks are removed and the digits kept in order, then padded with zeros. An X
    // or x at the end of the branch or account becomes 0, so "101-X" gives "1010".
    const Caso casos[] = {
        {"748", "101", "12345", "000123", "748", "0101", "0000012345", "000123"},
        {"748", "101", "12345-6", "000123", "748", "0101", "0000123456", "000123"},
        {"748", "101", "1.234.567-8", "000123", "748", "0101", "0012345678", "000123"},
        {"748", "101", "98765/0", "000123", "748", "0101", "0000987650", "000123"},
        {"748", "101", " 12 345 6 ", "000123", "748", "0101", "0000123456", "000123"},
        {"748", "101", "12345-X", "000123", "748", "0101", "0000123450", "000123"},
        {"748", "101", "12345x", "000123", "748", "0101", "0000123450", "000123"},
        {"748", "10-1", "12345", "000.123", "748", "0101", "0000012345", "000123"},
        {"748", "101-X", "12345", "000123", "748", "1010", "0000012345", "000123"},
        {"7.48", "0101", "0.000.012.345-6", "000-123", "748", "0101", "0000123456", "000123"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.conta);
        ChequeRemessa c = exemplo();
        c.banco = QString::fromUtf8(k.banco);
        c.agencia = QString::fromUtf8(k.agencia);
        c.conta = QString::fromUtf8(k.conta);
        c.cheque = QString::fromUtf8(k.cheque);
        EXPECT_EQ(motivoRecusa(c), QString());
        const Arquivo a = montar(Empresa, {c}, Hoje);
        ASSERT_TRUE(a.recusados.empty());
        ASSERT_EQ(a.registros.size(), 3);
        const QString &r = a.registros[1];
        EXPECT_EQ(r.mid(16, 3), QString::fromUtf8(k.bancoArquivo));
        EXPECT_EQ(r.mid(19, 4), QString::fromUtf8(k.agenciaArquivo));
        EXPECT_EQ(r.mid(23, 6), QString::fromUtf8(k.chequeArquivo));
        EXPECT_EQ(r.mid(29, 10), QString::fromUtf8(k.contaArquivo));
        // The account check digit is computed over the account as it appears in the file, after
        // separators are removed and zeros padded.
        EXPECT_EQ(r.at(68), digito(QString::fromUtf8(k.contaArquivo)));
        EXPECT_EQ(verificar(a.registros), QString());
    }
}

// The check before writing reads the records as the bank does; any fault
// refuses the whole file, naming the record.
TEST(RemessaArquivo, AFaultyRecordRefusesTheFile)
{
    // Two cheques give four records, so index 3 is the trailer.
    ChequeRemessa outro = exemplo();
    outro.cheque = QStringLiteral("124");
    const QStringList bons = montar(Empresa, {exemplo(), outro}, Hoje).registros;
    ASSERT_EQ(verificar(bons), QString());
    struct Caso {
        const char *nome;
        int registro;
        std::function<void(QString &)> estragar;
        const char *mensagem;
    };
    // Each case corrupts one record: a wrong length, a flipped check digit, a changed amount, a
    // wrong sequence or count, a letter in a number, or month 13 in a due date. The message must
    // name the record or the fault.
    const Caso casos[] = {
        {"header too long", 0, [](QString &r) { r.insert(7, u'9'); }, "Tamanho do \"Header de Arquivo\" Inválido"},
        {"detail too short", 1, [](QString &r) { r.chop(1); }, "Tamanho do \"Registro do Arquivo\" Inválido"},
        {"trailer too long", 3, [](QString &r) { r += u' '; }, "Tamanho do \"Trailler de Arquivo\" Inválido"},
        {"account check digit", 1, [](QString &r) { r[68] = r[68] == u'0' ? u'1' : u'0'; }, "Registro 2"},
        {"number check digit", 2, [](QString &r) { r[69] = r[69] == u'0' ? u'1' : u'0'; }, "Registro 3"},
        {"amount changed", 2, [](QString &r) { r[52] = u'9'; }, "total não é a soma"},
        {"trailer count", 3, [](QString &r) { r.replace(1, 6, QStringLiteral("000003")); }, "sequência"},
        {"sequence", 2, [](QString &r) { r.replace(1, 6, QStringLiteral("000002")); }, "Registro 3"},
        {"letter in an amount", 1, [](QString &r) { r[45] = u'X'; }, "Registro 2"},
        {"bad due date", 1, [](QString &r) { r.replace(53, 8, QStringLiteral("20201341")); }, "data"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList r = bons;
        c.estragar(r[c.registro]);
        const QString e = verificar(r);
        EXPECT_TRUE(e.contains(QString::fromUtf8(c.mensagem))) << e.toStdString();

        QTemporaryDir pasta;
        const QString caminho = caminhoArquivo(pasta.path(), QStringLiteral("748"), Hoje);
        // gravar runs the same check first, returns the same message and creates no file.
        EXPECT_EQ(gravar(caminho, r), e);
        EXPECT_FALSE(QFile::exists(caminho));
    }
    // an account number longer than the header's six digits
    const QStringList longo = montar({QStringLiteral("1234567"), QStringLiteral("X")}, {exemplo()}, Hoje).registros;
    EXPECT_TRUE(verificar(longo).startsWith(QStringLiteral("Tamanho do \"Header de Arquivo\" Inválido")));
}

TEST(RemessaArquivo, TheFileIsWindows1252)
{
    // The header name starts at byte 13 (1+6+6). codificar returns no bytes and fills erro when a
    // character cannot be written.
    const auto nome = [](const QString &n) {
        QString erro;
        const auto b = codificar(montar({QStringLiteral("1"), n}, {}, Hoje).registros, &erro);
        return std::make_pair(b ? b->mid(13, 6) : QByteArray(), erro);
    };
    EXPECT_EQ(nome(QStringLiteral("JOSÉ €")).first, QByteArray("JOS\xC9 \x80"));
    // a decomposed accent is the same letter
    EXPECT_EQ(nome(QStringLiteral("JOSE\u0301")).first, QByteArray("JOS\xC9  "));
    // Ő, a tab and an emoji have no byte in this encoding, and the error names the header record.
    for (const QString &n : {QStringLiteral("ŐRZŐ"), QStringLiteral("A\tB"), QStringLiteral("😀")}) {
        const auto [bytes, erro] = nome(n);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Registro 1 (\"Header de Arquivo\")"))) << erro.toStdString();
    }
}

TEST(RemessaArquivo, TheBankNamesOnlyAFolderOfDigits)
{
    EXPECT_EQ(caminhoArquivo(QStringLiteral("/app"), QStringLiteral("748"), QDate(2024, 7, 3)),
              QStringLiteral("/app/Remessa_Banco748/MVTO0307.TXT"));
    // An empty bank, path parts and inner blanks give an empty path instead of a folder.
    for (const char *banco : {"", "../x", "7/4", "74 8"})
        EXPECT_EQ(caminhoArquivo(QStringLiteral("/app"), QString::fromLatin1(banco), Hoje), QString()) << banco;
}

class Remessa : public teste::TesteComBanco {
protected:
    // Every cheque is inserted with cod_sit 2, and the CPF or CNPJ is stored as typed, with
    // separators.
    qint64 cheque(const ChequeRemessa &c, const QString &nome, const Valor &cpf, const Valor &cnpj = {})
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Valor, Vencimento, FComp, FTipificacao, "
                                     "Nome, CPF, CNPJ, cod_sit) VALUES (:B, :A, :C, :N, :V, :Venc, :Comp, :Tip, :Nome, :Cpf, "
                                     ":Cnpj, 2)"),
                      Parametros()
                          .set(QStringLiteral("B"), c.banco)
                          .set(QStringLiteral("A"), c.agencia)
                          .set(QStringLiteral("C"), c.conta)
                          .set(QStringLiteral("N"), c.cheque)
                          .set(QStringLiteral("V"), c.valor)
                          .set(QStringLiteral("Venc"), c.vencimento)
                          .set(QStringLiteral("Comp"), c.comp)
                          .set(QStringLiteral("Tip"), c.tipificacao)
                          .set(QStringLiteral("Nome"), nome)
                          .set(QStringLiteral("Cpf"), cpf)
                          .set(QStringLiteral("Cnpj"), cnpj));
        return bd().ultimoIdInserido();
    }
    // A LogCheque row records a deposit on a day with the situation it moved to; listar selects by
    // these two.
    void deposito(qint64 id, QDate dia, int destino)
    {
        bd().executar(QStringLiteral("INSERT INTO LogCheque (ID_CHEQUE, DataDeposito, COD_SIT_ORIGEM, COD_SIT_DESTINO, "
                                     "COD_OPERACAO) VALUES (:I, :D, 1, :S, 1)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("D"), dia}, {QStringLiteral("S"), destino}});
    }
};

TEST_F(Remessa, TheChequesOfADepositDateAndSituation)
{
    ChequeRemessa tarde = exemplo();
    tarde.cheque = QStringLiteral("200");
    tarde.vencimento = QDate(2020, 10, 1);
    const qint64 b = cheque(tarde, QStringLiteral("Zé"), QStringLiteral("529.982.247-25"));
    const qint64 a = cheque(exemplo(), QStringLiteral("Ana"), QStringLiteral("123.456.789-01"));
    const qint64 outro = cheque(exemplo(), QStringLiteral("Bia"), Valor(), QStringLiteral("11.222.333/0001-81"));
    // b is inserted first but listed last. Its due date, 01/10/2020, is later than a's.
    deposito(b, Hoje, 2);
    deposito(a, Hoje, 2);
    deposito(a, Hoje, 2);       // deposited twice: listed twice
    deposito(outro, Hoje, 3);   // another situation
    deposito(outro, Hoje.addDays(-1), 2); // another day

    const auto lista = listar(bd(), Hoje, 2);
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].id, a);
    EXPECT_EQ(lista[1].id, a);
    EXPECT_EQ(lista[2].id, b);
    EXPECT_EQ(lista[0].agencia, QStringLiteral("101"));
    EXPECT_EQ(lista[0].comp, QStringLiteral("18"));
    // The typed CPF is reduced to its digits and padded with blanks to 14, as the file needs.
    EXPECT_EQ(lista[0].cpfCnpj, QStringLiteral("12345678901   "));
    EXPECT_EQ(lista[0].serie, QStringLiteral("000"));
    EXPECT_EQ(listar(bd(), Hoje, 3).at(0).cpfCnpj, QStringLiteral("11222333000181"));

    // the day's rows by the date index, the cheque by its key
    const Linhas plano = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sqlListar(),
                                        Parametros()
                                            .set(QStringLiteral("Dt"), Hoje)
                                            .set(QStringLiteral("DtSeguinte"), Hoje)
                                            .set(QStringLiteral("CodSitDestino"), 2));
    QStringList passos;
    for (int i = 0; i < plano.quantidade(); ++i)
        passos << plano.valor(i, QStringLiteral("detail")).texto();
    // Exactly one step reads LogCheque through its deposit-date index, and no step scans a whole
    // table.
    EXPECT_EQ(passos.filter(QRegularExpression(QStringLiteral("^SEARCH TABLE LogCheque USING INDEX IX_LogCheque_DataDeposito"))).size(), 1)
        << passos.join(u'\n').toStdString();
    EXPECT_EQ(passos.filter(QStringLiteral("SCAN")).size(), 0) << passos.join(u'\n').toStdString();
}

TEST_F(Remessa, RegeneratingReplacesTheFileAndTheOrderIsTheListsOrder)
{
    ChequeRemessa outro = exemplo();
    outro.cheque = QStringLiteral("124");
    outro.valor = m("10,00");
    // app().pasta() is the fixture's folder, so the file is written on the real disk.
    const QString caminho = caminhoArquivo(app().pasta(), QStringLiteral("748"), Hoje);
    ASSERT_EQ(gravar(caminho, montar(Empresa, {exemplo(), outro}, Hoje).registros), QString());
    const QByteArray primeiro = ler(caminho);
    const QList<QByteArray> l1 = primeiro.split('\n');

    // the list reordered: details and their numbers follow, the trailer stays
    ASSERT_EQ(gravar(caminho, montar(Empresa, {outro, exemplo()}, Hoje).registros), QString());
    const QList<QByteArray> l2 = ler(caminho).split('\n');
    // Splitting on LF leaves an empty piece after the last CR LF: four records give five pieces.
    ASSERT_EQ(l1.size(), 5); // four lines, each ending in CR LF
    ASSERT_EQ(l2.size(), 5);
    EXPECT_EQ(l2[0], l1[0]);
    // After the first seven characters (type and sequence), the details have swapped places. The
    // trailer is unchanged because the count and the sum are the same.
    EXPECT_EQ(l2[1].mid(7), l1[2].mid(7));
    EXPECT_EQ(l2[2].mid(7), l1[1].mid(7));
    EXPECT_EQ(l2[1].left(7), QByteArray("2000002"));
    EXPECT_EQ(l2[2].left(7), QByteArray("2000003"));
    EXPECT_EQ(l2[3], l1[3]);

    // the same day of another year writes over it too, leaving nothing beside it
    const QString outroAno = caminhoArquivo(app().pasta(), QStringLiteral("748"), Hoje.addYears(1));
    EXPECT_EQ(outroAno, caminho);
    ASSERT_EQ(gravar(outroAno, montar(Empresa, {exemplo()}, Hoje.addYears(1)).registros), QString());
    EXPECT_EQ(QDir(QFileInfo(caminho).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("MVTO2608.TXT")});
    EXPECT_TRUE(ler(caminho).contains("E20210826"));
}

// The platform's refusal is told with the path; no stray file is left.
TEST_F(Remessa, AFolderOrFileThatCannotBeWrittenIsTold)
{
    const QString caminho = caminhoArquivo(app().pasta(), QStringLiteral("748"), Hoje);
    const QString pasta = QFileInfo(caminho).absolutePath();
    {
        // A file takes the folder's name, so the folder cannot be created; afterwards it must
        // still be empty.
        QFile ocupa(pasta); // a file where the folder goes
        ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
    }
    QString erro = gravar(caminho, montar(Empresa, {exemplo()}, Hoje).registros);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar a pasta"))) << erro.toStdString();
    EXPECT_EQ(QFileInfo(pasta).size(), 0);

    ASSERT_TRUE(QFile::remove(pasta));
    // A folder takes the file's name, so the file cannot be written, and nothing is left beside
    // that folder.
    ASSERT_TRUE(QDir().mkpath(caminho)); // a folder where the file goes
    erro = gravar(caminho, montar(Empresa, {exemplo()}, Hoje).registros);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("MVTO2608.TXT")});
}

// A full disk: the new file is refused whole and the old one stays as it was.
TEST(RemessaArquivo, AFullDiskKeepsTheOldFile)
{
    // DiscoPequeno mounts a 256 KiB file system, and the test is skipped when mounting is not
    // possible.
    teste::DiscoPequeno disco(256 * 1024);
    if (!disco.montado())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString caminho = caminhoArquivo(disco.pasta(), QStringLiteral("748"), Hoje);
    ASSERT_EQ(gravar(caminho, montar(Empresa, {exemplo()}, Hoje).registros), QString());
    {
        QFile enche(disco.arquivo(QStringLiteral("enche")));
        ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
        const QByteArray bloco(1024, 'x');
        // Writes 1 KiB blocks until a write or flush comes up short, leaving the disk full.
        while (enche.write(bloco) == bloco.size() && enche.flush()) {
        }
    }
    // 200 details make 202 records of 107 bytes each, which no longer fit.
    std::vector<ChequeRemessa> muitos(200, exemplo());
    const QString erro = gravar(caminho, montar(Empresa, muitos, Hoje).registros);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
    // The earlier file is byte for byte the worked one, and no other file is left in its folder.
    EXPECT_EQ(ler(caminho), ArquivoExemplo);
    EXPECT_EQ(QDir(QFileInfo(caminho).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("MVTO2608.TXT")});
}

TEST_F(Remessa, AgreementsAreSavedOncePerBankBranchAndAccount)
{
    EXPECT_TRUE(listarConvenios(bd()).empty());
    // The fields after the code are bank, name, branch, branch check digit, account and account
    // check digit.
    Convenio c{0, QStringLiteral("748"), QStringLiteral(" EMPRESA "), QStringLiteral("101"), QStringLiteral("5"),
               QStringLiteral("98765"), QStringLiteral("X")};
    // Saving returns the agreement's code; a second save with the same bank, branch and account
    // returns 1 again and updates that row.
    EXPECT_EQ(salvarConvenio(bd(), c), 1);
    c.nome = QStringLiteral("EMPRESA NOVA");
    c.contaDv = QStringLiteral("3");
    EXPECT_EQ(salvarConvenio(bd(), c), 1) << "same bank, branch and account";
    c.conta = QStringLiteral("11111");
    c.agencia.clear();
    EXPECT_EQ(salvarConvenio(bd(), c), 2);
    // An empty branch is matched on the next save, so the same row is found instead of a third
    // being added.
    EXPECT_EQ(salvarConvenio(bd(), c), 2) << "an empty branch is found again";

    const auto todos = listarConvenios(bd());
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[0].codigo, 2);
    const auto um = lerConvenio(bd(), 1);
    ASSERT_TRUE(um);
    // Account and branch are each shown with their check digit appended: 98765+3 and 101+5.
    EXPECT_EQ(textoConvenio(*um), QStringLiteral("EMPRESA NOVA / Conta:987653 / Agência:1015"));
    EXPECT_FALSE(lerConvenio(bd(), 9));

    gravarConvenioLembrado(dm().ini(), QStringLiteral("2"));
    EXPECT_EQ(lerConvenioLembrado(dm().ini()), QStringLiteral("2"));
    // The remembered code is kept in the ini file under section REMESSA, key CODIGO.
    EXPECT_EQ(dm().ini().lerTexto(QStringLiteral("REMESSA"), QStringLiteral("CODIGO")), QStringLiteral("2"));
}

} // namespace
