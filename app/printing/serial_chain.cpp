#include "printing/serial_chain.h"

#include <QCoroSignal>

namespace tamrik {

QCoro::Task<bool> SerialChain::enqueue(Job job)
{
    auto slot = std::make_shared<JobSlot>();
    _queue.push_back({std::move(job), slot});
    if (!_running)
        _drain();
    if (!slot->finished)
        co_await qCoro(slot.get(), &JobSlot::done);
    if (slot->error)
        std::rethrow_exception(slot->error);
    co_return slot->value;
}

QCoro::Task<> SerialChain::_drain()
{
    // One loop rather than each job starting the next: jobs that complete at once do not nest.
    _running = true;
    while (!_queue.empty()) {
        Entry entry = std::move(_queue.front());
        _queue.pop_front();
        try {
            QCoro::Task<bool> run = entry.job();
            entry.slot->value = co_await run;
        } catch (...) {
            entry.slot->error = std::current_exception();
        }
        entry.slot->finish();
    }
    _running = false;
}

} // namespace tamrik
