// The indexes of the hot paths: every installation gets them, and each hot
// statement of the screens is a seek on one of them, as the engine plans it
// through the program's own connection (its translation and its NOCASE).
#include "../support/BancoApp.h"
#include "cheques/LancamentoCheque.h"
#include "data/schema/Indices.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keva;

namespace {

// The engine's plan of a statement of the dialect, one line per step.
QStringList plano(BancoDados &bd, QString sql, const Parametros &p)
{
    // SELECT TOP n is the translation's rewrite of a statement's start
    static const QRegularExpression top(QStringLiteral("^\\s*SELECT\\s+TOP\\s+(\\d+)\\s"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (m.hasMatch())
        sql = QStringLiteral("SELECT ") + sql.mid(m.capturedEnd()) + QStringLiteral(" LIMIT ") + m.captured(1);
    const Linhas l = bd.consultar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
    QStringList passos;
    for (int i = 0; i < l.quantidade(); ++i)
        passos << l.valor(i, QStringLiteral("detail")).texto();
    return passos;
}

QStringList indicesDoBanco(BancoDados &bd)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name Like 'IX%'"));
    QStringList nomes;
    for (int i = 0; i < l.quantidade(); ++i)
        nomes << l.valor(i, 0).texto();
    return nomes;
}

class Indices : public teste::TesteComBanco {};

TEST_F(Indices, AnUpToDateInstallationHasEveryIndex)
{
    const QStringList existentes = indicesDoBanco(bd());
    for (const auto &i : schema::indices())
        EXPECT_TRUE(existentes.contains(QLatin1String(i.nome), Qt::CaseInsensitive)) << i.nome;
}

struct Caso {
    const char *nome;
    QString sql;
    Parametros parametros;
    const char *tabela;          // the big table read
    const char *indice;          // a pattern: the index that must serve it
    bool semOrdenacao = false;   // the order comes from the index, no sort of the rows
    bool soIndice = false;       // the index alone answers (no row read)
};

// The due-today summary of the main window, the returned-cheques warning,
// the next operation number and a cheque's history are written where they
// are used (TFrMenu, ChequesDevolvidos, TDM, the operations list); their
// shapes are repeated here.
std::vector<Caso> casos()
{
    namespace q = lancamento::sql;
    const Parametros chave = Parametros()
                                 .set(QStringLiteral("Banco"), QStringLiteral("001"))
                                 .set(QStringLiteral("Agencia"), QStringLiteral("1234"))
                                 .set(QStringLiteral("Conta"), QStringLiteral("56789-0"));
    const Parametros cliente{{QStringLiteral("CodCli"), 7}};
    return {
        {"cheque pela chave", q::ChequePorChave, Parametros(chave).set(QStringLiteral("Numero"), QStringLiteral("000123")),
         "Cheque", "IX_Cheque_Chave"},
        {"chave já gravada", q::ExisteChave, Parametros(chave).set(QStringLiteral("Numero"), QStringLiteral("000123")),
         "Cheque", "IX_Cheque_Chave", false, true},
        {"correntista da conta", q::UltimoChequeDaConta,
         Parametros()
             .set(QStringLiteral("B1"), 1)
             .set(QStringLiteral("Agencia"), QStringLiteral("1234"))
             .set(QStringLiteral("Conta"), QStringLiteral("56789-0")),
         "Cheque", "IX_Cheque_Chave"},
        {"cheques da conta (contagem)", q::ContarChequesDaConta, chave, "Cheque", "IX_Cheque_Chave"},
        {"cheques da conta (lista)", q::ChequesDaConta,
         Parametros(chave).set(QStringLiteral("Quantidade"), 200).set(QStringLiteral("Inicio"), 0), "Cheque", "IX_Cheque_Chave"},
        {"cheques da conta (total)", q::TotalDaConta, chave, "Cheque", "IX_Cheque_Chave"},
        {"última conta do cliente", q::UltimaContaDoCliente, cliente, "Cheque", "IX_Cheque_Cliente\\w*", true, true},
        {"cheques do cliente (uma página)", q::ChequesDoCliente,
         Parametros(cliente).set(QStringLiteral("Quantidade"), 200).set(QStringLiteral("Inicio"), 400), "Cheque",
         "IX_Cheque_Cliente", true},
        {"cheques do cliente (total)", q::TotalDoCliente, cliente, "Cheque", "IX_Cheque_Cliente", false, true},
        {"totais por situação", q::TotaisPorSituacao, cliente, "Cheque", "IX_Cheque_Cliente", false, true},
        {"cadastrados no dia", q::ChequesCadastradosNoDia,
         Parametros(cliente).set(QStringLiteral("Dia"), QDate(2024, 3, 1)).set(QStringLiteral("DiaSeguinte"), QDate(2024, 3, 2)),
         "Cheque", "IX_Cheque_ClienteCadastro"},
        {"limite usado", q::LimiteUsado, cliente, "Cheque", "IX_Cheque_Cliente", false, true},
        {"vencidos hoje", QStringLiteral(" SELECT Count(Cheque.id) AS Qtd, Sum(Valor) as Valor FROM Cheque  WHERE Vencimento = :Dt "),
         {{QStringLiteral("Dt"), QDate(2024, 3, 1)}}, "Cheque", "IX_Cheque_Vencimento"},
        {"devolvidos do cliente", QStringLiteral("SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Cheque WHERE cod_sit = 3 AND cod_cli = :Pessoa"),
         {{QStringLiteral("Pessoa"), 7}}, "Cheque", "IX_Cheque_Cliente", false, true},
        {"devolvidos do CPF", QStringLiteral("SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Cheque WHERE cod_sit = 3 AND CPF = :Pessoa"),
         {{QStringLiteral("Pessoa"), QStringLiteral("123.456.789-09")}}, "Cheque", "IX_Cheque_CPF"},
        {"devolvidos do CNPJ", QStringLiteral("SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Cheque WHERE cod_sit = 3 AND CNPJ = :Pessoa"),
         {{QStringLiteral("Pessoa"), QStringLiteral("12.345.678/0001-95")}}, "Cheque", "IX_Cheque_CNPJ"},
        {"próximo número de operação", QStringLiteral(" select max(COD_OPERACAO) as ultimo from LogCheque "), {}, "LogCheque",
         "IX_LogCheque_Operacao"},
        {"histórico de um cheque", QStringLiteral("SELECT * FROM LogCheque WHERE ID_CHEQUE = :Id ORDER BY DataHora"),
         {{QStringLiteral("Id"), 5}}, "LogCheque", "IX_LogCheque_Cheque"},
        {"operações de um dia", QStringLiteral("SELECT * FROM LogCheque WHERE DataDeposito = :Dt AND COD_SIT_DESTINO = :CodSitDestino"),
         Parametros().set(QStringLiteral("Dt"), QDate(2024, 3, 1)).set(QStringLiteral("CodSitDestino"), 2), "LogCheque",
         "IX_LogCheque_DataDeposito"},
    };
}

TEST_F(Indices, EveryHotStatementIsASeekOnItsIndex)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        const QStringList p = plano(bd(), c.sql, c.parametros);
        const QString texto = p.join(QStringLiteral(" | "));
        // the plan names the table as the statement spells it
        const QRegularExpression busca(QStringLiteral("^SEARCH TABLE %1( AS \\w+)? USING (COVERING )?INDEX %2( \\(|$)")
                                           .arg(QLatin1String(c.tabela), QLatin1String(c.indice)),
                                       QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression varredura(QStringLiteral("^SCAN TABLE %1\\b").arg(QLatin1String(c.tabela)),
                                           QRegularExpression::CaseInsensitiveOption);
        bool buscou = false, varreu = false;
        for (const QString &passo : p) {
            buscou = buscou || busca.match(passo).hasMatch();
            varreu = varreu || varredura.match(passo).hasMatch();
        }
        EXPECT_TRUE(buscou) << texto.toStdString();
        EXPECT_FALSE(varreu) << texto.toStdString();
        if (c.semOrdenacao) {
            EXPECT_FALSE(texto.contains(QStringLiteral("TEMP B-TREE"))) << texto.toStdString();
        }
        if (c.soIndice) {
            EXPECT_TRUE(texto.contains(QStringLiteral("COVERING INDEX"))) << texto.toStdString();
        }
    }
}

// Rows written by older versions may carry blanks around the key; the key
// is compared as stored, so they are trimmed when the key index is made.
TEST_F(Indices, OlderRowsWithBlanksAroundTheKeyAreStillFound)
{
    bd().executar(QStringLiteral("DROP INDEX IX_Cheque_Chave"));
    bd().executar(QStringLiteral("INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Nome, cod_sit) "
                                 "VALUES (NULL, ' 001', '1234 ', ' 56789-0 ', '000123 ', 'ANTIGO', 1)"));
    schema::garantirIndices(bd());
    EXPECT_TRUE(indicesDoBanco(bd()).contains(QStringLiteral("IX_Cheque_Chave")));
    const auto c = lancamento::lerChequePorChave(bd(), QStringLiteral("001"), QStringLiteral("1234"),
                                                 QStringLiteral("56789-0"), QStringLiteral("000123"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nome, QStringLiteral("ANTIGO"));
    EXPECT_EQ(lancamento::contarChequesDaConta(bd(), QStringLiteral("001"), QStringLiteral("1234"), QStringLiteral("56789-0")).quantidade, 1);
    EXPECT_EQ(lancamento::paginaChequesDaConta(bd(), QStringLiteral(" 001 "), QStringLiteral("1234"), QStringLiteral("56789-0"), 0, -1)
                  .quantidade(),
              1);
    EXPECT_TRUE(lancamento::ultimoChequeDaConta(bd(), QStringLiteral("1"), QStringLiteral("1234"), QStringLiteral("56789-0")));
    // the other columns are left as they were
    EXPECT_EQ(bd().escalar(QStringLiteral("SELECT Nome FROM Cheque WHERE ID = :Id"), {{QStringLiteral("Id"), c->id}}).texto(),
              QStringLiteral("ANTIGO"));
}

// An index of an older shape (other columns) is made again with the list's.
TEST_F(Indices, AnIndexOfAnOlderShapeIsMadeAgain)
{
    bd().executar(QStringLiteral("DROP INDEX IX_Cheque_Cliente"));
    bd().executar(QStringLiteral("CREATE INDEX IX_Cheque_Cliente ON Cheque (COD_CLI)"));
    schema::garantirIndices(bd());
    const Linhas l = bd().consultar(QStringLiteral("PRAGMA index_info(IX_Cheque_Cliente)"));
    EXPECT_EQ(l.quantidade(), 5);
}

// With every index in place nothing is written: a copy that cannot take the
// write lock (another workstation writing, a read-only file) starts as before.
TEST_F(Indices, NothingMissingTakesNoWriteLock)
{
    auto outra = BancoDados::abrir(bd().arquivo(), senhaBancoDados());
    Transacao escrevendo(*outra);
    bd().definirEspera(100);
    EXPECT_NO_THROW(schema::garantirIndices(bd()));
}

// Indexes only make the screens fast: when they cannot be made, the upgrade
// shows the engine's reason and the program carries on; the next start tries again.
TEST_F(Indices, AFailureIsShownAndTheUpgradeGoesOn)
{
    bd().executar(QStringLiteral("DROP INDEX IX_Cheque_Vencimento"));
    QStringList erros;
    schema::GanchosAtualizacao g;
    g.mostrarErro = [&](const QString &m) { erros << m; };
    {
        auto outra = BancoDados::abrir(bd().arquivo(), senhaBancoDados());
        Transacao escrevendo(*outra);
        bd().definirEspera(100);
        const auto r = schema::AtualizarBd(bd(), dm().ini(), false, g);
        EXPECT_FALSE(r.interrompido);
        ASSERT_EQ(erros.size(), 1);
        EXPECT_FALSE(indicesDoBanco(bd()).contains(QStringLiteral("IX_Cheque_Vencimento")));
    }
    schema::AtualizarBd(bd(), dm().ini(), false, g);
    EXPECT_EQ(erros.size(), 1);
    EXPECT_TRUE(indicesDoBanco(bd()).contains(QStringLiteral("IX_Cheque_Vencimento")));
}

// A base database before its upgrade: indexes on what exists, the rest later.
TEST(IndicesBancoBase, OnlyTablesAndColumnsThatExistGetIndexes)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Cheques.her"));
    schema::criarBancoNovo(arquivo, senhaBancoDados());
    auto bd = BancoDados::abrir(arquivo, senhaBancoDados());
    ASSERT_NO_THROW(schema::garantirIndices(*bd));
    const QStringList nomes = indicesDoBanco(*bd);
    EXPECT_TRUE(nomes.contains(QStringLiteral("IX_Cheque_Vencimento")));
    EXPECT_TRUE(nomes.contains(QStringLiteral("IX_Cheque_Chave")));
    EXPECT_FALSE(nomes.contains(QStringLiteral("IX_Cheque_Situacao")));   // cod_sit comes with the upgrade
    EXPECT_FALSE(nomes.contains(QStringLiteral("IX_LogCheque_Cheque")));  // so does LogCheque
}

} // namespace
