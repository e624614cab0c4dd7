#include "data/PastaAplicacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keva;

namespace {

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
    QString instalado = dir.filePath("raiz/usr/bin");
    QString portatil = dir.filePath("copia/bin");
    QString conf = dir.filePath("raiz/etc/chequeskeva.conf");
    Arvores()
    {
        gravar(dir.filePath("raiz/usr/share/applications/chequeskeva.desktop"), "[Desktop Entry]\n");
        QDir().mkpath(instalado);
        QDir().mkpath(portatil);
    }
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
    EXPECT_EQ(escolherPastaAplicacao(o).pasta, "/xdg/ChequesKEVA");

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
