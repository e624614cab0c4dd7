/*
 * Implements a frameless modal login dialog that checks a user's login and password against the
 * USUARIO table. When it is shown by the program, it centres itself, resets its result to Rejected
 * and puts focus on the login field. Leaving the login field looks up and displays the user's
 * name. Entrar checks the password, upgrades a password still kept as typed to its hash, and
 * copies the user's code, name and six rights into the data module before accepting. Every way out
 * passes through done, which clears the password and closes the database connection unless the
 * dialog was accepted.
 */
#include "shell/TFrLogin.h"

#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/RegistroTelas.h"
#include "data/TDM.h"
#include "shell/Senhas.h"

#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

namespace {

// A padlock over the product's colours.
QPixmap pintarFigura()
{
    // A new QPixmap has undefined content; the fillRect over p.rect() below paints every pixel
    // before anything else is drawn.
    QPixmap p(150, 190);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, p.height());
    fundo.setColorAt(0, QColor(91, 143, 214));
    fundo.setColorAt(1, QColor(31, 79, 153));
    g.fillRect(p.rect(), fundo);
    g.setPen(QPen(QColor(235, 240, 248), 9, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    QPainterPath arco;
    arco.moveTo(52, 86);
    arco.lineTo(52, 64);
    // The arc rectangle spans x 52 to 98 and y 36 to 92, so sweeping from 180° back to 0° draws
    // its upper half from the left leg to the right one. The legs end at y 64, the rectangle's
    // vertical centre, which is exactly where the half-ellipse starts and ends.
    arco.arcTo(QRectF(52, 36, 46, 56), 180, -180);
    arco.lineTo(98, 86);
    g.drawPath(arco);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(244, 196, 64));
    // The body's top at y 84 is above the legs' ends at y 86, so the shackle runs into the body
    // with no gap.
    g.drawRoundedRect(QRectF(38, 84, 74, 56), 8, 8);
    g.setBrush(QColor(120, 84, 10));
    g.drawEllipse(QPointF(75, 104), 7, 7);
    g.drawRect(QRectF(72, 106, 6, 18));
    QFont f = g.font();
    f.setBold(true);
    f.setPointSize(12);
    g.setFont(f);
    g.setPen(Qt::white);
    // The caption band from y 148 to 178 sits below the body, which ends at y 140, and inside the
    // pixmap's height of 190.
    g.drawText(QRectF(0, 148, p.width(), 30), Qt::AlignCenter, QStringLiteral("Cheques KEVA"));
    return p;
}

} // namespace

TFrLogin::TFrLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFrLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);

    ImFigura = new QLabel;
    ImFigura->setObjectName(QStringLiteral("ImFigura"));
    ImFigura->setPixmap(pintarFigura());

    EdLogin = new QLineEdit;
    EdLogin->setObjectName(QStringLiteral("EdLogin"));
    EdLogin->setMaxLength(200);
    EdNome = new QLineEdit;
    EdNome->setObjectName(QStringLiteral("EdNome"));
    // EdNome only displays the name found by EdLoginExit. With NoFocus and no place in the tab
    // order below, Tab goes straight from the login field to the password field. The tooltip
    // colours set it apart as information rather than input.
    EdNome->setReadOnly(true);
    EdNome->setFocusPolicy(Qt::NoFocus);
    QPalette info = EdNome->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    EdNome->setPalette(info);
    EdSenha = new QLineEdit;
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    EdSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EdSenha->setMaxLength(200);

    BuEntrar = new QPushButton(QStringLiteral("Entrar"));
    BuEntrar->setObjectName(QStringLiteral("BuEntrar"));
    BuSair = new QPushButton(QStringLiteral("Sair"));
    BuSair->setObjectName(QStringLiteral("BuSair"));
    for (QPushButton *b : {BuEntrar, BuSair}) {
        // With auto-default off, neither button becomes the dialog's default, so QDialog does not
        // press Entrar or Sair when Enter is pressed inside a field.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Login"), EdLogin);
    campos->addRow(QStringLiteral("Nome"), EdNome);
    campos->addRow(QStringLiteral("Senha"), EdSenha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuEntrar);
    botoes->addWidget(BuSair);
    auto *direita = new QVBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("Controle de Cheques KEVA"));
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    titulo->setFont(ft);
    direita->addWidget(titulo);
    direita->addSpacing(8);
    direita->addLayout(campos);
    direita->addStretch();
    direita->addLayout(botoes);

    // Without a frame from the window manager, the dialog draws its own.
    auto *moldura = new QFrame;
    moldura->setObjectName(QStringLiteral("Moldura"));
    moldura->setFrameShape(QFrame::Box);
    moldura->setStyleSheet(QStringLiteral("QFrame#Moldura { border: 1px solid rgb(31, 79, 153); }"));
    auto *interno = new QHBoxLayout(moldura);
    // A margin of 1 keeps the picture against the 1-pixel border on the top and left. The right
    // and bottom get 12, and the title is pushed 12 down by direita's own top margin.
    interno->setContentsMargins(1, 1, 12, 12);
    interno->setSpacing(14);
    interno->addWidget(ImFigura, 0, Qt::AlignTop);
    direita->setContentsMargins(0, 12, 0, 0);
    interno->addLayout(direita, 1);
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(moldura);
    setMinimumWidth(470);

    setTabOrder(EdLogin, EdSenha);
    setTabOrder(EdSenha, BuEntrar);
    setTabOrder(BuEntrar, BuSair);

    foco_ = new EventosFoco(this);
    foco_->aoSair(EdLogin, [this] { EdLoginExit(); });
    connect(BuEntrar, &QPushButton::clicked, this, &TFrLogin::BuEntrarClick);
    connect(BuSair, &QPushButton::clicked, this, &TFrLogin::BuSairClick);
    NavegacaoTeclado::instalar(this);
}

void TFrLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore after minimising.
    // Only a show requested by the program recentres the dialog and resets its state.
    if (event->spontaneous())
        return;
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    FormShow();
}

void TFrLogin::FormShow()
{
    // The result stays Rejected until Entrar accepts. This stops an acceptance from an earlier
    // showing from being reported while the dialog is open again.
    setResult(QDialog::Rejected);
    foco_->mover(EdLogin);
}

void TFrLogin::EdLoginExit()
{
    // The name is cleared first, so a name found for an earlier login never stays next to a
    // different or empty login.
    EdNome->clear();
    if (EdLogin->text().isEmpty())
        return;
    try {
        // The login is passed as a bound parameter, not pasted into the SQL. Only the first row's
        // name is used, and when no row matches, Nome stays blank.
        const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT *  FROM USUARIO  WHERE LOGIN_USU = :Login "),
                                             {{QStringLiteral("Login"), EdLogin->text()}});
        if (!l.vazia())
            EdNome->setText(l.valor(0, QStringLiteral("NOME_USU")).texto());
    } catch (const ErroBanco &e) {
        // A database failure is only reported. The name field stays empty and focus continues
        // wherever the user was going.
        MsgErro(e.mensagem());
    }
}

void TFrLogin::BuEntrarClick()
{
    // The trimmed text is written back so the lookup and the field agree; for example, "  abc " is
    // searched and shown as "abc".
    EdLogin->setText(EdLogin->text().trimmed());
    // Empty fields never reach the database. Focus moves to the first missing field and the dialog
    // stays open.
    if (EdLogin->text().isEmpty()) {
        foco_->mover(EdLogin);
        return;
    }
    if (EdSenha->text().isEmpty()) {
        foco_->mover(EdSenha);
        return;
    }
    TDM &dm = DM();
    try {
        const Linhas l = dm.bd().consultar(QStringLiteral(" SELECT *  FROM USUARIO  WHERE LOGIN_USU = :Login "),
                                           {{QStringLiteral("Login"), EdLogin->text()}});
        if (l.vazia()) {
            MsgSimples(QStringLiteral("Não encontrou usuário"));
            foco_->mover(EdLogin);
            return;
        }
        const QString guardada = l.valor(0, QStringLiteral("SENHA_USU")).texto();
        // Three outcomes are handled: Recusada keeps the dialog open on the password field,
        // AceitaRegravar also rewrites the stored value, and any other result logs in as is.
        const senhas::Resultado r = senhas::conferir(EdSenha->text(), guardada);
        if (r == senhas::Resultado::Recusada) {
            dialogos().mensagem(QStringLiteral("Senha Incorreta"), QStringLiteral("Login"), IconeMsg::Aviso);
            foco_->mover(EdSenha);
            return;
        }
        const Valor codigo = l.valor(0, QStringLiteral("COD_USU"));
        if (r == senhas::Resultado::AceitaRegravar) {
            // A password still kept as typed is replaced by its hash now.
            try {
                // The extra condition on the old value rewrites the row only if it still holds the
                // password just checked. A change made elsewhere in the meantime is therefore not
                // overwritten.
                dm.bd().executar(QStringLiteral("UPDATE USUARIO SET SENHA_USU = :Nova WHERE COD_USU = :Cod AND SENHA_USU = :Antiga"),
                                 {{QStringLiteral("Nova"), senhas::guardar(EdSenha->text())},
                                  {QStringLiteral("Cod"), codigo},
                                  {QStringLiteral("Antiga"), guardada}});
            } catch (const std::exception &) {
                // the file is busy or read-only: the next login tries again
            }
        }
        // The data module receives the user only after the password has passed.
        dm.CodUsu = codigo.texto();
        dm.NomeVendedor = l.valor(0, QStringLiteral("NOME_USU")).texto();
        // A right is granted only when its column holds exactly 1; 0 or any other number denies
        // it.
        auto direito = [&](const char *coluna) { return l.valor(0, QLatin1String(coluna)).inteiro() == 1; };
        dm.CLII_USU = direito("CLII_USU");
        dm.CLIA_USU = direito("CLIA_USU");
        dm.CLID_USU = direito("CLID_USU");
        dm.CHEI_USU = direito("CHEI_USU");
        dm.CHEA_USU = direito("CHEA_USU");
        dm.CHED_USU = direito("CHED_USU");
    } catch (const ErroBanco &e) {
        // On a database failure the dialog is not accepted and stays open for another try.
        MsgErro(e.mensagem());
        return;
    }
    EdSenha->clear();
    accept();
}

void TFrLogin::BuSairClick()
{
    // reject ends in done, which closes the database connection.
    reject();
}

void TFrLogin::done(int resultado)
{
    // accept, reject and Escape all end here. So on every way out the password field is emptied,
    // and on every way except acceptance the connection is closed.
    EdSenha->clear();
    if (resultado != QDialog::Accepted) {
        // No login, no application: the caller ends it.
        DM().fecharConexao();
    }
    QDialog::done(resultado);
}

bool fazerLogin()
{
    // The dialog's result code is compared with Accepted. Any other code, including a closed
    // window, means nobody logged in.
    return telas().mostrar<TFrLogin>() == QDialog::Accepted;
}

} // namespace keva
