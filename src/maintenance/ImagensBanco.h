#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace keva {
class BancoDados;
}

namespace keva::manutencao {

// One cheque's pictures on their way out (shown by the screen).
struct ImagensCheque {
    qint64 idCheque = 0;
    int numero = 0;  // from 1
    int total = 0;
    QImage frente, verso; // null when the row has none
};

// Writes every picture of table Fotos into `pasta` (created when missing):
// id_Frente.bpm (a bitmap) and id_Frente.jpg, the same for the back; files of
// the same names are replaced, each whole. `aCada` is called after each
// cheque; false stops there (the files written stay). A picture that does not
// decode, or a file that cannot be written, throws ErroBanco naming it; the
// files written before stay. Returns the number of cheques done.
int exportarImagens(BancoDados &bd, const QString &pasta, const std::function<bool(const ImagensCheque &)> &aCada = {});

} // namespace keva::manutencao
