// The statement reader over small files of the shapes banks send.
#include "ofx/OFXReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keva;

namespace {

QString dados(const char *nome) { return QStringLiteral(KEVA_OFX_DADOS "/") + QLatin1String(nome); }

TOFXReader &ler(TOFXReader &r, const char *nome)
{
    r.OFXFile = dados(nome);
    EXPECT_TRUE(r.Process()) << nome;
    return r;
}

Money reais(const char *texto) { return *Money::parse(QString::fromUtf8(texto)); }

} // namespace

// SGML with CRLF in Windows-1252: the time zone ignored, decimal comma, blanks
// before the amount, trailing zeros, CHECKNUM then REFNUM, an empty FITID, the
// other side's account inside a transfer, the balance in LEDGERBAL.
TEST(OFXReader, SgmlWindows1252)
{
    TOFXReader r;
    ler(r, "itau_sgml_1252.ofx");
    EXPECT_EQ(r.codificacao(), u"Windows-1252");
    EXPECT_EQ(r.BankName, u"Banco Itaú");
    EXPECT_EQ(r.BankID, 341);
    EXPECT_EQ(r.AccountID, u"12345-6");
    EXPECT_EQ(r.AccountType, u"CHECKING");
    ASSERT_EQ(r.Count(), 4);
    EXPECT_TRUE(r.ignoradas().empty());

    const TOFXItem &a = r.Get(0);
    EXPECT_EQ(a.MovType, u"DEBIT");
    EXPECT_EQ(a.MovDate, QDate(2020, 8, 15));
    EXPECT_EQ(a.Value, reais("-150,00"));
    EXPECT_EQ(a.ID, u"20200815001");
    EXPECT_EQ(a.Document, u"REF-9");
    EXPECT_EQ(a.Desc, u"PAGTO ÁGUA E LUZ");

    EXPECT_EQ(r.Get(1).Value, reais("2500,50"));
    EXPECT_EQ(r.Get(1).ID, u"");
    EXPECT_EQ(r.Get(1).Document, u"778");
    EXPECT_EQ(r.Get(2).Value, reais("-11,76"));
    EXPECT_EQ(r.Get(2).Desc, u"Tarifa Manutenção");
    EXPECT_EQ(r.Get(2).MovDate, QDate(2020, 8, 17));
    EXPECT_EQ(r.Get(3).Value, reais("100"));
    EXPECT_EQ(r.Get(3).Document, u"");

    // no line holds "<LEDGER>": the final balance stays 0
    EXPECT_EQ(r.FinalBalance, Money());
    EXPECT_EQ(r.InitialBalance, reais("-2438,74"));
    EXPECT_THROW(r.Get(4), std::out_of_range);
}

// OFX 2: an XML header, end tags, several tags on a line, entities, UTF-8;
// REFNUM then CHECKNUM (the later one wins, whichever it is).
TEST(OFXReader, XmlUtf8)
{
    TOFXReader r;
    ler(r, "caixa_xml_utf8.ofx");
    EXPECT_EQ(r.codificacao(), u"UTF-8");
    EXPECT_EQ(r.BankName, u"Caixa Econômica");
    EXPECT_EQ(r.BankID, 104);
    EXPECT_EQ(r.AccountID, u"0001-2");
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Get(0).MovDate, QDate(2021, 2, 5));
    EXPECT_EQ(r.Get(0).Value, reais("-42,10"));
    EXPECT_EQ(r.Get(0).Document, u"77");
    EXPECT_EQ(r.Get(0).Desc, u"Compra P&G – cartão");
    EXPECT_EQ(r.Get(1).ID, u"");
    EXPECT_EQ(r.Get(1).Value, reais("1000"));
    EXPECT_EQ(r.FinalBalance, reais("-57,90"));
    EXPECT_EQ(r.InitialBalance, reais("-1015,80"));
}

// No line break at all, the body on the <OFX> line, and the download cut
// inside the last transaction: the whole one is read, the cut one is left
// out and reported, nothing read past the end.
TEST(OFXReader, SemQuebrasECortadoNoFim)
{
    TOFXReader r;
    ler(r, "cortado_sem_quebras.ofx");
    EXPECT_EQ(r.AccountID, u"777-1");
    EXPECT_EQ(r.BankID, 1);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Get(0).Desc, u"Padaria");
    EXPECT_EQ(r.Get(0).Value, reais("-5,50"));
    EXPECT_EQ(r.Get(0).Document, u"10");
    ASSERT_EQ(r.ignoradas().size(), 1u);
    EXPECT_EQ(r.ignoradas()[0].linha, 1);
    EXPECT_TRUE(r.ignoradas()[0].motivo.contains(u"</STMTTRN>"));
}

// An unreadable date or amount, or none, leaves that transaction out with its line.
TEST(OFXReader, TransacoesIlegiveisFicamDeFora)
{
    TOFXReader r;
    ler(r, "invalidos.ofx");
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Get(0).Desc, u"zero");
    EXPECT_EQ(r.Get(0).Value, Money());
    std::vector<int> linhas;
    for (const auto &g : r.ignoradas())
        linhas.push_back(g.linha);
    EXPECT_EQ(linhas, (std::vector<int>{7, 12, 18, 21}));
    EXPECT_TRUE(r.ignoradas()[0].motivo.contains(u"2020AB15"));
    EXPECT_TRUE(r.ignoradas()[2].motivo.contains(u"-1.234,56"));
}

TEST(OFXReader, ArquivoOfc)
{
    TOFXReader r;
    ler(r, "bradesco.ofc");
    EXPECT_EQ(r.AccountID, u"4321-0");
    EXPECT_EQ(r.FinalBalance, reais("1500,25"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Get(0).Document, u"321");
    EXPECT_EQ(r.InitialBalance, reais("1600,24"));
}

// Without the file or the tag nothing is read, and a new reading forgets the last one.
TEST(OFXReader, SemArquivoOuSemTagOfx)
{
    QTemporaryDir dir;
    TOFXReader r;
    ler(r, "itau_sgml_1252.ofx");
    r.OFXFile = dir.filePath(QStringLiteral("nao-existe.ofx"));
    EXPECT_FALSE(r.Process());
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.AccountID, u"");

    ler(r, "itau_sgml_1252.ofx");
    EXPECT_FALSE(r.processar("OFXHEADER:100\n<STMTTRN>\n<DTPOSTED>20200101\n<TRNAMT>5\n</STMTTRN>\n"));
    EXPECT_EQ(r.Count(), 0);
    EXPECT_TRUE(r.ignoradas().empty());
}

// A byte-order mark: UTF-8 or UTF-16.
TEST(OFXReader, MarcaDeOrdem)
{
    const QString corpo = QStringLiteral("<OFX>\n<STMTTRN>\n<DTPOSTED>20200101\n<TRNAMT>5\n<MEMO>Ação\n</STMTTRN>\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(corpo.utf16()), corpo.size() * 2);
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + corpo.toUtf8(), utf16}) {
        TOFXReader r;
        ASSERT_TRUE(r.processar(bytes));
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Get(0).Desc, u"Ação");
    }
}

TEST(OFXReader, RegraDoNumero)
{
    const struct {
        const char *texto;
        std::optional<std::int64_t> raw;
    } casos[] = {
        {"-150.00", -1500000},
        {"2500,5", 25005000},
        {"   -11,76  ", -117600},
        {"100.00000", 1000000},
        {"+3", 30000},
        {".5", 5000},
        {"5.", 50000},
        {"0001,25", 12500},
        {"0.00005", 0},          // half to even at 0.0001
        {"0.00015", 2},
        {"0.000051", 1},
        {"-0.00025", -2},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
        {"922337203685477.5808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1.234,56", std::nullopt}, // thousands separators are not accepted
        {"1,234.56", std::nullopt},
        {"1e3", std::nullopt},
        {"12 34", std::nullopt},
        {"R$ 5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto &c : casos) {
        const auto v = ofx::lerValor(QString::fromUtf8(c.texto));
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.texto;
        if (v)
            EXPECT_EQ(v->raw(), *c.raw) << c.texto;
    }
}

TEST(OFXReader, DataDosOitoPrimeirosCaracteres)
{
    EXPECT_EQ(ofx::lerData(QStringLiteral("20200815120000[-3:BRT]")), QDate(2020, 8, 15));
    EXPECT_EQ(ofx::lerData(QStringLiteral("20200815120000.000[-03:EST]")), QDate(2020, 8, 15));
    EXPECT_EQ(ofx::lerData(QStringLiteral("20200815")), QDate(2020, 8, 15));
    for (const char *ruim : {"2020081", "2020-08-15", "20201301", "20200230", "", "abcdefgh"}) {
        EXPECT_FALSE(ofx::lerData(QString::fromUtf8(ruim)).isValid()) << ruim;
    }
}

// The shapes real statements take: a memo in a CDATA section (with what
// would otherwise be a tag, an entity or a line break in it), a transaction
// listed twice, the same FITID for every transaction, a card statement
// newest first without document numbers. A transaction is repeated only
// when FITID, date, amount, memo and number are all equal to an earlier one.
TEST(OFXReader, FormasReaisDeExtrato)
{
    struct Caso {
        const char *arquivo;
        std::vector<const char *> memos;   // of the transactions read, in file order
        std::vector<int> repetidas;         // lines of the repeats
    };
    const Caso casos[] = {
        {"xml_cdata_repetida.ofx",
         {"EFTPOS WDL HANDYWAY ALD 2 </MEMO> & CO", "DEBITO TARIFA PACOTE", "TARIFA PIX", "TARIFA PIX",
          "PIX RECEBIDO & <JOSE>"},
         {42}},
        {"fitid_igual.ofx",
         {"PAGAMENTO BOLETO LUZ", "PAGAMENTO BOLETO AGUA", "PIX RECEBIDO", "PAGAMENTO BOLETO LUZ"},
         {}},
        {"cartao_sem_documento.ofx",
         {"IFOOD *RESTAURANTE", "UBER *TRIP", "UBER *TRIP", "POSTO SHELL 3/3", "ESTORNO LOJA X", "FARMACIA PAGUE MENOS",
          "PAGAMENTO RECEBIDO"},
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        TOFXReader r;
        ler(r, c.arquivo);
        EXPECT_TRUE(r.ignoradas().empty());
        QStringList memos, esperados;
        for (const TOFXItem &i : r.itens())
            memos << i.Desc;
        for (const char *m : c.memos)
            esperados << QString::fromUtf8(m);
        EXPECT_EQ(memos, esperados);
        std::vector<int> linhas;
        for (const OFXIgnorada &g : r.repetidas())
            linhas.push_back(g.linha);
        EXPECT_EQ(linhas, c.repetidas);
    }

    TOFXReader r;
    ler(r, "xml_cdata_repetida.ofx");
    ASSERT_EQ(r.repetidas().size(), 1u);
    EXPECT_EQ(r.repetidas()[0].motivo, u"repete a transação da linha 33 (FITID \"202303030001\")");
    EXPECT_EQ(r.Get(1).ID, u"202303030001");
    EXPECT_EQ(r.Get(1).Document, u"4480");
    EXPECT_EQ(r.AccountID, u"8877-1");

    ler(r, "cartao_sem_documento.ofx");
    EXPECT_EQ(r.AccountID, u"5162-XXXX-XXXX-0042");
    EXPECT_EQ(r.Get(0).MovDate, QDate(2024, 4, 28));
    EXPECT_EQ(r.Get(6).MovDate, QDate(2024, 4, 2));
    for (const TOFXItem &i : r.itens())
        EXPECT_EQ(i.Document, u"");

    // what differs in any of the five keeps a transaction apart
    const QByteArray base = "<OFX><STMTTRN><DTPOSTED>20240101<TRNAMT>-5<FITID>F<CHKNUM>1<MEMO>M</STMTTRN>\n";
    const std::pair<const char *, int> outras[] = {
        {"<STMTTRN><DTPOSTED>20240101<TRNAMT>-5<FITID>F<CHKNUM>1<MEMO>M</STMTTRN>", 1},
        {"<STMTTRN><DTPOSTED>20240102<TRNAMT>-5<FITID>F<CHKNUM>1<MEMO>M</STMTTRN>", 0},
        {"<STMTTRN><DTPOSTED>20240101<TRNAMT>-5.01<FITID>F<CHKNUM>1<MEMO>M</STMTTRN>", 0},
        {"<STMTTRN><DTPOSTED>20240101<TRNAMT>-5<FITID>G<CHKNUM>1<MEMO>M</STMTTRN>", 0},
        {"<STMTTRN><DTPOSTED>20240101<TRNAMT>-5<FITID>F<CHKNUM>2<MEMO>M</STMTTRN>", 0},
        {"<STMTTRN><DTPOSTED>20240101<TRNAMT>-5<FITID>F<CHKNUM>1<MEMO>N</STMTTRN>", 0},
        {"<STMTTRN><DTPOSTED>20240101<TRNAMT>-5<CHKNUM>1<MEMO>M</STMTTRN>", 0},
    };
    for (const auto &[outra, repetidas] : outras) {
        TOFXReader x;
        EXPECT_TRUE(x.processar(base + outra));
        EXPECT_EQ(int(x.repetidas().size()), repetidas) << outra;
        EXPECT_EQ(x.Count(), 2 - repetidas) << outra;
    }
    // the repeat counts once in the balance too
    TOFXReader x;
    x.processar(base + "<STMTTRN><DTPOSTED>20240101<TRNAMT>-5<FITID>F<CHKNUM>1<MEMO>M</STMTTRN><LEDGER>10");
    EXPECT_EQ(x.InitialBalance, reais("15"));
}
