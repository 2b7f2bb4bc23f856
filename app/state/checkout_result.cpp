/*
 * Runs a print task to its end whether or not anyone waits, and keeps the outcome in a notifier
 * shared by the task and the handle, so the result can be asked for before or after printing ends.
 */
#include "state/checkout_result.h"

#include "core/detached_task.h"

#include <QCoroSignal>

namespace tamrik {

PrintJob::PrintJob(QCoro::Task<bool> &&task) : _state(std::make_shared<detail::PrintJobNotifier>())
{
    startDetached(
        [state = _state, job = std::move(task)]() mutable -> QCoro::Task<void> {
            bool printed = false;
            try {
                printed = co_await std::move(job);
            } catch (...) {
                printed = false; // printing never raises to the caller
            }
            // Set before done() is emitted, because a woken waiter reads the value straight away.
            state->value = printed;
            emit state->done();
        },
        QStringLiteral("[PRINT]"));
}

bool PrintJob::isDone() const
{
    return _state && _state->value.has_value();
}

QCoro::Task<bool> PrintJob::result()
{
    const std::shared_ptr<detail::PrintJobNotifier> state = _state;
    if (!state)
        co_return false;
    if (!state->value)
        co_await qCoro(state.get(), &detail::PrintJobNotifier::done);
    co_return state->value.value_or(false);
}

} // namespace tamrik
