/*
 * Builds the main window around a table of named QActions: menu entries, ribbon-style pages, a
 * side panel and tool buttons all share the same action objects, so enabling or hiding an action
 * affects every place it appears. An action runs only when a command has been registered for its
 * name through definirComando and the current user is permitted to use it. The window is shown in
 * two phases. Every show refreshes the interest button, the panel and the picture. The first show
 * also asks for login when user 1 has a password, then applies permissions and the cheques due
 * today. Closing saves the panel state, may prompt for a backup, closes the connection and calls
 * the encerrar hook, which the Ganchos passed in supply along with login, the current date and the
 * database update.
 */
#include "shell/TFrMenu.h"

#include "common/report/Desktop.h"
#include "common/ui/Dialogos.h"
#include "common/values/DataHora.h"
#include "common/values/Fabricante.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "shell/Atualizacao.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

namespace keva {

namespace {
// Describes one action in kAcoes. An empty atalho means there is no shortcut, and SP_CustomBase as
// icone means there is no icon.
struct Definicao {
    const char *nome;
    const char *categoria;
    const char *legenda;
    const char *atalho;
    QStyle::StandardPixmap icone;
};
} // namespace

namespace {


QPixmap pintarFiguraPadrao()
{
    // The pixmap is 900×520 and the gradient fill covers it entirely before any drawing. It is
    // kept in figuraPadrao_ as the picture shown when no other is configured.
    QPixmap p(900, 520);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, p.height());
    fundo.setColorAt(0, QColor(232, 240, 250));
    fundo.setColorAt(1, QColor(196, 214, 236));
    g.fillRect(p.rect(), fundo);
    // a cheque, drawn
    const QRectF cheque(150, 120, 600, 260);
    g.setPen(QPen(QColor(90, 110, 140), 2));
    g.setBrush(QColor(252, 252, 246));
    g.drawRoundedRect(cheque, 12, 12);
    g.setPen(QPen(QColor(150, 165, 185), 1.5));
    // Three lines, 40 pixels apart at y 230, 270 and 310, run across the cheque's width.
    for (int i = 0; i < 3; ++i) g.drawLine(QPointF(190, 230 + i * 40), QPointF(710, 230 + i * 40));
    g.drawRect(QRectF(560, 150, 160, 40));
    QFont f = g.font();
    f.setPointSize(15);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(60, 80, 110));
    g.drawText(QRectF(575, 150, 140, 40), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("R$ ****,**"));
    f.setFamily(QStringLiteral("Monospace"));
    f.setPointSize(12);
    f.setBold(false);
    g.setFont(f);
    g.drawText(QRectF(190, 330, 520, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("<00000000< 0000000000> 000000000000:"));
    f.setFamily(QString());
    f.setPointSize(26);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(40, 60, 95));
    g.drawText(QRectF(0, 400, p.width(), 60), Qt::AlignCenter, QStringLiteral("Controle de Cheques KEVA"));
    return p;
}

} // namespace

TFrMenu::TFrMenu(Ganchos ganchos, QWidget *parent) : QMainWindow(parent), ganchos_(std::move(ganchos))
{
    setWindowTitle(QStringLiteral("Controle de Cheques KEVA"));
    setObjectName(QStringLiteral("FrMenu"));
    // criarAcoes must run first, because the menu, the ribbon and the panel find their actions by
    // name. montarMenuAplicacao must precede montarBarra, which places botaoAplicacao_ in the tab
    // bar's corner.
    resize(1000, 700);
    criarAcoes();
    montarMenuAplicacao();
    montarBarra();
    montarPainel();
    statusUsuario_ = new QLabel(this);
    statusBar()->addPermanentWidget(statusUsuario_);
    // Only the commands registered in criarAcoes exist so far, so every other action starts
    // disabled.
    aplicarDisponibilidade();
    // Index 0 is the first page added by montarBarra, "Cadastro".
    barra_->setCurrentIndex(0); // "Cadastro"
    // Cleared so the first showEvent runs the login and permission steps once.
    mostrado_ = false;
    // The hook is optional; the argument false is simply passed on.
    if (ganchos_.atualizarBd) ganchos_.atualizarBd(false);
}

TFrMenu::~TFrMenu() = default;

namespace {
// Every action, in list order; the last twelve have no command and appear
// only in the permission list.
const Definicao kAcoes[] = {
    {"CadClientes", "Cadastro", "Clientes", "", QStyle::SP_DirHomeIcon},
    {"CadCheques", "Cadastro", "Cheques", "F7", QStyle::SP_FileDialogDetailedView},
    {"Configuracao", "Arquivo", "Configuração", "", QStyle::SP_FileDialogInfoView},
    {"RelCheques", "Relatórios", "Cheques", "", QStyle::SP_FileIcon},
    {"RelClientes", "Relatórios", "Clientes", "", QStyle::SP_FileIcon},
    {"RelChequeDia", "Relatórios", "Cheques do Dia", "", QStyle::SP_MessageBoxInformation},
    {"AcBackup", "Operações", "Backup", "", QStyle::SP_DriveHDIcon},
    {"AcRestore", "Operações", "Restaurar Backup", "", QStyle::SP_BrowserReload},
    {"AcDefenirSenha", "Operações", "Defenir Senha", "", QStyle::SP_DialogYesButton},
    {"AcRelChequesBanco", "Relatórios", "Cheques por Banco", "", QStyle::SP_FileIcon},
    {"AcRelChequeSit", "Relatórios", "Cheques por Situação", "", QStyle::SP_FileIcon},
    {"AcRelChequeCPF", "Relatórios", "Cheques por CPF", "", QStyle::SP_FileIcon},
    {"AcPesChequesRecebidos", "Pesquisa", "Recebidos", "", QStyle::SP_FileDialogContentsView},
    {"AcRelChequeOrigem", "Relatórios", "Cheques por Origem", "", QStyle::SP_FileIcon},
    {"AcDepositar", "Operações", "Depositar", "", QStyle::SP_ArrowDown},
    {"AcListaOperacoes", "Relatórios", "Lista Depósitos", "", QStyle::SP_FileDialogListView},
    {"AcGrafico", "Relatórios", "Gráficos", "", QStyle::SP_ComputerIcon},
    {"AcChequeEmitidos", "Cadastro", "Cheques Emitidos", "F8", QStyle::SP_FileDialogNewFolder},
    {"AcRelChequeEmi", "Relatórios", "Cheques Emitidos", "", QStyle::SP_FileIcon},
    {"AcDesBordero", "Operações", "Borderô Caixa", "", QStyle::SP_FileDialogStart},
    {"AcRelChequeCliente", "Relatórios", "Cheques por Cliente", "", QStyle::SP_FileIcon},
    {"AcSair", "Operações", "Sair", "", QStyle::SP_DialogCloseButton},
    {"AcSobre", "Arquivo", "Sobre", "", QStyle::SP_MessageBoxQuestion},
    {"AcConfLeitora", "Arquivo", "Configura Leitora", "", QStyle::SP_DriveNetIcon},
    {"AcPesChequesEmitidos", "Pesquisa", "Emitidos", "", QStyle::SP_FileDialogContentsView},
    {"AcCadTitulos", "Cadastro", "Títulos", "", QStyle::SP_FileDialogNewFolder},
    {"AcPesTitulos", "Pesquisa", "Títulos", "", QStyle::SP_FileDialogContentsView},
    {"AcAtualizaSistema", "Arquivo", "Atualizar Sistema", "", QStyle::SP_BrowserReload},
    {"AcCadCaixa", "Cadastro", "Caixa", "", QStyle::SP_DialogSaveButton},
    {"AcAjuda", "Arquivo", "Ajuda", "", QStyle::SP_DialogHelpButton},
    {"AcSincronizar", "Operações", "Exportar/Importar", "", QStyle::SP_ArrowUp},
    {"AcPesOperacoes", "Pesquisa", "Pesquisa", "", QStyle::SP_FileDialogContentsView},
    {"AcRelChequeClienteAberto", "Relatórios", "Cheques por Cliente Aberto", "", QStyle::SP_FileIcon},
    {"AcPesJuro", "Pesquisa", "Juros", "", QStyle::SP_FileDialogContentsView},
    {"AcLancDespesas", "Cadastro", "Despesas", "", QStyle::SP_DialogDiscardButton},
    {"AcPesquisaChequesTitulos", "Pesquisa", "Cheque + Título", "", QStyle::SP_FileDialogContentsView},
    {"AcExportarImagens", "Operações", "Exportar Imagens", "", QStyle::SP_DirOpenIcon},
    {"AcCadSituacoes", "Cadastro", "Situações", "", QStyle::SP_FileDialogListView},
    {"AcDefinirLimites", "Operações", "Definir Limites", "", QStyle::SP_DialogApplyButton},
    // without a command
    {"AcCaixa", "Operações", "Caixa", "", QStyle::SP_CustomBase},
    {"AcImportarVELMOR", "Cadastro", "Importar/Exportar", "", QStyle::SP_CustomBase},
    {"AcGerarEtiquetas", "Etiquetas", "Etiquetas Faturas", "", QStyle::SP_CustomBase},
    {"AcCadViagem", "Etiquetas", "Viagem", "", QStyle::SP_CustomBase},
    {"AcConfCarga", "Etiquetas", "Conferir Carga", "", QStyle::SP_CustomBase},
    {"AcFinanceiro", "Etiquetas", "Financeiro", "", QStyle::SP_CustomBase},
    {"AcRelProdutos", "Etiquetas", "Produtos", "", QStyle::SP_CustomBase},
    {"AcListaDevolucao", "Etiquetas", "Devoluções", "", QStyle::SP_CustomBase},
    {"AcComparar", "Etiquetas", "Pedido/Orçamento", "", QStyle::SP_CustomBase},
    {"AcAcompanhamento", "Etiquetas", "Acompanhamento", "", QStyle::SP_CustomBase},
    {"AcPosVenda", "Etiquetas", "Pós Venda", "", QStyle::SP_CustomBase},
    {"AcListaCargas", "Etiquetas", "Cargas", "", QStyle::SP_CustomBase},
};
} // namespace

void TFrMenu::criarAcoes()
{
    // Every action starts permitted and owned by the window, so a failed lookup never sees a
    // missing entry; it stays disabled until it also has a command. The window keeps each action
    // in acoes_ in table order.
    for (const auto &d : kAcoes) {
        auto *a = new QAction(QString::fromUtf8(d.legenda), this);
        a->setObjectName(QString::fromUtf8(d.nome));
        a->setProperty("categoria", QString::fromUtf8(d.categoria));
        if (*d.atalho) {
            a->setShortcut(QKeySequence(QString::fromUtf8(d.atalho)));
            // With ApplicationShortcut context, F7 and F8 work from any window of the application,
            // not only while the menu has focus.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        if (d.icone != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(d.icone));
        // Triggering goes through executar, which rechecks the command and the enabled state at
        // that moment.
        connect(a, &QAction::triggered, this, [this, a] { executar(a); });
        addAction(a);
        acoes_.push_back(a);
        permitido_[a->objectName()] = true;
    }
    // Only these four commands are bound here. Each definirComando call re-runs
    // aplicarDisponibilidade, so the list stays current after every registration.
    definirComando(QStringLiteral("AcSair"), [this] { AcSairExecute(); });
    definirComando(QStringLiteral("AcSobre"), [this] { AcSobreExecute(); });
    definirComando(QStringLiteral("AcAjuda"), [this] { AcAjudaExecute(); });
    definirComando(QStringLiteral("AcAtualizaSistema"), [this] { AcAtualizaSistemaExecute(); });
}

QAction *TFrMenu::acao(const QString &nome) const
{
    // A linear search over acoes_ that returns nullptr for an unknown name. The builders below use
    // the result without checking, so every name they pass must appear in kAcoes.
    for (auto *a : acoes_)
        if (a->objectName() == nome) return a;
    return nullptr;
}

void TFrMenu::definirComando(const QString &nome, std::function<void()> comando)
{
    // A later call for the same name replaces the earlier command. An empty std::function counts
    // as no command and disables the action.
    comandos_[nome] = std::move(comando);
    aplicarDisponibilidade();
}

// An action is enabled when the user may use it and its screen exists.
void TFrMenu::aplicarDisponibilidade()
{
    for (auto *a : acoes_) {
        const auto c = comandos_.find(a->objectName());
        const bool temComando = c != comandos_.end() && c->second;
        // An action is enabled only when both hold: it has a non-empty command and permitido_
        // allows it. A name missing from permitido_ reads as false.
        a->setEnabled(temComando && permitido_[a->objectName()]);
    }
}

void TFrMenu::executar(QAction *a)
{
    const auto c = comandos_.find(a->objectName());
    // The enabled state is checked again, so a trigger that reaches here with the action disabled,
    // or with its command removed, does nothing.
    if (c == comandos_.end() || !c->second || !a->isEnabled()) return;
    try {
        c->second();
    } catch (const std::exception &e) {
        // Standard exceptions from a command become an error message and the menu keeps running;
        // other exception types are not caught here.
        MsgErro(QString::fromUtf8(e.what()));
    }
}

namespace {

// A long caption of a command bar button goes on two lines, broken at the
// blank (or after the "/") nearest its middle, so that every button of a
// page fits a 1024-pixel-wide screen without its caption being cut.
QString legendaEmDuasLinhas(const QString &legenda)
{
    // Captions of 9 characters or fewer, and captions already split, are returned unchanged.
    if (legenda.size() <= 9 || legenda.contains(QLatin1Char('\n')))
        return legenda;
    int melhor = -1;
    // Candidate break positions exclude the first and last character. Because the comparison is
    // strictly less, the earliest of two equally central positions wins. Example:
    // "Exportar/Importar" has 17 characters with middle 8, and position 9 follows the "/", giving
    // "Exportar/" and "Importar".
    for (int i = 1; i + 1 < legenda.size(); ++i) {
        const bool quebra = legenda[i] == QLatin1Char(' ') || legenda[i - 1] == QLatin1Char('/');
        if (quebra && (melhor < 0 || std::abs(i - legenda.size() / 2) < std::abs(melhor - legenda.size() / 2)))
            melhor = i;
    }
    // When there is no blank and no "/", the caption stays on one line even if it is long.
    if (melhor < 0)
        return legenda;
    // Both halves are trimmed, so the blank at the break is dropped; "Recuperar Base" becomes
    // "Recuperar" and "Base".
    return legenda.left(melhor).trimmed() + QLatin1Char('\n') + legenda.mid(melhor).trimmed();
}

} // namespace

QToolButton *TFrMenu::botaoDe(QAction *a, const QString &legenda, bool grande)
{
    auto *b = new QToolButton;
    // The button mirrors the action (enabled state, icon) but may show
    // another caption.
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    b->setToolButtonStyle(grande ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b->setIconSize(grande ? QSize(32, 32) : QSize(20, 20));
    // Without a custom caption, the action's own text is used, split for large buttons.
    QString texto = legenda.isEmpty() ? a->text() : legenda;
    if (grande)
        texto = legendaEmDuasLinhas(texto);
    if (texto != a->text()) {
        b->setText(texto);
        // A button bound to an action copies the action's text again whenever the action changes.
        // This connection restores the custom caption after each such change.
        connect(a, &QAction::changed, b, [b, texto] { b->setText(texto); });
    }
    // A width of 64 keeps large buttons with short captions from shrinking below their icons.
    if (grande) b->setMinimumWidth(64);
    return b;
}

void TFrMenu::montarBarra()
{
    barra_ = new QTabWidget;
    barra_->setObjectName(QStringLiteral("Barra"));
    barra_->setDocumentMode(true);
    auto grupo = [this](const QString &titulo, const std::vector<std::pair<const char *, const char *>> &itens, QWidget *extra = nullptr) {
        auto *g = new QGroupBox(titulo);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(2);
        // captions of one and of two lines: the icons stay in one row
        if (extra) l->addWidget(extra, 0, Qt::AlignTop);
        for (const auto &[nome, legenda] : itens) {
            QAction *a = acao(QString::fromUtf8(nome));
            auto *b = botaoDe(a, legenda ? QString::fromUtf8(legenda) : QString());
            // The interest search button is remembered so showEvent can show or hide it according
            // to the configuration.
            if (a->objectName() == QLatin1String("AcPesJuro")) botaoJuro_ = b;
            l->addWidget(b, 0, Qt::AlignTop);
        }
        return g;
    };
    auto pagina = [this](const QString &nome, std::initializer_list<QWidget *> grupos) {
        auto *p = new QWidget;
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(4, 4, 4, 4);
        for (auto *g : grupos) l->addWidget(g);
        // The stretch packs the groups to the left of each page.
        l->addStretch();
        barra_->addTab(p, nome);
    };
    pagina(QStringLiteral("Cadastro"),
           {grupo(QStringLiteral("Cadastro"), {{"CadClientes", nullptr}, {"CadCheques", nullptr}, {"AcLancDespesas", nullptr},
                                               {"AcChequeEmitidos", nullptr}, {"AcCadCaixa", nullptr}, {"AcCadTitulos", nullptr}}),
            grupo(QStringLiteral("Operações"), {{"AcDepositar", nullptr}, {"AcSair", nullptr}}),
            grupo(QStringLiteral("Pesquisa"), {{"AcPesJuro", nullptr}, {"AcPesChequesRecebidos", nullptr}, {"AcPesChequesEmitidos", nullptr},
                                               {"AcPesTitulos", nullptr}, {"AcPesquisaChequesTitulos", nullptr}})});
    pagina(QStringLiteral("Relatórios"),
           {grupo(QStringLiteral("Geral"), {{"RelClientes", nullptr}, {"RelCheques", nullptr}, {"AcRelChequeEmi", nullptr}, {"AcGrafico", nullptr}}),
            grupo(QStringLiteral("Cheques Por"), {{"AcRelChequeSit", "Situação"}, {"AcRelChequeOrigem", "Origem"}, {"AcRelChequeCPF", "CPF"},
                                                  {"AcRelChequeCliente", "Cliente"}, {"AcRelChequesBanco", "Banco"},
                                                  {"AcRelChequeClienteAberto", "Em Aberto"}}),
            grupo(QString(), {{"AcSair", nullptr}})});
    recuperarBase_ = new QToolButton;
    recuperarBase_->setObjectName(QStringLiteral("BuRecuperarBase"));
    recuperarBase_->setText(legendaEmDuasLinhas(QStringLiteral("Recuperar Base")));
    recuperarBase_->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    recuperarBase_->setIconSize(QSize(32, 32));
    recuperarBase_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    recuperarBase_->setAutoRaise(true);
    // This button is not tied to any action, so permissions and commands never enable it.
    recuperarBase_->setEnabled(false); // until the compaction screen is part of the build
    pagina(QStringLiteral("Sistema"),
           {grupo(QStringLiteral("Sistema"), {{"AcConfLeitora", nullptr}, {"AcDefenirSenha", "Segurança"}, {"AcRestore", nullptr},
                                              {"Configuracao", nullptr}, {"AcAtualizaSistema", nullptr}, {"AcAjuda", nullptr},
                                              {"AcSincronizar", nullptr}, {"AcBackup", nullptr}, {"AcExportarImagens", nullptr},
                                              {"AcSobre", nullptr}},
                  recuperarBase_),
            grupo(QString(), {{"AcSair", nullptr}})});

    // The round application button and the quick-access button beside the pages.
    auto *canto = new QWidget;
    auto *lc = new QHBoxLayout(canto);
    lc->setContentsMargins(2, 0, 2, 0);
    auto *rapido = new QToolButton;
    // This button shows the Sobre action's icon only and follows that action's enabled state.
    rapido->setDefaultAction(acao(QStringLiteral("AcSobre")));
    rapido->setToolButtonStyle(Qt::ToolButtonIconOnly);
    rapido->setAutoRaise(true);
    // botaoAplicacao_ was created by montarMenuAplicacao, which the constructor calls before this
    // function.
    lc->addWidget(botaoAplicacao_);
    lc->addWidget(rapido);
    barra_->setCornerWidget(canto, Qt::TopLeftCorner);
}

void TFrMenu::montarMenuAplicacao()
{
    menuAplicacao_ = new QMenu(this);
    auto item = [this](QMenu *m, const char *nome, const char *nota) {
        QAction *a = acao(QString::fromUtf8(nome));
        m->addAction(a);
        if (nota) {
            // The tips are set on the shared action, so every ribbon and panel button showing it
            // carries them too. For example, the tooltip for Configuracao reads "Configuração —
            // Configurações do Sistema".
            a->setStatusTip(QString::fromUtf8(nota));
            a->setToolTip(a->text() + QStringLiteral(" — ") + QString::fromUtf8(nota));
        }
    };
    auto *arquivo = menuAplicacao_->addMenu(QStringLiteral("Arquivo"));
    item(arquivo, "Configuracao", "Configurações do Sistema");
    auto *cadastro = menuAplicacao_->addMenu(QStringLiteral("Cadastro"));
    item(cadastro, "CadClientes", "Informações complementares de clientes");
    item(cadastro, "CadCheques", "Cadastrar novos e alterar dados de cheques já cadastrados");
    item(cadastro, "AcChequeEmitidos", "Informações de cheques emitidos pela empresa");
    auto *graficos = menuAplicacao_->addMenu(QStringLiteral("Gráficos"));
    item(graficos, "AcGrafico", "Por situação e intervalo de datas");
    auto *operacoes = menuAplicacao_->addMenu(QStringLiteral("Operações"));
    item(operacoes, "AcBackup", "Realizar Backup dos Dados");
    item(operacoes, "AcRestore", "Restaura o sistema com os dados que estão no arquivo de backup");
    item(operacoes, "AcDepositar", "Realizar Depósito");
    item(operacoes, "AcDesBordero", "Gera Borderô conforme informações para Caixa");
    auto *pesquisa = menuAplicacao_->addMenu(QStringLiteral("Pesquisa"));
    item(pesquisa, "AcPesChequesRecebidos", "Pesquisa com várias opções de filtro");
    auto *relatorios = menuAplicacao_->addMenu(QStringLiteral("Relatórios"));
    item(relatorios, "RelClientes", "Informações de clientes cadastrados");
    // These reports get no note and keep the default tooltip.
    for (const char *n : {"RelCheques", "AcRelChequeCPF", "AcRelChequeOrigem", "AcRelChequeSit", "AcRelChequeEmi"}) item(relatorios, n, nullptr);
    auto *seguranca = menuAplicacao_->addMenu(QStringLiteral("Segurança"));
    item(seguranca, "AcDefenirSenha", "Cadastro de usuários e permissões de acesso ao sistema");
    menuAplicacao_->addSeparator();
    // After the separator, Sair closes the window through AcSairExecute.
    menuAplicacao_->addAction(acao(QStringLiteral("AcSair")));

    botaoAplicacao_ = new QToolButton;
    botaoAplicacao_->setObjectName(QStringLiteral("BotaoAplicacao"));
    botaoAplicacao_->setText(QStringLiteral("K"));
    botaoAplicacao_->setToolTip(QStringLiteral("Menu do sistema"));
    // A fixed 24×24 size with a 12px border radius makes the button round.
    botaoAplicacao_->setFixedSize(24, 24);
    botaoAplicacao_->setStyleSheet(QStringLiteral(
        "QToolButton { border-radius: 12px; font-size: 10pt; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #5b8fd6, stop:1 #1f4f99);"
        " color: white; font-weight: bold; } QToolButton::menu-indicator { image: none; }"));
    botaoAplicacao_->setMenu(menuAplicacao_);
    // InstantPopup opens the menu on press. The button has no click action of its own, and the
    // style sheet hides the menu arrow.
    botaoAplicacao_->setPopupMode(QToolButton::InstantPopup);
}

void TFrMenu::montarPainel()
{
    painel_ = new QToolBox;
    painel_->setObjectName(QStringLiteral("PainelEsquerdo"));
    painel_->setMinimumWidth(170);
    auto grupo = [this](const QString &titulo, std::initializer_list<const char *> nomes) {
        auto *p = new QWidget;
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(0);
        for (const char *n : nomes) {
            auto *b = botaoDe(acao(QString::fromUtf8(n)), {}, false);
            // Buttons stretch to the panel's width with captions beside their icons, so the
            // entries line up as a list.
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            if (QLatin1String(n) == QLatin1String("RelChequeDia")) {
                // The entry for the cheques due today is remembered so that listaChequeDia can
                // rewrite or hide it.
                entradaChequeDia_ = b;
                b->setObjectName(QStringLiteral("EntradaChequeDia"));
            }
            l->addWidget(b);
        }
        l->addStretch();
        painel_->addItem(p, titulo);
    };
    grupo(QStringLiteral("Cadastros"), {"CadCheques", "CadClientes", "AcChequeEmitidos", "AcCadTitulos", "Configuracao", "AcCadCaixa",
                                        "AcLancDespesas", "AcCadSituacoes"});
    grupo(QStringLiteral("Operações"), {"AcDepositar", "AcListaOperacoes", "AcPesOperacoes", "AcSincronizar", "AcDefinirLimites"});
    grupo(QStringLiteral("Pesquisa"), {"AcPesChequesRecebidos", "AcPesChequesEmitidos", "AcPesTitulos"});
    grupo(QStringLiteral("Relatórios"), {"RelCheques", "RelChequeDia", "RelClientes", "AcRelChequesBanco", "AcRelChequeCPF",
                                         "AcRelChequeOrigem", "AcRelChequeSit", "AcRelChequeEmi", "AcGrafico"});

    auto *esquerda = new QWidget;
    auto *le = new QVBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(painel_, 1);
    auto *pagina = new QLabel(QStringLiteral("<a href=\"%1\">Página do Sistema</a>").arg(QLatin1String(fabricante::Site)));
    pagina->setObjectName(QStringLiteral("LinkPagina"));
    pagina->setTextInteractionFlags(Qt::TextBrowserInteraction);
    pagina->setOpenExternalLinks(false);
    // Automatic link opening is turned off, so clicks go through abrirEnderecoOuAvisar instead of
    // QLabel's own handling.
    connect(pagina, &QLabel::linkActivated, this, [](const QString &url) { abrirEnderecoOuAvisar(QUrl(url)); });
    pagina->setContentsMargins(6, 4, 6, 6);
    le->addWidget(pagina);

    figuraPadrao_ = pintarFiguraPadrao();
    figura_ = new QLabel;
    figura_->setObjectName(QStringLiteral("Figura"));
    figura_->setAlignment(Qt::AlignCenter);
    figura_->setPixmap(figuraPadrao_);
    figura_->setMinimumSize(200, 150);
    // With the Ignored policy, the 900×520 picture never dictates the window's size. The 200×150
    // minimum is the only constraint on it.
    figura_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    divisor_ = new QSplitter(Qt::Horizontal);
    divisor_->addWidget(esquerda);
    divisor_->addWidget(figura_);
    // The picture's stretch factor of 1 gives it all extra width when the window grows, while the
    // panel keeps its share.
    divisor_->setStretchFactor(1, 1);
    divisor_->setSizes({200, 900});
    // Only the picture is protected from collapsing by drag. Hiding the panel is done through
    // alternarPainel_.
    divisor_->setCollapsible(1, false);

    // the hot spot that collapses and opens the panel
    alternarPainel_ = new QToolButton;
    alternarPainel_->setObjectName(QStringLiteral("AlternarPainel"));
    alternarPainel_->setAutoRaise(true);
    alternarPainel_->setArrowType(Qt::LeftArrow);
    alternarPainel_->setToolTip(QStringLiteral("Recolher / mostrar o painel"));
    alternarPainel_->setFixedWidth(14);
    alternarPainel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Each click flips the panel between hidden and shown, and recolherPainel points the arrow the
    // way the next click will move it.
    connect(alternarPainel_, &QToolButton::clicked, this, [this] { recolherPainel(!painelRecolhido()); });

    auto *centro = new QWidget;
    auto *lv = new QVBoxLayout(centro);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(0);
    lv->addWidget(barra_);
    auto *linha = new QFrame;
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    lv->addWidget(linha);
    auto *corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    corpo->addWidget(alternarPainel_);
    corpo->addWidget(divisor_, 1);
    lv->addLayout(corpo, 1);
    setCentralWidget(centro);
}

// The panel counts as collapsed only when it is hidden, which recolherPainel does.
bool TFrMenu::painelRecolhido() const { return divisor_->widget(0)->isHidden(); }

void TFrMenu::recolherPainel(bool recolher)
{
    divisor_->widget(0)->setVisible(!recolher);
    alternarPainel_->setArrowType(recolher ? Qt::RightArrow : Qt::LeftArrow);
}

// The result is false after option 1 of MostraFiguraBD has cleared the picture.
bool TFrMenu::figuraVisivel() const { return !figura_->pixmap().isNull(); }

// The hoje hook, when set, replaces the system date for the due-cheque query and the backup check.
QDate TFrMenu::dataHoje() const { return ganchos_.hoje ? ganchos_.hoje() : hoje(); }

void TFrMenu::MostraFiguraBD()
{
    // Figura/Opcao works as follows: 1 clears the picture, 2 loads it from the configuration's
    // Imagem column, and any other value, including the default 0, leaves the current picture
    // unchanged.
    const int opcao = DM().ini().lerInteiro(QStringLiteral("Figura"), QStringLiteral("Opcao"), 0);
    if (opcao == 1) {
        figura_->setPixmap(QPixmap());
        return;
    }
    if (opcao != 2) return;
    const Linhas config = DM().QrConfig();
    const QString local = DM().ini().lerTexto(QStringLiteral("Figura"), QStringLiteral("Local")).trimmed();
    // Local's last three letters choose the image format, so it must be longer than 4 characters,
    // as in "a.bmp". The configuration row must also have an Imagem column.
    if (local.size() <= 4 || config.vazia() || config.indice(QStringLiteral("Imagem")) < 0) return;
    const QByteArray bytes = config.valor(0, QStringLiteral("Imagem")).binario();
    if (bytes.isEmpty()) return;
    QPixmap p;
    // "BMP" in any case selects BMP, and every other ending is read as JPG. If decoding fails, the
    // current picture stays.
    if (p.loadFromData(bytes, local.right(3).toUpper() == QLatin1String("BMP") ? "BMP" : "JPG"))
        figura_->setPixmap(p);
}

bool TFrMenu::usuario1TemSenha()
{
    const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT COD_USU, SENHA_USU  FROM USUARIO  WHERE COD_USU = 1 "));
    // A missing user 1, or a password that is blank or only spaces, means no login is asked.
    return !l.vazia() && !l.valor(0, QStringLiteral("SENHA_USU")).texto().trimmed().isEmpty();
}

void TFrMenu::AplicarPermissaoMenu()
{
    TDM &dm = DM();
    // An empty code means nobody logged in, and the session then runs as user 1.
    if (dm.CodUsu.isEmpty()) dm.CodUsu = QStringLiteral("1");
    if (dm.CodUsu == QLatin1String("1")) {
        dm.CLII_USU = dm.CLIA_USU = dm.CLID_USU = true;
        dm.CHEI_USU = dm.CHEA_USU = dm.CHED_USU = true;
        // User 1 always gets all six rights and every action, whatever UsuarioMenu holds.
        for (auto *a : acoes_) permitido_[a->objectName()] = true;
    } else {
        bool ok = false;
        const qint64 codigo = dm.CodUsu.toLongLong(&ok);
        const Linhas l = dm.bd().consultar(QStringLiteral(" Select Caption, Nome from UsuarioMenu  where COD_USU = :C"),
                                           {{QStringLiteral("C"), ok ? Valor(codigo) : Valor()}});
        QSet<QString> nomes;
        const int c = l.indice(QStringLiteral("Nome"));
        for (int i = 0; i < l.quantidade(); ++i) nomes.insert(l.valor(i, c).texto());
        // the internal name must match exactly, case included
        for (auto *a : acoes_) permitido_[a->objectName()] = nomes.contains(a->objectName());
    }
    aplicarDisponibilidade();
    // The status bar shows the user's name, or the code when there is no name, as for user 1
    // without a login.
    statusUsuario_->setText(QStringLiteral("Usuário: %1").arg(dm.NomeVendedor.isEmpty() ? dm.CodUsu : dm.NomeVendedor));
}

void TFrMenu::listaChequeDia()
{
    // The query returns the count and sum of cheques with Vencimento equal to dataHoje(). With no
    // row or a count below 1, the entry is hidden.
    const Linhas l = DM().bd().consultar(QStringLiteral(" SELECT Count(Cheque.id) AS Qtd, Sum(Valor) as Valor FROM Cheque  WHERE Vencimento = :Dt "),
                                         {{QStringLiteral("Dt"), dataHoje()}});
    const qint64 qtd = l.vazia() ? 0 : l.valor(0, QStringLiteral("Qtd")).inteiro();
    if (qtd < 1) {
        entradaChequeDia_->hide();
        return;
    }
    const Money soma = l.valor(0, QStringLiteral("Valor")).dinheiro();
    // Example: three cheques due today produce a first line "Cheques Vencendo" and a second line
    // "3 = " followed by the sum in currency format.
    const QString legenda = QStringLiteral("Cheques Vencendo\n%1 = %2").arg(qtd).arg(soma.formatCurrency());
    entradaChequeDia_->setText(legenda);
    entradaChequeDia_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Earlier connections from this action to the entry are removed before a new one is made, so
    // repeated calls do not stack lambdas holding old captions.
    disconnect(acao(QStringLiteral("RelChequeDia")), &QAction::changed, entradaChequeDia_, nullptr);
    // The lambda puts the count caption back whenever the action changes, since the button would
    // otherwise take the action's text again.
    connect(acao(QStringLiteral("RelChequeDia")), &QAction::changed, entradaChequeDia_, [b = entradaChequeDia_, legenda] { b->setText(legenda); });
    entradaChequeDia_->show();
}

void TFrMenu::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    TDM &dm = DM();
    // 1. the interest search follows Config.UsarCobranca
    try {
        const Linhas c = dm.QrConfig();
        const bool cobranca = !c.vazia() && c.indice(QStringLiteral("UsarCobranca")) >= 0 &&
                              c.valor(0, QStringLiteral("UsarCobranca")).inteiro() == 1;
        // Without the UsarCobranca column, with a value other than 1, or with no configuration
        // row, the interest search is hidden. A database error leaves it as it was.
        if (botaoJuro_) botaoJuro_->setVisible(cobranca);
    } catch (const ErroBanco &) {
    }
    // 2. the panel as the user left it
    recolherPainel(dm.ini().lerBooleano(QStringLiteral("MenuEsquerda"), QStringLiteral("Visivel"), painelRecolhido()));
    // 3. the picture
    try {
        MostraFiguraBD();
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    if (mostrado_) return;
    // The flag is set before the login, so a show event arriving while the login is open does not
    // ask again.
    mostrado_ = true;
    // 4. login, once
    try {
        if (usuario1TemSenha()) {
            if (!ganchos_.login || !ganchos_.login()) {
                // A refused or missing login ends the application through the hook and skips
                // permissions and the cheque list.
                if (ganchos_.encerrar) ganchos_.encerrar();
                return;
            }
        }
        // 5. permissions, the cheques due today, the limits action
        AplicarPermissaoMenu();
        listaChequeDia();
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    // The limits action follows the data module's UsarLimite on every show, even after a database
    // error above.
    acao(QStringLiteral("AcDefinirLimites"))->setVisible(dm.UsarLimite);
}

void TFrMenu::ConfiguracaoDepois()
{
    // The picture and the limits action are reloaded after the configuration has changed.
    MostraFiguraBD();
    acao(QStringLiteral("AcDefinirLimites"))->setVisible(DM().UsarLimite);
}

void TFrMenu::closeEvent(QCloseEvent *e)
{
    TDM &dm = DM();
    try {
        // The collapsed flag is saved under MenuEsquerda/Visivel for showEvent to restore.
        dm.ini().escreverBooleano(QStringLiteral("MenuEsquerda"), QStringLiteral("Visivel"), painelRecolhido());
        if (!dm.ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo")))
            dm.ini().escreverData(QStringLiteral("Backup"), QStringLiteral("Ultimo"), dataHoje());
    } catch (const std::exception &erro) {
        MsgErro(QString::fromUtf8(erro.what()));
    }
    const auto ultimo = dm.ini().lerData(QStringLiteral("Backup"), QStringLiteral("Ultimo"));
    // a database on a server is backed up there, not by this program
    if (ultimo && dataHoje().addDays(-30) > *ultimo && conexaoServidor().isEmpty()) {
        if (dialogos().confirmar(QStringLiteral("É extramamente importante realizar backup,\nrealizar backup agora"),
                                 QStringLiteral("Cheques KEVA"), IconeMsg::Pergunta)) {
            QAction *backup = acao(QStringLiteral("AcBackup"));
            // The backup runs only if the user is allowed to use it, and while the connection is
            // still open.
            if (backup->isEnabled()) backup->trigger();
        }
    }
    dm.fecharConexao();
    e->accept();
    // The window always closes and always closes the connection; the encerrar hook then ends the
    // application.
    if (ganchos_.encerrar) ganchos_.encerrar();
}

void TFrMenu::AcSairExecute() { close(); }

void TFrMenu::AcSobreExecute()
{
    // The dialog is a local object, so its labels and buttons, parented through the layout, are
    // destroyed when exec returns.
    QDialog sobre(this);
    sobre.setWindowTitle(QStringLiteral("Sobre"));
    auto *l = new QVBoxLayout(&sobre);
    auto *nome = new QLabel(QStringLiteral("Cheques KEVA"));
    QFont f = nome->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    nome->setFont(f);
    l->addWidget(nome);
    l->addWidget(new QLabel(QStringLiteral("Versão: ") + QApplication::applicationVersion()));
    l->addWidget(new QLabel(QStringLiteral("Desenvolvido por: ") + QLatin1String(fabricante::Nome)));
    auto *contato = new QLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(QLatin1String(fabricante::EmailSuporte)));
    contato->setObjectName(QStringLiteral("Contato"));
    contato->setOpenExternalLinks(false);
    connect(contato, &QLabel::linkActivated, &sobre, [](const QString &url) { abrirEnderecoOuAvisar(QUrl(url)); });
    l->addWidget(contato);
    auto *botoes = new QDialogButtonBox;
    auto *fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    connect(fechar, &QPushButton::clicked, &sobre, &QDialog::reject);
    l->addWidget(botoes);
    sobre.exec();
}

void TFrMenu::AcAjudaExecute() { abrirEnderecoOuAvisar(QUrl(QString::fromLatin1(fabricante::Ajuda))); }

void TFrMenu::AcAtualizaSistemaExecute()
{
    TDM &dm = DM();
    const QString programa = dm.pastaAplicacao() + nomeAtualizador();
    if (!QFile::exists(programa)) {
        const QString base = QString::fromLatin1(fabricante::Download) + nomeAtualizador();
        // The signature is downloaded only if the program download succeeded. If either step
        // fails, both files are removed so that the next attempt starts over.
        const bool baixou = dm.DownloadFile(QUrl(base), programa) && dm.DownloadFile(QUrl(base + QStringLiteral(".sig")), programa + QStringLiteral(".sig"));
        if (!baixou) {
            QFile::remove(programa);
            QFile::remove(programa + QStringLiteral(".sig"));
            dialogos().mensagem(QStringLiteral("Não foi possível atualizar o Sistema."), tituloAplicacao(), IconeMsg::Aviso);
            return;
        }
    }
    // Only a program signed by the maker is ever started.
    if (!atualizadorVerificado(programa)) {
        // An updater that fails verification is deleted along with its signature, so the next
        // attempt downloads a fresh copy.
        QFile::remove(programa);
        QFile::remove(programa + QStringLiteral(".sig"));
        dialogos().mensagem(QStringLiteral("Não foi possível atualizar o Sistema."), tituloAplicacao(), IconeMsg::Aviso);
        return;
    }
    // Only the owner-execute bit is added; the file's other permissions are kept.
    QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
    dm.fecharConexao();
    // The database connection is closed before the updater starts in the application folder, and
    // the application then ends through the encerrar hook.
    QProcess::startDetached(programa, {}, dm.pastaAplicacao());
    if (ganchos_.encerrar) ganchos_.encerrar();
}

} // namespace keva
