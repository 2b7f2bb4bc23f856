/*
 * Runs a void task to its end on the event loop: captureOutcome stores an exception so that the
 * wait finishes normally, then await rethrows it.
 */
#include "support/async.h"

#include <exception>

namespace tamrik::test {

namespace {

QCoro::Task<bool> captureOutcome(QCoro::Task<void> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}

} // namespace

void await(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    QCoro::waitFor(captureOutcome(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

} // namespace tamrik::test
