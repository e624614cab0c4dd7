#pragma once

#include <QString>
#include <functional>

namespace keva {

// What the report layer and the spreadsheet export ask of the desktop.
// Tests replace these so that no program is launched.
struct AcoesDesktop {
    // Opens a file with the desktop's default application; false when none
    // could be started.
    std::function<bool(const QString &path)> abrirArquivo;
    // Opens the desktop's mail program with a new message carrying the file;
    // false when the desktop offers no such program.
    std::function<bool(const QString &subject, const QString &attachment)> enviarEmail;
};

AcoesDesktop &acoesDesktop();
void restaurarAcoesDesktop();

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
