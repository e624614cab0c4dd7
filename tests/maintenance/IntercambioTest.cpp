// Cheques moved between two installations through the exchange file.
#include "../support/BancoApp.h"
#include "../support/FalhaSimulada.h"
#include "common/values/DataHora.h"
#include "data/schema/TamanhosTexto.h"
#include "maintenance/Intercambio.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace keva;
using namespace keva::intercambio;

namespace {

// Exports cheques from one installation's database with pesquisar, carries them as a Pacote
// through escreverXml and lerXml, and loads them into another installation with importar, then
// checks the Resumo counts and the destination rows. Each test gets two fresh BancoApp databases.
// SetUp gives origem two clients, a situation, an origin and a bank, and gives destino one client
// at code 50. chequesPadrao adds four cheques to origem. exportar runs with today fixed at
// 10/03/2026, and viaArquivo sends a package through its XML text as a file would. Exported
// records come ordered by change date, which the record numbers in several tests rely on.
QDateTime dt(int a, int m, int d, int h = 0, int mi = 0) { return QDateTime(QDate(a, m, d), QTime(h, mi), QTimeZone::utc()); }

// One source cheque. cliente, situacao and origem hold codes or a null Valor, and valor is a money
// text with a decimal comma, such as "1.234,56".
struct Cheque {
    QString banco, agencia, conta, numero;
    Valor cliente, situacao, origem;
    QString valor;
    QDateTime cadastro, alteracao;
    QString nome = QStringLiteral("Titular");
};

class Intercambio : public ::testing::Test {
protected:
    void SetUp() override
    {
        origem = std::make_unique<teste::BancoApp>();
        destino = std::make_unique<teste::BancoApp>();
        BancoDados &a = origem->bd();
        // Client 10 has blanks around its name and an obs holding a newline, a tab and a control
        // character, so the round trip must keep every character of obs and trim the name.
        a.executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome, cidade, obs, Salario, CPF_CLI) VALUES (10, '  Maria d''Ávila ', "
                                  "'Recife', :O, :S, '123.456.789-09')"),
                   {{QStringLiteral("O"), QStringLiteral("linha 1\nlinha 2\ttab \x01 fim")}, {QStringLiteral("S"), Money::fromUnits(2500)}});
        a.executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (11, 'João')"));
        a.executar(QStringLiteral("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (40, 'Em cobrança judicial')"));
        // The description and note are padded with blanks. The import is expected to store them
        // trimmed.
        a.executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI, OBS_ORI) VALUES (30, ' Feira ', ' do sábado ')"));
        a.executar(QStringLiteral("INSERT INTO BANCO (COD_BAN, DESC_BAN, ABRV_BAN) VALUES ('999', ' Banco Novo S.A. ', 'BNOVO')"));
        // the destination already has clients, so new ones take the next codes
        destino->bd().executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (50, 'Outro')"));
    }

    // Every cheque also gets the same due date, 2,5 interest and an observation with quotes, a tag
    // and an ampersand, so every record exercises XML escaping.
    void cheque(const Cheque &c)
    {
        origem->bd().executar(
            QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, COD_CLI, cod_sit, COD_ORI, Valor, Nome, Vencimento, "
                           "DT_CADASTRO, DT_ALTERACAO, percJuro, Observacao) VALUES (:B, :A, :C, :N, :Cli, :S, :O, :V, :Nome, :Venc, :Cad, :Alt, :J, :Obs)"),
            {{QStringLiteral("B"), c.banco},
             {QStringLiteral("A"), c.agencia},
             {QStringLiteral("C"), c.conta},
             {QStringLiteral("N"), c.numero},
             {QStringLiteral("Cli"), c.cliente},
             {QStringLiteral("S"), c.situacao},
             {QStringLiteral("O"), c.origem},
             {QStringLiteral("V"), Money::parse(c.valor).value()},
             {QStringLiteral("Nome"), c.nome},
             {QStringLiteral("Venc"), dt(2027, 1, 15)},
             {QStringLiteral("Cad"), c.cadastro},
             {QStringLiteral("Alt"), c.alteracao},
             {QStringLiteral("J"), Money::parse(QStringLiteral("2,5")).value()},
             {QStringLiteral("Obs"), QStringLiteral("Aspas ' e \" e <tag> & fim")}});
    }

    void chequesPadrao()
    {
        // The change dates give the export order 000101, 000103, 000104, 000102. 000102 uses
        // situation 1 and origin 1, which destino is expected to already have, and 000103's agency
        // holds a quote.
        cheque({"001", "1234", "55555-5", "000101", 10, 40, 30, "1.234,56", dt(2026, 1, 10, 9), dt(2026, 1, 10, 9)});
        cheque({"999", "0001", "77", "000102", 10, 1, 1, "10,00", dt(2026, 2, 1), dt(2026, 3, 5, 14, 30)});
        cheque({"237", "12'3", "88", "000103", 11, 40, Valor(), "0,01", dt(2026, 3, 1), dt(2026, 3, 1)});
        cheque({"237", "9", "88", "000104", Valor(), Valor(), 30, "99,99", dt(2026, 3, 2), dt(2026, 3, 2)});
    }

    // The local name is passed padded, and the package carries it trimmed as NomeLocal.
    Pacote exportar(const FiltroExportacao &f = {}) { return pesquisar(origem->bd(), QStringLiteral(" Loja Centro "), f, QDate(2026, 3, 10)); }
    Pacote viaArquivo(const Pacote &p) { return lerXml(escreverXml(p)); }
    Resumo importarEm(const Pacote &p) { return importar(destino->bd(), p, QStringLiteral("Loja Centro")); }
    Linhas chequeNoDestino(const QString &numero)
    {
        return destino->bd().consultar(QStringLiteral("SELECT * FROM Cheque WHERE Cheque = :N"), {{QStringLiteral("N"), numero}});
    }
    // The table name is appended after FROM, so sql may also carry a WHERE clause, as in
    // contar("BANCO WHERE ...").
    qint64 contar(const QString &sql) { return destino->bd().escalar(QStringLiteral("SELECT count(*) FROM ") + sql).inteiro(); }

    std::unique_ptr<teste::BancoApp> origem, destino;
};

} // namespace

TEST_F(Intercambio, TheFileCarriesEveryValueWithItsKind)
{
    chequesPadrao();
    const Pacote p = exportar();
    ASSERT_EQ(p.quantidade(), 4);
    // The package opens with three fields the export adds before the cheque's own columns.
    EXPECT_EQ(p.campos.mid(0, 3), (QStringList{QStringLiteral("NomeLocal"), QStringLiteral("OrigemDados"), QStringLiteral("NomeCliente")}));
    EXPECT_EQ(p.valor(0, QStringLiteral("NomeLocal")).texto(), QStringLiteral("Loja Centro"));
    EXPECT_EQ(p.valor(0, QStringLiteral("OrigemDados")).texto(), QStringLiteral("Todos"));
    EXPECT_EQ(p.valor(0, QStringLiteral("NomeCliente")).texto(), QStringLiteral("Maria d'Ávila"));
    EXPECT_EQ(p.valor(0, QStringLiteral("Cliente_Salario")).dinheiro(), Money::fromUnits(2500));
    EXPECT_EQ(p.valor(0, QStringLiteral("DESC_ORI")).texto(), QStringLiteral("Feira"));
    // Record index 2 is 000104, which has no client, so NomeCliente is null rather than empty.
    EXPECT_TRUE(p.valor(2, QStringLiteral("NomeCliente")).ehNulo());
    // ordered by the change date
    EXPECT_EQ(p.valor(3, QStringLiteral("Cheque")).texto(), QStringLiteral("000102"));

    const Pacote lido = viaArquivo(p);
    EXPECT_EQ(lido.campos, p.campos);
    // The declared kinds must come back unchanged as well as the field names.
    EXPECT_EQ(lido.tipos, p.tipos);
    ASSERT_EQ(lido.quantidade(), p.quantidade());
    // Every cell is compared. On a mismatch, the message names the record and field and prints
    // both texts.
    for (int r = 0; r < p.quantidade(); ++r)
        for (int c = 0; c < p.campos.size(); ++c)
            EXPECT_TRUE(lido.valor(r, c) == p.valor(r, c)) << "record " << r << " field " << p.campos[c].toStdString() << ": "
                                                          << lido.valor(r, c).texto().toStdString() << " / " << p.valor(r, c).texto().toStdString();
    // a file written and read back from disk
    QTemporaryDir dir;
    // nomeExportacao builds the path from the folder and date without the extension, which the
    // test appends.
    const QString arquivo = nomeExportacao(dir.path(), QDate(2026, 3, 10)) + QStringLiteral(".xml");
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/Cheques_2026_03_10.xml")));
    gravarArquivo(p, arquivo);
    EXPECT_EQ(lerArquivo(arquivo).quantidade(), 4);
}

TEST_F(Intercambio, ImportCreatesRelatedRowsAndTheSecondRunIgnoresAll)
{
    chequesPadrao();
    // These are the highest codes already in the fresh destination, so new situations and origins
    // are expected right after them.
    const qint64 maxSit = destino->bd().escalar(QStringLiteral("SELECT Max(COD_SIT) FROM SitCheque")).inteiro();
    const qint64 maxOri = destino->bd().escalar(QStringLiteral("SELECT Max(COD_ORI) FROM Origem")).inteiro();
    const Pacote p = viaArquivo(exportar());
    const Resumo r = importarEm(p);
    EXPECT_EQ(r.novos, 4);
    EXPECT_EQ(r.alterados, 0);
    EXPECT_EQ(r.ignorados, 0);

    // the unknown client: next code, the exported details; the second cheque finds it
    const Linhas maria = destino->bd().consultar(QStringLiteral("SELECT COD_CLI, nome, cidade, obs, Salario, CPF_CLI FROM Cliente WHERE nome = 'Maria d''Ávila'"));
    ASSERT_EQ(maria.quantidade(), 1);
    // The destination's highest client code is 50, so Maria takes 51, and João, first met on
    // 000103, takes 52.
    EXPECT_EQ(maria.valor(0, 0).inteiro(), 51);
    EXPECT_EQ(maria.valor(0, QStringLiteral("cidade")).texto(), QStringLiteral("Recife"));
    EXPECT_EQ(maria.valor(0, QStringLiteral("obs")).texto(), QStringLiteral("linha 1\nlinha 2\ttab \x01 fim"));
    EXPECT_EQ(maria.valor(0, QStringLiteral("Salario")).dinheiro(), Money::fromUnits(2500));
    EXPECT_EQ(maria.valor(0, QStringLiteral("CPF_CLI")).texto(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000101")).valor(0, QStringLiteral("COD_CLI")).inteiro(), 51);
    // 000102 has the same client 10 and reuses code 51 instead of creating a second Maria.
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000102")).valor(0, QStringLiteral("COD_CLI")).inteiro(), 51);
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000103")).valor(0, QStringLiteral("COD_CLI")).inteiro(), 52);
    EXPECT_TRUE(chequeNoDestino(QStringLiteral("000104")).valor(0, QStringLiteral("COD_CLI")).ehNulo());

    // the unknown situation and origin: next codes; known ones found by description
    const Linhas c1 = chequeNoDestino(QStringLiteral("000101"));
    EXPECT_EQ(c1.valor(0, QStringLiteral("cod_sit")).inteiro(), maxSit + 1);
    EXPECT_EQ(destino->bd().escalar(QStringLiteral("SELECT DESC_SIT FROM SitCheque WHERE COD_SIT = :C"), {{QStringLiteral("C"), maxSit + 1}}).texto(),
              QStringLiteral("Em cobrança judicial"));
    EXPECT_EQ(c1.valor(0, QStringLiteral("COD_ORI")).inteiro(), maxOri + 1);
    EXPECT_EQ(destino->bd().escalar(QStringLiteral("SELECT OBS_ORI FROM Origem WHERE COD_ORI = :C"), {{QStringLiteral("C"), maxOri + 1}}).texto(),
              QStringLiteral("do sábado"));
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000102")).valor(0, QStringLiteral("cod_sit")).inteiro(), 1);
    // 000104 shares origin 30 with 000101, so it reuses the origin created for 000101 instead of
    // adding another.
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000104")).valor(0, QStringLiteral("COD_ORI")).inteiro(), maxOri + 1);
    // A null origin in the file stays null, with no origin created for it.
    EXPECT_TRUE(chequeNoDestino(QStringLiteral("000103")).valor(0, QStringLiteral("COD_ORI")).ehNulo());
    // the unknown bank
    EXPECT_EQ(destino->bd().escalar(QStringLiteral("SELECT DESC_BAN FROM BANCO WHERE COD_BAN = '999'")).texto(), QStringLiteral("Banco Novo S.A."));

    // the copied values, and where the cheque came from
    EXPECT_EQ(c1.valor(0, QStringLiteral("Valor")).dinheiro(), Money::parse(QStringLiteral("1234,56")).value());
    EXPECT_EQ(c1.valor(0, QStringLiteral("DT_CADASTRO")).dataHora(), dt(2026, 1, 10, 9));
    EXPECT_EQ(c1.valor(0, QStringLiteral("Observacao")).texto(), QStringLiteral("Aspas ' e \" e <tag> & fim"));
    EXPECT_EQ(c1.valor(0, QStringLiteral("LOCAL_EXPORTADO")).texto(), QStringLiteral("Loja Centro"));
    // The quote in the agency passes through both the XML and the SQL unaltered.
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000103")).valor(0, QStringLiteral("Agencia")).texto(), QStringLiteral("12'3"));

    // Counted before the second run, to show that no client is added again.
    const qint64 clientes = contar(QStringLiteral("Cliente"));
    const Resumo segunda = importarEm(p);
    EXPECT_EQ(segunda.novos, 0);
    EXPECT_EQ(segunda.alterados, 0);
    // Each cheque already present with the same change date counts as ignored and is not inserted
    // twice.
    EXPECT_EQ(segunda.ignorados, 4);
    EXPECT_EQ(contar(QStringLiteral("Cheque")), 4);
    EXPECT_EQ(contar(QStringLiteral("Cliente")), clientes);
    // textoResumo separates its lines with \r, and each count comes before its label.
    EXPECT_EQ(textoResumo(segunda), QStringLiteral("Importação de cheques concluída:\r0 novos\r0 alterados\r4 ignorados(já estavam cadastrados)"));
}

// Whatever the key parts hold (left out, empty, padded with blanks), the
// second import of the same file finds every cheque and adds none.
TEST_F(Intercambio, TheSecondImportIgnoresAllWhateverTheKeyHolds)
{
    // Each case sets the key parts Banco, Agencia, Conta and Cheque to null, empty or
    // blank-padded. An invalid alteracao stores a null DT_ALTERACAO.
    const struct {
        const char *caso;
        Valor banco, agencia, conta;
        QString numero;
        QDateTime alteracao;
    } casos[] = {
        {"no branch", QStringLiteral("001"), Valor(), QStringLiteral("55"), QStringLiteral("000201"), dt(2026, 3, 1)},
        {"no branch, no change date", QStringLiteral("001"), Valor(), QStringLiteral("55"), QStringLiteral("000202"), {}},
        {"empty branch", QStringLiteral("001"), QStringLiteral(""), QStringLiteral("55"), QStringLiteral("000203"), dt(2026, 3, 1)},
        {"padded parts", QStringLiteral(" 237 "), QStringLiteral(" 12 "), QStringLiteral(" 88 "), QStringLiteral(" 000204 "), dt(2026, 3, 1)},
        {"no bank, no account", Valor(), QStringLiteral("9"), Valor(), QStringLiteral("000205"), dt(2026, 3, 1)},
        {"no number", QStringLiteral("001"), QStringLiteral("9"), QStringLiteral("55"), QStringLiteral(""), dt(2026, 3, 1)},
    };
    // The rows go straight into origem with only the key, the value, the holder and the change
    // date set.
    for (const auto &c : casos)
        origem->bd().executar(QStringLiteral("INSERT INTO Cheque (Banco, Agencia, Conta, Cheque, Valor, Nome, DT_ALTERACAO) "
                                             "VALUES (:B, :A, :C, :N, :V, 'Titular', :Alt)"),
                              {{QStringLiteral("B"), c.banco},
                               {QStringLiteral("A"), c.agencia},
                               {QStringLiteral("C"), c.conta},
                               {QStringLiteral("N"), c.numero},
                               {QStringLiteral("V"), Money::fromUnits(10)},
                               {QStringLiteral("Alt"), c.alteracao.isValid() ? Valor(c.alteracao) : Valor()}});
    const Pacote p = viaArquivo(exportar());
    ASSERT_EQ(p.quantidade(), int(std::size(casos)));
    EXPECT_EQ(importarEm(p).novos, int(std::size(casos)));
    // Runs two and three must each ignore all six records and leave exactly six cheques.
    for (int vez = 2; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        const Resumo r = importarEm(p);
        EXPECT_EQ(r.novos, 0);
        EXPECT_EQ(r.alterados, 0);
        EXPECT_EQ(r.ignorados, int(std::size(casos)));
        EXPECT_EQ(contar(QStringLiteral("Cheque")), qint64(std::size(casos)));
    }
    // the parts are kept as the file has them: absent stays absent
    EXPECT_TRUE(chequeNoDestino(QStringLiteral("000201")).valor(0, QStringLiteral("Agencia")).ehNulo());
    // An empty agency stays an empty text, distinct from null.
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000203")).valor(0, QStringLiteral("Agencia")).texto(), QString());
    EXPECT_FALSE(chequeNoDestino(QStringLiteral("000203")).valor(0, QStringLiteral("Agencia")).ehNulo());
    // Padded parts are stored trimmed: " 12 " becomes "12", and the number " 000204 " is found as
    // "000204".
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000204")).valor(0, QStringLiteral("Agencia")).texto(), QStringLiteral("12"));
}

TEST_F(Intercambio, OnlyALaterChangeUpdates)
{
    chequesPadrao();
    importarEm(viaArquivo(exportar()));
    struct Caso {
        QDateTime alteracao;
        bool atualiza;
    };
    const QDateTime guardada = dt(2026, 1, 10, 9);
    // Tries one minute before, exactly at, and one second after the stored change of 10/01/2026
    // 09:00. Only the strictly later date updates.
    for (const Caso &c : {Caso{guardada.addSecs(-60), false}, Caso{guardada, false}, Caso{guardada.addSecs(1), true}}) {
        SCOPED_TRACE(c.alteracao.toString().toStdString());
        // Each pass changes the value and holder on origem, so an update would show in destino.
        origem->bd().executar(QStringLiteral("UPDATE Cheque SET Valor = :V, DT_ALTERACAO = :A, Nome = 'Novo titular' WHERE Cheque = '000101'"),
                              {{QStringLiteral("V"), Money::fromUnits(777)}, {QStringLiteral("A"), c.alteracao}});
        const Resumo r = importarEm(viaArquivo(exportar()));
        EXPECT_EQ(r.alterados, c.atualiza ? 1 : 0);
        // The other three cheques never change and are always ignored.
        EXPECT_EQ(r.ignorados, c.atualiza ? 3 : 4);
        const Linhas l = chequeNoDestino(QStringLiteral("000101"));
        EXPECT_EQ(l.valor(0, QStringLiteral("Valor")).dinheiro() == Money::fromUnits(777), c.atualiza);
        EXPECT_EQ(l.valor(0, QStringLiteral("Nome")).texto() == QStringLiteral("Novo titular"), c.atualiza);
    }
    EXPECT_EQ(contar(QStringLiteral("Cheque")), 4);
}

TEST_F(Intercambio, ExportBetweenDatesTakesRegisteredOrChangedInThePeriod)
{
    chequesPadrao();
    FiltroExportacao f{true, QStringLiteral("05/03/2026"), QStringLiteral("01/03/2026")};
    // both days included: 000102 changed on 05/03 14:30, registered before
    f = {true, QStringLiteral("02/03/2026"), QStringLiteral("05/03/2026")};
    // For 02/03 to 05/03, 000104 (registered 02/03) and 000102 (changed 05/03) are taken. 000103
    // (registered and changed 01/03) and 000101 (January) are not. The result keeps change-date
    // order.
    Pacote p = exportar(f);
    QStringList numeros;
    for (int r = 0; r < p.quantidade(); ++r) numeros << p.valor(r, QStringLiteral("Cheque")).texto();
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("000104"), QStringLiteral("000102")}));
    // OrigemDados describes the period with both dates.
    EXPECT_EQ(p.valor(0, QStringLiteral("OrigemDados")).texto(), QStringLiteral("Moventos Entre 02/03/2026 e 05/03/2026"));
    // an unreadable date is today (10/03/2026 here): nothing changed after it
    p = exportar({true, QStringLiteral("__/__/____"), QStringLiteral("31/12/2026")});
    EXPECT_EQ(p.quantidade(), 0);
}

TEST_F(Intercambio, AForeignOrDamagedFileIsRefusedWhole)
{
    chequesPadrao();
    const Pacote pacote = exportar();
    // Every case below is a textual edit of this good file, so only the named defect differs from
    // an accepted file.
    const QByteArray bom = escreverXml(pacote);
    // a field's name as the engine gave it (the server's are lower case)
    const auto campo = [&](const char *nome) {
        for (const QString &c : pacote.campos)
            if (c.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return c.toUtf8();
        return QByteArray(nome);
    };
    // Each case must make lerXml throw ErroBanco with the same opening sentence, whatever the
    // defect.
    QList<QPair<const char *, QByteArray>> casos{
        {"empty", QByteArray()},
        {"not xml", "Cheques,Banco\n1,2\n"},
        {"another root", "<?xml version=\"1.0\"?><outro conteudo=\"cheques\" versao=\"1\"/>"},
        {"another version", QByteArray(bom).replace("versao=\"1\"", "versao=\"2\"")},
        {"a DTD", QByteArray(bom).replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE ChequesKEVA [<!ENTITY e \"x\">]>")},
        {"undeclared field", QByteArray(bom).replace("<r ", "<r Invasor=\"1\" ")},
        {"money not a number", QByteArray(bom).replace(campo("Valor") + "=\"", campo("Valor") + "=\"x")},
        {"date not a date", QByteArray(bom).replace(campo("DT_ALTERACAO") + "=\"2026", campo("DT_ALTERACAO") + "=\"31/01/2026")},
        {"count differs", QByteArray(bom).replace("<fim registros=\"4\"/>", "<fim registros=\"5\"/>")},
        {"no count", QByteArray(bom).replace("<fim registros=\"4\"/>", "")},
        {"missing field", QByteArray(bom).replace("<campo nome=\"" + campo("Conta") + "\" tipo=\"texto\"/>", "")},
        {"content after the end", QByteArray(bom).replace("</ChequesKEVA>", "</ChequesKEVA><r/>")},
    };
    // cut at many places: nothing before the last byte of the root's end reads
    for (qsizetype n = 0; n < bom.size() - 2; n += qMax<qsizetype>(1, bom.size() / 40))
        casos.append({"truncated", bom.left(n)});
    // This cut keeps only five bytes of the closing tag, so a file that lacks just the root's last
    // characters is still refused.
    casos.append({"truncated", bom.left(bom.lastIndexOf("</ChequesKEVA>") + 5)});
    for (const auto &[nome, dados] : casos) {
        SCOPED_TRACE(std::string(nome) + " (" + std::to_string(dados.size()) + " bytes)");
        try {
            lerXml(dados);
            // Reaching this line means the damaged data was accepted.
            ADD_FAILURE() << "read";
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("O arquivo não é um arquivo de cheques exportado pelo Controle de Cheques KEVA")))
                << e.mensagem().toStdString();
        }
    }
    // The untouched file still reads, so each refusal above comes from its own edit.
    EXPECT_EQ(lerXml(bom).quantidade(), 4);
}

TEST_F(Intercambio, ImportIsAllOrNothing)
{
    chequesPadrao();
    const Pacote p = viaArquivo(exportar());
    // Counted before both attempts. Neither attempt may leave rows behind.
    const qint64 clientes = contar(QStringLiteral("Cliente")), situacoes = contar(QStringLiteral("SitCheque"));
    // cancelled after the third record
    EXPECT_THROW(importar(destino->bd(), p, QString(), [](int n) { return n < 3; }), ImportacaoCancelada);
    // a record the database refuses (the last one)
    teste::criarFalha(destino->bd(), QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Cheque WHEN NEW.Cheque = '000102' "
                                          "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    // 000102 is exported last, so the trigger refuses record 4 only after the first three records
    // have gone in. The message and the counts below show that everything was undone.
    try {
        importarEm(p);
        ADD_FAILURE() << "imported";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("O registro 4 do arquivo foi recusado; nada foi importado."))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("Cheque")), 0);
    EXPECT_EQ(contar(QStringLiteral("Cliente")), clientes);
    EXPECT_EQ(contar(QStringLiteral("SitCheque")), situacoes);
    // Bank 999 is not left behind either.
    EXPECT_EQ(contar(QStringLiteral("BANCO WHERE COD_BAN = '999'")), 0);
}

// A file edited by hand with texts longer than their columns: those records
// are left out and named, the others imported; no row takes the long text.
TEST_F(Intercambio, ARecordWithATextLongerThanItsColumnIsLeftOutAndNamed)
{
    chequesPadrao();
    Pacote p = exportar();
    const int nome = p.indice(QStringLiteral("Nome")), banco = p.indice(QStringLiteral("Banco"));
    ASSERT_GE(nome, 0);
    ASSERT_GE(banco, 0);
    // Record 2 (000103) gets a 100010-character holder name and record 3 (000104) a
    // 100000-character bank code. viaArquivo then carries them through the XML.
    p.registros[1][size_t(nome)] = Valor(QString(100010, u'x'));
    p.registros[2][size_t(banco)] = Valor(QString(100000, u'7'));
    const Resumo r = importarEm(viaArquivo(p));
    EXPECT_EQ(r.novos, 2);
    ASSERT_EQ(r.recusados.size(), 2);
    // A refused record is named by its 1-based position, its cheque and its bank. The text's
    // length is given against the column's size, 250 for Nome.
    EXPECT_TRUE(r.recusados[0].startsWith(QStringLiteral("Registro 2 (cheque 000103 do banco 237): o campo %1 tem 100010 caracteres e cabem 250")
                                              .arg(p.campos[nome])))
        << r.recusados[0].toStdString();
    // Banco holds 3 characters, and the bank shown in the record's name is cut to its first 20
    // characters.
    EXPECT_TRUE(r.recusados[1].startsWith(QStringLiteral("Registro 3 (cheque 000104 do banco 77777777777777777777): o campo %1 tem 100000 caracteres e cabem 3")
                                              .arg(p.campos[banco])))
        << r.recusados[1].toStdString();
    // The summary lists the refused records after their count.
    EXPECT_TRUE(textoResumo(r).contains(QStringLiteral("\r2 recusados (texto maior que o campo):\rRegistro 2 ")));
    EXPECT_EQ(contar(QStringLiteral("Cheque")), 2);
    // exported in order of change: the 2nd and 3rd records are 000103 and 000104
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000103")).quantidade(), 0);
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000104")).quantidade(), 0);
    EXPECT_EQ(chequeNoDestino(QStringLiteral("000102")).quantidade(), 1);
    // No bank row was created from the long code.
    EXPECT_EQ(contar(QStringLiteral("BANCO WHERE length(COD_BAN) > 3")), 0);
}

// The sizes the import holds texts to are those of the file's own columns.
TEST_F(Intercambio, TheTextSizesAreTheColumnsDeclaredSizes)
{
    SO_NO_ARQUIVO();
    for (const char *tabela : {"Cheque", "Cliente", "BANCO", "Origem", "SitCheque"}) {
        SCOPED_TRACE(tabela);
        // tamanhosDeTexto must equal the TEXT(n) sizes that SQLite reports for the destination's
        // own table, keyed by lower-case column name.
        const auto tamanhos = schema::tamanhosDeTexto(QLatin1String(tabela));
        const Linhas l = destino->bd().consultar(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(tabela)));
        QHash<QString, int> declarados;
        // Only columns declared as TEXT(n) count. n is captured as the size, and case is ignored.
        static const QRegularExpression texto(QStringLiteral("^TEXT\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
        for (int i = 0; i < l.quantidade(); ++i)
            if (const auto m = texto.match(l.valor(i, QStringLiteral("type")).texto()); m.hasMatch())
                declarados.insert(l.valor(i, QStringLiteral("name")).texto().toLower(), m.captured(1).toInt());
        // Guards against a table with no sized texts, where two empty maps would compare equal.
        EXPECT_FALSE(declarados.isEmpty());
        EXPECT_EQ(tamanhos, declarados);
    }
}

// The position of a byte that is not UTF-8 is where it is.
TEST_F(Intercambio, AnInvalidByteIsPlacedOnItsLine)
{
    chequesPadrao();
    QByteArray dados = escreverXml(exportar());
    const qsizetype onde = dados.indexOf("000104");
    ASSERT_GT(onde, 0);
    // The third character of 000104 becomes the byte 0xFF, which never occurs in UTF-8.
    dados[onde + 2] = char(0xFF);
    // The expected line is 1-based: the newlines before the byte, plus one.
    const int linha = int(dados.left(onde).count('\n')) + 1;
    ASSERT_GT(linha, 5);
    try {
        lerXml(dados);
        FAIL() << "read";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("inválidos em UTF-8 (linha %1,").arg(linha))) << e.mensagem().toStdString();
    }
}
