#include "common/ui/Dialogos.h"
#include "common/ui/Traducoes.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "shell/Comandos.h"
#include "shell/TFrLogin.h"
#include "shell/TFrMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

using namespace keva;

namespace {

QString pastaDaAplicacao(const QCommandLineParser &args)
{
    if (args.isSet(QStringLiteral("app-dir"))) return args.value(QStringLiteral("app-dir"));
    const QString ambiente = qEnvironmentVariable("CHEQUESKEVA_APP_DIR");
    if (!ambiente.isEmpty()) return ambiente;
    return QCoreApplication::applicationDirPath();
}

int criarBanco(const QString &pasta)
{
    const QString arquivo = QDir(pasta).absoluteFilePath(QStringLiteral("Cheques.her"));
    if (QFileInfo::exists(arquivo)) {
        std::fprintf(stderr, "O banco de dados já existe: %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
        return 1;
    }
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "Não foi possível criar a pasta %s\n", qPrintable(pasta));
        return 1;
    }
    try {
        schema::criarBancoNovo(arquivo, senhaBancoDados());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Não foi possível criar o banco de dados: %s\n", e.what());
        return 1;
    }
    std::printf("Banco de dados criado: %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
    return 0;
}

void prepararOpcoes(QCommandLineParser &args)
{
    args.setApplicationDescription(QStringLiteral("Controle de Cheques KEVA"));
    args.addHelpOption();
    args.addVersionOption();
    args.addOption({QStringLiteral("app-dir"), QStringLiteral("Pasta da aplicação (banco de dados e ArqIni.ini)."), QStringLiteral("pasta")});
    args.addOption({QStringLiteral("create-database"), QStringLiteral("Cria o banco de dados de uma nova instalação na pasta da aplicação e termina.")});
}

void identificar()
{
    QCoreApplication::setApplicationName(QStringLiteral("Controle de Cheques KEVA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEVA_VERSAO));
    QCoreApplication::setOrganizationName(QStringLiteral("KEVA"));
}

} // namespace

int main(int argc, char **argv)
{
    // Creating the database is the installer's step: it needs no screen.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--create-database") == 0 || qstrcmp(argv[i], "-create-database") == 0) {
            QCoreApplication app(argc, argv);
            identificar();
            QCommandLineParser args;
            prepararOpcoes(args);
            args.process(app);
            return criarBanco(pastaDaAplicacao(args));
        }
    }

    QApplication app(argc, argv);
    identificar();
    QCommandLineParser args;
    prepararOpcoes(args);
    args.process(app);

    const QString pasta = pastaDaAplicacao(args);

    carregarTraducoesQt(app);

    TDM dm(pasta, {[](const QString &texto, const QString &titulo) { dialogos().mensagem(texto, titulo, IconeMsg::Aviso); },
                   [](const QUrl &url) { return QDesktopServices::openUrl(url); }});
    definirDM(&dm);
    try {
        if (!dm.DataModuleCreate()) return 1;
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return 1;
    }

    TFrMenu::Ganchos ganchos;
    ganchos.atualizarBd = [&dm](bool forcar) {
        schema::GanchosAtualizacao g;
        g.recarregarConfig = [&dm](int) {
            try {
                dm.AtualizarVariaveisJuro();
            } catch (const std::exception &) {
                // columns of later steps may still be missing
            }
        };
        g.juroOperador = [&dm] { return dm.JuroOperador; };
        g.mostrarErro = [](const QString &m) { MsgErro(m); };
        schema::AtualizarBd(dm.bd(), dm.ini(), forcar, g);
    };
    ganchos.login = [] { return fazerLogin(); };
    ganchos.encerrar = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    TFrMenu menu(ganchos);
    ligarComandos(menu);
    menu.showMaximized();
    const int r = app.exec();
    definirDM(nullptr);
    return r;
}
