#include "common/ui/Dialogos.h"

#include "common/values/Rotinas.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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
    return QApplication::activeWindow();
}

ServicoDialogos *substituto = nullptr;

} // namespace

void DialogosQt::mensagem(const QString &texto, const QString &titulo, IconeMsg icone)
{
    QMessageBox box(iconeQt(icone), titulo, texto, QMessageBox::Ok, janelaAtiva());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool DialogosQt::confirmar(const QString &texto, const QString &titulo, IconeMsg icone)
{
    QMessageBox box(iconeQt(icone), titulo, texto, QMessageBox::Yes | QMessageBox::No, janelaAtiva());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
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
