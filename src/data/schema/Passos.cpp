/*
 * Builds, once, the ordered list of numbered upgrade steps that bring a database's tables and seed
 * rows up to the current shape. CopiaServidor.h says a server copy gets its shape from these same
 * steps. Each Passo holds its number, its structure statements (one CREATE or ALTER, with a DELETE
 * before it in step 75) and a list of Acao values. Those actions are seed inserts, updates that
 * give just-added columns a value in existing rows, exactly one Versao action per step, and a
 * configuration reload in steps 18 and 107. Cheque, Cliente and Config are altered here, but no
 * step creates them. Helpers build the long seed lists from constant tables and quote their texts
 * with citado. passos() keeps the result in a function-local static, so every caller reads the
 * same vector.
 */
#include "data/schema/AtualizacaoBd.h"

namespace keva::schema {

namespace {

// Reads the literal as UTF-8, not Latin-1. The seed texts carry accented letters, such as
// 'Substituído' in step 1 and 'Aguardando Conferência' in step 68, which would be garbled under
// another encoding.
Acao sql(const char *texto) { return {Acao::Tipo::Sql, QString::fromUtf8(texto)}; }
// A Versao action carries no text. Each step's list holds exactly one, placed first in some steps
// (1, 5, 98) and after the updates in others (2, 12, 18, 104). The vector keeps the order as
// written.
Acao versao() { return {Acao::Tipo::Versao, {}}; }

// Makes an SQL string literal by doubling each single quote and wrapping the result in quotes. For
// example, O'Brien becomes 'O''Brien', and an empty text becomes ''. The seed descriptions and
// masks go into INSERT statements only through this function.
QString citado(const QString &texto)
{
    // The copy is needed because QString::replace edits its object in place, and texto is a const
    // reference.
    QString t = texto;
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The standard chart of accounts: mask, description, parent account, system
// account. All active; the level is the number of segments of the mask.
struct Conta { const char *mascara, *descricao; bool mae, sistema; };

const Conta PlanoDeContas[] = {
    {"3", "CUSTOS E DESPESAS", true, true},
    {"3.1", "DESPESAS OPERACIONAIS", true, true},
    {"3.1.01", "DESPESAS COM FUNCIONÁRIOS", true, true},
    {"3.1.01.01", "Salários", false, false},
    {"3.1.01.02", "Rescisões", false, false},
    {"3.1.01.03", "Vales", false, false},
    {"3.1.01.04", "Comissões", false, false},
    {"3.1.01.05", "Outras Despesas com Funcionários", false, false},
    {"3.1.01.06", "Pagamento de 13º Salário", false, false},
    {"3.1.01.07", "Férias", false, false},
    {"3.1.01.08", "INSS", false, false},
    {"3.1.01.09", "FGTS", false, false},
    {"3.1.02", "DESPESAS COMERCIAIS", true, true},
    {"3.1.02.01", "Telefone", false, false},
    {"3.1.02.02", "Água e Luz", false, false},
    {"3.1.02.03", "Limpeza e Conservação", false, false},
    {"3.1.02.04", "Despesas com Veículos", false, false},
    {"3.1.02.05", "Descontos de Contas a Receber", false, true},
    {"3.1.02.06", "Juros de Contas a Pagar", false, true},
    {"3.1.02.07", "Internet", false, false},
    {"3.1.02.08", "Escritório de Contabilidade", false, false},
    {"3.1.02.09", "Aluguel", false, false},
    {"3.1.02.10", "Marketing", false, false},
    {"3.1.02.11", "Gráfica", false, false},
    {"3.1.02.12", "Transporte", false, false},
    {"3.1.02.13", "Despesas com Viagem", false, false},
    {"3.1.02.14", "Correio", false, false},
    {"3.1.02.15", "ACI", false, false},
    {"3.1.03", "DESPESAS ADMINISTRATIVAS", true, true},
    {"3.1.03.01", "Material de Expediente", false, false},
    {"3.1.03.02", "Honorários", false, false},
    {"3.1.03.03", "Pró-Labore", false, false},
    {"3.1.03.04", "Cartório", false, false},
    {"3.1.04", "DESPESAS FINANCEIRAS", true, true},
    {"3.1.04.01", "Juros Pagos", false, true},
    {"3.1.04.02", "Taxas Bancárias", false, false},
    {"3.1.04.03", "Despesas Bancárias", false, false},
    {"3.1.04.04", "Juros Pagos a Fornecedores", false, false},
    {"3.1.04.05", "Multas Bancárias", false, false},
    {"3.1.04.06", "Juros Empréstimos Externos", false, false},
    {"3.1.04.07", "Despesas com Boletos", false, false},
    {"3.1.05", "DESPESAS TRIBUTÁRIAS", true, true},
    {"3.1.05.01", "IPTU", false, false},
    {"3.1.05.02", "CPMF", false, false},
    {"3.1.05.03", "IPVA", false, false},
    {"3.1.05.04", "Contribuição Sindical", false, false},
    {"3.1.06", "Outras Despesas", false, false},
    {"4", "RECEITAS", true, true},
    {"4.1", "RECEITAS OPERACIONAIS", true, true},
    {"4.1.01", "VENDAS E PRESTAÇÃO DE SERVIÇOS", true, true},
    {"4.1.01.01", "Vendas de Mercadorias a Vista", false, false},
    {"4.1.01.02", "Vendas de Mercadorias a Prazo", false, false},
    {"4.1.01.03", "Prestação de Serviços a Vista", false, false},
    {"4.1.01.04", "Outras Vendas", false, false},
    {"4.1.01.05", "Cadastro de Distribuidores", false, false},
    {"4.1.01.06", "Treinamentos", false, false},
    {"4.1.01.06.01", "Locação de Espaços", false, false},
    {"4.1.02", "OUTRAS RECEITAS", true, true},
    {"4.1.02.01", "Descontos de Contas a Pagar", false, true},
    {"4.1.02.02", "Venda de Imobilizados", false, false},
    {"4.1.02.03", "Recuperação de Despesas", false, false},
    {"4.1.02.04", "Juros de Contas a Receber", false, true},
    {"4.2", "(-) DEDUÇÕES DA RECEITA", true, true},
    {"4.2.01", "DEVOLUÇÕES E DESCONTOS", true, true},
    {"4.2.01.01", "Devoluções de Mercadorias", false, false},
    {"4.2.01.02", "Devoluções de Produtos", false, false},
    {"4.2.01.03", "Descontos Concedidos", false, false},
    {"4.2.02", "TRIBUTOS SOBRE VENDAS", true, true},
    {"4.2.02.01", "PIS", false, false},
    {"4.2.02.02", "Cofins", false, false},
    {"4.2.02.03", "Simnples Federal", false, false},
    {"4.2.02.04", "Simples Estadual", false, false},
    {"4.2.02.05", "Imposto de Renda", false, false},
    {"4.2.02.06", "Contribuição Social", false, false},
    {"4.2.02.07", "IPI", false, false},
    {"4.2.02.08", "ISS", false, false},
};

// Returns the action list of step 31: the Versao action first, then one INSERT into PLANOCONTAS
// per row of PlanoDeContas, in table order. COD_CDC is absent from the column list, since step 31
// declares it AUTOINCREMENT. Every account is inserted with ATIVO_CDC True.
std::vector<Acao> planoDeContas()
{
    std::vector<Acao> r{versao()};
    for (const Conta &c : PlanoDeContas) {
        // The mask is used twice: quoted as MASC_CDC and scanned for dots to derive NIVEL_CDC.
        const QString mascara = QString::fromUtf8(c.mascara);
        r.push_back({Acao::Tipo::Sql,
                     QStringLiteral("INSERT INTO PLANOCONTAS (MASC_CDC, DESC_CDC, CONTAMAE, CONTASISTEMA, ATIVO_CDC, NIVEL_CDC) "
                                    "VALUES (%1, %2, %3, %4, True, %5)")
                         .arg(citado(mascara), citado(QString::fromUtf8(c.descricao)),
                              QLatin1String(c.mae ? "True" : "False"), QLatin1String(c.sistema ? "True" : "False"))
                         .arg(mascara.count(u'.') + 1)});
    }
    return r;
}

// The position in this array is the payment form's code. The first entry gets ID_PGTO 1 and each
// later one gets the next number.
const char *const FormasPagamento[] = {
    "----", "Dinheiro", "Cheque", "Boleto Bancário", "Transfererência Bancária",
    "Promissória", "Cartão de Crédito", "Débito Automático",
};

// Returns the action list of step 99: the Versao action, then one INSERT into CONTAS_FORMA_PGTO
// per name. Codes are given explicitly, since step 99 declares ID_PGTO as a plain Integer key.
std::vector<Acao> formasPagamento()
{
    std::vector<Acao> r{versao()};
    // Starts at zero so that the pre-increment below gives the first name code 1. "----" becomes
    // 1, "Cheque" 3 and "Débito Automático" 8. Step 100's LANCAMENTOS.ID_PGTO DEFAULT 1 therefore
    // points at the "----" row.
    int codigo = 0;
    for (const char *nome : FormasPagamento)
        r.push_back({Acao::Tipo::Sql, QStringLiteral("INSERT INTO CONTAS_FORMA_PGTO (ID_PGTO, NOME_PGTO) VALUES (%1, %2)")
                                          .arg(++codigo).arg(citado(QString::fromUtf8(nome)))});
    return r;
}

// Appends the steps in ascending number. Numbers 9, 25 and 26 have no step, so the numbers are not
// contiguous. Every foreign key declared in a step names a table created or altered by a
// lower-numbered step (or Cheque or Cliente, which no step creates). The order of push_back calls
// is the order of the returned vector.
std::vector<Passo> montarPassos()
{
    // The shared action list of the many steps that only record their version. passo takes its
    // actions by value, so each step gets its own copy of this vector.
    const std::vector<Acao> soVersao{versao()};
    // Wraps a single structure statement. Step 75, which needs two statements, builds its Passo
    // directly instead.
    auto passo = [](int n, const char *estrutura, std::vector<Acao> acoes) {
        return Passo{n, {QString::fromUtf8(estrutura)}, std::move(acoes)};
    };
    // Seed actions for the situation tables of steps 90 and 91. Each table has ID and DS columns
    // and gets the Versao action, then rows 0 'Pendente', 1 'OK' and 2 'Problema'. The name is
    // pasted into the statement, so it must be one of the literal table names passed below.
    const auto sitPadrao = [](const char *tabela) {
        const QString t = QString::fromLatin1(tabela);
        return std::vector<Acao>{
            versao(),
            {Acao::Tipo::Sql, QStringLiteral("INSERT INTO %1 (ID, DS) VALUES (0, 'Pendente')").arg(t)},
            {Acao::Tipo::Sql, QStringLiteral("INSERT INTO %1 (ID, DS) VALUES (1, 'OK')").arg(t)},
            {Acao::Tipo::Sql, QStringLiteral("INSERT INTO %1 (ID, DS) VALUES (2, 'Problema')").arg(t)},
        };
    };

    std::vector<Passo> p;
    // Seeds the cheque situations 1 to 4. Later steps depend on these codes. Steps 2 and 12 give
    // existing cheques code 1. Step 106 flags codes 1, 2 and 3.
    p.push_back(passo(1, "CREATE TABLE SitCheque (COD_SIT Integer, DESC_SIT Text(50), CONSTRAINT PkSitCheque PRIMARY KEY (COD_SIT))",
                      {versao(),
                       sql("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (1, 'Pendente')"),
                       sql("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (2, 'Recebido')"),
                       sql("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (3, 'Devolvido')"),
                       sql("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (4, 'Substituído')")}));
    // Existing cheques have a null cod_sit once the column is added. The update gives them 1, the
    // 'Pendente' row of step 1, so every cheque refers to a situation that exists.
    p.push_back(passo(2, "ALTER TABLE Cheque ADD cod_sit Integer, CONSTRAINT FKSituacao FOREIGN KEY (cod_sit) REFERENCES SitCheque (COD_SIT) "
                         "ON UPDATE CASCADE ON DELETE CASCADE",
                      {sql(" UPDATE CHEQUE SET COD_SIT = 1 where cod_sit is null "), versao()}));
    p.push_back(passo(3, "ALTER TABLE Cheque ADD CPF text(14)", soVersao));
    p.push_back(passo(4, "ALTER TABLE Cheque ADD CNPJ text(18)", soVersao));
    // Seeds origin 1. Cheques, bills, expenses and the log refer to Origem by COD_ORI from steps
    // 6, 8, 27 and 100 on.
    p.push_back(passo(5, "CREATE TABLE Origem (COD_ORI Integer, DESC_ORI Text(50), OBS_ORI Text(240), CONSTRAINT PkOrigem PRIMARY KEY (COD_ORI))",
                      {versao(), sql("INSERT INTO Origem (COD_ORI, DESC_ORI, OBS_ORI) VALUES (1, 'Origem', 'Cadastro Padrão, pode ser alterado ')")}));
    p.push_back(passo(6, "ALTER TABLE Cheque ADD COD_ORI Integer, CONSTRAINT FKOrigem FOREIGN KEY (COD_ORI) REFERENCES Origem (COD_ORI) ON UPDATE CASCADE",
                      soVersao));
    p.push_back(passo(7, "ALTER TABLE Cheque ADD DataDeposito Date", soVersao));
    // ID_LOG is AUTOINCREMENT, so a history row needs no code chosen by the caller. The key to
    // Cheque (ID) is declared ON DELETE CASCADE, tying each history row to its cheque.
    // IX_LogCheque_Cheque in Indices.cpp covers ID_CHEQUE.
    p.push_back(passo(8, "CREATE TABLE LogCheque (ID_LOG AUTOINCREMENT, Destino Text(200), DataDeposito Date, DataHora Date, "
                         "COD_SIT_ORIGEM Integer, COD_SIT_DESTINO Integer, ID_CHEQUE Integer, COD_ORI Integer, "
                         "CONSTRAINT PkLogCheque PRIMARY KEY (ID_LOG), "
                         "CONSTRAINT FKLOGOrigem FOREIGN KEY (COD_ORI) REFERENCES Origem (COD_ORI) ON UPDATE CASCADE, "
                         "CONSTRAINT FKLOGSituacaoOrigem FOREIGN KEY (COD_SIT_ORIGEM) REFERENCES SitCheque (COD_SIT) ON UPDATE CASCADE, "
                         "CONSTRAINT FKLOGSituacaoDestino FOREIGN KEY (COD_SIT_DESTINO) REFERENCES SitCheque (COD_SIT) ON UPDATE CASCADE, "
                         "CONSTRAINT FKLOGIDCheque FOREIGN KEY (ID_CHEQUE) REFERENCES Cheque (ID) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    p.push_back(passo(10, "CREATE TABLE CONTA (COD_CON INTEGER, NOMEC_CON Text(200), AGENCIA_CON Text(10), CONTA_CON Text(30), "
                          "NOMEBAN_CON Text(200), CONSTRAINT PkConta PRIMARY KEY (COD_CON))",
                      soVersao));
    // The key (COD_CON, Cheque) lets each account hold a given issued-cheque number only once.
    // Step 28 later adds the ORDEM_CADASTRO column, which IX_ChequeEmi_Ordem pairs with COD_CON.
    p.push_back(passo(11, "CREATE TABLE ChequeEmi (COD_CON INTEGER, Cheque Integer, Destino Text(200), Emissao Date, Vencimento Date, Valor money, "
                          "CONSTRAINT FKContaChequeEmitido FOREIGN KEY (COD_CON) REFERENCES Conta (COD_CON) ON UPDATE CASCADE, "
                          "CONSTRAINT PkChaveCheque PRIMARY KEY (COD_CON, Cheque))",
                      soVersao));
    // Same pattern as step 2, for issued cheques: rows that predate the new cod_sit column get
    // situation 1.
    p.push_back(passo(12, "ALTER TABLE ChequeEmi ADD DataDeposito Date, cod_sit Integer, "
                          "CONSTRAINT FKSituacaoCEmitido FOREIGN KEY (cod_sit) REFERENCES SitCheque (COD_SIT) ON UPDATE CASCADE",
                      {sql(" UPDATE ChequeEmi SET COD_SIT = 1 where cod_sit is null "), versao()}));
    p.push_back(passo(13, "CREATE TABLE Bordero (COD_BOR INTEGER, DESC_BOR Text(200), tac Integer, NCheque Integer, ValorTotal money, "
                          "Cidade Text(200), Agencia Text(6), Operacao Text(10), Cedente Text(20), CedenteDV Text(5), Carteira Text(20), "
                          "Titulo Text(20), Devedor Text(200), Responsavel Text(200), CNPJ Text(250), "
                          "T06M money, T06A money, T31M money, T31A money, T61M money, T61A money, T91M money, T91A money, "
                          "T121M money, T121A money, DtMov Date, CONSTRAINT PkBordero PRIMARY KEY (COD_BOR))",
                      soVersao));
    p.push_back(passo(14, "CREATE TABLE BorderoDet (COD_BOR INTEGER, ID_CHEQUE Integer, "
                          "CONSTRAINT FKBordero FOREIGN KEY (COD_BOR) REFERENCES Bordero (COD_BOR) ON UPDATE CASCADE, "
                          "CONSTRAINT FKBorderoCheque FOREIGN KEY (ID_CHEQUE) REFERENCES Cheque (ID) ON UPDATE CASCADE, "
                          "CONSTRAINT PkBorderDet PRIMARY KEY (COD_BOR, ID_CHEQUE))",
                      soVersao));
    // LOGIN_USU is unique, so two users cannot share a login. The seed creates user 1,
    // 'Administrador', with all eight permission columns set to 1 and no password value. Steps 100
    // and 105 default COD_USU to 1, which points at this user.
    p.push_back(passo(15, "CREATE TABLE Usuario (COD_USU INTEGER, NOME_USU TEXT(200), LOGIN_USU TEXT(200), SENHA_USU TEXT(200), "
                          "CLII_USU integer, CLIA_USU integer, CLID_USU integer, CHEI_USU integer, CHEA_USU integer, CHED_USU integer, "
                          "CLIS_USU integer, CHES_USU integer, CONSTRAINT PkUsuario PRIMARY KEY (COD_USU), "
                          "CONSTRAINT UnLoginUsuario UNIQUE (LOGIN_USU))",
                      {versao(),
                       sql("INSERT INTO Usuario (COD_USU, NOME_USU, LOGIN_USU, CLII_USU, CLIA_USU, CLID_USU, CHEI_USU, CHEA_USU, CHED_USU, "
                           "CLIS_USU, CHES_USU) VALUES (1, 'Administrador', 'Administrador', 1, 1, 1, 1, 1, 1, 1, 1)")}));
    // Rows written before step 104 hold a null ID_SISTEMA; see step 104.
    p.push_back(passo(16, "CREATE TABLE UsuarioMenu (COD_USU INTEGER, Nome TEXT(200), Caption TEXT(200))", soVersao));
    // Steps 17, 65 and 108 change an existing column's type with "alter" rather than adding a
    // column.
    p.push_back(passo(17, " ALTER TABLE Cliente alter obs longtext ", soVersao));
    // The update gives the new Config columns their starting values before the Versao action. The
    // RecarregarConfig action comes last, after the columns hold those values.
    p.push_back(passo(18, "ALTER TABLE Config ADD textCliente text(50), UsarCobranca Integer, PercMulta money, PercJuroMes money, CampoJuro text(50)",
                      {sql(" UPDATE Config SET textCliente = 'Cliente', UsarCobranca = 0, PercMulta = 0, PercJuroMes = 0, CampoJuro = 'Vencimento' "),
                       versao(), {Acao::Tipo::RecarregarConfig, {}}}));
    p.push_back(passo(19, "ALTER TABLE Cheque ADD Observacao text(250), Contrato text(200), ProximaCobranca Date", soVersao));
    p.push_back(passo(20, "ALTER TABLE Cliente ADD Bairro Text(250), TrabalhoEmpresa Text(200), Residencial Text(100), "
                          "Ref1Nome Text(200), Ref1Fone Text(100), Ref2Nome Text(200), Ref2Fone Text(100), Ref3Nome Text(200), Ref3Fone Text(100)",
                      soVersao));
    p.push_back(passo(21, "ALTER TABLE Config ADD Imagem Image", soVersao));
    p.push_back(passo(22, "ALTER TABLE CHEQUEEMI ADD COD_FOR INT, CONSTRAINT FKChequeEmiFornecedor FOREIGN KEY (COD_FOR) REFERENCES CLIENTE (COD_CLI)",
                      soVersao));
    p.push_back(passo(23, "ALTER TABLE Config ADD UsuarioPodeAlterarJuro INT, JuroOperador Money, ValorTaxa Money", soVersao));
    // The update's text names the :Operador placeholder, so it is a SqlComOperador action, not a
    // plain sql() one. The WHERE on a null percJuro limits it to rows that existed before the
    // columns were added.
    p.push_back(passo(24, "ALTER TABLE CHEQUE ADD percJuro Money, PercMulta Money, ValorTaxa Money, Operador INT, "
                          "ValorFinal Money, ValorJuro Money, ValorMulta Money",
                      {{Acao::Tipo::SqlComOperador,
                        QStringLiteral(" UPDATE CHEQUE SET percJuro = 0, PercMulta = 0, ValorTaxa = 0, Operador = :Operador, "
                                       "ValorFinal = 0, ValorJuro = 0, ValorMulta = 0 WHERE percJuro is null ")},
                       versao()}));
    // NUM_TIT is NOT NULL, so every bill has a number. IX_Titulo_Numero in Indices.cpp searches
    // bills by this column across clients. The situation, client and origin keys reuse SITCHEQUE,
    // CLIENTE and ORIGEM.
    p.push_back(passo(27, "CREATE TABLE TITULO (ID_TIT AUTOINCREMENT, COD_CLI INT, COD_SIT INT, COD_ORI INT, NUM_TIT TEXT(100) NOT NULL, "
                          "Emissao DATE, Vencimento DATE, DataDeposito DATE, Valor MONEY, Nome TEXT(200), Destino TEXT(200), "
                          "CPF TEXT(14), CNPJ TEXT(18), Observacao TEXT(250), Contrato TEXT(200), ProximaCobranca DATE, "
                          "percJuro Money, PercMulta Money, ValorTaxa Money, Operador INT, ValorFinal Money, ValorJuro Money, ValorMulta Money, "
                          "CONSTRAINT PkTitulo PRIMARY KEY (ID_TIT), "
                          "CONSTRAINT FKTituloCliente FOREIGN KEY (COD_CLI) REFERENCES CLIENTE (COD_CLI), "
                          "CONSTRAINT FKTituloSituacao FOREIGN KEY (COD_SIT) REFERENCES SITCHEQUE (COD_SIT), "
                          "CONSTRAINT FKTituloOrigem FOREIGN KEY (COD_ORI) REFERENCES ORIGEM (COD_ORI))",
                      soVersao));
    // Adds an AUTOINCREMENT column to a table that already exists, giving issued cheques a
    // registration order. IX_ChequeEmi_Ordem uses this order, per its comment in Indices.cpp, to
    // find an account's next number.
    p.push_back(passo(28, "ALTER TABLE CHEQUEEMI ADD ORDEM_CADASTRO AUTOINCREMENT, NRO_PARCELA INT, TOTAL_PARCELAS INT", soVersao));
    // Seeds two cash registers, 1 'Caixa' and 2 'Conta Corrente Banco', both with a zero opening
    // balance. MOVCONTAS.COD_CAIXA in step 32 refers to these codes.
    p.push_back(passo(29, "CREATE TABLE MOV_CAIXA (COD_CAIXA int, DESC_CAIXA TEXT(250) NOT NULL, SALDO_INICIAL_CAIXA MONEY DEFAULT 0, "
                          "OBS_CAIXA TEXT(250), CONSTRAINT PkMovCaixa PRIMARY KEY (COD_CAIXA))",
                      {versao(),
                       sql("INSERT INTO MOV_CAIXA (COD_CAIXA, DESC_CAIXA, SALDO_INICIAL_CAIXA) VALUES (1, 'Caixa', 0)"),
                       sql("INSERT INTO MOV_CAIXA (COD_CAIXA, DESC_CAIXA, SALDO_INICIAL_CAIXA) VALUES (2, 'Conta Corrente Banco', 0)")}));
    // Movement types 0 (transfer), 1 (income) and 2 (expense). MOVCONTAS.COD_TMOV refers to them.
    p.push_back(passo(30, "CREATE TABLE MOV_TIPO (COD_TMOV int, DESC_TMOV TEXT(250) NOT NULL, CONSTRAINT PkMovTipo PRIMARY KEY (COD_TMOV))",
                      {versao(),
                       sql("INSERT INTO MOV_TIPO (COD_TMOV, DESC_TMOV) VALUES (0, 'Transferência entre Contas')"),
                       sql("INSERT INTO MOV_TIPO (COD_TMOV, DESC_TMOV) VALUES (1, 'Receitas')"),
                       sql("INSERT INTO MOV_TIPO (COD_TMOV, DESC_TMOV) VALUES (2, 'Despesas')")}));
    // The chart of accounts is seeded with the table's own step, so NIVEL_CDC and MASC_CDC, both
    // NOT NULL, get a value in every seeded row.
    p.push_back(passo(31, "CREATE TABLE PLANOCONTAS (COD_CDC AUTOINCREMENT, MASC_CDC TEXT(20) NOT NULL, DESC_CDC TEXT(250) NOT NULL, "
                          "CODCONTABIL TEXT(30), CONTAMAE BIT, CONTASISTEMA BIT, ATIVO_CDC BIT, NIVEL_CDC INT NOT NULL, "
                          "CONSTRAINT PkPlanoContas PRIMARY KEY (COD_CDC))",
                      planoDeContas()));
    // Its keys point at PLANOCONTAS (step 31), MOV_TIPO (30), MOV_CAIXA (29) and USUARIO (15),
    // each created by a lower number. Putting this step before any of those would leave a key
    // naming a missing table.
    p.push_back(passo(32, "CREATE TABLE MOVCONTAS (ID_MOVCONTAS AUTOINCREMENT, ID_PLANOCONTAS INT, COD_TMOV INT, COD_CAIXA INT, COD_USU INT, "
                          "HISTORICO CHAR(250), NRODOCUMENTO CHAR(250), VLRENTRADA money, VLRSAIDA money, VINCULADO bit, Obs text(250), "
                          "COD_ORI INT, DTACONTA date, Dthora datetime, CONSTRAINT PkMovContas PRIMARY KEY (ID_MOVCONTAS), "
                          "CONSTRAINT FKMovContasPlano FOREIGN KEY (ID_PLANOCONTAS) REFERENCES PLANOCONTAS (COD_CDC), "
                          "CONSTRAINT FKMovContasTipo FOREIGN KEY (COD_TMOV) REFERENCES MOV_TIPO (COD_TMOV), "
                          "CONSTRAINT FKMovContasCaixa FOREIGN KEY (COD_CAIXA) REFERENCES MOV_CAIXA (COD_CAIXA), "
                          "CONSTRAINT FKMovContasUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU))",
                      soVersao));
    p.push_back(passo(33, "ALTER TABLE MOV_CAIXA ADD NUM_CONTA TEXT(100)", soVersao));
    // Unlike steps 18 and 107, which also add Config columns, this one has no RecarregarConfig
    // action.
    p.push_back(passo(34, "ALTER TABLE Config ADD UsarAssis INT, UsarRemessa INT",
                      {sql(" UPDATE Config SET UsarAssis = 1, UsarRemessa = 0 "), versao()}));
    p.push_back(passo(35, "ALTER TABLE Cheque ADD FCMC7 TEXT(50), FComp TEXT(3), FTipificacao TEXT(1), FDvCCT TEXT(1), FDvBcoAg TEXT(1), FDvCMC7 TEXT(1)",
                      soVersao));
    p.push_back(passo(36, "CREATE TABLE Convenio (COD_CON Integer, COD_BAN Text(3), NOME Text(200), AGENCIA INTEGER, AGENCIADV TEXT(1), "
                          "CONTA INTEGER, CONTADV TEXT(1), CONSTRAINT PkConvenio PRIMARY KEY (COD_CON))",
                      soVersao));
    // Refers to Convenio from step 36 and USUARIO from step 15. REMESSA_DET in step 38 then refers
    // back to REMESSA.
    p.push_back(passo(37, "CREATE TABLE REMESSA (COD_REM Integer, COD_CON Integer, COD_USU INTEGER, DATA_MOV DATE, DATA_CAD DATETIME, "
                          "CONSTRAINT PkRemessa PRIMARY KEY (COD_REM), "
                          "CONSTRAINT FKRemessaConvenio FOREIGN KEY (COD_CON) REFERENCES Convenio (COD_CON), "
                          "CONSTRAINT FKRemessaUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU))",
                      soVersao));
    // The key (COD_REM, ORDEM_REM) orders a batch's cheques. A cheque can appear in more than one
    // batch, since ID_CHEQUE is not part of the key.
    p.push_back(passo(38, "CREATE TABLE REMESSA_DET (COD_REM Integer, ID_CHEQUE Integer, ORDEM_REM Integer, DATA_CAD DATETIME, "
                          "CONSTRAINT FKRemessaDetRemessa FOREIGN KEY (COD_REM) REFERENCES REMESSA (COD_REM), "
                          "CONSTRAINT FKRemessaDetCheque FOREIGN KEY (ID_CHEQUE) REFERENCES CHEQUE (ID), "
                          "CONSTRAINT PkRemessaDet PRIMARY KEY (COD_REM, ORDEM_REM))",
                      soVersao));
    p.push_back(passo(39, "ALTER TABLE Config ADD UsarContrato INT, UsarProximaCobranca INT",
                      {sql(" UPDATE Config SET UsarContrato = 0, UsarProximaCobranca = 0 "), versao()}));
    p.push_back(passo(40, "ALTER TABLE Cliente ADD UF Text(2), CEP Text(14), CPF_CLI Text(20), Conjuge Text(100), ConjugeFone Text(50), "
                          "ConjugeTrabalho Text(100), EnderecoTrabalho Text(200), Salario Money, ContaDesde Text(10)",
                      soVersao));
    // ID_CHEQUE is the key, so a cheque has at most one row of front and back images. The cascade
    // ties the images to their cheque.
    p.push_back(passo(41, "CREATE TABLE Fotos (ID_CHEQUE integer, data date, frente image, verso image, "
                          "CONSTRAINT PrimaryKeyFoto PRIMARY KEY (ID_CHEQUE), "
                          "CONSTRAINT FKChequeFoto FOREIGN KEY (ID_CHEQUE) REFERENCES CHEQUE (ID) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    // Existing cheques get their registration and change dates from Emissao. The DEFAULT NOW only
    // covers rows inserted afterwards.
    p.push_back(passo(42, "ALTER TABLE Cheque ADD LOCAL_EXPORTADO TEXT(50), DT_CADASTRO DATE DEFAULT NOW, DT_ALTERACAO DATE DEFAULT NOW",
                      {sql(" UPDATE Cheque SET DT_CADASTRO = Emissao, DT_ALTERACAO = Emissao "), versao()}));
    p.push_back(passo(43, "ALTER TABLE Config ADD LOCAL_EXPORTADO text(50)", soVersao));
    p.push_back(passo(44, "ALTER TABLE LogCheque ADD COD_USU INT, CONSTRAINT FKLogChequeUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU)",
                      soVersao));
    p.push_back(passo(45, "ALTER TABLE CHEQUE ADD COD_USU INT, CONSTRAINT FKChequeUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU)",
                      soVersao));
    p.push_back(passo(46, "ALTER TABLE Cliente ADD LIMITE MONEY", soVersao));
    p.push_back(passo(47, "CREATE TABLE CAIXA (DATA DATE DEFAULT NOW, FECHADO Text(3), HORA_REABRIU TIME, COD_USU INT, COD_USU_REABRIU INT, "
                          "CONSTRAINT FKCaixaUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU), "
                          "CONSTRAINT FKCaixaUsuarioReabriu FOREIGN KEY (COD_USU_REABRIU) REFERENCES USUARIO (COD_USU))",
                      soVersao));
    p.push_back(passo(48, "ALTER TABLE Cliente ADD ID_LEGADO INTEGER", soVersao));

    // The other product line's tables: one file can serve both.
    p.push_back(passo(49, "CREATE TABLE PEDIDO (ID_PEDIDO INTEGER, ID_CLIENTE INTEGER, STATUS INTEGER, DATA DATE, NUMERO INTEGER, "
                          "DESCONTO MONEY, ID_VENDEDOR INTEGER, ID_CONDPAG INTEGER, OBSERVACAO TEXT(200), ACRESCIMO MONEY, VALETROCA MONEY, "
                          "TABELA_PRECO INTEGER, ENDERECO TEXT(200), SIT_ENTREGA INTEGER, ID_MODELPEDIDO INTEGER, SIT_RECEBIMENTO INTEGER, "
                          "NUMEXTRA TEXT(200), ID_MOEDA INTEGER, CREATEAT DATE, UPDATEAT DATE, CLASSNAME TEXT(200), ID_ALMOXARIFADO INTEGER, "
                          "NUMERO_NF TEXT(100), CONSTRAINT PkPedido PRIMARY KEY (ID_PEDIDO), "
                          "CONSTRAINT FKPedidoCliente FOREIGN KEY (ID_CLIENTE) REFERENCES CLIENTE (COD_CLI) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    // Both keys cascade on delete, so the link row goes with either its order or its cheque.
    // IX_PedidoCheque_Cheque in Indices.cpp covers ID_CHEQUE for the check made when a cheque is
    // deleted.
    p.push_back(passo(50, "CREATE TABLE PEDIDO_CHEQUE (ID_PEDIDO INTEGER, ID_CHEQUE INTEGER, CONSTRAINT PkPedidoCheque PRIMARY KEY (ID_PEDIDO, ID_CHEQUE), "
                          "CONSTRAINT FKPedidoChequeCheque FOREIGN KEY (ID_CHEQUE) REFERENCES CHEQUE (ID) ON UPDATE CASCADE ON DELETE CASCADE, "
                          "CONSTRAINT FKPedidoChequePedido FOREIGN KEY (ID_PEDIDO) REFERENCES PEDIDO (ID_PEDIDO) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    p.push_back(passo(51, "CREATE TABLE PRODUTO (ID INTEGER, CODIGO TEXT(50), DESCRICAO TEXT(200), CONSTRAINT PkProduto PRIMARY KEY (ID))", soVersao));
    p.push_back(passo(52, "CREATE TABLE PEDIDO_ITENS (ID INTEGER, ID_PEDIDO INTEGER, ID_PRODUTO INTEGER, QUANTIDADE INTEGER, "
                          "CONSTRAINT PkPedidoItens PRIMARY KEY (ID), "
                          "CONSTRAINT FKPedidoItensProduto FOREIGN KEY (ID_PRODUTO) REFERENCES PRODUTO (ID) ON UPDATE CASCADE ON DELETE CASCADE, "
                          "CONSTRAINT FKPedidoItensPedido FOREIGN KEY (ID_PEDIDO) REFERENCES PEDIDO (ID_PEDIDO) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    p.push_back(passo(53, "CREATE TABLE PEDIDO_ENT (ID INTEGER NOT NULL, NUMERO INTEGER, DATA DATE, STATUS INTEGER, ID_EMPRESA INTEGER, "
                          "ID_CLIENTE INTEGER, ID_COLABORADOR INTEGER, ID_CONDPAG INTEGER, PREVISAO DATE, CONCLUSAO DATE, ENTREGA DATE, "
                          "DESCONTO MONEY, OBSERVACAO TEXT(250), HISTORICO TEXT(100), SIT_ENTREGA INTEGER, ENDERECO TEXT(25), "
                          "SIT_RECEBIMENTO INTEGER, UPDATEAT DATE, CREATEAT DATE, CLASSNAME TEXT(100), ID_ALMOXARIFADO INTEGER, "
                          "CONSTRAINT PkPedidoEnt PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(54, "CREATE TABLE PED_ENT_ITENS (ID INTEGER, ID_PEDIDO INTEGER, ID_PRODUTO INTEGER, QUANTIDADE INTEGER, "
                          "CONSTRAINT PkPedEntItens PRIMARY KEY (ID), "
                          "CONSTRAINT FKPedEntItensPedido FOREIGN KEY (ID_PEDIDO) REFERENCES PEDIDO_ENT (ID) ON UPDATE CASCADE ON DELETE CASCADE, "
                          "CONSTRAINT FKPedEntItensProduto FOREIGN KEY (ID_PRODUTO) REFERENCES PRODUTO (ID) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    p.push_back(passo(55, "CREATE TABLE CONTA_VELMOR (ID INTEGER, NOME TEXT(200), INATIVO INTEGER, CONSTRAINT PkContaVelmor PRIMARY KEY (ID))",
                      soVersao));
    // Links a cheque situation to a CONTA_VELMOR row from step 55, the step just before it.
    p.push_back(passo(56, "ALTER TABLE SitCheque ADD ID_CONTA integer, CONSTRAINT FKSitChequeConta FOREIGN KEY (ID_CONTA) REFERENCES CONTA_VELMOR (ID)",
                      soVersao));
    // ID_INTERNO is the table's own AUTOINCREMENT key. ID and ID_CHEQUE are plain integers. Step
    // 59 adds COD_OPERACAO, which IX_MovConta_Operacao covers.
    p.push_back(passo(57, "CREATE TABLE MOVCONTA (ID_INTERNO AUTOINCREMENT, ID_CHEQUE INTEGER, COD_USU INTEGER, ID INTEGER, ID_CONTA INTEGER, "
                          "TIPO INTEGER, HISTORICO TEXT(100), ID_PLANCONTA INTEGER, ID_CCUSTO INTEGER, STATUS INTEGER, ID_CLIENTE INTEGER, "
                          "FAVORECIDO TEXT(100), NUMERO TEXT(20), DATA DATE, VALOR MONEY, ID_PLANODEMON INTEGER, GROUPED INTEGER, "
                          "ID_CONTA_FROM INTEGER, ID_MOVCONTA INTEGER, ID_RECIBO INTEGER, AUTENTICACAO TEXT(100), COMPENSACAO DATE, "
                          "OBSERVACOES TEXT(200), COMPETENCIA DATE, COTACAO MONEY, CREATEAT DATE, UPDATEAT DATE, CLASSNAME TEXT(100), "
                          "ID_ORIGEM INTEGER, TRANSFERENCIA INTEGER, CONSTRAINT PkMovConta PRIMARY KEY (ID_INTERNO))",
                      soVersao));
    // Adds the operation number that IX_LogCheque_Operacao in Indices.cpp covers, used for the
    // next operation number of the history.
    p.push_back(passo(58, " ALTER TABLE LogCheque ADD COD_OPERACAO INTEGER; ", soVersao));
    p.push_back(passo(59, "ALTER TABLE MOVCONTA ADD COD_OPERACAO INTEGER", soVersao));
    p.push_back(passo(60, "CREATE TABLE FATURA_ENT (ID INTEGER NOT NULL, ID_EMPRESA INTEGER, ID_PEDIDO INTEGER, TIPO INTEGER, STATUS INTEGER, "
                          "DATA DATE, DATA_SAIDA DATE, HORA_SAIDA DATE, NUMERO INTEGER, NUMERO_NF INTEGER, ID_CLIENTE INTEGER, "
                          "DESCONTO MONEY, ID_COLABORADOR INTEGER, OBSERVACAO TEXT(250), CONSTRAINT PkFaturaEnt PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(61, "CREATE TABLE FAT_ENT_ITENS (ID INTEGER, ID_FATURA_ENT INTEGER, ID_PRODUTO INTEGER, QUANTIDADE INTEGER, "
                          "CONSTRAINT PkFatEntItens PRIMARY KEY (ID), "
                          "CONSTRAINT FKFatEntItensProduto FOREIGN KEY (ID_PRODUTO) REFERENCES PRODUTO (ID) ON UPDATE CASCADE ON DELETE CASCADE)",
                      soVersao));
    p.push_back(passo(62, "CREATE TABLE CATPRODUTO (ID INTEGER, DESCRICAO TEXT(50), CONSTRAINT PkCatProduto PRIMARY KEY (ID))", soVersao));
    p.push_back(passo(63, "ALTER TABLE PRODUTO ADD ID_CATEGORIA INTEGER, CONSTRAINT FKPRODUTO_CATEGERIA FOREIGN KEY (ID_CATEGORIA) REFERENCES CATPRODUTO (ID)",
                      soVersao));
    p.push_back(passo(64, "CREATE TABLE ETIQUETA (ID AUTOINCREMENT, STATUS INTEGER, ID_PRODUTO INTEGER, ID_FATURA_ENT_ITEM INTEGER, "
                          "ID_PEDIDO_ITEM INTEGER, COD_USU_CAD INTEGER, COD_USU_ALT INTEGER, DATA_CAD DATE, DATA_ALT DATE, "
                          "DATA_IMPRESSAO DATE, OBSERVACOES TEXT(100), CONSTRAINT PkEtiqueta PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(65, " ALTER TABLE Cliente alter nome text(250) ", soVersao));
    p.push_back(passo(66, "CREATE TABLE CARGA (ID AUTOINCREMENT, DESCRICAO TEXT(250), COD_USU_CAD INTEGER, DATA_CAD DATE, "
                          "CONSTRAINT PkCarga PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(67, "CREATE TABLE CARGA_PEDIDO (ID AUTOINCREMENT, ORDEM INTEGER, ID_CARGA INTEGER, ID_PEDIDO INTEGER, COD_USU_CAD INTEGER, "
                          "DATA_CAD DATE, CONSTRAINT PkCargaPedido PRIMARY KEY (ID))",
                      soVersao));
    // Seeds load situations 0, 1, 3 and 4 with today's date, and puts the Versao action after the
    // inserts. Step 69 then makes CARGA.COD_SIT point at this table.
    p.push_back(passo(68, "CREATE TABLE CARGA_SIT (COD_SIT INTEGER, DS_SIT TEXT(100), DATA_CAD DATE, CONSTRAINT PkCargaSit PRIMARY KEY (COD_SIT))",
                      {sql("INSERT INTO CARGA_SIT (COD_SIT, DS_SIT, DATA_CAD) VALUES (0, 'Em Montagem', date())"),
                       sql("INSERT INTO CARGA_SIT (COD_SIT, DS_SIT, DATA_CAD) VALUES (1, 'Aguardando Conferência', date())"),
                       sql("INSERT INTO CARGA_SIT (COD_SIT, DS_SIT, DATA_CAD) VALUES (3, 'Aguardando Lançamentos de Cheques', date())"),
                       sql("INSERT INTO CARGA_SIT (COD_SIT, DS_SIT, DATA_CAD) VALUES (4, 'Concluída', date())"),
                       versao()}));
    p.push_back(passo(69, "ALTER TABLE CARGA ADD COD_SIT INTEGER NOT NULL, CONSTRAINT FKCARGA_SITUACAO FOREIGN KEY (COD_SIT) REFERENCES CARGA_SIT (COD_SIT)",
                      soVersao));
    p.push_back(passo(70, "ALTER TABLE CLIENTE ADD TIPO INTEGER DEFAULT 0", soVersao));
    p.push_back(passo(71, "ALTER TABLE CARGA_PEDIDO ADD COD_SIT INTEGER DEFAULT 0, CONFERIDO TEXT(3)", soVersao));
    p.push_back(passo(72, "CREATE TABLE ESTADO (ID INTEGER, SIGLA TEXT(2), NOME TEXT(100), CONSTRAINT PkEstado PRIMARY KEY (ID))", soVersao));
    p.push_back(passo(73, "CREATE TABLE MUNICIPIO (ID INTEGER, NOME TEXT(100), ID_ESTADO INTEGER, CONSTRAINT PkMunicipio PRIMARY KEY (ID))", soVersao));
    p.push_back(passo(74, "ALTER TABLE Cliente ADD ID_MUNICIPIO1 INTEGER", soVersao));
    // The DELETE runs before the ALTER within the same step. It removes load-order rows whose
    // ID_CARGA names no CARGA row, so that no existing row breaks the foreign key added next.
    p.push_back(Passo{75,
                      {QStringLiteral(" DELETE FROM CARGA_PEDIDO  WHERE  ID_CARGA NOT IN ( SELECT ID FROM CARGA ) "),
                       QStringLiteral("ALTER TABLE CARGA_PEDIDO ADD EXCLUIDO INTEGER DEFAULT 0, "
                                      "CONSTRAINT FKCargaPedidoCarga FOREIGN KEY (ID_CARGA) REFERENCES CARGA (ID)")},
                      soVersao});
    p.push_back(passo(76, "ALTER TABLE CARGA ADD EXCLUIDO INTEGER DEFAULT 0", soVersao));
    p.push_back(passo(77, "CREATE TABLE CRECEBER (ID INTEGER, ID_EMPRESA INTEGER, ID_PEDIDO INTEGER, ID_CLIENTE INTEGER, ID_PLANCONTA INTEGER, "
                          "ID_CCUSTO INTEGER, HISTORICO TEXT(100), DATA DATE, NUMERO INTEGER, STATUS INTEGER, ID_TIPODOC INTEGER, "
                          "ID_BANCO INTEGER, NUMDOC TEXT(20), PORTADOR TEXT(50), VENCIMENTO DATE, VALOR MONEY, JUROS MONEY, "
                          "TIPOJUROS INTEGER, MULTA MONEY, FREQUENCIA INTEGER, NOVEZES INTEGER, ULTVENCIMENTO DATE, OBSERVACOES TEXT(200), "
                          "FIMFREQUENCIA INTEGER, PARCATUAL INTEGER, NOPARCELAS INTEGER, ID_NOTAFISCAL INTEGER, ID_PLANODEMON INTEGER, "
                          "ID_CATPRODUTO INTEGER, ID_CONDPAG INTEGER, ID_CONTA INTEGER, FORMAPGTO INTEGER, NOBOLETO TEXT(100), "
                          "COMPETENCIA DATE, SERIEDOC TEXT(10), RESIDUO INTEGER, ID_CRECEBER INTEGER, PARCELA INTEGER, NUMPARCELA TEXT(20), "
                          "ID_TIPOPGTO INTEGER, ID_FATURA INTEGER, PARCELAS_ABERTO INTEGER, TOTAL_ABERTO MONEY, ID_ORIGEM INTEGER, "
                          "TIPOORIGEM INTEGER, CREATEAT DATE, UPDATEAT DATE, CLASSNAME TEXT(100), KEVA_ID_PEDIDO INTEGER, KEVA_VALOR MONEY, "
                          "KEVA_ID_CHEQUE INTEGER, KEVA_STATUS INTEGER, KEVA_DATA_ALTER DATE, KEVA_DATA_IMPORTA DATE, KEVA_COD_USU INTEGER, "
                          "CONSTRAINT PkCReceber PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(78, "ALTER TABLE PEDIDO ADD VALOR_TOTAL MONEY", soVersao));
    p.push_back(passo(79, "ALTER TABLE PEDIDO_ITENS ADD VALOR MONEY, DESCONTO MONEY, VALOR_ORIGINAL MONEY, CUSTO_ORIGINAL MONEY", soVersao));
    p.push_back(passo(80, "ALTER TABLE CARGA ADD PLACA TEXT(10), ID_MUNICIPIO INTEGER, MOTORISTA TEXT(200), KM_RODADO INTEGER, "
                          "VALOR_FRETE MONEY, DESPESAS_EXTRAS MONEY",
                      soVersao));
    p.push_back(passo(81, "CREATE TABLE LogVelmor (ID_LOG AUTOINCREMENT, COD_USU INTEGER, OBS TEXT(250), DataHora DATE DEFAULT NOW, "
                          "CONSTRAINT PkLogVelmor PRIMARY KEY (ID_LOG), "
                          "CONSTRAINT FKLogVelmorUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU))",
                      soVersao));
    p.push_back(passo(82, "ALTER TABLE Cheque ADD ID_CARGA Integer, DS_PEDIDOS TEXT(100), CONSTRAINT FKChequeCarga FOREIGN KEY (ID_CARGA) REFERENCES Carga (ID)",
                      soVersao));
    p.push_back(passo(83, "ALTER TABLE Carga ADD COD_USU_RES Integer, CONSTRAINT FKCargaResponsavel FOREIGN KEY (COD_USU_RES) REFERENCES USUARIO (COD_USU)",
                      soVersao));
    p.push_back(passo(84, "CREATE TABLE ORCAMENTO (ID INTEGER, ID_CLIENTE INTEGER, STATUS INTEGER, DATA DATE, NUMERO INTEGER, DESCONTO MONEY, "
                          "ID_COLABORADOR INTEGER, ID_CONDPAG INTEGER, OBSERVACOES TEXT(250), HISTORICO TEXT(100), PREVISAO DATE, "
                          "CONCLUSAO DATE, ENTREGA DATE)",
                      soVersao));
    p.push_back(passo(85, "CREATE TABLE ORCAMENTO_ITENS (ID INTEGER, ID_ORCAMENTO INTEGER, ID_PRODUTO INTEGER, QUANTIDADE INTEGER, "
                          "CONSTRAINT PkOrcamentoItens PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(86, "ALTER TABLE CARGA_PEDIDO ADD ID_ORCAMENTO INTEGER, ACOMPANHAMENTO INTEGER DEFAULT 0, OBS_ACOMPANHAMENTO TEXT(250)",
                      soVersao));
    p.push_back(passo(87, "CREATE TABLE DEVOLUCAO (ID INTEGER, ID_CLIENTE INTEGER, STATUS INTEGER, DATA DATE, NUMERO INTEGER, "
                          "ID_COLABORADOR INTEGER, OBSERVACOES TEXT(250), CONSTRAINT PkDevolucao PRIMARY KEY (ID))",
                      soVersao));
    p.push_back(passo(88, "CREATE TABLE DEVOLUCAO_ITENS (ID INTEGER, ID_DEVOLUCAO INTEGER, ID_PRODUTO INTEGER, ID_PEDIDO INTEGER, "
                          "QUANTIDADE INTEGER, VALOR MONEY)",
                      soVersao));
    p.push_back(passo(89, "ALTER TABLE ETIQUETA ADD ID_DEVOLUCAO_ITEM INTEGER", soVersao));
    // Steps 90 and 91 both get their three seed rows from sitPadrao.
    p.push_back(passo(90, "CREATE TABLE SitAcompanhamento (ID INTEGER, DS TEXT(50), CONSTRAINT PkSitAcompanhamento PRIMARY KEY (ID))",
                      sitPadrao("SitAcompanhamento")));
    p.push_back(passo(91, "CREATE TABLE SitPosVenda (ID INTEGER, DS TEXT(50), CONSTRAINT PkSitPosVenda PRIMARY KEY (ID))", sitPadrao("SitPosVenda")));
    p.push_back(passo(92, "ALTER TABLE CARGA_PEDIDO ADD ID_SITPOSVENDA INTEGER DEFAULT 0, OBS_POSVENDA TEXT(250), COD_USU_ACOMPANHAMENTO INTEGER, "
                          "COD_USU_POSVENDA INTEGER, DATA_ACOMPANHAMENTO DATE, DATA_POSVENDA DATE, "
                          "CONSTRAINT FKCargaPedidoSitPosVenda FOREIGN KEY (ID_SITPOSVENDA) REFERENCES SitPosVenda (ID), "
                          "CONSTRAINT FKCargaPedidoUsuAcompanhamento FOREIGN KEY (COD_USU_ACOMPANHAMENTO) REFERENCES USUARIO (COD_USU), "
                          "CONSTRAINT FKCargaPedidoUsuPosVenda FOREIGN KEY (COD_USU_POSVENDA) REFERENCES USUARIO (COD_USU)",
                      soVersao));
    p.push_back(passo(93, "ALTER TABLE DEVOLUCAO ADD DATA_CONFERIDO DATE, DATA_EXPORTACAO DATE, VALOR_PARA_EXPORTACAO MONEY, ID_VALE_TROCA INTEGER",
                      soVersao));
    p.push_back(passo(94, "CREATE TABLE VALETROCA (ID INTEGER, ID_VENDA INTEGER, ID_DEVOLUCAO INTEGER, STATUS INTEGER, VALOR MONEY, "
                          "CONSTRAINT PkValeTroca PRIMARY KEY (ID))",
                      soVersao));
    // Seeds 0 'Aberto' and 1 'Fechado'. Step 96 adds four CARGA columns with DEFAULT 0 that refer
    // here, so a new load starts 'Aberto' on all four.
    p.push_back(passo(95, "CREATE TABLE SIT_PADRAO (ID INTEGER, DS TEXT(50), CONSTRAINT PkSitPadrao PRIMARY KEY (ID))",
                      {versao(), sql("INSERT INTO SIT_PADRAO (ID, DS) VALUES (0, 'Aberto')"), sql("INSERT INTO SIT_PADRAO (ID, DS) VALUES (1, 'Fechado')")}));
    p.push_back(passo(96, "ALTER TABLE Carga ADD SIT_CONFERENCIA INTEGER DEFAULT 0, SIT_FINANCEIRO INTEGER DEFAULT 0, "
                          "SIT_ACOMPANHA INTEGER DEFAULT 0, SIT_POSVENDA INTEGER DEFAULT 0, "
                          "CONSTRAINT FKCargaSitConferencia FOREIGN KEY (SIT_CONFERENCIA) REFERENCES SIT_PADRAO (ID), "
                          "CONSTRAINT FKCargaSitFinanceiro FOREIGN KEY (SIT_FINANCEIRO) REFERENCES SIT_PADRAO (ID), "
                          "CONSTRAINT FKCargaSitAcompanha FOREIGN KEY (SIT_ACOMPANHA) REFERENCES SIT_PADRAO (ID), "
                          "CONSTRAINT FKCargaSitPosVenda FOREIGN KEY (SIT_POSVENDA) REFERENCES SIT_PADRAO (ID)",
                      soVersao));
    // Seeds categories 1 'Cliente' and 2 'Fornecedor' before step 98 refers to them.
    p.push_back(passo(97, "CREATE TABLE CLIENTE_CATEGORIA (ID_CAT Integer, NOME_CAT Text(100) NOT NULL, CONSTRAINT PkClienteCategoria PRIMARY KEY (ID_CAT))",
                      {versao(),
                       sql("INSERT INTO CLIENTE_CATEGORIA (ID_CAT, NOME_CAT) VALUES (1, 'Cliente')"),
                       sql("INSERT INTO CLIENTE_CATEGORIA (ID_CAT, NOME_CAT) VALUES (2, 'Fornecedor')")}));
    // Unlike most steps, the Versao action comes before the update. The update then puts every
    // existing client in category 1, the same value the column's default gives new rows.
    p.push_back(passo(98, "ALTER TABLE CLIENTE ADD ID_CAT INTEGER DEFAULT 1, "
                          "CONSTRAINT FKClienteCategoria FOREIGN KEY (ID_CAT) REFERENCES CLIENTE_CATEGORIA (ID_CAT)",
                      {versao(), sql(" update CLIENTE set ID_CAT = 1 ")}));
    // The payment forms come from formasPagamento, so their codes follow their order in
    // FormasPagamento.
    p.push_back(passo(99, "CREATE TABLE CONTAS_FORMA_PGTO (ID_PGTO Integer, NOME_PGTO Text(250) NOT NULL, CONSTRAINT PkContasFormaPgto PRIMARY KEY (ID_PGTO))",
                      formasPagamento()));
    // New expenses default to TIPO 'D', IN_PAGO 'N', payment form 1 ("----") and user 1
    // ('Administrador'). DT_VENCIMENTO and NRO_DOCUMENTO are NOT NULL. IX_Lancamentos_Pago in
    // Indices.cpp covers IN_PAGO with DT_VENCIMENTO for the unpaid search.
    p.push_back(passo(100, "CREATE TABLE LANCAMENTOS (ID_LANCAMENTO AUTOINCREMENT, TIPO Text(1) DEFAULT 'D', DT_VENCIMENTO DATE NOT NULL, "
                           "DT_PAGAMENTO DATE, IN_PAGO TEXT(1) DEFAULT 'N', VALOR money, ID_PGTO Integer DEFAULT 1, COD_ORI Integer, COD_CLI INT, "
                           "NR_PARCELA INT DEFAULT 1, NR_PARCELAS INT DEFAULT 1, NRO_DOCUMENTO Text(250) NOT NULL, DS_LANCAMENTO Text(250), "
                           "OBS_LANCAMENTO Text(250), DT_CADASTRO DATE DEFAULT NOW, DT_ALTERACAO DATE DEFAULT NOW, COD_USU INT DEFAULT 1, "
                           "CONSTRAINT PkLancamentos PRIMARY KEY (ID_LANCAMENTO), "
                           "CONSTRAINT FKLancamentosFormaPgto FOREIGN KEY (ID_PGTO) REFERENCES CONTAS_FORMA_PGTO (ID_PGTO), "
                           "CONSTRAINT FKLancamentosOrigem FOREIGN KEY (COD_ORI) REFERENCES Origem (COD_ORI), "
                           "CONSTRAINT FKLancamentosCliente FOREIGN KEY (COD_CLI) REFERENCES CLIENTE (COD_CLI), "
                           "CONSTRAINT FKLancamentosUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU))",
                      soVersao));
    // The expense lot number, which IX_Lancamentos_Lote covers together with NR_PARCELA.
    p.push_back(passo(101, "ALTER TABLE LANCAMENTOS ADD ID_LOTE INT", soVersao));
    p.push_back(passo(102, "ALTER TABLE LANCAMENTOS ADD Banco Text(3), Agencia Text(20), Conta Text(20), Cheque Text(6), "
                           "NomeCorrentista Text(200), Emissao DATE, CPF Text(14), CNPJ Text(18)",
                      soVersao));
    // Discount columns of received cheques. IX_Cheque_Lote covers LoteDesconto for a lot's cheques
    // and the next lot number.
    p.push_back(passo(103, "ALTER TABLE Cheque ADD DataBaseDesconto Date, LoteDesconto Integer, DiasJuroDesconto Integer, TaxaDesconto money, "
                           "ValorJuroDesconto money, ValorLiquidoDesconto money",
                      soVersao));
    // Grants written before this step would hold a null ID_SISTEMA: the
    // users screen, which reads and replaces only the rows with 1, could
    // neither show nor revoke them, while the main window still honours them.
    p.push_back(passo(104, "ALTER TABLE UsuarioMenu ADD ID_SISTEMA INT DEFAULT 1",
                      {sql(" UPDATE UsuarioMenu SET ID_SISTEMA = 1 WHERE ID_SISTEMA IS NULL "), versao()}));
    // Existing bills get their dates from Emissao and user 1. The defaults cover only rows
    // inserted later.
    p.push_back(passo(105, "ALTER TABLE Titulo ADD COD_USU INT DEFAULT 1, DT_CADASTRO DATE DEFAULT NOW, DT_ALTERACAO DATE DEFAULT NOW, "
                           "CONSTRAINT FKTituloUsuario FOREIGN KEY (COD_USU) REFERENCES USUARIO (COD_USU)",
                      {sql(" UPDATE Titulo SET DT_CADASTRO = Emissao, DT_ALTERACAO = Emissao, COD_USU = 1 "), versao()}));
    // All three flags are first cleared, then each is set for one situation of step 1. For
    // example, 3 'Devolvido' gets IN_DEVOLVIDO, 2 'Recebido' gets IN_COMPENSADO and 1 'Pendente'
    // gets IN_LIMITE. Situation 4 'Substituído' keeps all three at 0.
    p.push_back(passo(106, "ALTER TABLE SitCheque ADD IN_DEVOLVIDO INT DEFAULT 0, IN_LIMITE INT DEFAULT 0, IN_COMPENSADO INT DEFAULT 0",
                      {sql(" UPDATE SitCheque SET IN_DEVOLVIDO = 0, IN_COMPENSADO = 0, IN_LIMITE = 0 "),
                       sql(" UPDATE SitCheque SET IN_DEVOLVIDO = 1 WHERE COD_SIT = 3  "),
                       sql(" UPDATE SitCheque SET IN_COMPENSADO = 1 WHERE COD_SIT = 2  "),
                       sql(" UPDATE SitCheque SET IN_LIMITE = 1 WHERE COD_SIT = 1  "),
                       versao()}));
    // Same order as step 18: the new column gets 0, then the Versao action, then RecarregarConfig.
    p.push_back(passo(107, "ALTER TABLE Config ADD UsarLimite Integer",
                      {sql(" UPDATE Config SET UsarLimite = 0 "), versao(), {Acao::Tipo::RecarregarConfig, {}}}));
    p.push_back(passo(108, " ALTER TABLE Cheque alter Nome text(250) ", soVersao));
    // The bank's transaction id of an imported statement line, and the
    // account it belongs to: a statement imported again is known by it.
    // Nullable, so older copies still read and write the table.
    p.push_back(passo(109, "ALTER TABLE MOVCONTAS ADD FITID TEXT(255), CONTA_FITID TEXT(100)", soVersao));
    return p;
}

} // namespace

// Returns the steps built by montarPassos, in ascending step number. The reference stays valid for
// the rest of the program.
const std::vector<Passo> &passos()
{
    // A function-local static is built on the first call only, and the language makes that
    // initialization run once even when several threads call at the same time. Later calls return
    // the same vector without rebuilding it.
    static const std::vector<Passo> lista = montarPassos();
    return lista;
}

} // namespace keva::schema
