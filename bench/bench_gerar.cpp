// Writes a realistic installation for the benchmarks into a folder:
//   bench_gerar <cheques> <folder>
// Clients: one per 20 cheques (50,000 at 1,000,000); client 1 has 20,000
// cheques (a tenth of a small installation); 5 % of the cheques have no client. Registered over four years up
// to today, due up to 400 days later (five years of due dates). 30 % of the
// cheques have a history row, about 20 rows per operation, each operation
// with its MOVCONTA row. The schema and the indexes come from the program's
// own code; the rows go in through one transaction of prepared statements.
#include "Dados.h"
#include "Motor.h"

#include "common/values/DataHora.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "data/schema/Indices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

using namespace keva;
using namespace keva::bench;

namespace {

// Gives the date at midnight plus `segundos` as "yyyy-MM-dd HH:mm:ss" bytes, the text form every
// date column gets here. For example, a date with 8 * 3600 + 5 seconds becomes "... 08:00:05".
QByteArray data(const QDate &d, int segundos = 0)
{
    return QDateTime(d, QTime(0, 0).addSecs(segundos)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// Ten bank codes, picked with `cc % 10`.
const char *const Bancos[] = {"001", "033", "104", "237", "341", "748", "756", "041", "070", "422"};
// Twelve surnames, picked with `% 12`, so client 13 is "CLIENTE 13 DOS SANTOS".
const char *const Sobrenomes[] = {"DA SILVA", "DOS SANTOS", "PEREIRA", "DE OLIVEIRA", "SOUZA", "FERREIRA", "ALVES",
                                  "LIMA", "CONCEIÇÃO", "ARAÚJO", "GONÇALVES", "RIBEIRO"};

// Builds CPF-shaped text from n: the last nine decimal digits, zero-padded, split 3.3.3, then `n %
// 97` as two digits. For example, 7919 gives "000.007.919-62", because 7919 - 81 * 97 = 62.
QString cpf(qint64 n)
{
    const QString d = QStringLiteral("%1").arg(n % 1000000000, 9, 10, QLatin1Char('0'));
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3)).arg(n % 97, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both the cheque count and the folder are required; a missing argument exits with 2.
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_gerar <cheques> <pasta>\n");
        return 2;
    }
    // `atoi` gives 0 for text that is not a number.
    const Perfil p = perfil(atoi(argv[1]));
    const QString pasta = QString::fromLocal8Bit(argv[2]);
    // Deletes the database and ini of an earlier run so the installation is built from nothing.
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Cheques.her"));
    QFile::remove(arquivo);
    QFile::remove(QDir(pasta).filePath(QStringLiteral("ArqIni.ini")));
    QElapsedTimer relogio;
    relogio.start();

    // Creates the encrypted file, then lets the data module bring its schema up to date. The scope
    // closes the module before the raw engine opens the same file.
    schema::criarBancoNovo(arquivo, senhaBancoDados());
    {
        TDM dm(pasta);
        if (!dm.DataModuleCreate()) return 1;
        const auto r = schema::AtualizarBd(dm.bd(), dm.ini(), false);
        if (r.interrompido) {
            std::fprintf(stderr, "atualização interrompida: %s\n", qPrintable(r.erro));
            return 1;
        }
    }

    const QDate hoje = keva::hoje();
    // The start lies four 365-day years back, and registrations are spread evenly from there to
    // today.
    const QDate inicio = hoje.addDays(-4 * 365);
    {
        // Drops every index so the bulk inserts do not maintain them; `garantirIndices` rebuilds
        // them after the commit.
        Motor m(arquivo, senhaBancoDados());
        // the indexes are built once at the end, from sorted data
        for (const auto &i : schema::indices())
            m.executar(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(i.nome)).toUtf8().constData());
        // With foreign keys off, the order in which related rows go in is not checked. The
        // negative cache size is in KiB, about 200 MB.
        m.executar("PRAGMA foreign_keys = OFF");
        m.executar("PRAGMA cache_size = -200000");
        // The whole load is a single write transaction, closed by the COMMIT below.
        m.executar("BEGIN IMMEDIATE");

        Comando cli(m, "INSERT INTO Cliente (COD_CLI, nome, endereco, cidade, telefone, CPF_CLI, UF) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'SP')");
        for (int c = 1; c <= p.clientes; ++c) {
            // The phone is c padded to eight digits, so client 13 gets "(11) 900000013".
            const QString nome = QStringLiteral("CLIENTE %1 %2").arg(c).arg(QString::fromUtf8(Sobrenomes[c % 12]));
            cli.inteiro(1, c).texto(2, nome).texto(3, QStringLiteral("RUA %1, %2").arg(c % 500).arg(c % 2000))
                .texto(4, QStringLiteral("SÃO PAULO")).texto(5, QStringLiteral("(11) 9%1").arg(c, 8, 10, QLatin1Char('0')))
                .texto(6, cpf(c * 7919)).executar();
        }

        // ?15 fills both DT_CADASTRO and DT_ALTERACAO, and ?10 fills both Valor and ValorFinal;
        // rates, taxes and users are constants.
        Comando ins(m, "INSERT INTO Cheque (ID, COD_CLI, Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, "
                       "Destino, cod_sit, CPF, COD_ORI, DataDeposito, DT_CADASTRO, DT_ALTERACAO, percJuro, PercMulta, "
                       "ValorTaxa, Operador, ValorJuro, ValorMulta, ValorFinal, COD_USU, FCMC7) VALUES (?1, ?2, ?3, ?4, "
                       "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 1, ?14, ?15, ?15, 0, 0, 0, 1, 0, 0, ?10, 1, ?16)");
        Comando log(m, "INSERT INTO LogCheque (Destino, DataDeposito, COD_SIT_ORIGEM, COD_SIT_DESTINO, DataHora, ID_CHEQUE, "
                       "COD_ORI, COD_USU, COD_OPERACAO) VALUES (?1, ?2, 1, ?3, ?4, ?5, 1, 1, ?6)");
        Comando mov(m, "INSERT INTO MOVCONTA (COD_OPERACAO, cod_usu) VALUES (?1, 1)");
        // Running cheque counter per account slot, so each account's cheque numbers rise; cheques
        // without a client do not use it.
        std::vector<int> sequencia(size_t(p.clientes + 1) * 2, 0);
        qint64 linhasLog = 0;
        for (qint64 k = 0; k < p.cheques; ++k) {
            const qint64 id = k + 1;
            // who: the big client's cheques spread over the whole period
            int c;
            // Every n-th cheque goes to client 1, with n = cheques / chequesClienteGrande. At
            // 1,000,000 and 20,000 that is k = 0, 50, 100 and so on. Of the rest, k % 20 == 7 gets
            // no client, and the others are scattered over clients 2..clientes by `k * 7919`.
            if (k % (p.cheques / p.chequesClienteGrande) == 0) c = 1;
            else if (k % 20 == 7) c = 0; // a correntista without client
            else c = 2 + int((k * 7919) % (p.clientes - 1));
            // Client 1 spreads over five accounts; the others alternate between two accounts in
            // runs of three cheques.
            const int conta = c == 1 ? int(k % 5) : int((k / 3) % 2);
            // For client 2, account 1, the key is 11, so the account text is "100011-1".
            const int chaveConta = c * 5 + conta;
            // A cheque without a client uses `k % 9973` as its correntista key, so bank, agency,
            // name and CPF still vary.
            const int cc = c == 0 ? int(k % 9973) : c;
            const QString banco = QLatin1String(Bancos[cc % 10]);
            const QString agencia = QStringLiteral("%1").arg(1000 + cc % 9000);
            const QString numConta = c == 0 ? QStringLiteral("C%1-%2").arg(k).arg(k % 10)
                                            : QStringLiteral("%1-%2").arg(100000 + chaveConta).arg(conta);
            // A cheque without a client always gets sequence 1.
            const int seq = c == 0 ? 1 : ++sequencia[size_t(c == 1 ? conta : c * 2 + conta)];
            // Sequence 1 gives "100001"; past 900,000 the number wraps back to 100000.
            const QString numero = QStringLiteral("%1").arg(100000 + seq % 900000, 6, 10, QLatin1Char('0'));
            // k * 1460 / cheques spreads the registrations linearly from `inicio` towards today;
            // the product fits in qint64.
            const QDate cadastro = inicio.addDays(k * (4 * 365) / p.cheques);
            // Due 0 to 399 days after registration, scattered by the multiplier 104729.
            const QDate vencimento = cadastro.addDays((k * 104729) % 400);
            // Past-due cheques become 2 (with Destino and DataDeposito set); the rest stay 1. `c %
            // 10 == 0` also holds for cheques without a client. The 97 rule is checked last, so it
            // wins over 3. For example, k = 0 is past due and becomes 4.
            int sit = vencimento < hoje ? 2 : 1;
            if (sit == 2 && c % 10 == 0 && k % 7 == 0) sit = 3; // returned, only for some clients
            if (sit == 2 && k % 97 == 0) sit = 4;
            // (5000..499999) * 100 ten-thousandths is R$ 50,00 to R$ 4.999,99.
            const qint64 valor = (5000 + (k * 7727) % 495000) * 100; // R$ 50,00 .. 5.000,00 in ten-thousandths
            ins.inteiro(1, id);
            if (c) ins.inteiro(2, c); else ins.nulo(2);
            ins.texto(3, banco).texto(4, agencia).texto(5, numConta).texto(6, numero)
                .texto(7, QStringLiteral("CORRENTISTA %1 %2").arg(cc).arg(QString::fromUtf8(Sobrenomes[cc % 12])))
                .texto(8, data(cadastro)).texto(9, data(vencimento)).inteiro(10, valor);
            if (sit == 2) ins.texto(11, QStringLiteral("Depósito %1").arg(banco)); else ins.nulo(11);
            ins.inteiro(12, sit).texto(13, cpf(cc * 7919));
            if (sit == 2) ins.texto(14, data(vencimento)); else ins.nulo(14);
            // Registration time is 08:00 plus up to 35,999 seconds, so it stays within the same
            // day.
            ins.texto(15, data(cadastro, 8 * 3600 + int(k % 36000)));
            // The same 30 % of cheques (k % 10 < 3) carry an FCMC7 line and get one history row
            // below.
            if (k % 10 < 3) ins.texto(16, QStringLiteral("<%1%2<0180%3>%4:").arg(banco, agencia).arg(numero).arg(100000 + chaveConta, 10, 10, QLatin1Char('0')));
            else ins.nulo(16);
            ins.executar();
            if (k % 10 < 3) {
                // Twenty history rows share an operation: rows 0-19 are operation 1 and rows 20-39
                // are operation 2. The first row of each operation also inserts its single
                // MOVCONTA row.
                const qint64 operacao = linhasLog / 20 + 1;
                log.texto(1, QStringLiteral("Depósito %1").arg(banco)).texto(2, data(vencimento)).inteiro(3, sit)
                    .texto(4, data(vencimento, 9 * 3600)).inteiro(5, id).inteiro(6, operacao).executar();
                if (linhasLog % 20 == 0) mov.inteiro(1, operacao).executar();
                ++linhasLog;
            }
        }
        m.executar("COMMIT");
        std::printf("%lld cheques, %d clientes, %lld linhas de histórico: %lld ms\n", static_cast<long long>(p.cheques),
                    p.clientes, static_cast<long long>(linhasLog), static_cast<long long>(relogio.elapsed()));
    }
    {
        // Reopens through the program's own layer to rebuild the indexes dropped before the load.
        auto bd = BancoDados::abrir(arquivo, senhaBancoDados());
        schema::garantirIndices(*bd);
    }
    // The timer was never restarted, so this time includes the data load.
    std::printf("índices: %lld ms\n", static_cast<long long>(relogio.elapsed()));
    return 0;
}
