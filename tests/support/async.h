#pragma once
// Test helpers for coroutine code: run a task to completion on the test's event loop.
#include <QCoroTask>

namespace tamrik::test {

template<typename T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<void> &&task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace tamrik::test
