#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <optional>

namespace keva {

class ArqIni;

// Settings of the cheque reader, section "Leitor" of the installation's ini
// file. The four serial values are kept as positions in their lists, as
// they are stored.
struct ConfigLeitor {
    static inline const QString Secao = QStringLiteral("Leitor");
    static inline const QString TipoCom = QStringLiteral("COM");
    static inline const QString TipoUsb = QStringLiteral("USB");
    static inline const QString TipoNao = QStringLiteral("NAO");

    QString Tipo;                                 // "COM", "USB", "NAO"; empty = never configured
    QString Porta = QStringLiteral("COM1");
    int Velocidade = 6;                           // 9600
    int Paridade = 1;                             // odd
    int DataBits = 3;                             // 7 bits
    int StopBits = 0;                             // 1 bit

    // Missing keys and positions outside their lists give the defaults.
    static ConfigLeitor carregar(const ArqIni &ini);
    // Writes all six keys. Throws ErroArqIni when the file cannot be written.
    void salvar(ArqIni &ini) const;

    bool usaPortaSerial() const { return Tipo == TipoCom; }

    // Lists shown by the settings dialog, by stored position.
    static const QList<int> &velocidades();   // 110 ... 256000
    static QStringList nomesVelocidades();    // "br110" ... "br256000"
    static QStringList nomesParidades();
    static QStringList nomesDataBits();
    static QStringList nomesStopBits();

    qint32 baudRate() const;
    QSerialPort::Parity parity() const;
    // 4 data bits have no counterpart in QSerialPort: nothing.
    std::optional<QSerialPort::DataBits> dataBits() const;
    QSerialPort::StopBits stopBits() const;
};

} // namespace keva
