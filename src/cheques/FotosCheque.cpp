/*
 * Builds each cheque's picture paths under the application's Fotos folder and copies a chosen JPEG
 * there. It refuses to overwrite and checks the source as JPEG by its content. guardarFoto reports
 * the outcome as a Resultado and fills the optional text on failure.
 */
#include "cheques/FotosCheque.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace keva::fotos {

QString pastaFotos(const QString &pastaAplicacao)
{
    return QDir(pastaAplicacao).filePath(QStringLiteral("Fotos"));
}

QString arquivoFoto(const QString &pasta, qint64 idCheque, Lado lado)
{
    return QDir(pasta).filePath(QString::number(idCheque)
                                + (lado == Lado::Frente ? QStringLiteral("_Frente.jpg") : QStringLiteral("_Verso.jpg")));
}

bool ehJpegLegivel(const QString &arquivo)
{
    QImageReader leitor(arquivo);
    leitor.setDecideFormatFromContent(true);
    // The format is read from the file's bytes, so a PNG renamed to .jpg is rejected. read() then
    // confirms that the whole image decodes.
    if (leitor.format().toLower() != "jpeg")
        return false;
    return !leitor.read().isNull();
}

Resultado guardarFoto(const QString &origem, const QString &destino, QString *erro)
{
    if (QFileInfo::exists(destino))
        return Resultado::JaExiste;
    if (!ehJpegLegivel(origem))
        return Resultado::NaoEJpeg;
    const QString pasta = QFileInfo(destino).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta)) {
        if (erro)
            *erro = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(pasta));
        return Resultado::Falhou;
    }
    // copy() never replaces a file that appeared meanwhile
    QFile f(origem);
    if (!f.copy(destino)) {
        // A failed copy with the destination now present means another process wrote the file
        // first. That is reported as JaExiste, not Falhou.
        if (QFileInfo::exists(destino))
            return Resultado::JaExiste;
        if (erro)
            *erro = f.errorString();
        return Resultado::Falhou;
    }
    return Resultado::Gravada;
}

} // namespace keva::fotos
