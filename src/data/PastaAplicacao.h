#pragma once

#include <QString>
#include <stdexcept>

namespace keva {

// Where the database and ArqIni.ini live.
//
// A portable copy keeps them beside the executable. An installed program
// (the executable in a `bin` folder whose tree carries our desktop entry,
// `../share/applications/chequeskeva.desktop`, as the Debian package
// installs it) cannot write there, so it keeps them in the folder named by
// /etc/chequeskeva.conf (a shared folder for several users or workstations)
// or else in $XDG_DATA_HOME/ChequesKEVA (~/.local/share/ChequesKEVA).
// --app-dir and CHEQUESKEVA_APP_DIR win in both cases.
struct OrigemPasta {
    QString opcaoAppDir;       // --app-dir, empty when not given
    QString variavelAppDir;    // CHEQUESKEVA_APP_DIR
    QString pastaExecutavel;   // QCoreApplication::applicationDirPath()
    QString xdgDataHome;       // XDG_DATA_HOME
    QString home;              // the user's home folder
    QString arquivoConf = QStringLiteral("/etc/chequeskeva.conf");

    // The values of this process.
    static OrigemPasta doProcesso(const QString &opcaoAppDir);
};

struct PastaAplicacao {
    QString pasta;
    // Chosen by the installed rule (not by the option, the variable or the
    // executable's folder): a missing database is created there.
    bool instalada = false;
    // The shared folder of the configuration file.
    bool compartilhada = false;
};

// The configuration file exists but cannot be used; the text says why.
class ErroConfInstalacao : public std::runtime_error {
public:
    explicit ErroConfInstalacao(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

bool programaInstalado(const QString &pastaExecutavel);

// The folder named by the `Pasta=` line of the configuration file; empty
// when the file does not exist or names none. Throws ErroConfInstalacao.
QString pastaDoArquivoConf(const QString &arquivoConf);

// Throws ErroConfInstalacao when an installed program's configuration file
// is unusable.
PastaAplicacao escolherPastaAplicacao(const OrigemPasta &origem);

// The files this program creates (database, ini, backups, safety copies,
// exchange and remittance files: they hold CPF, addresses and salaries) are
// for the user alone: the process's umask becomes 077. Where the folder is
// shared by a group (group write permission, as the README tells how to
// set one up), 007, so the group's members keep reading each other's files.
// Gives the mask set.
unsigned protegerArquivosNovos(const QString &pasta);

// The per-user data folder of an installed program, made 0755 with 0644
// files by older versions: the folder becomes 0700 and the database and the
// ini 0600 (only what belongs to this user; a shared folder is left alone).
void apertarPastaDoUsuario(const QString &pasta);

} // namespace keva
