/*
 * Builds a dialog that edits how the cheque reader is connected and stores it as a ConfigLeitor in
 * an ini file. Each show made by the application loads the saved settings, maps the stored type
 * text to a combo index through tiposTexto, rebuilds the port list, and enables the serial group
 * only for a COM reader. Ok reads the fields back through configuracaoNaTela and saves them. If
 * the save throws ErroArqIni, the error is shown and the dialog stays open.
 */
#include "cheques/TFrConfLeitor.h"

#include "cheques/PortasSerie.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "data/ArqIni.h"
#include "data/TDM.h"

#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace keva {

namespace {

// The order must match CbTipo's items: an index into one is the same index into the other, and
// index 2 means no reader.
const QStringList tiposTexto{QStringLiteral("COM"), QStringLiteral("USB"), QStringLiteral("NAO")};

} // namespace

TFrConfLeitor::TFrConfLeitor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrConfLeitor"));
    setWindowTitle(QStringLiteral("Configurar Leitora"));
    setModal(true);

    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    CbTipo->addItems({QStringLiteral("Porta COM"), QStringLiteral("Entrada USB"), QStringLiteral("Não tem Leitor")});
    CbTipo->setToolTip(QStringLiteral("Porta COM: leitora ligada a uma porta serial.\n"
                                      "Entrada USB: leitora que digita a banda como um teclado.\n"
                                      "Não tem Leitor: a banda é digitada à mão."));
    // The filter catches focus-out, so leaving the combo also refreshes the serial group.
    CbTipo->installEventFilter(this);

    GbSerial = new QGroupBox(QStringLiteral("Configuração Serial"), this);
    GbSerial->setObjectName(QStringLiteral("GbSerial"));
    CbPorta = new QComboBox(GbSerial);
    CbPorta->setObjectName(QStringLiteral("CbPorta"));
    CbPorta->setMinimumContentsLength(24);
    CbPorta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CbVelocidade = new QComboBox(GbSerial);
    CbVelocidade->setObjectName(QStringLiteral("CbVelocidade"));
    // Velocidade, Paridade, DataBits and StopBits are saved as combo indices, so the order of
    // these name lists decides what the stored numbers mean.
    CbVelocidade->addItems(ConfigLeitor::nomesVelocidades());
    CbParidade = new QComboBox(GbSerial);
    CbParidade->setObjectName(QStringLiteral("CbParidade"));
    CbParidade->addItems(ConfigLeitor::nomesParidades());
    CbDataBits = new QComboBox(GbSerial);
    CbDataBits->setObjectName(QStringLiteral("CbDataBits"));
    CbDataBits->addItems(ConfigLeitor::nomesDataBits());
    CbStopBits = new QComboBox(GbSerial);
    CbStopBits->setObjectName(QStringLiteral("CbStopBits"));
    CbStopBits->addItems(ConfigLeitor::nomesStopBits());

    auto *serial = new QFormLayout(GbSerial);
    serial->addRow(QStringLiteral("Porta"), CbPorta);
    serial->addRow(QStringLiteral("Velocidade"), CbVelocidade);
    serial->addRow(QStringLiteral("Paridade"), CbParidade);
    serial->addRow(QStringLiteral("Data Bits"), CbDataBits);
    serial->addRow(QStringLiteral("Stop Bits"), CbStopBits);

    BuOk = new QPushButton(QStringLiteral("&Ok"), this);
    BuOk->setObjectName(QStringLiteral("BuOk"));
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    // Auto-default is off, so Enter does not press whichever button has focus.
    for (QPushButton *b : {BuOk, BuCancelar, BuFechar})
        b->setAutoDefault(false);

    auto *tipo = new QFormLayout;
    tipo->addRow(QStringLiteral("Tipo Conexão"), CbTipo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuOk);
    botoes->addWidget(BuCancelar);
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tipo);
    layout->addWidget(GbSerial);
    layout->addStretch();
    layout->addLayout(botoes);

    setTabOrder(CbTipo, CbPorta);
    setTabOrder(CbPorta, CbVelocidade);
    setTabOrder(CbVelocidade, CbParidade);
    setTabOrder(CbParidade, CbDataBits);
    setTabOrder(CbDataBits, CbStopBits);
    setTabOrder(CbStopBits, BuOk);
    setTabOrder(BuOk, BuCancelar);
    setTabOrder(BuCancelar, BuFechar);

    // The group follows the choice at once, not only when the field is left.
    connect(CbTipo, &QComboBox::currentIndexChanged, this, &TFrConfLeitor::CbTipoExit);
    connect(BuOk, &QPushButton::clicked, this, &TFrConfLeitor::BuOkClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrConfLeitor::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrConfLeitor::BuFecharClick);
    NavegacaoTeclado::instalar(this);
}

void TFrConfLeitor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFrConfLeitor::eventFilter(QObject *obj, QEvent *event)
{
    // The event still goes on to the base class, so the combo handles its focus change normally.
    if (obj == CbTipo && event->type() == QEvent::FocusOut)
        CbTipoExit();
    return QDialog::eventFilter(obj, event);
}

ArqIni &TFrConfLeitor::ini() const
{
    // The ini given by the caller wins; otherwise the data module's own file is used.
    return Ini ? *Ini : DM().ini();
}

void TFrConfLeitor::FormShow()
{
    ConfigLeitor c = ConfigLeitor::carregar(ini());
    // An empty or unknown type text selects index 2, "Não tem Leitor".
    if (c.Tipo.isEmpty())
        c.Tipo = ConfigLeitor::TipoNao;
    const qsizetype tipo = tiposTexto.indexOf(c.Tipo);
    CbTipo->setCurrentIndex(tipo < 0 ? 2 : int(tipo));
    // The port list is rebuilt on every show, because serial devices can appear or vanish between
    // showings.
    preencherPortas(c.Porta);
    CbVelocidade->setCurrentIndex(c.Velocidade);
    CbParidade->setCurrentIndex(c.Paridade);
    CbDataBits->setCurrentIndex(c.DataBits);
    CbStopBits->setCurrentIndex(c.StopBits);
    // currentIndexChanged fires only when the index actually changes, so the group state is set
    // explicitly here.
    CbTipoExit();
    CbTipo->setFocus();
}

void TFrConfLeitor::preencherPortas(const QString &atual)
{
    const QList<PortaSistema> sistema = portasDoSistema();
    CbPorta->clear();

    // COM1..COM5 stand for the first serial ports of this machine, in order.
    QStringList mapa;
    // Each COMn item keeps "COMn" as its data, and the resolved device appears only in the label
    // and the tooltip. A name that does not resolve is still listed, shown as "(nenhuma porta)" in
    // the tooltip.
    for (int n = 1; n <= 5; ++n) {
        const QString com = QStringLiteral("COM%1").arg(n);
        const auto dispositivo = resolverPorta(com, sistema);
        const QString destino = dispositivo ? *dispositivo : QStringLiteral("(nenhuma porta)");
        CbPorta->addItem(dispositivo ? QStringLiteral("%1  —  %2").arg(com, destino) : com, com);
        CbPorta->setItemData(CbPorta->count() - 1, QStringLiteral("%1 = %2").arg(com, destino), Qt::ToolTipRole);
        mapa << QStringLiteral("%1 = %2").arg(com, destino);
    }
    for (const PortaSistema &p : sistema) {
        const QString rotulo = p.descricao.isEmpty() ? p.caminho : QStringLiteral("%1  —  %2").arg(p.caminho, p.descricao);
        // System ports use their path as item data, so a saved path is found again on the next
        // load.
        CbPorta->addItem(rotulo, p.caminho);
    }
    int indice = -1;
    for (int i = 0; i < CbPorta->count(); ++i) {
        // The match is on item data and ignores case, so a stored "com2" selects the COM2 item.
        if (CbPorta->itemData(i).toString().compare(atual, Qt::CaseInsensitive) == 0) {
            indice = i;
            break;
        }
    }
    // A saved port that is not on the list is appended, so saving again does not silently replace
    // it.
    if (indice < 0 && !atual.isEmpty()) {
        // A port stored earlier that this machine does not show now.
        CbPorta->addItem(atual, atual);
        indice = CbPorta->count() - 1;
    }
    // With no stored port and no match, qMax falls back to the first item, COM1.
    CbPorta->setCurrentIndex(qMax(indice, 0));
    CbPorta->setToolTip(QStringLiteral("Portas seriais deste computador.\n"
                                       "COM1 a COM5 são as primeiras portas do sistema, na ordem\n"
                                       "/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* e demais:\n")
                        + mapa.join(u'\n'));
}

void TFrConfLeitor::CbTipoExit()
{
    // Only "Porta COM" (index 0) uses the line settings.
    GbSerial->setEnabled(CbTipo->currentIndex() == 0);
}

ConfigLeitor TFrConfLeitor::configuracaoNaTela() const
{
    ConfigLeitor c;
    // An index of -1 falls back to TipoNao through QStringList::value.
    c.Tipo = tiposTexto.value(CbTipo->currentIndex(), ConfigLeitor::TipoNao);
    // The saved port is the item data, "COMn" or a device path, never the visible label.
    c.Porta = CbPorta->currentData().toString();
    c.Velocidade = CbVelocidade->currentIndex();
    c.Paridade = CbParidade->currentIndex();
    c.DataBits = CbDataBits->currentIndex();
    c.StopBits = CbStopBits->currentIndex();
    return c;
}

void TFrConfLeitor::BuOkClick()
{
    try {
        configuracaoNaTela().salvar(ini());
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void TFrConfLeitor::BuCancelarClick()
{
    reject();
}

void TFrConfLeitor::BuFecharClick()
{
    reject();
}

} // namespace keva
