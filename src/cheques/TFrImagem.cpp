/*
 * Shows, stores and removes the front and back JPEG pictures of the cheque whose id is in Tag.
 * Each program-issued show runs FormShow, which empties both frames, creates the pictures folder
 * if needed and loads each side whose file exists, enabling its "Limpar" button. "Abrir" copies
 * the chosen file to the side's file through fotos::guardarFoto and then displays the stored copy.
 * With Tag 0 or below, it only displays the chosen file once it passes the JPEG check. "Limpar",
 * once confirmed, deletes the side's file and empties its frame. done empties both frames, so no
 * picture is kept between uses.
 */
#include "cheques/TFrImagem.h"

#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "data/TDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

using fotos::Lado;

// Keeps the full-size picture and shows a copy scaled to the frame, so a frame that shrinks and
// then grows again is redrawn from the original rather than from a reduced copy.
class QuadroImagem : public QLabel {
public:
    explicit QuadroImagem(QWidget *pai)
        : QLabel(pai)
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(200, 120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFrameShape(QFrame::StyledPanel);
    }
    void definir(const QPixmap &p)
    {
        original_ = p;
        ajustar();
    }
    void limpar()
    {
        original_ = QPixmap();
        clear();
    }
    bool vazio() const { return original_.isNull(); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        ajustar();
    }

private:
    // Scales into the contents rectangle, keeping proportions: a 1600x700 picture in a 400x300
    // area becomes 400x175, centred by the alignment set in the constructor.
    void ajustar()
    {
        if (original_.isNull()) {
            clear();
            return;
        }
        setPixmap(original_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap original_;
};

namespace {

// With auto-default off, a button that has the focus does not become the dialog's default, so
// Enter does not click it.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

QString nomeLado(Lado lado)
{
    return lado == Lado::Frente ? QStringLiteral("Frente") : QStringLiteral("Verso");
}

} // namespace

TFrImagem::TFrImagem(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrImagem"));
    setWindowTitle(QStringLiteral("Imagens dos Cheques"));
    setModal(true);

    ImFrente = new QuadroImagem(this);
    ImFrente->setObjectName(QStringLiteral("ImFrente"));
    ImVerso = new QuadroImagem(this);
    ImVerso->setObjectName(QStringLiteral("ImVerso"));
    BuAbrirFrente = botao(this, "BuAbrirFrente", QStringLiteral("Abrir"));
    BuLimparFrente = botao(this, "BuLimparFrente", QStringLiteral("Limpar"));
    BuAbrirVerso = botao(this, "BuAbrirVerso", QStringLiteral("Abrir"));
    BuLimparVerso = botao(this, "BuLimparVerso", QStringLiteral("Limpar"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));
    LbObservacao = new QLabel(QStringLiteral("Observação: As imagens são salvas fora do banco de dados, no diretório "
                                             "FOTOS na pasta onde o sistema esta instalado."),
                              this);
    LbObservacao->setObjectName(QStringLiteral("LbObservacao"));
    LbObservacao->setWordWrap(true);

    auto grupo = [this](const QString &titulo, QuadroImagem *quadro, QPushButton *abrir, QPushButton *limpar) {
        auto *g = new QGroupBox(titulo, this);
        auto *v = new QVBoxLayout(g);
        v->addWidget(quadro, 1);
        auto *b = new QHBoxLayout;
        b->addStretch(1);
        b->addWidget(abrir);
        b->addWidget(limpar);
        v->addLayout(b);
        return g;
    };
    auto *v = new QVBoxLayout(this);
    v->addWidget(grupo(QStringLiteral("Frente"), ImFrente, BuAbrirFrente, BuLimparFrente), 1);
    v->addWidget(grupo(QStringLiteral("Verso"), ImVerso, BuAbrirVerso, BuLimparVerso), 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(LbObservacao, 1);
    rodape->addWidget(BuFechar);
    v->addLayout(rodape);
    resize(640, 600);

    connect(BuAbrirFrente, &QPushButton::clicked, this, [this] { BuAbrirClick(Lado::Frente); });
    connect(BuAbrirVerso, &QPushButton::clicked, this, [this] { BuAbrirClick(Lado::Verso); });
    connect(BuLimparFrente, &QPushButton::clicked, this, [this] { BuLimparClick(Lado::Frente); });
    connect(BuLimparVerso, &QPushButton::clicked, this, [this] { BuLimparClick(Lado::Verso); });
    connect(BuFechar, &QPushButton::clicked, this, &TFrImagem::BuFecharClick);
    NavegacaoTeclado::instalar(this);
}

QuadroImagem *TFrImagem::quadro(Lado lado) const
{
    return lado == Lado::Frente ? ImFrente : ImVerso;
}

QPushButton *TFrImagem::limpar(Lado lado) const
{
    return lado == Lado::Frente ? BuLimparFrente : BuLimparVerso;
}

// Gives an empty path when Tag is 0 or below, which BuLimparClick relies on to skip deleting
// anything.
QString TFrImagem::arquivo(Lado lado) const
{
    if (Tag <= 0)
        return {};
    return fotos::arquivoFoto(fotos::pastaFotos(DM().pastaAplicacao()), Tag, lado);
}

bool TFrImagem::mostrando(Lado lado) const
{
    return !quadro(lado)->vazio();
}

// Spontaneous shows come from the window system, for example restoring a minimised window; only a
// show the program asks for resets the frames.
void TFrImagem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrImagem::done(int resultado)
{
    ImFrente->limpar();
    ImVerso->limpar();
    QDialog::done(resultado);
}

// If the file cannot be read, the pixmap stays null, so definir leaves the frame empty and vazio()
// reports it as empty.
void TFrImagem::carregar(Lado lado, const QString &caminho)
{
    QPixmap p;
    p.load(caminho);
    quadro(lado)->definir(p);
}

void TFrImagem::FormShow()
{
    BuLimparFrente->setEnabled(false);
    BuLimparVerso->setEnabled(false);
    ImFrente->limpar();
    ImVerso->limpar();
    if (Tag <= 0)
        return;
    const QString pasta = fotos::pastaFotos(DM().pastaAplicacao());
    // A failure is reported but not fatal: with no folder, no side file exists, so both frames
    // stay empty.
    if (!QDir().mkpath(pasta))
        MsgErro(QStringLiteral("Não foi possível criar a pasta das imagens: %1").arg(QDir::toNativeSeparators(pasta)));
    for (Lado lado : {Lado::Frente, Lado::Verso}) {
        const QString f = arquivo(lado);
        if (QFileInfo::exists(f)) {
            carregar(lado, f);
            limpar(lado)->setEnabled(true);
        }
    }
}

void TFrImagem::BuAbrirClick(Lado lado)
{
    const QString escolhido = dialogos().abrirArquivo(QStringLiteral("Abrir"), QString(),
                                                      QStringLiteral("JPEG Image File (*.jpg)"));
    if (escolhido.isEmpty())
        return;
    const QString recusa = QStringLiteral("O arquivo escolhido não é uma imagem JPEG válida: %1")
                               .arg(QDir::toNativeSeparators(escolhido));
    // Without a cheque id there is nowhere to store the picture; it is checked and displayed only.
    if (Tag <= 0) {
        if (!fotos::ehJpegLegivel(escolhido)) {
            MsgSimples(recusa);
            return;
        }
        carregar(lado, escolhido);
        return;
    }
    const QString destino = arquivo(lado);
    QString erro;
    // Gravada and JaExiste both fall through to display the file now stored, either the new copy
    // or the picture already there. The other two results leave the frame as it was.
    switch (fotos::guardarFoto(escolhido, destino, &erro)) {
    case fotos::Resultado::Gravada:
        break;
    case fotos::Resultado::JaExiste:
        // the stored picture stays; "Limpar" must remove it first
        MsgSimples(QStringLiteral("Este cheque já tem a imagem do %1. Use \"Limpar\" antes de escolher outra.")
                       .arg(nomeLado(lado).toLower()));
        break;
    case fotos::Resultado::NaoEJpeg:
        MsgSimples(recusa);
        return;
    case fotos::Resultado::Falhou:
        MsgErro(QStringLiteral("Não foi possível gravar a imagem: %1").arg(erro));
        return;
    }
    carregar(lado, destino);
    limpar(lado)->setEnabled(true);
}

void TFrImagem::BuLimparClick(Lado lado)
{
    if (!ConfirmaAlteracao())
        return;
    const QString f = arquivo(lado);
    // Only an existing file that cannot be removed stops the clearing; a side that was only
    // displayed, with no file behind it, is simply emptied.
    if (!f.isEmpty() && QFileInfo::exists(f) && !QFile::remove(f)) {
        MsgErro(QStringLiteral("Não foi possível apagar a imagem: %1").arg(QDir::toNativeSeparators(f)));
        return;
    }
    quadro(lado)->limpar();
    limpar(lado)->setEnabled(false);
}

void TFrImagem::BuFecharClick()
{
    accept();
}

} // namespace keva
