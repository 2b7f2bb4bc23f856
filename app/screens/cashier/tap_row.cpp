/*
 * Provides list rows that act on a left click, and the clearing of a list of them before it is
 * remade.
 */
#include "screens/cashier/tap_row.h"

#include <QBoxLayout>
#include <QMouseEvent>

namespace tamrik {

void removeRows(QBoxLayout *rows)
{
    // Stops at one item, so the layout's last item stays: of four, the first three go.
    while (rows->count() > 1) {
        QLayoutItem *item = rows->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deleted later because the call may come from the row's own tap handler; hiding and
            // detaching take it off the screen at once.
            w->deleteLater();
        }
        delete item;
    }
}

TapRow::TapRow(std::function<void()> onTap, QWidget *parent) : QFrame(parent), _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("tapRow", true);
    setStyleSheet(QStringLiteral("QFrame[tapRow=\"true\"]:hover { background: #FFF7ED; }"));
}

void TapRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TapRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row and released outside does not count as a tap.
    const bool tapped = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    if (!tapped) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (_onTap)
        _onTap(); // may delete this row (the list is remade): nothing after it
}

} // namespace tamrik
