// A workstation saving cheques for a while: each save takes the next
// operation number (the largest in the log plus one) and writes the cheque
// and its log row in one transaction, as the cheque entry does. Prints how
// many saves it made. Usage: gravador_cheques MILISSEGUNDOS ESTACAO
// (the database: CHEQUESKEVA_SERVIDOR, else the file named by KEVA_ARQUIVO).

#include "data/BancoDados.h"
#include "data/ConfigBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace keva;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const qint64 duracao = QByteArray(argv[1]).toLongLong();
    const QString estacao = QString::fromUtf8(argv[2]);
    auto bd = BancoDados::abrir(qEnvironmentVariable("KEVA_ARQUIVO"), senhaBancoDados());
    bd->definirEspera(20000);
    QElapsedTimer relogio;
    relogio.start();
    int salvos = 0;
    while (relogio.elapsed() < duracao) {
        Transacao tr(*bd);
        const Valor ultimo = bd->escalar(QStringLiteral("SELECT Max(COD_OPERACAO) FROM LogCheque"));
        const qint64 operacao = ultimo.ehNulo() ? 1 : ultimo.inteiro() + 1;
        bd->executar(QStringLiteral("INSERT INTO Cheque (Nome, Valor) VALUES (:N, :V)"),
                     {{QStringLiteral("N"), estacao}, {QStringLiteral("V"), Money::fromCents(100)}});
        const qint64 id = bd->ultimoIdInserido();
        bd->executar(QStringLiteral("INSERT INTO LogCheque (ID_CHEQUE, COD_OPERACAO) VALUES (:I, :O)"),
                     {{QStringLiteral("I"), id}, {QStringLiteral("O"), operacao}});
        tr.confirmar();
        ++salvos;
    }
    std::printf("%d\n", salvos);
    return 0;
}
