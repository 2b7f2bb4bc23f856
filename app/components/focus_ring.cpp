/*
 * Keeps one ring widget over the control that took the focus by other means than a click. A filter
 * on the application watches the events: FocusIn picks the target or drops it, FocusOut drops it,
 * and when the target moves, resizes, shows, hides or changes parent the ring is placed again.
 * paintFocusRing holds the look, for this ring and for widgets that draw their own.
 */
#include "components/focus_ring.h"

#include "theme/app_theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace tamrik {

namespace {

constexpr char kDrawsOwnFocus[] = "tamrikDrawsOwnFocus";
constexpr qreal kOuterWidth = 2;
constexpr qreal kInnerWidth = 1;
constexpr qreal kMaxRadius = 10;

bool showsFocusItself(const QWidget *widget)
{
    if (drawsOwnFocus(widget))
        return true;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
        qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
        qobject_cast<const QAbstractItemView *>(widget))
        return true;
    // An editable combo box shows the focus in its text field; one that is not editable has no
    // such field and gets the ring.
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

// Stands over the focused control as a sibling, so it is clipped as the control is, and lets every click
// through to it.
class Ring final : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The corners shrink with a low control: 40 high gives a radius of 10, 12 high gives 6.
        paintFocusRing(p, rect(), qMin(kMaxRadius, height() / 2.0));
    }
};

class FocusRingFollower final : public QObject
{
public:
    using QObject::QObject;

    // The ring is a child of the target's parent, not of this object, so it is deleted here; the
    // pointer is null if that parent took the ring with it.
    ~FocusRingFollower() override { delete _ring.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget == QApplication::focusWidget())
                follow(widget, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (watched == _target)
                drop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            if (watched == _target)
                place();
            break;
        default:
            break;
        }
        // False lets the event go on to its widget: this filter only watches.
        return false;
    }

private:
    void follow(QWidget *widget, Qt::FocusReason reason)
    {
        // A click needs no ring, nor the first stop a window takes as it opens: nobody chose it yet. A page given
        // the focus to hold it for its controls is no control itself.
        if (widget->isWindow() || !widget->parentWidget() || widget->focusPolicy() == Qt::NoFocus ||
            showsFocusItself(widget) || reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason) {
            drop();
            return;
        }
        _target = widget;
        place();
    }

    void drop()
    {
        _target = nullptr;
        if (_ring)
            _ring->hide();
    }

    void place()
    {
        // The target is kept while it is hidden, so its next Show event brings the ring back.
        if (!_target || !_target->isVisible() || !_target->parentWidget()) {
            if (_ring)
                _ring->hide();
            return;
        }
        QWidget *parent = _target->parentWidget();
        if (!_ring)
            _ring = new Ring(parent);
        else if (_ring->parentWidget() != parent)
            _ring->setParent(parent);
        // As siblings the two share coordinates, so the target's geometry fits the ring as it is,
        // and a move of their parent carries both.
        _ring->setGeometry(_target->geometry());
        // setParent hides a widget, so the ring is shown again each time, then raised above
        // siblings added since.
        _ring->show();
        _ring->raise();
        _ring->update();
    }

    QPointer<QWidget> _target;
    QPointer<Ring> _ring;
};

} // namespace

void showKeyboardFocus(QApplication &app)
{
    static QPointer<FocusRingFollower> follower; // one per application
    if (follower && follower->parent() == &app)
        return;
    follower = new FocusRingFollower(&app);
    app.installEventFilter(follower);
}

void markDrawsOwnFocus(QWidget *widget)
{
    widget->setProperty(kDrawsOwnFocus, true);
}

bool drawsOwnFocus(const QWidget *widget)
{
    return widget->property(kDrawsOwnFocus).toBool();
}

void paintFocusRing(QPainter &painter, const QRect &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path: moving the 2 wide outline in by 1 keeps it whole inside rect.
    // The 2.5 used for the white line puts it from 2 to 3, right against the dark one.
    const QRectF outer = QRectF(rect).adjusted(kOuterWidth / 2, kOuterWidth / 2, -kOuterWidth / 2, -kOuterWidth / 2);
    painter.setPen(QPen(AppTheme::kText, kOuterWidth));
    painter.drawRoundedRect(outer, radius, radius);
    const qreal in = kOuterWidth + kInnerWidth / 2;
    painter.setPen(QPen(Qt::white, kInnerWidth));
    painter.drawRoundedRect(QRectF(rect).adjusted(in, in, -in, -in), qMax<qreal>(0, radius - kOuterWidth),
                            qMax<qreal>(0, radius - kOuterWidth));
    painter.restore();
}

} // namespace tamrik
