// Times a contains-search over many client names on an encrypted file, the
// shape of every list screen's text filter.
#include "data/BancoDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace keva;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    // Opens an encrypted file with the key "x".
    auto bd = BancoDados::abrir(dir.filePath("b.her"), "x", true);
    bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, nome TEXT(250))");
    // Mixed case and accents, each with a number appended, so the patterns show how LIKE treats
    // case and accented letters.
    const char *nomes[] = {"JOSÉ DA SILVA", "Maria Aparecida", "João Pereira", "Érica Souza", "ANTÔNIO CARLOS", "Conceição Lima"};
    {
        Transacao t(*bd);
        for (int i = 0; i < linhas; ++i)
            bd->executar("INSERT INTO Cliente VALUES (:C, :N)", {{"C", i}, {"N", QString::fromUtf8(nomes[i % 6]) + QString::number(i)}});
        t.confirmar();
    }
    // One pattern differs in case from the stored text, one is accented uppercase, and one matches
    // nothing and so must scan every row.
    for (const char *padrao : {"%silva%", "%CONCEIÇÃO%", "%zzz%"}) {
        QElapsedTimer r;
        r.start();
        const auto n = bd->escalar("SELECT count(*) FROM Cliente WHERE nome Like :P", {{"P", QString::fromUtf8(padrao)}}).inteiro();
        std::printf("%-14s %8lld linhas  %6lld ms\n", padrao, static_cast<long long>(n), static_cast<long long>(r.elapsed()));
    }
    QElapsedTimer r;
    r.start();
    // `nome` has no index, so every row is sorted.
    const auto n = bd->consultar("SELECT COD_CLI, nome FROM Cliente ORDER BY nome").quantidade();
    std::printf("order by nome %8d linhas  %6lld ms\n", n, static_cast<long long>(r.elapsed()));
    return 0;
}
