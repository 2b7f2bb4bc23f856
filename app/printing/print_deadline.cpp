/*
 * Settles once, on a call to settle() or when the timer fires, and tells waiters through done().
 */
#include "printing/print_deadline.h"

#include <string>

namespace tamrik {

PrintTimeout::PrintTimeout(std::chrono::milliseconds limit)
    : std::runtime_error("TimeoutException after " + std::to_string(limit.count()) + " ms")
{
}

Deadline::Deadline(std::chrono::milliseconds limit) : _limit(limit)
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // Set before settle(), whose done() can resume a waiter that looks at this flag.
        _timedOut = true;
        settle();
    });
    _timer.start(limit);
    ++_running;
}

void Deadline::settle()
{
    if (_settled)
        return;
    _settled = true;
    _timer.stop();
    --_running;
    emit done();
}

} // namespace tamrik
