/*
 * Joins a countdown of finished loads and a single-shot timer into one finished signal, sent by
 * whichever comes first.
 */
#include "startup/preload.h"

namespace tamrik::detail {

PreloadBarrier::PreloadBarrier(int count, std::chrono::milliseconds deadline) : _remaining(count)
{
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] { report(true); });
    if (count == 0)
        report(false);
    else
        _deadline.start(deadline);
}

void PreloadBarrier::finishOne()
{
    if (--_remaining == 0)
        report(false);
}

void PreloadBarrier::report(bool timedOut)
{
    // A load that ends after the deadline still counts down, perhaps to zero, and must not emit a
    // second time.
    if (_reported)
        return;
    _reported = true;
    _timedOut = timedOut;
    _deadline.stop();
    emit finished(timedOut);
}

} // namespace tamrik::detail
