/*
 * Loads and saves the reader's serial settings as list positions in the ini section, putting
 * unusable positions back to their defaults. It also turns those positions into the QSerialPort
 * values used to open the port. The name lists here decide which positions are valid, so their
 * order must match the switch statements in parity(), dataBits() and stopBits().
 */
#include "cheques/ConfigLeitor.h"

#include "data/ArqIni.h"

namespace keva {

namespace {

// Accepts 0 to tamanho-1. For example, a stored Paridade of 7, checked against 5 names, falls back
// to the default 1.
int posicaoValida(int valor, qsizetype tamanho, int padrao)
{
    return valor >= 0 && valor < tamanho ? valor : padrao;
}

} // namespace

const QList<int> &ConfigLeitor::velocidades()
{
    // Position 6 is 9600, which matches the default Velocidade. Reordering this list changes what
    // every stored position means.
    static const QList<int> lista{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return lista;
}

QStringList ConfigLeitor::nomesVelocidades()
{
    QStringList nomes;
    // Names follow the same order as velocidades(), so a position picks the same speed in both
    // lists.
    for (int v : velocidades())
        nomes << QStringLiteral("br%1").arg(v);
    return nomes;
}

QStringList ConfigLeitor::nomesParidades()
{
    return {QStringLiteral("Nenhuma"), QStringLiteral("Ímpar"), QStringLiteral("Par"),
            QStringLiteral("Marca"), QStringLiteral("Espaço")};
}

QStringList ConfigLeitor::nomesDataBits()
{
    return {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
            QStringLiteral("8")};
}

QStringList ConfigLeitor::nomesStopBits()
{
    return {QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")};
}

ConfigLeitor ConfigLeitor::carregar(const ArqIni &ini)
{
    // A default-constructed instance supplies the fallback for every missing key and every
    // out-of-range position.
    const ConfigLeitor padrao;
    ConfigLeitor c;
    // Tipo has no default and is upper-cased, so a stored "com" compares equal to TipoCom. An
    // absent key leaves it empty.
    c.Tipo = ini.lerTexto(Secao, QStringLiteral("Tipo")).trimmed().toUpper();
    c.Porta = ini.lerTexto(Secao, QStringLiteral("Porta"), padrao.Porta).trimmed();
    c.Velocidade = posicaoValida(ini.lerInteiro(Secao, QStringLiteral("Velocidade"), padrao.Velocidade),
                                 velocidades().size(), padrao.Velocidade);
    c.Paridade = posicaoValida(ini.lerInteiro(Secao, QStringLiteral("Paridade"), padrao.Paridade),
                               nomesParidades().size(), padrao.Paridade);
    c.DataBits = posicaoValida(ini.lerInteiro(Secao, QStringLiteral("DataBits"), padrao.DataBits),
                               nomesDataBits().size(), padrao.DataBits);
    c.StopBits = posicaoValida(ini.lerInteiro(Secao, QStringLiteral("StopBits"), padrao.StopBits),
                               nomesStopBits().size(), padrao.StopBits);
    return c;
}

void ConfigLeitor::salvar(ArqIni &ini) const
{
    ini.escreverTexto(Secao, QStringLiteral("Tipo"), Tipo);
    ini.escreverTexto(Secao, QStringLiteral("Porta"), Porta);
    ini.escreverInteiro(Secao, QStringLiteral("Velocidade"), Velocidade);
    ini.escreverInteiro(Secao, QStringLiteral("Paridade"), Paridade);
    ini.escreverInteiro(Secao, QStringLiteral("DataBits"), DataBits);
    ini.escreverInteiro(Secao, QStringLiteral("StopBits"), StopBits);
}

qint32 ConfigLeitor::baudRate() const
{
    // value() gives 9600 for a position outside the list. carregar already excludes such
    // positions, but a field set directly is not checked.
    return velocidades().value(Velocidade, 9600);
}

QSerialPort::Parity ConfigLeitor::parity() const
{
    switch (Paridade) {
    case 0: return QSerialPort::NoParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    // Position 1, and any position not listed, maps to odd parity, which is the default.
    default: return QSerialPort::OddParity;
    }
}

std::optional<QSerialPort::DataBits> ConfigLeitor::dataBits() const
{
    switch (DataBits) {
    case 1: return QSerialPort::Data5;
    case 2: return QSerialPort::Data6;
    case 3: return QSerialPort::Data7;
    case 4: return QSerialPort::Data8;
    // Position 0 (4 bits) and any position not listed give nothing, so the caller must handle that
    // before configuring the port.
    default: return std::nullopt;
    }
}

QSerialPort::StopBits ConfigLeitor::stopBits() const
{
    switch (StopBits) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    // Position 0, and any position not listed, gives one stop bit.
    default: return QSerialPort::OneStop;
    }
}

} // namespace keva
