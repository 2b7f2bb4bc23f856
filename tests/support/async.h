#pragma once
// Test helpers for coroutine code: run a task to completion on the test's event loop. An exception that
// ends the task is rethrown to the test (QCoro::waitFor alone would never return then).
//
// The loop runs out of line, in async.cpp: g++ 12 at -O2 inlines QCoro::waitFor's coroutine into the
// inline function that waits (a fixture's helper), puts the coroutine's frame functions into that
// function's COMDAT group and refers to them from outside it, so a release link that keeps the helper
// of another file fails on a discarded section. Only a coroutine that is never inlined stays here.
#include <QCoroTask>

#include <optional>

namespace tamrik::test {

void await(QCoro::Task<void> &&task);

namespace awaitdetail {
template <typename T> [[gnu::noinline]] QCoro::Task<void> keepResult(QCoro::Task<T> task, std::optional<T> &result)
{
    result.emplace(co_await std::move(task));
}
} // namespace awaitdetail

template <typename T> T await(QCoro::Task<T> &&task)
{
    std::optional<T> result;
    await(awaitdetail::keepResult(std::move(task), result));
    return std::move(*result);
}

} // namespace tamrik::test
