/*
 * Joins the display window to the calls that reach it. The constructor shows the seed and
 * registers a handler for the window's id. An "update" call then goes through onCall, which
 * decodes the text, replaces the held snapshot, passes it to the view and announces the change.
 * The handler is replaced by an empty one when the widget dies.
 */
#include "customer_display/customer_display_app.h"

#include "core/detached_task.h"
#include "customer_display/customer_display_view.h"
#include "customer_display/display_json.h"
#include "customer_display/display_pieces.h"
#include "engine/window_service.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tamrik {

namespace {

// The guarded pointer is taken by value, so the coroutine has its own copy if the widget that
// started it goes away while the close is under way. Errors end here because the caller runs it
// detached.
QCoro::Task<void> closeWindow(QPointer<WindowService> windows, qint64 windowId)
{
    if (!windows)
        co_return;
    try {
        QCoro::Task<void> closing = windows->close(windowId);
        co_await std::move(closing);
    } catch (...) {
    }
}

} // namespace

CustomerDisplayApp::CustomerDisplayApp(WindowService *windows, qint64 windowId, DisplaySnapshot seed, QWidget *parent)
    : QWidget(parent), _windows(windows), _windowId(windowId), _snapshot(std::move(seed)),
      _view(new CustomerDisplayView(_snapshot, this))
{
    setObjectName(QStringLiteral("CustomerDisplayApp"));
    // Numbers and dates of this window in en-US; the view sets its own right-to-left direction.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    // The view takes no focus, so key presses land on this widget and keyPressEvent sees the
    // closing shortcut.
    _view->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    if (_windows) {
        QPointer<CustomerDisplayApp> self(this);
        _windows->setMethodHandler(_windowId, [self](const QString &method, const QString &argument) {
            if (self)
                self->onCall(method, argument);
        });
    }
}

CustomerDisplayApp::~CustomerDisplayApp()
{
    if (_windows)
        _windows->setMethodHandler(_windowId, {});
}

DisplaySnapshot CustomerDisplayApp::seedFrom(const QJsonObject &args)
{
    const QJsonValue seed = args.value(QLatin1StringView("seed"));
    if (!seed.isString() || seed.toString().isEmpty())
        return {};
    try {
        return DisplaySnapshot::decode(seed.toString());
    } catch (const DisplayDecodeError &) {
        return {};
    }
}

void CustomerDisplayApp::onCall(const QString &method, const QString &argument)
{
    if (method != QLatin1StringView("update"))
        return;
    DisplaySnapshot next;
    try {
        next = DisplaySnapshot::decode(argument);
    } catch (const DisplayDecodeError &) {
        return; // the shown snapshot stays
    }
    // Compared before the move below, which overwrites the old theme and accent.
    const bool themeChanged = next.theme != _snapshot.theme || next.accentColor != _snapshot.accentColor;
    // The picture must be taken before setSnapshot, while the view still has the old look. A
    // hidden window gives a null pixmap.
    const QPixmap before = themeChanged && isVisible() ? grab() : QPixmap();
    _snapshot = std::move(next);
    _view->setSnapshot(_snapshot);
    if (themeChanged)
        crossFade(this, before, display_view::displayViewDurations().themeFade);
    emit snapshotChanged();
}

void CustomerDisplayApp::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The two modifiers are tested singly, so Ctrl+Alt+Shift+Q closes the window too.
    if (event->key() == Qt::Key_Q && (mods & Qt::ControlModifier) && (mods & Qt::AltModifier)) {
        event->accept();
        startDetached(closeWindow(_windows, _windowId), QStringLiteral("[CustomerDisplay]"));
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tamrik
