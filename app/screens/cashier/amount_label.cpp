/*
 * Draws the text itself as a single line, forcing its direction to the widget's layout direction
 * and mirroring the alignment to match.
 */
#include "screens/cashier/amount_label.h"

#include <QPainter>
#include <QStyle>

namespace tamrik {

AmountLabel::AmountLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Keeps QLabel's size hint measuring the same literal characters that paintEvent draws.
    setTextFormat(Qt::PlainText);
}

void AmountLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int direction = layoutDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    style()->drawItemText(&painter, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())) | direction | Qt::TextSingleLine,
                          palette(), isEnabled(), text(), foregroundRole());
}

} // namespace tamrik
