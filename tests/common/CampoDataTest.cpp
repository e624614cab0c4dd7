/*
 * Tests CampoData, a masked dd/MM/yyyy date field, through real mouse and keyboard input. A table
 * of cases drives a small Tela dialog (line edit, date field, line edit) step by step, then checks
 * the text shown, whether "A data não é válida!" was said, whether the cursor stayed in the field,
 * and that date() agrees with the text shown. Fields built by novaData check themselves on
 * leaving; fields built by novoCampoData leave that check to the screen. Two more tests cover
 * setDate with dateChanged, and conferir called directly.
 */
#include "common/ui/CampoData.h"
#include "common/ui/Controles.h"
#include "common/ui/DialogosRoteiro.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// Compared exactly with the texts the script recorded.
const QString Invalida = u"A data não é válida!"_s;

// A field between two others, shown and active, as on a screen.
struct Tela : QDialog {
    // conferida chooses the field that checks itself on leaving (novaData) or the one that does
    // not (novoCampoData).
    Tela(bool conferida)
    {
        auto *l = new QVBoxLayout(this);
        antes = new QLineEdit(this);
        data = conferida ? novaData(this, "EdData") : novoCampoData(this, "EdData");
        depois = new QLineEdit(this);
        l->addWidget(antes);
        l->addWidget(data);
        l->addWidget(depois);
        resize(300, 120);
    }
    QLineEdit *antes, *depois;
    CampoData *data;
};

// One thing the clerk does.
struct Passo {
    enum Tipo { Tab, ShiftTab, Clique, CtrlA, Apagar, Digitar, Sair } tipo;
    int posicao = 0;   // Clique: the character boundary clicked
    QString texto;     // Digitar
};
// Aggregate builders: posicao is set only for clicks, and texto only for typing.
Passo tab() { return {Passo::Tab}; }
Passo shiftTab() { return {Passo::ShiftTab}; }
Passo clique(int pos) { return {Passo::Clique, pos}; }
Passo ctrlA() { return {Passo::CtrlA}; }
Passo apagar() { return {Passo::Apagar}; }
Passo digitar(const QString &t) { return {Passo::Digitar, 0, t}; }
Passo sair() { return {Passo::Sair}; }

// A point whose click puts the caret at posicao.
QPoint pontoDa(CampoData *c, int posicao)
{
    // Scans the middle row of pixels from left to right and returns the first x whose click would
    // put the caret at posicao. If none does, it records a failure and clicks near the right edge
    // so the case can go on.
    const int y = c->height() / 2;
    for (int x = 0; x < c->width(); ++x)
        if (c->cursorPositionAt(QPoint(x, y)) == posicao)
            return QPoint(x, y);
    ADD_FAILURE() << "no point of the field puts the caret at " << posicao;
    return QPoint(c->width() - 2, y);
}

// Tab and Shift+Tab start from the neighbouring field, so the date field is entered through the
// focus chain, as a clerk would enter it.
void executar(Tela &t, const Passo &p)
{
    switch (p.tipo) {
    case Passo::Tab:   // from the field before
        t.antes->setFocus();
        QTest::keyClick(t.antes, Qt::Key_Tab);
        break;
    case Passo::ShiftTab:   // from the field after
        t.depois->setFocus();
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier.
        QTest::keyClick(t.depois, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Passo::Clique:
        QTest::mouseClick(t.data, Qt::LeftButton, {}, pontoDa(t.data, p.posicao));
        break;
    case Passo::CtrlA:
        QTest::keyClick(t.data, Qt::Key_A, Qt::ControlModifier);
        break;
    case Passo::Apagar:
        QTest::keyClick(t.data, Qt::Key_Delete);
        break;
    case Passo::Digitar:
        QTest::keyClicks(t.data, p.texto);
        break;
    case Passo::Sair:
        // Tab is pressed wherever the focus is: if a failed check kept the cursor in the date
        // field, this Tab goes to the field again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    }
    // Lets the field finish reacting to the step before the next step or the checks.
    QApplication::processEvents();
}

struct Caso {
    const char *nome;
    bool conferida;   // the field checks itself on leaving (the plain date fields)
    QString inicial;
    std::vector<Passo> passos;
    QString esperado;      // what the field shows at the end
    bool avisou;           // "A data não é válida!" was said
    bool ficou;            // the cursor is still in the field
};

} // namespace

TEST(CampoData, TypedSequencesGiveTheDateTypedOrSaySo)
{
    // Example: "partial date" types 2802 and leaves, showing 28/02/____. The self-checking field
    // warns and keeps the cursor, while the last case, with the same steps, neither warns nor
    // keeps it. Cases without a final sair() are never checked, so the cursor stays.
    const std::vector<Caso> casos = {
        {"click on the day, whole date", true, u"13/02/2027"_s,
         {clique(0), digitar(u"28022027"_s), sair()}, u"28/02/2027"_s, false, false},
        {"click on the year, whole date", true, u"13/02/2027"_s,
         {clique(8), digitar(u"28022027"_s), sair()}, u"28/02/2027"_s, false, false},
        {"typed with its slashes", true, u"13/02/2027"_s,
         {clique(4), digitar(u"28/02/2027"_s), sair()}, u"28/02/2027"_s, false, false},
        {"Ctrl+A after placing the caret", true, u"13/02/2027"_s,
         {tab(), clique(4), ctrlA(), digitar(u"01032027"_s), sair()}, u"01/03/2027"_s, false, false},
        {"Tab in", true, u"13/02/2027"_s,
         {tab(), digitar(u"09122026"_s), sair()}, u"09/12/2026"_s, false, false},
        {"Shift+Tab in", true, u"13/02/2027"_s,
         {shiftTab(), digitar(u"09122026"_s), sair()}, u"09/12/2026"_s, false, false},
        {"a second click edits only the year", true, u"13/02/2027"_s,
         {tab(), clique(6), digitar(u"2028"_s), sair()}, u"13/02/2028"_s, false, false},
        {"click after the blanks of an empty field", false, QString(),
         {tab(), clique(10), digitar(u"12"_s)}, u"12/__/____"_s, false, true},
        {"click after the blanks, then the rest", false, QString(),
         {tab(), clique(9), digitar(u"12052027"_s), sair()}, u"12/05/2027"_s, false, false},
        {"click in the year of a half-typed date", true, QString(),
         {tab(), digitar(u"28"_s), clique(8), digitar(u"022027"_s), sair()}, u"28/02/2027"_s, false, false},
        {"partial date", true, u"13/02/2027"_s,
         {tab(), digitar(u"2802"_s), sair()}, u"28/02/____"_s, true, true},
        {"impossible date", true, u"13/02/2027"_s,
         {clique(0), digitar(u"31022027"_s), sair()}, u"31/02/2027"_s, true, true},
        {"month 13", true, u"13/02/2027"_s,
         {tab(), digitar(u"01132027"_s), sair()}, u"01/13/2027"_s, true, true},
        {"emptied", true, u"13/02/2027"_s,
         {tab(), ctrlA(), apagar(), sair()}, u"__/__/____"_s, true, true},
        {"partial date, the screen checks it", false, u"13/02/2027"_s,
         {tab(), digitar(u"2802"_s), sair()}, u"28/02/____"_s, false, false},
    };
    // Each case gets a new script and a new window, so no message or focus carries over.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DialogosRoteiro roteiro;
        Tela t(c.conferida);
        t.data->setText(c.inicial);
        t.show();
        QApplication::setActiveWindow(&t);
        // A long wait, since window activation can be slow under some window managers.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t, 120000)) << "the test window never became active";
        // Every case starts with the cursor outside the date field, so the first click or Tab
        // enters it.
        t.depois->setFocus();
        for (const Passo &p : c.passos)
            executar(t, p);
        // displayText includes the mask's blanks, for example "28/02/____".
        EXPECT_EQ(t.data->displayText().toStdString(), c.esperado.toStdString());
        EXPECT_EQ(roteiro.textos().contains(Invalida), c.avisou) << roteiro.textos().join(u" | "_s).toStdString();
        EXPECT_EQ(t.data->hasFocus(), c.ficou);
        // the date read is the date shown, or none
        const QDate d = QDate::fromString(c.esperado, u"dd/MM/yyyy"_s);
        EXPECT_EQ(t.data->date().toString(Qt::ISODate).toStdString(), d.toString(Qt::ISODate).toStdString());
    }
}

TEST(CampoData, SetDateAndDateChanged)
{
    CampoData c;
    QSignalSpy mudou(&c, &CampoData::dateChanged);
    c.setDate(QDate(2026, 12, 9));
    EXPECT_EQ(c.text(), u"09/12/2026"_s);
    EXPECT_EQ(c.date(), QDate(2026, 12, 9));
    ASSERT_EQ(mudou.count(), 1);
    EXPECT_EQ(mudou.at(0).at(0).toDate(), QDate(2026, 12, 9));
    // An invalid QDate empties the field and still emits dateChanged, which makes the count 2.
    c.setDate(QDate());
    EXPECT_TRUE(c.vazio());
    EXPECT_FALSE(c.date().isValid());
    EXPECT_EQ(mudou.count(), 2);
}

TEST(CampoData, ConferirSaysSoAndTakesTheCursor)
{
    DialogosRoteiro roteiro;
    Tela t(true);
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t, 120000)) << "the test window never became active";
    t.depois->setFocus();
    // 30 February is impossible, yet setText accepts it; only conferir judges it.
    t.data->setText(u"30/02/2026"_s);
    // conferir says so and takes the cursor, even though depois had the focus.
    EXPECT_FALSE(t.data->conferir());
    EXPECT_EQ(roteiro.textos(), QStringList{Invalida});
    EXPECT_TRUE(t.data->hasFocus());
    t.data->setDate(QDate(2026, 2, 28));
    EXPECT_TRUE(t.data->conferir());
    t.data->clear();
    // An empty self-checking field fails the check as well.
    EXPECT_FALSE(t.data->conferir());   // a plain date field must be filled

    Tela livre(false);
    // The field that leaves checking to the screen accepts being empty; it need not even be shown.
    EXPECT_TRUE(livre.data->conferir());   // an optional one may stay empty
}
