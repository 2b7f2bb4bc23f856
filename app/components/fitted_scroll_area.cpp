#include "components/fitted_scroll_area.h"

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
    const bool scrolls = content.height() > _maxHeight;
    const int bar = scrolls ? verticalScrollBar()->sizeHint().width() : 0;
    return {qMax(minimumWidth(), content.width() + bar + frame), qMin(content.height(), _maxHeight) + frame};
}

} // namespace tamrik
