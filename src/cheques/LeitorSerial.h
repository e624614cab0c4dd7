#pragma once

#include "cheques/ConfigLeitor.h"

#include <QByteArrayView>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace keva {

// Assembles the reader's frames: STX, the band, ETX and one more byte (any
// value, often a check byte). A chunk that starts with STX starts a new
// frame and drops whatever was pending, unless the pending frame ends in ETX
// and so takes that STX as its last byte; between frames, bytes are noise
// until an STX; a frame is complete when its second-to-last character is
// ETX. Bytes are taken one to one as Latin-1 characters, so a frame split
// anywhere comes out whole.
class MontadorQuadro {
public:
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    // A pending frame longer than this is noise and is dropped.
    static constexpr qsizetype LimiteBuffer = 4096;

    // Frames completed by these bytes, in order (usually none or one).
    QStringList receber(QByteArrayView bytes);
    const QString &buffer() const { return buffer_; }
    void limpar() { buffer_.clear(); }

private:
    QString buffer_;
};

// The serial cheque reader: opens the configured port read-only, with no
// flow control and DTR/RTS off, and reports every complete frame. Nothing is
// ever written to the device.
class LeitorSerial : public QObject {
    Q_OBJECT
public:
    explicit LeitorSerial(QObject *parent = nullptr);
    ~LeitorSerial() override;

    // Closes the port if open and opens it with these settings. On failure
    // returns false; erro() holds the system's reason.
    bool abrir(const ConfigLeitor &config);
    void fechar();
    bool aberto() const { return porta_.isOpen(); }
    // Device actually opened ("/dev/ttyUSB0").
    QString dispositivo() const { return porta_.portName(); }
    QString erro() const { return erro_; }
    const QSerialPort &porta() const { return porta_; }

signals:
    void quadroRecebido(const QString &quadro);

private:
    void lerDisponivel();
    void tratarErro(QSerialPort::SerialPortError erro);

    QSerialPort porta_;
    MontadorQuadro montador_;
    QString erro_;
};

} // namespace keva
