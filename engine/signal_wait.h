#pragma once
// An awaitable that resumes its coroutine once: on the first of the signals it listens to, when one of
// their senders is destroyed, or when its time-out runs out. Coroutines keep it as a named local and
// co_await that.
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <utility>
#include <vector>

namespace tamrik {

class SignalWait
{
public:
    enum class Outcome { Pending, Signalled, SenderDestroyed, TimedOut };

    // A negative time-out waits without limit.
    explicit SignalWait(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));
    SignalWait(const SignalWait &) = delete;
    SignalWait &operator=(const SignalWait &) = delete;
    ~SignalWait();

    // Also wakes when `sender` is destroyed; a null sender counts as already destroyed.
    template <typename Sender, typename Signal> SignalWait &on(const Sender *sender, Signal signal)
    {
        if (!sender) {
            wake(Outcome::SenderDestroyed);
            return *this;
        }
        _connections.push_back(QObject::connect(sender, signal, &_timer, [this] { wake(Outcome::Signalled); }));
        _connections.push_back(
            QObject::connect(sender, &QObject::destroyed, &_timer, [this] { wake(Outcome::SenderDestroyed); }));
        return *this;
    }

    // Settles the wait as signalled now, for a condition that already holds.
    void settle() { wake(Outcome::Signalled); }
    Outcome outcome() const { return _outcome; }

    // g++ 12 copies an awaiter named in a co_await; this one is a pointer, so a copy is harmless.
    struct Awaiter {
        SignalWait *wait;
        bool await_ready() const noexcept { return wait->_outcome != Outcome::Pending; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { wait->_waiting = waiting; }
        Outcome await_resume() const noexcept { return wait->_outcome; }
    };
    Awaiter operator co_await() &noexcept { return Awaiter{this}; }

private:
    void wake(Outcome outcome);

    // Receiver of every connection, so none outlives the wait.
    QTimer _timer;
    std::vector<QMetaObject::Connection> _connections;
    std::coroutine_handle<> _waiting;
    Outcome _outcome = Outcome::Pending;
};

} // namespace tamrik
