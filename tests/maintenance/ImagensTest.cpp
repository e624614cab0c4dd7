// The pictures stored in table Fotos written out as files by the image
// export screen.
#include "../support/BancoApp.h"
#include "common/ui/DialogosRoteiro.h"
#include "maintenance/TFrExportarImagens.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace keva;

namespace {

// Builds stored pictures with imagem, plants them through the Imagens fixture and runs
// TFrExportarImagens, then checks what lands in the Fotos folder of the application directory. The
// fixture's foto inserts a Cheque row and its Fotos row under the same ID. arquivos lists the
// exported names in name order, and inicio reads a file's first bytes. The DialogosRoteiro member
// records every dialog the screen shows.
QByteArray imagem(QColor cor, const char *formato)
{
    // A 40 by 20 picture in one solid colour, so the size and a pixel of the exported copy can be
    // checked against these values.
    QImage i(40, 20, QImage::Format_RGB32);
    i.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, formato);
    return b;
}

class Imagens : public teste::TesteComBanco {
protected:
    // A null Valor for a side stores no picture for that side.
    void foto(qint64 id, const Valor &frente, const Valor &verso)
    {
        bd().executar(QStringLiteral("INSERT INTO Cheque (ID, Banco, Agencia, Conta, Cheque) VALUES (:I, '001', '1', '2', :N)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("N"), QString::number(id)}});
        bd().executar(QStringLiteral("INSERT INTO Fotos (ID_CHEQUE, frente, verso) VALUES (:I, :F, :V)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("F"), frente}, {QStringLiteral("V"), verso}});
    }
    QString fotos() { return app().pasta() + QStringLiteral("/Fotos"); }
    QStringList arquivos() { return QDir(fotos()).entryList(QDir::Files, QDir::Name); }
    QByteArray inicio(const QString &nome, int n)
    {
        QFile f(fotos() + u'/' + nome);
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }
    DialogosRoteiro roteiro;
};

} // namespace

TEST_F(Imagens, EachStoredSideBecomesABitmapAndAJpeg)
{
    foto(57, imagem(Qt::red, "PNG"), imagem(Qt::blue, "JPEG"));
    // Cheque 58 has only a front, so it yields two files instead of four.
    foto(58, imagem(Qt::green, "BMP"), Valor());
    TFrExportarImagens fr;
    fr.FormShow();
    EXPECT_TRUE(fr.LbProgresso->text().isEmpty());
    fr.BuIniciarClick();
    EXPECT_EQ(fr.LbProgresso->text(), QStringLiteral("Terminou"));
    EXPECT_FALSE(fr.BuIniciar->isEnabled()) << "one export per run";
    // Each stored side gives a .bpm and a .jpg named ID_Frente or ID_Verso.
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("57_Frente.bpm"), QStringLiteral("57_Frente.jpg"), QStringLiteral("57_Verso.bpm"),
                                       QStringLiteral("57_Verso.jpg"), QStringLiteral("58_Frente.bpm"), QStringLiteral("58_Frente.jpg")}));
    // The first two bytes are each output format's signature, whatever format was stored: 57's
    // front was a PNG and 58's a BMP.
    EXPECT_EQ(inicio(QStringLiteral("57_Frente.bpm"), 2), QByteArray("BM"));
    EXPECT_EQ(inicio(QStringLiteral("58_Frente.jpg"), 2), QByteArray("\xFF\xD8"));
    const QImage lida(fotos() + QStringLiteral("/57_Frente.bpm"));
    EXPECT_EQ(lida.size(), QSize(40, 20));
    // Pixel (5, 5) of the red PNG is still red after conversion.
    EXPECT_EQ(lida.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST_F(Imagens, NoRowsGoesStraightToTheEnd)
{
    TFrExportarImagens fr;
    fr.BuIniciarClick();
    EXPECT_EQ(fr.LbProgresso->text(), QStringLiteral("Terminou"));
    // With no rows the folder is still created and stays empty.
    EXPECT_TRUE(QDir(fotos()).exists());
    EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(Imagens, APictureThatDoesNotDecodeStopsAndIsTold)
{
    foto(1, imagem(Qt::red, "PNG"), Valor());
    foto(2, QByteArray("isto não é uma imagem"), Valor());
    foto(3, imagem(Qt::red, "PNG"), Valor());
    TFrExportarImagens fr;
    fr.BuIniciarClick();
    EXPECT_EQ(roteiro.ultimo().titulo, TituloErro);
    EXPECT_EQ(roteiro.ultimo().texto,
              QStringLiteral("A imagem da frente do cheque 2 não pôde ser lida (formato desconhecido ou arquivo danificado); a exportação parou."));
    // Cheque 1's files are written before the failure and kept, and cheque 3 is never reached.
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("1_Frente.bpm"), QStringLiteral("1_Frente.jpg")}));
}
