/*
 * Opens the display window on a second screen and keeps it supplied with snapshots. open creates,
 * places and shows the window, then _attach hooks into the controller; its snapshots wait in
 * _pending until the debounce timer fires and _push sends them. _windowId stands for the held
 * window: the pushes depend on it, and _resetDesktop clears it together with the callback. The
 * coroutines hold guarded pointers and test them after waits, since the manager, the services or
 * the window can go away meanwhile.
 */
#include "customer_display/customer_display_window_manager.h"

#include "core/detached_task.h"
#include "customer_display/customer_display_controller.h"
#include "engine/display_service.h"
#include "engine/log.h"
#include "engine/waits.h"
#include "engine/window_service.h"

#include <QCoroSignal>

#include <cmath>

namespace tamrik {

namespace {

constexpr QLatin1StringView kArea{"[CustomerDisplay]"};

// Sends one "update"; a platform error tells the manager that its window is gone.
QCoro::Task<void> sendUpdate(QPointer<WindowService> windows, qint64 windowId, QString encoded,
                             std::function<void()> onPlatformError)
{
    // The service may have gone between the start of the push and this point; that does not count
    // as a platform error.
    if (!windows)
        co_return;
    bool platformError = false;
    try {
        QCoro::Task<void> call = windows->invokeMethod(windowId, QStringLiteral("update"), encoded);
        co_await std::move(call);
    } catch (const WindowServiceError &e) {
        logLine(kArea + QStringLiteral(" update failed: ") + QString::fromUtf8(e.what()));
        platformError = true;
    } catch (...) {
    }
    // Called after the catch blocks, so the manager's reset does not run inside exception
    // handling. Other exceptions leave the window held.
    if (platformError)
        onPlatformError();
}

} // namespace

CustomerDisplayWindowManager &CustomerDisplayWindowManager::instance()
{
    // Never destroyed: it lives as long as the process, like the controller it feeds.
    static auto *manager = new CustomerDisplayWindowManager(nullptr, nullptr);
    return *manager;
}

CustomerDisplayWindowManager::CustomerDisplayWindowManager(WindowService *windows, DisplayService *displays,
                                                           Durations durations, QObject *parent)
    : QObject(parent), _windows(windows), _displays(displays), _durations(durations)
{
    _debounce.setSingleShot(true);
    _debounce.setTimerType(Qt::PreciseTimer);
    connect(&_debounce, &QTimer::timeout, this, &CustomerDisplayWindowManager::_sendPending);
}

CustomerDisplayWindowManager::~CustomerDisplayWindowManager()
{
    // The callback captures this as a plain pointer, so it must be gone before the manager is.
    if (_attached)
        _attached->setOnSnapshot({});
}

void CustomerDisplayWindowManager::setServices(WindowService *windows, DisplayService *displays)
{
    _windows = windows;
    _displays = displays;
}

QCoro::Task<bool> CustomerDisplayWindowManager::hasSecondScreen()
{
    QCoro::Task<bool> test = _hasSecondScreen();
    const bool answer = co_await std::move(test);
    co_return answer;
}

// A missing service and a failed query both give an empty list, so callers need no error handling
// of their own.
QCoro::Task<QList<DisplayInfo>> CustomerDisplayWindowManager::displays()
{
    QPointer<DisplayService> displays = _displays;
    QList<DisplayInfo> all;
    try {
        if (displays)
            all = co_await displays->displays();
    } catch (...) {
        all.clear();
    }
    co_return all;
}

QCoro::Task<bool> CustomerDisplayWindowManager::_hasSecondScreen()
{
    QPointer<DisplayService> displays = _displays;
    if (!displays)
        co_return false;
    bool found = false;
    try {
        const QList<DisplayInfo> all = co_await displays->displays();
        // The service can disappear during the wait above and is tested again before its next use.
        if (!displays)
            co_return false;
        const DisplayInfo primary = co_await displays->primaryDisplay();
        for (const DisplayInfo &d : all) {
            // A display counts as second when its id differs from the primary's: ids 1 and 2 with
            // primary 1 give true, a lone display 1 gives false.
            if (d.id != primary.id)
                found = true;
        }
    } catch (...) {
        found = false;
    }
    co_return found;
}

QCoro::Task<void> CustomerDisplayWindowManager::open(CustomerDisplayController *controller, int displayIndex)
{
    QPointer<CustomerDisplayController> guard(controller);
    QPointer<CustomerDisplayWindowManager> self(this);
    // A loop and not a single test: several callers can wake from the same signal, and the first
    // to go on may set _opening again before the next one runs.
    while (_opening) {
        // The settings page and the automatic opening can both ask: never two windows.
        co_await qCoro(this, &CustomerDisplayWindowManager::openSettled);
        if (!self)
            co_return;
    }
    if (_windowId) {
        // The held id can be stale, because the display window can close itself with its keyboard
        // shortcut without telling the manager.
        const bool alive = co_await _desktopWindowAlive();
        if (!self)
            co_return;
        if (!alive)
            _resetDesktop();
    }
    if (isOpen()) {
        // The window already open stays where it is and displayIndex is not used. It gets the
        // controller's current state at once, without the debounce.
        if (guard) {
            _attach(guard);
            _push(guard->snapshot());
        }
        co_return;
    }
    _opening = true;
    // The exception is kept until _opening is cleared and openSettled is sent; thrown earlier, it
    // would leave waiting callers stuck.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> opening = _openNew(guard, displayIndex);
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _opening = false;
    emit openSettled();
    if (failure)
        std::rethrow_exception(failure);
}

// Returns quietly when there is no second screen, service or controller. An error from
// createWindow goes on to open, while a failed title, placement or show is swallowed and the
// window is kept.
QCoro::Task<void> CustomerDisplayWindowManager::_openNew(QPointer<CustomerDisplayController> guard, int displayIndex)
{
    QPointer<CustomerDisplayWindowManager> self(this);
    const bool second = co_await _hasSecondScreen();
    QPointer<WindowService> windows = _windows;
    if (!self || !second || !windows || !guard)
        co_return;

    const QString seed = guard->snapshot().seedArgument();
    QCoro::Task<qint64> creating = windows->createWindow(seed);
    const qint64 id = co_await std::move(creating);
    if (!self)
        co_return;
    // Stored before the remaining steps, so that a close during their waits finds the window.
    _windowId = id;

    try {
        const QString title = kWindowTitle.toString();
        QCoro::Task<void> titling = windows->setTitle(id, title);
        co_await std::move(titling);
    } catch (...) {
    }
    QCoro::Task<void> placing = _placeOnTargetDisplay(id, displayIndex);
    co_await std::move(placing);
    try {
        if (windows) {
            QCoro::Task<void> showing = windows->show(id);
            co_await std::move(showing);
        }
    } catch (...) {
    }
    // A close during the waits has cleared or replaced the id; attaching now would feed a window
    // that is no longer held.
    if (!self || !guard || _windowId != id)
        co_return;
    _attach(guard);
    co_await sleepFor(_durations.firstPush);
    // The seed was taken before the window existed, and changes made until _attach reached no
    // callback. This push brings the display up to date with them.
    if (self && guard && _windowId == id)
        _push(guard->snapshot());
}

// Scales position and size by the display's factor: (1920, 0) with 1280 x 720 at 1.5 becomes
// (2880, 0) with 1920 x 1080. A missing factor counts as 1, and a factor of zero or less leaves
// the values unscaled. Without a visible area the full size at (0, 0) is used.
QRect CustomerDisplayWindowManager::frameFor(const DisplayInfo &display)
{
    const QPoint position = display.visiblePosition.value_or(QPoint(0, 0));
    const QSize size = display.visibleSize.value_or(display.size);
    const double scale = display.scaleFactor.value_or(1.0);
    if (scale > 0 && scale != 1.0) {
        return QRect(int(std::lround(position.x() * scale)), int(std::lround(position.y() * scale)),
                     int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    }
    return QRect(position, size);
}

QCoro::Task<void> CustomerDisplayWindowManager::_placeOnTargetDisplay(qint64 windowId, int displayIndex)
{
    QPointer<WindowService> windows = _windows;
    QPointer<DisplayService> displays = _displays;
    // Copied before the first wait, like the two services, so the later steps need no field of a
    // manager that may be gone.
    const std::chrono::milliseconds settle = _durations.frameSettle;
    bool placed = false;
    try {
        if (windows && displays) {
            const QList<DisplayInfo> all = co_await displays->displays();
            const DisplayInfo primary = co_await displays->primaryDisplay();
            std::optional<DisplayInfo> target;
            // An index outside the list, such as -1, leaves the target empty. With ids 10 and 20
            // and primary 10, index 1 picks 20 directly; index 0 names the primary, so the search
            // below picks 20 as well.
            if (displayIndex >= 0 && displayIndex < all.size())
                target = all.at(displayIndex);
            if (!target || target->id == primary.id) {
                target.reset();
                for (const DisplayInfo &d : all) {
                    if (d.id != primary.id) {
                        target = d;
                        break;
                    }
                }
            }
            if (target && windows) {
                const QRect frame = frameFor(*target);
                QCoro::Task<void> first = windows->setFrame(windowId, frame);
                co_await std::move(first);
                co_await sleepFor(settle);
                if (windows) {
                    // Again once the window system has moved it: some apply the size of the old screen first.
                    QCoro::Task<void> second = windows->setFrame(windowId, frame);
                    co_await std::move(second);
                    // Set after the second call has succeeded, so an error in either one leads to
                    // the fallback.
                    placed = true;
                }
            }
        }
    } catch (...) {
        placed = false;
    }
    if (placed || !windows)
        co_return;
    // Reached when no other display was found or placing failed: a fixed size first, then centred,
    // so that the window still gets a usable frame.
    try {
        const QRect fallback(QPoint(0, 0), kFallbackSize);
        QCoro::Task<void> framing = windows->setFrame(windowId, fallback);
        co_await std::move(framing);
        QCoro::Task<void> centring = windows->center(windowId);
        co_await std::move(centring);
    } catch (...) {
    }
}

// One controller feeds the window at a time, so a previous one loses its callback. The controller
// must not be null; the callers test their guard first.
void CustomerDisplayWindowManager::_attach(CustomerDisplayController *controller)
{
    if (_attached && _attached != controller)
        _attached->setOnSnapshot({});
    _attached = controller;
    controller->setOnSnapshot([this](const DisplaySnapshot &snapshot) {
        // The newest snapshot replaces the waiting one and the timer starts over. With a debounce
        // of 50 ms, changes at 0, 30 and 60 ms give one update at about 110 ms, carrying the last
        // state.
        _pending = snapshot;
        _debounce.start(_durations.debounce);
    });
}

void CustomerDisplayWindowManager::_sendPending()
{
    if (!_pending)
        return;
    // Emptied as it is read, so the same snapshot is not sent a second time.
    const DisplaySnapshot snapshot = *std::exchange(_pending, std::nullopt);
    _push(snapshot);
}

void CustomerDisplayWindowManager::_push(const DisplaySnapshot &snapshot)
{
    if (!_windowId)
        return;
    const qint64 id = *_windowId;
    QPointer<CustomerDisplayWindowManager> self(this);
    // Encoded here, before the task starts, so the update carries the state of this moment. The
    // task runs detached and the caller does not wait for delivery.
    startDetached(sendUpdate(_windows, id, snapshot.encode(),
                             [self, id] {
                                 // Only when the window that failed is still the one we hold.
                                 if (self && self->_windowId == id)
                                     self->_resetDesktop();
                             }),
                  kArea);
}

// Forgets the window without closing it. The timer and the waiting snapshot go too, or a late
// update could reach a window opened afterwards.
void CustomerDisplayWindowManager::_resetDesktop()
{
    _debounce.stop();
    _pending.reset();
    if (_attached)
        _attached->setOnSnapshot({});
    _attached.clear();
    _windowId.reset();
}

QCoro::Task<void> CustomerDisplayWindowManager::close()
{
    // Id and service are copied because the reset below clears the id. Resetting before the wait
    // stops updates to the closing window at once.
    const std::optional<qint64> id = _windowId;
    QPointer<WindowService> windows = _windows;
    _resetDesktop();
    if (!id || !windows)
        co_return;
    try {
        QCoro::Task<void> closing = windows->close(*id);
        co_await std::move(closing);
    } catch (...) {
    }
}

QCoro::Task<bool> CustomerDisplayWindowManager::_desktopWindowAlive()
{
    if (!_windowId)
        co_return false;
    const qint64 id = *_windowId;
    QPointer<WindowService> windows = _windows;
    QPointer<CustomerDisplayWindowManager> self(this);
    bool alive = true;
    try {
        // Thrown to share the path of a failed query below.
        if (!windows)
            throw WindowServiceError("no window service");
        const QList<qint64> ids = co_await windows->windowIds();
        alive = ids.contains(id);
    } catch (...) {
        // When the service cannot answer, the manager's own record decides, so a passing error
        // does not lead to a second window.
        alive = self && self->isOpen();
    }
    co_return alive;
}

} // namespace tamrik
