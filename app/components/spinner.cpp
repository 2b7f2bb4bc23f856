/*
 * Turns an arc 8 degrees per 16 ms tick, one round in 45 ticks or about 0.7 seconds, with the
 * timer running between show and hide.
 */
#include "components/spinner.h"

#include <QPainter>
#include <QTimer>

namespace tamrik {

namespace {
constexpr int kSpinnerFrameMs = 16;
}

Spinner::Spinner(QColor color, int size, QWidget *parent) : QWidget(parent), _color(color), _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer->setInterval(kSpinnerFrameMs);
    connect(_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + 8) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, width() / 9.0);
    p.setPen(QPen(_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counter-clockwise when positive, so the negated start
    // turns clockwise. The inset keeps the stroke inside the widget.
    p.drawArc(QRectF(rect()).adjusted(pen, pen, -pen, -pen), -_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *)
{
    _timer->start();
}

void Spinner::hideEvent(QHideEvent *)
{
    _timer->stop();
}

} // namespace tamrik
