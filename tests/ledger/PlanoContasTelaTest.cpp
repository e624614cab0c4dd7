// The chart of accounts: the next child mask on the installed chart, how the
// list draws its accounts, and the account dialog opened from the list.
#include "Telas.h"
#include "../report/VisualizacaoPdf.h"

#include "ledger/PlanoContas.h"
#include "ledger/TFrCadPlanoConta.h"
#include "ledger/TFrCadPlanoContaDetalhe.h"

#include <QBrush>
#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

using PlanoContas = teste::TelasLedger;

// Row in the list model whose MASC_CDC equals the mask; the deletion test relies on it giving -1
// when no row has it.
int linhaDa(const TFrCadPlanoConta &fr, const QString &mascara)
{
    return fr.modelo()->linhaDe(u"MASC_CDC"_s, mascara);
}

TEST_F(PlanoContas, NextChildMasksOfTheInstalledChart)
{
    EXPECT_EQ(plano::proximaMascara(bd(), u"3.1.02"_s, 4), "3.1.02.16");
    EXPECT_EQ(plano::proximaMascara(bd(), u"4.1.01.06"_s, 5), "4.1.01.06.02");
    EXPECT_EQ(plano::proximaMascara(bd(), u"3.1.06"_s, 4), "3.1.06.01");
    EXPECT_EQ(plano::proximaMascara(bd(), u"3"_s, 2), "3.2") << "after 3.1, sorting after it";
    // a typed "_" is no wildcard: "3_1" has no children
    EXPECT_EQ(plano::proximaMascara(bd(), u"3_1"_s, 3), "3_1.01");
}

// Two children added under "4" in a row, then one typed with a mask in use:
// the proposals are free masks and a repeat is refused by the screen and,
// past the screen, by the database.
TEST_F(PlanoContas, ProposalsAreFreeMasksAndARepeatedMaskIsRefused)
{
    TFrCadPlanoConta fr;
    QStringList propostas;
    QString repetida = u"4.2"_s;
    // Runs for each detail dialog the list opens. The first two proposals are saved as they stand,
    // so the third is 4.5. The third dialog instead gets the mask 4.2, which is already in use.
    exibirOutra = [&](QDialog &t) {
        auto &d = static_cast<TFrCadPlanoContaDetalhe &>(t);
        propostas << d.EdMascara->text();
        d.EdDescricao->setText(u"Nova"_s);
        if (propostas.size() == 3) {
            d.EdMascara->setText(repetida);
            d.BuOKClick();
            EXPECT_EQ(roteiro.ultimo().texto, "A máscara 4.2 já existe no plano de contas.");
            // A refused mask leaves the dialog open, with the cursor back on the mask field for
            // correction.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(foco(), "EdMascara");
            d.reject();
            return d.result();
        }
        d.BuOKClick();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    abrir(fr, [&] {
        for (int i = 0; i < 3; ++i) {
            // The parent is selected again before each click so that every proposal is made under
            // "4", whatever row the previous save left selected.
            fr.GrContas->selectRow(linhaDa(fr, u"4"_s));
            fr.BuNovaContaClick();
        }
        fr.reject();
    });
    EXPECT_EQ(propostas, (QStringList{u"4.3"_s, u"4.4"_s, u"4.5"_s}));
    // Only the two accepted dialogs wrote rows; the refused third wrote none.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM PLANOCONTAS WHERE MASC_CDC IN ('4.3', '4.4')").inteiro(), 2);

    // another workstation, or a caller past the screen: the write refuses it
    plano::Conta c;
    c.mascara = u"4.3"_s;
    c.descricao = u"Outra"_s;
    c.nivel = 2;
    try {
        plano::incluirConta(bd(), c);
        ADD_FAILURE() << "a second 4.3 was saved";
    } catch (const ErroBanco &e) {
        EXPECT_EQ(e.mensagem(), "A máscara 4.3 já existe no plano de contas.");
    }
    // A raw INSERT skips incluirConta as well, so this refusal can only come from a rule kept in
    // the database.
    EXPECT_THROW(bd().executar("INSERT INTO PLANOCONTAS (MASC_CDC, DESC_CDC, NIVEL_CDC) VALUES ('4.3', 'x', 2)"), ErroBanco)
        << "the database itself refuses a repeated mask";
    // After both refused attempts, the one 4.3 saved by the dialog is still the only one.
    EXPECT_EQ(bd().escalar("SELECT Count(*) FROM PLANOCONTAS WHERE MASC_CDC = '4.3'").inteiro(), 1);
}

TEST_F(PlanoContas, LevelOneBoldLeavesGreenEvenRowsShaded)
{
    TFrCadPlanoConta fr;
    abrir(fr, [&] {
        EXPECT_EQ(fr.windowTitle(), "Plano de Contas");
        const auto *m = fr.modelo();
        // The installed chart has 76 accounts; the new-account test below expects 77 after one is
        // added.
        ASSERT_EQ(m->rowCount(), 76);
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Descrição da Conta");
        // Value of the given role in column 1 for the row holding the mask.
        auto papel = [&](const char *mascara, int r) {
            return m->data(m->index(linhaDa(fr, QString::fromUtf8(mascara)), 1), r);
        };
        const QColor verde(0, 128, 0);
        EXPECT_TRUE(papel("3", Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(papel("3", Qt::ForegroundRole).isValid()) << "a group account in the normal colour";
        EXPECT_FALSE(papel("3.1", Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(papel("3.1", Qt::ForegroundRole).isValid());
        // Green is not decided by level: 3.1.06 is at level 3 and is green, while "3" and "3.1"
        // carry no colour.
        EXPECT_EQ(papel("3.1.06", Qt::ForegroundRole).value<QBrush>().color(), verde) << "level 3 but not a group";
        EXPECT_EQ(papel("4.1.01.06", Qt::ForegroundRole).value<QBrush>().color(), verde);
        EXPECT_EQ(papel("3.1.01.01", Qt::ForegroundRole).value<QBrush>().color(), verde);
        // The first row (index 0) has no background and the second (index 1) has the light green
        // shade.
        EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
        EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xF2, 0xFF, 0xF2));
        fotografar(fr, u"TFrCadPlanoConta"_s);
        fr.reject();
    });
}

TEST_F(PlanoContas, NewChildProposedSavedAndParentReselected)
{
    TFrCadPlanoConta fr;
    exibirOutra = [&](QDialog &t) {
        auto &d = static_cast<TFrCadPlanoContaDetalhe &>(t);
        EXPECT_EQ(d.windowTitle(), "Cadastro de Contas");
        EXPECT_EQ(d.EdMascara->text(), "3.1.02.16");
        EXPECT_EQ(d.EdNivel->text(), "4");
        EXPECT_EQ(d.EdContaMae->text(), "3.1.02 - DESPESAS COMERCIAIS");
        EXPECT_TRUE(d.EdCodigo->text().isEmpty());
        EXPECT_TRUE(d.CkAtiva->isChecked());
        EXPECT_FALSE(d.CkRecebeLancamento->isChecked());
        // A zero wait lets the queued focus change reach the description field before the focus is
        // read.
        QTest::qWait(0);
        EXPECT_EQ(foco(), "EdDescricao");
        // a new account without mask is refused; then saved without a question
        d.EdDescricao->setText(u"Seguros"_s);
        // The mask is emptied to see the refusal; the dialog must stay open with the message
        // "Informe a Máscara".
        d.EdMascara->clear();
        d.BuOKClick();
        EXPECT_EQ(roteiro.ultimo().texto, "Informe a Máscara");
        EXPECT_TRUE(d.isVisible());
        d.EdMascara->setText(u"3.1.02.16"_s);
        fotografar(d, u"TFrCadPlanoContaDetalhe"_s);
        d.BuOKClick();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    abrir(fr, [&] {
        fr.GrContas->selectRow(linhaDa(fr, u"3.1.02"_s));
        fr.BuNovaContaClick();
        // 76 accounts plus the one just saved.
        EXPECT_EQ(fr.modelo()->rowCount(), 77);
        // selecionada gives the COD_CDC of the selected row, compared here with the parent's code.
        EXPECT_EQ(fr.selecionada(), bd().escalar("SELECT COD_CDC FROM PLANOCONTAS WHERE MASC_CDC = '3.1.02'").inteiro())
            << "the parent is selected again";
        fr.reject();
    });
    const Linhas l = bd().consultar("SELECT DESC_CDC, NIVEL_CDC, CONTAMAE, ATIVO_CDC, CONTASISTEMA FROM PLANOCONTAS "
                                    "WHERE MASC_CDC = '3.1.02.16'");
    ASSERT_EQ(l.quantidade(), 1);
    EXPECT_EQ(l.valor(0, 0).texto(), "Seguros");
    EXPECT_EQ(l.valor(0, 1).inteiro(), 4);
    EXPECT_FALSE(l.valor(0, 2).booleano());
    // A new account is saved active and not as a system account, matching the check boxes the
    // dialog showed.
    EXPECT_TRUE(l.valor(0, 3).booleano());
    EXPECT_FALSE(l.valor(0, 4).booleano());
}

TEST_F(PlanoContas, AlterationAndDeletionFromTheList)
{
    const qint64 juros = bd().escalar("SELECT COD_CDC FROM PLANOCONTAS WHERE MASC_CDC = '3.1.04.01'").inteiro();
    bd().executar("INSERT INTO MOVCONTAS (ID_PLANOCONTAS, COD_CAIXA, COD_TMOV, VLRSAIDA, DTACONTA) VALUES (:P, 1, 2, 5, :D)",
                  {{"P", juros}, {"D", QDate(2026, 12, 1)}});
    TFrCadPlanoConta fr;
    int passo = 0;
    exibirOutra = [&](QDialog &t) {
        auto &d = static_cast<TFrCadPlanoContaDetalhe &>(t);
        ++passo;
        // The hook runs once per dialog, and passo tells the dialogs apart: the first is the
        // account with the movement, the second is 3.1.05.
        if (passo == 1) { // the account with a movement: renamed after No then Yes, never deleted
            EXPECT_EQ(d.EdCodigo->text(), QString::number(juros));
            EXPECT_EQ(d.EdContaMae->text(), "") << "empty when editing";
            d.EdDescricao->setText(u"Juros Pagos a Bancos"_s);
            // Scripts the answer No for the next "Confirma a alteração?" question; the save must
            // then leave the dialog open.
            roteiro.responder(false, u"Confirma a alteração?"_s);
            d.BuOKClick();
            EXPECT_TRUE(d.isVisible()) << "No leaves the dialog open";
            d.BuExcluirClick();
            EXPECT_EQ(roteiro.ultimo().texto, "Não é possível excluir esta conta: há 1 lançamento nela.");
            // With Yes scripted, the same rename is saved and the dialog closes.
            roteiro.responder(true, u"Confirma a alteração?"_s);
            d.BuOKClick();
        } else { // a group account: deleted, its children stay
            EXPECT_EQ(d.EdMascara->text(), "3.1.05");
            roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
            d.BuExcluirClick();
        }
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    abrir(fr, [&] {
        fr.GrContas->selectRow(linhaDa(fr, u"3.1.04.01"_s));
        fr.BuAlterarClick();
        fr.GrContas->selectRow(linhaDa(fr, u"3.1.05"_s));
        fr.BuAlterarClick();
        // The deleted group is gone from the list (-1), but its child still has a row.
        EXPECT_EQ(linhaDa(fr, u"3.1.05"_s), -1);
        EXPECT_GE(linhaDa(fr, u"3.1.05.01"_s), 0) << "children keep their masks";
        fr.reject();
    });
    // Exactly two dialogs were opened, one for each BuAlterarClick.
    EXPECT_EQ(passo, 2);
    EXPECT_EQ(bd().escalar("SELECT DESC_CDC FROM PLANOCONTAS WHERE COD_CDC = :C", {{"C", juros}}).texto(),
              "Juros Pagos a Bancos");
}

TEST_F(PlanoContas, TitleClicksToggleTheOrderAndShowResetsIt)
{
    TFrCadPlanoConta fr;
    abrir(fr, [&] {
        // Each showing starts ordered by MASC_CDC ascending.
        EXPECT_EQ(fr.ordem(), "MASC_CDC");
        EXPECT_EQ(fr.modelo()->valor(0, u"MASC_CDC"_s).texto(), "3");
        fr.GrContas->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(fr.ordem(), "MASC_CDC DESC") << "already ascending by the mask";
        EXPECT_EQ(fr.modelo()->valor(0, u"MASC_CDC"_s).texto(), "4.2.02.08");
        fr.GrContas->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(fr.ordem(), "MASC_CDC");
        // A different column starts ascending again.
        fr.GrContas->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(fr.ordem(), "DESC_CDC");
        fr.reject();
    });
    // an empty list: nothing opens
    bd().executar("DELETE FROM PLANOCONTAS");
    abrir(fr, [&] {
        EXPECT_EQ(fr.ordem(), "MASC_CDC") << "reset on each showing";
        fr.BuNovaContaClick();
        fr.BuAlterarClick();
        fr.BuVisualizarClick();
        fr.reject();
    });
}

TEST_F(PlanoContas, PrintedListWithItsTitleColumnsAndFooter)
{
    QTemporaryDir dir;
    const QString pasta = qEnvironmentVariable("KEVA_TELAS");
    // Keeps the PDF in the KEVA_TELAS folder when one is named; otherwise it goes to a temporary
    // folder removed at the end.
    const QString arquivo = (pasta.isEmpty() ? dir.path() : pasta) + u"/PlanoDeContas.pdf"_s;
    TFrCadPlanoConta fr;
    QString texto;
    abrir(fr, [&] {
        // The text of the printed preview, with runs of whitespace collapsed so phrases can be
        // searched across line breaks.
        texto = pdf::textoDaVisualizacao(arquivo, [&] { fr.BuVisualizarClick(); }).simplified();
        fr.reject();
    });
    for (const char *t : {"Plano de Contas", "Código", "Máscara", "Conta", "3.1.02.15", "ACI", "Página 1 de"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    // The group "3" sorts before "4", so its description comes first in the printed list.
    EXPECT_LT(texto.indexOf(u"CUSTOS E DESPESAS"_s), texto.indexOf(u"RECEITAS"_s)) << "in the list's order";
}

} // namespace
