/*
 * Three modal maintenance dialogs: one writes a backup of the database into a chosen folder, one
 * restores a backup file, and one compacts and repairs the database. Each button handler checks
 * what the user typed, then hands the work to a manutencao function with the shared TDM from DM(),
 * showing a wait cursor only while that call runs. Any std::exception thrown there is caught and
 * shown as an error message, using the ErroBanco text when the exception is one. The backup and
 * restore dialogs reset their fields whenever the program shows them, but not on spontaneous show
 * events from the window system.
 */
#include "maintenance/TFrBackup.h"

#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "maintenance/Copias.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace keva {

namespace {

// Buttons are not auto-default, so a focused button never becomes the dialog's default button and
// Enter in a line edit does not press Salvar or Restaurar.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Icon-only button: the empty text leaves the style's open-folder icon and the tooltip as its only
// labels.
QPushButton *botaoProcurar(QWidget *pai, const char *nome)
{
    auto *b = botao(pai, nome, QString());
    b->setIcon(pai->style()->standardIcon(QStyle::SP_DirOpenIcon));
    b->setToolTip(QStringLiteral("Procurar"));
    return b;
}

// A wait cursor while a long copy runs.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restoring in the destructor brings the normal cursor back even when the wrapped call throws.
    // Each use sits in its own block, which closes before any message box opens.
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

// ErroBanco carries its own message text; any other exception falls back to what(), read as UTF-8.
void mostrarFalha(const std::exception &e)
{
    const auto *b = dynamic_cast<const ErroBanco *>(&e);
    MsgErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
}

} // namespace

// ---------------------------------------------------------------- TFrBackup

TFrBackup::TFrBackup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrBackup"));
    setWindowTitle(QStringLiteral("Backup dos Dados"));
    setModal(true);
    EdDestino = new QLineEdit(this);
    EdDestino->setObjectName(QStringLiteral("EdDestino"));
    EdDestino->setMinimumWidth(380);
    BuPasta = botaoProcurar(this, "BuPasta");
    BuSalvar = botao(this, "BuSalvar", QStringLiteral("&Salvar"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));
    LbAviso = new QLabel(QStringLiteral("Essa operação salva os dados, \r\nlembre de copiar a pasta FOTOS (no diretório da aplicação). \r\n"
                                        "onde estão as imagens dos cheques"),
                         this);
    LbAviso->setObjectName(QStringLiteral("LbAviso"));

    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Diretório de Destino:"), this));
    auto *campo = new QHBoxLayout;
    campo->addWidget(EdDestino, 1);
    campo->addWidget(BuPasta);
    l->addLayout(campo);
    l->addWidget(LbAviso);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuSalvar);
    botoes->addWidget(BuFechar);
    l->addLayout(botoes);

    connect(BuPasta, &QPushButton::clicked, this, &TFrBackup::BuPastaClick);
    connect(BuSalvar, &QPushButton::clicked, this, &TFrBackup::BuSalvarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    NavegacaoTeclado::instalar(this);
}

void TFrBackup::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show started by the program reloads the fields, so restoring the window
    // keeps what was typed.
    if (!e->spontaneous()) FormShow();
}

void TFrBackup::FormShow()
{
    // Pre-fills the field from the ini key destino in section backup.
    EdDestino->setText(DM().ini().lerTexto(QStringLiteral("backup"), QStringLiteral("destino")));
    EdDestino->setFocus();
}

void TFrBackup::BuPastaClick()
{
    const QString pasta = dialogos().escolherPasta(QStringLiteral("Diretório de Destino"), EdDestino->text());
    // A cancelled chooser returns empty and leaves the field as it was. A chosen folder is
    // displayed with the platform's separators.
    if (!pasta.isEmpty()) EdDestino->setText(QDir::toNativeSeparators(pasta));
}

void TFrBackup::BuSalvarClick()
{
    // For an empty or non-folder path, the dialog tells the user and then opens the chooser. The
    // save is not retried afterwards; the user must press Salvar again.
    const QString pasta = EdDestino->text().trimmed();
    if (pasta.isEmpty()) {
        MsgInformacao(QStringLiteral("Informe o diretório para salvar o backup"));
        BuPastaClick();
        return;
    }
    if (!QFileInfo(pasta).isDir()) {
        MsgInformacao(QStringLiteral("Diretório inválido"));
        BuPastaClick();
        return;
    }
    SalvarArquivo();
}

bool TFrBackup::SalvarArquivo()
{
    try {
        {
            // The wait cursor ends when this block closes, before the success or error message is
            // shown.
            CursorEspera espera;
            // Uses the same trimmed text that BuSalvarClick checked, together with today's date.
            manutencao::fazerBackup(DM(), EdDestino->text().trimmed(), hoje());
        }
        MsgInformacao(QStringLiteral("Backup do dados realizado com sucesso."));
        return true;
    } catch (const std::exception &e) {
        mostrarFalha(e);
        return false;
    }
}

// ---------------------------------------------------------------- TFrRestaurarBackup

TFrRestaurarBackup::TFrRestaurarBackup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrRestaurarBackup"));
    setWindowTitle(QStringLiteral("Restaurar Backup dos Dados"));
    setModal(true);
    EdArquivo = new QLineEdit(this);
    EdArquivo->setObjectName(QStringLiteral("EdArquivo"));
    EdArquivo->setMinimumWidth(380);
    BuArquivo = botaoProcurar(this, "BuArquivo");
    BuRestaurar = botao(this, "BuRestaurar", QStringLiteral("&Restaurar"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));

    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Arquivo de Origem:"), this));
    auto *campo = new QHBoxLayout;
    campo->addWidget(EdArquivo, 1);
    campo->addWidget(BuArquivo);
    l->addLayout(campo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuRestaurar);
    botoes->addWidget(BuFechar);
    l->addLayout(botoes);

    connect(BuArquivo, &QPushButton::clicked, this, &TFrRestaurarBackup::BuArquivoClick);
    connect(BuRestaurar, &QPushButton::clicked, this, &TFrRestaurarBackup::BuRestaurarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    NavegacaoTeclado::instalar(this);
}

void TFrRestaurarBackup::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TFrRestaurarBackup::FormShow()
{
    EdArquivo->clear();
    BuRestaurar->setEnabled(true);
    EdArquivo->setFocus();
}

void TFrRestaurarBackup::BuArquivoClick()
{
    // Browsing starts in the backup destination folder; when that is blank, it starts in the
    // application folder.
    QString inicio = DM().ini().lerTexto(QStringLiteral("backup"), QStringLiteral("destino"));
    if (inicio.trimmed().isEmpty()) inicio = DM().pastaAplicacao();
    const QString arquivo = dialogos().abrirArquivo(QStringLiteral("Arquivo de Origem"), inicio, QStringLiteral("Backup (*.bak)"));
    if (!arquivo.isEmpty()) EdArquivo->setText(QDir::toNativeSeparators(arquivo));
}

void TFrRestaurarBackup::BuRestaurarClick()
{
    const QString arquivo = EdArquivo->text().trimmed();
    if (arquivo.isEmpty()) {
        MsgInformacao(QStringLiteral("Informe o arquivo de backup"));
        BuArquivoClick();
        return;
    }
    if (!QFileInfo(arquivo).isFile()) {
        MsgInformacao(QStringLiteral("Arquivo inválido"));
        BuArquivoClick();
        return;
    }
    // Declining the confirmation returns without touching the database.
    if (!ConfirmaAlteracao()) return;
    RecuperaArquivo();
}

bool TFrRestaurarBackup::RecuperaArquivo()
{
    // The button is disabled so that a second click cannot start another restore. Every path
    // re-enables it at the end, because exceptions are caught below.
    BuRestaurar->setEnabled(false);
    TDM &dm = DM();
    schema::GanchosAtualizacao ganchos;
    // Hook called during the schema update that follows the restore. It reloads the interest
    // variables into the TDM and ignores the int it receives.
    ganchos.recarregarConfig = [&dm](int) {
        try {
            dm.AtualizarVariaveisJuro();
        } catch (const std::exception &) {
            // columns of later steps may still be missing
        }
    };
    // The hooks capture dm by reference, so they are only meant to be used during the
    // restaurarBackup call.
    ganchos.juroOperador = [&dm] { return dm.JuroOperador; };
    ganchos.mostrarErro = [](const QString &m) { MsgErro(m); };
    bool feito = false;
    try {
        manutencao::ResultadoRestauracao r;
        {
            CursorEspera espera;
            // The path is made absolute first, so relative text typed by the user resolves against
            // the current working directory before the restore runs.
            r = manutencao::restaurarBackup(dm, QFileInfo(EdArquivo->text().trimmed()).absoluteFilePath(), agora(), ganchos);
        }
        // When the schema update was interrupted, no success message is shown and the method
        // returns false.
        if (!r.atualizacao.interrompido) {
            MsgInformacao(QStringLiteral("Restauração realizada com sucesso\nO banco de dados anterior foi guardado em:\n") +
                          QDir::toNativeSeparators(r.copiaSeguranca));
            feito = true;
        }
    } catch (const std::exception &e) {
        mostrarFalha(e);
    }
    BuRestaurar->setEnabled(true);
    return feito;
}

// ---------------------------------------------------------------- TFrRecuperarCompactar

TFrRecuperarCompactar::TFrRecuperarCompactar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrRecuperarCompactar"));
    setWindowTitle(QStringLiteral("Compactar e Recuperar Banco de Dados"));
    setModal(true);
    LbAviso = new QLabel(QStringLiteral("Para ajustar você deve ser o único usuário com o programa aberto"), this);
    LbAviso->setObjectName(QStringLiteral("LbAviso"));
    BuCompactar = botao(this, "BuCompactar", QStringLiteral("&Compactar e Recuperar"));
    BuFechar = botao(this, "BuFechar", QStringLiteral("&Fechar"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(LbAviso);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuCompactar);
    botoes->addWidget(BuFechar);
    l->addLayout(botoes);
    connect(BuCompactar, &QPushButton::clicked, this, &TFrRecuperarCompactar::BuCompactarClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrRecuperarCompactar::BuCompactarClick()
{
    try {
        manutencao::ResultadoCompactacao r;
        {
            CursorEspera espera;
            // textoCompactacao turns the compaction result into the message text, which is shown
            // only when no exception was thrown.
            r = manutencao::compactarBanco(DM());
        }
        MsgInformacao(manutencao::textoCompactacao(r));
    } catch (const std::exception &e) {
        mostrarFalha(e);
    }
}

} // namespace keva
