/*
 * Takes the CMC-7 band of one cheque and leaves its parts in cmc7_ for the caller. FormShow resets
 * the reading and Tag and loads the reader settings from the ini file, opening the settings screen
 * first when no reader type was ever saved. It then opens the serial port if the settings use one.
 * A band arrives as a serial frame (ComPortRxFrame), or as text typed by a keyboard-like reader or
 * by hand, which is parsed when the focus moves to another field of this dialog. Every path ends
 * in EdCMC7Exit: a valid band accepts the dialog with Tag 1, and an invalid one shows the error
 * and selects the text. hideEvent closes the port.
 */
#include "cheques/TFrLeitor.h"

#include "cheques/LeitorSerial.h"
#include "cheques/PortasSerie.h"
#include "cheques/TFrConfLeitor.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "data/ArqIni.h"
#include "data/TDM.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace keva {

TFrLeitor::TFrLeitor(QWidget *parent)
    : QDialog(parent)
    , ComPort(new LeitorSerial(this))
{
    setObjectName(QStringLiteral("TFrLeitor"));
    setWindowTitle(QStringLiteral("Leitor de Cheques"));
    setModal(true);

    LbCMC7 = new QLabel(QStringLiteral("Código CMC-7 do cheque"), this);
    EdCMC7 = new QLineEdit(this);
    EdCMC7->setObjectName(QStringLiteral("EdCMC7"));
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixa.setPointSizeF(fixa.pointSizeF() * 1.2);
    EdCMC7->setFont(fixa);
    // The box is sized to hold Cmc7::Tamanho characters plus four more in the enlarged fixed font.
    EdCMC7->setMinimumWidth(EdCMC7->fontMetrics().horizontalAdvance(QString(Cmc7::Tamanho + 4, u'0')));
    EdCMC7->setPlaceholderText(Cmc7::Modelo.toString());
    EdCMC7->setToolTip(QStringLiteral("Passe o cheque na leitora ou digite a banda CMC-7 (34 caracteres,\n"
                                      "ou só os 30 dígitos) e tecle Enter."));
    EdCMC7->installEventFilter(this);
    LbCMC7->setBuddy(EdCMC7);

    LbSituacao = new QLabel(this);
    LbSituacao->setObjectName(QStringLiteral("LbSituacao"));
    LbSituacao->setWordWrap(true);
    LbSituacao->setForegroundRole(QPalette::PlaceholderText);
    LbSituacao->setMinimumHeight(LbSituacao->fontMetrics().lineSpacing() * 2 + 4);
    LbSituacao->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    BuOK = new QPushButton(QStringLiteral("OK"), this);
    BuOK->setObjectName(QStringLiteral("BuOK"));
    BuFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    BuConfiguracao = new QPushButton(QStringLiteral("Configuração"), this);
    BuConfiguracao->setObjectName(QStringLiteral("BuConfiguracao"));
    for (QPushButton *b : {BuOK, BuFechar, BuConfiguracao})
        b->setAutoDefault(false);
    // A click on these must not take the band as read on the way out of the box.
    BuFechar->setFocusPolicy(Qt::TabFocus);
    BuConfiguracao->setFocusPolicy(Qt::TabFocus);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuConfiguracao);
    botoes->addStretch();
    botoes->addWidget(BuOK);
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbCMC7);
    layout->addWidget(EdCMC7);
    layout->addWidget(LbSituacao);
    layout->addSpacing(8);
    layout->addLayout(botoes);

    setTabOrder(EdCMC7, BuOK);
    setTabOrder(BuOK, BuFechar);
    setTabOrder(BuFechar, BuConfiguracao);

    connect(BuOK, &QPushButton::clicked, this, &TFrLeitor::BuOKClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrLeitor::BuFecharClick);
    connect(BuConfiguracao, &QPushButton::clicked, this, &TFrLeitor::BuConfiguracaoClick);
    connect(ComPort, &LeitorSerial::quadroRecebido, this, &TFrLeitor::ComPortRxFrame);
    NavegacaoTeclado::instalar(this);
}

TFrLeitor::~TFrLeitor() = default;

bool TFrLeitor::portaAberta() const
{
    return ComPort->aberto();
}

void TFrLeitor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Accept, reject and any other hide all go through here, so the port never stays open after the
// dialog closes.
void TFrLeitor::hideEvent(QHideEvent *event)
{
    ComPort->fechar();
    QDialog::hideEvent(event);
}

bool TFrLeitor::eventFilter(QObject *obj, QEvent *event)
{
    // Leaving the box for another field of this screen; not when a message
    // box or another window takes the focus.
    if (obj == EdCMC7 && event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            EdCMC7Exit();
    }
    // The event is always passed on, never consumed, so the box still loses its focus normally.
    return QDialog::eventFilter(obj, event);
}

ArqIni &TFrLeitor::ini() const
{
    // Falls back to the data module's ini file when the caller assigned none.
    return Ini ? *Ini : DM().ini();
}

void TFrLeitor::FormShow()
{
    cmc7_.limpar();
    Tag = 0;
    config_ = ConfigLeitor::carregar(ini());
    if (config_.Tipo.isEmpty()) {
        // Never configured on this installation.
        auto &conf = telas().tela<TFrConfLeitor>();
        conf.Ini = &ini();
        telas().mostrar(conf);
        // Re-read so that whatever the settings screen saved is used for this reading.
        config_ = ConfigLeitor::carregar(ini());
    }
    conectar();
    EdCMC7->clear();
    EdCMC7->setFocus();
}

void TFrLeitor::conectar()
{
    // Closing first means that a change of settings never leaves the old port open. Clearing the
    // previous failure keeps a stale error out of the status line.
    ComPort->fechar();
    falhaPorta_.clear();
    if (config_.usaPortaSerial() && !config_.Porta.isEmpty()) {
        if (!ComPort->abrir(config_)) {
            falhaPorta_ = ComPort->erro();
            // The status line shows the port's own error before the message box blocks.
            mostrarSituacao();
            MsgErro(QStringLiteral("Erro conectanto porta serial: ") + config_.Porta);
            return;
        }
    }
    mostrarSituacao();
}

void TFrLeitor::mostrarSituacao()
{
    QString texto;
    if (!config_.usaPortaSerial()) {
        texto = config_.Tipo == ConfigLeitor::TipoUsb
            ? QStringLiteral("Leitora USB: passe o cheque com o cursor na caixa acima.")
            : QStringLiteral("Sem leitora: digite a banda do cheque.");
    } else {
        QString porta = config_.Porta;
        // For ports with a COM number, the system device name is appended when it can be resolved.
        // The speed name comes from nomesVelocidades(), and it is empty if Velocidade has no entry
        // there.
        if (numeroPortaCom(porta) > 0) {
            if (const auto dispositivo = resolverPorta(porta, portasDoSistema()))
                porta += QStringLiteral(" (%1)").arg(*dispositivo);
        }
        texto = ComPort->aberto()
            ? QStringLiteral("Aguardando a leitora na porta %1, %2.").arg(porta, ConfigLeitor::nomesVelocidades().value(config_.Velocidade))
            : QStringLiteral("Porta %1 não conectada%2. A banda ainda pode ser digitada.")
                  .arg(porta, falhaPorta_.isEmpty() ? QString() : QStringLiteral(": ") + falhaPorta_);
    }
    LbSituacao->setText(texto);
}

void TFrLeitor::EdCMC7Exit()
{
    if (lendo_ || EdCMC7->text().isEmpty())
        return;
    // Holds lendo_ true until this method returns by any path, so a serial frame or a focus change
    // during the error message cannot start a second parse.
    const QScopedValueRollback<bool> guarda(lendo_, true);

    switch (cmc7_.lerBanda(EdCMC7->text())) {
    case Cmc7::Resultado::Invalido:
        MsgErro(cmc7_.erro());
        // The text stays for correction, selected so that a new reading
        // replaces it; queued because the box drops its selection when it
        // loses the focus, which is what brought us here.
        EdCMC7->setFocus();
        QTimer::singleShot(0, EdCMC7, [this] {
            EdCMC7->setFocus();
            EdCMC7->selectAll();
        });
        return;
    case Cmc7::Resultado::Valido:
        BuOKClick();
        return;
    case Cmc7::Resultado::Vazio:
        EdCMC7->clear();
        EdCMC7->setFocus();
        return;
    }
}

void TFrLeitor::ComPortRxFrame(const QString &quadro)
{
    // Closed already, or a message about the previous reading is still open.
    if (lendo_ || !isVisible())
        return;
    // A serial frame is normalised, written into the box and then parsed exactly as typed text
    // would be.
    EdCMC7->setText(Cmc7::normalizar(quadro));
    EdCMC7Exit();
}

void TFrLeitor::BuOKClick()
{
    // Set even when nothing valid was read; the caller must check that cmc7() holds the band.
    Tag = 1;
    accept();
}

void TFrLeitor::BuFecharClick()
{
    Tag = 0;
    reject();
}

void TFrLeitor::BuConfiguracaoClick()
{
    auto &conf = telas().tela<TFrConfLeitor>();
    conf.Ini = &ini();
    telas().mostrar(conf);
    // Reloads the settings and reconnects so that a new port or speed takes effect without
    // reopening the dialog.
    config_ = ConfigLeitor::carregar(ini());
    conectar();
    EdCMC7->setFocus();
}

} // namespace keva
