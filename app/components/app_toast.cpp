/*
 * Shows a message as a child widget of the overlay's toast layer. A single progress value from 0
 * to 1 sets both opacity and height: the animation runs it forward to bring the card in, and the
 * timer or a press sends it backward from wherever it stands. When it is back at 0 the card hides
 * and schedules its own deletion, so nobody has to keep a pointer to it.
 */
#include "components/app_toast.h"

#include "components/app_icons.h"
#include "components/window_overlay.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace tamrik {

namespace {

constexpr int kTopMargin = 12;
// Room around the card inside its own widget for the painted shadow; layout, painting and position
// all have to allow for it.
constexpr int kShadow = 6;
constexpr int kIconSize = 20;

// One toast: the card itself is the entry of the toast layer, so only the card takes clicks.
class Toast : public QWidget
{
public:
    Toast(QWidget *layer, const QString &message, bool error) : QWidget(layer), _error(error)
    {
        setObjectName(QStringLiteral("appToast"));
        setProperty("error", error);
        setAttribute(Qt::WA_NoMousePropagation);
        setCursor(Qt::PointingHandCursor);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kShadow + 14, kShadow + 10, kShadow + 16, kShadow + 10);
        row->setSpacing(10);
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("appToastIcon"));
        icon->setPixmap(appIconPixmap(error ? AppIcon::Error : AppIcon::Check, Qt::white, kIconSize));
        icon->setFixedSize(kIconSize, kIconSize);
        row->addWidget(icon, 0, Qt::AlignTop);
        _text = new QLabel(message, this);
        _text->setObjectName(QStringLiteral("appToastText"));
        // Keeps a message with angle brackets from being read as markup.
        _text->setTextFormat(Qt::PlainText);
        _text->setWordWrap(true);
        _text->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
        row->addWidget(_text, 1);

        // Measured in bold to match the style sheet, which the label's font may not reflect yet.
        QFont bold = _text->font();
        bold.setBold(true);
        const QMargins m = row->contentsMargins();
        // Everything but the text takes 20 + 22 + 20 + 10 + 2 = 74 pixels. With the limit of 472,
        // shadow included, text wider than 398 wraps.
        const int natural =
            m.left() + m.right() + kIconSize + row->spacing() + QFontMetrics(bold).horizontalAdvance(message) + 2;
        const int width = qMin(kToastMaxWidth + 2 * kShadow, natural);
        setFixedWidth(width);
        setFixedHeight(qMax(row->heightForWidth(width), kIconSize + m.top() + m.bottom()));

        _opacity = new QGraphicsOpacityEffect(this);
        _opacity->setOpacity(0.0);
        setGraphicsEffect(_opacity);

        const ToastDurations durations = toastDurations();
        _animation = new QVariantAnimation(this);
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
        _animation->setDuration(durations.slideMs);
        _animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { apply(v.toDouble()); });
        // Also fires when the card has come in, hence the direction check.
        connect(_animation, &QAbstractAnimation::finished, this, [this] {
            if (_animation->direction() == QAbstractAnimation::Backward)
                remove();
        });

        _timer = new QTimer(this);
        _timer->setSingleShot(true);
        _timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
        _timer->setInterval(durations.lifeMs);
        connect(_timer, &QTimer::timeout, this, &Toast::dismiss);

        layer->installEventFilter(this);
        // Places the card before it is first shown.
        apply(0.0);
        show();
        raise();
        _animation->start();
        // Both clocks start together, so the life includes the slide: by default 2600 - 240 = 2360
        // ms fully shown.
        _timer->start();
    }

    void dismiss()
    {
        _timer->stop();
        if (_removed)
            return;
        // Reverse from where the card stands now, whether it is coming in, shown or already leaving.
        const int elapsed =
            _animation->state() == QAbstractAnimation::Running ? _animation->currentTime() : _animation->duration();
        _animation->stop();
        _animation->setDirection(QAbstractAnimation::Backward);
        // With no way left to go back, the card is removed at once.
        if (elapsed <= 0) {
            remove();
            return;
        }
        _animation->start();
        // Must follow start(), which puts a backward animation at its end. Pressed 60 ms into the
        // slide, the card leaves in 60 ms.
        _animation->setCurrentTime(elapsed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
        // Faint layers, largest first, add up to a shadow that darkens towards the card.
        for (int i = kShadow; i > 0; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 6));
            p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), 12 + i, 12 + i);
        }
        p.setBrush(_error ? QColor(0xDC, 0x26, 0x26) : QColor(0x16, 0xA3, 0x4A));
        p.drawRoundedRect(card, 12, 12);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        dismiss();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Recentres the card, keeping its progress if it is mid-slide.
        if (watched == parent() && event->type() == QEvent::Resize)
            apply(_t);
        return QWidget::eventFilter(watched, event);
    }

private:
    void apply(double t)
    {
        _t = t;
        _opacity->setOpacity(t);
        auto *layer = parentWidget();
        const int x = (layer->width() - width()) / 2;
        // At t = 0 the widget is at 12 - 6 - 24 = -18, at t = 1 at 6, which puts the visible card
        // at 12.
        const int y = kTopMargin - kShadow - qRound((1.0 - t) * kToastSlideDistance);
        move(x, y);
    }

    void remove()
    {
        if (_removed)
            return;
        _removed = true;
        _timer->stop();
        setProperty("tamrikRemoved", true);
        hide();
        // Deferred because this can run inside a signal of the animation, which is a child of this
        // widget.
        deleteLater();
    }

    bool _error;
    bool _removed = false;
    double _t = 0.0;
    QLabel *_text = nullptr;
    QGraphicsOpacityEffect *_opacity = nullptr;
    QVariantAnimation *_animation = nullptr;
    QTimer *_timer = nullptr;
};

} // namespace

ToastDurations &toastDurations()
{
    // Shared by all toasts and copied on creation, so a change leaves existing cards alone.
    static ToastDurations durations;
    return durations;
}

void showAppToast(QWidget *context, const QString &message, bool error)
{
    showAppToastOn(WindowOverlay::of(context), message, error);
}

void showAppToastOn(WindowOverlay *overlay, const QString &message, bool error)
{
    if (!overlay)
        return;
    // Owned by the layer as its parent.
    new Toast(overlay->toastLayer(), message, error);
    overlay->updateToastMask();
}

} // namespace tamrik
