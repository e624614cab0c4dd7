/*
 * Tests escolherPastaAplicacao, which picks the data folder from an OrigemPasta plus a
 * configuration file, and the permission helpers protegerArquivosNovos and apertarPastaDoUsuario.
 * Arvores lays out two executable folders named bin in a temporary folder, and only the installed
 * one sits in a tree with a desktop entry. Each case fills OrigemPasta's option, variable and XDG
 * fields and checks the chosen folder and its instalada flag.
 */
#include "data/PastaAplicacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace keva;

namespace {

// Makes the parent folders first, then writes the file anew. ASSERT inside a void helper only
// returns from the helper, so a failed open does not stop the calling test.
void gravar(const QString &arquivo, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// A tree as the package installs it (usr/bin + the desktop entry) and a
// portable copy (the executable alone, also in a folder named bin).
struct Arvores {
    QTemporaryDir dir;
    // Declared after dir, so dir already exists when these paths are built.
    QString instalado = dir.filePath("raiz/usr/bin");
    QString portatil = dir.filePath("copia/bin");
    QString conf = dir.filePath("raiz/etc/chequeskeva.conf");
    Arvores()
    {
        gravar(dir.filePath("raiz/usr/share/applications/chequeskeva.desktop"), "[Desktop Entry]\n");
        QDir().mkpath(instalado);
        QDir().mkpath(portatil);
    }
    // Fixes the home folder and the configuration path. Each case sets the option, the variable
    // and XDG itself.
    OrigemPasta origem(const QString &exe) const
    {
        OrigemPasta o;
        o.pastaExecutavel = exe;
        o.home = "/home/ana";
        o.arquivoConf = conf;
        return o;
    }
};

} // namespace

TEST(PastaAplicacao, PortableCopyOptionAndVariableWinInstalledUsesTheUserDataFolder)
{
    Arvores a;
    struct Caso {
        const char *nome;
        QString exe, opcao, variavel, xdg;
        QString esperada;
        bool instalada;
    };
    // A portable copy with nothing else set uses its own folder. When installed, the option beats
    // the variable, then XDG_DATA_HOME plus ChequesKEVA with the trailing slash dropped, else
    // home/.local/share/ChequesKEVA. A relative XDG_DATA_HOME is ignored, and instalada is true
    // only for the user data locations.
    const Caso casos[] = {
        {"portable copy", a.portatil, "", "", "/xdg", a.portatil, false},
        {"option, installed", a.instalado, "/dados/op", "/dados/var", "/xdg", "/dados/op", false},
        {"variable, installed", a.instalado, "", "/dados/var", "/xdg", "/dados/var", false},
        {"installed, XDG_DATA_HOME", a.instalado, "", "", "/xdg/", "/xdg/ChequesKEVA", true},
        {"installed, no XDG_DATA_HOME", a.instalado, "", "", "", "/home/ana/.local/share/ChequesKEVA", true},
        {"installed, relative XDG_DATA_HOME ignored", a.instalado, "", "", "rel/dados", "/home/ana/.local/share/ChequesKEVA", true},
    };
    for (const Caso &c : casos) {
        OrigemPasta o = a.origem(c.exe);
        o.opcaoAppDir = c.opcao;
        o.variavelAppDir = c.variavel;
        o.xdgDataHome = c.xdg;
        const PastaAplicacao p = escolherPastaAplicacao(o);
        EXPECT_EQ(p.pasta, c.esperada) << c.nome;
        EXPECT_EQ(p.instalada, c.instalada) << c.nome;
    }
}

TEST(PastaAplicacao, SharedFolderOfTheConfigurationFile)
{
    Arvores a;
    OrigemPasta o = a.origem(a.instalado);
    o.xdgDataHome = "/xdg";

    // the file as shipped: comments only
    gravar(a.conf, "# comentário\n\n#Pasta=/srv/chequeskeva\n");
    // Comment lines, including a commented Pasta key, leave the usual choice in place.
    EXPECT_EQ(escolherPastaAplicacao(o).pasta, "/xdg/ChequesKEVA");

    // Semicolon comments, CRLF endings, blanks around the key and the value, a lower-case key and
    // a trailing slash are all accepted, and the space inside the path is kept.
    gravar(a.conf, "; outra forma de comentário\r\n  pasta = /srv/cheques keva/ \r\n");
    const PastaAplicacao p = escolherPastaAplicacao(o);
    EXPECT_EQ(p.pasta, "/srv/cheques keva");
    EXPECT_TRUE(p.instalada);

    // a portable copy never reads it
    EXPECT_EQ(escolherPastaAplicacao(a.origem(a.portatil)).pasta, a.portatil);
}

TEST(PastaAplicacao, UnusableConfigurationFileIsToldNotIgnored)
{
    Arvores a;
    // Each bad file must raise ErroConfInstalacao whose message names the file and a hint. A
    // misspelt key or a bare line gives its line number, and an empty value or a relative path
    // gives its own sentence.
    const struct {
        QByteArray conteudo;
        const char *trecho;
    } casos[] = {
        {"Psta=/srv/cheques\n", "linha 1"},
        {"# ok\n/srv/cheques\n", "linha 2"},
        {"Pasta=\n", "não indica a pasta"},
        {"Pasta=dados/cheques\n", "caminho completo"},
    };
    for (const auto &c : casos) {
        gravar(a.conf, c.conteudo);
        try {
            escolherPastaAplicacao(a.origem(a.instalado));
            ADD_FAILURE() << c.conteudo.constData();
        } catch (const ErroConfInstalacao &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(a.conf));
        }
    }
}

// Files that hold CPF, addresses and salaries: the user's alone, or the
// sharing group's in a group-writable folder; an older per-user folder is
// closed at the next start.
TEST(PastaAplicacao, NewFilesAreTheUsersOrTheSharingGroupsAndAnOldUserFolderIsClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sets a known umask and keeps the old one to restore at the end, because the file permissions
    // checked below depend on it.
    const mode_t antes = ::umask(022);
    struct Caso {
        const char *nome;
        QFileDevice::Permissions pasta;
        unsigned mascara;
        QFileDevice::Permissions arquivo;
    };
    // Qt reports both the owner bits and the current user's bits for the user's own files, so each
    // expected value includes both sets.
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const auto rwx = rw | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // A folder readable by others gives mask 077 and files for the owner alone. A group-writable
    // folder without others gives 007 and files the group can read and write. The new file's
    // permissions show the returned mask is in force.
    const Caso casos[] = {
        {"pessoal", rwx | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther, 077, rw},
        {"do grupo", rwx | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup, 007,
         rw | QFileDevice::ReadGroup | QFileDevice::WriteGroup},
    };
    for (const Caso &c : casos) {
        const QString pasta = dir.filePath(QString::fromLatin1(c.nome));
        ASSERT_TRUE(QDir().mkpath(pasta));
        ASSERT_TRUE(QFile::setPermissions(pasta, c.pasta));
        EXPECT_EQ(protegerArquivosNovos(pasta), c.mascara) << c.nome;
        QFile f(pasta + QStringLiteral("/Cheques.her"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(QFile::permissions(f.fileName()), c.arquivo) << c.nome;
    }
    // a folder that does not exist yet is made for the user alone
    EXPECT_EQ(protegerArquivosNovos(dir.filePath(QStringLiteral("nova"))), 077u);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("nova"))));
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("nova"))), rwx);

    // made by an older version: 0755 and 0644
    ::umask(022);
    const QString velha = dir.filePath(QStringLiteral("ChequesKEVA"));
    ASSERT_TRUE(QDir().mkpath(velha));
    for (const char *a : {"Cheques.her", "ArqIni.ini", "Outro.txt"}) {
        QFile f(velha + u'/' + QLatin1String(a));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Narrows the folder to the user, and the program's own files to read and write for the user.
    // Outro.txt is not one of the program's files and keeps its permissions.
    apertarPastaDoUsuario(velha);
    EXPECT_EQ(QFile::permissions(velha), rwx);
    EXPECT_EQ(QFile::permissions(velha + QStringLiteral("/Cheques.her")), rw);
    EXPECT_EQ(QFile::permissions(velha + QStringLiteral("/ArqIni.ini")), rw);
    EXPECT_NE(QFile::permissions(velha + QStringLiteral("/Outro.txt")), rw) << "not ours to change";
    ::umask(antes);
}
