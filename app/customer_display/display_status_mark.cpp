/*
 * Paints a ring that turns while a payment waits, or a circle with a check or a cross. setMark()
 * chooses the look and owns the animation, which exists exactly while the kind is waiting; its
 * ticks store the angle and ask for a repaint.
 */
#include "customer_display/display_status_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tamrik {

DisplayStatusMark::DisplayStatusMark(int size, int glyph, QWidget *parent) : QWidget(parent), _glyph(glyph)
{
    setObjectName(QStringLiteral("statusMark"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DisplayStatusMark::setMark(Kind kind, const QColor &color)
{
    _kind = kind;
    _color = color;
    // A repeated waiting mark leaves the running animation alone, so a new snapshot does not make
    // the ring jump back to its start.
    if (kind == Kind::waiting && !_spin) {
        _spin = new QVariantAnimation(this);
        _spin->setStartValue(0.0);
        _spin->setEndValue(360.0);
        _spin->setDuration(1000);
        _spin->setLoopCount(-1);
        connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _angle = v.toDouble();
            update();
        });
        _spin->start();
    } else if (kind != Kind::waiting && _spin) {
        // Deleting stops the animation, and the null pointer lets a later waiting mark start a new
        // one.
        delete std::exchange(_spin, nullptr);
    }
    update();
}

void DisplayStatusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 3-pixel pen, which reaches 1.5 pixels beyond its path.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPointF c = box.center();
    if (_kind == Kind::waiting) {
        painter.setPen(QPen(_color, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise. The minus sign turns the
        // ring clockwise: an angle of 90 starts at -1440, and the span of 4320 leaves a quarter
        // open.
        painter.drawArc(box, int(-_angle * 16), 270 * 16);
        // A card outline of 34 px in the middle.
        const QRectF card(c.x() - 17, c.y() - 11, 34, 22);
        painter.setPen(QPen(_color, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card, 3, 3);
        painter.drawLine(QPointF(card.left(), card.top() + 7), QPointF(card.right(), card.top() + 7));
        return;
    }
    painter.setPen(QPen(_color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    const double g = _glyph / 2.0;
    // The stroke grows with the glyph, 4 pixels at a size of 48, but does not go under 2.
    painter.setPen(QPen(_color, qMax(2.0, _glyph / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (_kind == Kind::check) {
        QPainterPath path;
        path.moveTo(c.x() - g * 0.7, c.y());
        path.lineTo(c.x() - g * 0.2, c.y() + g * 0.5);
        path.lineTo(c.x() + g * 0.75, c.y() - g * 0.5);
        painter.drawPath(path);
    } else {
        const double k = g * 0.55;
        painter.drawLine(QPointF(c.x() - k, c.y() - k), QPointF(c.x() + k, c.y() + k));
        painter.drawLine(QPointF(c.x() + k, c.y() - k), QPointF(c.x() - k, c.y() + k));
    }
}

} // namespace tamrik
