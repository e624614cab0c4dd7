#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"

#include "common/values/Rotinas.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace keva {

namespace {

QMessageBox::Icon iconeQt(IconeMsg icone)
{
    switch (icone) {
    case IconeMsg::Nenhum: return QMessageBox::NoIcon;
    case IconeMsg::Informacao: return QMessageBox::Information;
    case IconeMsg::Aviso: return QMessageBox::Warning;
    case IconeMsg::Erro: return QMessageBox::Critical;
    case IconeMsg::Pergunta: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QWidget *janelaAtiva()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // No window has the focus yet (the window manager has not given it, or
    // another program holds it): the visible modal dialog on top, else the
    // visible main window, so a box never lands at the corner of the screen.
    QWidget *principal = nullptr;
    const auto janelas = QApplication::topLevelWidgets();
    for (auto it = janelas.crbegin(); it != janelas.crend(); ++it) {
        QWidget *w = *it;
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (w->isModal())
            return w;
        if (!principal && !w->parentWidget())
            principal = w;
    }
    return principal;
}

// A message box centred over its window once its size is known (Qt's own
// placement runs before the box has its final size and allows for a frame
// guessed from other windows, which leaves it off-centre, high over a
// frameless login).
class CaixaMensagem : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        if (e->spontaneous())
            return;
        if (QWidget *pai = parentWidget()) {
            const QRect area = pai->window()->frameGeometry();
            QPoint canto = area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2);
            // never beyond the screen it is on
            if (QScreen *tela = pai->window()->screen()) {
                const QRect livre = tela->availableGeometry();
                canto.setX(std::clamp(canto.x(), livre.left(), std::max(livre.left(), livre.right() - frameGeometry().width())));
                canto.setY(std::clamp(canto.y(), livre.top(), std::max(livre.top(), livre.bottom() - frameGeometry().height())));
            }
            move(canto);
        }
    }
};

// QMessageBox sizes itself by its text alone, so a short text gets a box
// narrower than its caption and window managers cut the caption
// ("Controle d…ues KEVA"). The box is made as wide as the caption in a bold
// title font plus the frame's icon and buttons.
void larguraDoTitulo(QMessageBox &box)
{
    auto *grade = qobject_cast<QGridLayout *>(box.layout());
    if (!grade)
        return;
    grade->addItem(new QSpacerItem(larguraMinimaCaixa(box.windowTitle(), box.font()), 0, QSizePolicy::Fixed,
                                   QSizePolicy::Minimum),
                   grade->rowCount(), 0, 1, grade->columnCount());
}

ServicoDialogos *substituto = nullptr;

} // namespace

int larguraMinimaCaixa(const QString &titulo, const QFont &fonte)
{
    // Title fonts of window managers run larger than the dialog's own; the
    // frame holds an icon and up to four buttons besides the caption.
    QFont negrito = fonte;
    negrito.setBold(true);
    const int texto = QFontMetrics(negrito).horizontalAdvance(titulo);
    return texto + texto / 4 + 150;
}

void DialogosQt::mensagem(const QString &texto, const QString &titulo, IconeMsg icone)
{
    CaixaMensagem box(iconeQt(icone), titulo, texto, QMessageBox::Ok, janelaAtiva());
    box.setDefaultButton(QMessageBox::Ok);
    larguraDoTitulo(box);
    box.exec();
}

bool DialogosQt::confirmar(const QString &texto, const QString &titulo, IconeMsg icone)
{
    CaixaMensagem box(iconeQt(icone), titulo, texto, QMessageBox::Yes | QMessageBox::No, janelaAtiva());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    larguraDoTitulo(box);
    return box.exec() == QMessageBox::Yes;
}

QString DialogosQt::abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
    return QFileDialog::getOpenFileName(janelaAtiva(), titulo, pasta, filtro);
}

QString DialogosQt::salvarArquivo(const QString &titulo, const QString &caminhoSugerido,
                                  const QString &filtro)
{
    return QFileDialog::getSaveFileName(janelaAtiva(), titulo, caminhoSugerido, filtro);
}

QString DialogosQt::escolherPasta(const QString &titulo, const QString &pasta)
{
    return QFileDialog::getExistingDirectory(janelaAtiva(), titulo, pasta);
}

ServicoDialogos &dialogos()
{
    static DialogosQt real;
    return substituto ? *substituto : real;
}

ServicoDialogos *definirDialogos(ServicoDialogos *servico)
{
    ServicoDialogos *anterior = substituto;
    substituto = servico;
    return anterior;
}

QString tituloAplicacao()
{
    return QCoreApplication::applicationName();
}

void MsgNaoEncontrou()
{
    dialogos().mensagem(QStringLiteral("Não Encontrou!"), tituloAplicacao(), IconeMsg::Nenhum);
}

void MsgCaixaFechado()
{
    dialogos().mensagem(QStringLiteral("Caixa FECHADO, não pode mais alterar/cadastrar os cheques"),
                        TituloInformacao, IconeMsg::Aviso);
}

bool PeriodosEmOrdem(std::initializer_list<PeriodoDigitado> periodos)
{
    for (const PeriodoDigitado &p : periodos) {
        if (!p.invertido)
            continue;
        MsgSimples(TextoPeriodoInvertido);
        if (p.campoFinal)
            p.campoFinal->setFocus();
        return false;
    }
    return true;
}

bool Confirma(const QString &texto, const QString &titulo)
{
    return dialogos().confirmar(texto, titulo, IconeMsg::Pergunta);
}

bool ConfirmaAlteracao() { return Confirma(QStringLiteral("Confirma a alteração?")); }
bool ConfirmaExclusao() { return Confirma(QStringLiteral("Confirma a exclusão do registro?")); }
bool ConfirmaInclusao() { return Confirma(QStringLiteral("Confirma a inclusão do registro?")); }
bool ConfirmaLancarMais() { return Confirma(QStringLiteral("Lançar mais títulos para esse cliente?")); }

void MsgInformacao(const QString &texto, IconeMsg icone)
{
    dialogos().mensagem(texto, TituloInformacao, icone);
}

void MsgSimples(const QString &texto)
{
    dialogos().mensagem(texto, tituloAplicacao(), IconeMsg::Nenhum);
}

void MsgErro(const QString &texto)
{
    dialogos().mensagem(texto, TituloErro, IconeMsg::Erro);
}

bool DataValida(const QString &texto)
{
    if (lerDataDigitada(texto))
        return true;
    dialogos().mensagem(QStringLiteral("A data não é válida!"), tituloAplicacao(), IconeMsg::Informacao);
    return false;
}

} // namespace keva
