// Every screen the main window opens fits a 1024×768 screen with room for the
// window frame, and every control of it can be reached there.
#include "shell/Comandos.h"
#include "shell/TFrMenu.h"

#include "../support/BancoApp.h"
#include "cheques/TFrChequeAssistente.h"
#include "cheques/TFrImagem.h"
#include "cheques/TFrLeitor.h"
#include "clients/TFrCliente.h"
#include "common/ui/CampoData.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "despesas/TFrCadLanc.h"
#include "despesas/TFrLancLote.h"
#include "issued/TFrCadConta.h"
#include "ledger/TFrCadCaixa.h"
#include "ledger/TFrCadPlanoConta.h"
#include "movimentos/TFrMovLanc.h"
#include "movimentos/TFrMovTransferencia.h"
#include "movimentos/TFrRelBalancete.h"
#include "ofx/TFrImportaArquivo.h"
#include "operations/TFrCadBordero.h"
#include "operations/TFrRemessaCustodia.h"
#include "cheques/TFrLimites.h"
#include "shell/TFrLogin.h"
#include "titulos/TFrTituloAssistente.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

using namespace keva;

namespace {

// The client area a window may take on a 1024×768 screen: the rest is the
// frame, the title bar and the panel of the desktop.
const QSize Limite(1000, 700);

// Formats a size as width×height for the failure messages, so 1100 by 720 reads "1100×720".
QString tamanho(QSize s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); }

// Walks up from w's parent to the screen and answers true as soon as an ancestor is the viewport
// of a QAbstractScrollArea. Controls inside such a viewport can be scrolled into view, so they are
// exempt from the whole-and-visible check in medir.
bool dentroDeRolagem(const QWidget *w, const QWidget *tela)
{
    for (const QWidget *p = w->parentWidget(); p && p != tela; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// The part of w that shows inside the window (its ancestors clip it).
QRect parteVisivel(const QWidget *w, const QWidget *tela)
{
    // Starts from w's own rectangle in screen coordinates and intersects it with each ancestor's
    // rectangle, since each parent clips its children.
    QRect r(w->mapTo(tela, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != tela; p = p->parentWidget())
        r &= QRect(p->mapTo(tela, QPoint(0, 0)), p->size());
    // The last intersection cuts everything beyond Limite. A button at x=950 and 80 wide keeps
    // only x 950 to 999, which no longer equals its whole rectangle.
    return r & tela->rect() & QRect(QPoint(0, 0), Limite);
}

// What a button needs to show its caption and icon whole.
int larguraDoTexto(const QAbstractButton &b)
{
    // Mnemonic ampersands take no room on screen, so they are dropped before measuring, and the
    // widest line of a multi-line caption counts.
    QString texto = b.text();
    texto.remove(u'&');
    if (texto.isEmpty())
        return 0;
    int linha = 0;
    for (const QString &l : texto.split(u'\n'))
        linha = std::max(linha, b.fontMetrics().horizontalAdvance(l));
    // An icon adds its width plus 4. The 6 added below is the margin around the content; text 60
    // wide with a 16 icon needs 60+20+6=86.
    const int icone = b.icon().isNull() ? 0 : b.iconSize().width() + 4;
    auto *ferramenta = qobject_cast<const QToolButton *>(&b);
    // An icon-only tool button shows no caption, so any width will do.
    if (ferramenta && ferramenta->toolButtonStyle() == Qt::ToolButtonIconOnly && !b.icon().isNull())
        return 0;
    // With the text under the icon, only the wider of the two counts, not their sum.
    if (ferramenta && ferramenta->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return std::max(linha, icone) + 6;
    return linha + icone + 6;
}

// Only these kinds are checked for showing whole; labels, frames and other plain widgets may be
// clipped.
bool eControle(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractScrollArea *>(w);
}

// What is wrong with the screen at 1024×768 (nothing: empty).
QStringList medir(QWidget &t)
{
    QStringList falhas;
    const QString nome = QStringLiteral("%1 \"%2\"").arg(QLatin1String(t.metaObject()->className()), t.windowTitle());
    // WA_Resized is set once someone called resize(), so a size the screen chose for itself wins
    // over sizeHint as the opening size.
    const QSize dada = t.testAttribute(Qt::WA_Resized) ? t.size() : QSize();
    t.show();
    // The screen is shown and its events handled first, so the layout's minimum below reflects its
    // real contents.
    QApplication::processEvents();
    if (t.layout())
        t.layout()->activate();
    // Asking for 1×1 yields the smallest size the layout and the screen's minimum allow.
    const QSize minimo = QLayout::closestAcceptableSize(&t, QSize(1, 1));
    if (minimo.width() > Limite.width() || minimo.height() > Limite.height())
        falhas << nome + QStringLiteral(": não fica menor que ") + tamanho(minimo);
    const QSize abertura = dada.isValid() ? dada : t.sizeHint();
    if (abertura.width() > Limite.width() || abertura.height() > Limite.height())
        falhas << nome + QStringLiteral(": abre com ") + tamanho(abertura);
    // at the size it gets on that screen, every control shows whole
    t.resize(abertura.boundedTo(Limite).expandedTo(minimo.boundedTo(Limite)));
    // The resize above keeps the opening size within Limite but never below the minimum: opening
    // 1200×600 with minimum 800×650 gives 1000×650. Events and the layout run again so children
    // sit at that size before they are measured.
    QApplication::processEvents();
    if (t.layout())
        t.layout()->activate();
    for (QWidget *w : t.findChildren<QWidget *>()) {
        // Controls hidden on other tabs or pages, and scrollable ones, are not checked.
        if (!eControle(w) || !w->isVisibleTo(&t) || dentroDeRolagem(w, &t))
            continue;
        const QRect todo(w->mapTo(&t, QPoint(0, 0)), w->size());
        // A control whose visible part differs from its whole rectangle reaches past a parent or
        // the 1000×700 box. Only a control that shows whole is then checked for a clipped button
        // caption.
        if (parteVisivel(w, &t) != todo)
            falhas << nome + QStringLiteral(": %1 \"%2\" fora da janela").arg(w->objectName(),
                                                                             qobject_cast<QAbstractButton *>(w) ? static_cast<QAbstractButton *>(w)->text() : QString());
        else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->width() < larguraDoTexto(*b))
            falhas << nome + QStringLiteral(": \"%1\" cortado").arg(b->text());
    }
    // one date field for the whole program
    if (!t.findChildren<QDateEdit *>().isEmpty())
        falhas << nome + QStringLiteral(": usa QDateEdit");
    // A line edit with a date mask that is not a CampoData is reported as a hand-made date field.
    for (QLineEdit *e : t.findChildren<QLineEdit *>())
        if (e->inputMask().startsWith(QLatin1String("99/99/9999")) && !qobject_cast<CampoData *>(e))
            falhas << nome + QStringLiteral(": %1 é uma data feita à mão").arg(e->objectName());
    // With KEVA_TELAS set, every measured screen is also saved as a PNG named after its class in
    // that folder.
    const QString pasta = qEnvironmentVariable("KEVA_TELAS");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        t.grab().save(QDir(pasta).filePath(QLatin1String(t.metaObject()->className()) + QStringLiteral(".png")));
    }
    t.hide();
    return falhas;
}

// Runs on a real database and collects the failures of every screen measured, either through the
// screen registry's display hook or through the timer that catches modal dialogs; medidas counts
// those screens.
class Telas : public teste::TesteComBanco {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the rows written below need its database.
        teste::TesteComBanco::SetUp();
        roteiro = std::make_unique<DialogosRoteiro>();
        roteiro->aoFaltarResposta = [](const QString &) {};   // questions answered No
        // the interest search shows only while charges are in use
        bd().executar(QStringLiteral("UPDATE Config SET UsarCobranca = 1, UsarProximaCobranca = 1"));
        // the issued cheques ask for a bank account until there is one
        bd().executar(QStringLiteral("INSERT INTO Conta (COD_CON, NOMEC_CON, NOMEBAN_CON, AGENCIA_CON, CONTA_CON) "
                                     "VALUES (1, 'Empresa', 'Banco', '0101', '12345-6')"));
        registro = std::make_unique<RegistroTelasLocal>();
        // Instead of running a dialog, the hook measures it and answers Rejected, so the caller
        // goes on as if it were cancelled.
        registro->definirExibicao([this](QDialog &t) {
            medida(t);
            return int(QDialog::Rejected);
        });
        // Hooks that do nothing let the menu be built without a database update, a login prompt or
        // leaving the program.
        TFrMenu::Ganchos g;
        g.atualizarBd = [](bool) {};
        g.login = [] { return true; };
        g.encerrar = [] {};
        menu = std::make_unique<TFrMenu>(g);
        ligarComandos(*menu);
        // a dialog opened with its own exec() is measured and closed as well
        vigia = new QTimer(menu.get());
        // Every 50 ms, a dialog blocked in its own exec() is measured and then rejected. The
        // rejection ends its event loop and returns control to the test.
        QObject::connect(vigia, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                medida(*d);
                d->reject();
            }
        });
        vigia->start(50);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, with the database going last.
        menu.reset();
        registro.reset();
        roteiro.reset();
        teste::TesteComBanco::TearDown();
    }
    void medida(QWidget &t)
    {
        // A rise in this count after an action fires tells the test that the action opened a
        // screen.
        ++medidas;
        falhas << medir(t);
    }

    std::unique_ptr<DialogosRoteiro> roteiro;
    std::unique_ptr<RegistroTelasLocal> registro;
    std::unique_ptr<TFrMenu> menu;
    QTimer *vigia = nullptr;
    QStringList falhas;
    int medidas = 0;
};

} // namespace

// Fires every enabled menu action except the listed ones, then measures the main window itself. A
// single failure list collects the results of all of them.
TEST_F(Telas, EveryScreenOfTheMainWindowFits1024x768)
{
    // not screens: leaving, the web help, the updater, the about box, printing
    const QStringList fora = {QStringLiteral("AcSair"), QStringLiteral("AcAjuda"), QStringLiteral("AcAtualizaSistema"),
                              QStringLiteral("AcSobre"), QStringLiteral("RelChequeDia")};
    QStringList abertas;
    for (QAction *a : menu->acoes()) {
        if (!a->isEnabled() || fora.contains(a->objectName()))
            continue;
        const int antes = medidas;
        // With KEVA_TELAS set, the action name is printed before it fires, so a hang or crash
        // shows which action caused it.
        if (qEnvironmentVariableIsSet("KEVA_TELAS"))
            std::fprintf(stderr, "%s\n", qPrintable(a->objectName()));
        a->trigger();
        QApplication::processEvents();
        // An action counts as opening a screen only when it led to at least one measurement.
        if (medidas > antes)
            abertas << a->objectName();
    }
    // Requires at least 33 actions to open a screen, so actions that silently stop opening one are
    // caught; the message lists the actions that did open one.
    EXPECT_GE(abertas.size(), 33) << abertas.join(u' ').toStdString();
    // and the main window itself
    falhas << medir(*menu);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_F(Telas, ScreensOpenedFromOtherScreensFit1024x768)
{
    // Each screen is measured as it is shown, by the hook or the timer set in SetUp, and its
    // failures go into falhas.
    telas().mostrar<TFrLeitor>();
    telas().mostrar<TFrCliente>();
    telas().mostrar<TFrChequeAssistente>();
    telas().mostrar<TFrImagem>();
    telas().mostrar<TFrTituloAssistente>();
    telas().mostrar<TFrCadLanc>();
    telas().mostrar<TFrLancLote>();
    telas().mostrar<TFrCadConta>();
    telas().mostrar<TFrCadCaixa>();
    telas().mostrar<TFrMovLanc>();
    telas().mostrar<TFrMovTransferencia>();
    telas().mostrar<TFrRelBalancete>();
    telas().mostrar<TFrCadBordero>();
    telas().mostrar<TFrLimites>();
    telas().mostrar<TFrRemessaCustodia>();
    telas().mostrar<TFrImportaArquivo>();
    telas().mostrar<TFrLogin>();
    // This screen opens through its own function with the menu as parent, and processEvents lets
    // the timer reach it.
    AbrirPlanoContas(menu.get());
    QApplication::processEvents();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}
