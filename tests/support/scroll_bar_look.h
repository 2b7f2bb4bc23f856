#pragma once
// What a scroll bar and a popup menu look like as drawn: the colour in the middle of the bar's handle and of
// its track beside it, and a menu's surface, border and highlighted row.
#include "support/contrast.h"

#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tamrik::test {

struct ScrollBarLook {
    QColor handle;
    QColor track;
    int thickness = 0;
};

inline ScrollBarLook scrollBarLook(QScrollBar *bar)
{
    QStyleOptionSlider option; // as QScrollBar fills it for its own painting
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect track = bar->style()->subControlRect(
        QStyle::CC_ScrollBar, &option,
        bar->value() < bar->maximum() ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage, bar);
    const QImage picture = grabInPlace(bar);
    return {picture.pixelColor(handle.center()), picture.pixelColor(track.center()),
            bar->orientation() == Qt::Vertical ? bar->width() : bar->height()};
}

struct MenuLook {
    QColor surface;               // the commonest colour
    QColor border;                // the middle of the start edge
    QColor highlight;             // the highlighted row, beside its text
    double highlightContrast = 1; // of the row's text on it
};

// The menu's first enabled row highlighted, as the mouse or the arrow keys do.
inline MenuLook menuLook(QMenu *menu)
{
    QAction *row = nullptr;
    for (QAction *a : menu->actions())
        if (a->isEnabled() && !a->isSeparator()) {
            row = a;
            break;
        }
    menu->setActiveAction(row);
    const QImage picture = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    MenuLook look{commonestColour(picture), picture.pixelColor(0, picture.height() / 2), {}, 1};
    if (row) {
        const QRect r = menu->actionGeometry(row);
        const DrawnColours drawn = drawnColoursIn(picture.copy(r.adjusted(2, 2, -2, -2)));
        look.highlight = drawn.background;
        look.highlightContrast = drawn.contrast;
    }
    return look;
}

} // namespace tamrik::test
