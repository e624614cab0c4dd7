#include "cheques/LeitorSerial.h"

#include "cheques/PortasSerie.h"

namespace keva {

namespace {

// Why the port failed, in the user's words; Qt's own texts are in English.
QString motivo(const QSerialPort &porta)
{
    switch (porta.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("porta não encontrada");
    case QSerialPort::PermissionError:
        return QStringLiteral("sem permissão ou porta em uso (o usuário precisa pertencer ao grupo dialout)");
    case QSerialPort::OpenError:
        return QStringLiteral("porta já aberta");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("configuração não aceita pela porta");
    default:
        return porta.errorString();
    }
}

} // namespace

QStringList MontadorQuadro::receber(QByteArrayView bytes)
{
    QStringList quadros;
    // The reader's rule: what arrives starting with STX starts a new frame,
    // dropping a broken one; any other STX is data. A frame that already
    // ends in ETX takes the next byte as its last, whatever it is: that byte
    // is often 0x02 and may arrive alone.
    const bool esperaUltimoByte = !buffer_.isEmpty() && buffer_.back() == QChar(ETX);
    if (!bytes.isEmpty() && bytes.front() == STX && !esperaUltimoByte)
        buffer_.clear();
    for (char b : bytes) {
        if (buffer_.isEmpty() && b != STX)
            continue; // noise between frames: a frame always starts with STX
        buffer_.append(QChar(uchar(b)));
        if (buffer_.size() > 2 && buffer_.at(buffer_.size() - 2) == QChar(ETX)) {
            quadros.append(buffer_);
            buffer_.clear();
        } else if (buffer_.size() > LimiteBuffer) {
            buffer_.clear(); // a frame never grows this long: noise
        }
    }
    return quadros;
}

LeitorSerial::LeitorSerial(QObject *parent)
    : QObject(parent)
{
    connect(&porta_, &QSerialPort::readyRead, this, &LeitorSerial::lerDisponivel);
    connect(&porta_, &QSerialPort::errorOccurred, this, &LeitorSerial::tratarErro);
}

LeitorSerial::~LeitorSerial()
{
    fechar();
}

bool LeitorSerial::abrir(const ConfigLeitor &config)
{
    fechar();
    erro_.clear();

    const auto dispositivo = resolverPorta(config.Porta, portasDoSistema());
    if (!dispositivo) {
        erro_ = QStringLiteral("porta não encontrada no sistema");
        return false;
    }
    const auto dataBits = config.dataBits();
    if (!dataBits) {
        erro_ = QStringLiteral("quantidade de bits de dados não suportada");
        return false;
    }

    porta_.setPortName(*dispositivo);
    porta_.setBaudRate(config.baudRate());
    porta_.setParity(config.parity());
    porta_.setDataBits(*dataBits);
    porta_.setStopBits(config.stopBits());
    porta_.setFlowControl(QSerialPort::NoFlowControl);
    // Read-only: the reader is never written to.
    if (!porta_.open(QIODevice::ReadOnly)) {
        erro_ = motivo(porta_);
        porta_.clearError();
        return false;
    }
    // Devices without modem lines (pseudo-terminals, some adapters) refuse
    // these; there is then nothing to switch off.
    porta_.setDataTerminalReady(false);
    porta_.setRequestToSend(false);
    porta_.clearError();
    porta_.clear(QSerialPort::Input);
    return true;
}

void LeitorSerial::fechar()
{
    montador_.limpar();
    if (porta_.isOpen())
        porta_.close();
}

void LeitorSerial::lerDisponivel()
{
    const QByteArray dados = porta_.readAll();
    for (const QString &quadro : montador_.receber(dados)) {
        // A receiver may close the port on a frame; the rest is not wanted then.
        if (!porta_.isOpen())
            break;
        emit quadroRecebido(quadro);
    }
}

void LeitorSerial::tratarErro(QSerialPort::SerialPortError erro)
{
    // The device went away (reader unplugged): stop listening; typed input
    // still works.
    if (erro == QSerialPort::ResourceError && porta_.isOpen()) {
        erro_ = motivo(porta_);
        fechar();
    }
}

} // namespace keva
