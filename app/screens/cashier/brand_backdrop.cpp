/*
 * Paints a gradient background and an icon tile by hand, with no child widgets. The tile is drawn
 * around its widget's centre at a scale set from outside, so animating markScale repaints it
 * without touching the layout.
 */
#include "screens/cashier/brand_backdrop.h"

#include "components/app_icons.h"

#include <QLinearGradient>
#include <QPainter>

namespace tamrik {

BrandBackdrop::BrandBackdrop(QWidget *parent) : QWidget(parent)
{
    // Qt then skips erasing the background, which holds only while paintEvent covers the whole
    // rect with opaque colours.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BrandBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Deep oranges: white text, even slightly dimmed, stays above 4.5:1 on every part of the gradient.
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0.0, QColor(0xA9, 0x3A, 0x0C));
    g.setColorAt(0.55, QColor(0x9A, 0x34, 0x12));
    g.setColorAt(1.0, QColor(0x7C, 0x2D, 0x12));
    p.fillRect(rect(), g);
}

BrandMark::BrandMark(Style style, int size, QWidget *parent) : QWidget(parent), _style(style), _size(size)
{
    // Room for the glow and for the elastic overshoot of the scale.
    setFixedSize(size + 32, size + 32);
}

void BrandMark::setMarkScale(double scale)
{
    _scale = scale;
    update();
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Origin at the centre, so the scale grows the tile evenly on all sides.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(_scale, _scale);
    const QRectF tile(-_size / 2.0, -_size / 2.0, _size, _size);
    const bool solid = _style == Style::Solid;
    if (solid) {
        // Six faint layers, from 12 pixels out down to 2, lie over one another, so the glow is
        // weakest at its outer edge and builds up towards the tile.
        for (int i = 12; i > 0; i -= 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 14));
            p.drawRoundedRect(tile.adjusted(-i, -i, i, i), 24 + i, 24 + i);
        }
    }
    p.setPen(solid ? Qt::NoPen : QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(solid ? QColor(Qt::white) : QColor(255, 255, 255, 46));
    p.drawRoundedRect(tile, _size * 0.26, _size * 0.26);
    const int iconSize = int(_size * 0.55);
    const QPixmap icon =
        appIconPixmap(AppIcon::PointOfSale, solid ? QColor(kBrandOrange) : QColor(Qt::white), iconSize, 2.0);
    p.drawPixmap(QRectF(-iconSize / 2.0, -iconSize / 2.0, iconSize, iconSize), icon, icon.rect());
}

} // namespace tamrik
