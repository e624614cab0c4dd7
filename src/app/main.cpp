/*
 * Decides from the raw command line, before any application object exists, whether the run is a
 * headless task or opens the window. Help, version, a command line that is not understood and the
 * database tasks go through executarSemTela under a QCoreApplication. They return an exit status,
 * and the tasks that need the data module build a TDM, register it with definirDM for the call and
 * clear it afterwards. The windowed run needs a display. It chooses and protects the application
 * folder, reads the server connection, opens the data module and gives the menu its hooks. Every
 * path derives its file paths from the chosen folder, so that choice comes first.
 */
#include "common/ui/Dialogos.h"
#include "common/ui/Traducoes.h"
#include "data/ConfigBanco.h"
#include "data/schema/CopiaServidor.h"
#include "data/Inspecao.h"
#include "data/PastaAplicacao.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "maintenance/Copias.h"
#include "maintenance/Intercambio.h"
#include "shell/Comandos.h"
#include "shell/TFrLogin.h"
#include "shell/TFrMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace keva;

namespace {

// Throws ErroConfInstalacao (see PastaAplicacao.h for the rule).
PastaAplicacao pastaDaAplicacao(const QCommandLineParser &args)
{
    // An unset --app-dir reaches doProcesso as an empty string, since QCommandLineParser::value
    // returns an empty string for an option not given.
    return escolherPastaAplicacao(OrigemPasta::doProcesso(args.value(QStringLiteral("app-dir"))));
}

// Before anything is written: new files for the user (or the sharing group)
// alone, and an older per-user folder closed to the other users.
void protegerPasta(const PastaAplicacao &escolhida)
{
    protegerArquivosNovos(escolhida.pasta);
    // A portable folder and a shared installation keep their current permissions; only an
    // installed per-user folder is tightened.
    if (escolhida.instalada && !escolhida.compartilhada) apertarPastaDoUsuario(escolhida.pasta);
}

// An installed program prepares its own folder on the first start (the
// installer's --create-database step); the upgrade then runs at the opening.
void prepararPastaInstalada(const PastaAplicacao &pasta)
{
    // a workstation on a server keeps no database file of its own
    if (!pasta.instalada || !conexaoServidor().isEmpty()) return;
    const QString arquivo = QDir(pasta.pasta).absoluteFilePath(QStringLiteral("Cheques.her"));
    try {
        // Only a missing file is created, so later starts leave the existing database alone.
        schema::criarBancoNovoSeFaltar(arquivo, senhaBancoDados());
    } catch (const ErroBanco &e) {
        // Converted so that the callers' single ErroConfInstalacao handler reports it; both
        // callers catch only that type around this call.
        throw ErroConfInstalacao(QStringLiteral("Não foi possível criar o banco de dados da primeira execução em %1:\n%2")
                                     .arg(QDir::toNativeSeparators(arquivo), e.mensagem()));
    }
}

// Exit status 1 when the file already exists or the folder or the database cannot be made, 0 once
// created.
int criarBanco(const QString &pasta)
{
    const QString arquivo = QDir(pasta).absoluteFilePath(QStringLiteral("Cheques.her"));
    if (QFileInfo::exists(arquivo)) {
        std::fprintf(stderr, "O banco de dados já existe: %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
        return 1;
    }
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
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
    // Chooses the message by whether a server connection is set; the call above is still given the
    // local file path.
    if (!conexaoServidor().isEmpty()) std::printf("Banco de dados criado no servidor.\n");
    else std::printf("Banco de dados criado: %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
    return 0;
}

// What the upgrade asks of the data module, the same for the screen and for
// --update-database.
schema::GanchosAtualizacao ganchosDoModulo(TDM &dm, std::function<void(const QString &)> mostrarErro)
{
    // The lambdas capture dm by reference, so the hooks must not be called after dm is destroyed;
    // every caller here uses them within dm's lifetime.
    schema::GanchosAtualizacao g;
    g.recarregarConfig = [&dm](int) {
        try {
            // The upgrade calls this between its steps, when columns read by the reload may not
            // exist yet, so a failure is ignored rather than stopping the upgrade.
            dm.AtualizarVariaveisJuro();
        } catch (const std::exception &) {
            // columns of later steps may still be missing
        }
    };
    // Read at call time, so the value reflects the latest reload.
    g.juroOperador = [&dm] { return dm.JuroOperador; };
    g.mostrarErro = std::move(mostrarErro);
    return g;
}

// The installer's other step: brings the database up to date without a
// screen. Exit status 0 when the upgrade completed.
int atualizarBanco(const QString &pasta)
{
    auto escrever = [](const QString &texto) { std::fprintf(stderr, "%s\n", qPrintable(texto)); };
    // The title argument is dropped and the second member is left empty, so warnings become plain
    // lines on stderr.
    TDM dm(pasta, {[escrever](const QString &texto, const QString &) { escrever(texto); }, {}});
    // Registered before DataModuleCreate and cleared before dm leaves scope, so the global never
    // points at a destroyed module.
    definirDM(&dm);
    int status = 1;
    try {
        if (dm.DataModuleCreate()) {
            const auto r = schema::AtualizarBd(dm.bd(), dm.ini(), false, ganchosDoModulo(dm, escrever));
            // Status 0 only when the upgrade was not interrupted; a failed DataModuleCreate or an
            // ErroBanco keeps 1.
            status = r.interrompido ? 1 : 0;
        }
    } catch (const ErroBanco &e) {
        escrever(e.mensagem());
    }
    definirDM(nullptr);
    return status;
}

// What a killed backup or restore left in the application folder and in the
// last backup folder.
void limparCopiasAbandonadas(TDM &dm)
{
    // One timestamp for both sweeps, so both folders are judged against the same instant.
    const QDateTime agora = QDateTime::currentDateTime();
    manutencao::removerCopiasAbandonadas(dm.pastaAplicacao(), agora);
    const QString destino = dm.ini().lerTexto(QStringLiteral("backup"), QStringLiteral("destino"));
    // Skipped when the ini names no backup destination.
    if (!destino.isEmpty()) manutencao::removerCopiasAbandonadas(destino, agora);
}

// The data module of a run without a screen: its warnings go to stderr.
// False (told) when the installation cannot be used.
bool iniciarSemTela(TDM &dm)
{
    definirDM(&dm);
    try {
        // A false return leaves definirDM set; every caller clears it afterwards.
        if (!dm.DataModuleCreate()) return false;
        limparCopiasAbandonadas(dm);
        return true;
    } catch (const ErroBanco &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return false;
    }
}

void escreverErro(const QString &texto) { std::fprintf(stderr, "%s\n", qPrintable(texto)); }

// The dialog title is dropped and no URL opener is given.
TDM::Interface interfaceSemTela() { return {[](const QString &texto, const QString &) { escreverErro(texto); }, {}}; }

// For scheduled jobs: a backup into DIR, no question asked.
int backupSemTela(const QString &pasta, const QString &destino)
{
    // the backup names its own file in the folder it is given
    if (!QFileInfo(destino).isDir()) {
        escreverErro(QStringLiteral("--backup espera uma pasta existente, onde o backup é gravado com o nome \"Backup Cheques <data>.bak\": "
                                    "%1 não é uma pasta.")
                         .arg(QDir::toNativeSeparators(destino)));
        return 1;
    }
    TDM dm(pasta, interfaceSemTela());
    int status = 1;
    if (iniciarSemTela(dm)) {
        try {
            // The returned path is the file the backup named for itself inside destino.
            const QString arquivo = manutencao::fazerBackup(dm, destino, QDate::currentDate());
            std::printf("Backup do dados realizado com sucesso: %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
            status = 0;
        } catch (const std::exception &e) {
            // An ErroBanco caught here reports mensagem(); any other std::exception reports
            // what().
            const auto *b = dynamic_cast<const ErroBanco *>(&e);
            escreverErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
        }
    }
    definirDM(nullptr);
    return status;
}

int restaurarSemTela(const QString &pasta, const QString &arquivo)
{
    TDM dm(pasta, interfaceSemTela());
    int status = 1;
    if (iniciarSemTela(dm)) {
        try {
            // Exit status 0 when restored and upgraded, 2 when restored but the upgrade was
            // interrupted, 1 when the restore itself failed.
            const auto r = manutencao::restaurarBackup(dm, QFileInfo(arquivo).absoluteFilePath(), QDateTime::currentDateTime(),
                                                       ganchosDoModulo(dm, escreverErro));
            // Printed before the interruption is checked, so the saved copy's path is shown in
            // both outcomes.
            std::printf("Cópia de segurança do banco anterior: %s\n", qPrintable(QDir::toNativeSeparators(r.copiaSeguranca)));
            if (!r.atualizacao.interrompido) {
                std::printf("Restauração realizada com sucesso\n");
                status = 0;
            } else {
                status = 2;
            }
        } catch (const std::exception &e) {
            const auto *b = dynamic_cast<const ErroBanco *>(&e);
            escreverErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
        }
    }
    definirDM(nullptr);
    return status;
}

// Every cheque into FILE, named by ini [Exportar] Local.
int exportarSemTela(const QString &pasta, const QString &arquivo)
{
    TDM dm(pasta, interfaceSemTela());
    int status = 1;
    if (iniciarSemTela(dm)) {
        try {
            const QString local = dm.ini().lerTexto(QStringLiteral("Exportar"), QStringLiteral("Local"));
            // The local's name comes from ini [Exportar] Local; the third argument is empty and
            // the date is today.
            const auto p = intercambio::pesquisar(dm.bd(), local, {}, QDate::currentDate());
            intercambio::gravarArquivo(p, arquivo);
            std::printf("%d cheques exportados em: %s\n", p.quantidade(), qPrintable(QDir::toNativeSeparators(arquivo)));
            status = 0;
        } catch (const std::exception &e) {
            const auto *b = dynamic_cast<const ErroBanco *>(&e);
            escreverErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
        }
    }
    definirDM(nullptr);
    return status;
}

int importarSemTela(const QString &pasta, const QString &arquivo)
{
    TDM dm(pasta, interfaceSemTela());
    int status = 1;
    if (iniciarSemTela(dm)) {
        try {
            const auto p = intercambio::lerArquivo(arquivo);
            // An empty file prints a message and keeps status 1.
            if (p.quantidade() == 0) {
                escreverErro(QStringLiteral("Não tem Cheques para ser importados"));
            } else {
                // Row 0 exists because the count was checked above; its NomeLocal names the local
                // for the whole import.
                const auto r = intercambio::importar(dm.bd(), p, p.valor(0, QStringLiteral("NomeLocal")).texto());
                // The summary separates its lines with carriage returns, turned into newlines for
                // a terminal.
                std::printf("%s\n", qPrintable(intercambio::textoResumo(r).replace(u'\r', u'\n')));
                status = 0;
            }
        } catch (const std::exception &e) {
            const auto *b = dynamic_cast<const ErroBanco *>(&e);
            escreverErro(b ? b->mensagem() : QString::fromUtf8(e.what()));
        }
    }
    definirDM(nullptr);
    return status;
}

QString arquivoBanco(const QString &pasta) { return QDir(pasta).absoluteFilePath(QStringLiteral("Cheques.her")); }

// Inspection with this program's text rules; the file is opened read-only.
int consultar(const QString &pasta, const QString &consulta)
{
    try {
        // Written with fwrite and its byte count, so no format string is applied and no newline is
        // added.
        const QByteArray saida = textoInspecao(inspecionar(arquivoBanco(pasta), senhaBancoDados(), consulta)).toUtf8();
        std::fwrite(saida.constData(), 1, size_t(saida.size()), stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

int verificar(const QString &pasta)
{
    try {
        const QStringList linhas = verificarIntegridade(arquivoBanco(pasta), senhaBancoDados());
        for (const auto &l : linhas) std::printf("%s\n", qPrintable(l));
        // Exit status 0 only when the checker returns exactly the single line "ok", 2 for any
        // other report, 1 when it throws.
        return linhas == QStringList{QStringLiteral("ok")} ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// Called by each parser in main and executarSemTela, so they all know the same options; those
// given a third element take a value, the rest are flags.
void prepararOpcoes(QCommandLineParser &args)
{
    args.setApplicationDescription(QStringLiteral("Controle de Cheques KEVA"));
    args.addHelpOption();
    args.addVersionOption();
    args.addOption({QStringLiteral("app-dir"), QStringLiteral("Pasta da aplicação (banco de dados e ArqIni.ini)."), QStringLiteral("pasta")});
    args.addOption({QStringLiteral("copy-to-server"),
                    QStringLiteral("Copia todas as tabelas do banco da pasta da aplicação para um banco vazio no servidor PostgreSQL dado e confere linhas e somas."),
                    QStringLiteral("conexao")});
    args.addOption({QStringLiteral("server"),
                    QStringLiteral("Usa o banco de dados no servidor PostgreSQL dado (\"host=... dbname=... user=...\"; a senha vem do arquivo de senhas do libpq ou de PGPASSWORD)."),
                    QStringLiteral("conexao")});
    args.addOption({QStringLiteral("create-database"), QStringLiteral("Cria o banco de dados de uma nova instalação na pasta da aplicação e termina.")});
    args.addOption({QStringLiteral("update-database"), QStringLiteral("Atualiza a estrutura do banco de dados da pasta da aplicação e termina.")});
    args.addOption({QStringLiteral("sql"),
                    QStringLiteral("Mostra o resultado de uma consulta (SELECT) ao banco de dados, sem alterá-lo, e termina."),
                    QStringLiteral("consulta")});
    args.addOption({QStringLiteral("backup"),
                    QStringLiteral("Grava um backup do banco de dados na pasta indicada e termina (sem perguntas)."),
                    QStringLiteral("pasta")});
    args.addOption({QStringLiteral("restore"),
                    QStringLiteral("Restaura o banco de dados a partir do arquivo de backup indicado, guardando uma cópia do atual, "
                                   "atualiza sua estrutura e termina (sem perguntas)."),
                    QStringLiteral("arquivo")});
    args.addOption({QStringLiteral("export"),
                    QStringLiteral("Exporta todos os cheques para o arquivo indicado (para outra instalação) e termina."),
                    QStringLiteral("arquivo")});
    args.addOption({QStringLiteral("import"),
                    QStringLiteral("Importa os cheques do arquivo indicado, exportado por outra instalação (tudo ou nada), e termina."),
                    QStringLiteral("arquivo")});
    args.addOption({QStringLiteral("verificar-integridade"),
                    QStringLiteral("Verifica a integridade do banco de dados com as regras de texto do sistema, sem alterá-lo, e termina.")});
}

// Moves the installation's file to an empty server database; exit status 0
// only when every table was copied and checked equal.
int copiarParaServidor(const QString &pasta, const QString &conexao)
{
    const QString arquivo = QDir(pasta).absoluteFilePath(QStringLiteral("Cheques.her"));
    try {
        // Each progress line is flushed, so it appears while a long copy runs even when stdout is
        // a pipe or file.
        const auto r = schema::copiarParaServidor(arquivo, senhaBancoDados(), conexao,
                                                  [](const QString &t) { std::printf("%s\n", qPrintable(t)); std::fflush(stdout); });
        if (!r.confere) {
            std::fprintf(stderr, "A cópia para o servidor NÃO confere com o arquivo.\n");
            return 1;
        }
        std::printf("Cópia para o servidor concluída: todas as tabelas conferem (linhas e somas).\n");
        return 0;
    } catch (const ErroBanco &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}

void identificar()
{
    // Set in both paths before any output, so --version and --help show this name and the build's
    // KEVA_VERSAO.
    QCoreApplication::setApplicationName(QStringLiteral("Controle de Cheques KEVA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEVA_VERSAO));
    QCoreApplication::setOrganizationName(QStringLiteral("KEVA"));
}

// The arguments without the options that Qt's window system takes for itself
// (-platform offscreen, -style …), which QApplication removes before the
// program reads the rest.
QStringList semOpcoesDoQt(const QStringList &lista)
{
    // Options that take the next argument as their value; both are removed.
    static const QStringList comValor{"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
                                      "qwindowtitle", "title", "qwindowicon", "icon", "display", "style", "stylesheet", "session", "name"};
    static const QStringList sozinhas{"reverse", "widgetcount", "nograb", "dograb", "testability"};
    QStringList r;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString &a = lista.at(i);
        // Accepts the one- and two-dash forms; a plain argument gets an empty name and matches
        // nothing.
        const QString nome = a.startsWith(QLatin1String("--")) ? a.mid(2) : a.startsWith(u'-') ? a.mid(1) : QString();
        // Index 0 is the program name and is always kept. Example: ["keva", "-platform",
        // "offscreen", "--sql", "SELECT 1"] becomes ["keva", "--sql", "SELECT 1"].
        if (i > 0 && comValor.contains(nome)) {
            ++i;
            continue;
        }
        // qmljsdebugger carries its value after "=", so it is matched by prefix.
        if (i > 0 && (sozinhas.contains(nome) || nome.startsWith(QLatin1String("qmljsdebugger=")))) continue;
        r << a;
    }
    return r;
}

// The tasks of a run without a screen; every other run opens the window.
bool pedeTarefaSemTela(const QCommandLineParser &args)
{
    // Must list every option that executarSemTela dispatches; one missing here would send that
    // task to the window path. --server and --app-dir alone do not make a headless run.
    static const char *const tarefas[] = {"create-database", "update-database", "sql", "verificar-integridade", "backup", "restore",
                                          "export", "import", "copy-to-server"};
    for (const char *t : tarefas)
        if (args.isSet(QLatin1String(t))) return true;
    return false;
}

// Help, version, a mistaken command line and the tasks without a screen: no
// display is needed. Exit status 2 for a command line that is not understood.
int executarSemTela(int argc, char **argv)
{
    // A QCoreApplication needs no display, and it leaves Qt's window options in arguments(), hence
    // the filtering below.
    QCoreApplication app(argc, argv);
    identificar();
    carregarTraducoesQt(app);
    QCommandLineParser args;
    prepararOpcoes(args);
    const QString uso = QStringLiteral("Use \"%1 --help\" para ver as opções.").arg(QFileInfo(QCoreApplication::arguments().constFirst()).fileName());
    // parse rather than process, so an unknown option gets this program's message and status 2.
    if (!args.parse(semOpcoesDoQt(QCoreApplication::arguments()))) {
        escreverErro(args.errorText() + u'\n' + uso);
        return 2;
    }
    if (args.isSet(QStringLiteral("help")) || args.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(args.helpText()), stdout);
        return 0;
    }
    if (args.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!args.positionalArguments().isEmpty()) {
        escreverErro(QStringLiteral("Argumento não reconhecido: %1\n").arg(args.positionalArguments().constFirst()) + uso);
        return 2;
    }
    // Set before the folder is chosen, so the tasks below see the server connection.
    if (args.isSet(QStringLiteral("server"))) definirConexaoServidor(args.value(QStringLiteral("server")));
    QString pasta;
    try {
        const PastaAplicacao escolhida = pastaDaAplicacao(args);
        pasta = escolhida.pasta;
        protegerPasta(escolhida);
        // Only the upgrade creates a missing database file first; --create-database makes its own
        // and refuses an existing one.
        if (args.isSet(QStringLiteral("update-database"))) prepararPastaInstalada(escolhida);
    } catch (const ErroConfInstalacao &e) {
        escreverErro(e.mensagem());
        return 1;
    }
    // When several tasks are given, the first match in this order runs alone; --backup X --export
    // Y makes only the backup.
    if (args.isSet(QStringLiteral("copy-to-server"))) return copiarParaServidor(pasta, args.value(QStringLiteral("copy-to-server")));
    if (args.isSet(QStringLiteral("create-database"))) return criarBanco(pasta);
    if (args.isSet(QStringLiteral("update-database"))) return atualizarBanco(pasta);
    if (args.isSet(QStringLiteral("sql"))) return consultar(pasta, args.value(QStringLiteral("sql")));
    if (args.isSet(QStringLiteral("verificar-integridade"))) return verificar(pasta);
    if (args.isSet(QStringLiteral("backup"))) return backupSemTela(pasta, args.value(QStringLiteral("backup")));
    if (args.isSet(QStringLiteral("restore"))) return restaurarSemTela(pasta, args.value(QStringLiteral("restore")));
    if (args.isSet(QStringLiteral("export"))) return exportarSemTela(pasta, args.value(QStringLiteral("export")));
    if (args.isSet(QStringLiteral("import"))) return importarSemTela(pasta, args.value(QStringLiteral("import")));
    escreverErro(uso);
    return 2;
}

// Whether Qt can open a window: a platform named, or an X or Wayland display.
bool haTela()
{
    // Any one non-empty variable counts as a display.
    for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(v)) return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    {
        // Read without an application object: only a run that opens the
        // window needs the display.
        QStringList lista;
        // Decoded with the local 8-bit encoding, as QCoreApplication itself does with argv.
        for (int i = 0; i < argc; ++i) lista << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser args;
        prepararOpcoes(args);
        const bool entendida = args.parse(semOpcoesDoQt(lista));
        // Any of these runs headless; executarSemTela parses again under its own application
        // object and returns that status.
        if (!entendida || args.isSet(QStringLiteral("help")) || args.isSet(QStringLiteral("help-all")) || args.isSet(QStringLiteral("version"))
            || !args.positionalArguments().isEmpty() || pedeTarefaSemTela(args))
            return executarSemTela(argc, argv);
    }
    // Checked before QApplication is built, since it cannot start without a display.
    if (!haTela()) {
        escreverErro(QStringLiteral("Não há tela gráfica (a variável DISPLAY está vazia): o Controle de Cheques KEVA precisa de uma "
                                    "para abrir a janela. As tarefas sem tela estão em \"%1 --help\"; numa tela virtual: xvfb-run -a %1.")
                         .arg(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()));
        return 1;
    }

    QApplication app(argc, argv);
    identificar();
    // The installed icon and desktop entry (none in a portable copy: Qt's default stays).
    QGuiApplication::setDesktopFileName(QStringLiteral("chequeskeva"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("chequeskeva")));
    QCommandLineParser args;
    prepararOpcoes(args);
    // QApplication has already removed its own options, so no filtering is needed; help and
    // version never get here.
    args.process(app);

    // The command line's connection is set first; the ini is read only once the folder is known.
    if (args.isSet(QStringLiteral("server"))) definirConexaoServidor(args.value(QStringLiteral("server")));
    carregarTraducoesQt(app);

    QString pasta;
    try {
        const PastaAplicacao escolhida = pastaDaAplicacao(args);
        pasta = escolhida.pasta;
        protegerPasta(escolhida);
        // Must precede the next call, which does nothing when a server connection is set, so a
        // workstation configured by the ini gets no local file.
        lerConexaoServidorDoIni(QDir(pasta).filePath(QStringLiteral("ArqIni.ini")));
        prepararPastaInstalada(escolhida);
    } catch (const ErroConfInstalacao &e) {
        MsgErro(e.mensagem());
        return 1;
    }
    if (!conexaoServidor().isEmpty()) {
        // a new, empty database on the server gets its base tables here; the
        // upgrade at the opening brings it to the current shape
        try {
            // Runs only when a server connection is set, from the command line or from the ini.
            schema::criarNoServidorSeVazio(senhaBancoDados());
        } catch (const ErroBanco &e) {
            MsgErro(e.mensagem());
            return 1;
        }
    }

    // Warnings become dialogs that keep their title; the second member opens links in the
    // desktop's browser.
    TDM dm(pasta, {[](const QString &texto, const QString &titulo) { dialogos().mensagem(texto, titulo, IconeMsg::Aviso); },
                   [](const QUrl &url) { return QDesktopServices::openUrl(url); }});
    definirDM(&dm);
    try {
        // A false return exits with status 1.
        if (!dm.DataModuleCreate()) return 1;
        limparCopiasAbandonadas(dm);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return 1;
    }

    TFrMenu::Ganchos ganchos;
    // forcar is passed on to AtualizarBd; errors are shown in a dialog.
    ganchos.atualizarBd = [&dm](bool forcar) {
        schema::AtualizarBd(dm.bd(), dm.ini(), forcar, ganchosDoModulo(dm, [](const QString &m) { MsgErro(m); }));
    };
    ganchos.login = [] { return fazerLogin(); };
    // Posted with a zero delay, so the exit happens after the current event handler returns to the
    // loop.
    ganchos.encerrar = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    // Declared after dm, so the menu is destroyed before the data module it uses.
    TFrMenu menu(ganchos);
    ligarComandos(menu);
    menu.showMaximized();
    const int r = app.exec();
    // Cleared after the event loop ends and before dm is destroyed.
    definirDM(nullptr);
    return r;
}
