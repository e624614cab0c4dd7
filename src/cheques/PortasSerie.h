#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace keva {

// A serial port present on this machine.
struct PortaSistema {
    QString nome;     // "ttyUSB0"
    QString caminho;  // "/dev/ttyUSB0"
    QString descricao;
};

// The serial ports of the system in the order that numbers them as COM1,
// COM2, ...: the machine's own ports (ttyS*) first, then USB adapters
// (ttyUSB*), then USB modems (ttyACM*), then any other, each group by number.
QList<PortaSistema> portasDoSistema();
void ordenarPortas(QList<PortaSistema> &portas);

// "COM3" -> 3 (any case, blanks ignored); 0 when the text is not "COM" + number.
int numeroPortaCom(const QString &porta);

// Device to open for the stored port text: "COMn" is the n-th port of the
// system list (nothing when there are fewer ports); any other text is a
// device name or path used as given.
std::optional<QString> resolverPorta(const QString &porta, const QList<PortaSistema> &sistema);

} // namespace keva
