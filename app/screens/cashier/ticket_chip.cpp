/*
 * Draws a ticket as a pill and turns clicks and keys into the tapped and closeTapped signals. Its
 * colours, number and close mark are settled in the constructor, with no setter for them, so a
 * change of current ticket needs a new chip. The mouse and keyboard handlers both end in tapped(),
 * while the close mark's own click goes straight to closeTapped().
 */
#include "screens/cashier/ticket_chip.h"

#include "components/accessible_names.h"
#include "screens/cashier/pos_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace tamrik {

TicketChip::TicketChip(int number, bool current, bool closable, QWidget *parent) : QFrame(parent), _current(current)
{
    setObjectName(QStringLiteral("ticketChip_%1").arg(number));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
    // A Tab stop, so tickets switch without a mouse; a tap keeps the scanner's field focused.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("#%1").arg(number));
    const QString fill = current ? cssColor(kSelectedOrange) : QStringLiteral("white");
    const QString border = current ? cssColor(kSelectedOrange) : QStringLiteral("#D1D5DB");
    const QString text = current ? QStringLiteral("white") : cssColor(kDarkText);
    // The object name, set above, limits the border and fill to the chip. QLabel derives from
    // QFrame, so a bare QFrame rule would frame the number as well.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"
                                 " QLabel, QToolButton { color: %4; background: transparent; border: none;"
                                 " font-weight: bold; }")
                      .arg(objectName(), fill, border, text));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 3, closable ? 6 : 12, 3);
    row->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("#%1").arg(number), this);
    label->setObjectName(QStringLiteral("ticketLabel"));
    row->addWidget(label);
    if (closable) {
        auto *close = _close = new QToolButton(this);
        close->setObjectName(QStringLiteral("ticketClose_%1").arg(number));
        close->setText(QStringLiteral("×"));
        close->setCursor(Qt::PointingHandCursor);
        close->setAutoRaise(true);
        // No taller than the number: the header keeps its height when a second ticket opens.
        const int side = label->sizeHint().height();
        close->setFixedSize(side, side);
        connect(close, &QToolButton::clicked, this, &TicketChip::closeTapped);
        row->addWidget(close);
    }
}

// Does nothing on a chip built without a close mark, so a caller need not check first.
void TicketChip::setCloseName(const QString &name)
{
    if (_close)
        setToolTipName(_close, name);
}

void TicketChip::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Holding the key down gives one tap, because the repeats go to the base class.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Dragging off the chip before letting go cancels the tap. The signal goes out before the base
// handler runs on this object, so a connected slot must not delete the chip directly.
void TicketChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

} // namespace tamrik
