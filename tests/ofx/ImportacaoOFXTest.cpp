// Writing a statement as movements: the duplicate test, the account learnt
// by the cash register, all or nothing.
#include "ofx/ImportacaoOFX.h"

#include "../support/BancoApp.h"

#include <gtest/gtest.h>

using namespace keva;

namespace {

const QDateTime Agora(QDate(2026, 1, 10), QTime(9, 30), QTimeZone::utc());

class ImportacaoOFX : public teste::TesteComBanco {
protected:
    std::vector<ofx::LinhaExtrato> extrato(const char *nome)
    {
        TOFXReader r;
        r.OFXFile = QStringLiteral(KEVA_OFX_DADOS "/") + QLatin1String(nome);
        EXPECT_TRUE(r.Process());
        conta = r.AccountID;
        return ofx::linhasDoExtrato(r);
    }
    ofx::ResultadoImportacao importar(int caixa, const std::vector<ofx::LinhaExtrato> &linhas,
                                      const std::function<bool(int)> &progresso = {})
    {
        return ofx::importar(bd(), caixa, conta, linhas, Valor(1), Agora, progresso);
    }
    int movimentos() { return int(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTAS")).inteiro()); }
    QString numConta(int caixa)
    {
        return bd().escalar(QStringLiteral("SELECT NUM_CONTA FROM MOV_CAIXA WHERE COD_CAIXA = :C"), {{QStringLiteral("C"), caixa}}).texto();
    }
    QString conta;
};

ofx::LinhaExtrato linha(const char *historico, const char *documento, const char *valor, QDate data = QDate(2020, 8, 15))
{
    ofx::LinhaExtrato l;
    l.Data = data;
    l.Historico = QString::fromUtf8(historico);
    l.Documento = QString::fromUtf8(documento);
    l.Valor = *Money::parse(QString::fromUtf8(valor));
    (l.ehReceita() ? l.Receita : l.Despesa) = l.ehReceita() ? l.Valor : -l.Valor;
    return l;
}

} // namespace

TEST_F(ImportacaoOFX, ListaComReceitaEDespesa)
{
    const auto l = extrato("itau_sgml_1252.ofx");
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].Despesa, *Money::parse(u"150"_qs));
    EXPECT_EQ(l[0].Receita, Money());
    EXPECT_EQ(l[1].Receita, *Money::parse(u"2500,50"_qs));
    EXPECT_EQ(l[1].Despesa, Money());
    const auto t = ofx::totalizar(l);
    EXPECT_EQ(t.receitas, *Money::parse(u"2600,50"_qs));
    EXPECT_EQ(t.despesas, *Money::parse(u"161,76"_qs));
    EXPECT_EQ(t.saldo, *Money::parse(u"2438,74"_qs));
}

// The same statement twice writes its lines once; the line without a document
// cannot be told apart and is written again.
TEST_F(ImportacaoOFX, ExtratoImportadoDuasVezesGravaUmaVez)
{
    const auto l = extrato("itau_sgml_1252.ofx");
    const auto r1 = importar(2, l);
    EXPECT_FALSE(r1.cancelada);
    EXPECT_EQ(r1.gravadas, 4);
    EXPECT_EQ(r1.dataInicial, QDate(2020, 8, 15));
    EXPECT_EQ(r1.dataFinal, QDate(2020, 8, 18));
    const auto r2 = importar(2, l);
    EXPECT_EQ(r2.gravadas, 1);
    EXPECT_EQ(r2.repetidas, 3);
    EXPECT_EQ(movimentos(), 5);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTAS WHERE HISTORICO = 'Estorno sem documento'")).inteiro(), 2);

    const Linhas m = bd().consultar(QStringLiteral(
        "SELECT COD_CAIXA, COD_USU, Dthora, COD_TMOV, DTACONTA, HISTORICO, NRODOCUMENTO, VLRENTRADA, VLRSAIDA, ID_PLANOCONTAS, COD_ORI "
        "FROM MOVCONTAS ORDER BY ID_MOVCONTAS"));
    // the debit
    EXPECT_EQ(m.valor(0, QStringLiteral("COD_CAIXA")).inteiro(), 2);
    EXPECT_EQ(m.valor(0, QStringLiteral("COD_USU")).inteiro(), 1);
    EXPECT_EQ(m.valor(0, QStringLiteral("Dthora")).dataHora(), Agora);
    EXPECT_EQ(m.valor(0, QStringLiteral("COD_TMOV")).inteiro(), 2);
    EXPECT_EQ(m.valor(0, QStringLiteral("DTACONTA")).data(), QDate(2020, 8, 15));
    EXPECT_EQ(m.valor(0, QStringLiteral("HISTORICO")).texto(), u"PAGTO ÁGUA E LUZ");
    EXPECT_EQ(m.valor(0, QStringLiteral("NRODOCUMENTO")).texto(), u"REF-9");
    EXPECT_TRUE(m.valor(0, QStringLiteral("VLRENTRADA")).ehNulo());
    EXPECT_EQ(m.valor(0, QStringLiteral("VLRSAIDA")).dinheiro(), *Money::parse(u"150"_qs));
    EXPECT_TRUE(m.valor(0, QStringLiteral("ID_PLANOCONTAS")).ehNulo());
    EXPECT_TRUE(m.valor(0, QStringLiteral("COD_ORI")).ehNulo());
    // the credit
    EXPECT_EQ(m.valor(1, QStringLiteral("COD_TMOV")).inteiro(), 1);
    EXPECT_EQ(m.valor(1, QStringLiteral("VLRENTRADA")).dinheiro(), *Money::parse(u"2500,50"_qs));
    EXPECT_TRUE(m.valor(1, QStringLiteral("VLRSAIDA")).ehNulo());
}

// What makes a line another one: cash register, date, amount, side, texts.
TEST_F(ImportacaoOFX, TesteDeRepeticao)
{
    conta = QStringLiteral("1");
    importar(2, {linha("Tarifa", "10", "-5,00")});
    const struct {
        const char *caso;
        int caixa;
        ofx::LinhaExtrato l;
        bool repetida;
    } casos[] = {
        {"a mesma", 2, linha("Tarifa", "10", "-5,00"), true},
        {"com brancos e outra caixa de letra", 2, linha("  TARIFA ", " 10 ", "-5,00"), true},
        {"outro caixa", 1, linha("Tarifa", "10", "-5,00"), false},
        {"outro valor", 2, linha("Tarifa", "10", "-5,01"), false},
        {"receita do mesmo valor", 2, linha("Tarifa", "10", "5,00"), false},
        {"outro dia", 2, linha("Tarifa", "10", "-5,00", QDate(2020, 8, 16)), false},
        {"outro documento", 2, linha("Tarifa", "11", "-5,00"), false},
        {"sem documento", 2, linha("Tarifa", "", "-5,00"), false},
    };
    for (const auto &c : casos) {
        Transacao t(bd()); // each case alone: undone after it
        const auto r = importar(c.caixa, {c.l});
        EXPECT_EQ(r.repetidas, c.repetida ? 1 : 0) << c.caso;
    }
}

// Equal lines of one statement are distinct transactions (two equal fees of a
// day): each is written once, and a later statement repeating the period adds
// only what is new.
TEST_F(ImportacaoOFX, LinhasIguaisNoMesmoExtrato)
{
    conta = QStringLiteral("1");
    const auto tarifa = linha("Tarifa Pix", "0", "-2,50");
    const auto r1 = importar(2, {tarifa, linha("Outra", "0", "-2,50"), tarifa});
    EXPECT_EQ(r1.gravadas, 3);
    const auto r2 = importar(2, {tarifa, linha("TARIFA PIX", "0", "-2,50"), tarifa});
    EXPECT_EQ(r2.gravadas, 1);
    EXPECT_EQ(r2.repetidas, 2);
    EXPECT_EQ(importar(2, {tarifa, tarifa, tarifa}).gravadas, 0);
    EXPECT_EQ(movimentos(), 4);
}

// A zero amount is an expense without amounts and is never taken for a repeat.
TEST_F(ImportacaoOFX, ValorZero)
{
    conta = QStringLiteral("1");
    const std::vector<ofx::LinhaExtrato> l{linha("Ajuste", "7", "0")};
    EXPECT_TRUE(l[0].ehReceita());
    importar(1, l);
    importar(1, l);
    const Linhas m = bd().consultar(QStringLiteral("SELECT COD_TMOV, VLRENTRADA, VLRSAIDA FROM MOVCONTAS"));
    ASSERT_EQ(m.quantidade(), 2);
    EXPECT_EQ(m.valor(0, 0).inteiro(), 2);
    EXPECT_TRUE(m.valor(0, 1).ehNulo());
    EXPECT_TRUE(m.valor(0, 2).ehNulo());
}

// The cash register learns the statement's account; the next statement of
// that account proposes it. The account is bound, whatever it holds.
TEST_F(ImportacaoOFX, CaixaAprendeAConta)
{
    const auto l = extrato("itau_sgml_1252.ofx");
    EXPECT_EQ(ofx::caixaDaConta(bd(), conta), 0);
    importar(2, l);
    EXPECT_EQ(numConta(2), u"12345-6");
    EXPECT_EQ(ofx::caixaDaConta(bd(), QStringLiteral("12345-6")), 2);

    // blanks around the account are not kept
    conta = QStringLiteral("  98'7 OR 1=1 ");
    importar(1, {linha("Pix", "1", "3")});
    EXPECT_EQ(numConta(1), u"98'7 OR 1=1");
    EXPECT_EQ(ofx::caixaDaConta(bd(), QStringLiteral("98'7 OR 1=1")), 1);
    EXPECT_EQ(ofx::caixaDaConta(bd(), QStringLiteral("12345-6")), 2);

    // a statement without an account neither proposes nor changes one
    conta.clear();
    EXPECT_EQ(ofx::caixaDaConta(bd(), conta), 0);
    importar(2, {linha("Pix", "2", "3")});
    EXPECT_EQ(numConta(2), u"12345-6");
}

// Cancelled or failed halfway, nothing stays: no movement, no account learnt.
TEST_F(ImportacaoOFX, TudoOuNada)
{
    const auto l = extrato("itau_sgml_1252.ofx");
    const auto r = importar(2, l, [](int feitas) { return feitas < 2; });
    EXPECT_TRUE(r.cancelada);
    EXPECT_EQ(movimentos(), 0);
    EXPECT_EQ(numConta(2), u"");

    EXPECT_THROW(importar(2, l, [](int feitas) -> bool {
                     if (feitas == 3) throw ErroBanco(QStringLiteral("falha"));
                     return true;
                 }),
                 ErroBanco);
    EXPECT_EQ(movimentos(), 0);
    EXPECT_EQ(numConta(2), u"");
}

// The duplicate test is one seek on the cash register, date, document and description.
TEST_F(ImportacaoOFX, TesteDeRepeticaoUsaIndice)
{
    SO_NO_ARQUIVO();
    for (const auto &[entrada, saida] : {std::pair{true, false}, std::pair{false, true}}) {
        Parametros p{{QStringLiteral("IdCaixa"), 1},
                     {QStringLiteral("His"), QStringLiteral("x")},
                     {QStringLiteral("NroDocumento"), QStringLiteral("1")},
                     {QStringLiteral("DataLanc"), QDate(2020, 1, 1)}};
        p.set(QString::fromLatin1(entrada ? "Valore" : "Valors"), Money::fromUnits(1));
        const Linhas plano = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + ofx::sqlRepetida(entrada, saida), p);
        QStringList passos;
        for (int i = 0; i < plano.quantidade(); ++i)
            passos << plano.valor(i, QStringLiteral("detail")).texto();
        EXPECT_TRUE(passos.join(u'|').contains(u"INDEX IX_MovContas_CaixaDataDocHist (COD_CAIXA=? AND DTACONTA=? AND NRODOCUMENTO=? AND HISTORICO=?"))
            << passos.join(u'|').toStdString();
    }
}

TEST(TextoIgnoradas, ContaEDizAsLinhas)
{
    EXPECT_EQ(ofx::textoIgnoradas({}), u"");
    EXPECT_EQ(ofx::textoIgnoradas({{7, QStringLiteral("data inválida \"x\"")}}),
              u"1 transação do arquivo não pôde ser lida e ficou fora da lista:\nlinha 7: data inválida \"x\"");
    std::vector<OFXIgnorada> muitas;
    for (int i = 1; i <= 12; ++i)
        muitas.push_back({i, QStringLiteral("m")});
    const QString t = ofx::textoIgnoradas(muitas);
    EXPECT_TRUE(t.startsWith(u"12 transações do arquivo não puderam ser lidas"));
    EXPECT_TRUE(t.contains(u"\nlinha 10: m\n… e mais 2."));
    EXPECT_FALSE(t.contains(u"linha 11"));
}
