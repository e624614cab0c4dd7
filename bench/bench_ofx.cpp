// Times the bank statement import: reading a 10,000-transaction file, and
// writing it as movements with the duplicate test on an installation that
// already holds 200,000 movements, beside the raw engine doing the same
// statements in the same run.
//   bench_ofx [--vezes N] <pasta>   (the installation and the file are made
//   once in <pasta> and kept)
#include "Motor.h"

#include "common/values/DataHora.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "ofx/ImportacaoOFX.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace keva;
using keva::bench::Comando;
using keva::bench::Motor;

namespace {

constexpr int Transacoes = 10'000;
constexpr int MovimentosExistentes = 200'000;

// Midnight UTC in canonical text; both import paths store and compare DTACONTA in this form, so
// the duplicate test compares equal strings.
QString dataCanonica(QDate d) { return Valor::textoCanonico(QDateTime(d, QTime(0, 0), QTimeZone::utc())); }

// Builds the installation, its 200,000 movements and the statement file; any failure throws
// `runtime_error`.
void gerar(const QString &pasta)
{
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Cheques.her"));
    QFile::remove(arquivo);
    QFile::remove(QDir(pasta).filePath(QStringLiteral("ArqIni.ini")));
    schema::criarBancoNovo(arquivo, senhaBancoDados());
    {
        TDM dm(pasta);
        if (!dm.DataModuleCreate())
            throw std::runtime_error("data module did not start");
        const auto r = schema::AtualizarBd(dm.bd(), dm.ini(), false);
        if (r.interrompido)
            throw std::runtime_error(r.erro.toStdString());
    }
    // The fixed seed makes every generation produce the same data.
    std::mt19937 rng(7);
    const QDate inicio(2022, 1, 1);
    {
        // movements of both cash registers over four years
        Motor m(arquivo, senhaBancoDados());
        m.executar("BEGIN IMMEDIATE");
        Comando ins(m, "INSERT INTO MOVCONTAS (COD_CAIXA, COD_USU, Dthora, COD_TMOV, DTACONTA, HISTORICO, NRODOCUMENTO, "
                       "VLRENTRADA, VLRSAIDA) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)");
        // Rows alternate between registers 1 and 2. One in three is an entry (type 1, in
        // VLRENTRADA) and the rest are exits (type 2, in VLRSAIDA). Dates fall within 1460 days of
        // 2022-01-01, and NRODOCUMENTO is the unique i.
        for (int i = 0; i < MovimentosExistentes; ++i) {
            const bool entrada = rng() % 3 == 0;
            const qint64 valor = qint64(100 + rng() % 5'000'000) * 100;
            const QString data = dataCanonica(inicio.addDays(int(rng() % 1460)));
            ins.inteiro(1, 1 + i % 2).texto(2, data).inteiro(3, entrada ? 1 : 2).texto(4, data)
                .texto(5, QStringLiteral("Movimento %1").arg(i % 997)).texto(6, QString::number(i));
            if (entrada)
                ins.inteiro(7, valor).nulo(8);
            else
                ins.nulo(7).inteiro(8, valor);
            ins.executar();
        }
        m.executar("COMMIT");
    }
    // the statement: a month of a busy account
    QByteArray ofx = "OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n"
                     "<ACCTID>12345-6\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    // One transaction in four is a credit. Dates cover 30 days from 2025-03-01 (i * 30 / 10000 is
    // 0..29). Amounts are 1..20000 plus two cents digits, negative for debits. The memo, FITID and
    // CHECKNUM all carry i, so the lines differ from one another and from the existing movements.
    // Latin-1 matches the CHARSET:1252 header.
    for (int i = 0; i < Transacoes; ++i) {
        const bool credito = rng() % 4 == 0;
        const QDate d = QDate(2025, 3, 1).addDays(i * 30 / Transacoes);
        ofx += QStringLiteral("<STMTTRN>\r\n<TRNTYPE>%1\r\n<DTPOSTED>%2[-3:BRT]\r\n<TRNAMT>%3%4.%5\r\n"
                              "<FITID>%6\r\n<CHECKNUM>%7\r\n<MEMO>%8 %9\r\n</STMTTRN>\r\n")
                   .arg(credito ? QStringLiteral("CREDIT") : QStringLiteral("DEBIT"), d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("120000"),
                        credito ? QString() : QStringLiteral("-"), QString::number(1 + rng() % 20000),
                        QString::number(rng() % 100).rightJustified(2, u'0'), QString::number(900000 + i),
                        QString::number(100000 + i), credito ? QStringLiteral("PIX RECEBIDO") : QStringLiteral("PAGTO BOLETO"),
                        QString::number(i))
                   .toLatin1();
    }
    ofx += "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>0\r\n</LEDGERBAL>\r\n</OFX>\r\n";
    QFile f(QDir(pasta).filePath(QStringLiteral("extrato.ofx")));
    // A short write throws as well as a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(ofx) != ofx.size())
        throw std::runtime_error("could not write the statement");
}

// The same statements as ofx::importar, prepared once, in one transaction.
void importarMotor(const QString &arquivo, const std::vector<ofx::LinhaExtrato> &linhas, int caixa, const QString &agora)
{
    // Opens the raw engine in one write transaction and first stores the account number on the
    // register, as the project import does.
    Motor m(arquivo, senhaBancoDados());
    m.executar("BEGIN IMMEDIATE");
    Comando conta(m, "UPDATE MOV_CAIXA SET NUM_CONTA = ? WHERE COD_CAIXA = ?");
    conta.texto(1, QStringLiteral("12345-6")).inteiro(2, caixa).executar();
    // There are two lookups because a credit is matched on VLRENTRADA and a debit on VLRSAIDA.
    Comando entrada(m, "SELECT count(*) FROM MOVCONTAS WHERE COD_CAIXA = ? AND HISTORICO = ? AND NRODOCUMENTO = ? "
                       "AND DTACONTA = ? AND VLRENTRADA = ?");
    Comando saida(m, "SELECT count(*) FROM MOVCONTAS WHERE COD_CAIXA = ? AND HISTORICO = ? AND NRODOCUMENTO = ? "
                     "AND DTACONTA = ? AND VLRSAIDA = ?");
    Comando ins(m, "INSERT INTO MOVCONTAS (COD_CAIXA, COD_USU, Dthora, COD_TMOV, DTACONTA, HISTORICO, NRODOCUMENTO, "
                   "VLRENTRADA, VLRSAIDA) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)");
    for (const ofx::LinhaExtrato &l : linhas) {
        const QString data = dataCanonica(l.Data);
        // A line counts as a credit only when Receita is above zero; otherwise its Despesa is
        // used.
        const bool credito = l.Receita > Money();
        Comando &busca = credito ? entrada : saida;
        busca.inteiro(1, caixa).texto(2, l.Historico).texto(3, l.Documento).texto(4, data)
            .inteiro(5, (credito ? l.Receita : l.Despesa).raw());
        // A single step reads the count, and a value above zero skips the line. The reset lets the
        // next line rebind the same statement. Rows inserted earlier in this transaction are
        // visible to later counts.
        const bool repetida = busca.passo() && sqlite3_column_int64(busca.st(), 0) > 0;
        busca.reiniciar();
        if (repetida)
            continue;
        // Every inserted row gets the same Dthora, the `agora` fixed by the caller.
        ins.inteiro(1, caixa).texto(2, agora).inteiro(3, credito ? 1 : 2).texto(4, data).texto(5, l.Historico)
            .texto(6, l.Documento);
        if (credito)
            ins.inteiro(7, l.Receita.raw()).nulo(8);
        else
            ins.nulo(7).inteiro(8, l.Despesa.raw());
        ins.executar();
    }
    m.executar("COMMIT");
}

// Works on a copy. It returns the upper middle element when the size is even and 0 when empty;
// with 7 runs it is index 3.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds with fractions, from the nanosecond count.
double medir(const std::function<void()> &f)
{
    QElapsedTimer r;
    r.start();
    f();
    return double(r.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int vezes = 7;
    QString pasta;
    // `--vezes N` sets the rounds, at least 1. Any other argument becomes the folder, and the last
    // one wins. A `--vezes` with nothing after it is itself taken as the folder.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--vezes" && i + 1 < argc)
            vezes = std::max(1, atoi(argv[++i]));
        else
            pasta = QString::fromLocal8Bit(argv[i]);
    }
    if (pasta.isEmpty()) {
        std::fprintf(stderr, "uso: bench_ofx [--vezes N] <pasta>\n");
        return 2;
    }
    try {
        // The marker is written only after `gerar` returns, so a generation that threw is done
        // again on the next run.
        if (!QFile::exists(QDir(pasta).filePath(QStringLiteral("pronto")))) {
            std::fprintf(stderr, "gerando a instalação e o extrato em %s ...\n", qPrintable(pasta));
            gerar(pasta);
            QFile p(QDir(pasta).filePath(QStringLiteral("pronto")));
            p.open(QIODevice::WriteOnly);
        }
        const QString modelo = QDir(pasta).filePath(QStringLiteral("Cheques.her"));
        const QString arquivoOfx = QDir(pasta).filePath(QStringLiteral("extrato.ofx"));
        // The raw-engine runs reuse this one timestamp, while the project import takes a new
        // `agora()` on each call.
        const QString agora = Valor::textoCanonico(keva::agora());

        std::vector<double> leitura, novasProjeto, novasMotor, repetidasProjeto, repetidasMotor;
        std::vector<ofx::LinhaExtrato> linhas;
        // Each round reads the statement, then imports it twice into fresh copies of the model, so
        // both paths start from the same 200,000 rows. The first import finds every line new; the
        // second must find all 10,000 repeated.
        for (int v = 0; v < vezes; ++v) {
            leitura.push_back(medir([&] {
                TOFXReader r;
                r.OFXFile = arquivoOfx;
                r.Process();
                linhas = ofx::linhasDoExtrato(r);
            }));
            if (linhas.size() != size_t(Transacoes))
                throw std::runtime_error("the statement did not read whole");

            // The temporary directory and both copies are deleted at the end of each round.
            QTemporaryDir dir;
            const QString projeto = dir.filePath(QStringLiteral("projeto.her")), motor = dir.filePath(QStringLiteral("motor.her"));
            if (!QFile::copy(modelo, projeto) || !QFile::copy(modelo, motor))
                throw std::runtime_error("could not copy the installation");
            {
                auto bd = BancoDados::abrir(projeto, senhaBancoDados());
                ofx::ResultadoImportacao r1, r2;
                novasProjeto.push_back(medir([&] { r1 = ofx::importar(*bd, 2, QStringLiteral("12345-6"), linhas, Valor(1), keva::agora()); }));
                repetidasProjeto.push_back(medir([&] { r2 = ofx::importar(*bd, 2, QStringLiteral("12345-6"), linhas, Valor(1), keva::agora()); }));
                // Both import counts must equal the whole statement, or the run throws.
                if (r1.gravadas != Transacoes || r2.repetidas != Transacoes)
                    throw std::runtime_error("unexpected import result");
            }
            novasMotor.push_back(medir([&] { importarMotor(motor, linhas, 2, agora); }));
            repetidasMotor.push_back(medir([&] { importarMotor(motor, linhas, 2, agora); }));
        }

        // Reading has no raw-engine counterpart, so its row shows a dash there.
        const struct {
            const char *cenario;
            double projeto;
            std::optional<double> motor;
        } linhasTabela[] = {
            {"OFX: leitura do extrato", mediana(leitura), std::nullopt},
            {"OFX: importação, todas novas", mediana(novasProjeto), mediana(novasMotor)},
            {"OFX: a mesma importação de novo (repetidas)", mediana(repetidasProjeto), mediana(repetidasMotor)},
        };
        // The widths 48 + 11 + 13 + 11 + 8 add up to the 91-character separator line.
        auto campo = [](const QString &t, int largura, bool direita = true) {
            return direita ? t.rightJustified(largura) : t.leftJustified(largura);
        };
        auto linha = [&](const QString &a, const QString &b, const QString &c, const QString &d, const QString &e) {
            std::printf("%s\n", (campo(a, 48, false) + campo(b, 11) + campo(c, 13) + campo(d, 11) + campo(e, 8)).toUtf8().constData());
        };
        linha(QStringLiteral("Cenário"), QStringLiteral("Linhas"), QStringLiteral("Projeto ms"), QStringLiteral("Motor ms"),
              QStringLiteral("Razão"));
        std::printf("%s\n", QString(91, QLatin1Char('-')).toUtf8().constData());
        for (const auto &l : linhasTabela) {
            const QString motor = l.motor ? QString::number(*l.motor, 'f', 2) : QStringLiteral("—");
            // Project time over raw-engine time, so above 1 means the project path is slower; a
            // dash shows when there is no engine time or it is zero.
            const QString razao = l.motor && *l.motor > 0 ? QString::number(l.projeto / *l.motor, 'f', 2) : QStringLiteral("—");
            linha(QString::fromUtf8(l.cenario), QStringLiteral("10.000"), QString::number(l.projeto, 'f', 2), motor, razao);
        }
        // Goes to stderr so stdout holds only the table.
        std::fprintf(stderr, "(%d vezes; %d movimentos já no banco)\n", vezes, MovimentosExistentes);
    } catch (const std::exception &e) {
        // Any failure in generation, reading or import ends here with exit code 1.
        std::fprintf(stderr, "falhou: %s\n", e.what());
        return 1;
    }
    return 0;
}
