#pragma once

namespace keva {

class TFrMenu;

// Connects the actions of the main window to the screens that exist.
void ligarComandos(TFrMenu &menu);

} // namespace keva
