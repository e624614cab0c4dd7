/*
 * Tests the cheque reader screens against a temporary ini file: the reader configuration, the
 * configuration dialog, and the reader dialog, which reads a CMC7 band either typed in its box or
 * sent as a frame over a serial port. Child dialogs never run modally. The fixture's registry
 * hands each one to a per-test callback and records its object name. Message boxes are answered by
 * a script that fails the test when a dialog has no scripted answer. The pseudo-terminal fixture
 * sets the ini to COM with the slave path, so opening the reader opens that port, and the test
 * writes frames on the master side as the device would.
 */
#include "cheques/ConfigLeitor.h"
#include "cheques/TFrConfLeitor.h"
#include "cheques/TFrLeitor.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "data/ArqIni.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

// A 34-character band, matching the "34 caracteres" rule in the frame test; its fields as the
// reader splits them are asserted below (bank 237, agency 2045, account 1234567, number 000001,
// last check digit 4).
const QString banda = u"<23720458<0180000015>100012345674:"_s;

// Each test starts from an empty temporary folder, so the ini file does not exist until something
// writes it; the dialog tests rely on this to prove nothing was saved.
class TelasLeitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        ini = std::make_unique<ArqIni>(pasta.filePath(u"ArqIni.ini"_s));
        // Any message the screen shows without a scripted answer becomes a test failure carrying
        // the message's reason.
        roteiro.aoFaltarResposta = [](const QString &motivo) { ADD_FAILURE() << motivo.toStdString(); };
        // Child dialogs are not run modally: the name is recorded, then aoExibir decides the
        // result, and with no aoExibir every child dialog counts as cancelled.
        registro.definirExibicao([this](QDialog &tela) {
            exibidas << tela.objectName();
            return aoExibir ? aoExibir(tela) : int(QDialog::Rejected);
        });
    }

    // Overwrites the whole file with the raw bytes, so the test controls the exact section and key
    // spelling that the loader must accept.
    void escreverIni(const QByteArray &conteudo)
    {
        QFile f(ini->caminho());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    // Shows the reader as the cheque screen would, with the window active so
    // that leaving the box behaves as on a desktop.
    TFrLeitor &abrirLeitor()
    {
        auto &fr = telas().tela<TFrLeitor>();
        // Ini must be set before show, because showing reads the configuration and may open the
        // configuration dialog or the port.
        fr.Ini = ini.get();
        fr.show();
        fr.activateWindow();
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&fr));
        return fr;
    }

    // Focus first so the key events reach the box; Return is what confirms the reading.
    void digitarEConfirmar(TFrLeitor &fr, const QString &texto)
    {
        fr.EdCMC7->setFocus();
        QTest::keyClicks(fr.EdCMC7, texto);
        QTest::keyClick(fr.EdCMC7, Qt::Key_Return);
    }

    QTemporaryDir pasta;
    std::unique_ptr<ArqIni> ini;
    DialogosRoteiro roteiro;
    RegistroTelasLocal registro;
    QStringList exibidas;
    std::function<int(QDialog &)> aoExibir;
};

} // namespace

// With no keys the defaults hold. Later keys are found whatever their case, and values are list
// positions: Paridade 2 gives EvenParity and databits 4 gives Data8, while Velocidade 99 and
// StopBits x fall back to 9600 and OneStop.
TEST_F(TelasLeitor, ConfigSemChavesUsaPadroesEGravaAsSeis)
{
    ConfigLeitor c = ConfigLeitor::carregar(*ini);
    EXPECT_TRUE(c.Tipo.isEmpty());
    EXPECT_EQ(c.Porta, u"COM1"_s);
    EXPECT_EQ(c.baudRate(), 9600);
    EXPECT_EQ(c.parity(), QSerialPort::OddParity);
    EXPECT_EQ(c.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(c.stopBits(), QSerialPort::OneStop);

    // Names in any case; positions outside their lists fall back to the default.
    escreverIni("[LEITOR]\ntipo=com\nPORTA=COM3\nVelocidade=99\nParidade=2\ndatabits=4\nStopBits=x\n");
    c = ConfigLeitor::carregar(*ini);
    EXPECT_EQ(c.Tipo, u"COM"_s);
    EXPECT_EQ(c.Porta, u"COM3"_s);
    EXPECT_EQ(c.baudRate(), 9600);
    EXPECT_EQ(c.parity(), QSerialPort::EvenParity);
    EXPECT_EQ(c.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(c.stopBits(), QSerialPort::OneStop);

    // Velocidade is saved as the position 14 and maps back to 256000 when loaded again.
    c.Velocidade = 14;
    c.Tipo = ConfigLeitor::TipoUsb;
    c.salvar(*ini);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Tipo"_s), u"USB"_s);
    EXPECT_EQ(ini->lerInteiro(u"Leitor"_s, u"Velocidade"_s), 14);
    EXPECT_EQ(ConfigLeitor::carregar(*ini).baudRate(), 256000);
}

TEST_F(TelasLeitor, ConfiguracaoMostraPadroesEGravaNoOk)
{
    auto &fr = telas().tela<TFrConfLeitor>();
    fr.Ini = ini.get();
    fr.show();
    EXPECT_EQ(fr.windowTitle(), u"Configurar Leitora"_s);
    EXPECT_EQ(fr.CbTipo->currentText(), u"Não tem Leitor"_s);
    EXPECT_FALSE(fr.GbSerial->isEnabled());
    EXPECT_EQ(fr.CbPorta->currentData().toString(), u"COM1"_s);
    EXPECT_EQ(fr.CbVelocidade->currentText(), u"br9600"_s);
    EXPECT_EQ(fr.CbParidade->currentText(), u"Ímpar"_s);
    EXPECT_EQ(fr.CbDataBits->currentText(), u"7"_s);
    EXPECT_EQ(fr.CbStopBits->currentText(), u"1"_s);
    EXPECT_EQ(fr.focusWidget(), fr.CbTipo);
    // The port tooltip lists entries as "name = description".
    EXPECT_TRUE(fr.CbPorta->toolTip().contains(u"COM1 = "_s));

    fr.CbTipo->setCurrentText(u"Porta COM"_s);
    EXPECT_TRUE(fr.GbSerial->isEnabled());
    fr.CbVelocidade->setCurrentText(u"br19200"_s);
    fr.CbParidade->setCurrentText(u"Nenhuma"_s);
    fr.CbDataBits->setCurrentText(u"8"_s);
    fr.CbStopBits->setCurrentText(u"2"_s);

    // Cancelar and Fechar write nothing.
    fr.BuCancelar->click();
    EXPECT_FALSE(fr.isVisible());
    // The ini file still does not exist, so Cancelar saved nothing.
    EXPECT_FALSE(QFile::exists(ini->caminho()));

    fr.show();
    fr.CbTipo->setCurrentText(u"Porta COM"_s);
    fr.CbVelocidade->setCurrentText(u"br19200"_s);
    fr.BuFechar->click();
    EXPECT_FALSE(QFile::exists(ini->caminho()));

    fr.show();
    fr.CbTipo->setCurrentText(u"Porta COM"_s);
    fr.CbVelocidade->setCurrentText(u"br19200"_s);
    fr.CbParidade->setCurrentText(u"Nenhuma"_s);
    fr.CbDataBits->setCurrentText(u"8"_s);
    fr.CbStopBits->setCurrentText(u"2"_s);
    // Only Ok saves, and combo positions are stored rather than their text: br19200 as 8, Nenhuma
    // as 0, 8 data bits as 4, 2 stop bits as 2.
    fr.BuOk->click();
    EXPECT_EQ(fr.result(), QDialog::Accepted);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Tipo"_s), u"COM"_s);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Porta"_s), u"COM1"_s);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Velocidade"_s), u"8"_s);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Paridade"_s), u"0"_s);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"DataBits"_s), u"4"_s);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"StopBits"_s), u"2"_s);

    // A port this machine does not list is shown and kept.
    ini->escreverTexto(u"Leitor"_s, u"Porta"_s, u"/dev/ttyUSB7"_s);
    fr.show();
    EXPECT_EQ(fr.CbTipo->currentText(), u"Porta COM"_s);
    EXPECT_TRUE(fr.GbSerial->isEnabled());
    EXPECT_EQ(fr.CbPorta->currentData().toString(), u"/dev/ttyUSB7"_s);
    // Picking USB disables the serial group, yet the unlisted port is still saved with it.
    fr.CbTipo->setCurrentText(u"Entrada USB"_s);
    EXPECT_FALSE(fr.GbSerial->isEnabled());
    fr.BuOk->click();
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Tipo"_s), u"USB"_s);
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Porta"_s), u"/dev/ttyUSB7"_s);
}

// With no Tipo saved, showing the reader opens the configuration first; the script picks USB, so
// no port is opened and focus lands on the box.
TEST_F(TelasLeitor, PrimeiroUsoAbreAConfiguracaoAntes)
{
    aoExibir = [](QDialog &tela) {
        auto &conf = dynamic_cast<TFrConfLeitor &>(tela);
        conf.show();
        conf.CbTipo->setCurrentText(u"Entrada USB"_s);
        conf.BuOk->click();
        return conf.result();
    };
    auto &fr = abrirLeitor();
    EXPECT_EQ(exibidas, QStringList{u"TFrConfLeitor"_s});
    EXPECT_EQ(ini->lerTexto(u"Leitor"_s, u"Tipo"_s), u"USB"_s);
    EXPECT_FALSE(fr.portaAberta());
    EXPECT_EQ(fr.focusWidget(), fr.EdCMC7);

    // Already configured: straight to the reading.
    fr.hide();
    exibidas.clear();
    fr.show();
    EXPECT_TRUE(exibidas.isEmpty());
}

TEST_F(TelasLeitor, BandaDigitadaSemPortaSerial)
{
    // Neither USB nor NAO opens a serial port, so a nonexistent port path produces no message.
    for (const char *tipo : {"USB", "NAO"}) {
        SCOPED_TRACE(tipo);
        ini->escreverTexto(u"Leitor"_s, u"Tipo"_s, QString::fromLatin1(tipo));
        // A bad port stays untouched when the reader is not serial.
        ini->escreverTexto(u"Leitor"_s, u"Porta"_s, u"/dev/nao-existe"_s);
        roteiro.limpar();
        auto &fr = abrirLeitor();
        EXPECT_FALSE(fr.portaAberta());
        EXPECT_TRUE(roteiro.mostrados().isEmpty());

        // Wrong check digit: message, text kept, dialog still open.
        digitarEConfirmar(fr, banda.left(32) + u"5:"_s);
        ASSERT_EQ(roteiro.textos(), QStringList{u"CMC7 Inválido"_s});
        EXPECT_EQ(roteiro.ultimo().titulo, u"Erro"_s);
        EXPECT_EQ(fr.EdCMC7->text(), banda.left(32) + u"5:"_s);
        EXPECT_TRUE(fr.isVisible());
        // Tag stays 0 until a reading is accepted; it becomes 1 when the dialog closes with one.
        EXPECT_EQ(fr.Tag, 0);
        EXPECT_FALSE(fr.cmc7().lido());

        // The next reading replaces the selected text; only the 30 digits here.
        QTRY_COMPARE(fr.EdCMC7->selectedText(), fr.EdCMC7->text());
        EXPECT_EQ(fr.focusWidget(), fr.EdCMC7);
        // Thirty bare digits with no separators still yield an FCMC7 equal to the full band.
        QTest::keyClicks(fr.EdCMC7, u"237204580180000015100012345674"_s);
        QTest::keyClick(fr.EdCMC7, Qt::Key_Return);
        EXPECT_FALSE(fr.isVisible());
        EXPECT_EQ(fr.Tag, 1);
        EXPECT_EQ(fr.cmc7().FBanco, u"237"_s);
        EXPECT_EQ(fr.cmc7().FAgencia, u"2045"_s);
        EXPECT_EQ(fr.cmc7().FConta, u"1234567"_s);
        EXPECT_EQ(fr.cmc7().FNumero, u"000001"_s);
        EXPECT_EQ(fr.cmc7().FCMC7, banda);
        // This is still only the earlier error message; the good reading shows none.
        EXPECT_EQ(roteiro.mostrados().size(), 1);
    }
}

TEST_F(TelasLeitor, FecharNaoLevaALeitura)
{
    ini->escreverTexto(u"Leitor"_s, u"Tipo"_s, u"NAO"_s);
    auto &fr = abrirLeitor();
    fr.EdCMC7->setFocus();
    QTest::keyClicks(fr.EdCMC7, banda);
    // A mouse click takes focus from the box after a full band was typed; leaving the box must not
    // accept it.
    QTest::mouseClick(fr.BuFechar, Qt::LeftButton);
    EXPECT_FALSE(fr.isVisible());
    EXPECT_EQ(fr.Tag, 0);
    EXPECT_FALSE(fr.cmc7().lido());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    // Shown again: everything from scratch.
    fr.show();
    EXPECT_TRUE(fr.EdCMC7->text().isEmpty());
    // Ok with an empty box closes with Tag 1, yet nothing counts as read.
    fr.BuOK->click();
    EXPECT_EQ(fr.Tag, 1);
    EXPECT_FALSE(fr.cmc7().lido());
}

// COM9 cannot be opened: one error message, the status label names the port, and typing still
// works.
TEST_F(TelasLeitor, PortaQueNaoAbreAvisaEDeixaDigitar)
{
    ini->escreverTexto(u"Leitor"_s, u"Tipo"_s, u"COM"_s);
    ini->escreverTexto(u"Leitor"_s, u"Porta"_s, u"COM9"_s);
    auto &fr = abrirLeitor();
    EXPECT_EQ(roteiro.textos(), QStringList{u"Erro conectanto porta serial: COM9"_s});
    EXPECT_EQ(roteiro.ultimo().titulo, u"Erro"_s);
    EXPECT_FALSE(fr.portaAberta());
    EXPECT_TRUE(fr.LbSituacao->text().contains(u"COM9"_s));

    digitarEConfirmar(fr, banda);
    EXPECT_EQ(fr.Tag, 1);
    EXPECT_EQ(fr.cmc7().FBanco, u"237"_s);
}

// The reader on a real pseudo-terminal; the test plays the device.
class TelaLeitorPty : public TelasLeitor {
protected:
    // Runs the base setup, then opens a pseudo-terminal. The slave path becomes the configured COM
    // port. The master is made non-blocking so draining it never hangs.
    void SetUp() override
    {
        TelasLeitor::SetUp();
        char nome[256] = {};
        ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
        fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
        ini->escreverTexto(u"Leitor"_s, u"Tipo"_s, u"COM"_s);
        ini->escreverTexto(u"Leitor"_s, u"Porta"_s, QString::fromLocal8Bit(nome));
    }
    // Closes both ends; the screen opens the slave path through its own descriptor.
    void TearDown() override
    {
        ::close(mestre);
        ::close(escravo);
    }
    // Bytes written on the master arrive as input on the screen's port. The 40 ms wait runs the
    // event loop so the screen handles each chunk before the next one is written.
    void enviar(const QByteArray &dados)
    {
        ASSERT_EQ(::write(mestre, dados.constData(), size_t(dados.size())), dados.size());
        QTest::qWait(40);
    }
    // Collects whatever the screen wrote to the port, stopping after 50 ms without data or on a
    // failed read; an empty result means nothing was written.
    QByteArray escritoNoDispositivo()
    {
        QByteArray tudo;
        char buf[256];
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
};

TEST_F(TelaLeitorPty, QuadroEmPedacosDepoisDeQuadroQuebrado)
{
    auto &fr = abrirLeitor();
    ASSERT_TRUE(fr.portaAberta()) << roteiro.textos().join(u'|').toStdString();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());

    const QByteArray b = banda.toLatin1();
    enviar("\x02" + b.left(12));            // broken: never ends
    enviar(b.mid(12, 5));
    enviar("\x02" + b.left(20));            // new STX drops it
    EXPECT_TRUE(fr.isVisible());
    // Completes the frame begun by the second STX, whose 20 bytes plus these finish the band.
    enviar(b.mid(20) + "\x03");
    EXPECT_TRUE(fr.isVisible());            // ETX is not the last byte yet
    // A CR right after ETX ends the frame. The 60 s is only an upper bound, since QTRY returns as
    // soon as the dialog hides.
    enviar("\r");
    QTRY_VERIFY_WITH_TIMEOUT(!fr.isVisible(), 60000);

    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(fr.Tag, 1);
    EXPECT_EQ(fr.cmc7().FBanco, u"237"_s);
    EXPECT_EQ(fr.cmc7().FAgencia, u"2045"_s);
    EXPECT_EQ(fr.cmc7().FConta, u"1234567"_s);
    EXPECT_EQ(fr.cmc7().FNumero, u"000001"_s);
    EXPECT_EQ(fr.cmc7().FComp, u"018"_s);
    EXPECT_EQ(fr.cmc7().FTipificacao, u'5');
    EXPECT_EQ(fr.cmc7().FDvCCT, u'8');
    EXPECT_EQ(fr.cmc7().FDvBcoAg, u'1');
    EXPECT_EQ(fr.cmc7().FDvCMC7, u'4');
    EXPECT_EQ(fr.cmc7().FCMC7, banda);

    // The dialog closed the port and never wrote to the device.
    EXPECT_FALSE(fr.portaAberta());
    // After closing, the master holds no bytes from the screen.
    EXPECT_TRUE(escritoNoDispositivo().isEmpty());
}

TEST_F(TelaLeitorPty, QuadroRuimMostraMensagemEContinuaOuvindo)
{
    auto &fr = abrirLeitor();
    ASSERT_TRUE(fr.portaAberta());
    const QByteArray b = banda.toLatin1();
    // A printable byte after ETX keeps the frame at 36 characters.
    enviar("\x02" + b + "\x03X");
    QTRY_COMPARE_WITH_TIMEOUT(roteiro.textos(), QStringList{u"Banda CMC7 deve ter 34 caracteres"_s}, 60000);
    EXPECT_TRUE(fr.isVisible());
    EXPECT_EQ(fr.Tag, 0);
    // A bad check digit, then a good frame.
    QByteArray ruim = b;
    // Changing one digit leaves a band of correct length whose check digits no longer match.
    ruim[5] = '9';
    enviar("\x02" + ruim + "\x03\r");
    QTRY_COMPARE_WITH_TIMEOUT(roteiro.textos().size(), 2, 60000);
    EXPECT_EQ(roteiro.ultimo().texto, u"CMC7 Inválido"_s);
    EXPECT_TRUE(fr.isVisible());
    enviar("\x02" + b + "\x03\r");
    QTRY_VERIFY_WITH_TIMEOUT(!fr.isVisible(), 60000);
    EXPECT_EQ(fr.Tag, 1);
    EXPECT_EQ(fr.cmc7().FCMC7, banda);
    EXPECT_TRUE(escritoNoDispositivo().isEmpty());
}

// Choosing no reader in the configuration closes the open port. Choosing COM again reopens the
// same slave path. Fechar then closes the port and leaves Tag 0.
TEST_F(TelaLeitorPty, ConfiguracaoReabreAPortaComOsNovosValores)
{
    auto &fr = abrirLeitor();
    ASSERT_TRUE(fr.portaAberta());
    aoExibir = [](QDialog &tela) {
        auto &conf = dynamic_cast<TFrConfLeitor &>(tela);
        conf.show();
        conf.CbTipo->setCurrentText(u"Não tem Leitor"_s);
        conf.BuOk->click();
        return conf.result();
    };
    QTest::mouseClick(fr.BuConfiguracao, Qt::LeftButton);
    EXPECT_EQ(exibidas, QStringList{u"TFrConfLeitor"_s});
    EXPECT_FALSE(fr.portaAberta());
    EXPECT_EQ(fr.focusWidget(), fr.EdCMC7);

    aoExibir = [](QDialog &tela) {
        auto &conf = dynamic_cast<TFrConfLeitor &>(tela);
        conf.show();
        conf.CbTipo->setCurrentText(u"Porta COM"_s);
        conf.BuOk->click();
        return conf.result();
    };
    // The handlers are called directly; they take the same path as the button clicks above.
    fr.BuConfiguracaoClick();
    EXPECT_TRUE(fr.portaAberta());
    fr.BuFecharClick();
    EXPECT_FALSE(fr.portaAberta());
    EXPECT_EQ(fr.Tag, 0);
}
