/*
 * Runs manutencao::exportarImagens over the database into the "Fotos" folder under the application
 * folder, showing each cheque's front and back pictures and a progress line as it goes. The export
 * runs on the GUI thread: its callback pumps events so the window keeps answering, and the
 * callback's return value is what lets the loop stop early. BuIniciarClick and reject share
 * exportando_ and parar_, so a close asked for mid-export only sets parar_, and BuIniciarClick
 * closes the dialog once the export has returned. FormShow clears the progress text on each show
 * that the program itself requested.
 */
#include "maintenance/TFrExportarImagens.h"

#include "common/ui/Dialogos.h"
#include "data/TDM.h"
#include "maintenance/ImagensBanco.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

namespace {

// Wraps one centred picture label in a titled group box, adds the box to the given layout and
// returns the label for mostrar; the 360x170 minimum gives the pictures an area before the first
// image arrives.
QLabel *quadro(QWidget *pai, QLayout *onde, const char *nome, const QString &titulo)
{
    auto *g = new QGroupBox(titulo, pai);
    auto *img = new QLabel(g);
    img->setObjectName(QLatin1String(nome));
    img->setAlignment(Qt::AlignCenter);
    img->setMinimumSize(360, 170);
    auto *l = new QVBoxLayout(g);
    l->addWidget(img);
    onde->addWidget(g);
    return img;
}

void mostrar(QLabel *quadro, const QImage &imagem)
{
    // A cheque without that side's picture blanks the frame, so the previous cheque's image does
    // not stay on screen.
    if (imagem.isNull()) {
        quadro->clear();
        return;
    }
    // Scaled to the label's current size with proportions kept; e.g. an 1800x850 image in a
    // 360x170 label is divided by 5 on both sides and fills it exactly.
    quadro->setPixmap(QPixmap::fromImage(imagem).scaled(quadro->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TFrExportarImagens::TFrExportarImagens(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrExportarImagens"));
    setWindowTitle(QStringLiteral("Exportar Imagens do Banco de dados para o explorer"));
    setModal(true);
    LbProgresso = new QLabel(this);
    LbProgresso->setObjectName(QStringLiteral("LbProgresso"));
    auto *imagens = new QHBoxLayout;
    ImFrente = quadro(this, imagens, "ImFrente", QStringLiteral("Imagem da Frente"));
    ImVerso = quadro(this, imagens, "ImVerso", QStringLiteral("Imagem do Verso"));
    BuIniciar = new QPushButton(QStringLiteral("&Iniciar"), this);
    BuIniciar->setObjectName(QStringLiteral("BuIniciar"));
    BuIniciar->setAutoDefault(false);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LbProgresso);
    l->addLayout(imagens, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuIniciar);
    l->addLayout(botoes);
    connect(BuIniciar, &QPushButton::clicked, this, &TFrExportarImagens::BuIniciarClick);
}

void TFrExportarImagens::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Shows the system makes on its own, such as restoring from minimised, skip FormShow so the
    // progress text survives.
    if (!e->spontaneous()) FormShow();
}

void TFrExportarImagens::FormShow() { LbProgresso->clear(); }

void TFrExportarImagens::reject()
{
    // closed during the export: it stops after the current cheque
    if (exportando_) {
        parar_ = true;
        return;
    }
    QDialog::reject();
}

void TFrExportarImagens::BuIniciarClick()
{
    // Disabled before processEvents so a second click cannot start a nested export while events
    // are pumped.
    BuIniciar->setEnabled(false);
    LbProgresso->setText(QStringLiteral("Iniciando a exportação..."));
    QApplication::processEvents();
    exportando_ = true;
    parar_ = false;
    try {
        manutencao::exportarImagens(DM().bd(), DM().pastaAplicacao() + QStringLiteral("Fotos"), [this](const manutencao::ImagensCheque &c) {
            mostrar(ImFrente, c.frente);
            mostrar(ImVerso, c.verso);
            LbProgresso->setText(QStringLiteral("Exportando %1 %2 de %3").arg(c.idCheque).arg(c.numero).arg(c.total));
            QApplication::processEvents();
            // parar_ is set by reject during the processEvents just above; returning false asks
            // the export to stop after this cheque.
            return !parar_;
        });
        LbProgresso->setText(parar_ ? QStringLiteral("Interrompida") : QStringLiteral("Terminou"));
    } catch (const std::exception &e) {
        const auto *b = dynamic_cast<const ErroBanco *>(&e);
        MsgErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
        LbProgresso->setText(QStringLiteral("Interrompida"));
        BuIniciar->setEnabled(true); // the user may try again once the cause is fixed
    }
    exportando_ = false;
    // The close asked for during the export is carried out now, through the base class, since the
    // loop has returned.
    if (parar_) QDialog::reject();
}

} // namespace keva
