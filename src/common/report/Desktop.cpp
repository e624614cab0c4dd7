#include "common/report/Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace keva {

namespace {

bool abrirPadrao(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool emailPadrao(const QString &subject, const QString &attachment)
{
    // xdg-email hands the message to the desktop's mail program with the
    // attachment; without it there is no portable way to attach a file.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (tool.isEmpty())
        return false;
    return QProcess::startDetached(tool, {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                          QStringLiteral("--attach"), attachment});
}

QString &pastaBase()
{
    static QString base;
    return base;
}

} // namespace

AcoesDesktop &acoesDesktop()
{
    static AcoesDesktop acoes{abrirPadrao, emailPadrao};
    return acoes;
}

void restaurarAcoesDesktop()
{
    acoesDesktop() = AcoesDesktop{abrirPadrao, emailPadrao};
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
