// The bill search and the search of cheques and bills together on a real
// database: each filter on each side, the typed texts taken literally, the
// order, the title, the totals and the plans of the filters that can seek.
#include "../support/BancoApp.h"
#include "titulos/PesquisaTitulo.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

using namespace keva;
using namespace keva::pesquisa;

namespace {

// One fixture row. cheque picks the Cheque or the Titulo table, and agencia and conta are bound
// only for cheques. Each empty text or date becomes NULL through SetUp's lambdas. Dates are
// written in the "yyyy-MM-dd hh:mm:ss" form that Valor::lerCanonico reads.
struct Linha {
    bool cheque;
    const char *nome, *agencia, *conta, *numero;
    qint64 centavos;
    const char *vencimento, *emissao, *cpf, *cnpj, *destino, *observacao;
    int sit, ori, cli; // ori, cli 0: none
    const char *cadastro, *cobranca;
};

// TA: the CPF with punctuation, 150,00, a quote and an accent in the name,
//     number 100 like cheque CA.
// TB: the same CPF without punctuation, 150,01, an underscore in the name.
// TC: a % in the name, a backslash in Destino, due on 20/03 at 14:00.
// TD: texts that an unescaped % or _ would also match.
const Linha Linhas_[] = {
    {false, "ANA D'ÁVILA", "", "", "100", 15000, "2024-03-10 00:00:00", "2024-02-01 00:00:00", "123.456.789-09", "",
     "Banco do Brasil", "50% pago", 1, 1, 12, "2024-02-01 10:30:00", "2024-04-01 00:00:00"},
    {false, "BRUNO_SILVA", "", "", "101", 15001, "2024-03-15 00:00:00", "2024-02-02 00:00:00", "12345678909", "",
     "Fornecedor X", "a_b", 2, 2, 13, "2024-02-02 09:00:00", ""},
    {false, "CARLOS 50%", "", "", "102", 150000, "2024-03-20 14:00:00", "2024-02-03 00:00:00", "", "12.345.678/0001-95",
     "C:\\pasta", "", 3, 0, 0, "2024-02-03 08:00:00", ""},
    {false, "bruno silva", "", "", "103", 1500, "2024-04-01 00:00:00", "2024-03-01 00:00:00", "", "", "José", "50 pago", 1, 1, 12,
     "2024-03-01 11:00:00", ""},
    {true, "ANA CHEQUE", "1234", "111-1", "100", 15000, "2024-03-11 00:00:00", "2024-02-01 00:00:00", "123.456.789-09", "",
     "Banco", "", 1, 1, 12, "2024-02-01 15:00:00", ""},
    {true, "ZECA", "9999", "222-2", "000002", 9900, "2024-05-01 00:00:00", "2024-04-01 00:00:00", "", "", "", "", 2, 2, 13,
     "2024-06-01 15:00:00", ""},
};

// Before every test, fills a fresh database with origin 2, clients 12 and 13, four bills and two
// cheques. Both helpers build their queries with 15/03/2024 as today, so the cases that turn an
// unreadable date into today get a fixed answer.
class PesquisaTitulos : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        teste::TesteComBanco::SetUp();
        // Origin 1 and the situation names are not inserted here. The rows with code 1 rely on
        // rows already in the base fixture's database, which later checks read back as "Origem"
        // and "Pendente".
        bd().executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"));
        bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (12, 'CLIENTE DOZE')"));
        bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (13, 'OUTRO')"));
        // Empty texts are bound as NULL, not as ''. So the CNPJ and destination filters, and the
        // empty-mask CPF case, are checked against NULL columns.
        const auto texto = [](const char *s) { return *s ? Valor(QString::fromUtf8(s)) : Valor(); };
        // Only TA gets a next-charge date, so each case whose cobrança filter applies keeps TA and
        // no other bill.
        const auto data = [](const char *s) { return *s ? Valor(Valor::lerCanonico(QString::fromUtf8(s))) : Valor(); };
        for (const Linha &l : Linhas_) {
            Parametros p;
            // The !l.cheque test leaves out CA, which also has 15000 cents. So only TA stores
            // charges, and the other rows keep NULL in ValorJuro and ValorFinal.
            p.set(QStringLiteral("Nome"), QString::fromUtf8(l.nome))
                .set(QStringLiteral("Num"), texto(l.numero))
                .set(QStringLiteral("Valor"), Money::fromCents(l.centavos))
                .set(QStringLiteral("Venc"), data(l.vencimento))
                .set(QStringLiteral("Emis"), data(l.emissao))
                .set(QStringLiteral("CPF"), texto(l.cpf))
                .set(QStringLiteral("CNPJ"), texto(l.cnpj))
                .set(QStringLiteral("Destino"), texto(l.destino))
                .set(QStringLiteral("Obs"), texto(l.observacao))
                .set(QStringLiteral("Sit"), l.sit)
                .set(QStringLiteral("Ori"), l.ori ? Valor(l.ori) : Valor())
                .set(QStringLiteral("Cli"), l.cli ? Valor(l.cli) : Valor())
                .set(QStringLiteral("Cad"), data(l.cadastro))
                .set(QStringLiteral("Cob"), data(l.cobranca))
                // charges only on the first bill: the others' are null
                .set(QStringLiteral("Juro"), !l.cheque && l.centavos == 15000 ? Valor(Money::fromCents(300)) : Valor())
                .set(QStringLiteral("Final"), !l.cheque && l.centavos == 15000 ? Valor(Money::fromCents(15600)) : Valor());
            // Every cheque gets the fixed bank '001'. A banco filter of "999" would therefore drop
            // both cheques if the combined search applied it.
            if (l.cheque) {
                p.set(QStringLiteral("Ag"), texto(l.agencia)).set(QStringLiteral("Conta"), texto(l.conta));
                bd().executar(QStringLiteral(
                                  "INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Vencimento, Emissao, CPF, CNPJ, "
                                  "Destino, Observacao, cod_sit, COD_ORI, COD_CLI, DT_CADASTRO, ProximaCobranca, ValorJuro, ValorFinal) "
                                  "VALUES (:Nome, '001', :Ag, :Conta, :Num, :Valor, :Venc, :Emis, :CPF, :CNPJ, :Destino, :Obs, :Sit, "
                                  ":Ori, :Cli, :Cad, :Cob, :Juro, :Final)"),
                              p);
            } else {
                // :Juro is bound three times, so TA stores 3,00 as interest, fine and fee alike.
                // The totals test expects 300 cents in each.
                bd().executar(QStringLiteral(
                                  "INSERT INTO Titulo (Nome, NUM_TIT, Valor, Vencimento, Emissao, CPF, CNPJ, Destino, Observacao, "
                                  "cod_sit, COD_ORI, COD_CLI, DT_CADASTRO, ProximaCobranca, ValorJuro, ValorMulta, ValorTaxa, "
                                  "ValorFinal) VALUES (:Nome, :Num, :Valor, :Venc, :Emis, :CPF, :CNPJ, :Destino, :Obs, :Sit, :Ori, "
                                  ":Cli, :Cad, :Cob, :Juro, :Juro, :Juro, :Final)"),
                              p);
            }
        }
    }

    // Returns the names in the order the query gives them. EXPECT_EQ against a list therefore
    // checks the sort as well as which rows matched.
    QStringList titulos(const FiltroCheque &f)
    {
        const Consulta c = montarConsultaTitulos(f, QDate(2024, 3, 15));
        const Linhas l = bd().consultar(c.sql, c.parametros);
        QStringList r;
        for (int i = 0; i < l.quantidade(); ++i)
            r << l.valor(i, QStringLiteral("Nome")).texto();
        return r;
    }
    // "T:name" or "C:name" in the list's order.
    QStringList juntos(const FiltroCheque &f)
    {
        // Each entry is the Tela column ("T" for a bill, "C" for a cheque), then ':', then the
        // name, matching the TA..CB constants.
        const Consulta c = montarConsultaChequesTitulos(f, QDate(2024, 3, 15));
        const Linhas l = bd().consultar(c.sql, c.parametros);
        QStringList r;
        for (int i = 0; i < l.quantidade(); ++i)
            r << l.valor(i, QStringLiteral("Tela")).texto() + u':' + l.valor(i, QStringLiteral("Nome")).texto();
        return r;
    }
};

// The bill names exactly as stored, for comparing against titulos() results.
const QString A = QStringLiteral("ANA D'ÁVILA"), B = QStringLiteral("BRUNO_SILVA"), C = QStringLiteral("CARLOS 50%"),
              D = QStringLiteral("bruno silva");
// The same names with the prefix juntos() adds; CA and CB are the two cheques.
const QString TA = QStringLiteral("T:") + A, TB = QStringLiteral("T:") + B, TC = QStringLiteral("T:") + C,
              TD = QStringLiteral("T:") + D, CA = QStringLiteral("C:ANA CHEQUE"), CB = QStringLiteral("C:ZECA");

// One table-driven case. nome labels a failure through SCOPED_TRACE, preencher sets only the
// fields under test on a default filter, and esperado is the exact list in order.
struct Caso {
    const char *nome;
    std::function<void(FiltroCheque &)> preencher;
    QStringList esperado;
};

TEST_F(PesquisaTitulos, EachFilterListsExactlyItsBills)
{
    // The default order by name ignores case. "bruno silva" and "BRUNO_SILVA" then differ only at
    // the space versus '_', and the space sorts first. So D lands between A and B, not after C,
    // where a plain byte order on the lowercase 'b' would put it.
    const std::vector<Caso> casos{
        {"nenhum filtro: todos, pelo correntista", [](FiltroCheque &) {}, {A, D, B, C}},
        {"titular com aspas, sem caixa nem acento", [](FiltroCheque &f) { f.titular = QStringLiteral("d'ávila"); }, {A}},
        {"_ digitado é literal", [](FiltroCheque &f) { f.titular = QStringLiteral("_"); }, {B}},
        {"% digitado é literal", [](FiltroCheque &f) { f.titular = QStringLiteral("%"); }, {C}},
        {"50% na observação", [](FiltroCheque &f) { f.observacao = QStringLiteral("50%"); }, {A}},
        {"a_b na observação", [](FiltroCheque &f) { f.observacao = QStringLiteral("a_b"); }, {B}},
        {"barra invertida no destino", [](FiltroCheque &f) { f.destino = QStringLiteral(":\\p"); }, {C}},
        {"destino contém, sem caixa", [](FiltroCheque &f) { f.destino = QStringLiteral("JOSÉ"); }, {D}},
        {"CPF com a pontuação gravada", [](FiltroCheque &f) { f.cpf = QStringLiteral("123.456.789-09"); }, {A}},
        {"CPF vazio da máscara não filtra", [](FiltroCheque &f) { f.cpf = QStringLiteral("   .   .   -  "); }, {A, D, B, C}},
        {"CNPJ", [](FiltroCheque &f) { f.cnpj = QStringLiteral("12.345.678/0001-95"); }, {C}},
        {"documento número", [](FiltroCheque &f) { f.numero = QStringLiteral(" 101 "); }, {B}},
        {"valor 150 é exatamente 150,00", [](FiltroCheque &f) { f.valor = Money::fromUnits(150); }, {A}},
        {"vencimento, as duas pontas incluídas (também com hora)",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("10/03/2024"), QStringLiteral("20/03/2024")}; }, {A, B, C}},
        {"só a primeira data não filtra",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("10/03/2024"), QStringLiteral("__/__/____")}; }, {A, D, B, C}},
        {"data ilegível vale hoje (15/03/2024)",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("99/99/9999"), QStringLiteral("31/12/2099")}; }, {D, B, C}},
        {"emissão", [](FiltroCheque &f) { f.emissao = {QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024")}; }, {D}},
        {"próxima cobrança filtra sempre nesta pesquisa",
         [](FiltroCheque &f) { f.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("01/04/2024")}; }, {A}},
        {"origem", [](FiltroCheque &f) { f.codOrigem = 2; }, {B}},
        {"situação", [](FiltroCheque &f) { f.codSituacao = 3; }, {C}},
        {"cliente", [](FiltroCheque &f) { f.codCliente = 12; }, {A, D}},
        {"filtros juntos (E)",
         [](FiltroCheque &f) {
             // Client 12 keeps A and D. A value of 15 units equals D's 1500 cents but not A's
             // 15000, so only D passes both filters.
             f.codCliente = 12;
             f.valor = Money::fromUnits(15);
         },
         {D}},
        {"agência e lançamento não são filtros de títulos",
         [](FiltroCheque &f) {
             // A launch range of 01/01/2000 would drop every bill if it applied. The full list
             // shows that both agency and launch are ignored by the bill search.
             f.agencia = QStringLiteral("1234");
             f.lancamento = {QStringLiteral("01/01/2000"), QStringLiteral("01/01/2000")};
         },
         {A, D, B, C}},
    };
    // A fresh FiltroCheque for each case keeps one case's fields from leaking into the next.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroCheque f;
        // Value 150 keeps A (15000 cents) but not B (15001), so the money comparison is exact to
        // the cent.
        c.preencher(f);
        // The due range 10/03 to 20/03 keeps C, due at 14:00 on the 20th, so the end date covers
        // the whole day. "99/99/9999" is read as 15/03/2024, which drops A (10/03) and keeps B, C
        // and D.
        EXPECT_EQ(titulos(f), c.esperado);
    }
}

TEST_F(PesquisaTitulos, EachFilterAppliesToChequesAndBillsAlike)
{
    // Newest due date first: CB 01/05, TD 01/04, TC 20/03, TB 15/03, CA 11/03, TA 10/03. Agency
    // and account restrict only the cheque side, since bills have neither, so every bill stays
    // listed.
    const std::vector<Caso> casos{
        {"nenhum filtro: vencimento mais novo primeiro", [](FiltroCheque &) {}, {CB, TD, TC, TB, CA, TA}},
        {"agência: o cheque dela e todos os títulos",
         [](FiltroCheque &f) { f.agencia = QStringLiteral("1234"); }, {TD, TC, TB, CA, TA}},
        {"conta: idem", [](FiltroCheque &f) { f.conta = QStringLiteral("111-1"); }, {TD, TC, TB, CA, TA}},
        {"agência com outro filtro: títulos só por ele",
         [](FiltroCheque &f) {
             // No cheque passes both filters: CB has client 13 but agency 9999, and CA has agency
             // 1234 but client 12. The bill side follows the client filter alone and keeps TB.
             f.agencia = QStringLiteral("1234");
             f.codCliente = 13;
         },
         {TB}},
        {"valor 150 nos dois, exatamente", [](FiltroCheque &f) { f.valor = Money::fromUnits(150); }, {CA, TA}},
        {"número do cheque e do título", [](FiltroCheque &f) { f.numero = QStringLiteral("100"); }, {CA, TA}},
        {"CPF com a pontuação", [](FiltroCheque &f) { f.cpf = QStringLiteral("123.456.789-09"); }, {CA, TA}},
        {"cliente", [](FiltroCheque &f) { f.codCliente = 12; }, {TD, CA, TA}},
        {"_ literal", [](FiltroCheque &f) { f.titular = QStringLiteral("_"); }, {TB}},
        {"situação", [](FiltroCheque &f) { f.codSituacao = 2; }, {CB, TB}},
        {"lançados no dia, qualquer hora",
         [](FiltroCheque &f) { f.lancamento = {QStringLiteral("01/02/2024"), QStringLiteral("01/02/2024")}; }, {CA, TA}},
        {"cobrança sem o uso configurado não filtra",
         [](FiltroCheque &f) { f.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("01/04/2024")}; },
         {CB, TD, TC, TB, CA, TA}},
        {"cobrança com o uso configurado",
         [](FiltroCheque &f) {
             // TA is the only row with a next-charge date of 01/04/2024, and CA's is NULL. With
             // the setting on only TA remains; without it, the same dates list all six rows.
             f.usarProximaCobranca = true;
             f.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("01/04/2024")};
         },
         {TA}},
        {"banco não é filtro aqui", [](FiltroCheque &f) { f.banco = QStringLiteral("999"); }, {CB, TD, TC, TB, CA, TA}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroCheque f;
        c.preencher(f);
        // In the launch case, TA (registered at 10:30) and CA (15:00), both on 01/02/2024, match a
        // one-day range, so the range covers every hour of the day.
        EXPECT_EQ(juntos(f), c.esperado);
    }
}

TEST_F(PesquisaTitulos, TypedTextsAreBoundNeverPasted)
{
    // Each typed text carries a quote or a backslash, which would break or change the statement if
    // pasted into it. The test checks that the SQL text lacks them and that the query still runs.
    FiltroCheque f;
    f.titular = QStringLiteral("O'Brien'); DROP TABLE Titulo; --");
    f.destino = QStringLiteral("a\\");
    f.observacao = QStringLiteral("'");
    f.numero = QStringLiteral("1'0");
    f.agencia = QStringLiteral("0'1");
    // Both builders are checked, since each assembles its own SQL.
    for (const Consulta &c : {montarConsultaTitulos(f, QDate(2024, 3, 15)), montarConsultaChequesTitulos(f, QDate(2024, 3, 15))}) {
        EXPECT_FALSE(c.sql.contains(QStringLiteral("O'Brien")));
        EXPECT_FALSE(c.sql.contains(QStringLiteral("1'0")));
        // No row holds these values, so an empty result shows they were compared as plain values.
        EXPECT_TRUE(bd().consultar(c.sql, c.parametros).vazia());
    }
    // SetUp inserted four bills. Still four means the DROP TABLE text never ran as SQL.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM Titulo")).inteiro(), 4);
}

TEST_F(PesquisaTitulos, BillOrderByDueDateAndTheirRowsAndTotals)
{
    FiltroCheque f;
    // Ordem::Vencimento lists the newest due date first: D 01/04, C 20/03, B 15/03, A 10/03.
    f.ordem = Ordem::Vencimento;
    EXPECT_EQ(titulos(f), (QStringList{D, C, B, A}));

    f = {};
    // Client 12 has A (150,00, charges 3,00 each, final 156,00) and D (15,00, charges NULL). The
    // default name order puts A first.
    f.codCliente = 12;
    const Consulta c = montarConsultaTitulos(f, QDate(2024, 3, 15));
    const Linhas l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 2);
    EXPECT_EQ(l.valor(0, QStringLiteral("NUM_TIT")).texto(), QStringLiteral("100"));
    EXPECT_EQ(l.valor(0, QStringLiteral("DESC_SIT")).texto(), QStringLiteral("Pendente"));
    EXPECT_EQ(l.valor(0, QStringLiteral("DESC_ORI")).texto(), QStringLiteral("Origem"));
    // ID_TIT is passed as the key column of the bill rows; the combined rows use "id" instead.
    const Totais t = totalizar(l, QStringLiteral("ID_TIT"));
    EXPECT_EQ(t.registros, 2);
    // 15000 + 1500 = 16500 cents. D's NULL charges add nothing, so interest, fine and fee stay at
    // 300 and the final stays at 15600.
    EXPECT_EQ(t.total, Money::fromCents(16500));
    EXPECT_EQ(t.juro, Money::fromCents(300));
    EXPECT_EQ(t.multa, Money::fromCents(300));
    EXPECT_EQ(t.taxa, Money::fromCents(300));
    EXPECT_EQ(t.valorFinal, Money::fromCents(15600)) << "the stored charges, not recomputed; nulls as 0";
    // lerTotais runs the totals query of the same Consulta. It must agree with summing the rows
    // the list query returned.
    EXPECT_EQ(lerTotais(bd(), c), t);

    // a bill without origin or client is still listed
    f = {};
    // "carlos" matches only C, whose COD_ORI and COD_CLI are NULL. The row must survive the origin
    // and client lookups.
    f.titular = QStringLiteral("carlos");
    const Consulta sem = montarConsultaTitulos(f, QDate(2024, 3, 15));
    const Linhas s = bd().consultar(sem.sql, sem.parametros);
    ASSERT_EQ(s.quantidade(), 1);
    EXPECT_TRUE(s.valor(0, QStringLiteral("DESC_ORI")).ehNulo());
}

// A cheque and a bill may carry the same id; each row says which it is, and
// the bill's columns come typed as the cheque's.
TEST_F(PesquisaTitulos, TheCombinedRowsSayWhatTheyAre)
{
    FiltroCheque f;
    f.numero = QStringLiteral("100");
    // Number 100 matches TA and CA. CB's number is "000002", and the other bills have 101, 102 and
    // 103.
    const Consulta c = montarConsultaChequesTitulos(f, QDate(2024, 3, 15));
    const Linhas l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 2);
    // Each of these rows was the first inserted in its table, so the ids are equal and only Tela
    // tells the rows apart.
    const qint64 idTitulo = bd().escalar(QStringLiteral("SELECT ID_TIT FROM Titulo WHERE NUM_TIT = '100'")).inteiro();
    const qint64 idCheque = bd().escalar(QStringLiteral("SELECT ID FROM Cheque WHERE Cheque = '100'")).inteiro();
    EXPECT_EQ(idTitulo, idCheque) << "the fixture gives both the same id";
    // the bill: due 10/03, after the cheque due 11/03
    EXPECT_EQ(l.valor(1, QStringLiteral("Tela")).texto(), QStringLiteral("T"));
    EXPECT_EQ(l.valor(1, QStringLiteral("id")).inteiro(), idTitulo);
    EXPECT_EQ(l.valor(1, QStringLiteral("Cheque")).texto(), QStringLiteral("100"));
    // Bills have no account, so the combined row's Conta is NULL.
    EXPECT_TRUE(l.valor(1, QStringLiteral("Conta")).ehNulo());
    EXPECT_EQ(l.valor(1, QStringLiteral("cod_cli")).inteiro(), 12);
    EXPECT_EQ(l.valor(1, QStringLiteral("NomeCliente")).texto(), QStringLiteral("CLIENTE DOZE"));
    EXPECT_EQ(l.valor(1, QStringLiteral("DESC_SIT")).texto(), QStringLiteral("Pendente"));
    EXPECT_EQ(l.valor(1, QStringLiteral("Valor")).dinheiro(), Money::fromUnits(150));
    EXPECT_EQ(l.valor(1, QStringLiteral("Vencimento")).paraVariant().toDateTime().date(), QDate(2024, 3, 10));
    EXPECT_EQ(l.valor(0, QStringLiteral("Tela")).texto(), QStringLiteral("C"));
    EXPECT_EQ(l.valor(0, QStringLiteral("Conta")).texto(), QStringLiteral("111-1"));
    // 150,00 + 150,00 = 300,00 over two rows.
    const Totais t = totalizar(l, QStringLiteral("id"));
    EXPECT_EQ(t.registros, 2);
    EXPECT_EQ(t.total, Money::fromUnits(300));
}

TEST_F(PesquisaTitulos, TheTitlesHaveEachFilterUsedInOrder)
{
    FiltroCheque f;
    // With no filter set, each search gets only its base title.
    EXPECT_EQ(montarConsultaTitulos(f, QDate(2024, 3, 15)).titulo, QStringLiteral("Relação de Títulos"));
    EXPECT_EQ(montarConsultaChequesTitulos(f, QDate(2024, 3, 15)).titulo, QStringLiteral("Relação de Cheques"));

    // " Ana " is trimmed in the title, and 123450 cents prints as "R$ 1.234,50". The unreadable
    // end date "xx/03/2024" prints as today, 15/03/2024.
    f.titular = QStringLiteral(" Ana ");
    f.cpf = QStringLiteral("123.456.789-09");
    f.cnpj = QStringLiteral("12.345.678/0001-95");
    f.agencia = QStringLiteral("1234");
    f.conta = QStringLiteral("111-1");
    f.numero = QStringLiteral("101");
    f.valor = Money::fromCents(123450);
    f.vencimento = {QStringLiteral("01/03/2024"), QStringLiteral("xx/03/2024")};
    f.emissao = {QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024")};
    f.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")};
    f.lancamento = {QStringLiteral("01/02/2024"), QStringLiteral("02/02/2024")};
    f.alteracao = {QStringLiteral("03/02/2024"), QStringLiteral("04/02/2024")};
    f.codOrigem = 2;
    f.nomeOrigem = QStringLiteral("Loja");
    f.destino = QStringLiteral("x");
    f.observacao = QStringLiteral("y");
    f.codSituacao = 1;
    f.nomeSituacao = QStringLiteral("Pendente");
    f.codCliente = 12;
    f.nomeCliente = QStringLiteral("CLIENTE DOZE");
    // The bill title calls the number "Título Nro" and leaves out agency, account, launch and
    // alteration. It includes the next-charge range without usarProximaCobranca. The origin,
    // situation and client names come from the filter's nome fields, not from the database.
    EXPECT_EQ(montarConsultaTitulos(f, QDate(2024, 3, 15)).titulo,
              QStringLiteral("Relação de Títulos do titular Ana do CPF 123.456.789-09 do CNPJ 12.345.678/0001-95 Título Nro 101"
                             " no valor de R$ 1.234,50 com Vencimento entre 01/03/2024 e 15/03/2024"
                             " com Emissão entre 01/02/2024 e 29/02/2024 com Próxima Cobrança entre 01/04/2024 e 30/04/2024"
                             " Origem: Loja Destino: x Obs: y Situação: Pendente Cliente: CLIENTE DOZE"));
    // The combined title calls the number "Cheque Nro" and adds agency, account, launch and
    // alteration. Here the next-charge range appears with the setting on.
    f.usarProximaCobranca = true;
    EXPECT_EQ(montarConsultaChequesTitulos(f, QDate(2024, 3, 15)).titulo,
              QStringLiteral("Relação de Cheques do titular Ana do CPF 123.456.789-09 do CNPJ 12.345.678/0001-95"
                             " Agência Nro 1234 Conta Nro 111-1 Cheque Nro 101 no valor de R$ 1.234,50"
                             " com Vencimento entre 01/03/2024 e 15/03/2024 com Emissão entre 01/02/2024 e 29/02/2024"
                             " com Próxima Cobrança entre 01/04/2024 e 30/04/2024 com Lançamento entre 01/02/2024 e 02/02/2024"
                             " com Alterado entre 03/02/2024 e 04/02/2024"
                             " Origem: Loja Destino: x Obs: y Situação: Pendente Cliente: CLIENTE DOZE"));
}

// The plan of each table read, through the program's connection: a filter
// on an indexed column seeks its index; a "contains" filter is a scan by
// nature (the pattern starts with %), and so is the side of the combined
// search that a filter does not restrict (the bills under an account filter).
TEST_F(PesquisaTitulos, SeekableFiltersSeekTheirIndex)
{
    SO_NO_ARQUIVO();
    // Index names are regular-expression fragments, so "IX_Cheque_Cliente\\w*" accepts any suffix
    // on the cheque client index.
    struct Plano {
        const char *nome;
        std::function<void(FiltroCheque &)> preencher;
        const char *indiceTitulo; // nullptr: a scan of TITULO
        const char *indiceCheque; // in the combined search; nullptr: a scan of Cheque
    };
    const std::vector<Plano> planos{
        {"cliente", [](FiltroCheque &f) { f.codCliente = 12; }, "IX_Titulo_Cliente", "IX_Cheque_Cliente\\w*"},
        {"vencimento", [](FiltroCheque &f) { f.vencimento = {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")}; },
         "IX_Titulo_Vencimento", "IX_Cheque_Vencimento"},
        {"CPF", [](FiltroCheque &f) { f.cpf = QStringLiteral("123.456.789-09"); }, "IX_Titulo_CPF", "IX_Cheque_CPF"},
        {"CNPJ", [](FiltroCheque &f) { f.cnpj = QStringLiteral("12.345.678/0001-95"); }, "IX_Titulo_CNPJ", "IX_Cheque_CNPJ"},
        {"número", [](FiltroCheque &f) { f.numero = QStringLiteral("100"); }, "IX_Titulo_Numero", nullptr},
        {"cliente e situação", [](FiltroCheque &f) { f.codCliente = 12; f.codSituacao = 1; }, "IX_Titulo_Cliente",
         "IX_Cheque_Cliente\\w*"},
        {"conta: só os cheques", [](FiltroCheque &f) { f.conta = QStringLiteral("111-1"); }, nullptr, "IX_Cheque_Chave"},
        {"titular (contém)", [](FiltroCheque &f) { f.titular = QStringLiteral("silva"); }, nullptr, nullptr},
    };
    // Runs SQLite's EXPLAIN QUERY PLAN on the query with its own bound parameters. It then joins
    // the detail text of each step with " | " so one string can be searched.
    const auto plano = [&](const QString &sql, const Parametros &p) {
        const Linhas l = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
        QStringList passos;
        for (int i = 0; i < l.quantidade(); ++i)
            passos << l.valor(i, QStringLiteral("detail")).texto();
        return passos.join(QStringLiteral(" | "));
    };
    // With an index named, the plan must contain "SEARCH TABLE <table> USING [COVERING ]INDEX
    // <index> (" and no scan of that table. With nullptr it must contain the scan. The \b keeps
    // "Titulo" from matching a longer table name.
    const auto confere = [](const QString &texto, const char *tabela, const char *indice) {
        const QString t = QLatin1String(tabela);
        const bool varre = texto.contains(
            QRegularExpression(QStringLiteral("SCAN TABLE %1\\b").arg(t), QRegularExpression::CaseInsensitiveOption));
        if (indice) {
            EXPECT_TRUE(texto.contains(QRegularExpression(
                QStringLiteral("SEARCH TABLE %1 USING (COVERING )?INDEX %2 \\(").arg(t, QLatin1String(indice)),
                QRegularExpression::CaseInsensitiveOption)))
                << tabela << ": " << texto.toStdString();
            EXPECT_FALSE(varre) << texto.toStdString();
        } else {
            EXPECT_TRUE(varre) << tabela << ": " << texto.toStdString();
        }
    };
    for (const Plano &p : planos) {
        SCOPED_TRACE(p.nome);
        FiltroCheque f;
        p.preencher(f);
        const Consulta t = montarConsultaTitulos(f, QDate(2024, 3, 15));
        // The list query and the totals query of the bill search must both reach the expected
        // plan.
        for (const QString &sql : {t.sql, t.sqlTotais})
            confere(plano(sql, t.parametros), "Titulo", p.indiceTitulo);
        const Consulta j = montarConsultaChequesTitulos(f, QDate(2024, 3, 15));
        // One plan text covers both tables of the combined query, so each table is checked against
        // it.
        const QString texto = plano(j.sql, j.parametros);
        confere(texto, "Titulo", p.indiceTitulo);
        confere(texto, "Cheque", p.indiceCheque);
    }
}

} // namespace
