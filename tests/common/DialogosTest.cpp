/*
 * Tests the dialog service: the named message and confirmation helpers, DataValida, the
 * DialogosRoteiro script the other tests rely on, the Qt translations, and the real DialogosQt
 * boxes. While a DialogosRoteiro is alive, dialogos() returns it; it records every box in
 * mostrados() and answers questions from its queue in order. The DialogosQt tests show real
 * QMessageBoxes. aoAbrirModal takes a callback that receives the modal widget once it opens, so
 * the test can inspect it and close it and the blocking call returns.
 */
#include "common/ui/Dialogos.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/Traducoes.h"
#include "ModalTeste.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include "ImprimirQt.h"

#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {
// Window captions that the boxes must show exactly.
const QString confirmacao = u"Cheque KEVA - Confirmação"_s;
const QString informacao = u"Cheque KEVA - Informação"_s;
const QString aplicacao = u"Controle de Cheques KEVA"_s;
}

TEST(Dialogos, NamedMessagesHaveTheirExactTextsCaptionsAndIcons)
{
    // Plain function pointers: the lambdas capture nothing, so they convert to them.
    struct Caso { void (*chamar)(); QString texto; QString titulo; IconeMsg icone; };
    const Caso casos[] = {
        {&MsgNaoEncontrou, u"Não Encontrou!"_s, aplicacao, IconeMsg::Nenhum},
        {&MsgCaixaFechado, u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s, informacao,
         IconeMsg::Aviso},
        {[] { MsgInformacao(u"Backup concluído"_s); }, u"Backup concluído"_s, informacao, IconeMsg::Informacao},
        {[] { MsgSimples(u"Pronto"_s); }, u"Pronto"_s, aplicacao, IconeMsg::Nenhum},
        {[] { MsgErro(u"database is locked"_s); }, u"database is locked"_s, u"Erro"_s, IconeMsg::Erro},
    };
    for (const auto &c : casos) {
        // A new script for each case, so mostrados() holds only this call's box.
        DialogosRoteiro roteiro;
        c.chamar();
        ASSERT_EQ(roteiro.mostrados().size(), 1) << c.texto.toStdString();
        const auto m = roteiro.ultimo();
        EXPECT_EQ(m.tipo, TipoDialogo::Mensagem);
        EXPECT_EQ(m.texto, c.texto);
        EXPECT_EQ(m.titulo, c.titulo) << c.texto.toStdString();
        EXPECT_EQ(m.icone, c.icone) << c.texto.toStdString();
    }
}

TEST(Dialogos, ConfirmationsAskTheirQuestionAndReturnTheAnswer)
{
    struct Caso { bool (*chamar)(); QString texto; QString titulo; };
    const Caso casos[] = {
        {&ConfirmaAlteracao, u"Confirma a alteração?"_s, confirmacao},
        {&ConfirmaExclusao, u"Confirma a exclusão do registro?"_s, confirmacao},
        {&ConfirmaInclusao, u"Confirma a inclusão do registro?"_s, confirmacao},
        {&ConfirmaLancarMais, u"Lançar mais títulos para esse cliente?"_s, confirmacao},
        {[] { return Confirma(u"Cadastrar mais cheques para o mesmo correntista"_s, u"Cheques"_s); },
         u"Cadastrar mais cheques para o mesmo correntista"_s, u"Cheques"_s},
    };
    for (const auto &c : casos) {
        DialogosRoteiro roteiro;
        // Two answers queued for the same question are used in order: the first call gets true,
        // the second false.
        roteiro.responder(true, c.texto);
        roteiro.responder(false, c.texto);
        EXPECT_TRUE(c.chamar()) << c.texto.toStdString();
        EXPECT_FALSE(c.chamar()) << c.texto.toStdString();
        ASSERT_EQ(roteiro.mostrados().size(), 2);
        for (const auto &m : roteiro.mostrados()) {
            EXPECT_EQ(m.tipo, TipoDialogo::Confirmacao);
            EXPECT_EQ(m.titulo, c.titulo);
            EXPECT_EQ(m.icone, IconeMsg::Pergunta);
        }
        // falhas() stays empty when every question met the answer meant for it.
        EXPECT_TRUE(roteiro.falhas().isEmpty());
    }
}

TEST(Dialogos, DataValidaComplainsOnlyAboutUnreadableDates)
{
    DialogosRoteiro roteiro;
    // 2024 is a leap year, and a valid date shows no message.
    EXPECT_TRUE(DataValida(u"29/02/2024"_s));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    // A non-leap 29 February, the blank mask, month 13 and a null string each give the message
    // exactly once; limpar clears the record between them.
    for (const QString &ruim : {u"29/02/2023"_s, u"__/__/____"_s, u"12/13/2020"_s, QString()}) {
        roteiro.limpar();
        EXPECT_FALSE(DataValida(ruim)) << ruim.toStdString();
        ASSERT_EQ(roteiro.mostrados().size(), 1);
        EXPECT_EQ(roteiro.ultimo().texto, u"A data não é válida!"_s);
        EXPECT_EQ(roteiro.ultimo().titulo, aplicacao);
        EXPECT_EQ(roteiro.ultimo().tipo, TipoDialogo::Mensagem);
    }
}

TEST(DialogosRoteiro, FailsLoudlyWhenAQuestionHasNoAnswer)
{
    DialogosRoteiro roteiro;
    // With no answer queued and no aoFaltarResposta set, both a confirmation and a file choice
    // throw RoteiroSemResposta.
    EXPECT_THROW(ConfirmaExclusao(), RoteiroSemResposta);
    EXPECT_THROW(dialogos().abrirArquivo(u"Abrir"_s, {}, {}), RoteiroSemResposta);

    QStringList motivos;
    // Once aoFaltarResposta is set, a missing answer is reported through it and answered No
    // instead of throwing.
    roteiro.aoFaltarResposta = [&](const QString &m) { motivos << m; };
    EXPECT_FALSE(ConfirmaExclusao());   // unanswered: No
    roteiro.responder(true, u"Confirma a alteração?"_s);
    // The queued answer belongs to another question, so it does not answer this one; the report
    // names the question that was expected.
    EXPECT_FALSE(ConfirmaInclusao());   // not the question the script expected
    ASSERT_EQ(motivos.size(), 2);
    EXPECT_TRUE(motivos[0].contains(u"Confirma a exclusão do registro?"_s));
    EXPECT_TRUE(motivos[1].contains(u"Confirma a alteração?"_s));
    // Four failures in all: the two throws and the two reports.
    EXPECT_EQ(roteiro.falhas().size(), 4);
}

TEST(DialogosRoteiro, AnswersFileChoicesAndRecordsWhatWasOffered)
{
    DialogosRoteiro roteiro;
    // File answers are queued per kind; the second folder answer is never asked for.
    roteiro.responderSalvarArquivo(u"/tmp/Backup.bak"_s);
    roteiro.responderAbrirArquivo(QString());
    roteiro.responderEscolherPasta(u"/tmp"_s);
    roteiro.responderEscolherPasta(u"/sobra"_s);
    EXPECT_EQ(dialogos().salvarArquivo(u"Salvar"_s, u"Backup Cheques.bak"_s, u"Backup (*.bak)"_s),
              u"/tmp/Backup.bak"_s);
    // An empty answer is returned as is.
    EXPECT_EQ(dialogos().abrirArquivo(u"Abrir"_s, {}, {}), QString());
    EXPECT_EQ(dialogos().escolherPasta(u"Pasta"_s, {}), u"/tmp"_s);
    EXPECT_EQ(roteiro.respostasSobrando(), 1);
    ASSERT_EQ(roteiro.mostrados().size(), 3);
    EXPECT_EQ(roteiro.mostrados()[0].tipo, TipoDialogo::SalvarArquivo);
    // caminho records the suggested file name and filtro the filter offered.
    EXPECT_EQ(roteiro.mostrados()[0].caminho, u"Backup Cheques.bak"_s);
    EXPECT_EQ(roteiro.mostrados()[0].filtro, u"Backup (*.bak)"_s);
    EXPECT_EQ(roteiro.mostrados()[2].tipo, TipoDialogo::EscolherPasta);
}

TEST(DialogosRoteiro, InstallsItselfAndPutsBackThePreviousService)
{
    ServicoDialogos *real = &dialogos();
    // Outside any script, dialogos() is the real DialogosQt service.
    EXPECT_NE(dynamic_cast<DialogosQt *>(real), nullptr);
    {
        // Nested scripts behave like a stack: each one puts back the service that was there before
        // it.
        DialogosRoteiro externo;
        {
            DialogosRoteiro interno;
            EXPECT_EQ(&dialogos(), &interno);
        }
        EXPECT_EQ(&dialogos(), &externo);
    }
    EXPECT_EQ(&dialogos(), real);
}

TEST(Traducoes, QtButtonsSpeakPortuguese)
{
    ASSERT_TRUE(carregarTraducoesQt(*qApp));
    // A second call also returns true.
    EXPECT_TRUE(carregarTraducoesQt(*qApp));   // once is enough
    // Qt takes the standard button texts from the "QPlatformTheme" context.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Sim"_s);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), u"&Não"_s);
}

TEST(DialogosQt, RealConfirmationHasSimNaoAndSimIsTheDefault)
{
    ASSERT_TRUE(carregarTraducoesQt(*qApp));
    DialogosQt real;

    QString titulo, texto, sim, nao;
    bool simPadrao = false;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // Reads what the box shows, then clicks No so confirmar returns.
    aoAbrirModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        titulo = box->windowTitle();
        texto = box->text();
        icone = box->icon();
        sim = box->button(QMessageBox::Yes)->text();
        nao = box->button(QMessageBox::No)->text();
        simPadrao = box->defaultButton() == box->button(QMessageBox::Yes);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(real.confirmar(u"Confirma a exclusão do registro?"_s, confirmacao, IconeMsg::Pergunta));
    EXPECT_EQ(titulo, confirmacao);
    EXPECT_EQ(texto, u"Confirma a exclusão do registro?"_s);
    EXPECT_EQ(icone, QMessageBox::Question);
    // The & of the mnemonic is removed before comparing.
    EXPECT_EQ(QString(sim).remove(u'&'), u"Sim"_s);
    EXPECT_EQ(QString(nao).remove(u'&'), u"Não"_s);
    EXPECT_TRUE(simPadrao);

    // Enter answers with the default button
    aoAbrirModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_TRUE(real.confirmar(u"Confirma a alteração?"_s, confirmacao, IconeMsg::Pergunta));
    // Esc answers No
    aoAbrirModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(real.confirmar(u"Confirma a alteração?"_s, confirmacao, IconeMsg::Pergunta));
}

TEST(DialogosQt, RealMessageShowsTextCaptionAndIcon)
{
    DialogosQt real;
    QString titulo, texto;
    // Starts as Question, so reading NoIcon afterwards proves the box's icon was really read.
    QMessageBox::Icon icone = QMessageBox::Question;
    int botoes = 0;
    aoAbrirModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        titulo = box->windowTitle();
        texto = box->text();
        icone = box->icon();
        // A message box has a single button, Ok.
        botoes = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    real.mensagem(u"Não Encontrou!"_s, aplicacao, IconeMsg::Nenhum);
    EXPECT_EQ(titulo, aplicacao);
    EXPECT_EQ(texto, u"Não Encontrou!"_s);
    EXPECT_EQ(icone, QMessageBox::NoIcon);
    EXPECT_EQ(botoes, 1);
}

TEST(DialogosQt, BoxesAreWideEnoughForTheirCaption)
{
    DialogosQt real;
    // The lower bound below measures the caption in bold.
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    const struct { QString texto, titulo; bool pergunta; } casos[] = {
        {u"Não Encontrou!"_s, aplicacao, false},
        {u"Sim?"_s, confirmacao, true},
        {u"Pronto"_s, u"Cadastrar um novo Cliente para esse correntista"_s, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        int largura = 0;
        aoAbrirModal([&](QWidget *w) {
            largura = w->width();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        if (c.pergunta)
            real.confirmar(c.texto, c.titulo, IconeMsg::Pergunta);
        else
            real.mensagem(c.texto, c.titulo, IconeMsg::Nenhum);
        // the caption in bold, and room for the frame's icon and buttons
        EXPECT_GE(largura, QFontMetrics(negrito).horizontalAdvance(c.titulo) + 100);
        EXPECT_GE(largura, larguraMinimaCaixa(c.titulo, QApplication::font()));
    }
}

TEST(DialogosQt, BoxSitsOverTheModalDialogOnTop)
{
    // a frameless dialog away from the screen's corner, like the login
    QWidget principal;
    principal.setGeometry(0, 0, 1000, 700);
    principal.show();
    // A frameless child dialog away from the screen's corner.
    QDialog login(&principal, Qt::Dialog | Qt::FramelessWindowHint);
    auto *l = new QVBoxLayout(&login);
    l->addWidget(new QLineEdit);
    login.setGeometry(400, 300, 470, 220);
    QWidget *pai = nullptr;
    QPoint centro;
    // Runs once the login's modal loop has started; it sets up the callback for the message box,
    // shows the box and then rejects the login so exec returns.
    aoAbrirModal([&](QWidget *w) {
        // inside the login's own modal loop
        aoAbrirModal([&](QWidget *box) {
            pai = box->parentWidget();
            centro = box->geometry().center();
            QTest::keyClick(box, Qt::Key_Return);
        });
        DialogosQt().mensagem(u"Não encontrou usuário"_s, aplicacao, IconeMsg::Nenhum);
        static_cast<QDialog *>(w)->reject();
    });
    login.exec();
    // The box's parent is the modal dialog on top, and its centre lies within 40 pixels (Manhattan
    // distance) of the login's centre.
    EXPECT_EQ(pai, &login);
    const QPoint meio = login.geometry().center();
    EXPECT_LE((centro - meio).manhattanLength(), 40) << centro.x() << "," << centro.y();
}

TEST(DialogosQt, WithoutAnActiveWindowTheBoxGoesOverTheMainWindow)
{
    // the window manager has not given the focus to any of our windows yet
    QWidget principal;
    principal.setGeometry(100, 80, 800, 600);
    principal.show();
    // No active window and no modal widget, as before the window manager gives us the focus.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    QWidget *pai = nullptr;
    aoAbrirModal([&](QWidget *box) {
        pai = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    DialogosQt().mensagem(u"Não encontrou usuário"_s, aplicacao, IconeMsg::Nenhum);
    // With nothing active, the box goes over the shown main window.
    EXPECT_EQ(pai, &principal);
}
