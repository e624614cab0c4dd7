// The register screens on their shared base: one life cycle, each register
// with its own fields; then what only the cash registers do.
#include "Telas.h"

#include "cheques/TFrCadOrigem.h"
#include "cheques/TFrCadSituacao.h"
#include "common/cadastro/TFrCadastroGeral.h"
#include "ledger/Caixas.h"
#include "ledger/TFrCadCaixa.h"

#include <QLineEdit>
#include <QPushButton>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Describes one register screen for the shared tests: how to open it, its code and name fields,
// its table and columns, a seeded row with its name, the message shown for a blank name, and
// whether the screen closes after a confirmed alteration.
struct Registro {
    const char *nome;
    std::function<TFrCadastroBase &()> tela;
    const char *campoCodigo, *campoNome;
    const char *tabela, *colCodigo, *colNome;
    // A row that already exists in the seeded database.
    int existente;            // a seeded row
    const char *nomeExistente;
    // The message shown when a new row is saved without a name.
    const char *msgNomeVazio; // a new row without a name
    bool fechaAoAlterar;
};

std::vector<Registro> registros()
{
    return {
        {"TFrCadastroGeral",
         [] () -> TFrCadastroBase & {
             // The generic screen is pointed at ORIGEM before use, so it and TFrCadOrigem run the
             // same cases on the same table.
             auto &fr = telas().tela<TFrCadastroGeral>();
             fr.Tabela = u"ORIGEM"_s;
             fr.Codigo = u"COD_ORI"_s;
             fr.Descricao = u"DESC_ORI"_s;
             return fr;
         },
         "EdCodigo", "EdNome", "ORIGEM", "COD_ORI", "DESC_ORI", 1, "Origem", "Falta preencher alguns campos!", true},
        {"TFrCadOrigem", [] () -> TFrCadastroBase & { return telas().tela<TFrCadOrigem>(); }, "EdCodOri", "EdDescOri",
         "ORIGEM", "COD_ORI", "DESC_ORI", 1, "Origem", "Falta preencher alguns campos!", true},
        {"TFrCadSituacao", [] () -> TFrCadastroBase & { return telas().tela<TFrCadSituacao>(); }, "EdCodSit", "EdDescSit",
         "SitCheque", "COD_SIT", "DESC_SIT", 4, "Substituído", "Falta preencher alguns campos!", false},
        {"TFrCadCaixa", [] () -> TFrCadastroBase & { return telas().tela<TFrCadCaixa>(); }, "EdCodCaixa", "EdDescCaixa",
         "MOV_CAIXA", "COD_CAIXA", "DESC_CAIXA", 2, "Conta Corrente Banco", "Informe a Descrição do Caixa/Conta.", true},
    };
}

// Runs each test once for every Registro that registros() returns.
class CicloCadastro : public teste::TelasLedger, public ::testing::WithParamInterface<Registro> {
protected:
    // Looks a field up by its object name; the result is null when no such line edit exists.
    QLineEdit *campo(QDialog &fr, const char *nome) { return fr.findChild<QLineEdit *>(QLatin1String(nome)); }
    QString nomeGravado(int codigo)
    {
        const Registro &r = GetParam();
        // The table and column names come from the fixed list in registros(), while the code is
        // bound as a parameter; a missing row yields empty text, which the tests rely on.
        return bd().escalar(u"SELECT %1 FROM %2 WHERE %3 = :C"_s.arg(QLatin1String(r.colNome), QLatin1String(r.tabela),
                                                                   QLatin1String(r.colCodigo)),
                            {{u"C"_s, codigo}})
            .texto();
    }
    int proximo()
    {
        const Registro &r = GetParam();
        // Max + 1 is the code the screen is expected to propose.
        return int(bd().escalar(u"SELECT Max(%1) FROM %2"_s.arg(QLatin1String(r.colCodigo), QLatin1String(r.tabela))).inteiro()) + 1;
    }
};

TEST_P(CicloCadastro, NewRowIsCheckedSavedAndReturned)
{
    const Registro &r = GetParam();
    TFrCadastroBase &fr = r.tela();
    const int novo = proximo();
    const int res = abrir(fr, [&] {
        QLineEdit *cod = campo(fr, r.campoCodigo);
        QLineEdit *nome = campo(fr, r.campoNome);
        ASSERT_TRUE(cod && nome);
        irPara(cod);
        // Entering the code field must propose the next code with all of it selected, and delete
        // must be disabled, since no row is loaded yet.
        EXPECT_EQ(cod->text(), QString::number(novo)) << "the next code is proposed";
        EXPECT_EQ(cod->selectedText(), cod->text());
        EXPECT_FALSE(fr.BuExcluir->isEnabled());
        irPara(nome);
        // Leaving the code field for the name field starts a new row and enables OK.
        EXPECT_EQ(fr.estado(), TFrCadastroBase::Estado::Novo);
        EXPECT_TRUE(fr.BuOK->isEnabled());

        // A name of only spaces counts as blank: the screen shows its message, stays open and
        // stores nothing.
        nome->setText(u"   "_s);
        fr.BuOKClick();
        EXPECT_EQ(roteiro.ultimo().texto, QString::fromUtf8(r.msgNomeVazio));
        EXPECT_TRUE(fr.isVisible());
        EXPECT_TRUE(nomeGravado(novo).isEmpty()) << "nothing stored";

        nome->setText(u"Filial Norte"_s);
        fotografar(fr, QString::fromUtf8(r.nome));
        fr.BuOKClick();
        EXPECT_FALSE(fr.isVisible());
    });
    EXPECT_EQ(res, int(QDialog::Accepted));
    // An accepted dialog hands back the new code through CodRetorno.
    EXPECT_EQ(fr.CodRetorno, QString::number(novo));
    EXPECT_EQ(nomeGravado(novo), "Filial Norte");
}

TEST_P(CicloCadastro, ExistingRowIsAlteredOnlyWhenConfirmedAndDeletedWhenUnused)
{
    const Registro &r = GetParam();
    TFrCadastroBase &fr = r.tela();
    // Row 77 has no references, so it can be deleted later in the test.
    bd().executar(u"INSERT INTO %1 (%2, %3) VALUES (77, 'Sem uso')"_s.arg(QLatin1String(r.tabela), QLatin1String(r.colCodigo),
                                                                         QLatin1String(r.colNome)));
    abrir(fr, [&] {
        QLineEdit *cod = campo(fr, r.campoCodigo);
        QLineEdit *nome = campo(fr, r.campoNome);
        irPara(cod);
        // Typing an existing code and leaving the field loads that row for editing and enables
        // delete.
        cod->setText(QString::number(r.existente));
        irPara(nome);
        EXPECT_EQ(fr.estado(), TFrCadastroBase::Estado::Editando);
        EXPECT_EQ(nome->text(), QString::fromUtf8(r.nomeExistente));
        EXPECT_TRUE(fr.BuExcluir->isEnabled());

        nome->setText(u"Renomeado "_s);
        // The answer is set before the click, because BuOKClick asks the question synchronously.
        roteiro.responder(true, u"Confirma a alteração?"_s);
        fr.BuOKClick();
        EXPECT_EQ(fr.isVisible(), !r.fechaAoAlterar);
        EXPECT_EQ(fr.CodRetorno, QString::number(r.existente));
        // Screens that stay open after saving are rejected here, so abrir can return.
        if (fr.isVisible())
            fr.reject();
    });
    // The name was typed with a trailing space, so it is trimmed before comparing.
    EXPECT_EQ(nomeGravado(r.existente).trimmed(), "Renomeado");

    abrir(fr, [&] {
        QLineEdit *cod = campo(fr, r.campoCodigo);
        irPara(cod);
        cod->setText(u"77"_s);
        irPara(campo(fr, r.campoNome));
        ASSERT_EQ(fr.estado(), TFrCadastroBase::Estado::Editando);
        roteiro.responder(false, u"Confirma a exclusão do registro?"_s);
        fr.BuExcluirClick();
        EXPECT_EQ(nomeGravado(77), "Sem uso") << "No keeps it";
        roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
        fr.BuExcluirClick();
        // After a confirmed delete, the screen returns to state Nenhum with focus back on the code
        // field.
        EXPECT_EQ(fr.estado(), TFrCadastroBase::Estado::Nenhum) << "back to the code";
        EXPECT_EQ(foco(), QLatin1String(r.campoCodigo));
        fr.BuFecharClick();
    });
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM %1 WHERE %2 = 77"_s.arg(QLatin1String(r.tabela), QLatin1String(r.colCodigo)))
                  .inteiro(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Registros, CicloCadastro, ::testing::ValuesIn(registros()),
                         [](const auto &info) { return std::string(info.param.nome); });

using TelaCaixa = teste::TelasLedger;

TEST_F(TelaCaixa, CodesBalanceAndStatementAccount)
{
    bd().executar("DELETE FROM MOV_CAIXA");
    auto &fr = telas().tela<TFrCadCaixa>();
    abrir(fr, [&] {
        EXPECT_EQ(fr.windowTitle(), "Cadastra Caixa/Conta");
        EXPECT_EQ(foco(), "EdCodCaixa") << "focus starts on the code";
        // With MOV_CAIXA emptied, the proposed code is 1, and OK stays disabled until a row is
        // started.
        EXPECT_EQ(fr.EdCodCaixa->text(), "1") << "an empty table proposes 1";
        EXPECT_FALSE(fr.BuOK->isEnabled());
        fr.EdCodCaixa->setText(u"12"_s);
        // Return in the code field starts a new row and moves focus to the description.
        QTest::keyClick(fr.EdCodCaixa, Qt::Key_Return);
        EXPECT_EQ(fr.estado(), TFrCadastroBase::Estado::Novo);
        EXPECT_EQ(foco(), "EdDescCaixa");
        fr.EdDescCaixa->setText(u"Banco do Brasil"_s);
        fr.EdSaldoInicial->setText(u"12,3x"_s);
        fr.BuOKClick();
        // An unreadable opening balance is refused with its text quoted, and focus goes back to
        // the balance field.
        EXPECT_EQ(roteiro.ultimo().texto, "O Saldo Inicial digitado não é válido: 12,3x");
        EXPECT_EQ(foco(), "EdSaldoInicial");
        fr.EdSaldoInicial->setText(u"-1.234,56"_s);
        fr.BuOKClick();
        EXPECT_FALSE(fr.isVisible());
    });
    auto c = caixas::lerCaixa(bd(), 12);
    ASSERT_TRUE(c);
    // "-1.234,56" uses a dot for thousands and a comma for decimals, so it parses to -123456
    // cents.
    EXPECT_EQ(c->saldoInicial, Money::fromCents(-123456)) << "an overdrawn account opens negative";

    // the statement import's account survives an alteration on this screen
    caixas::definirNumConta(bd(), 12, u"55012-3"_s);
    abrir(fr, [&] {
        fr.EdCodCaixa->setText(u"12"_s);
        QTest::keyClick(fr.EdCodCaixa, Qt::Key_Return);
        EXPECT_EQ(fr.EdSaldoInicial->text(), "-1.234,56");
        fr.EdObsCaixa->setText(u"agência 0001"_s);
        roteiro.responder(false, u"Confirma a alteração?"_s);
        fr.BuOKClick();
        // Answering No to the question leaves the row unsaved and the screen open.
        EXPECT_TRUE(fr.isVisible()) << "No keeps the screen on the row";
        roteiro.responder(true, u"Confirma a alteração?"_s);
        fr.BuOKClick();
    });
    c = caixas::lerCaixa(bd(), 12);
    EXPECT_EQ(c->observacao, "agência 0001");
    EXPECT_EQ(c->numConta, "55012-3");
    // The cash register can be found by its statement account number; an unknown number finds
    // none.
    EXPECT_EQ(caixas::caixaDaConta(bd(), u"55012-3"_s), 12);
    EXPECT_FALSE(caixas::caixaDaConta(bd(), u"999"_s));
}

TEST_F(TelaCaixa, ACashRegisterWithMovementsIsNotDeleted)
{
    // One movement on cash register 1 is enough to block deleting it.
    bd().executar("INSERT INTO MOVCONTAS (COD_CAIXA, COD_TMOV, VLRENTRADA, DTACONTA) VALUES (1, 1, 10, :D)",
                  {{"D", QDate(2026, 12, 1)}});
    auto &fr = telas().tela<TFrCadCaixa>();
    abrir(fr, [&] {
        fr.EdCodCaixa->setText(u"1"_s);
        QTest::keyClick(fr.EdCodCaixa, Qt::Key_Return);
        ASSERT_TRUE(fr.BuExcluir->isEnabled());
        fr.BuExcluirClick(); // refused before the question
        // The refusal message gives the movement count, here 1.
        EXPECT_EQ(roteiro.ultimo().texto, "Não é possível excluir este Caixa/Conta: há 1 lançamento nele.");
        fr.BuFecharClick();
    });
    EXPECT_TRUE(caixas::lerCaixa(bd(), 1));
}

} // namespace

namespace {

// Counting the movements of a cash register or an account (before deleting
// it) seeks its index instead of reading every movement.
TEST_F(TelaCaixa, MovementCountsAreSeeks)
{
    SO_NO_ARQUIVO();
    const struct {
        const char *sql, *indice;
    } casos[] = {
        {"SELECT Count(*) FROM MOVCONTAS WHERE COD_CAIXA = :Cod", "IX_MovContas_Caixa"},
        {"SELECT Count(*) FROM MOVCONTAS WHERE ID_PLANOCONTAS = :Cod", "IX_MovContas_Plano"},
    };
    for (const auto &c : casos) {
        // The plan is read straight from SQLite, with :Cod bound to 1.
        const Linhas l = bd().consultar(u"EXPLAIN QUERY PLAN "_s + QString::fromUtf8(c.sql), {{u"Cod"_s, 1}});
        QStringList passos;
        for (int i = 0; i < l.quantidade(); ++i)
            passos << l.valor(i, u"detail"_s).texto();
        const QString plano = passos.join(u" | "_s);
        // A covering index answers the count from the index alone, and any SCAN step fails the
        // check.
        EXPECT_TRUE(plano.contains(u"USING COVERING INDEX %1"_s.arg(QLatin1String(c.indice)))) << plano.toStdString();
        EXPECT_FALSE(plano.contains(u"SCAN"_s)) << plano.toStdString();
    }
}

} // namespace
