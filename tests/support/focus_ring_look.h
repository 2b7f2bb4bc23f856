#pragma once
// Whether the focus ring is drawn round a control in a picture of its parent: its dark line stands within the
// first two pixels inside the control's edge, at any scale of the screen.
#include <QImage>
#include <QRect>

namespace tamrik::test {

// rect in the picture's logical pixels; looks along the left edge, halfway down.
inline bool focusRingDrawnAt(const QImage &picture, const QRect &rect)
{
    const qreal dpr = picture.devicePixelRatio();
    const int y = qRound(rect.center().y() * dpr);
    int darkest = 255;
    for (int x = qFloor(rect.left() * dpr); x <= qCeil((rect.left() + 2) * dpr); ++x)
        darkest = qMin(darkest, picture.pixelColor(x, y).lightness());
    return darkest < 80;
}

} // namespace tamrik::test
