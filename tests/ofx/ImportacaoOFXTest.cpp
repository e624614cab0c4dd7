// Writing a statement as movements: the duplicate test, the account learnt
// by the cash register, all or nothing.
#include "ofx/ImportacaoOFX.h"

#include "../support/BancoApp.h"

#include <QDir>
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

// The same statement twice writes its lines once, the line without a
// document too.
TEST_F(ImportacaoOFX, ExtratoImportadoDuasVezesGravaUmaVez)
{
    const auto l = extrato("itau_sgml_1252.ofx");
    const auto r1 = importar(2, l);
    EXPECT_FALSE(r1.cancelada);
    EXPECT_EQ(r1.gravadas, 4);
    EXPECT_EQ(r1.dataInicial, QDate(2020, 8, 15));
    EXPECT_EQ(r1.dataFinal, QDate(2020, 8, 18));
    // the line without a document is known by its FITID
    const auto r2 = importar(2, l);
    EXPECT_EQ(r2.gravadas, 0);
    EXPECT_EQ(r2.repetidas, 4);
    EXPECT_EQ(movimentos(), 4);

    const Linhas m = bd().consultar(QStringLiteral(
        "SELECT COD_CAIXA, COD_USU, Dthora, COD_TMOV, DTACONTA, HISTORICO, NRODOCUMENTO, VLRENTRADA, VLRSAIDA, ID_PLANOCONTAS, COD_ORI, "
        "FITID, CONTA_FITID FROM MOVCONTAS ORDER BY ID_MOVCONTAS"));
    // the bank's id with the account it belongs to; none for the line without one
    EXPECT_EQ(m.valor(0, QStringLiteral("FITID")).texto(), u"20200815001");
    EXPECT_EQ(m.valor(0, QStringLiteral("CONTA_FITID")).texto(), u"12345-6");
    EXPECT_TRUE(m.valor(1, QStringLiteral("FITID")).ehNulo());
    EXPECT_TRUE(m.valor(1, QStringLiteral("CONTA_FITID")).ehNulo());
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
        {"sem histórico", 2, linha("", "10", "-5,00"), false},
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

// A zero amount is an expense without amounts; imported again, it is a repeat.
TEST_F(ImportacaoOFX, ValorZero)
{
    conta = QStringLiteral("1");
    const std::vector<ofx::LinhaExtrato> l{linha("Ajuste", "7", "0")};
    EXPECT_TRUE(l[0].ehReceita());
    importar(1, l);
    EXPECT_EQ(importar(1, l).repetidas, 1);
    EXPECT_EQ(importar(1, {linha("Ajuste", "7", "-0,01")}).gravadas, 1);
    const Linhas m = bd().consultar(QStringLiteral("SELECT COD_TMOV, VLRENTRADA, VLRSAIDA FROM MOVCONTAS ORDER BY ID_MOVCONTAS"));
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

// Every statement the tests hold, imported twice: each transaction the
// reader gives (a transaction the file lists twice counts once) is written
// exactly once, whatever the statement carries or lacks (FITID, document,
// memo, account).
TEST_F(ImportacaoOFX, CadaExtratoDuasVezesGravaCadaTransacaoUmaVez)
{
    const QStringList arquivos = QDir(QStringLiteral(KEVA_OFX_DADOS)).entryList({QStringLiteral("*.ofx"), QStringLiteral("*.ofc")}, QDir::Files);
    ASSERT_GE(arquivos.size(), 8);
    for (const QString &arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        Transacao t(bd()); // each statement alone: undone after it
        const auto l = extrato(arquivo.toUtf8().constData());
        ASSERT_FALSE(l.empty());
        const auto r1 = importar(2, l);
        EXPECT_EQ(r1.gravadas, int(l.size()));
        const auto r2 = importar(2, l);
        EXPECT_EQ(r2.gravadas, 0);
        EXPECT_EQ(r2.repetidas, int(l.size()));
        EXPECT_EQ(movimentos(), int(l.size()));
    }
}

// What makes a line with a FITID another one: cash register, account,
// FITID, date, amount and side; its texts do not count.
TEST_F(ImportacaoOFX, TesteDoFitid)
{
    auto comId = [](ofx::LinhaExtrato l, const char *fitid) {
        l.Fitid = QString::fromLatin1(fitid);
        return l;
    };
    conta = QStringLiteral("1");
    importar(2, {comId(linha("Tarifa", "", "-5,00"), "F1")});
    const struct {
        const char *caso;
        int caixa;
        const char *conta;
        ofx::LinhaExtrato l;
        bool repetida;
    } casos[] = {
        {"a mesma", 2, "1", comId(linha("Tarifa", "", "-5,00"), "F1"), true},
        {"outro histórico e documento", 2, "1", comId(linha("TARIFA PACOTE", "77", "-5,00"), "F1"), true},
        {"outro FITID", 2, "1", comId(linha("Tarifa", "", "-5,00"), "F2"), false},
        {"outra conta", 2, "2", comId(linha("Tarifa", "", "-5,00"), "F1"), false},
        {"extrato sem conta", 2, "", comId(linha("Tarifa", "", "-5,00"), "F1"), false},
        {"outro caixa", 1, "1", comId(linha("Tarifa", "", "-5,00"), "F1"), false},
        {"outro dia", 2, "1", comId(linha("Tarifa", "", "-5,00", QDate(2020, 8, 16)), "F1"), false},
        {"outro valor", 2, "1", comId(linha("Tarifa", "", "-5,01"), "F1"), false},
        {"receita do mesmo valor", 2, "1", comId(linha("Tarifa", "", "5,00"), "F1"), false},
        {"sem FITID: pelos textos", 2, "1", linha("Tarifa", "", "-5,00"), true},
    };
    for (const auto &c : casos) {
        Transacao t(bd());
        conta = QString::fromLatin1(c.conta);
        const auto r = importar(c.caixa, {c.l});
        EXPECT_EQ(r.repetidas, c.repetida ? 1 : 0) << c.caso;
    }
}

// A bank that gives every transaction the same FITID: lines of one statement
// stay distinct, and a statement that repeats part of the period adds only
// what is new (counted by FITID, date and amount).
TEST_F(ImportacaoOFX, MesmoFitidEmTodas)
{
    const auto l = extrato("fitid_igual.ofx");
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(importar(2, {l[0]}).gravadas, 1);
    const auto r = importar(2, l);
    EXPECT_EQ(r.gravadas, 3);
    EXPECT_EQ(r.repetidas, 1);
    EXPECT_EQ(importar(2, l).gravadas, 0);
    EXPECT_EQ(movimentos(), 4);
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTAS WHERE HISTORICO = 'PAGAMENTO BOLETO AGUA'")).inteiro(), 1);
}

// Movements imported before the bank's ids were kept (no FITID) are still
// found by their texts, so the first import after the upgrade doubles
// nothing; the equal fees of a day stay two.
TEST_F(ImportacaoOFX, ImportadosAntesDeGuardarOFitid)
{
    const auto l = extrato("xml_cdata_repetida.ofx");
    ASSERT_EQ(l.size(), 5u);
    auto semId = l;
    for (auto &x : semId)
        x.Fitid.clear();
    // as an older copy wrote them: the lines with a document, one of the two fees
    importar(2, {semId[0], semId[1], semId[2]});
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Count(*) FROM MOVCONTAS WHERE FITID IS NULL")).inteiro(), 3);
    const auto r = importar(2, l);
    EXPECT_EQ(r.repetidas, 3);
    EXPECT_EQ(r.gravadas, 2);
    EXPECT_EQ(movimentos(), 5);
    EXPECT_EQ(importar(2, l).gravadas, 0);
}

// A statement listed newest first: the period is still earliest to latest.
TEST_F(ImportacaoOFX, PeriodoDoExtratoMaisNovoPrimeiro)
{
    const auto r = importar(2, extrato("cartao_sem_documento.ofx"));
    EXPECT_EQ(r.dataInicial, QDate(2024, 4, 2));
    EXPECT_EQ(r.dataFinal, QDate(2024, 4, 28));
    EXPECT_EQ(r.gravadas, 7);
}

// The test by the bank's id is one seek too.
TEST_F(ImportacaoOFX, TesteDoFitidUsaIndice)
{
    SO_NO_ARQUIVO();
    for (const auto &[entrada, comConta] : {std::pair{true, true}, std::pair{false, true}, std::pair{false, false}}) {
        Parametros p{{QStringLiteral("IdCaixa"), 1},
                     {QStringLiteral("Fitid"), QStringLiteral("x")},
                     {QStringLiteral("DataLanc"), QDate(2020, 1, 1)}};
        if (comConta)
            p.set(QStringLiteral("Conta"), QStringLiteral("1"));
        p.set(QString::fromLatin1(entrada ? "Valore" : "Valors"), Money::fromUnits(1));
        const Linhas plano = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + ofx::sqlRepetidaFitid(entrada, !entrada, comConta), p);
        QStringList passos;
        for (int i = 0; i < plano.quantidade(); ++i)
            passos << plano.valor(i, QStringLiteral("detail")).texto();
        EXPECT_TRUE(passos.join(u'|').contains(u"COVERING INDEX IX_MovContas_Fitid (COD_CAIXA=? AND FITID=? AND CONTA_FITID=? AND DTACONTA=? AND VLRENTRADA=? AND VLRSAIDA=?)"))
            << passos.join(u'|').toStdString();
    }
    // the test by texts among the movements without a FITID keeps its index
    Parametros p{{QStringLiteral("IdCaixa"), 1},
                 {QStringLiteral("His"), QStringLiteral("x")},
                 {QStringLiteral("NroDocumento"), QStringLiteral("1")},
                 {QStringLiteral("DataLanc"), QDate(2020, 1, 1)}};
    const Linhas plano = bd().consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + ofx::sqlRepetida(false, false, true), p);
    EXPECT_TRUE(plano.valor(0, QStringLiteral("detail")).texto().contains(u"INDEX IX_MovContas_CaixaDataDocHist (COD_CAIXA=? AND DTACONTA=? AND NRODOCUMENTO=? AND HISTORICO=?"))
        << plano.valor(0, QStringLiteral("detail")).texto().toStdString();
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

TEST(TextoRepetidas, DizAsLinhas)
{
    EXPECT_EQ(ofx::textoRepetidas({}), u"");
    EXPECT_EQ(ofx::textoRepetidas({{42, QStringLiteral("repete a transação da linha 33 (FITID \"9\")")}}),
              u"1 transação aparece repetida no arquivo e será importada uma vez só:\n"
              u"linha 42: repete a transação da linha 33 (FITID \"9\")");
}
