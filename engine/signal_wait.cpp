#include "engine/signal_wait.h"

namespace tamrik {

SignalWait::SignalWait(std::chrono::milliseconds timeout)
{
    if (timeout.count() < 0)
        return;
    _timer.setSingleShot(true);
    // Waits the customer sees (the paid moment, the first push to the display) must not drift by Qt's
    // coarse 5 %.
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { wake(Outcome::TimedOut); });
    _timer.start(timeout);
}

SignalWait::~SignalWait()
{
    for (const QMetaObject::Connection &connection : _connections)
        QObject::disconnect(connection);
}

void SignalWait::wake(Outcome outcome)
{
    if (_outcome != Outcome::Pending)
        return;
    _outcome = outcome;
    _timer.stop();
    for (const QMetaObject::Connection &connection : _connections)
        QObject::disconnect(connection);
    _connections.clear();
    // Last: the coroutine may destroy this wait before resume() returns.
    if (const std::coroutine_handle<> waiting = std::exchange(_waiting, {}))
        waiting.resume();
}

} // namespace tamrik
