/*
 * Tests the pieces that sit between a serial cheque reader and the CMC7 parser. MontadorQuadro is
 * fed byte chunks and must return whole frames, from STX through ETX plus one closing byte,
 * keeping any open frame in its buffer between chunks. The port helpers sort the system's serial
 * devices and map COM names onto them. A pseudo-terminal then stands in for the device:
 * LeitorSerial opens the slave side with the configured line settings, the test writes a frame in
 * pieces on the master side, and the emitted frame is parsed as a band.
 */
#include "cheques/Cmc7.h"
#include "cheques/LeitorSerial.h"
#include "cheques/PortasSerie.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// The band used by these tests. In the pty test, Cmc7 is expected to read it as bank 001, branch
// 1234, account 12345678 and number 000123.
const QByteArray banda = "<00112341<0180001235>200123456782:";

// One assembler takes every chunk in turn, so an open frame carries over between chunks, and the
// frames from all chunks are returned in order.
QStringList receberEmPedacos(MontadorQuadro &m, const QList<QByteArray> &pedacos)
{
    QStringList quadros;
    for (const QByteArray &p : pedacos)
        quadros += m.receber(p);
    return quadros;
}

} // namespace

TEST(MontadorQuadro, MontaQuadrosEmPedacos)
{
    // A complete frame: STX, the band, ETX, and a carriage return as the closing byte.
    const QString quadro = QString::fromLatin1("\x02" + banda + "\x03\r");
    // The cases set out the rules. Bytes before an STX are dropped. The byte after ETX closes the
    // frame whatever it is, even STX or ETX. An STX inside a chunk of an open frame is data. An
    // STX that starts a chunk while no closing byte is awaited discards the broken frame.
    const struct {
        const char *caso;
        QList<QByteArray> pedacos;
        QStringList esperado;
        QString pendente;
    } casos[] = {
        {"inteiro", {"\x02" + banda + "\x03\r"}, {quadro}, {}},
        {"byte a byte", [] { QList<QByteArray> l; for (char c : "\x02" + banda + "\x03\r") l << QByteArray(1, c); return l; }(),
         {quadro}, {}},
        {"ETX ainda sem o byte final", {"\x02" + banda.left(10), banda.mid(10) + "\x03"}, {}, u"\x02"_s + QString::fromLatin1(banda) + u"\x03"_s},
        {"STX novo descarta quadro quebrado", {"\x02<0011234", "1<01", "\x02" + banda + "\x03", "\r"}, {quadro}, {}},
        {"STX no meio de um quadro aberto é dado",
         {"\x02<001123", "41<01ruido\x02" + banda.left(5), banda.mid(5) + "\x03\r"},
         {QString::fromLatin1("\x02<00112341<01ruido\x02" + banda + "\x03\r")}, {}},
        {"dois quadros num pedaço", {"\x02" + banda + "\x03\r\x02" + banda + "\x03\r"}, {quadro, quadro}, {}},
        {"byte final 0x02", {"\x02" + banda + "\x03\x02"}, {QString::fromLatin1("\x02" + banda + "\x03\x02")}, {}},
        {"byte final 0x02 sozinho", {"\x02" + banda + "\x03", "\x02"}, {QString::fromLatin1("\x02" + banda + "\x03\x02")}, {}},
        {"byte final 0x02 e o quadro seguinte", {"\x02" + banda + "\x03", "\x02\x02" + banda + "\x03\r"},
         {QString::fromLatin1("\x02" + banda + "\x03\x02"), quadro}, {}},
        {"byte final 0x03", {"\x02" + banda + "\x03\x03"}, {QString::fromLatin1("\x02" + banda + "\x03\x03")}, {}},
        {"ruído sem STX não é quadro", {"A\x03X"}, {}, {}},
        {"leitor sem STX", {banda + "\x03", "\r"}, {}, {}},
        {"ruído antes do STX no mesmo pedaço", {"A\x03X\x02" + banda + "\x03\r"}, {quadro}, {}},
        {"ruído entre dois quadros", {"\x02" + banda + "\x03\r", "xx\x03y", "\x02" + banda + "\x03\r"}, {quadro, quadro}, {}},
        {"byte final imprimível", {"\x02" + banda + "\x03X"}, {QString::fromLatin1("\x02" + banda + "\x03X")}, {}},
        {"nunca completa", {"\x02" + banda, "ruido"}, {}, QString::fromLatin1("\x02" + banda + "ruido")},
    };
    // A fresh assembler is used per case, so buffer() shows only what that case left open, such as
    // an ETX still waiting for its closing byte or a frame that never ends.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        MontadorQuadro m;
        EXPECT_EQ(receberEmPedacos(m, c.pedacos), c.esperado);
        EXPECT_EQ(m.buffer(), c.pendente);
    }
}

// One STX followed by 100 chunks of 1000 bytes would be 100000 bytes of open frame. The buffer
// must stay within LimiteBuffer, and a frame sent afterwards starts with its own STX.
TEST(MontadorQuadro, RuidoSemFimNaoCresceSemLimite)
{
    MontadorQuadro m;
    const QByteArray ruido(1000, 'x');
    m.receber("\x02");
    for (int i = 0; i < 100; ++i)
        m.receber(ruido);
    EXPECT_LE(m.buffer().size(), MontadorQuadro::LimiteBuffer);
    // A frame after the noise still comes out whole.
    EXPECT_EQ(m.receber("\x02" + banda + "\x03\r"), QStringList{QString::fromLatin1("\x02" + banda + "\x03\r")});
}

// Sorting puts ttyS ports by number (S2 before S10), then ttyUSB, ttyACM and rfcomm. COMn then
// means the nth port in that order.
TEST(PortasSerie, ComNumeradasPelasPortasDoSistema)
{
    QList<PortaSistema> portas{{u"ttyUSB1"_s, u"/dev/ttyUSB1"_s, {}},
                               {u"ttyACM0"_s, u"/dev/ttyACM0"_s, {}},
                               {u"ttyS10"_s, u"/dev/ttyS10"_s, {}},
                               {u"ttyUSB0"_s, u"/dev/ttyUSB0"_s, {}},
                               {u"rfcomm0"_s, u"/dev/rfcomm0"_s, {}},
                               {u"ttyS2"_s, u"/dev/ttyS2"_s, {}}};
    ordenarPortas(portas);
    QStringList ordem;
    for (const auto &p : portas)
        ordem << p.nome;
    EXPECT_EQ(ordem, (QStringList{u"ttyS2"_s, u"ttyS10"_s, u"ttyUSB0"_s, u"ttyUSB1"_s, u"ttyACM0"_s, u"rfcomm0"_s}));

    // COM1 is the first sorted port and COM3 the third; the name is trimmed and its case ignored.
    // A COM number past the list, or any COM name with no ports, gives nothing. A path or a plain
    // device name passes through unchanged, and an empty name gives nothing.
    EXPECT_EQ(resolverPorta(u"COM1"_s, portas), u"/dev/ttyS2"_s);
    EXPECT_EQ(resolverPorta(u" com3 "_s, portas), u"/dev/ttyUSB0"_s);
    EXPECT_EQ(resolverPorta(u"COM7"_s, portas), std::nullopt);
    EXPECT_EQ(resolverPorta(u"COM1"_s, {}), std::nullopt);
    EXPECT_EQ(resolverPorta(u"/dev/pts/4"_s, {}), u"/dev/pts/4"_s);
    EXPECT_EQ(resolverPorta(u"ttyUSB0"_s, portas), u"ttyUSB0"_s);
    EXPECT_EQ(resolverPorta(u""_s, portas), std::nullopt);
    // A COM name without a number gives 0, the same as COM0.
    EXPECT_EQ(numeroPortaCom(u"COM0"_s), 0);
    EXPECT_EQ(numeroPortaCom(u"COMx"_s), 0);
    EXPECT_EQ(numeroPortaCom(u"COM12"_s), 12);
}

// A real pseudo-terminal: the test plays the reader on the master side.
class LeitorSerialPty : public ::testing::Test {
protected:
    // openpty gives a master and slave pair, and the slave's name is the port the reader opens.
    // The master is made non-blocking so reading it never waits.
    void SetUp() override
    {
        char nome[256] = {};
        ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
        caminho = QString::fromLocal8Bit(nome);
        fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override
    {
        ::close(mestre);
        ::close(escravo);
    }
    // The wait lets the event loop run, so the reader has handled the bytes before the next write
    // or check.
    void escrever(const QByteArray &dados)
    {
        ASSERT_EQ(::write(mestre, dados.constData(), size_t(dados.size())), dados.size());
        QTest::qWait(30);
    }
    // Bytes the program sent to the device.
    QByteArray escritoPeloPrograma()
    {
        QByteArray tudo;
        char buf[256];
        // Polls 50 ms at a time and stops at the first quiet interval, so an empty result means
        // nothing was written in that window.
        pollfd p{mestre, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(mestre, buf, sizeof buf);
            if (n <= 0)
                break;
            tudo.append(buf, n);
        }
        return tudo;
    }

    int mestre = -1, escravo = -1;
    QString caminho;
};

TEST_F(LeitorSerialPty, LeQuadrosEmPedacosSemEscreverNoDispositivo)
{
    ConfigLeitor cfg;
    cfg.Tipo = ConfigLeitor::TipoCom;
    cfg.Porta = caminho;
    LeitorSerial leitor;
    QSignalSpy quadros(&leitor, &LeitorSerial::quadroRecebido);
    ASSERT_TRUE(leitor.abrir(cfg)) << leitor.erro().toStdString();

    // The line as configured: 9600 bit/s, 1 stop bit, no flow control, as
    // the terminal reports it. A pseudo-terminal always reports 8 bits
    // without parity, so those two are read back from the port object.
    termios t{};
    ASSERT_EQ(tcgetattr(escravo, &t), 0);
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY));
    EXPECT_EQ(leitor.porta().parity(), QSerialPort::OddParity);
    EXPECT_EQ(leitor.porta().dataBits(), QSerialPort::Data7);

    // A broken frame, then a new STX and a frame split in pieces.
    escrever("\x02<0011234");
    escrever("1<0180");
    escrever("\x02<00112341<018000");
    escrever("1235>200123456782:");
    // No frame yet: the first one was broken by a new STX, and the second still lacks its ETX.
    EXPECT_EQ(quadros.count(), 0);
    escrever("\x03");
    // After ETX the frame still waits for its closing byte.
    EXPECT_EQ(quadros.count(), 0);
    escrever("\r");
    // The signal may already have fired during escrever's wait; otherwise the test waits up to 2 s
    // for it.
    ASSERT_TRUE(quadros.count() == 1 || quadros.wait(2000));
    const QString quadro = quadros.at(0).at(0).toString();
    EXPECT_EQ(quadro, QString::fromLatin1("\x02" + banda + "\x03\r"));

    Cmc7 c;
    ASSERT_EQ(c.lerBanda(quadro), Cmc7::Resultado::Valido);
    EXPECT_EQ(c.FBanco, u"001"_s);
    EXPECT_EQ(c.FAgencia, u"1234"_s);
    EXPECT_EQ(c.FConta, u"12345678"_s);
    EXPECT_EQ(c.FNumero, u"000123"_s);

    // The reader only listens: nothing is written to the device while it is open, and nothing on
    // closing.
    EXPECT_TRUE(escritoPeloPrograma().isEmpty());
    leitor.fechar();
    EXPECT_FALSE(leitor.aberto());
    EXPECT_TRUE(escritoPeloPrograma().isEmpty());
}

// The speed and stop-bit codes from the configuration are checked on the slave's terminal
// settings.
TEST_F(LeitorSerialPty, VelocidadeEStopBitsDaConfiguracao)
{
    ConfigLeitor cfg;
    cfg.Porta = caminho;
    cfg.Velocidade = 12;  // br115200
    cfg.StopBits = 2;     // 2 bits
    LeitorSerial leitor;
    ASSERT_TRUE(leitor.abrir(cfg)) << leitor.erro().toStdString();
    termios t{};
    ASSERT_EQ(tcgetattr(escravo, &t), 0);
    EXPECT_EQ(cfgetispeed(&t), speed_t(B115200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
}

// Opening must fail and report an error for data bits the device rejects and for a path that does
// not exist. It must also fail for a COM number that resolves to no port here, and the reader
// stays closed.
TEST_F(LeitorSerialPty, ConfiguracaoQueODispositivoNaoAceitaFalha)
{
    ConfigLeitor cfg;
    cfg.Tipo = ConfigLeitor::TipoCom;
    cfg.Porta = caminho;
    cfg.DataBits = 0;  // 4 bits
    LeitorSerial leitor;
    EXPECT_FALSE(leitor.abrir(cfg));
    EXPECT_FALSE(leitor.erro().isEmpty());
    EXPECT_FALSE(leitor.aberto());

    cfg = ConfigLeitor{};
    cfg.Porta = u"/dev/nao-existe-keva"_s;
    EXPECT_FALSE(leitor.abrir(cfg));
    EXPECT_FALSE(leitor.aberto());

    cfg.Porta = u"COM99"_s;
    EXPECT_FALSE(leitor.abrir(cfg));
}
