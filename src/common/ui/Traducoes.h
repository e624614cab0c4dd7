#pragma once

class QCoreApplication;

namespace keva {

// Installs Qt's own Brazilian Portuguese texts (message box buttons "Sim",
// "Não", "Cancelar", file dialogs, context menus of edits, the command
// line's help). Looks in Qt's
// translations folder, then in "translations" beside the executable.
// Calling it again does nothing. False when no translation file was found.
bool carregarTraducoesQt(QCoreApplication &app);

} // namespace keva
