/*
 * Watches the whole application's events for the first paint of a view or a descendant, then runs
 * a callback. The filter removes itself on that paint, and a zero timer carries the callback past
 * the painting still in progress.
 */
#include "runner/host/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace tamrik {

FirstFrame::FirstFrame(QWidget *view, std::function<void()> callback)
    : QObject(view), _view(view), _callback(std::move(callback))
{
    // Application-wide: the view itself paints nothing where opaque children cover it.
    QCoreApplication::instance()->installEventFilter(this);
}

void FirstFrame::callAfter(QWidget *view, std::function<void()> callback)
{
    if (!view)
        return;
    // Deleting the earlier watcher also drops its event filter and a timer already due, so its
    // callback no longer runs.
    delete view->findChild<FirstFrame *>(QString(), Qt::FindDirectChildrenOnly);
    new FirstFrame(view, std::move(callback));
}

void FirstFrame::renderOffScreen(QWidget *view)
{
    if (view)
        view->grab();
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (_painted || event->type() != QEvent::Paint || !_view)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != _view && !_view->isAncestorOf(widget)))
        return false;
    _painted = true;
    QCoreApplication::instance()->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        // Moved out first, because the callback may call callAfter() on the same view, which
        // deletes this watcher at once. Nothing after the call may use a member.
        std::function<void()> callback = std::move(_callback);
        deleteLater();
        if (callback)
            callback();
    });
    return false;
}

} // namespace tamrik
