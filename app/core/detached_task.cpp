/*
 * Turns a caught exception into text and a log line, and awaits detached tasks so that their
 * exceptions end in that log.
 */
#include "core/detached_task.h"

#include "engine/log.h"

namespace tamrik {

QString exceptionText(const std::exception_ptr &error)
{
    // Rethrowing is the way to reach the type behind an exception_ptr; error must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void logDetachedFailure(const QString &area, const std::exception_ptr &error)
{
    logLine(area + QLatin1Char(' ') + exceptionText(error));
}

namespace detail {
// Both parameters are taken by value, so they live in the coroutine frame after the caller has
// returned.
QCoro::Task<void> watchDetached(QCoro::Task<void> task, QString area)
{
    try {
        co_await task;
    } catch (...) {
        logDetachedFailure(area, std::current_exception());
    }
}
} // namespace detail

} // namespace tamrik
