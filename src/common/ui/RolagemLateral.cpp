/*
 * Wraps a filter panel in a scroll area that only scrolls sideways. Its height always follows the
 * panel's own size hints, while its width may shrink to a small minimum, leaving the horizontal
 * bar to reach the rest. An event filter on the panel makes the strip recompute its geometry
 * whenever the panel's layout changes.
 */
#include "common/ui/RolagemLateral.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace keva {

namespace {

class RolagemLateral : public QScrollArea {
public:
    RolagemLateral(QWidget *conteudo, QWidget *pai) : QScrollArea(pai)
    {
        setObjectName(QStringLiteral("Rolagem") + conteudo->objectName());
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Fixed vertical policy: the layout gives the strip exactly altura(), never more or less.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setWidget(conteudo);
        viewport()->setAutoFillBackground(false);
        conteudo->setAutoFillBackground(false);
        conteudo->installEventFilter(this);
    }
    QSize sizeHint() const override
    {
        const QSize c = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
        return {c.width() + 2 * frameWidth(), altura()};
    }
    // A small minimum width lets the window get narrower than the panel; the horizontal bar then
    // covers the rest.
    QSize minimumSizeHint() const override { return {120, altura()}; }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // the panel grew or shrank (a field shown or hidden): so does the strip
        if (obj == widget() && (ev->type() == QEvent::LayoutRequest || ev->type() == QEvent::Show))
            updateGeometry();
        return QScrollArea::eventFilter(obj, ev);
    }

private:
    int altura() const
    {
        // room for the sideways bar is kept, so the panel never gets cut below
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).height() + 2 * frameWidth()
               + horizontalScrollBar()->sizeHint().height();
    }
};

} // namespace

QWidget *rolagemLateral(QWidget *conteudo, QWidget *pai)
{
    return new RolagemLateral(conteudo, pai);
}

} // namespace keva
