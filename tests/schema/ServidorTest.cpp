// The schema on a PostgreSQL server: the same base creation and upgrade
// steps as a file give the same tables and columns, the version is kept in
// the server database, and the copy of a file into an empty server database
// is checked equal and refuses a second, non-empty, target.

#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "data/TDM.h"
#include "data/schema/CopiaServidor.h"
#include "support/FalhaSimulada.h"
#include "support/ServidorTeste.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace keva;

namespace {

constexpr const char *Senha = "senha-de-teste";

// table -> columns, lower case, read from each engine's catalogue
std::set<QString> catalogo(BancoDados &bd)
{
    std::set<QString> r;
    if (bd.noServidor()) {
        const Linhas l = bd.consultar("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = 'public'");
        for (int i = 0; i < l.quantidade(); ++i) r.insert(l.valor(i, 0).texto().toLower() + u'.' + l.valor(i, 1).texto().toLower());
        return r;
    }
    const Linhas t = bd.consultar("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'keva%'");
    for (int i = 0; i < t.quantidade(); ++i) {
        const QString tabela = t.valor(i, 0).texto();
        const Linhas c = bd.consultar("PRAGMA table_info(\"" + tabela + "\")");
        for (int k = 0; k < c.quantidade(); ++k) r.insert(tabela.toLower() + u'.' + c.valor(k, "name").texto().toLower());
    }
    return r;
}

// A file installation brought up to date, in dir.
std::unique_ptr<BancoDados> arquivoAtualizado(const QTemporaryDir &dir)
{
    const QString arquivo = dir.filePath("Cheques.her");
    schema::criarBancoNovo(arquivo, Senha);
    auto arq = BancoDados::abrir(arquivo, Senha);
    ArqIni ini(dir.filePath("ArqIni.ini"));
    EXPECT_FALSE(schema::AtualizarBd(*arq, ini, false).interrompido);
    return arq;
}

} // namespace

TEST(Servidor, TheUpgradeStepsGiveTheFilesShapeAndKeepTheVersionInTheDatabase)
{
    if (!teste::noServidor()) GTEST_SKIP() << "só na execução no servidor (test_schema.servidor)";
    QTemporaryDir dir;
    auto arq = arquivoAtualizado(dir);

    teste::BancoServidorTeste servidor;
    schema::criarBancoNovo(dir.filePath("nao-existe.her"), Senha); // on the server: the setting is on
    auto srv = BancoDados::abrir(QString(), Senha);
    ASSERT_TRUE(srv->noServidor());
    ArqIni iniServidor(dir.filePath("Servidor.ini"));
    ASSERT_FALSE(schema::AtualizarBd(*srv, iniServidor, false).interrompido);

    EXPECT_EQ(srv->versaoEsquema(), arq->versaoEsquema());
    EXPECT_GT(srv->versaoEsquema(), 100);
    EXPECT_EQ(catalogo(*srv), catalogo(*arq));
    // another workstation reads the version from the server, not from its ini,
    // and finds nothing to do: the indexes there are read back as they are
    auto outra = BancoDados::abrir(QString(), Senha);
    EXPECT_EQ(outra->versaoEsquema(), arq->versaoEsquema());
    ArqIni iniOutra(dir.filePath("Outra.ini"));
    std::vector<QString> erros;
    schema::GanchosAtualizacao g;
    g.mostrarErro = [&](const QString &m) { erros.push_back(m); };
    const auto r = schema::AtualizarBd(*outra, iniOutra, false, g);
    EXPECT_FALSE(r.interrompido);
    EXPECT_TRUE(r.aplicados.empty());
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
}

// The README's set-up: an empty database on the server, and workstations
// started on it. The first makes the base tables (two at once: one does);
// another program's database is left alone and refused with a sentence
// that names the server, not a file.
TEST(Servidor, TheFirstStartOnAnEmptyDatabaseMakesItsBaseTablesOnce)
{
    if (!teste::noServidor()) GTEST_SKIP() << "só na execução no servidor (test_schema.servidor)";
    {
        teste::BancoServidorTeste vazio;
        std::atomic<int> feitos{0};
        std::vector<std::thread> estacoes;
        for (int i = 0; i < 2; ++i)
            estacoes.emplace_back([&] { feitos += schema::criarNoServidorSeVazio(Senha) ? 1 : 0; });
        for (auto &e : estacoes) e.join();
        EXPECT_EQ(feitos, 1);
        auto bd = BancoDados::abrir(QString(), Senha);
        EXPECT_TRUE(bd->existeTabela("Config"));
        EXPECT_GT(bd->escalar("SELECT count(*) FROM BANCO").inteiro(), 10);
        EXPECT_FALSE(schema::criarNoServidorSeVazio(Senha));
    }
    teste::BancoServidorTeste alheio;
    BancoDados::abrir(QString(), Senha)->executar("CREATE TABLE Alheia (x INTEGER)");
    EXPECT_FALSE(schema::criarNoServidorSeVazio(Senha));
    QTemporaryDir dir;
    QString aviso;
    TDM dm(dir.path() + "/", {[&](const QString &texto, const QString &) { aviso = texto; }, {}});
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_TRUE(aviso.startsWith("O banco de dados no servidor\n\"" + alheio.conexao())) << aviso.toStdString();
    EXPECT_FALSE(BancoDados::abrir(QString(), Senha)->existeTabela("Cliente"));
}

TEST(Servidor, CopyingAFileFillsAnEmptyDatabaseAndChecksIt)
{
    if (!teste::noServidor()) GTEST_SKIP() << "só na execução no servidor (test_schema.servidor)";
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Cheques.her");
    {
        auto arq = arquivoAtualizado(dir);
        arq->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (7, 'José')");
        for (int i = 0; i < 450; ++i)
            // cheques that refer to a seeded origin: the seeds give way before them
            arq->executar("INSERT INTO Cheque (COD_CLI, Banco, Valor, Vencimento, COD_ORI) VALUES (7, '001', :V, :D, 1)",
                          {{"V", Money::fromRaw(12345 + i)}, {"D", QDate(2024, 1, 1 + i % 28)}});
    }
    // the newest cheque deleted before the copy: its number was given once
    qint64 apagado = 0;
    {
        auto arq = BancoDados::abrirArquivo(arquivo, Senha);
        apagado = arq->escalar("SELECT Max(ID) FROM Cheque").inteiro();
        arq->executar("DELETE FROM Cheque WHERE ID = :I", {{"I", apagado}});
        // a history row given and deleted too; the borderô lines never had one
        arq->executar("INSERT INTO LogCheque (ID_CHEQUE, COD_OPERACAO) VALUES (1, 1)");
        arq->executar("DELETE FROM LogCheque");
    }
    teste::BancoServidorTeste servidor;
    definirConexaoServidor(QString()); // the copy names its target itself
    const auto r = schema::copiarParaServidor(arquivo, Senha, servidor.conexao());
    EXPECT_TRUE(r.confere) << r.linhas.join('\n').toStdString();
    auto srv = BancoDados::conectar(servidor.conexao());
    EXPECT_EQ(srv->escalar("SELECT count(*) FROM Cheque").inteiro(), 449);
    EXPECT_EQ(srv->escalar("SELECT nome FROM Cliente WHERE nome = 'JOSÉ'").texto(), "José");
    // each table's next number follows the file's high-water mark, not what is left
    const struct {
        const char *tabela, *insercao;
        qint64 esperado;
    } casos[] = {
        {"Cheque", "INSERT INTO Cheque (COD_CLI, Valor) VALUES (7, :V)", apagado + 1},
        {"LogCheque", "INSERT INTO LogCheque (ID_CHEQUE, COD_OPERACAO, DataHora) VALUES (1, 1, :V)", 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabela);
        const Valor v = QString(c.tabela) == "Cheque" ? Valor(Money::fromCents(1)) : Valor(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        srv->executar(c.insercao, {{"V", v}});
        EXPECT_EQ(srv->ultimoIdInserido(), c.esperado);
    }
    // a database with tables is refused, and left as it was
    EXPECT_THROW(schema::copiarParaServidor(arquivo, Senha, servidor.conexao()), ErroBanco);
    EXPECT_EQ(srv->escalar("SELECT count(*) FROM Cheque").inteiro(), 450);
}

// The bank's transaction ids of imported movements go to the server with them.
TEST(Servidor, CopyingCarriesTheBanksTransactionIds)
{
    if (!teste::noServidor()) GTEST_SKIP() << "só na execução no servidor (test_schema.servidor)";
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Cheques.her");
    {
        auto arq = arquivoAtualizado(dir);
        arq->executar("INSERT INTO MOVCONTAS (COD_CAIXA, COD_TMOV, DTACONTA, HISTORICO, VLRSAIDA, FITID, CONTA_FITID) "
                      "VALUES (2, 2, :D, 'Tarifa', :V, 'F-1', '12345-6')",
                      {{"D", QDate(2024, 5, 2)}, {"V", Money::fromUnits(5)}});
        arq->executar("INSERT INTO MOVCONTAS (COD_CAIXA, COD_TMOV, DTACONTA, HISTORICO, VLRSAIDA) VALUES (2, 2, :D, 'Manual', :V)",
                      {{"D", QDate(2024, 5, 2)}, {"V", Money::fromUnits(3)}});
    }
    teste::BancoServidorTeste servidor;
    definirConexaoServidor(QString());
    const auto r = schema::copiarParaServidor(arquivo, Senha, servidor.conexao());
    EXPECT_TRUE(r.confere) << r.linhas.join('\n').toStdString();
    auto srv = BancoDados::conectar(servidor.conexao());
    EXPECT_EQ(srv->escalar("SELECT CONTA_FITID FROM MOVCONTAS WHERE FITID = 'F-1'").texto(), "12345-6");
    EXPECT_TRUE(srv->escalar("SELECT FITID FROM MOVCONTAS WHERE HISTORICO = 'Manual'").ehNulo());
}

// "Confere" means equal texts too: a text the server changed on the way in
// (here a trigger that cuts names, as the server once cut them at a NUL)
// makes the copy's check fail, though counts and sums agree; a text the
// server cannot keep stops the copy, naming its table and row.
TEST(Servidor, TheCopysCheckComparesTheTexts)
{
    if (!teste::noServidor()) GTEST_SKIP() << "só na execução no servidor (test_schema.servidor)";
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Cheques.her");
    {
        auto arq = arquivoAtualizado(dir);
        arq->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (7, 'Abcdef')");
        arq->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (8, 'Jose\u0301')");
    }
    teste::BancoServidorTeste servidor;
    definirConexaoServidor(QString());
    bool cortando = false;
    const auto r = schema::copiarParaServidor(arquivo, Senha, servidor.conexao(), [&](const QString &) {
        if (cortando) return;
        cortando = true;
        auto srv = BancoDados::conectar(servidor.conexao());
        teste::executarNoServidor(*srv, "CREATE FUNCTION cortar() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                                        "NEW.nome := left(NEW.nome, 2); RETURN NEW; END $f$; "
                                        "CREATE TRIGGER cortar BEFORE INSERT ON cliente FOR EACH ROW EXECUTE FUNCTION cortar();");
    });
    EXPECT_FALSE(r.confere);
    const QStringList cliente = r.linhas.filter(QRegularExpression("^Cliente:"));
    ASSERT_EQ(cliente.size(), 1) << r.linhas.join('\n').toStdString();
    EXPECT_TRUE(cliente[0].contains("os textos de nome diferem")) << cliente[0].toStdString();
    EXPECT_TRUE(cliente[0].endsWith("NÃO CONFERE")) << cliente[0].toStdString();
    // the other tables, their texts copied whole, agree
    EXPECT_TRUE(r.linhas.filter("BANCO:").value(0).endsWith("— confere")) << r.linhas.join('\n').toStdString();

    // a NUL inside a name (written by an older program) stops the copy
    QTemporaryDir dir2;
    const QString arquivo2 = dir2.filePath("Cheques.her");
    arquivoAtualizado(dir2)->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (9, CAST(X'6162006364' AS TEXT))");
    teste::BancoServidorTeste servidor2;
    definirConexaoServidor(QString());
    try {
        schema::copiarParaServidor(arquivo2, Senha, servidor2.conexao());
        FAIL() << "a text cut by the server was copied";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith("Cliente, linha ")) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains("contém um caractere nulo")) << e.mensagem().toStdString();
    }
}
