#pragma once
// Like test::await, but a task that fails rethrows its exception here. QCoro::waitFor alone never
// returns when the awaited task throws, so tests of failing operations use this one.
#include <QCoroTask>

#include <exception>
#include <optional>

namespace tamrik::test {

namespace detail {
template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T> &value, std::exception_ptr &error)
{
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
}
inline QCoro::Task<void> capture(QCoro::Task<void> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace detail

template <typename T> T awaitThrowing(QCoro::Task<T> &&task)
{
    std::optional<T> value;
    std::exception_ptr error;
    QCoro::waitFor(detail::capture<T>(std::move(task), value, error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void awaitThrowing(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

} // namespace tamrik::test
