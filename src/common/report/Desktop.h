#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace keva {

// What the report layer, the spreadsheet export and the main window ask of
// the desktop. Tests replace these so that no program is launched.
struct AcoesDesktop {
    // Opens a file with the desktop's default application; false when no
    // program took it.
    std::function<bool(const QString &path)> abrirArquivo;
    // Opens the desktop's mail program with a new message carrying the file;
    // false when the desktop offers no such program.
    std::function<bool(const QString &subject, const QString &attachment)> enviarEmail;
    // Opens a web address or a mailto: link; false when no program took it.
    std::function<bool(const QUrl &endereco)> abrirEndereco;
};

AcoesDesktop &acoesDesktop();
void restaurarAcoesDesktop();

// Hands a file path or an address to xdg-open and waits for its answer, at
// most `esperaMs`: its exit status 0 means a program took it, any other
// status that none did. Still running when the wait ends counts as opened:
// without a desktop environment xdg-open stays in the foreground for as long
// as the program it started. False also when xdg-open is not installed.
bool abrirComXdgOpen(const QString &alvo, int esperaMs = 5000);

// Open through acoesDesktop(); when nothing opens the file or the address,
// the user is told, with the path or the address. True when it opened.
bool abrirArquivoOuAvisar(const QString &path);
bool abrirEnderecoOuAvisar(const QUrl &endereco);

// Folder for files the application writes for the user: the user's
// documents folder, "Cheque KEVA", then `sub` ("Planilhas", "Relatórios").
// Created when missing.
QString pastaDeSaida(const QString &sub);
// Replaces the documents folder (tests, installations that choose another).
void definirPastaBaseDeSaida(const QString &path);

// A file name free in `folder`: base + extension, or base + " (2)" ...
// Characters that are not allowed in file names become "_".
QString nomeLivre(const QString &folder, const QString &base, const QString &extension);

} // namespace keva
