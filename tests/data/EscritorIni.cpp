// A second copy of the program for the ini tests: writes `quantas` keys
// "<prefixo>N" into section "Comum" of the given file, one write each; or,
// with --segurar-trava, holds the file's lock until it is killed.
#include "data/ArqIni.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[2] == QStringLiteral("--segurar-trava")) {
        QLockFile trava(args[1] + QStringLiteral(".lock"));
        if (!trava.tryLock(0))
            return 1;
        std::printf("travado\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    if (args.size() != 4) {
        std::fprintf(stderr, "uso: escritor_ini arquivo prefixo quantas\n");
        return 2;
    }
    keva::ArqIni ini(args[1]);
    const int quantas = args[3].toInt();
    try {
        for (int i = 0; i < quantas; ++i) {
            ini.escreverInteiro(QStringLiteral("Comum"), args[2] + QString::number(i), i);
            // as a real program does between two settings
            QThread::usleep(500);
        }
    } catch (const keva::ErroArqIni &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
