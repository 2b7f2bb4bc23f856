#pragma once
// Test helpers for coroutine code: run a task to completion on the test's event loop. A failure of the
// task is thrown again here, so EXPECT_THROW(await(task), X) works (QCoro::waitFor would wait forever).
#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace tamrik::test {

template <typename T> T await(QCoro::Task<T> &&task)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<void> running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<void> running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

} // namespace tamrik::test
