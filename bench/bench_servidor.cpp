// The received cheque search's "Titular contém" filter and the first page
// of cheques by due date on a PostgreSQL server beside the encrypted file,
// each beside its raw engine.
//   bench_servidor [--vezes N] CONEXAO <cheques>=<folder> ...
// CONEXAO names the server's maintenance database (dbname=postgres); each
// installation from bench_gerar is copied once (--copy-to-server's routine)
// into a database named after its folder and kept there for the next runs.
// Times are medians of N runs (default 7), in milliseconds.
#include "Mediana.h"
#include "Motor.h"

#include "cheques/PesquisaCheque.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/Dialeto.h"
#include "data/TDM.h"
#include "data/schema/CopiaServidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <optional>
#include <vector>

using namespace keva;
using namespace keva::bench;

namespace {

int vezes = 7;

double mediana(const std::function<void()> &trabalho)
{
    return medianaDe(vezes, trabalho);
}

// The pattern of bench_cheques's search: in the middle of the holder's
// name (a leading %), a few hundred rows found.
constexpr const char *Procurado = "4242";

const char *const SqlLista = "SELECT Cheque.*, SitCheque.DESC_SIT, Origem.DESC_ORI, Cliente.Nome AS NomeCliente "
                             "FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit "
                             "LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI "
                             "WHERE Cheque.Nome %1 ORDER BY Cheque.Nome, Cheque.Vencimento DESC, Cheque.ID";
const char *const SqlTotais = "SELECT Count(Cheque.ID), Sum(Cheque.Valor), Sum(Cheque.ValorJuro), Sum(Cheque.ValorMulta), "
                              "Sum(Cheque.ValorTaxa), Sum(Cheque.ValorFinal), Sum(Cheque.ValorJuroDesconto), "
                              "Sum(Cheque.ValorLiquidoDesconto) FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit "
                              "WHERE Cheque.Nome %1";

// The first page of every cheque by due date, newest first: the cheques
// without a due date come last on both engines (the file's order), and the
// server still walks IX_Cheque_Vencimento instead of sorting the table.
const char *const SqlPagina = "SELECT TOP 50 Cheque.* FROM Cheque ORDER BY Cheque.Vencimento DESC, Cheque.ID DESC";

double projetoPagina(BancoDados &bd)
{
    return mediana([&] { bd.consultar(QString::fromLatin1(SqlPagina)); });
}

double motorArquivoPagina(Motor &m)
{
    return mediana([&] {
        Comando c(m, "SELECT Cheque.* FROM Cheque ORDER BY Cheque.Vencimento DESC, Cheque.ID DESC LIMIT 50");
        c.lerTudo();
    });
}

// The project's search through the data layer (whichever engine is set).
double projeto(BancoDados &bd, bool totais)
{
    pesquisa::FiltroCheque f;
    f.titular = QLatin1String(Procurado);
    const pesquisa::Consulta c = pesquisa::montarConsulta(f);
    return mediana([&] {
        if (totais) pesquisa::lerTotais(bd, c);
        else bd.consultar(c.sql, c.parametros);
    });
}

double motorArquivo(Motor &m, bool totais)
{
    const QByteArray sql = QString::fromLatin1(totais ? SqlTotais : SqlLista).arg(QStringLiteral("LIKE ?1 ESCAPE '\\'")).toUtf8();
    const QByteArray padrao = QByteArray("%") + Procurado + "%";
    return mediana([&] {
        Comando c(m, sql.constData());
        c.texto(1, padrao);
        c.lerTudo();
    });
}

// libpq alone: the same statement in the server's words, every value read
// as text as a client program would.
double motorServidor(PGconn *pg, bool totais, bool pagina = false)
{
    // the page: the data layer's own words for the server, run bare
    const QByteArray sql = pagina ? sql::traduzir(QString::fromLatin1(SqlPagina), sql::Alvo::PostgreSQL).sql.toUtf8()
                                  : QString::fromLatin1(totais ? SqlTotais : SqlLista)
                                        .arg(QStringLiteral("ILIKE ($1) COLLATE \"und-x-icu\""))
                                        .toUtf8();
    const QByteArray padrao = QByteArray("%") + Procurado + "%";
    const char *valores[] = {padrao.constData()};
    return mediana([&] {
        PGresult *r = PQexecParams(pg, sql.constData(), pagina ? 0 : 1, nullptr, pagina ? nullptr : valores, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string erro = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(erro);
        }
        for (int i = 0; i < PQntuples(r); ++i)
            for (int j = 0; j < PQnfields(r); ++j) (void)PQgetvalue(r, i, j);
        PQclear(r);
    });
}

QString comBanco(const QString &conexao, const QString &banco)
{
    QString c = conexao;
    c.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S+")));
    return c.trimmed() + QStringLiteral(" dbname=") + banco;
}

// The installation's copy on the server, made once: under another name
// until the copy checked equal.
QString copiaNoServidor(BancoDados &manutencao, const QString &conexao, qint64 cheques, const QString &pasta)
{
    // named after the cached folder (its name changes with the generator's shape)
    const QString nome = QStringLiteral("bench_") + QFileInfo(pasta).fileName().toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]")), QStringLiteral("_"));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Cheques.her"));
    if (manutencao.escalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :N"), {{QStringLiteral("N"), nome}}).inteiro() > 0)
        return comBanco(conexao, nome);
    const QString parcial = nome + QStringLiteral("_parcial");
    manutencao.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + parcial + QStringLiteral(" WITH (FORCE)"));
    manutencao.executar(QStringLiteral("CREATE DATABASE ") + parcial + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'"));
    std::fprintf(stderr, "copiando %lld cheques para o servidor ...\n", cheques);
    QElapsedTimer r;
    r.start();
    const auto copia = schema::copiarParaServidor(arquivo, senhaBancoDados(), comBanco(conexao, parcial));
    if (!copia.confere) throw std::runtime_error(("a cópia não confere:\n" + copia.linhas.join(u'\n')).toStdString());
    std::fprintf(stderr, "cópia conferida em %.0f s\n", double(r.elapsed()) / 1000);
    manutencao.executar(QStringLiteral("ALTER DATABASE ") + parcial + QStringLiteral(" RENAME TO ") + nome);
    return comBanco(conexao, nome);
}

// The table of bench_cheques: padded by characters (the names are UTF-8).
void linha(const QString &a, const QString &b, const QString &c, const QString &d, const QString &e)
{
    std::printf("%s\n", (a.leftJustified(48) + b.rightJustified(11) + c.rightJustified(13) + d.rightJustified(11) + e.rightJustified(8))
                            .toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--vezes")) {
        vezes = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: bench_servidor [--vezes N] CONEXAO <cheques>=<pasta> ...\n");
        return 2;
    }
    const QString conexao = args.takeFirst();
    try {
        auto manutencao = BancoDados::conectar(conexao);
        linha(QStringLiteral("Cenário"), QStringLiteral("Cheques"), QStringLiteral("Projeto ms"), QStringLiteral("Motor ms"),
              QStringLiteral("Razão"));
        std::printf("%s\n", QString(91, QLatin1Char('-')).toUtf8().constData());
        for (const QString &a : args) {
            const qint64 n = a.section(u'=', 0, 0).toLongLong();
            const QString pasta = a.section(u'=', 1);
            const QString arquivo = QDir(pasta).filePath(QStringLiteral("Cheques.her"));
            const QString doServidor = copiaNoServidor(*manutencao, conexao, n, pasta);
            struct Linha { QString cenario; double projeto, motor; };
            std::vector<Linha> linhas;
            {
                auto bd = BancoDados::abrirArquivo(arquivo, senhaBancoDados());
                Motor m(arquivo, senhaBancoDados());
                linhas.push_back({QStringLiteral("Titular contém, a lista (arquivo)"), projeto(*bd, false), motorArquivo(m, false)});
                linhas.push_back({QStringLiteral("Titular contém, os totais (arquivo)"), projeto(*bd, true), motorArquivo(m, true)});
                linhas.push_back({QStringLiteral("Primeira página por vencimento (arquivo)"), projetoPagina(*bd), motorArquivoPagina(m)});
            }
            {
                auto bd = BancoDados::conectar(doServidor);
                PGconn *pg = PQconnectdb(doServidor.toUtf8().constData());
                if (PQstatus(pg) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg));
                linhas.push_back({QStringLiteral("Titular contém, a lista (servidor)"), projeto(*bd, false), motorServidor(pg, false)});
                linhas.push_back({QStringLiteral("Titular contém, os totais (servidor)"), projeto(*bd, true), motorServidor(pg, true)});
                linhas.push_back({QStringLiteral("Primeira página por vencimento (servidor)"), projetoPagina(*bd), motorServidor(pg, false, true)});
                PQfinish(pg);
            }
            for (const Linha &l : linhas)
                linha(l.cenario, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n), QString::number(l.projeto, 'f', 2),
                      QString::number(l.motor, 'f', 2), QString::number(l.projeto / l.motor, 'f', 2));
        }
    } catch (const ErroBanco &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
