#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStringList>

// Titles of a horizontal header that the style would cut: the label rect
// it paints in (with the sort arrow shown) is narrower than the title in
// bold, the font the header uses while rows are selected.
inline QStringList titulosCortados(const QHeaderView *h)
{
    QStringList cortados;
    QFont negrito = h->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i))
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.state |= QStyle::State_Horizontal | QStyle::State_On;
        opt.orientation = Qt::Horizontal;
        opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
        opt.sortIndicator = QStyleOptionHeader::SortDown;
        opt.text = h->model()->headerData(i, Qt::Horizontal).toString();
        const QRect rotulo = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        if (rotulo.width() < fm.horizontalAdvance(opt.text))
            cortados << QStringLiteral("%1 (%2 < %3)").arg(opt.text).arg(rotulo.width()).arg(fm.horizontalAdvance(opt.text));
    }
    return cortados;
}
