/*
 * Suspends the calling coroutine on a precise single-shot Qt timer whose callback resumes it, so
 * the thread needs a running event loop for the wait to end.
 */
#include "core/precise_sleep.h"

#include <QTimer>

#include <coroutine>

namespace tamrik {

namespace {

struct PreciseWait {
    std::chrono::milliseconds duration;
    // Zero and negative durations never suspend: the coroutine runs straight on without a timer.
    bool await_ready() const noexcept { return duration.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QTimer::singleShot(duration, Qt::PreciseTimer, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<void> sleepPrecisely(std::chrono::milliseconds duration)
{
    co_await PreciseWait{duration};
}

} // namespace tamrik
