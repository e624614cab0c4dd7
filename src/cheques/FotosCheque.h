#pragma once

#include <QString>

namespace keva::fotos {

// The pictures of a received cheque are JPEG files outside the database, in
// the folder "Fotos" of the application folder: id + "_Frente.jpg" and
// id + "_Verso.jpg".
enum class Lado { Frente, Verso };

QString pastaFotos(const QString &pastaAplicacao);
QString arquivoFoto(const QString &pastaFotos, qint64 idCheque, Lado lado);

// Whether the file is a picture that reads whole as JPEG (by its content,
// whatever its name says).
bool ehJpegLegivel(const QString &arquivo);

enum class Resultado { Gravada, JaExiste, NaoEJpeg, Falhou };
// Copies a chosen picture to its place, creating the folder. An existing
// picture is never replaced; a file that is not a readable JPEG is not
// copied. `erro` gets the reason of a failure.
Resultado guardarFoto(const QString &origem, const QString &destino, QString *erro = nullptr);

} // namespace keva::fotos
