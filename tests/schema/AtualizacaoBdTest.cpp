/*
 * Tests for the schema upgrade, which applies numbered steps until a database reaches
 * schema::UltimoPasso. Fixture helpers build a database to any step (`construirAte`), run the
 * upgrade normally or forced (`atualizar`), and record reloads and error messages (`aoRecarregar`,
 * `recarregados`, `erros`). The version is kept both in the ini file and in the database file, and
 * several tests check which one wins and how a forced run redoes only what is missing. Other tests
 * cover the seeded rows, rollback of a failing step and stopping on a locked file. They also check
 * the foreign keys and column defaults of the finished schema.
 */
#include "InstalacaoTeste.h"

#include "common/values/DataHora.h"

#include <QElapsedTimer>
#include <QFile>
#include <iostream>

using namespace keva;
using schema::ResultadoAtualizacao;

namespace {

// Every table the finished schema must have. It is checked after a full upgrade and after a forced
// run on a restored backup.
const char *const TabelasFinais[] = {
    // cheques, clients and system tables
    "Cliente", "Cheque", "Config", "BANCO", "Equipe", "CLIENTE_CATEGORIA", "SitCheque", "Origem", "LogCheque", "Fotos",
    "Bordero", "BorderoDet", "Convenio", "REMESSA", "REMESSA_DET", "CONTA", "ChequeEmi", "TITULO", "Usuario", "UsuarioMenu",
    // cash and accounts
    "CAIXA", "MOV_CAIXA", "MOV_TIPO", "PLANOCONTAS", "MOVCONTAS", "MOVCONTA", "CONTAS_FORMA_PGTO", "LANCAMENTOS",
    // the other product line
    "PEDIDO", "PEDIDO_CHEQUE", "PRODUTO", "PEDIDO_ITENS", "PEDIDO_ENT", "PED_ENT_ITENS", "CONTA_VELMOR", "FATURA_ENT",
    "FAT_ENT_ITENS", "CATPRODUTO", "ETIQUETA", "CARGA", "CARGA_PEDIDO", "CARGA_SIT", "ESTADO", "MUNICIPIO", "CRECEBER",
    "LogVelmor", "ORCAMENTO", "ORCAMENTO_ITENS", "DEVOLUCAO", "DEVOLUCAO_ITENS", "SitAcompanhamento", "SitPosVenda",
    "VALETROCA", "SIT_PADRAO",
};

// One column that each step adding columns must have added.
struct ColunaDoPasso { int passo; const char *tabela, *coluna; };
// One column per step, checked only for existence. The step number goes into the failure message,
// so a missing column points at its step.
const ColunaDoPasso ColunasAcrescentadas[] = {
    {2, "Cheque", "cod_sit"}, {3, "Cheque", "CPF"}, {4, "Cheque", "CNPJ"}, {6, "Cheque", "COD_ORI"},
    {7, "Cheque", "DataDeposito"}, {12, "ChequeEmi", "DataDeposito"}, {18, "Config", "CampoJuro"},
    {19, "Cheque", "ProximaCobranca"}, {20, "Cliente", "Ref3Fone"}, {21, "Config", "Imagem"}, {22, "ChequeEmi", "COD_FOR"},
    {23, "Config", "JuroOperador"}, {24, "Cheque", "ValorMulta"}, {28, "ChequeEmi", "ORDEM_CADASTRO"},
    {33, "MOV_CAIXA", "NUM_CONTA"}, {34, "Config", "UsarRemessa"}, {35, "Cheque", "FDvCMC7"},
    {39, "Config", "UsarProximaCobranca"}, {40, "Cliente", "ContaDesde"}, {42, "Cheque", "DT_ALTERACAO"},
    {43, "Config", "LOCAL_EXPORTADO"}, {44, "LogCheque", "COD_USU"}, {45, "Cheque", "COD_USU"}, {46, "Cliente", "LIMITE"},
    {48, "Cliente", "ID_LEGADO"}, {56, "SitCheque", "ID_CONTA"}, {58, "LogCheque", "COD_OPERACAO"},
    {59, "MOVCONTA", "COD_OPERACAO"}, {63, "PRODUTO", "ID_CATEGORIA"}, {69, "CARGA", "COD_SIT"}, {70, "Cliente", "TIPO"},
    {71, "CARGA_PEDIDO", "CONFERIDO"}, {74, "Cliente", "ID_MUNICIPIO1"}, {75, "CARGA_PEDIDO", "EXCLUIDO"},
    {76, "CARGA", "EXCLUIDO"}, {78, "PEDIDO", "VALOR_TOTAL"}, {79, "PEDIDO_ITENS", "CUSTO_ORIGINAL"},
    {80, "CARGA", "DESPESAS_EXTRAS"}, {82, "Cheque", "DS_PEDIDOS"}, {83, "CARGA", "COD_USU_RES"},
    {86, "CARGA_PEDIDO", "OBS_ACOMPANHAMENTO"}, {89, "ETIQUETA", "ID_DEVOLUCAO_ITEM"}, {92, "CARGA_PEDIDO", "DATA_POSVENDA"},
    {93, "DEVOLUCAO", "ID_VALE_TROCA"}, {96, "CARGA", "SIT_POSVENDA"}, {98, "Cliente", "ID_CAT"}, {101, "LANCAMENTOS", "ID_LOTE"},
    {102, "LANCAMENTOS", "CNPJ"}, {103, "Cheque", "ValorLiquidoDesconto"}, {104, "UsuarioMenu", "ID_SISTEMA"},
    {105, "TITULO", "DT_ALTERACAO"}, {106, "SitCheque", "IN_COMPENSADO"}, {107, "Config", "UsarLimite"},
};

QString tipoDeclarado(BancoDados &bd, const QString &tabela, const QString &coluna)
{
    const Linhas l = bd.consultar(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
    for (int i = 0; i < l.quantidade(); ++i)
        if (l.valor(i, "name").texto().compare(coluna, Qt::CaseInsensitive) == 0) return l.valor(i, "type").texto();
    return {};
}

// The catalogue and the row count of every table.
QStringList retrato(BancoDados &bd)
{
    QStringList r;
    // sqlite_master lists tables and other objects with their SQL. Ordering by name makes two
    // snapshots equal exactly when the catalogue and the table row counts are the same.
    const Linhas l = bd.consultar("SELECT name, sql FROM sqlite_master ORDER BY name");
    for (int i = 0; i < l.quantidade(); ++i) {
        r << l.valor(i, 1).texto();
        // Only tables get a row count; other catalogue entries add just their SQL.
        if (bd.existeTabela(l.valor(i, 0).texto()))
            r << QString::number(bd.escalar("SELECT count(*) FROM \"" + l.valor(i, 0).texto() + "\"").inteiro());
    }
    return r;
}

} // namespace

TEST_F(Instalacao, ABaseDatabaseWithoutIniReachesTheCurrentShape)
{
    // A fresh fixture has no ini file, so the run starts with no stored version there.
    ASSERT_FALSE(QFile::exists(ini->caminho()));
    // the data module reloads its variables once the step has written them
    std::vector<std::pair<int, QString>> vistoAoRecarregar;
    // Records the stored version and Config.textCliente at each reload, which shows what the step
    // had already written when the data module reloaded.
    aoRecarregar = [&](int passo) {
        vistoAoRecarregar.push_back({versao(), bd->escalar("SELECT textCliente FROM Config").texto()});
    };
    const ResultadoAtualizacao r = atualizar();
    EXPECT_FALSE(r.interrompido) << r.erro.toStdString();
    EXPECT_TRUE(erros.isEmpty());
    // comoConjunto ignores order, so this checks that every step was applied once.
    EXPECT_EQ(comoConjunto(r.aplicados), todosOsPassos());
    EXPECT_EQ(versao(), schema::UltimoPasso);
    // The data module reloads only after steps 18 and 107.
    EXPECT_EQ(recarregados, (std::vector<int>{18, 107}));
    ASSERT_EQ(vistoAoRecarregar.size(), 2u);
    EXPECT_EQ(vistoAoRecarregar[0], std::make_pair(18, QString("Cliente")));
    EXPECT_EQ(vistoAoRecarregar[1].first, 107);

    for (const char *t : TabelasFinais) EXPECT_TRUE(bd->existeTabela(t)) << t;
    for (const auto &c : ColunasAcrescentadas) EXPECT_TRUE(bd->existeColuna(c.tabela, c.coluna)) << "step " << c.passo << ": " << c.coluna;
    // The declared types left by the type-change steps, compared by prefix and ignoring case.
    EXPECT_TRUE(tipoDeclarado(*bd, "Cliente", "obs").startsWith("longtext", Qt::CaseInsensitive));
    EXPECT_TRUE(tipoDeclarado(*bd, "Cliente", "nome").startsWith("text(250)", Qt::CaseInsensitive));
    EXPECT_TRUE(tipoDeclarado(*bd, "Cheque", "Nome").startsWith("text(250)", Qt::CaseInsensitive));
    EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
    EXPECT_TRUE(bd->consultar("PRAGMA foreign_key_check").vazia());

    // situations with their flags
    const Linhas sit = bd->consultar("SELECT COD_SIT, DESC_SIT, IN_DEVOLVIDO, IN_COMPENSADO, IN_LIMITE FROM SitCheque ORDER BY COD_SIT");
    // Four seeded situations with codes 1 to 4 in this order. Only Pendente counts toward the
    // limit, only Recebido is compensated and only Devolvido is returned.
    ASSERT_EQ(sit.quantidade(), 4);
    const struct { const char *desc; int devolvido, compensado, limite; } situacoes[] = {
        {"Pendente", 0, 0, 1}, {"Recebido", 0, 1, 0}, {"Devolvido", 1, 0, 0}, {"Substituído", 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sit.valor(i, 0).inteiro(), i + 1);
        EXPECT_EQ(sit.valor(i, 1).texto(), QString::fromUtf8(situacoes[i].desc));
        EXPECT_EQ(sit.valor(i, 2).inteiro(), situacoes[i].devolvido) << i;
        EXPECT_EQ(sit.valor(i, 3).inteiro(), situacoes[i].compensado) << i;
        EXPECT_EQ(sit.valor(i, 4).inteiro(), situacoes[i].limite) << i;
    }
    const Linhas ori = bd->consultar("SELECT COD_ORI, DESC_ORI, OBS_ORI FROM Origem");
    ASSERT_EQ(ori.quantidade(), 1);
    // The default origin's note is stored with a trailing space, and the comparison includes it.
    EXPECT_EQ(ori.valor(0, 2).texto(), QString::fromUtf8("Cadastro Padrão, pode ser alterado "));

    // the administrator, without a password, with every right
    const Linhas usu = bd->consultar("SELECT * FROM Usuario");
    ASSERT_EQ(usu.quantidade(), 1);
    EXPECT_EQ(usu.valor(0, "COD_USU").inteiro(), 1);
    EXPECT_EQ(usu.valor(0, "NOME_USU").texto(), "Administrador");
    EXPECT_EQ(usu.valor(0, "LOGIN_USU").texto(), "Administrador");
    EXPECT_TRUE(usu.valor(0, "SENHA_USU").ehNulo());
    // All eight rights flags of the administrator are 1.
    for (const char *f : {"CLII_USU", "CLIA_USU", "CLID_USU", "CHEI_USU", "CHEA_USU", "CHED_USU", "CLIS_USU", "CHES_USU"})
        EXPECT_EQ(usu.valor(0, f).inteiro(), 1) << f;

    // the configuration row with the defaults of the steps
    const Linhas cfg = bd->consultar("SELECT * FROM Config");
    ASSERT_EQ(cfg.quantidade(), 1);
    EXPECT_EQ(cfg.valor(0, "textCliente").texto(), "Cliente");
    EXPECT_EQ(cfg.valor(0, "CampoJuro").texto(), "Vencimento");
    EXPECT_TRUE(cfg.valor(0, "PercJuroMes").dinheiro().isZero());
    EXPECT_FALSE(cfg.valor(0, "PercMulta").ehNulo());
    const struct { const char *coluna; int valor; } flags[] = {
        {"UsarCobranca", 0}, {"UsarAssis", 1}, {"UsarRemessa", 0}, {"UsarContrato", 0}, {"UsarProximaCobranca", 0}, {"UsarLimite", 0}};
    // Each flag must be non-null as well as equal, since a null could read as 0.
    for (const auto &f : flags) {
        EXPECT_FALSE(cfg.valor(0, f.coluna).ehNulo()) << f.coluna;
        EXPECT_EQ(cfg.valor(0, f.coluna).inteiro(), f.valor) << f.coluna;
    }

    // the ledger's fixed rows
    EXPECT_EQ(contar("MOV_CAIXA"), 2);
    EXPECT_EQ(bd->escalar("SELECT DESC_CAIXA FROM MOV_CAIXA WHERE COD_CAIXA = 2").texto(), "Conta Corrente Banco");
    EXPECT_EQ(contar("MOV_TIPO"), 3);
    EXPECT_EQ(bd->escalar("SELECT DESC_TMOV FROM MOV_TIPO WHERE COD_TMOV = 0").texto(), QString::fromUtf8("Transferência entre Contas"));
    const Linhas formas = bd->consultar("SELECT ID_PGTO, NOME_PGTO FROM CONTAS_FORMA_PGTO ORDER BY ID_PGTO");
    // Eight payment forms. The first is "----", and the fifth and last are checked by their stored
    // text.
    ASSERT_EQ(formas.quantidade(), 8);
    EXPECT_EQ(formas.valor(0, 1).texto(), "----");
    EXPECT_EQ(formas.valor(4, 1).texto(), QString::fromUtf8("Transfererência Bancária"));
    EXPECT_EQ(formas.valor(7, 0).inteiro(), 8);
    EXPECT_EQ(formas.valor(7, 1).texto(), QString::fromUtf8("Débito Automático"));
    EXPECT_EQ(contar("CLIENTE_CATEGORIA"), 2);
    EXPECT_EQ(bd->escalar("SELECT NOME_CAT FROM CLIENTE_CATEGORIA WHERE ID_CAT = 2").texto(), "Fornecedor");
    EXPECT_EQ(contar("SitAcompanhamento"), 3);
    EXPECT_EQ(bd->escalar("SELECT DS FROM SitPosVenda WHERE ID = 2").texto(), "Problema");
    EXPECT_EQ(bd->escalar("SELECT DS FROM SIT_PADRAO WHERE ID = 1").texto(), "Fechado");
    const Linhas carga = bd->consultar("SELECT COD_SIT, DS_SIT, DATA_CAD FROM CARGA_SIT ORDER BY COD_SIT");
    ASSERT_EQ(carga.quantidade(), 4);
    EXPECT_EQ(carga.valor(2, 0).inteiro(), 3);
    EXPECT_EQ(carga.valor(2, 1).texto(), QString::fromUtf8("Aguardando Lançamentos de Cheques"));
    // The last cargo situation is stamped with the installation day at midnight UTC.
    EXPECT_EQ(carga.valor(3, 2).dataHora(), QDateTime(hoje(), QTime(0, 0), QTimeZone::utc()));
}

// Step 109 keeps the bank's transaction id of an imported movement in two
// nullable columns: movements written before it, and the statements of an
// older copy that names its columns, stay as they were.
TEST_F(Instalacao, TheBanksTransactionIdIsANullableColumnOfTheMovements)
{
    // The movement is inserted at step 108, so it predates step 109's columns.
    construirAte(108);
    bd->executar("INSERT INTO MOVCONTAS (COD_CAIXA, COD_TMOV, DTACONTA, HISTORICO, VLRSAIDA) VALUES (1, 2, :D, 'Tarifa', :V)",
                 {{"D", QDate(2024, 5, 2)}, {"V", Money::fromUnits(5)}});
    const ResultadoAtualizacao r = atualizar();
    // Only step 109 remains from 108.
    EXPECT_EQ(r.aplicados, std::vector<int>{109});
    EXPECT_TRUE(bd->existeColuna("MOVCONTAS", "FITID"));
    EXPECT_TRUE(bd->existeColuna("MOVCONTAS", "CONTA_FITID"));
    // The existing row gets NULL in the new column.
    EXPECT_TRUE(bd->escalar("SELECT FITID FROM MOVCONTAS").ehNulo());
    // an older copy's insert, without the new columns
    bd->executar("INSERT INTO MOVCONTAS (COD_CAIXA, COD_TMOV, DTACONTA, HISTORICO, VLRENTRADA) VALUES (1, 1, :D, 'Pix', :V)",
                 {{"D", QDate(2024, 5, 3)}, {"V", Money::fromUnits(7)}});
    // Both the old row and the insert that names no new columns leave both columns NULL.
    EXPECT_EQ(bd->escalar("SELECT Count(*) FROM MOVCONTAS WHERE FITID IS NULL AND CONTA_FITID IS NULL").inteiro(), 2);
    bd->executar("INSERT INTO MOVCONTAS (COD_CAIXA, COD_TMOV, DTACONTA, FITID, CONTA_FITID) VALUES (1, 1, :D, :F, '12345-6')",
                 {{"D", QDate(2024, 5, 3)}, {"F", QString(255, u'9')}});
    EXPECT_EQ(bd->escalar("SELECT FITID FROM MOVCONTAS WHERE CONTA_FITID = '12345-6'").texto(), QString(255, u'9'));
}

TEST_F(Instalacao, TheChartOfAccountsIsInstalledInOrderWithItsFlags)
{
    instalarAtualizada();
    const Linhas l = bd->consultar("SELECT COD_CDC, MASC_CDC, DESC_CDC, CONTAMAE, CONTASISTEMA, ATIVO_CDC, NIVEL_CDC, CODCONTABIL "
                                   "FROM PLANOCONTAS ORDER BY COD_CDC");
    // 76 accounts, whose codes run 1 to 76 in mask order.
    ASSERT_EQ(l.quantidade(), 76);
    const QStringList sistemaFolhas{"3.1.02.05", "3.1.02.06", "3.1.04.01", "4.1.02.01", "4.1.02.04"};
    int maes = 0;
    for (int i = 0; i < l.quantidade(); ++i) {
        const QString mascara = l.valor(i, 1).texto(), desc = l.valor(i, 2).texto();
        const int segmentos = mascara.count('.') + 1;
        // group accounts: at most three segments and written in capitals
        const bool grupo = segmentos <= 3 && desc == desc.toUpper();
        EXPECT_EQ(l.valor(i, 0).inteiro(), i + 1);
        EXPECT_EQ(l.valor(i, 3).booleano(), grupo) << mascara.toStdString();
        // System accounts are every group plus the five leaves listed above.
        EXPECT_EQ(l.valor(i, 4).booleano(), grupo || sistemaFolhas.contains(mascara)) << mascara.toStdString();
        EXPECT_TRUE(l.valor(i, 5).booleano());
        EXPECT_EQ(l.valor(i, 6).inteiro(), segmentos) << mascara.toStdString();
        EXPECT_TRUE(l.valor(i, 7).ehNulo());
        maes += grupo;
    }
    // Fourteen accounts meet the group test.
    EXPECT_EQ(maes, 14);
    EXPECT_EQ(l.valor(0, 1).texto(), "3");
    EXPECT_EQ(l.valor(0, 2).texto(), "CUSTOS E DESPESAS");
    EXPECT_EQ(l.valor(8, 2).texto(), QString::fromUtf8("Pagamento de 13º Salário"));
    EXPECT_EQ(l.valor(46, 1).texto(), "3.1.06");
    EXPECT_EQ(l.valor(46, 2).texto(), "Outras Despesas");
    EXPECT_EQ(l.valor(56, 1).texto(), "4.1.01.06.01");
    // "4.1.01.06.01" has five segments, so its level is 5.
    EXPECT_EQ(l.valor(56, 6).inteiro(), 5);
    EXPECT_EQ(l.valor(55, 2).texto(), "Treinamentos");
    // A leaf in upper/lower case is not a parent account.
    EXPECT_FALSE(l.valor(55, 3).booleano());
    EXPECT_EQ(l.valor(62, 2).texto(), QString::fromUtf8("(-) DEDUÇÕES DA RECEITA"));
    EXPECT_EQ(l.valor(70, 2).texto(), "Simnples Federal");
    EXPECT_EQ(l.valor(75, 1).texto(), "4.2.02.08");
    EXPECT_EQ(l.valor(75, 2).texto(), "ISS");
}

TEST_F(Instalacao, ASecondRunChangesNothing)
{
    instalarAtualizada();
    const QStringList antes = retrato(*bd);
    const ResultadoAtualizacao denovo = atualizar();
    // The stored version is already the last, so a plain run applies nothing and reports the last
    // as its start.
    EXPECT_TRUE(denovo.aplicados.empty());
    EXPECT_EQ(denovo.versaoInicial, schema::UltimoPasso);

    // a forced run (after a restore) finds every table and column there; only
    // the three type changes succeed again, to the same types
    const ResultadoAtualizacao forcado = atualizar(true);
    EXPECT_FALSE(forcado.interrompido) << forcado.erro.toStdString();
    EXPECT_EQ(forcado.versaoInicial, 0);
    EXPECT_EQ(comoConjunto(forcado.aplicados), (std::set<int>{17, 65, 108}));
    EXPECT_EQ(retrato(*bd), antes);
    EXPECT_EQ(versao(), schema::UltimoPasso);
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Instalacao, TheStoredVersionIsTrusted)
{
    // The version is 107 but a table is missing. The run starts at 107 without checking earlier
    // steps, so the table is not recreated.
    construirAte(107);
    bd->executar("DROP TABLE PEDIDO_CHEQUE");
    const ResultadoAtualizacao r = atualizar();
    EXPECT_EQ(r.versaoInicial, 107);
    EXPECT_EQ(r.aplicados, (std::vector<int>{108, 109}));
    EXPECT_FALSE(bd->existeTabela("PEDIDO_CHEQUE"));
    EXPECT_EQ(versao(), schema::UltimoPasso);
}

TEST_F(Instalacao, ARestoredOldDatabaseIsBroughtUpToDateByTheForcedRun)
{
    // a backup taken at version 40 by another installation, with data
    QTemporaryDir outraPasta;
    const QString backup = outraPasta.filePath("Backup Cheques.bak");
    {
        // The backup is created in its own folder with its own ini and brought to step 40.
        schema::criarBancoNovo(backup, Senha);
        auto velho = BancoDados::abrir(backup, Senha);
        ArqIni iniVelho(outraPasta.filePath("ArqIni.ini"));
        ASSERT_FALSE(schema::executarPassos(*velho, iniVelho, 0, {}, 40).interrompido);
        // written by an older installation, which kept the version in its
        // ini file only
        velho->gravarVersaoEsquema(0);
        // The cheque is issued 02/03/2015 with situation 3, so later steps must carry this data.
        velho->executar("INSERT INTO Cheque (Banco, Cheque, Nome, Emissao, Valor, cod_sit) VALUES ('341', '000123', 'Ana', :E, :V, 3)",
                        {{"E", QDate(2015, 3, 2)}, {"V", Money::fromRaw(1234500)}});
    }
    // this installation is at the current version
    instalarAtualizada();
    // The connection is closed before the file is replaced with the backup, then reopened.
    bd.reset();
    ASSERT_TRUE(QFile::remove(arquivo));
    ASSERT_TRUE(QFile::copy(backup, arquivo));
    bd = BancoDados::abrir(arquivo, Senha);

    // trusting the ini alone would leave the restored file old
    EXPECT_TRUE(atualizar().aplicados.empty());
    EXPECT_FALSE(bd->existeTabela("Fotos"));

    // The forced run starts at 0 and redoes whatever the restored file lacks.
    const ResultadoAtualizacao r = atualizar(true);
    EXPECT_FALSE(r.interrompido) << r.erro.toStdString();
    // step 17 changes a column to the type it already has: that succeeds
    // again, harmlessly
    std::set<int> esperados{17};
    // Expected: every step after 40, plus 17.
    for (int n : todosOsPassos())
        if (n > 40) esperados.insert(n);
    EXPECT_EQ(comoConjunto(r.aplicados), esperados);
    EXPECT_EQ(versao(), schema::UltimoPasso);
    for (const char *t : TabelasFinais) EXPECT_TRUE(bd->existeTabela(t)) << t;
    // Steps up to 40 find their rows already there, so the seed situations and the administrator
    // are not inserted twice.
    EXPECT_EQ(contar("SitCheque"), 4) << "steps 1 to 40 inserted nothing again";
    EXPECT_EQ(contar("Usuario"), 1);
    const Linhas ch = bd->consultar("SELECT Nome, Valor, cod_sit, DT_CADASTRO, DT_ALTERACAO FROM Cheque");
    ASSERT_EQ(ch.quantidade(), 1);
    EXPECT_EQ(ch.valor(0, "Nome").texto(), "Ana");
    EXPECT_EQ(ch.valor(0, "Valor").dinheiro(), Money::fromRaw(1234500));
    EXPECT_EQ(ch.valor(0, "cod_sit").inteiro(), 3);
    EXPECT_EQ(ch.valor(0, "DT_CADASTRO").data(), QDate(2015, 3, 2)) << "step 42 dates old cheques by their issue";
    EXPECT_EQ(ch.valor(0, "DT_ALTERACAO").data(), QDate(2015, 3, 2));
}

TEST_F(Instalacao, RowsThatExistedGetTheValuesTheirStepsGive)
{
    // Rows are inserted at stages (base, step 11, step 27, step 103). Each later step must fill
    // the rows that existed before it.
    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (1, 'Bia')");
    bd->executar("INSERT INTO Cheque (COD_CLI, Emissao, Valor) VALUES (1, :E, :V)", {{"E", QDate(2010, 5, 6)}, {"V", Money::fromRaw(10000)}});
    construirAte(11);
    bd->executar("INSERT INTO CONTA (COD_CON, NOMEC_CON) VALUES (1, 'Loja')");
    bd->executar("INSERT INTO ChequeEmi (COD_CON, Cheque, Valor) VALUES (1, 55, :V)", {{"V", Money::fromRaw(50000)}});
    construirAte(27);
    bd->executar("INSERT INTO TITULO (COD_CLI, NUM_TIT, Emissao) VALUES (1, 'T-1', :E)", {{"E", QDate(2012, 7, 8)}});
    construirAte(103);
    bd->executar("INSERT INTO UsuarioMenu (COD_USU, Nome, Caption) VALUES (2, 'CadCheques', 'Cheques')");

    // A single normal run from 103 to the end, after the builds above.
    ASSERT_FALSE(atualizar().interrompido);
    const Linhas ch = bd->consultar("SELECT * FROM Cheque");
    EXPECT_EQ(ch.valor(0, "cod_sit").inteiro(), 1);                      // step 2
    EXPECT_EQ(ch.valor(0, "DT_CADASTRO").data(), QDate(2010, 5, 6));     // step 42
    EXPECT_TRUE(ch.valor(0, "percJuro").dinheiro().isZero());             // step 24
    EXPECT_FALSE(ch.valor(0, "ValorFinal").ehNulo());
    EXPECT_TRUE(ch.valor(0, "COD_USU").ehNulo()) << "no step fills it";
    EXPECT_EQ(bd->escalar("SELECT cod_sit FROM ChequeEmi").inteiro(), 1);  // step 12
    EXPECT_EQ(bd->escalar("SELECT ORDEM_CADASTRO FROM ChequeEmi").inteiro(), 1); // step 28 numbers old rows
    const Linhas tit = bd->consultar("SELECT COD_USU, DT_CADASTRO, DT_ALTERACAO FROM TITULO");
    EXPECT_EQ(tit.valor(0, 0).inteiro(), 1);                              // step 105
    EXPECT_EQ(tit.valor(0, 1).data(), QDate(2012, 7, 8));
    EXPECT_EQ(tit.valor(0, 2).data(), QDate(2012, 7, 8));
    const Linhas cli = bd->consultar("SELECT ID_CAT, TIPO FROM Cliente");
    EXPECT_EQ(cli.valor(0, 0).inteiro(), 1);                              // step 98
    EXPECT_TRUE(cli.valor(0, 1).ehNulo()) << "step 70's default serves new rows only";
    // grants written before step 104 stay visible to the users screen
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM UsuarioMenu WHERE ID_SISTEMA = 1 AND COD_USU = 2").inteiro(), 1);
}

TEST_F(Instalacao, Step24TakesTheDataModulesChargeOperator)
{
    // (stored version, the data module's JuroOperador when step 24 runs)
    const struct { int versao, juroOperador; } casos[] = {
        // Config had no JuroOperador when the data module loaded it: 0
        {22, 0},
        {23, -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.versao);
        QTemporaryDir pasta;
        // A new file, folder and ini for each case, so the two cases share nothing.
        schema::criarBancoNovo(pasta.filePath("C.her"), Senha);
        auto b = BancoDados::abrir(pasta.filePath("C.her"), Senha);
        ArqIni i(pasta.filePath("ArqIni.ini"));
        ASSERT_FALSE(schema::executarPassos(*b, i, 0, {}, c.versao).interrompido);
        b->executar("INSERT INTO Cheque (Emissao, Valor, cod_sit) VALUES (:E, :V, 1)", {{"E", QDate(2011, 1, 1)}, {"V", Money::fromRaw(990000)}});
        // Set on the fixture before the run, so step 24 receives this operator when it runs.
        juroOperador = c.juroOperador;
        ASSERT_FALSE(schema::AtualizarBd(*b, i, false, ganchos()).interrompido);
        const Linhas l = b->consultar("SELECT Operador, percJuro, PercMulta, ValorTaxa, ValorFinal, ValorJuro, ValorMulta FROM Cheque");
        EXPECT_FALSE(l.valor(0, 0).ehNulo());
        // Operador takes the preset value, 0 or -1, and is never NULL.
        EXPECT_EQ(l.valor(0, 0).inteiro(), c.juroOperador);
        // Columns 1 to 6 are money columns, which step 24 must fill with zero instead of NULL.
        for (int k = 1; k < 7; ++k) {
            EXPECT_FALSE(l.valor(0, k).ehNulo()) << l.nomes()[k].toStdString();
            EXPECT_TRUE(l.valor(0, k).dinheiro().isZero()) << l.nomes()[k].toStdString();
        }
    }
}

TEST_F(Instalacao, AFailingFollowUpUndoesItsWholeStepAndStopsTheRun)
{
    // A follow-up that breaks a reference, in a step that writes its version
    // last (2) and in one that writes it first (98): either way the step is
    // undone whole and tried again at the next start, so no row is lost.
    const struct {
        int construidoAte;
        const char *preparar, *inserir, *consertar;
        int passo;
        const char *coluna, *colunaPreenchida;
    } casos[] = {
        {1, "DELETE FROM SitCheque WHERE COD_SIT = 1", "INSERT INTO Cheque (Nome) VALUES ('x')",
         "INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (1, 'Pendente')", 2, "cod_sit", "SELECT cod_sit FROM Cheque"},
        {97, "DELETE FROM CLIENTE_CATEGORIA WHERE ID_CAT = 1", "INSERT INTO Cliente (COD_CLI, nome) VALUES (1, 'x')",
         "INSERT INTO CLIENTE_CATEGORIA (ID_CAT, NOME_CAT) VALUES (1, 'Cliente')", 98, "ID_CAT", "SELECT ID_CAT FROM Cliente"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.passo);
        QTemporaryDir pasta;
        schema::criarBancoNovo(pasta.filePath("C.her"), Senha);
        auto b = BancoDados::abrir(pasta.filePath("C.her"), Senha);
        ArqIni i(pasta.filePath("ArqIni.ini"));
        ASSERT_FALSE(schema::executarPassos(*b, i, 0, {}, c.construidoAte).interrompido);
        b->executar(c.preparar);
        b->executar(c.inserir);
        // The table that gets the step's new column, which is Cheque for step 2 and Cliente for
        // step 98.
        const QString tabela = c.passo == 2 ? "Cheque" : "Cliente";
        // Cleared so each case counts its own errors from zero.
        erros.clear();

        // Two runs in a row fail the same way. Each adds one error, and neither leaves the version
        // or the column behind.
        for (int vez = 0; vez < 2; ++vez) {
            const ResultadoAtualizacao r = schema::AtualizarBd(*b, i, false, ganchos());
            EXPECT_TRUE(r.interrompido);
            EXPECT_EQ(r.passoInterrompido, c.passo);
            ASSERT_EQ(erros.size(), vez + 1);
            EXPECT_EQ(erros.back(), r.erro);
            EXPECT_TRUE(r.erro.contains("FOREIGN KEY", Qt::CaseInsensitive)) << r.erro.toStdString();
            EXPECT_TRUE(r.erro.startsWith(QString("A atualização do banco de dados parou no passo %1").arg(c.passo))) << r.erro.toStdString();
            // Both the ini and the file stay at the build version.
            EXPECT_EQ(i.lerInteiro("Config", "Atualizacao"), c.construidoAte);
            EXPECT_EQ(b->versaoEsquema(), c.construidoAte);
            EXPECT_FALSE(b->existeColuna(tabela, c.coluna)) << "the step's structure went back with it";
        }

        // Once the referenced row is restored, the next normal run completes and fills the column
        // with 1.
        b->executar(c.consertar);
        const ResultadoAtualizacao depois = schema::AtualizarBd(*b, i, false, ganchos());
        EXPECT_FALSE(depois.interrompido) << depois.erro.toStdString();
        EXPECT_EQ(i.lerInteiro("Config", "Atualizacao"), schema::UltimoPasso);
        EXPECT_EQ(b->escalar(c.colunaPreenchida).inteiro(), 1) << "the follow-up ran with its step";
    }
}

TEST_F(Instalacao, AFailingDataModuleReloadStopsTheRun)
{
    // The hook throws at the first reload, which comes after step 18.
    aoRecarregar = [](int) { throw ErroBanco("Campo não encontrado: UsarCobranca"); };
    const ResultadoAtualizacao r = atualizar();
    EXPECT_TRUE(r.interrompido);
    EXPECT_EQ(r.passoInterrompido, 18);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].endsWith("Campo não encontrado: UsarCobranca")) << erros[0].toStdString();
    EXPECT_EQ(versao(), 18) << "the version comes before the reload";
    EXPECT_FALSE(bd->existeColuna("Cheque", "Observacao"));
}

TEST_F(Instalacao, AnIniFileThatCannotBeWrittenStopsTheRunAndTheFileKnowsWhereItStopped)
{
    // The ini points into a folder that does not exist, so writing the version fails.
    ini = std::make_unique<ArqIni>(dir.filePath("nao-existe/ArqIni.ini"));
    const ResultadoAtualizacao r = atualizar();
    EXPECT_TRUE(r.interrompido);
    EXPECT_EQ(r.passoInterrompido, 1);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("ArqIni.ini")) << erros[0].toStdString();
    // Step 1's rows and the file's version 1 are committed, but the run stops before step 2's
    // column.
    EXPECT_EQ(contar("SitCheque"), 4) << "step 1 is whole";
    EXPECT_EQ(bd->versaoEsquema(), 1);
    EXPECT_FALSE(bd->existeColuna("Cheque", "cod_sit"));

    // with a writable ini file the next start goes on from step 2
    ini = std::make_unique<ArqIni>(dir.filePath("ArqIni.ini"));
    const ResultadoAtualizacao depois = atualizar();
    EXPECT_FALSE(depois.interrompido) << depois.erro.toStdString();
    // The file recorded step 1, so the new run starts there and does not seed situations again.
    EXPECT_EQ(depois.versaoInicial, 1);
    EXPECT_EQ(versao(), schema::UltimoPasso);
    EXPECT_EQ(contar("SitCheque"), 4);
}

TEST_F(Instalacao, TheFileRecordsItsVersionAndTheIniFollowsIt)
{
    construirAte(60);
    EXPECT_EQ(bd->versaoEsquema(), 60);

    // another installation sharing the file, whose ini is behind: the file
    // wins and nothing runs twice
    ini->escreverInteiro("Config", "Atualizacao", 12);
    ResultadoAtualizacao r = atualizar();
    EXPECT_EQ(r.versaoInicial, 60);
    EXPECT_EQ(r.aplicados.front(), 61);
    EXPECT_EQ(versao(), schema::UltimoPasso);
    EXPECT_EQ(bd->versaoEsquema(), schema::UltimoPasso);

    // an ini ahead of an older file that records its version: the file wins
    ini->escreverInteiro("Config", "Atualizacao", schema::UltimoPasso);
    // The ini claims the last step while the file records 107, so only 108 runs.
    bd->gravarVersaoEsquema(107);
    r = atualizar();
    EXPECT_EQ(r.versaoInicial, 107);
    EXPECT_EQ(r.aplicados, std::vector<int>{108});
    // its last step passed over (the column is there): the file is at the last step all the same
    EXPECT_EQ(bd->versaoEsquema(), schema::UltimoPasso);
    EXPECT_EQ(versao(), schema::UltimoPasso);

    // a file of an older installation records nothing: the ini is trusted,
    // and the file records it from then on
    bd->gravarVersaoEsquema(0);
    r = atualizar();
    EXPECT_EQ(r.versaoInicial, schema::UltimoPasso);
    EXPECT_TRUE(r.aplicados.empty());
    EXPECT_EQ(bd->versaoEsquema(), schema::UltimoPasso);
}

TEST_F(Instalacao, OnlyWhatIsAlreadyThereCountsAsDone)
{
    // a structure statement failing for another reason stops the run there,
    // instead of climbing over a step that never happened
    construirAte(11);
    // Step 12 changes ChequeEmi, so it now fails on the missing table. The run stops there with
    // both versions at 11, and Bordero is never created.
    bd->executar("DROP TABLE ChequeEmi");
    const ResultadoAtualizacao r = atualizar();
    EXPECT_TRUE(r.interrompido);
    EXPECT_EQ(r.passoInterrompido, 12);
    EXPECT_EQ(versao(), 11);
    EXPECT_EQ(bd->versaoEsquema(), 11);
    EXPECT_FALSE(bd->existeTabela("Bordero"));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("ChequeEmi")) << erros[0].toStdString();
}

TEST_F(Instalacao, AnotherWorkstationHoldingTheFileDoesNotPassStepsOver)
{
    // A second connection to the same file. bd waits up to 100 for a lock.
    auto outra = BancoDados::abrir(arquivo, Senha);
    bd->definirEspera(100);
    {
        // An open transaction with a write holds the file, so step 1 cannot take it and the run
        // stops there.
        Transacao segurando(*outra);
        outra->executar("UPDATE Config SET nome = 'Loja'");
        const ResultadoAtualizacao r = atualizar();
        EXPECT_TRUE(r.interrompido);
        EXPECT_EQ(r.passoInterrompido, 1);
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros[0].contains("em uso por outra estação")) << erros[0].toStdString();
        // Committing releases the file for the checks below.
        segurando.confirmar();
    }
    // Nothing of step 1 remains, and a later run succeeds from 0.
    EXPECT_FALSE(bd->existeTabela("SitCheque"));
    EXPECT_EQ(versao(), 0);
    EXPECT_FALSE(atualizar().interrompido);
    EXPECT_EQ(contar("SitCheque"), 4);
}

TEST_F(Instalacao, DeclaredKeysCascadeAndRefuse)
{
    instalarAtualizada();
    // Inserts a cheque with the given situation and returns its new ID.
    auto novoCheque = [&](int sit) {
        bd->executar("INSERT INTO Cheque (Banco, Cheque, Emissao, Valor, cod_sit, COD_ORI) VALUES ('001', '1', :E, :V, :S, 1)",
                     {{"E", QDate(2024, 1, 2)}, {"V", Money::fromRaw(10000)}, {"S", sit}});
        return bd->ultimoIdInserido();
    };
    // a cheque takes its history and pictures with it
    const qint64 a = novoCheque(1);
    bd->executar("INSERT INTO LogCheque (ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO, DataHora) VALUES (:I, 1, 2, Now)", {{"I", a}});
    bd->executar("INSERT INTO Fotos (ID_CHEQUE, frente) VALUES (:I, :F)", {{"I", a}, {"F", QByteArray("\xff\xd8jpeg")}});
    bd->executar("DELETE FROM Cheque WHERE ID = :I", {{"I", a}});
    EXPECT_EQ(contar("LogCheque"), 0);
    EXPECT_EQ(contar("Fotos"), 0);

    // ... but not while a borderô or a remittance holds it
    const qint64 b = novoCheque(2);
    bd->executar("INSERT INTO Bordero (COD_BOR) VALUES (1)");
    bd->executar("INSERT INTO BorderoDet (COD_BOR, ID_CHEQUE) VALUES (1, :I)", {{"I", b}});
    EXPECT_THROW(bd->executar("DELETE FROM Cheque WHERE ID = :I", {{"I", b}}), ErroBanco);
    bd->executar("DELETE FROM BorderoDet");
    bd->executar("INSERT INTO Convenio (COD_CON, COD_BAN) VALUES (1, '748')");
    bd->executar("INSERT INTO REMESSA (COD_REM, COD_CON, COD_USU) VALUES (1, 1, 1)");
    bd->executar("INSERT INTO REMESSA_DET (COD_REM, ID_CHEQUE, ORDEM_REM) VALUES (1, :I, 1)", {{"I", b}});
    EXPECT_THROW(bd->executar("DELETE FROM Cheque WHERE ID = :I", {{"I", b}}), ErroBanco);
    EXPECT_EQ(contar("Cheque"), 1);

    // a situation's new code follows into cheques and history; deleting it
    // takes its cheques (with their history), unless another cheque's
    // history still names it
    const qint64 c = novoCheque(4);
    bd->executar("INSERT INTO LogCheque (ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO) VALUES (:I, 1, 4)", {{"I", c}});
    bd->executar("UPDATE SitCheque SET COD_SIT = 9 WHERE COD_SIT = 4");
    EXPECT_EQ(bd->escalar("SELECT cod_sit FROM Cheque WHERE ID = :I", {{"I", c}}).inteiro(), 9);
    EXPECT_EQ(bd->escalar("SELECT COD_SIT_DESTINO FROM LogCheque WHERE ID_CHEQUE = :I", {{"I", c}}).inteiro(), 9);
    // Deleting situation 9 removes the cheque and, through it, its log.
    bd->executar("DELETE FROM SitCheque WHERE COD_SIT = 9");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE ID = :I", {{"I", c}}).inteiro(), 0);
    EXPECT_EQ(contar("LogCheque"), 0);
    const qint64 d = novoCheque(3);
    // The log row belongs to cheque b but names situation 3 as its origin, so deleting situation 3
    // is refused and cheque d stays.
    bd->executar("INSERT INTO LogCheque (ID_CHEQUE, COD_SIT_ORIGEM, COD_SIT_DESTINO) VALUES (:I, 3, 2)", {{"I", b}});
    EXPECT_THROW(bd->executar("DELETE FROM SitCheque WHERE COD_SIT = 3"), ErroBanco);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE ID = :I", {{"I", d}}).inteiro(), 1) << "nothing was deleted";
    EXPECT_THROW(novoCheque(77), ErroBanco) << "no such situation";

    // two users cannot share a login, whatever the case
    EXPECT_THROW(bd->executar("INSERT INTO Usuario (COD_USU, NOME_USU, LOGIN_USU) VALUES (2, 'Outro', 'ADMINISTRADOR')"), ErroBanco);
    // a cargo needs its situation
    EXPECT_THROW(bd->executar("INSERT INTO CARGA (DESCRICAO) VALUES ('sem situação')"), ErroBanco);
    // A cargo with situation 0 is accepted, while one with no situation is refused.
    bd->executar("INSERT INTO CARGA (DESCRICAO, COD_SIT) VALUES ('ok', 0)");
    EXPECT_THROW(bd->executar("INSERT INTO CARGA_PEDIDO (ID_CARGA) VALUES (999)"), ErroBanco);
    EXPECT_TRUE(bd->consultar("PRAGMA foreign_key_check").vazia());
}

TEST_F(Instalacao, NewRowsTakeTheDeclaredDefaults)
{
    instalarAtualizada();
    // Taken before the inserts. Default timestamps must fall within 5 seconds of it.
    const QDateTime antes = agora();
    bd->executar("INSERT INTO LANCAMENTOS (DT_VENCIMENTO, NRO_DOCUMENTO) VALUES (:D, 'NF 1')", {{"D", QDate(2024, 5, 10)}});
    const Linhas l = bd->consultar("SELECT * FROM LANCAMENTOS");
    ASSERT_EQ(l.quantidade(), 1);
    EXPECT_EQ(l.valor(0, "ID_LANCAMENTO").inteiro(), 1);
    EXPECT_EQ(l.valor(0, "TIPO").texto(), "D");
    EXPECT_EQ(l.valor(0, "IN_PAGO").texto(), "N");
    EXPECT_EQ(l.valor(0, "ID_PGTO").inteiro(), 1);
    EXPECT_EQ(l.valor(0, "NR_PARCELA").inteiro(), 1);
    EXPECT_EQ(l.valor(0, "NR_PARCELAS").inteiro(), 1);
    EXPECT_EQ(l.valor(0, "COD_USU").inteiro(), 1);
    EXPECT_LE(std::abs(l.valor(0, "DT_CADASTRO").dataHora().secsTo(antes)), 5);
    EXPECT_LE(std::abs(l.valor(0, "DT_ALTERACAO").dataHora().secsTo(antes)), 5);
    // DT_VENCIMENTO has no default and cannot be left out.
    EXPECT_THROW(bd->executar("INSERT INTO LANCAMENTOS (NRO_DOCUMENTO) VALUES ('sem vencimento')"), ErroBanco);

    bd->executar("INSERT INTO Cliente (COD_CLI, nome) VALUES (5, 'Novo')");
    // New clients get category 1 and TIPO 0, unlike the rows that existed before step 70 (see the
    // test above).
    EXPECT_EQ(bd->escalar("SELECT ID_CAT FROM Cliente WHERE COD_CLI = 5").inteiro(), 1);
    EXPECT_EQ(bd->escalar("SELECT TIPO FROM Cliente WHERE COD_CLI = 5").inteiro(), 0);
    bd->executar("INSERT INTO Cheque (Valor) VALUES (:V)", {{"V", Money::fromRaw(1)}});
    EXPECT_LE(std::abs(bd->escalar("SELECT DT_CADASTRO FROM Cheque").dataHora().secsTo(antes)), 5);
    bd->executar("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (5, 'Depositado')");
    // A new situation's three flags default to 0.
    EXPECT_EQ(bd->escalar("SELECT IN_DEVOLVIDO + IN_LIMITE + IN_COMPENSADO FROM SitCheque WHERE COD_SIT = 5").inteiro(), 0);
    bd->executar("INSERT INTO UsuarioMenu (COD_USU, Nome) VALUES (2, 'AcBackup')");
    EXPECT_EQ(bd->escalar("SELECT ID_SISTEMA FROM UsuarioMenu").inteiro(), 1);
    bd->executar("INSERT INTO CAIXA (FECHADO) VALUES ('SIM')");
    EXPECT_EQ(bd->escalar("SELECT DATA FROM CAIXA").dataHora().date(), antes.date());
    bd->executar("INSERT INTO CONTA (COD_CON) VALUES (1)");
    bd->executar("INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (1, 10)");
    bd->executar("INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (1, 11)");
    // Each new ChequeEmi row takes the next order number, 2 after 1.
    EXPECT_EQ(bd->escalar("SELECT ORDEM_CADASTRO FROM ChequeEmi WHERE Cheque = 11").inteiro(), 2);
}

// Its time is measured by bench/bench_cheques.
TEST_F(Instalacao, TheFullUpgradeOfANewDatabaseRunsAndCanBeForced)
{
    ASSERT_FALSE(atualizar().interrompido);
    // The forced run's result is not checked here; the test fails only if it throws.
    atualizar(true);
}
