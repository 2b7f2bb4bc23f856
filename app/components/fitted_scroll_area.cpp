/*
 * Sizes a scroll area by its content, capped at a height, and announces a new size whenever the
 * content's layout changes.
 */
#include "components/fitted_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace tamrik {

FittedScrollArea::FittedScrollArea(int maxHeight, QWidget *parent) : QScrollArea(parent), _maxHeight(maxHeight)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize FittedScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    // With a maximum of 420, content 300 high gives 300 and no bar; content 600 high gives 420 and
    // a width that allows for the bar.
    const bool scrolls = content.height() > _maxHeight;
    const int bar = scrolls ? verticalScrollBar()->sizeHint().width() : 0;
    return {qMax(minimumWidth(), content.width() + bar + frame), qMin(content.height(), _maxHeight) + frame};
}

bool FittedScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tamrik
