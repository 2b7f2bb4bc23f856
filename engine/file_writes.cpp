/*
 * Counts the running writes under one mutex and refuses new ones once stopped is set. Nothing
 * resets stopped, so the refusal is final.
 */
#include "engine/file_writes.h"

#include <condition_variable>
#include <mutex>

namespace tamrik {
namespace {

struct Writes {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    bool stopped = false;
};

Writes &writes()
{
    static Writes instance;
    return instance;
}

} // namespace

FileWrite::FileWrite()
{
    Writes &w = writes();
    const std::lock_guard lock(w.mutex);
    // Checked and counted under one lock: a write is either refused or seen by stopFileWrites().
    _allowed = !w.stopped;
    if (_allowed)
        ++w.running;
}

FileWrite::~FileWrite()
{
    // A refused write was not counted, so it must not count down.
    if (!_allowed)
        return;
    Writes &w = writes();
    {
        const std::lock_guard lock(w.mutex);
        --w.running;
    }
    w.ended.notify_all();
}

bool stopFileWrites(std::chrono::milliseconds limit)
{
    Writes &w = writes();
    std::unique_lock lock(w.mutex);
    w.stopped = true;
    // The wait releases the mutex, so that ending writes can count down.
    return w.ended.wait_for(lock, limit, [&w] { return w.running == 0; });
}

} // namespace tamrik
