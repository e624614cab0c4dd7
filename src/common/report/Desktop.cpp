#include "common/report/Desktop.h"

#include "common/ui/Dialogos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace keva {

namespace {

// Runs a desktop helper detached (it may outlive us: it can be the very
// program showing the file) and learns its exit status through a small file
// written by the shell that waits for it. The arguments go to the shell as
// positional parameters, never into its script text.
bool executarComResposta(const QString &programa, const QStringList &argumentos, int esperaMs)
{
    if (programa.isEmpty())
        return false;
    QTemporaryDir pasta;
    if (!pasta.isValid())
        return false;
    const QString status = pasta.filePath(QStringLiteral("status"));
    const QString script = QStringLiteral(
        "s=\"$1\"; shift; \"$@\"; r=$?; { echo \"$r\" > \"$s.tmp\" && mv \"$s.tmp\" \"$s\"; } 2>/dev/null");
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments(QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), status, programa} + argumentos);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!p.startDetached())
        return false;

    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (app)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer relogio;
    relogio.start();
    bool abriu = true; // still running at the end of the wait: the program is showing it
    for (;;) {
        QFile arquivo(status);
        if (arquivo.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const int codigo = QString::fromLatin1(arquivo.readAll()).trimmed().toInt(&ok);
            abriu = ok && codigo == 0;
            break;
        }
        if (relogio.elapsed() >= esperaMs)
            break;
        // windows keep painting meanwhile; the user's clicks wait
        if (app)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(30);
    }
    if (app)
        QApplication::restoreOverrideCursor();
    return abriu;
}

bool abrirPadrao(const QString &path)
{
    // an absolute path never reads as an option of xdg-open
    return abrirComXdgOpen(QFileInfo(path).absoluteFilePath());
}

bool enderecoPadrao(const QUrl &endereco)
{
    if (!endereco.isValid() || endereco.scheme().isEmpty())
        return false;
    return abrirComXdgOpen(endereco.toString(QUrl::FullyEncoded));
}

bool emailPadrao(const QString &subject, const QString &attachment)
{
    // xdg-email hands the message to the desktop's mail program with the
    // attachment; without it there is no portable way to attach a file.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    return executarComResposta(tool,
                               {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                QStringLiteral("--attach"), QFileInfo(attachment).absoluteFilePath()},
                               5000);
}

QString &pastaBase()
{
    static QString base;
    return base;
}

} // namespace

AcoesDesktop &acoesDesktop()
{
    static AcoesDesktop acoes{abrirPadrao, emailPadrao, enderecoPadrao};
    return acoes;
}

void restaurarAcoesDesktop()
{
    acoesDesktop() = AcoesDesktop{abrirPadrao, emailPadrao, enderecoPadrao};
}

bool abrirComXdgOpen(const QString &alvo, int esperaMs)
{
    if (alvo.isEmpty() || alvo.startsWith(QLatin1Char('-')))
        return false;
    return executarComResposta(QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {alvo}, esperaMs);
}

bool abrirArquivoOuAvisar(const QString &path)
{
    const auto &abrir = acoesDesktop().abrirArquivo;
    if (abrir && abrir(path))
        return true;
    MsgInformacao(QStringLiteral("Nenhum programa deste computador abriu o arquivo:\n%1")
                      .arg(QDir::toNativeSeparators(path)),
                  IconeMsg::Aviso);
    return false;
}

bool abrirEnderecoOuAvisar(const QUrl &endereco)
{
    const auto &abrir = acoesDesktop().abrirEndereco;
    if (abrir && abrir(endereco))
        return true;
    const QString texto = endereco.scheme() == QLatin1String("mailto")
                              ? QStringLiteral("Não foi possível abrir o programa de e-mail.\nEscreva para:\n%1")
                                    .arg(endereco.path())
                              : QStringLiteral("Não foi possível abrir o endereço no navegador:\n%1")
                                    .arg(endereco.toString());
    MsgInformacao(texto, IconeMsg::Aviso);
    return false;
}

void definirPastaBaseDeSaida(const QString &path)
{
    pastaBase() = path;
}

QString pastaDeSaida(const QString &sub)
{
    QString base = pastaBase();
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (base.isEmpty())
            base = QDir::homePath();
        base = QDir(base).filePath(QStringLiteral("Cheque KEVA"));
    }
    const QString folder = QDir(base).filePath(sub);
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QString nomeLivre(const QString &folder, const QString &base, const QString &extension)
{
    QString clean;
    for (const QChar c : base.trimmed()) {
        const bool bad = c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c);
        clean += bad ? QChar(u'_') : c;
    }
    if (clean.isEmpty() || clean == QStringLiteral(".") || clean == QStringLiteral(".."))
        clean = QStringLiteral("Arquivo");
    const QDir dir(folder);
    QString candidate = dir.filePath(clean + extension);
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(clean).arg(i).arg(extension));
    return candidate;
}

} // namespace keva
