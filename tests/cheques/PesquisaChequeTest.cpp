// The received-cheque search on a real database: each filter, the typed
// texts taken literally, the order, the title, the totals, the remembered
// choices and the plans of the filters that can seek.
#include "../support/BancoApp.h"
#include "cheques/PesquisaCheque.h"
#include "data/ArqIni.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

using namespace keva;
using namespace keva::pesquisa;

namespace {

// Tests the pure search layer: montarConsulta turns a FiltroCheque and a "today" date into list
// SQL, totals SQL, bound parameters and a title. lerTotais and totalizar sum the rows in the
// database or in memory. The list readers head each list with an "all" entry, and lerEscolhas and
// gravarEscolhas keep the combo choices in the ini file. The fixture inserts the five Cheques
// rows, and nomes runs the built statement, returning holders in result order. The last test
// checks, through SQLite's EXPLAIN QUERY PLAN, that seekable filters use their indexes in both
// statements.
struct Linha {
    // Empty texts are stored as NULL.
    const char *nome, *banco, *agencia, *conta, *numero;
    qint64 centavos;
    // Dates in the canonical "yyyy-MM-dd HH:mm:ss" form; empty means NULL.
    const char *vencimento, *emissao, *cpf, *cnpj, *destino, *observacao;
    int sit;
    int ori;      // 0: none
    int cli;      // 0: none
    // Stored in DT_CADASTRO, DT_ALTERACAO and ProximaCobranca.
    const char *cadastro, *alteracao, *cobranca;
};

// A: the CPF with punctuation, 150,00, a quote and an accent in the name.
// B: the same CPF without punctuation, 150,01, an underscore in the name.
// C: a % in the name, a backslash in Destino, due on 20/03 at 14:00.
// E: texts that an unescaped % or _ would also match.
const Linha Cheques[] = {
    {"ANA D'ÁVILA", "001", "1234", "111-1", "000001", 15000, "2024-03-10 00:00:00", "2024-02-01 00:00:00", "123.456.789-09", "",
     "Banco do Brasil", "50% pago", 1, 1, 12, "2024-02-01 10:30:00", "2024-02-05 15:00:00", "2024-04-01 00:00:00"},
    {"BRUNO_SILVA", "237", "0001", "222-2", "000002", 15001, "2024-03-15 00:00:00", "2024-02-02 00:00:00", "12345678909", "",
     "Fornecedor X", "a_b", 2, 2, 13, "2024-02-02 09:00:00", "2024-02-02 09:00:00", ""},
    {"CARLOS 50%", "341", "0002", "333-3", "000003", 150000, "2024-03-20 14:00:00", "2024-02-03 00:00:00", "", "12.345.678/0001-95",
     "C:\\pasta", "", 3, 0, 0, "2024-02-03 08:00:00", "2024-03-01 08:00:00", ""},
    {"bruno silva", "001", "1234", "111-1", "000004", 1500, "2024-04-01 00:00:00", "2024-03-01 00:00:00", "", "",
     "José", "50 pago", 1, 1, 12, "2024-03-01 11:00:00", "2024-03-02 11:00:00", ""},
    {"ÉRICA", "104", "9", "444-4", "000005", 200000, "2024-03-21 00:00:00", "2024-03-02 00:00:00", "", "",
     "Cpasta", "axb 500 pago", 4, 2, 13, "2024-03-02 12:00:00", "2024-03-03 12:00:00", ""},
};

class Pesquisa : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        teste::TesteComBanco::SetUp();
        // Origin 2 and clients 12 and 13 exist besides the rows seeded with the database.
        bd().executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"));
        bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (12, 'CLIENTE DOZE')"));
        bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (13, 'OUTRO')"));
        // An empty C string binds NULL.
        const auto texto = [](const char *s) { return *s ? Valor(QString::fromUtf8(s)) : Valor(); };
        // Parses the canonical text into a date value so the column compares as a date.
        const auto data = [](const char *s) { return *s ? Valor(Valor::lerCanonico(QString::fromUtf8(s))) : Valor(); };
        for (const Linha &l : Cheques) {
            bd().executar(
                QStringLiteral("INSERT INTO Cheque (Nome, Banco, Agencia, Conta, Cheque, Valor, Vencimento, Emissao, CPF, CNPJ, "
                               "Destino, Observacao, cod_sit, COD_ORI, COD_CLI, DT_CADASTRO, DT_ALTERACAO, ProximaCobranca, "
                               "ValorJuro, ValorFinal) VALUES (:Nome, :Banco, :Agencia, :Conta, :Cheque, :Valor, :Venc, :Emis, "
                               ":CPF, :CNPJ, :Destino, :Obs, :Sit, :Ori, :Cli, :Cad, :Alt, :Cob, :Juro, :Final)"),
                Parametros()
                    .set(QStringLiteral("Nome"), QString::fromUtf8(l.nome))
                    .set(QStringLiteral("Banco"), texto(l.banco))
                    .set(QStringLiteral("Agencia"), texto(l.agencia))
                    .set(QStringLiteral("Conta"), texto(l.conta))
                    .set(QStringLiteral("Cheque"), texto(l.numero))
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
                    .set(QStringLiteral("Alt"), data(l.alteracao))
                    .set(QStringLiteral("Cob"), data(l.cobranca))
                    // charges only on the first cheque: the others' are null
                    .set(QStringLiteral("Juro"), l.centavos == 15000 ? Valor(Money::fromCents(300)) : Valor())
                    .set(QStringLiteral("Final"), l.centavos == 15000 ? Valor(Money::fromCents(15300)) : Valor()));
        }
    }

    // Runs the built statement with its bound parameters. hoje is 15/03/2024 unless given; it
    // stands in for any unreadable date.
    QStringList nomes(const FiltroCheque &f, QDate hoje = QDate(2024, 3, 15))
    {
        const Consulta c = montarConsulta(f, hoje);
        const Linhas l = bd().consultar(c.sql, c.parametros);
        QStringList r;
        for (int i = 0; i < l.quantidade(); ++i)
            r << l.valor(i, QStringLiteral("Nome")).texto();
        return r;
    }
};

// In the name order the search uses, ignoring case and accent, these come as A, D, B, C, E.
const QString A = QStringLiteral("ANA D'ÁVILA"), B = QStringLiteral("BRUNO_SILVA"), C = QStringLiteral("CARLOS 50%"),
              D = QStringLiteral("bruno silva"), E = QStringLiteral("ÉRICA");

struct Caso {
    const char *nome;
    std::function<void(FiltroCheque &)> preencher;
    // Each case fills only the fields it tests on an otherwise empty filter.
    QStringList esperado; // in the order by name
};

// A range ends before it starts only when both fields are filled; an
// unreadable date counts as today, as the search reads it.
TEST(PeriodoDigitado, InvertedOnlyWhenBothEndsAreFilledAndOutOfOrder)
{
    // "31/02/2030" cannot be read, so it counts as 10/05/2030. It is inverted against 09/05 but
    // not against 11/05.
    const QDate hoje(2030, 5, 10);
    const struct { const char *de, *ate; bool invertido; } casos[] = {
        {"10/05/2030", "09/05/2030", true},  {"10/05/2030", "10/05/2030", false}, {"01/01/2030", "31/12/2029", true},
        {"09/05/2030", "10/05/2030", false}, {"__/__/____", "01/01/2000", false}, {"01/01/2000", "  /  /    ", false},
        {"31/02/2030", "09/05/2030", true},  {"31/02/2030", "11/05/2030", false},
    };
    // Blank masks ("__/__/____", "  /  /    ") count as unfilled, so those pairs are never
    // inverted.
    for (const auto &c : casos)
        EXPECT_EQ(invertido(Periodo{QString::fromLatin1(c.de), QString::fromLatin1(c.ate)}, hoje), c.invertido) << c.de << " " << c.ate;
}

TEST_F(Pesquisa, EachFilterListsExactlyItsCheques)
{
    // Dates: C is due 20/03 at 14:00 and still falls within a range ending 20/03. B was entered on
    // 02/02 at 09:00 and falls within 01/02 to 02/02. "99/99/9999" becomes 15/03/2024, dropping
    // only A, due 10/03. The CPF matches as stored, so A's punctuated CPF does not find B's bare
    // digits. Conta is trimmed before matching.
    const std::vector<Caso> casos{
        {"nenhum filtro: todos, pelo correntista", [](FiltroCheque &) {}, {A, D, B, C, E}},
        {"titular com aspas, sem caixa nem acento", [](FiltroCheque &f) { f.titular = QStringLiteral("d'ávila"); }, {A}},
        {"titular só com blanks não filtra", [](FiltroCheque &f) { f.titular = QStringLiteral("   "); }, {A, D, B, C, E}},
        {"_ digitado é literal", [](FiltroCheque &f) { f.titular = QStringLiteral("_"); }, {B}},
        {"% digitado é literal", [](FiltroCheque &f) { f.titular = QStringLiteral("%"); }, {C}},
        {"50% na observação", [](FiltroCheque &f) { f.observacao = QStringLiteral("50%"); }, {A}},
        {"a_b na observação", [](FiltroCheque &f) { f.observacao = QStringLiteral("a_b"); }, {B}},
        {"barra invertida no destino", [](FiltroCheque &f) { f.destino = QStringLiteral(":\\p"); }, {C}},
        {"destino contém, sem acento", [](FiltroCheque &f) { f.destino = QStringLiteral("JOSÉ"); }, {D}},
        {"CPF com a pontuação gravada", [](FiltroCheque &f) { f.cpf = QStringLiteral("123.456.789-09"); }, {A}},
        {"CPF vazio da máscara não filtra", [](FiltroCheque &f) { f.cpf = QStringLiteral("   .   .   -  "); }, {A, D, B, C, E}},
        {"CNPJ", [](FiltroCheque &f) { f.cnpj = QStringLiteral("12.345.678/0001-95"); }, {C}},
        {"banco", [](FiltroCheque &f) { f.banco = QStringLiteral("001"); }, {A, D}},
        {"agência", [](FiltroCheque &f) { f.agencia = QStringLiteral("1234"); }, {A, D}},
        {"conta", [](FiltroCheque &f) { f.conta = QStringLiteral(" 111-1 "); }, {A, D}},
        {"número", [](FiltroCheque &f) { f.numero = QStringLiteral("000004"); }, {D}},
        {"valor 150 é exatamente 150,00", [](FiltroCheque &f) { f.valor = Money::fromUnits(150); }, {A}},
        {"vencimento, as duas pontas incluídas (também com hora)",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("10/03/2024"), QStringLiteral("20/03/2024")}; }, {A, B, C}},
        {"só a primeira data não filtra",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("10/03/2024"), QStringLiteral("__/__/____")}; }, {A, D, B, C, E}},
        {"só a segunda data não filtra",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("  /  /    "), QStringLiteral("20/03/2024")}; }, {A, D, B, C, E}},
        {"data ilegível vale hoje (15/03/2024)",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("99/99/9999"), QStringLiteral("31/12/2099")}; }, {D, B, C, E}},
        {"emissão", [](FiltroCheque &f) { f.emissao = {QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024")}; }, {D, E}},
        {"cobrança sem o uso configurado não filtra",
         [](FiltroCheque &f) { f.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("01/04/2024")}; }, {A, D, B, C, E}},
        {"cobrança com o uso configurado",
         [](FiltroCheque &f) {
             // Only A has a next-collection date, 01/04/2024. The same range without the flag
             // filters nothing.
             f.usarProximaCobranca = true;
             f.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("01/04/2024")};
         },
         {A}},
        {"lançados no dia, qualquer hora",
         [](FiltroCheque &f) { f.lancamento = {QStringLiteral("01/02/2024"), QStringLiteral("02/02/2024")}; }, {A, B}},
        {"alterados", [](FiltroCheque &f) { f.alteracao = {QStringLiteral("02/03/2024"), QStringLiteral("03/03/2024")}; }, {D, E}},
        {"origem", [](FiltroCheque &f) { f.codOrigem = 2; }, {B, E}},
        {"situação", [](FiltroCheque &f) { f.codSituacao = 3; }, {C}},
        {"cliente", [](FiltroCheque &f) { f.codCliente = 12; }, {A, D}},
        {"filtros juntos (E)",
         [](FiltroCheque &f) {
             // Client 12 (A, D), bank 001 (A, D) and 15,00 (D alone, 1500 cents) combine with AND.
             f.codCliente = 12;
             f.banco = QStringLiteral("001");
             f.valor = Money::fromUnits(15);
         },
         {D}},
        {"valor negativo não filtra", [](FiltroCheque &f) { f.valor = Money::fromUnits(-150); }, {A, D, B, C, E}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroCheque f;
        c.preencher(f);
        // Compares holders in result order, so each case checks the sort as well as the set.
        EXPECT_EQ(nomes(f), c.esperado);
    }
}

// Typed text never reaches the statement text: quotes, %, _ and backslashes
// are bound values.
TEST_F(Pesquisa, TypedTextsAreBoundNeverPasted)
{
    FiltroCheque f;
    // Quotes, a backslash, a statement terminator and a comment marker spread over several fields.
    f.titular = QStringLiteral("O'Brien'); DROP TABLE Cheque; --");
    f.destino = QStringLiteral("a\\");
    f.observacao = QStringLiteral("'");
    f.cpf = QStringLiteral("1'1.111.111-11");
    f.banco = QStringLiteral("0'1");
    const Consulta c = montarConsulta(f, QDate(2024, 3, 15));
    // The typed text does not appear in the statement, so it can only reach the database as a
    // bound value.
    EXPECT_FALSE(c.sql.contains(QStringLiteral("O'Brien")));
    EXPECT_FALSE(c.sql.contains(QStringLiteral("0'1")));
    EXPECT_TRUE(bd().consultar(c.sql, c.parametros).vazia());
    EXPECT_EQ(lerTotais(bd(), c).registros, 0);
    // All five rows are still there after both statements ran.
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM Cheque")).inteiro(), 5);
}

TEST_F(Pesquisa, OrderByDueDateNewestFirstThenName)
{
    FiltroCheque f;
    f.ordem = Ordem::Vencimento;
    // Due dates descending: D 01/04, E 21/03, C 20/03 14:00, B 15/03, A 10/03.
    EXPECT_EQ(nomes(f), (QStringList{D, E, C, B, A}));
    EXPECT_EQ(opcoesOrdem(), (QStringList{QStringLiteral("Nome"), QStringLiteral("Vencimento")}));
}

TEST_F(Pesquisa, TheRowsCarryTheSituationOriginAndClientNames)
{
    FiltroCheque f;
    f.titular = QStringLiteral("carlos");
    Consulta c = montarConsulta(f, QDate(2024, 3, 15));
    Linhas l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 1);
    // Situation 3 is named "Devolvido" in the seeded tables.
    EXPECT_EQ(l.valor(0, QStringLiteral("DESC_SIT")).texto(), QStringLiteral("Devolvido"));
    // C has neither origin nor client, yet is listed with NULL names.
    EXPECT_TRUE(l.valor(0, QStringLiteral("DESC_ORI")).ehNulo());   // no origin, still listed
    EXPECT_TRUE(l.valor(0, QStringLiteral("NomeCliente")).ehNulo()); // no client, still listed
    EXPECT_EQ(l.valor(0, QStringLiteral("CNPJ")).texto(), QStringLiteral("12.345.678/0001-95"));

    f.titular = QStringLiteral("ana");
    c = montarConsulta(f, QDate(2024, 3, 15));
    l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 1);
    // Origin 1 is named "Origem" in the seeded tables.
    EXPECT_EQ(l.valor(0, QStringLiteral("DESC_ORI")).texto(), QStringLiteral("Origem"));
    EXPECT_EQ(l.valor(0, QStringLiteral("NomeCliente")).texto(), QStringLiteral("CLIENTE DOZE"));
    EXPECT_EQ(l.valor(0, QStringLiteral("Valor")).dinheiro(), Money::fromUnits(150));
}

TEST_F(Pesquisa, TheTitleHasEachFilterUsedInOrder)
{
    FiltroCheque f;
    EXPECT_EQ(montarConsulta(f, QDate(2024, 3, 15)).titulo, QStringLiteral("Relação de Cheques"));

    // The title trims the holder. The unreadable end date shows as today, 15/03/2024, and 123450
    // cents as R$ 1.234,50.
    f.titular = QStringLiteral(" Ana ");
    f.cpf = QStringLiteral("123.456.789-09");
    f.banco = QStringLiteral("001");
    f.valor = Money::fromCents(123450);
    f.vencimento = {QStringLiteral("01/03/2024"), QStringLiteral("xx/03/2024")};
    // A range with one filled end adds neither a filter nor a title fragment.
    f.emissao = {QStringLiteral("01/03/2024"), QString()}; // one date: no filter, no fragment
    f.lancamento = {QStringLiteral("01/02/2024"), QStringLiteral("02/02/2024")};
    f.codOrigem = 2;
    f.nomeOrigem = QStringLiteral("Loja");
    f.destino = QStringLiteral("x");
    f.observacao = QStringLiteral("y");
    f.codSituacao = 1;
    f.nomeSituacao = QStringLiteral("Pendente");
    f.codCliente = 12;
    f.nomeCliente = QStringLiteral("CLIENTE DOZE");
    EXPECT_EQ(montarConsulta(f, QDate(2024, 3, 15)).titulo,
              QStringLiteral("Relação de Cheques do titular Ana do CPF 123.456.789-09 Banco Nro 001 no valor de R$ 1.234,50"
                             " com Vencimento entre 01/03/2024 e 15/03/2024 com Lançamento entre 01/02/2024 e 02/02/2024"
                             " Origem: Loja Destino: x Obs: y Situação: Pendente Cliente: CLIENTE DOZE"));

    // The fields left out above, including the collection range, which appears only with
    // usarProximaCobranca set.
    FiltroCheque g;
    g.cnpj = QStringLiteral("12.345.678/0001-95");
    g.agencia = QStringLiteral("1234");
    g.conta = QStringLiteral("111-1");
    g.numero = QStringLiteral("000001");
    g.usarProximaCobranca = true;
    g.cobranca = {QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")};
    g.alteracao = {QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")};
    EXPECT_EQ(montarConsulta(g, QDate(2024, 3, 15)).titulo,
              QStringLiteral("Relação de Cheques do CNPJ 12.345.678/0001-95 Agência Nro 1234 Conta Nro 111-1 Cheque Nro 000001"
                             " com Próxima Cobrança entre 01/04/2024 e 30/04/2024 com Alterado entre 01/04/2024 e 30/04/2024"));
}

// Nulls count as 0; the totals of the rows read and of the database agree.
TEST_F(Pesquisa, TotalsOfTheListedRows)
{
    FiltroCheque f;
    // Client 12 has A (15000) and D (1500): 16500 cents. Interest and final come only from A; D's
    // NULLs count as zero.
    f.codCliente = 12;
    Consulta c = montarConsulta(f, QDate(2024, 3, 15));
    const Totais t = totalizar(bd().consultar(c.sql, c.parametros));
    EXPECT_EQ(t.registros, 2);
    EXPECT_EQ(t.total, Money::fromCents(16500));
    EXPECT_EQ(t.juro, Money::fromCents(300));
    EXPECT_EQ(t.valorFinal, Money::fromCents(15300));
    EXPECT_EQ(t.multa, Money());
    EXPECT_EQ(t.liquidoDesconto, Money());
    // Summing in SQL through the totals statement must give the same as summing the rows read.
    EXPECT_EQ(lerTotais(bd(), c), t);

    c = montarConsulta(FiltroCheque{}, QDate(2024, 3, 15));
    const Totais todos = lerTotais(bd(), c);
    EXPECT_EQ(todos.registros, 5);
    EXPECT_EQ(todos.total, Money::fromCents(15000 + 15001 + 150000 + 1500 + 200000));
    EXPECT_EQ(totalizar(bd().consultar(c.sql, c.parametros)), todos);

    f.titular = QStringLiteral("ninguém");
    c = montarConsulta(f, QDate(2024, 3, 15));
    // No matching row gives an all-zero Totais, not NULL values.
    EXPECT_EQ(lerTotais(bd(), c), Totais{});
}

TEST_F(Pesquisa, ListsHeadedByTheirAllEntry)
{
    const auto sit = listaSituacoes(bd());
    ASSERT_GE(sit.size(), 5u);
    // The "all" entry carries code 0, which means no filter.
    EXPECT_EQ(sit[0].codigo, 0);
    EXPECT_EQ(sit[0].nome, QStringLiteral("Todas"));
    // After the "all" entry the names are in alphabetical order: "Devolvido" first for situations,
    // "Loja" before "Origem" for origins.
    EXPECT_EQ(sit[1].nome, QStringLiteral("Devolvido"));
    const auto ori = listaOrigens(bd());
    ASSERT_EQ(ori.size(), 3u);
    EXPECT_EQ(ori[0].nome, QStringLiteral("Todas"));
    EXPECT_EQ(ori[1].nome, QStringLiteral("Loja"));
    EXPECT_EQ(ori[2].codigo, 1);
    const auto cli = listaClientes(bd());
    ASSERT_GE(cli.size(), 3u);
    EXPECT_EQ(cli[0].nome, QStringLiteral("Todos"));
    for (size_t i = 2; i < cli.size(); ++i)
        EXPECT_LE(cli[i - 1].nome.compare(cli[i].nome, Qt::CaseInsensitive), 0);
}

// The choices come back in a new reading of the file (closing and reopening
// the screen); the client is read only.
TEST_F(Pesquisa, RememberedChoicesInTheIniFile)
{
    const QString arquivo = dm().ini().caminho();
    // Before anything is written, the situation reads as 0.
    EXPECT_EQ(lerEscolhas(ArqIni(arquivo)).situacao, 0);
    // Stores situation 3 and origin 2; the client is never written.
    gravarEscolhas(dm().ini(), 3, 2);
    // A second reader of the same file sees what was stored, as a reopened screen would.
    ArqIni outra(arquivo);
    Escolhas e = lerEscolhas(outra);
    EXPECT_EQ(e.situacao, 3);
    EXPECT_EQ(e.origem, 2);
    EXPECT_EQ(e.cliente, 0);
    EXPECT_FALSE(outra.existeChave(QStringLiteral("Pesquisa"), QStringLiteral("CbCliente")));
    EXPECT_EQ(outra.lerTexto(QStringLiteral("Pesquisa"), QStringLiteral("CbSituacao")), QStringLiteral("3"));

    outra.escreverTexto(QStringLiteral("Pesquisa"), QStringLiteral("CbCliente"), QStringLiteral("12"));
    outra.escreverTexto(QStringLiteral("Pesquisa"), QStringLiteral("CbOrigem"), QStringLiteral("Loja"));
    // Values that are not codes read as 0: "Loja" is text, and the long number is beyond any code.
    outra.escreverTexto(QStringLiteral("Pesquisa"), QStringLiteral("CbSituacao"), QStringLiteral("99999999999"));
    e = lerEscolhas(ArqIni(arquivo));
    EXPECT_EQ(e.cliente, 12);
    EXPECT_EQ(e.origem, 0);   // not a code
    EXPECT_EQ(e.situacao, 0); // beyond any code
}

// The plan of the filters that can seek, through the program's connection.
// A "contains" filter on a text is a scan by nature (the pattern starts
// with %): no index can serve it.
TEST_F(Pesquisa, SeekableFiltersSeekTheirIndex)
{
    struct Plano {
        const char *nome;
        std::function<void(FiltroCheque &)> preencher;
        // A name pattern, where \w* lets the client index carry a suffix.
        const char *indice; // nullptr: a scan of Cheque
    };
    const std::vector<Plano> planos{
        {"cliente", [](FiltroCheque &f) { f.codCliente = 12; }, "IX_Cheque_Cliente\\w*"},
        {"vencimento",
         [](FiltroCheque &f) { f.vencimento = {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")}; }, "IX_Cheque_Vencimento"},
        {"situação", [](FiltroCheque &f) { f.codSituacao = 3; }, "IX_Cheque_Situacao"},
        {"chave",
         [](FiltroCheque &f) {
             f.banco = QStringLiteral("001");
             f.agencia = QStringLiteral("1234");
             f.conta = QStringLiteral("111-1");
             f.numero = QStringLiteral("000001");
         },
         "IX_Cheque_Chave"},
        {"conta", [](FiltroCheque &f) { f.conta = QStringLiteral("111-1"); }, "IX_Cheque_Chave"},
        {"CPF", [](FiltroCheque &f) { f.cpf = QStringLiteral("123.456.789-09"); }, "IX_Cheque_CPF"},
        {"cliente e situação", [](FiltroCheque &f) { f.codCliente = 12; f.codSituacao = 1; }, "IX_Cheque_Cliente\\w*"},
        {"titular (contém)", [](FiltroCheque &f) { f.titular = QStringLiteral("silva"); }, nullptr},
    };
    for (const Plano &p : planos) {
        SCOPED_TRACE(p.nome);
        FiltroCheque f;
        p.preencher(f);
        const Consulta c = montarConsulta(f, QDate(2024, 3, 15));
        // Both the list and the totals statements must follow the same plan.
        for (const QString &sql : {c.sql, c.sqlTotais}) {
            const Linhas l = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, c.parametros);
            QStringList passos;
            for (int i = 0; i < l.quantidade(); ++i)
                passos << l.valor(i, QStringLiteral("detail")).texto();
            const QString texto = passos.join(QStringLiteral(" | "));
            // The word boundary keeps a scan of another table whose name starts with "Cheque" from
            // counting.
            const bool varre = texto.contains(QRegularExpression(QStringLiteral("SCAN TABLE Cheque\\b")));
            if (p.indice) {
                // The index may be used as covering or not; either is accepted.
                EXPECT_TRUE(texto.contains(QRegularExpression(
                    QStringLiteral("SEARCH TABLE Cheque USING (COVERING )?INDEX %1 \\(").arg(QLatin1String(p.indice)))))
                    << texto.toStdString();
                EXPECT_FALSE(varre) << texto.toStdString();
            } else {
                EXPECT_TRUE(varre) << texto.toStdString();
            }
        }
    }
}

} // namespace
