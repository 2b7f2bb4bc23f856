#pragma once
// Starts asynchronous work that nobody awaits ("started without waiting"). A failure is never lost:
// it is logged as the area prefix, a blank and the error text ("[uncaught] boom" by default).
#include <QCoroTask>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

namespace tamrik {

inline constexpr QLatin1StringView kUncaughtPrefix{"[uncaught]"};

// The text of a caught exception: what() for std::exception, a fixed text otherwise.
QString exceptionText(const std::exception_ptr &error);
// Logs "<area> <text of error>".
void logDetachedFailure(const QString &area, const std::exception_ptr &error);

namespace detail {
QCoro::Task<void> watchDetached(QCoro::Task<void> task, QString area);

template <typename F> QCoro::Task<void> runDetached(F fn, QString area)
{
    // fn lives in this frame until its task ends, so a capturing lambda coroutine keeps its captures.
    try {
        co_await fn();
    } catch (...) {
        logDetachedFailure(area, std::current_exception());
    }
}
} // namespace detail

// The task has already started (QCoro tasks start eagerly); this watches it to the end.
inline void startDetached(QCoro::Task<void> &&task, const QString &area = kUncaughtPrefix)
{
    detail::watchDetached(std::move(task), area);
}

// Calls fn() and watches the task it returns. Prefer this for lambdas with captures: a lambda
// coroutine's captures die with the lambda object, and here the lambda outlives its task.
template <typename F>
requires std::is_invocable_r_v<QCoro::Task<void>, F>
void startDetached(F &&fn, const QString &area = kUncaughtPrefix)
{
    detail::runDetached<std::decay_t<F>>(std::forward<F>(fn), area);
}

} // namespace tamrik
