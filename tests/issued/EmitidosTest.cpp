// The issued cheques' logic on a real database: accounts, the proposed
// number, the series, the closed cash, the search and the report
// statements, and their plans.
#include "../support/BancoApp.h"
#include "common/values/DataHora.h"
#include "data/ArqIni.h"
#include "issued/ChequesEmitidos.h"
#include "issued/PesquisaEmitidos.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::emitidos;
using namespace Qt::StringLiterals;

// Lets gtest print a QString in failure messages as quoted text, which makes the expected and
// actual names, titles and plans readable.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

Money reais(const char *texto)
{
    // The optional is dereferenced unchecked, so every literal passed here must be an amount that
    // Money::parse accepts, written with a decimal comma such as "250,00".
    return *Money::parse(QString::fromLatin1(texto));
}

// Each test starts on a database holding accounts 1 and 2 and clients 70 and 71, which the cheques
// below refer to through codFor.
class Emitidos : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        teste::TesteComBanco::SetUp();
        // The holder names are chosen so that sorting by holder puts account 2, "Loja Bairro",
        // before account 1, "Loja Centro".
        gravarConta(bd(), {1, u"Loja Centro"_s, u"Banco do Brasil"_s, u"1234"_s, u"55.001-2"_s}, true);
        gravarConta(bd(), {2, u"Loja Bairro"_s, u"Caixa"_s, u"0001"_s, u"9-9"_s}, true);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (70, 'Fornecedor Alfa')"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (71, 'Fornecedor Beta')"_s);
    }
    // Builds an unsaved cheque with a fixed issue date of 5 Jan 2026, a default value of 100,00
    // and the destination "Aluguel"; the remaining fields keep their defaults.
    ChequeEmitido cheque(qint64 conta, qint64 numero, QDate venc, const char *valor = "100,00",
                         const QString &destino = u"Aluguel"_s)
    {
        ChequeEmitido c;
        c.conta = conta;
        c.numero = numero;
        c.emissao = QDate(2026, 1, 5);
        c.vencimento = venc;
        c.valor = reais(valor);
        c.destino = destino;
        return c;
    }
    void gravar(ChequeEmitido c)
    {
        // ASSERT_EQ inside a helper only returns from the helper on failure, so the calling test
        // continues after a failed write.
        ASSERT_EQ(gravarNovo(dm(), c), Resultado::Gravou);
    }
    void fecharCaixa()
    {
        // A CAIXA row for today marked 'SIM' makes the later writes return CaixaFechado instead of
        // storing anything.
        bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}});
    }
    int quantos()
    {
        // Counts the cheques of every account, so the closed-cash test can check that no write got
        // through.
        return int(bd().escalar(u"SELECT Count(*) FROM ChequeEmi"_s).inteiro());
    }
};

TEST_F(Emitidos, AccountTextsCodesAndDeletion)
{
    const auto contas = lerContas(bd());
    // Account 2 comes first because the list is sorted by holder name, which is why account 1 is
    // at index 1.
    ASSERT_EQ(contas.size(), 2u);
    EXPECT_EQ(contas[0].correntista, u"Loja Bairro"_s);  // by holder name
    EXPECT_EQ(textoConta(contas[1], FormatoConta::Lancamento),
              u"Loja Centro - Banco do Brasil ( 1234 - 55.001-2 ) - Código: 1"_s);
    // The Lancamento format appends " - Código: n"; the Lista format drops it but keeps the
    // trailing space.
    EXPECT_EQ(textoConta(contas[1], FormatoConta::Lista), u"Loja Centro - Banco do Brasil ( 1234 - 55.001-2 ) "_s);
    // The accounts in the table have codes 1 and 2, so the proposal is 3.
    EXPECT_EQ(proximoCodigoConta(bd()), 3);

    // an account with issued cheques stays: the database refuses
    gravar(cheque(1, 10, QDate(2026, 2, 1)));
    // The delete must surface the database's refusal as ErroBanco, and account 1 must still be
    // readable afterwards.
    EXPECT_THROW(excluirConta(bd(), 1), ErroBanco);
    EXPECT_TRUE(lerConta(bd(), 1).has_value());
    EXPECT_TRUE(excluirConta(bd(), 2));
    EXPECT_FALSE(lerConta(bd(), 2).has_value());
}

TEST_F(Emitidos, NoAccountProposesCodeOne)
{
    bd().executar(u"DELETE FROM Conta"_s);
    // With no rows at all, the proposed code starts at 1.
    EXPECT_EQ(proximoCodigoConta(bd()), 1);
}

TEST_F(Emitidos, ProposedNumberIsTheLastRegisteredPlusOne)
{
    EXPECT_FALSE(proximoNumero(bd(), 1).has_value());  // first cheque of the account: nothing
    gravar(cheque(1, 500, QDate(2026, 2, 1)));
    gravar(cheque(1, 100, QDate(2026, 3, 1)));
    gravar(cheque(2, 900, QDate(2026, 3, 1)));
    // the higher number came first; the proposal follows the last one registered
    EXPECT_EQ(proximoNumero(bd(), 1), 101);
    EXPECT_EQ(proximoNumero(bd(), 2), 901);
}

TEST_F(Emitidos, SeriesOfThreeInstalmentsCopiesTheBaseAndSkipsNumbersInUse)
{
    ChequeEmitido base = cheque(1, 10, QDate(2026, 1, 31), "250,00", u"Fornecedor de papel"_s);
    base.codFor = 70;
    base.codSit = 2;
    base.totalParcelas = 3;
    gravar(base);
    gravar(cheque(1, 11, QDate(2026, 6, 1), "9,99", u"Outro"_s));  // already in use
    gravar(cheque(2, 12, QDate(2026, 6, 1)));                       // another account's: no conflict

    // Generates three lines starting at number 10 for 250,00 from 31 Jan; the third line's value
    // is then edited to check that gravarSerie stores each line's own value.
    const auto linhas = serie::gerar(10, reais("250,00"), base.vencimento, serie::Intervalo::Mensal, 30, 3);
    ASSERT_EQ(linhas.size(), 3u);
    auto editadas = linhas;
    editadas[2].valor = reais("260,00");
    const ResultadoSerie r = gravarSerie(dm(), 1, 10, editadas);
    // Number 10 is the base and 11 is already in use in account 1, so both are skipped; account
    // 2's cheque 12 does not conflict, so only 12 is created.
    EXPECT_EQ(r.criados, (std::vector<qint64>{12}));
    EXPECT_EQ(r.pulados, (std::vector<qint64>{10, 11}));

    const auto onze = lerCheque(bd(), 1, 11);
    EXPECT_EQ(onze->destino, u"Outro"_s);  // left alone
    const auto doze = lerCheque(bd(), 1, 12);
    ASSERT_TRUE(doze.has_value());
    EXPECT_EQ(doze->parcela, 3);
    EXPECT_EQ(doze->totalParcelas, 3);
    // The third monthly instalment from 31 Jan falls on 31 Mar.
    EXPECT_EQ(doze->vencimento, QDate(2026, 3, 31));
    EXPECT_EQ(doze->valor, reais("260,00"));
    // Destination, recipient, situation and issue date come from the base cheque, not from the
    // generated line.
    EXPECT_EQ(doze->destino, u"Fornecedor de papel"_s);
    EXPECT_EQ(doze->codFor, 70);
    EXPECT_EQ(doze->codSit, 2);
    EXPECT_EQ(doze->emissao, base.emissao);
    // The copy is registered after cheque 11, so proximoNumero follows it and proposes 12 + 1 =
    // 13.
    EXPECT_GT(doze->ordemCadastro, lerCheque(bd(), 1, 11)->ordemCadastro);
    // the copy is now the last registered
    EXPECT_EQ(proximoNumero(bd(), 1), 13);
}

TEST_F(Emitidos, ClosedCashWritesNothing)
{
    gravar(cheque(1, 10, QDate(2026, 2, 1)));
    fecharCaixa();
    ChequeEmitido novo = cheque(1, 20, QDate(2026, 2, 1));
    // With the cash closed, each write path (new, change, delete, series) reports it instead of
    // writing.
    EXPECT_EQ(gravarNovo(dm(), novo), Resultado::CaixaFechado);
    ChequeEmitido alterado = *lerCheque(bd(), 1, 10);
    alterado.destino = u"Mudou"_s;
    EXPECT_EQ(gravarAlteracao(dm(), alterado), Resultado::CaixaFechado);
    EXPECT_EQ(excluir(dm(), 1, 10), Resultado::CaixaFechado);
    const auto serie = serie::gerar(10, reais("1,00"), QDate(2026, 2, 1), serie::Intervalo::Semanal, 7, 3);
    EXPECT_TRUE(gravarSerie(dm(), 1, 10, serie).caixaFechado);
    EXPECT_EQ(quantos(), 1);
    // The refused change left the stored destination as the one from the helper.
    EXPECT_EQ(lerCheque(bd(), 1, 10)->destino, u"Aluguel"_s);
}

TEST_F(Emitidos, ChangeKeepsThePaymentDateAndNewNumberInUseIsRefused)
{
    ChequeEmitido c = cheque(1, 10, QDate(2026, 2, 1));
    c.dataDeposito = QDate(2026, 2, 3);
    gravar(c);
    ChequeEmitido outro = cheque(1, 10, QDate(2026, 5, 1));
    // A number is only in use within its account, and number 10 already exists in account 1, so a
    // new cheque with it is refused.
    EXPECT_EQ(gravarNovo(dm(), outro), Resultado::NumeroEmUso);
    c.valor.reset();
    c.codFor = 71;
    EXPECT_EQ(gravarAlteracao(dm(), c), Resultado::Gravou);
    const auto lido = lerCheque(bd(), 1, 10);
    EXPECT_EQ(lido->dataDeposito, QDate(2026, 2, 3));
    // Clearing the value stores it as empty, and reading the cheque back gives no value rather
    // than zero.
    EXPECT_FALSE(lido->valor.has_value());
    EXPECT_EQ(lido->codFor, 71);
    EXPECT_EQ(excluir(dm(), 1, 10), Resultado::Gravou);
    // A second delete of the same key finds nothing and reports NaoExiste rather than Gravou.
    EXPECT_EQ(excluir(dm(), 1, 10), Resultado::NaoExiste);
}

TEST_F(Emitidos, TotalsOfTheAccountBySituationAndYear)
{
    gravar(cheque(1, 1, QDate(2025, 12, 1), "10,00"));
    gravar(cheque(1, 2, QDate(2026, 1, 1), "20,00"));
    ChequeEmitido pago = cheque(1, 3, QDate(2026, 2, 1), "30,00");
    pago.codSit = 2;
    gravar(pago);
    gravar(cheque(2, 4, QDate(2026, 1, 1), "99,00"));

    const Linhas t = totaisPorSituacao(bd(), 1);
    // Account 1 has two cheques in the default situation and one in situation 2, which gives two
    // groups; account 2's 99,00 is not counted.
    ASSERT_EQ(t.quantidade(), 2);
    EXPECT_EQ(t.valor(0, u"NCheques"_s).inteiro(), 2);
    // The first group holds cheques 1 and 2: 10,00 + 20,00 = 30,00.
    EXPECT_EQ(t.valor(0, u"Total"_s).dinheiro(), reais("30,00"));
    const Linhas a = totaisPorAno(bd(), 1);
    // Account 1's due years are 2025, 2026 and 2026, yet there are three rows, so a year can span
    // more than one row; the newest year comes first.
    ASSERT_EQ(a.quantidade(), 3);
    EXPECT_EQ(a.valor(0, u"AnoVencimento"_s).inteiro(), 2026);
    EXPECT_EQ(a.valor(2, u"AnoVencimento"_s).inteiro(), 2025);
    const Linhas l = chequesDaConta(bd(), 1);
    ASSERT_EQ(l.quantidade(), 3);
    EXPECT_EQ(l.valor(0, u"Cheque"_s).inteiro(), 3);  // newest due date first
}

// ---- search ----

class PesquisaEmitidos : public Emitidos {
protected:
    void SetUp() override
    {
        Emitidos::SetUp();
        // The destinations hold %, _ and ' so that the search cases can check these characters are
        // matched literally.
        ChequeEmitido a = cheque(1, 123, QDate(2026, 3, 10), "100,00", u"Conta de luz 10% off"_s);
        a.codFor = 70;
        a.dataDeposito = QDate(2026, 3, 12);
        gravar(a);
        gravar(cheque(1, 1234, QDate(2026, 3, 11), "200,00", u"Aluguel d'Oeste"_s));
        ChequeEmitido c = cheque(2, 5, QDate(2026, 4, 1), "100,00", u"Conta_de_agua"_s);
        c.codSit = 2;
        c.codFor = 71;
        gravar(c);
        // a stored time on the last day of a range
        bd().executar(u"UPDATE ChequeEmi SET Vencimento = '2026-03-11 15:30:00' WHERE Cheque = 1234"_s);
    }
    // Fixes today at 11 Mar 2026, so unreadable date ends are filled in the same way on every run.
    // It returns the cheque numbers in the order the query produced them.
    std::vector<qint64> achar(const FiltroPesquisa &f, QString *titulo = nullptr)
    {
        const ConsultaPesquisa c = montarPesquisa(f, QDate(2026, 3, 11));
        if (titulo) *titulo = c.titulo;
        const Linhas l = bd().consultar(c.sql, c.parametros);
        std::vector<qint64> r;
        for (int i = 0; i < l.quantidade(); ++i)
            r.push_back(l.valor(i, u"Cheque"_s).inteiro());
        return r;
    }
};

TEST_F(PesquisaEmitidos, FiltersAreBoundAndExact)
{
    using V = std::vector<qint64>;
    struct Caso {
        const char *nome;
        FiltroPesquisa f;
        V esperado;
    };
    // Starts from an empty filter and applies a single change, so each case tests one field alone.
    auto f = [](auto muda) {
        FiltroPesquisa x;
        muda(x);
        return x;
    };
    // Expected sets follow the fixture: 123 (account 1, due 10 Mar, paid, recipient 70), 1234
    // (account 1, due 11 Mar at 15:30) and 5 (account 2, due 1 Apr, situation 2, recipient 71).
    const std::vector<Caso> casos{
        {"all, newest due date first", {}, V{5, 1234, 123}},
        {"number is exact", f([](auto &x) { x.numero = u"000123"_s; }), V{123}},
        {"number not digits finds nothing", f([](auto &x) { x.numero = u"1 OR 1=1"_s; }), V{}},
        {"destination contains", f([](auto &x) { x.destino = u"conta"_s; }), V{5, 123}},
        {"percent is literal", f([](auto &x) { x.destino = u"10%"_s; }), V{123}},
        {"percent alone matches no wildcard", f([](auto &x) { x.destino = u"%"_s; }), V{123}},
        {"underscore is literal", f([](auto &x) { x.destino = u"_de_"_s; }), V{5}},
        {"quote is literal", f([](auto &x) { x.destino = u"d'Oeste"_s; }), V{1234}},
        {"value", f([](auto &x) { x.valor = reais("100,00"); }), V{5, 123}},
        {"due range keeps a stored time", f([](auto &x) { x.vencimento = {u"10/03/2026"_s, u"11/03/2026"_s}; }),
         V{1234, 123}},
        {"one date alone does not filter", f([](auto &x) { x.vencimento = {u"10/03/2026"_s, u"__/__/____"_s}; }),
         V{5, 1234, 123}},
        {"paid range", f([](auto &x) { x.pago = {u"01/03/2026"_s, u"31/03/2026"_s}; }), V{123}},
        {"account", f([](auto &x) { x.conta = 2; }), V{5}},
        {"situation", f([](auto &x) { x.codSituacao = 2; }), V{5}},
        {"recipient", f([](auto &x) { x.codDestinatario = 70; }), V{123}},
        {"by account", f([](auto &x) { x.ordem = OrdemPesquisa::Conta; }), V{1234, 123, 5}},
    };
    // Each case names itself in the failure message, since they all run in one loop.
    for (const Caso &c : casos)
        EXPECT_EQ(achar(c.f), c.esperado) << c.nome;
}

TEST_F(PesquisaEmitidos, TitleNamesEachFilterInOrder)
{
    FiltroPesquisa f;
    f.numero = u" 123 "_s;
    f.valor = reais("100,00");
    // The second date cannot be read, so it is replaced by the fixed today, 11/03/2026, both in
    // the filter and in the title.
    f.vencimento = {u"10/03/2026"_s, u"xx/03/2026"_s};  // unreadable: today
    f.conta = 1;
    f.nomeConta = u"Loja Centro"_s;
    f.destino = u"luz"_s;
    f.codSituacao = 1;
    f.nomeSituacao = u"Pendente"_s;
    f.codDestinatario = 70;
    f.nomeDestinatario = u"Fornecedor Alfa"_s;
    QString titulo;
    // Only cheque 123 meets every filter, including account 1, "luz" and recipient 70.
    EXPECT_EQ(achar(f, &titulo), (std::vector<qint64>{123}));
    // The number appears trimmed, and the filters appear in the order number, value, due date,
    // account, destination, situation, recipient.
    EXPECT_EQ(titulo, u"Relação de Cheques Cheque Nro 123 no valor de R$ 100,00 com Vencimento entre 10/03/2026 e "
                      "11/03/2026 Conta: Loja Centro Destino: luz Situação: Pendente Destinatário: Fornecedor Alfa"_s);
}

TEST_F(PesquisaEmitidos, RecipientsAndRememberedChoices)
{
    bd().executar(u"INSERT INTO Cliente (COD_CLI, nome) VALUES (72, 'Sem cheques')"_s);
    const Linhas l = destinatarios(bd());
    // Client 72 has no cheques, so only clients 70 and 71 are listed.
    ASSERT_EQ(l.quantidade(), 2);
    // Column 1 of the row holds the name.
    EXPECT_EQ(l.valor(0, 1).texto(), u"Fornecedor Alfa"_s);

    ArqIni &ini = dm().ini();
    // With nothing remembered yet, the situation choice reads as 0.
    EXPECT_EQ(lerEscolhas(ini).situacao, 0);
    ini.escreverTexto(SecaoPesquisa, u"CbDestinatario"_s, u"71"_s);
    gravarSituacao(ini, 2);
    EXPECT_EQ(lerEscolhas(ini).situacao, 2);
    // The recipient choice is read back from the text "71" as the number 71.
    EXPECT_EQ(lerEscolhas(ini).destinatario, 71);
    ini.escreverTexto(SecaoPesquisa, u"CbSituacao"_s, u"abc"_s);
    // A non-numeric stored situation falls back to 0.
    EXPECT_EQ(lerEscolhas(ini).situacao, 0);
}

// ---- report ----

TEST_F(PesquisaEmitidos, ReportGroupsByAccount)
{
    // an account without branch still has its own group text
    bd().executar(u"UPDATE Conta SET AGENCIA_CON = NULL WHERE COD_CON = 2"_s);
    FiltroRelatorio f;
    ConsultaRelatorio c = montarRelatorio(f);
    EXPECT_EQ(c.titulo, u"Relatório de Cheques Emitidos"_s);
    Linhas l = bd().consultar(c.sql, c.parametros);
    // With the default filter, the report returns all three cheques, grouped by account
    // description and ordered by number within each account.
    ASSERT_EQ(l.quantidade(), 3);
    // Loja Bairro first, then Loja Centro by number
    EXPECT_EQ(l.valor(0, u"DescConta"_s).texto(), u"Loja Bairro - Caixa () 9-9"_s);
    EXPECT_EQ(l.valor(1, u"Cheque"_s).inteiro(), 123);
    EXPECT_EQ(l.valor(2, u"Cheque"_s).inteiro(), 1234);
    EXPECT_EQ(l.valor(1, u"DescConta"_s).texto(), u"Loja Centro - Banco do Brasil (1234) 55.001-2"_s);

    f.conta = 1;
    f.porVencimento = true;
    f.de = QDate(2026, 3, 11);
    f.ate = QDate(2026, 3, 11);
    c = montarRelatorio(f);
    EXPECT_EQ(c.titulo, u"Cheques Emitidos que vencem entre 11/03/2026 e 11/03/2026"_s);
    l = bd().consultar(c.sql, c.parametros);
    ASSERT_EQ(l.quantidade(), 1);
    // A one-day range on 11 Mar still finds 1234, whose stored due date carries a time.
    EXPECT_EQ(l.valor(0, u"Cheque"_s).inteiro(), 1234);

    f = {};
    f.codSituacao = 2;
    EXPECT_EQ(bd().consultar(montarRelatorio(f).sql, montarRelatorio(f).parametros).quantidade(), 1);
    bd().executar(u"DELETE FROM ChequeEmi"_s);
    // After every cheque is deleted, the default report returns no rows.
    EXPECT_TRUE(bd().consultar(montarRelatorio({}).sql).vazia());
}

// ---- plans ----

QString plano(BancoDados &bd, QString sql, const Parametros &p)
{
    // Matches a leading "SELECT TOP n " and captures n, since SQLite has no TOP and the statement
    // has to be rewritten before it can be explained.
    static const QRegularExpression top(u"^\\s*SELECT\\s+TOP\\s+(\\d+)\\s"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (m.hasMatch())
        sql = u"SELECT "_s + sql.mid(m.capturedEnd()) + u" LIMIT "_s + m.captured(1);
    const Linhas l = bd.consultar(u"EXPLAIN QUERY PLAN "_s + sql, p);
    QStringList passos;
    for (int i = 0; i < l.quantidade(); ++i)
        passos << l.valor(i, u"detail"_s).texto();
    // Joins the detail text of each plan step with " | ", so one contains() check can search every
    // step.
    return passos.join(u" | "_s);
}

TEST_F(Emitidos, StatementsOnTheIssuedChequesAreSeeks)
{
    SO_NO_ARQUIVO();
    const Parametros conta{{u"Conta"_s, 1}};
    Parametros chave = conta;
    // chave extends the account parameters with the cheque number, which is the full key that the
    // key lookups bind.
    chave.set(u"Numero"_s, 10);
    struct Caso {
        const char *nome;
        QString sql;
        Parametros p;
        QString indice;
    };
    FiltroPesquisa venc;
    venc.vencimento = {u"01/03/2026"_s, u"31/03/2026"_s};
    // Both searches are built with today fixed at 1 Mar, which makes the generated statements
    // stable.
    const ConsultaPesquisa pv = montarPesquisa(venc, QDate(2026, 3, 1));
    FiltroPesquisa dest;
    dest.codDestinatario = 70;
    const ConsultaPesquisa pd = montarPesquisa(dest, QDate(2026, 3, 1));
    FiltroRelatorio rv;
    rv.porVencimento = true;
    rv.de = QDate(2026, 3, 1);
    rv.ate = QDate(2026, 3, 31);
    const ConsultaRelatorio r = montarRelatorio(rv);
    Parametros copia = chave;
    // The instalment copy binds the key plus the base number, the due date, the value and the
    // instalment number.
    copia.set(u"Base"_s, 9).set(u"Vencimento"_s, QDate(2026, 1, 1)).set(u"Valor"_s, Money()).set(u"Parcela"_s, 2);
    const std::vector<Caso> casos{
        {"by key", sql::Cheque, chave, u"sqlite_autoindex_ChequeEmi_1"_s},
        {"number in use", sql::Existe, chave, u"sqlite_autoindex_ChequeEmi_1"_s},
        {"next number", sql::Proximo, conta, u"IX_ChequeEmi_Ordem"_s},
        {"account's list", sql::DaConta, conta, u"SEARCH TABLE ChequeEmi"_s},
        {"totals", sql::Totais, conta, u"SEARCH TABLE ChequeEmi"_s},
        {"totals by year", sql::TotaisAno, conta, u"SEARCH TABLE ChequeEmi"_s},
        {"copy of the base", sql::CopiarParcela, copia, u"sqlite_autoindex_ChequeEmi_1"_s},
        {"search by due date", pv.sql, pv.parametros, u"IX_ChequeEmi_Vencimento"_s},
        {"search by recipient", pd.sql, pd.parametros, u"IX_ChequeEmi_Fornecedor"_s},
        {"report by due date", r.sql, r.parametros, u"IX_ChequeEmi_Vencimento"_s},
        {"recipients", u"SELECT 1 FROM Cliente WHERE EXISTS (SELECT 1 FROM ChequeEmi WHERE ChequeEmi.COD_FOR = Cliente.COD_CLI)"_s,
         {}, u"IX_ChequeEmi_Fornecedor"_s},
    };
    for (const Caso &c : casos) {
        const QString p = plano(bd(), c.sql, c.p);
        // Every statement must reach ChequeEmi through a search and never a full scan, and its
        // plan must name the index it is expected to use.
        EXPECT_FALSE(p.contains(u"SCAN TABLE ChequeEmi"_s)) << c.nome << ": " << p.toStdString();
        EXPECT_TRUE(p.contains(u"SEARCH TABLE ChequeEmi"_s)) << c.nome << ": " << p.toStdString();
        EXPECT_TRUE(p.contains(c.indice)) << c.nome << ": " << p.toStdString();
    }
    // the update and the delete by key too
    EXPECT_TRUE(plano(bd(), sql::Excluir, chave).contains(u"sqlite_autoindex_ChequeEmi_1"_s));
}

} // namespace
