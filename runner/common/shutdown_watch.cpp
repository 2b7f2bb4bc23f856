/*
 * Times the program's shutdown and forces its end when it takes too long. The first close or step
 * starts the clock and a watch thread, which sleeps until _done is set or the limit passes. Steps
 * are kept in the order they opened, so the thread can name those still open. _mutex guards the
 * state, and the callbacks run after it is released, so they may call back into the watch.
 */
#include "runner/common/shutdown_watch.h"

#include <algorithm>

namespace tamrik {
namespace {

ShutdownWatch *programWatch = nullptr;
const std::string kPrefix = "[shutdown] ";

} // namespace

ShutdownWatch::ShutdownWatch(Actions actions, std::chrono::milliseconds limit)
    : _actions(std::move(actions)), _limit(limit)
{
    // The first watch made stays the current one; a later one does not replace it.
    if (!programWatch)
        programWatch = this;
}

ShutdownWatch::~ShutdownWatch()
{
    {
        // Set under the lock, so the thread cannot miss it between testing _done and going to
        // sleep.
        const std::lock_guard lock(_mutex);
        _done = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
    if (programWatch == this)
        programWatch = nullptr;
}

ShutdownWatch *ShutdownWatch::current()
{
    return programWatch;
}

long long ShutdownWatch::msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void ShutdownWatch::log(const std::string &line) const
{
    if (_actions.log)
        _actions.log(kPrefix + line);
}

// Needs lock to be held, and returns with it held again.
void ShutdownWatch::startClock(std::unique_lock<std::mutex> &lock)
{
    if (_started || _done)
        return;
    // Set before the lock is released, so a second caller entering meanwhile returns above and no
    // second thread is made.
    _started = Clock::now();
    lock.unlock();
    _thread = std::thread([this] { watch(); });
    lock.lock();
}

void ShutdownWatch::closeArrived()
{
    {
        std::unique_lock lock(_mutex);
        if (_closeArrived)
            return;
        // Only the first close gets past this flag, so the ending is announced once.
        _closeArrived = true;
        startClock(lock);
    }
    log("the close reached the window");
    if (_actions.announceEnding)
        _actions.announceEnding();
}

bool ShutdownWatch::closing() const
{
    const std::lock_guard lock(_mutex);
    return _closeArrived;
}

void ShutdownWatch::begin(const std::string &step)
{
    {
        std::unique_lock lock(_mutex);
        startClock(lock);
        _open.emplace_back(step, Clock::now());
    }
    log(step + ": begins");
}

void ShutdownWatch::end(const std::string &step)
{
    long long took = 0;
    {
        const std::lock_guard lock(_mutex);
        // Searched from the newest, so with two open steps of one name the inner one ends first.
        const auto it =
            std::find_if(_open.rbegin(), _open.rend(), [&](const auto &open) { return open.first == step; });
        if (it == _open.rend())
            return;
        took = msSince(it->second);
        _lastEnded = step;
        // A reverse iterator's base() is one element further on; next() makes up for that, so the
        // step found is the one erased.
        _open.erase(std::next(it).base());
    }
    log(step + ": ended in " + std::to_string(took) + " ms");
}

void ShutdownWatch::leftBehind(const std::string &part, std::chrono::milliseconds limit)
{
    {
        const std::lock_guard lock(_mutex);
        _leftBehind = true;
    }
    log(part + " has not ended within " + std::to_string(limit.count()) + " ms: left behind");
}

bool ShutdownWatch::anythingLeftBehind() const
{
    const std::lock_guard lock(_mutex);
    return _leftBehind;
}

void ShutdownWatch::finish(int code)
{
    bool leftBehind = false;
    long long took = 0;
    {
        const std::lock_guard lock(_mutex);
        if (_done)
            return;
        // Whichever of finish() and the watch thread sets _done first decides the end; the other
        // then does nothing.
        _done = true;
        leftBehind = _leftBehind;
        took = _started ? msSince(*_started) : 0;
    }
    _wake.notify_all();
    log("ended in " + std::to_string(took) + " ms");
    if (leftBehind && _actions.hardEnd)
        _actions.hardEnd(code);
}

void ShutdownWatch::watch()
{
    std::unique_lock lock(_mutex);
    // True means _done was set in time. The deadline counts from _started, not from when this
    // thread first ran.
    if (_wake.wait_until(lock, *_started + _limit, [this] { return _done; }))
        return;
    std::string steps;
    // With "a" open and "b" begun inside it, the log says "in a > b".
    for (const auto &[name, since] : _open)
        steps += (steps.empty() ? "" : " > ") + name;
    const std::string where = !steps.empty()       ? "in " + steps
                              : _lastEnded.empty() ? std::string("before its first step")
                                                   : "after " + _lastEnded;
    _done = true;
    lock.unlock();
    log("the exit has not ended within " + std::to_string(_limit.count()) + " ms, " + where + ": ending the process");
    if (_actions.hardEnd)
        _actions.hardEnd(0);
}

ShutdownStep::ShutdownStep(std::string name) : _watch(ShutdownWatch::current()), _name(std::move(name))
{
    if (_watch)
        _watch->begin(_name);
}

ShutdownStep::~ShutdownStep()
{
    if (_watch)
        _watch->end(_name);
}

} // namespace tamrik
