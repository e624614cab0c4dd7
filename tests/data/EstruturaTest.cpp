/*
 * Exercises BancoDados through the BancoTeste fixture's bd connection on changes of table
 * structure: CREATE and ALTER TABLE with several columns, column type changes, defaults, foreign
 * keys with cascades, autonumbers, nested Transacao objects, a second connection on the same file,
 * and how ErroBanco reports failures. Each test sends SQL text through executar, escalar or
 * consultar. It then checks the outcome either by reading data back or by catching ErroBanco and
 * looking at its flags (ocupado, jaExiste, semEspaco) and at its mensagem and detalhe. A failing
 * statement must leave the schema as it was, which several tests check by comparing column lists
 * or calling existeColuna.
 */
#include "BancoTeste.h"

#include "common/values/DataHora.h"

using namespace keva;

namespace {
// Returns a table's column names in table_info order by reading the name field of each row. The
// table name is pasted into the SQL text unquoted, so it must be a plain identifier.
QStringList colunas(BancoDados &bd, const QString &tabela)
{
    QStringList r;
    const Linhas l = bd.consultar("PRAGMA table_info(" + tabela + ")");
    for (int i = 0; i < l.quantidade(); ++i) r << l.valor(i, "name").texto();
    return r;
}
} // namespace

// The second name differs from the first only in letter case, and the statement must still fail,
// so table names are matched without regard to case.
TEST_F(BancoTeste, CreatingATableThatExistsFails)
{
    bd->executar("CREATE TABLE SitCheque (COD_SIT Integer, DESC_SIT Text(50), CONSTRAINT PkSit PRIMARY KEY (COD_SIT))");
    EXPECT_THROW(bd->executar("CREATE TABLE SITCHEQUE (COD_SIT Integer)"), ErroBanco);
}

TEST_F(BancoTeste, AddingColumnsIsAllOrNothing)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, Nome TEXT(50))");
    bd->executar("INSERT INTO Cheque (Nome) VALUES ('A')");
    bd->executar("ALTER TABLE Cheque ADD CPF text(14)");
    // Snapshot of the columns after the single-column add, used below to prove that the two
    // failing statements leave the table unchanged.
    const QStringList antes = colunas(*bd, "Cheque");
    // the same column again fails and changes nothing
    EXPECT_THROW(bd->executar("ALTER TABLE Cheque ADD COLUMN cpf text(14)"), ErroBanco);
    // several columns where one exists: none is added
    EXPECT_THROW(bd->executar("ALTER TABLE Cheque ADD Observacao text(250), CPF text(14), Contrato text(200)"), ErroBanco);
    // Observacao came before the duplicate CPF in the failing list, so this equality shows that a
    // valid column written earlier in the list was not kept when a later one failed.
    EXPECT_EQ(colunas(*bd, "Cheque"), antes);
    // all new: all are added, existing rows kept
    bd->executar("ALTER TABLE Cheque ADD Observacao text(250), Contrato text(200), ProximaCobranca Date;");
    // The new columns are appended after the existing ones, in the order they were written. The
    // trailing semicolon in the statement is accepted.
    EXPECT_EQ(colunas(*bd, "Cheque"), (antes + QStringList{"Observacao", "Contrato", "ProximaCobranca"}));
    // The row inserted before the changes still reads back, so adding several columns keeps the
    // existing data.
    EXPECT_EQ(bd->escalar("SELECT Nome FROM Cheque").texto(), "A");
    // An ADD on a table that does not exist also fails with ErroBanco.
    EXPECT_THROW(bd->executar("ALTER TABLE NaoExiste ADD X INTEGER"), ErroBanco);
}

TEST_F(BancoTeste, ChangingAColumnsTypeKeepsTheData)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Cliente (COD_CLI INTEGER PRIMARY KEY, nome text(50), obs text(240))");
    bd->executar("INSERT INTO Cliente VALUES (1, 'Ana', 'observação')");
    // The ALTER form names an existing column and a new type, and it replaces that column's
    // declared type. The keyword is lower case and the text has blanks around it, and both are
    // accepted.
    bd->executar(" ALTER TABLE Cliente alter obs longtext ");
    bd->executar(" ALTER TABLE Cliente alter nome text(250) ");
    // The row stored 'Ana' and the filter uses 'ANA', so the match shows that text comparison
    // stays case-insensitive after the column's type was rewritten.
    EXPECT_EQ(bd->escalar("SELECT obs FROM Cliente WHERE nome = 'ANA'").texto(), "observação") << "still compared without case";
    const Linhas l = bd->consultar("SELECT nome, obs FROM Cliente");
    // tipoDeclarado gives each result column's declared type, so this reads the new types back.
    // startsWith with case ignored allows the engine to add text after the type.
    EXPECT_TRUE(l.tipoDeclarado(0).startsWith("text(250)", Qt::CaseInsensitive)) << l.tipoDeclarado(0).toStdString();
    EXPECT_TRUE(l.tipoDeclarado(1).startsWith("longtext", Qt::CaseInsensitive)) << l.tipoDeclarado(1).toStdString();
    // Changing a column the table lacks is an error.
    EXPECT_THROW(bd->executar("ALTER TABLE Cliente alter naoexiste text(10)"), ErroBanco);
    // the file stays sound and usable after the change
    EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
    // A new row still goes in, and the count of 2 covers the old row and the new one, so the table
    // works after the change.
    bd->executar("INSERT INTO Cliente VALUES (2, 'Bia', 'x')");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cliente").inteiro(), 2);
}

TEST_F(BancoTeste, DefaultsForeignKeysAndCascades)
{
    bd->executar("CREATE TABLE SitCheque (COD_SIT Integer PRIMARY KEY, DESC_SIT Text(50))");
    bd->executar("INSERT INTO SitCheque VALUES (1, 'Pendente')");
    bd->executar("INSERT INTO SitCheque VALUES (2, 'Recebido')");
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, Valor Money DEFAULT 0, Emissao DATETIME)");
    // The named parameter :E is bound from the map of name to value. A QDate is accepted for a
    // DATETIME column.
    bd->executar("INSERT INTO Cheque (Emissao) VALUES (:E)", {{"E", QDate(2020, 1, 2)}});
    // Adds a column and a named foreign key with both cascades in one statement. The row already
    // there gets null in cod_sit, which the key allows.
    bd->executar("ALTER TABLE Cheque ADD cod_sit Integer, CONSTRAINT FKSituacao FOREIGN KEY (cod_sit) REFERENCES SitCheque (COD_SIT) ON UPDATE CASCADE ON DELETE CASCADE");
    // Gives the first row situation 1 so it takes part in the cascade checks below. The statement
    // also shows that UPDATE takes table and column names in any case.
    bd->executar(" UPDATE CHEQUE SET COD_SIT = 1 where cod_sit is null ");
    // DEFAULT NOW added to a table that has rows
    bd->executar("ALTER TABLE Cheque ADD DT_CADASTRO DATE DEFAULT NOW, DT_ALTERACAO DATE DEFAULT NOW");
    // Valor is not given for this second row, so its DEFAULT 0 applies, and the two DEFAULT NOW
    // columns take the current time.
    bd->executar("INSERT INTO Cheque (cod_sit) VALUES (2)");
    // Taken right after the insert. The check below allows at most 5 seconds between this and the
    // stored DT_CADASTRO.
    const QDateTime agoraMesmo = agora();
    const Linhas l = bd->consultar("SELECT Valor, DT_CADASTRO, DT_ALTERACAO FROM Cheque ORDER BY ID");
    ASSERT_EQ(l.quantidade(), 2);
    // With ORDER BY ID, row index 1 is the new row and column 0 is Valor. dinheiro() reads it as
    // money, and isZero confirms the default.
    EXPECT_TRUE(l.valor(1, 0).dinheiro().isZero());
    EXPECT_LE(std::abs(l.valor(1, 1).dataHora().secsTo(agoraMesmo)), 5);
    EXPECT_TRUE(l.valor(0, 1).ehNulo()) << "rows that existed keep null";
    EXPECT_TRUE(l.valor(0, 2).ehNulo());
    // a constant default likewise applies only to new rows
    bd->executar("ALTER TABLE Cheque ADD TIPO INTEGER DEFAULT 0");
    bd->executar("INSERT INTO Cheque (cod_sit) VALUES (1)");
    // There are three rows now. The two older ones keep null in TIPO, and only the row inserted
    // after the add gets 0.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE TIPO IS NULL").inteiro(), 2);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE TIPO = 0").inteiro(), 1);
    // A NOT NULL column with no default is refused on this table, which has rows; compare
    // ARequiredColumnCanBeAddedToAnEmptyTable.
    EXPECT_THROW(bd->executar("ALTER TABLE Cheque ADD OBRIG INTEGER NOT NULL"), ErroBanco);
    // a column with a reference and a constant default
    bd->executar("CREATE TABLE CLIENTE_CATEGORIA (ID Integer PRIMARY KEY, DESCRICAO text(50))");
    bd->executar("INSERT INTO CLIENTE_CATEGORIA VALUES (1, 'Cliente')");
    // A column-level REFERENCES clause together with a constant default. Existing rows stay null,
    // so they need no match in CLIENTE_CATEGORIA.
    bd->executar("ALTER TABLE Cheque ADD ID_CAT INTEGER DEFAULT 1 REFERENCES CLIENTE_CATEGORIA (ID)");
    bd->executar("INSERT INTO Cheque (cod_sit) VALUES (1)");
    // There are four rows in all. Only the newest has ID_CAT 1 from the default, and the other
    // three are null.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE ID_CAT = 1").inteiro(), 1);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE ID_CAT IS NULL").inteiro(), 3);
    // foreign keys are enforced and cascade as declared
    EXPECT_THROW(bd->executar("INSERT INTO Cheque (cod_sit) VALUES (99)"), ErroBanco);
    // Changing parent key 2 to 5 cascades to the one Cheque row that had cod_sit 2.
    bd->executar("UPDATE SitCheque SET COD_SIT = 5 WHERE COD_SIT = 2");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque WHERE cod_sit = 5").inteiro(), 1);
    // Deleting situation 5 cascades and removes that Cheque row, so 4 rows become 3.
    bd->executar("DELETE FROM SitCheque WHERE COD_SIT = 5");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Cheque").inteiro(), 3);
}

TEST_F(BancoTeste, AutonumbersAreNeverReused)
{
    bd->executar("CREATE TABLE LogCheque (ID COUNTER, Obs TEXT(10), CONSTRAINT PkLog PRIMARY KEY (ID))");
    for (int i = 0; i < 3; ++i) bd->executar("INSERT INTO LogCheque (Obs) VALUES ('x')");
    // ultimoIdInserido gives the key of the last row this connection inserted, which is 3 after
    // three inserts into a new table.
    EXPECT_EQ(bd->ultimoIdInserido(), 3);
    bd->executar("DELETE FROM LogCheque WHERE ID = 3");
    bd->executar("INSERT INTO LogCheque (Obs) VALUES ('y')");
    // ID 3, the highest, was deleted, yet the next insert gets 4 rather than 3, so COUNTER values
    // are not handed out again.
    EXPECT_EQ(bd->ultimoIdInserido(), 4);

    // an autonumber that is not the key, added to a table with rows
    bd->executar("CREATE TABLE ChequeEmi (COD_CON INTEGER, Cheque INTEGER, CONSTRAINT PkChaveCheque PRIMARY KEY (COD_CON, Cheque))");
    bd->executar("INSERT INTO ChequeEmi VALUES (1, 10)");
    bd->executar("INSERT INTO ChequeEmi VALUES (1, 11)");
    // AUTOINCREMENT is used here as the type of a non-key column added to a table that already has
    // two rows. As the checks below show, those rows get 1 and 2.
    bd->executar("ALTER TABLE CHEQUEEMI ADD ORDEM_CADASTRO AUTOINCREMENT, NRO_PARCELA INT, TOTAL_PARCELAS INT");
    bd->executar("INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (1, 12)");
    // Cheque 12 took ORDER_CADASTRO 3 and is deleted. Cheque 13 then gets 4, so the counter skips
    // the freed value here too.
    bd->executar("DELETE FROM ChequeEmi WHERE Cheque = 12");
    bd->executar("INSERT INTO ChequeEmi (COD_CON, Cheque) VALUES (1, 13)");
    const Linhas l = bd->consultar("SELECT Cheque, ORDEM_CADASTRO FROM ChequeEmi ORDER BY Cheque");
    ASSERT_EQ(l.quantidade(), 3);
    EXPECT_EQ(l.valor(0, 1).inteiro(), 1);
    EXPECT_EQ(l.valor(1, 1).inteiro(), 2);
    EXPECT_EQ(l.valor(2, 1).inteiro(), 4);
}

TEST_F(BancoTeste, TransactionsAreAllOrNothing)
{
    bd->executar("CREATE TABLE T (A INTEGER PRIMARY KEY)");
    try {
        // The transaction begins when t is constructed. The duplicate insert throws, t is
        // destroyed without confirmar, and that undoes the first insert as well.
        Transacao t(*bd);
        bd->executar("INSERT INTO T VALUES (1)");
        bd->executar("INSERT INTO T VALUES (1)"); // fails: duplicate key
        t.confirmar();
    } catch (const ErroBanco &) {
    }
    // Both inserts are gone, so the table is still empty.
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM T").inteiro(), 0);
    {
        Transacao fora(*bd);
        bd->executar("INSERT INTO T VALUES (1)");
        {
            // A Transacao opened while another is active nests inside it. Leaving this one
            // unconfirmed undoes only the insert of 2 and keeps the outer work.
            Transacao dentro(*bd);
            bd->executar("INSERT INTO T VALUES (2)");
        } // not confirmed: only the inner work goes
        {
            Transacao dentro(*bd);
            bd->executar("INSERT INTO T VALUES (3)");
            dentro.confirmar();
        }
        // Confirming the outer transaction commits 1 and 3. The sum of 4 shows that 2 is absent.
        fora.confirmar();
    }
    EXPECT_EQ(bd->escalar("SELECT Sum(A) FROM T").inteiro(), 4);
}

TEST_F(BancoTeste, AnotherCopyWaitsThenGetsAClearMessage)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE T (A INTEGER)");
    // A second connection to the same file, opened with the fixture's path and password.
    auto outra = BancoDados::abrir(arquivo, Senha);
    // This connection waits at most 200 milliseconds for a lock before giving up.
    outra->definirEspera(200);
    // bd now holds an open write transaction with an uncommitted insert, so a write from the other
    // connection has to wait and then fail.
    Transacao t(*bd);
    bd->executar("INSERT INTO T VALUES (1)");
    try {
        outra->executar("INSERT INTO T VALUES (2)");
        FAIL() << "the file was locked";
    } catch (const ErroBanco &e) {
        // ocupado marks a lock wait that ran out, and the sentence says the file is in use by
        // another station.
        EXPECT_TRUE(e.ocupado());
        EXPECT_TRUE(e.mensagem().contains("em uso por outra estação")) << e.mensagem().toStdString();
    }
    // readers still see the last committed state
    EXPECT_EQ(outra->escalar("SELECT count(*) FROM T").inteiro(), 0);
    t.confirmar();
    // Once the commit frees the lock, the second connection's write succeeds, and bd sees both
    // rows.
    outra->executar("INSERT INTO T VALUES (2)");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM T").inteiro(), 2);
}

TEST_F(BancoTeste, ARequiredColumnCanBeAddedToAnEmptyTable)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE CARGA_SIT (COD_SIT INTEGER PRIMARY KEY, DS_SIT TEXT(100))");
    bd->executar("INSERT INTO CARGA_SIT VALUES (0, 'Em Montagem')");
    bd->executar("CREATE TABLE CARGA (ID AUTOINCREMENT PRIMARY KEY, DESCRICAO TEXT(250))");
    // CARGA has no rows yet, so a NOT NULL column with a foreign key can be added. The two inserts
    // below show that both the NOT NULL rule and the reference are enforced.
    bd->executar("ALTER TABLE CARGA ADD COD_SIT INTEGER NOT NULL, CONSTRAINT FKCARGA_SITUACAO FOREIGN KEY (COD_SIT) REFERENCES CARGA_SIT (COD_SIT)");
    EXPECT_THROW(bd->executar("INSERT INTO CARGA (DESCRICAO) VALUES ('sem situação')"), ErroBanco);
    EXPECT_THROW(bd->executar("INSERT INTO CARGA (DESCRICAO, COD_SIT) VALUES ('situação inexistente', 9)"), ErroBanco);
    bd->executar("INSERT INTO CARGA (DESCRICAO, COD_SIT) VALUES ('ok', 0)");
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM CARGA").inteiro(), 1);
    // integrity_check returns the single text ok for a sound file.
    EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
}

TEST_F(BancoTeste, AReferenceCanBeAddedToAColumnThatExists)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE CARGA (ID AUTOINCREMENT PRIMARY KEY, DESCRICAO TEXT(250))");
    bd->executar("CREATE TABLE CARGA_PEDIDO (ID AUTOINCREMENT PRIMARY KEY, ID_CARGA INTEGER)");
    bd->executar("INSERT INTO CARGA (DESCRICAO) VALUES ('a')");
    bd->executar("INSERT INTO CARGA_PEDIDO (ID_CARGA) VALUES (1)");
    bd->executar("INSERT INTO CARGA_PEDIDO (ID_CARGA) VALUES (7)");
    bd->executar("INSERT INTO CARGA_PEDIDO (ID_CARGA) VALUES (NULL)");
    // One statement adds a column with a default and also puts a foreign key on the existing
    // column ID_CARGA. It is kept in a variable so it can be run twice.
    const char *alterar = "ALTER TABLE CARGA_PEDIDO ADD EXCLUIDO INTEGER DEFAULT 0, "
                          "CONSTRAINT FKCargaPedidoCarga FOREIGN KEY (ID_CARGA) REFERENCES CARGA (ID)";
    // a row pointing at no CARGA: refused, nothing added
    EXPECT_THROW(bd->executar(alterar), ErroBanco);
    // The refused statement did not add EXCLUIDO either, so the column and the constraint go in
    // together or not at all.
    EXPECT_FALSE(bd->existeColuna("CARGA_PEDIDO", "EXCLUIDO"));
    // Removes the row that points at CARGA 7. The row with a null ID_CARGA stays, because NOT IN
    // yields null for a null value, and the count of 2 below relies on that.
    bd->executar(" DELETE FROM CARGA_PEDIDO  WHERE  ID_CARGA NOT IN ( SELECT ID FROM CARGA ) ");
    bd->executar(alterar);
    EXPECT_TRUE(bd->existeColuna("CARGA_PEDIDO", "EXCLUIDO"));
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM CARGA_PEDIDO").inteiro(), 2);
    EXPECT_THROW(bd->executar("INSERT INTO CARGA_PEDIDO (ID_CARGA) VALUES (7)"), ErroBanco) << "the reference is enforced";
    bd->executar("INSERT INTO CARGA_PEDIDO (ID_CARGA) VALUES (1)");
    // The newest row by ID took EXCLUIDO 0 from the default.
    EXPECT_EQ(bd->escalar("SELECT EXCLUIDO FROM CARGA_PEDIDO ORDER BY ID DESC").inteiro(), 0);
    // the same constraint again fails, also without new columns
    EXPECT_THROW(bd->executar("ALTER TABLE CARGA_PEDIDO ADD OUTRA INTEGER, CONSTRAINT FKCargaPedidoCarga FOREIGN KEY (ID_CARGA) REFERENCES CARGA (ID)"),
                 ErroBanco);
    // The failing statement did not add its new column OUTRA either.
    EXPECT_FALSE(bd->existeColuna("CARGA_PEDIDO", "OUTRA"));
    // A foreign key on a column the table lacks is refused as well.
    EXPECT_THROW(bd->executar("ALTER TABLE CARGA_PEDIDO ADD X INTEGER, CONSTRAINT FKx FOREIGN KEY (NAOEXISTE) REFERENCES CARGA (ID)"), ErroBanco);
    EXPECT_EQ(bd->escalar("PRAGMA integrity_check").texto(), "ok");
}

TEST_F(BancoTeste, OnlyWhatIsAlreadyThereIsReportedAsSuch)
{
    bd->executar("CREATE TABLE Cheque (ID COUNTER PRIMARY KEY, Nome TEXT(50), COD_SIT INTEGER)");
    bd->executar("CREATE TABLE SitCheque (COD_SIT INTEGER PRIMARY KEY)");
    bd->executar("ALTER TABLE Cheque ADD CONSTRAINT FKSit FOREIGN KEY (COD_SIT) REFERENCES SitCheque (COD_SIT)");
    // Each case is a statement that fails, and jaExiste says whether the failure must be reported
    // as something that already exists. Names match without regard to case, so CHEQUE, nome, NOME
    // and FKSit count as existing. A missing table, a missing column or broken syntax must not be
    // reported that way.
    const struct { const char *sql; bool jaExiste; } casos[] = {
        {"CREATE TABLE CHEQUE (X INTEGER)", true},
        {"ALTER TABLE Cheque ADD nome TEXT(50)", true},
        {"ALTER TABLE Cheque ADD Obs TEXT(50), NOME TEXT(50)", true},
        {"ALTER TABLE Cheque ADD CONSTRAINT FKSit FOREIGN KEY (COD_SIT) REFERENCES SitCheque (COD_SIT)", true},
        {"ALTER TABLE NaoExiste ADD X INTEGER", false},
        {"ALTER TABLE Cheque ALTER NaoExiste TEXT(10)", false},
        {"CREATE TABLE Nova (X TIPOESTRANHO(", false},
    };
    for (const auto &c : casos) {
        // SCOPED_TRACE adds the SQL to any failure reported during this pass of the loop.
        SCOPED_TRACE(c.sql);
        try {
            bd->executar(c.sql);
            ADD_FAILURE() << "succeeded";
        } catch (const ErroBanco &e) {
            EXPECT_EQ(e.jaExiste(), c.jaExiste) << e.mensagem().toStdString();
        }
    }
}

TEST_F(BancoTeste, EngineErrorsReachTheUserAsAPortugueseSentenceWithTheEngineTextAsDetail)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE T (A INTEGER PRIMARY KEY)");
    bd->executar("INSERT INTO T VALUES (1)");
    // Each case pairs a failing statement with the start of the sentence the user sees and a piece
    // of the engine's own text that must appear in detalhe.
    const struct { const char *sql; const char *frase, *motor; } casos[] = {
        {"INSERT INTO T VALUES (1)", "O banco de dados recusou a gravação", "UNIQUE constraint failed"},
        {"SELECT * FROM NaoExiste", "O banco de dados não tem a tabela ou o campo", "no such table: NaoExiste"},
        {"SELEC 1", "O banco de dados recusou a operação.", "syntax error"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            bd->executar(c.sql);
            ADD_FAILURE() << "succeeded";
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(c.frase))) << e.mensagem().toStdString();
            // The message must contain a new line with "Detalhe: " followed by the exact detalhe
            // text.
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("\nDetalhe: ") + e.detalhe())) << e.mensagem().toStdString();
            EXPECT_TRUE(e.detalhe().contains(QLatin1String(c.motor))) << e.detalhe().toStdString();
        }
    }
    // a full disk says so
    bd->executar("CREATE TABLE Grande (B BLOB)");
    // Caps the file at its current page count plus 2 pages, so the 64 KiB blob below is expected
    // not to fit and must fail as a full disk. The setting is sent through escalar.
    const qint64 paginas = bd->escalar("PRAGMA page_count").inteiro();
    bd->escalar(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 2));
    try {
        bd->executar("INSERT INTO Grande VALUES (:B)", {{"B", QByteArray(64 * 1024, 'x')}});
        ADD_FAILURE() << "succeeded";
    } catch (const ErroBanco &e) {
        // semEspaco flags the full-file case, and the message opens with the sentence saying there
        // is no free disk space.
        EXPECT_TRUE(e.semEspaco());
        EXPECT_TRUE(e.mensagem().startsWith("Não há espaço livre no disco")) << e.mensagem().toStdString();
    }
}

TEST_F(BancoTeste, AStructureChangeInsideATransactionCommitsOrGoesBackWithIt)
{
    SO_NO_ARQUIVO();
    bd->executar("CREATE TABLE Titulo (ID INTEGER PRIMARY KEY, Emissao DATETIME)");
    bd->executar("INSERT INTO Titulo (ID, Emissao) VALUES (1, :E)", {{"E", QDate(2012, 7, 8)}});
    // a default the engine cannot add directly: written into the catalogue
    {
        Transacao t(*bd);
        // Inside the transaction, the column with DEFAULT NOW is added and then filled from
        // Emissao.
        bd->executar("ALTER TABLE Titulo ADD DT_CADASTRO DATE DEFAULT NOW");
        bd->executar("UPDATE Titulo SET DT_CADASTRO = Emissao");
        // the connection's view is renewed only when the transaction ends
        EXPECT_THROW(bd->executar("ALTER TABLE Titulo ADD COD_USU INT DEFAULT 1"), ErroBanco);
    } // not confirmed
    // The unconfirmed transaction took the new column back out with it.
    EXPECT_FALSE(bd->existeColuna("Titulo", "DT_CADASTRO"));
    {
        Transacao t(*bd);
        bd->executar("ALTER TABLE Titulo ADD DT_CADASTRO DATE DEFAULT NOW");
        // Copies each row's Emissao into the new column, so the existing row gets that date
        // instead of null.
        bd->executar("UPDATE Titulo SET DT_CADASTRO = Emissao");
        t.confirmar();
    }
    bd->executar("INSERT INTO Titulo (ID) VALUES (2)");
    const Linhas l = bd->consultar("SELECT DT_CADASTRO FROM Titulo ORDER BY ID");
    // Row 1 keeps the Emissao copied into it. Row 2 was inserted after the commit without
    // DT_CADASTRO, so it gets today's date from the default.
    EXPECT_EQ(l.valor(0, 0).data(), QDate(2012, 7, 8));
    EXPECT_EQ(l.valor(1, 0).data(), hoje()) << "the default is in force after the commit";
}
