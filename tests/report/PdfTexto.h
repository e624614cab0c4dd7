#pragma once

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Reading back PDFs with poppler-utils.
namespace pdf {

inline bool ferramentasPresentes()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString executar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of one page (1-based), or of the whole file with page = 0, laid out
// as on the page (-layout keeps a line's cells on one text line).
inline QString texto(const QString &arquivo, int pagina = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    args << arquivo << QStringLiteral("-");
    return executar(QStringLiteral("pdftotext"), args);
}

inline QMap<QString, QString> info(const QString &arquivo)
{
    QMap<QString, QString> out;
    const QString s = executar(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo});
    for (const QString &linha : s.split(u'\n')) {
        const int dp = int(linha.indexOf(u':'));
        if (dp > 0)
            out.insert(linha.left(dp).trimmed(), linha.mid(dp + 1).trimmed());
    }
    return out;
}

// Lines of a text that contain `marca`, blanks collapsed.
inline QStringList linhasCom(const QString &texto, const QString &marca)
{
    QStringList out;
    for (const QString &l : texto.split(u'\n')) {
        const QString s = l.simplified();
        if (s.contains(marca))
            out << s;
    }
    return out;
}

} // namespace pdf
