/*
 * Decides which folder holds the database and the ini file, and sets the permissions of what the
 * process creates there. OrigemPasta::doProcesso gathers the option, the environment and the
 * executable's folder into one value. escolherPastaAplicacao then walks those sources in a fixed
 * order. It consults programaInstalado and pastaDoArquivoConf only after the option, the variable
 * and a portable copy have been ruled out. protegerArquivosNovos and apertarPastaDoUsuario act on
 * the folder chosen: the first sets the process umask for files created later, and the second
 * narrows the modes of files that already exist.
 */
#include "data/PastaAplicacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace keva {

OrigemPasta OrigemPasta::doProcesso(const QString &opcaoAppDir)
{
    OrigemPasta o;
    o.opcaoAppDir = opcaoAppDir;
    o.variavelAppDir = qEnvironmentVariable("CHEQUESKEVA_APP_DIR");
    o.pastaExecutavel = QCoreApplication::applicationDirPath();
    o.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    o.home = QDir::homePath();
    // arquivoConf is not set here, so it keeps the default path from the struct.
    return o;
}

bool programaInstalado(const QString &pastaExecutavel)
{
    // The desktop entry is installed only with the package (or a
    // `cmake --install`), never beside a build or a portable copy.
    const QDir bin(pastaExecutavel);
    // Both conditions must hold. For /usr/bin the probe is
    // /usr/bin/../share/applications/chequeskeva.desktop. A build folder that happens to be named
    // bin but lacks that file counts as not installed.
    return bin.dirName() == QLatin1String("bin") &&
           QFileInfo::exists(bin.filePath(QStringLiteral("../share/applications/chequeskeva.desktop")));
}

QString pastaDoArquivoConf(const QString &arquivoConf)
{
    QFile f(arquivoConf);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly))
        throw ErroConfInstalacao(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2").arg(arquivoConf, f.errorString()));
    QString pasta;
    int numero = 0;
    // The text is split on '\n' alone; a trailing '\r' from CRLF endings is dropped by trimmed()
    // below.
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray &bruta : linhas) {
        ++numero;
        const QString linha = QString::fromUtf8(bruta).trimmed();
        // Blank lines and lines starting with '#' or ';' are comments.
        if (linha.isEmpty() || linha.startsWith(u'#') || linha.startsWith(u';')) continue;
        // Only the first '=' splits the line, so "Pasta=/a=b" names "/a=b". A line with no '='
        // throws below.
        const qsizetype igual = linha.indexOf(u'=');
        const QString chave = linha.left(igual).trimmed();
        // A misspelt line must not silently split the data between users.
        if (igual < 0 || chave.compare(QLatin1String("Pasta"), Qt::CaseInsensitive) != 0)
            throw ErroConfInstalacao(QStringLiteral("O arquivo de configuração %1 tem uma linha que não é entendida (linha %2): %3\n"
                                                    "Use a forma Pasta=/caminho/da/pasta.")
                                         .arg(arquivoConf)
                                         .arg(numero)
                                         .arg(linha));
        // More than one Pasta line is accepted; each is checked and the last one wins.
        pasta = linha.mid(igual + 1).trimmed();
        if (pasta.isEmpty())
            throw ErroConfInstalacao(QStringLiteral("O arquivo de configuração %1 não indica a pasta na linha %2.").arg(arquivoConf).arg(numero));
        if (QDir::isRelativePath(pasta))
            throw ErroConfInstalacao(QStringLiteral("O arquivo de configuração %1 indica uma pasta sem o caminho completo (linha %2): %3")
                                         .arg(arquivoConf)
                                         .arg(numero)
                                         .arg(pasta));
    }
    // cleanPath turns "/srv/keva/" into "/srv/keva". A file holding only comments gives empty
    // text, which the caller treats as no shared folder.
    return pasta.isEmpty() ? QString() : QDir::cleanPath(pasta);
}

PastaAplicacao escolherPastaAplicacao(const OrigemPasta &o)
{
    // The option and the variable are used exactly as given, without cleanPath, and are never
    // marked as installed.
    if (!o.opcaoAppDir.isEmpty()) return {o.opcaoAppDir, false};
    if (!o.variavelAppDir.isEmpty()) return {o.variavelAppDir, false};
    if (!programaInstalado(o.pastaExecutavel)) return {o.pastaExecutavel, false};
    const QString compartilhada = pastaDoArquivoConf(o.arquivoConf);
    // Both flags are set: the folder is the installed choice and is also shared.
    if (!compartilhada.isEmpty()) return {compartilhada, true, true};
    // As the XDG base directory rules say: a relative value is ignored.
    const QString dados = !o.xdgDataHome.isEmpty() && QDir::isAbsolutePath(o.xdgDataHome)
                              ? o.xdgDataHome
                              : QDir(o.home).filePath(QStringLiteral(".local/share"));
    // With XDG_DATA_HOME unset and the home folder /home/u, the result is
    // /home/u/.local/share/ChequesKEVA.
    return {QDir::cleanPath(QDir(dados).filePath(QStringLiteral("ChequesKEVA"))), true};
}

unsigned protegerArquivosNovos(const QString &pasta)
{
    struct stat st {};
    const QByteArray caminho = QFile::encodeName(pasta);
    // Only a directory whose group write bit is set counts as shared. A failed stat or a plain
    // file gives 077.
    const bool doGrupo = ::stat(caminho.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWGRP);
    const mode_t mascara = doGrupo ? 007 : 077;
    ::umask(mascara);
    return mascara;
}

void apertarPastaDoUsuario(const QString &pasta)
{
    auto apertar = [](const QString &caminho, mode_t modo) {
        struct stat st {};
        const QByteArray c = QFile::encodeName(caminho);
        // Modes change only on entries owned by the current user that grant some group or other
        // bits; a folder owned by another user is left as it is. A failed chmod is ignored.
        if (::stat(c.constData(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077)) ::chmod(c.constData(), modo);
    };
    apertar(pasta, 0700);
    // Only these two files are narrowed; backups and other files in the folder keep their modes.
    for (const char *arquivo : {"Cheques.her", "ArqIni.ini"})
        apertar(QDir(pasta).filePath(QLatin1String(arquivo)), 0600);
}

} // namespace keva
