#pragma once
// Where a scrolling widget shows its vertical bar, as a test compares it: "none" when there is nothing to
// scroll and no bar, "left" or "right" (the side of the area it stands at) when it scrolls and shows it,
// and a mismatch of the two spelled out.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QString>

namespace tamrik::test {

inline QString verticalBarPlace(const QAbstractScrollArea *area)
{
    const QScrollBar *bar = area->verticalScrollBar();
    const bool scrolls = bar->maximum() > 0;
    if (bar->isVisible() != scrolls)
        return scrolls ? QStringLiteral("no bar though it scrolls") : QStringLiteral("a bar with nothing to scroll");
    if (!scrolls)
        return QStringLiteral("none");
    const int x = bar->mapTo(area, QPoint(0, 0)).x();
    return x + bar->width() / 2 < area->width() / 2 ? QStringLiteral("left") : QStringLiteral("right");
}

} // namespace tamrik::test
