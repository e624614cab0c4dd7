// The trial balance over a ledger of many movements, beside the raw engine
// running the same grouped query in the same run.
//   bench_balancete [--vezes N] <movements> <folder>
// The installation is generated into the folder once (a file "pronto" marks
// it) and reused afterwards. Times are medians of N runs, in milliseconds.
#include "Motor.h"

#include "common/ui/DialogosRoteiro.h"
#include "common/values/DataHora.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "data/schema/Indices.h"
#include "movimentos/Balancete.h"
#include "movimentos/Movimentos.h"
#include "movimentos/TFrRelBalancete.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <vector>

using namespace keva;
using namespace keva::bench;

namespace {

// Number of timed runs behind every median in this file; `--vezes N` replaces it, and any value
// below 1, including text that `atoi` reads as 0, becomes 1.
int vezes = 7;

// Reads how much CPU the calling thread alone has used, from the POSIX per-thread clock, in
// milliseconds. Taking the difference of two readings leaves out work done on other threads and
// time spent waiting.
double cpuDaThread()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Worked example: a reading of 2 s plus 500,000 ns gives 2000 + 0.5 = 2000.5 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median wall time; the median CPU time of this thread goes to *cpu (on a
// shared, loaded machine it is the figure an idle one would show).
double mediana(const std::function<void()> &trabalho, double *cpu = nullptr)
{
    // Wall times and CPU times are sorted separately, so the two medians returned may come from
    // different runs.
    std::vector<double> t, c;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer r;
        const double c0 = cpuDaThread();
        r.start();
        trabalho();
        t.push_back(double(r.nsecsElapsed()) / 1e6);
        c.push_back(cpuDaThread() - c0);
    }
    std::sort(t.begin(), t.end());
    std::sort(c.begin(), c.end());
    // Index size/2 picks the middle value: with 7 runs it is index 3, the fourth smallest. With an
    // even count it is the upper of the two middle values. There is always at least one run,
    // because `vezes` is at least 1.
    if (cpu) *cpu = c[c.size() / 2];
    return t[t.size() / 2];
}

// Turns a date into the data layer's canonical text so it can be bound in the raw statements that
// compare against DTACONTA.
QByteArray texto(QDate d) { return Valor::textoCanonico(dataHora(d)).toUtf8(); }

// A ledger over the three years up to today: two registers, 90 % of the
// movements on a leaf account of the standard chart, the rest without one
// (transfers, imported lines).
void gerar(qint64 movimentos, const QString &pasta)
{
    // Removes any earlier database and ini file so that generation always starts from a newly
    // created, keyed database.
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Cheques.her"));
    QFile::remove(arquivo);
    QFile::remove(QDir(pasta).filePath(QStringLiteral("ArqIni.ini")));
    schema::criarBancoNovo(arquivo, senhaBancoDados());
    {
        // The data module lives only in this block and runs the schema upgrade. It is destroyed
        // before the raw engine opens the same file for the bulk load.
        TDM dm(pasta);
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        const auto r = schema::AtualizarBd(dm.bd(), dm.ini(), false);
        if (r.interrompido) throw std::runtime_error(r.erro.toStdString());
    }
    Motor m(arquivo, senhaBancoDados());
    std::vector<qint64> folhas;
    {
        // The leaf accounts are the rows with NIVEL_CDC of 4 or more. Each movement that gets an
        // account picks one of them at random.
        Comando c(m, "SELECT COD_CDC FROM PLANOCONTAS WHERE NIVEL_CDC >= 4");
        while (c.passo()) folhas.push_back(sqlite3_column_int64(c.st(), 0));
    }
    // Drops every index that `schema::indices()` lists, so the bulk insert does not update them
    // row by row. `garantirIndices` runs at the end, once all rows are in.
    for (const auto &i : schema::indices())
        m.executar(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(i.nome)).toUtf8().constData());
    // A negative cache_size in SQLite is a size in KiB, so the bulk load gets about 200 MB of page
    // cache on this connection only.
    m.executar("PRAGMA cache_size = -200000");
    // All inserts go into one IMMEDIATE transaction, which the COMMIT below ends.
    m.executar("BEGIN IMMEDIATE");
    // `?8` is bound once and fills both DTACONTA and Dthora. The user is always 1.
    Comando ins(m, "INSERT INTO MOVCONTAS (ID_PLANOCONTAS, COD_TMOV, COD_CAIXA, COD_USU, HISTORICO, NRODOCUMENTO, "
                   "VLRENTRADA, VLRSAIDA, DTACONTA, Dthora) VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8, ?8)");
    // The seed is fixed, so a given movement count always produces the same ledger.
    std::mt19937_64 sorte(19);
    const QDate fim = hoje(), inicio = fim.addDays(-3 * 365);
    // Counts the days inclusively: a span of 3*365 days gives 1096 days.
    const qint64 dias = inicio.daysTo(fim) + 1;
    for (qint64 i = 0; i < movimentos; ++i) {
        const bool entrada = sorte() % 2 == 0;
        const qint64 valor = qint64(sorte() % 500000 + 100) * 100;   // 1,00 .. 5.000,00 in ten-thousandths
        // Spreads the dates evenly from the first day onward. With 1,000,000 movements over 1096
        // days, movement 500,000 falls on day 500000*1096/1000000 = 548. The last index stays
        // below `dias`, so no date passes today.
        const QDate d = inicio.addDays(i * dias / movimentos);
        // About one movement in ten gets a null account. The grouped queries drop these through
        // `ID_PLANOCONTAS > 0`.
        if (sorte() % 10 == 0) ins.nulo(1);
        else ins.inteiro(1, folhas[size_t(sorte() % folhas.size())]);
        // COD_TMOV is 1 for an entry and 2 for an exit, and the register is 1 or 2. Only the
        // matching column of VLRENTRADA/VLRSAIDA holds the value; the other gets 0.
        ins.inteiro(2, entrada ? 1 : 2).inteiro(3, 1 + qint64(sorte() % 2))
            .texto(4, QStringLiteral("MOVIMENTO %1").arg(i)).texto(5, QString::number(i % 100000))
            .inteiro(6, entrada ? valor : 0).inteiro(7, entrada ? 0 : valor).texto(8, texto(d)).executar();
    }
    m.executar("COMMIT");
    // The file is reopened through the data layer so that its index step runs after all rows are
    // written.
    auto bd = BancoDados::abrir(arquivo, senhaBancoDados());
    schema::garantirIndices(*bd);
}

// The raw engine's grouped pass, the same statement as the program's.
int somasCruas(Motor &m, QDate de, QDate ate, int caixa)
{
    // The unary `+` on DTACONTA and COD_CAIXA stops SQLite from using an index for those terms, so
    // the plan is driven by ID_PLANOCONTAS. `?1` splits each account's sums into before the period
    // and within it.
    Comando c(m, caixa ? "SELECT ID_PLANOCONTAS, sum(CASE WHEN DTACONTA < ?1 THEN VLRENTRADA END), "
                         "sum(CASE WHEN DTACONTA < ?1 THEN VLRSAIDA END), sum(CASE WHEN DTACONTA >= ?1 THEN VLRENTRADA END), "
                         "sum(CASE WHEN DTACONTA >= ?1 THEN VLRSAIDA END) FROM MOVCONTAS "
                         "WHERE ID_PLANOCONTAS > 0 AND +DTACONTA < ?2 AND +COD_CAIXA = ?3 GROUP BY ID_PLANOCONTAS"
                       : "SELECT ID_PLANOCONTAS, sum(CASE WHEN DTACONTA < ?1 THEN VLRENTRADA END), "
                         "sum(CASE WHEN DTACONTA < ?1 THEN VLRSAIDA END), sum(CASE WHEN DTACONTA >= ?1 THEN VLRENTRADA END), "
                         "sum(CASE WHEN DTACONTA >= ?1 THEN VLRSAIDA END) FROM MOVCONTAS "
                         "WHERE ID_PLANOCONTAS > 0 AND +DTACONTA < ?2 GROUP BY ID_PLANOCONTAS");
    // The upper bound is the day after `ate`, used with `<`, so every movement on `ate` itself
    // counts. For an `ate` of the 31st, the bound is the 1st of the next month.
    c.texto(1, texto(de)).texto(2, texto(ate.addDays(1)));
    // A `caixa` of 0 means all registers. `?3` exists only in the single-register statement, so it
    // is bound only then.
    if (caixa) c.inteiro(3, caixa);
    return c.lerTudo();
}

// One printed row: the project's time, and the raw engine's time when that was measured.
struct Linha {
    QString cenario;
    double projeto;
    std::optional<double> motor;
    double cpuProjeto = -1, cpuMotor = -1;   // -1: not measured on this thread
};

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already set, so the screens can be built without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Prints only critical and fatal messages, to stderr, so the table on stdout stays unbroken.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &m) {
        if (tipo >= QtCriticalMsg) std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);
    std::vector<QString> args;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Only `--vezes` is an option. Every other argument is positional, and exactly two are
        // required (count, then folder).
        if (a == QLatin1String("--vezes") && i + 1 < argc) vezes = qMax(1, atoi(argv[++i]));
        else args.push_back(a);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: bench_balancete [--vezes N] <movimentos> <pasta>\n");
        return 2;
    }
    const qint64 movimentos = args[0].toLongLong();
    const QString pasta = args[1];
    try {
        // Generation runs only while the "pronto" marker is missing. The marker is written after
        // `gerar` returns, so a generation that throws runs again next time.
        if (!QFile::exists(QDir(pasta).filePath(QStringLiteral("pronto")))) {
            std::fprintf(stderr, "gerando %lld movimentos em %s ...\n", static_cast<long long>(movimentos), qPrintable(pasta));
            gerar(movimentos, pasta);
            QFile f(QDir(pasta).filePath(QStringLiteral("pronto")));
            f.open(QIODevice::WriteOnly);
        }
        // The data module is handed to `definirDM` for the program code under test, and cleared
        // again before this scope ends.
        TDM dm(pasta);
        definirDM(&dm);
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        // Any dialog that has no scripted answer is reported on stderr instead of waiting for a
        // user.
        DialogosRoteiro roteiro;
        roteiro.aoFaltarResposta = [](const QString &motivo) { std::fprintf(stderr, "diálogo inesperado: %s\n", qPrintable(motivo)); };
        Motor m(dm.bd().arquivo(), senhaBancoDados());
        // The period runs from the first day of the current month to today.
        const QDate ate = hoje(), de = QDate(ate.year(), ate.month(), 1);
        std::vector<Linha> tabela;
        size_t linhas = 0;
        // Measures one scenario both ways, recording wall and CPU medians for the project and for
        // the raw engine.
        const auto par = [&](const QString &cenario, const std::function<void()> &projeto, const std::function<void()> &motor) {
            // `motor` starts at 0 and is always overwritten here. Only the screen row below leaves
            // it empty.
            Linha l{cenario, 0, 0};
            l.projeto = mediana(projeto, &l.cpuProjeto);
            double cm = 0;
            l.motor = mediana(motor, &cm);
            l.cpuMotor = cm;
            tabela.push_back(l);
        };
        // Only this scenario records `linhas`, the number of balance rows, which the heading
        // prints.
        par(QStringLiteral("Balancete do mês, todas as contas"),
            [&] { linhas = movimentos::calcularBalancete(dm.bd(), de, ate, 0).size(); }, [&] { somasCruas(m, de, ate, 0); });
        par(QStringLiteral("Balancete do mês, um caixa"), [&] { movimentos::calcularBalancete(dm.bd(), de, ate, 1); },
            [&] { somasCruas(m, de, ate, 1); });
        {
            TFrRelBalancete tela;
            // The period is set once, outside the timing, so each timed run is only the click.
            tela.Preparar(de, ate);
            // the read runs on a thread of its own: wall time only
            tabela.push_back({QStringLiteral("Tela: Listar (leitura em outra conexão)"), mediana([&] { tela.BuListarClick(); }),
                              std::nullopt});
        }
        // The raw counterpart is one ungrouped aggregate over every register before the period.
        par(QStringLiteral("Saldo anterior, todos os caixas"), [&] { movimentos::saldoAnterior(dm.bd(), 0, de); }, [&] {
            Comando c(m, "SELECT sum(VLRENTRADA), sum(VLRSAIDA) FROM MOVCONTAS WHERE DTACONTA < ?1");
            c.texto(1, texto(de));
            c.lerTudo();
        });
        std::printf("%s\n", qPrintable(QStringLiteral("Balancete sobre %1 movimentos (%2 linhas), mediana de %3")
                                           .arg(localeBR().toString(movimentos)).arg(linhas).arg(vezes)));
        // A negative value, such as the -1 default for CPU not measured, prints as a dash.
        const auto num = [](double v) { return v < 0 ? QStringLiteral("—") : QString::number(v, 'f', 2); };
        std::printf("%s\n", qPrintable(QStringLiteral("Cenário").leftJustified(42) + QStringLiteral("Projeto ms").rightJustified(12)
                                       + QStringLiteral("Motor ms").rightJustified(11) + QStringLiteral("Razão").rightJustified(8)
                                       + QStringLiteral("CPU proj.").rightJustified(11) + QStringLiteral("CPU motor").rightJustified(11)));
        for (const Linha &l : tabela) {
            // The ratio is project time over raw time, shown only when the raw side was measured
            // and is above zero. For example, 12 ms against 4 ms gives 3.00.
            const QString razao = l.motor && *l.motor > 0 ? QString::number(l.projeto / *l.motor, 'f', 2) : QStringLiteral("—");
            std::printf("%s\n", qPrintable(l.cenario.leftJustified(42) + num(l.projeto).rightJustified(12)
                                           + num(l.motor.value_or(-1)).rightJustified(11) + razao.rightJustified(8)
                                           + num(l.cpuProjeto).rightJustified(11) + num(l.cpuMotor).rightJustified(11)));
        }
        // Clears the registered data module before `dm` is destroyed.
        definirDM(nullptr);
    } catch (const std::exception &e) {
        // Any failure during generation or measurement ends the run with exit code 1.
        std::fprintf(stderr, "falhou: %s\n", e.what());
        return 1;
    }
    return 0;
}
