#pragma once
// Test helpers for coroutine code: run a task to completion on the test's event loop. An exception that
// ends the task is rethrown to the test (QCoro::waitFor alone would never return then).
#include <QCoroTask>

#include <exception>
#include <optional>

namespace tamrik::test {

namespace awaitdetail {
template<typename T> QCoro::Task<std::optional<T>> captureOutcome(QCoro::Task<T> task, std::exception_ptr &error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<bool> captureOutcome(QCoro::Task<void> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}
} // namespace awaitdetail

template<typename T> T await(QCoro::Task<T> &&task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(awaitdetail::captureOutcome(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
inline void await(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    QCoro::waitFor(awaitdetail::captureOutcome(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

} // namespace tamrik::test
