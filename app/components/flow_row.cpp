#include "components/flow_row.h"

#include <QEvent>

namespace tamrik {

FlowRow::FlowRow(int spacing, QWidget *parent, int lineSpacing)
    : QWidget(parent), _spacing(spacing), _lineSpacing(lineSpacing < 0 ? spacing : lineSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowRow::addItem(QWidget *widget)
{
    widget->setParent(this);
    _items.append(widget);
    widget->show();
    updateGeometry();
}

int FlowRow::arrange(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (QWidget *w : _items) {
        if (w->isHidden())
            continue;
        // A widget's minimum size wins over the geometry it is given: placed by its hint alone, a widget held
        // wider than its hint would overlap the next.
        const QSize s = w->sizeHint().expandedTo(w->minimumSize()).boundedTo(QSize(qMax(1, width), QWIDGETSIZE_MAX));
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += lineHeight + _lineSpacing;
            lineHeight = 0;
        }
        if (apply)
            w->setGeometry(rtl ? width - x - s.width() : x, y, s.width(), s.height());
        x += s.width() + _spacing;
        lineHeight = qMax(lineHeight, s.height());
    }
    return y + lineHeight;
}

int FlowRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize FlowRow::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (QWidget *item : _items) {
        if (item->isHidden())
            continue;
        w += item->sizeHint().expandedTo(item->minimumSize()).width() + (w > 0 ? _spacing : 0);
        h = qMax(h, item->sizeHint().height());
    }
    return {w, h};
}

QSize FlowRow::minimumSizeHint() const
{
    // The widest item and the tallest: the height the row needs at its width comes from heightForWidth.
    // Every item stacked would be the height at this narrowest width, and a scroll area that takes it
    // as the page's minimum scrolls pages that fit.
    int w = 0;
    int h = 0;
    for (QWidget *item : _items) {
        if (item->isHidden())
            continue;
        w = qMax(w, item->minimumSizeHint().width());
        h = qMax(h, item->sizeHint().height());
    }
    return {w, h};
}

void FlowRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool FlowRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        arrange(width(), true);
    return QWidget::event(event);
}

} // namespace tamrik
