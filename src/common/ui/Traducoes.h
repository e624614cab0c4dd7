#pragma once

class QApplication;

namespace keva {

// Installs Qt's own Brazilian Portuguese texts (message box buttons "Sim",
// "Não", "Cancelar", file dialogs, context menus of edits). Looks in Qt's
// translations folder, then in "translations" beside the executable.
// Calling it again does nothing. False when no translation file was found.
bool carregarTraducoesQt(QApplication &app);

} // namespace keva
