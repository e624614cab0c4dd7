#pragma once

class QWidget;

namespace keva {

// Holds a panel of filters wider than a small screen: as tall as the panel,
// it scrolls sideways when the window is narrower (Tab brings a field into view).
QWidget *rolagemLateral(QWidget *conteudo, QWidget *pai);

} // namespace keva
