#include "screens/cashier/brand_backdrop.h"

#include "components/app_icons.h"

#include <QLinearGradient>
#include <QPainter>

namespace tamrik {

BrandBackdrop::BrandBackdrop(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BrandBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0.0, QColor(0xFB, 0x92, 0x3C));
    g.setColorAt(0.55, QColor(kBrandOrange));
    g.setColorAt(1.0, QColor(0xEA, 0x58, 0x0C));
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
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(_scale, _scale);
    const QRectF tile(-_size / 2.0, -_size / 2.0, _size, _size);
    const bool solid = _style == Style::Solid;
    if (solid) {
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
