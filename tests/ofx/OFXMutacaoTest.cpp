// Random and mutated statements: the reader never crashes, never reads past
// the end and accounts for every transaction it began.
#include "OFXInvariantes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

// Collects the contents of each file in the data folder as mutation seeds. A file that fails to
// open is skipped.
std::vector<QByteArray> sementes()
{
    std::vector<QByteArray> r;
    const QDir pasta(QStringLiteral(KEVA_OFX_DADOS));
    for (const QString &nome : pasta.entryList(QDir::Files)) {
        QFile f(pasta.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            r.push_back(f.readAll());
    }
    return r;
}

// Pieces that matter to the reader, spliced in whole.
const char *const pedacos[] = {"<STMTTRN>", "</STMTTRN>", "<OFX>", "<TRNAMT>", "<DTPOSTED>", "<MEMO>", "<CHECKNUM>",
                               "<REFNUM>", "<LEDGER>", "<ACCTID>", "</", "<", ">", "\r\n", "\n", "\r", ",", ".",
                               "-", "&amp;", "&#", "[-3:BRT]", "99999999999999999999", "20200230", "\xC3", "\xE7",
                               "\xFF\xFE", "\xEF\xBB\xBF", "</BANKTRANLIST>"};

// Applies one to six random edits in turn. On empty text the position is 0, and the edits that
// need an existing byte do nothing. Inserted pieces keep tags whole, so mutations reach the
// reader's parsing rather than only breaking tag names.
QByteArray mutar(QByteArray t, std::mt19937 &rng)
{
    const int passos = 1 + int(rng() % 6);
    for (int i = 0; i < passos; ++i) {
        const qsizetype n = t.size();
        const qsizetype pos = n ? qsizetype(rng() % n) : 0;
        switch (rng() % 7) {
        case 0: if (n) t[pos] = char(rng() % 256); break;
        case 1: t.insert(pos, pedacos[rng() % std::size(pedacos)]); break;
        // Removes 1 to 12 bytes; QByteArray::remove stops at the end of the data.
        case 2: if (n) t.remove(pos, 1 + rng() % 12); break;
        case 3: t.truncate(pos); break;
        // Copies a slice of up to 40 bytes from another random place to pos, duplicating tags or
        // whole fields.
        case 4: if (n) t.insert(pos, t.mid(qsizetype(rng() % n), 1 + rng() % 40)); break;
        case 5: if (n) t[pos] = char('0' + rng() % 10); break;
        default: t.prepend(pedacos[rng() % std::size(pedacos)]); break;
        }
    }
    return t;
}

} // namespace

TEST(OFXMutacao, EntradasMutadasRespeitamAsRegras)
{
    const auto base = sementes();
    ASSERT_GE(base.size(), 4u);
    constexpr int Entradas = 50'000;
    // A fixed seed makes any failing input repeat on the next run.
    std::mt19937 rng(20261213);
    int comItens = 0, comIgnoradas = 0;
    for (int i = 0; i < Entradas; ++i) {
        QByteArray entrada;
        // Every tenth input is built from nothing: up to 199 bytes, where each position with k
        // divisible by 3 takes the first character of a piece and the others take random bytes.
        if (i % 10 == 0) {
            for (int k = int(rng() % 200); k > 0; --k)
                entrada += k % 3 ? char(rng() % 256) : pedacos[rng() % std::size(pedacos)][0];
        } else {
            entrada = mutar(base[rng() % base.size()], rng);
        }
        const QString v = violacaoOFX(entrada);
        // The failing input is printed with the rule it broke.
        ASSERT_TRUE(v.isEmpty()) << v.toStdString() << " em " << entrada.toStdString();
        // A separate reading counts how often items and left-out entries occur across the run.
        keva::TOFXReader r;
        r.processar(entrada);
        comItens += r.Count() > 0;
        comIgnoradas += !r.ignoradas().empty();
    }
    // Mutations must reach both outcomes, or the run proves little.
    EXPECT_GT(comItens, Entradas / 4);
    EXPECT_GT(comIgnoradas, Entradas / 50);
    std::printf("[ mutação ] %d entradas: %d com transações, %d com transações ignoradas\n", Entradas, comItens, comIgnoradas);
}
