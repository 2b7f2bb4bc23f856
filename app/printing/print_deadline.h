#pragma once
// Waiting for a print job at most a given time. The job is not cancelled when the time is up: it runs
// on, and its late result is dropped. The timer stops as soon as the job ends.
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tamrik {

class PrintTimeout : public std::runtime_error
{
public:
    explicit PrintTimeout(std::chrono::milliseconds limit);
};

class Deadline : public QObject
{
    Q_OBJECT
public:
    explicit Deadline(std::chrono::milliseconds limit);
    bool settled() const { return _settled; }
    bool timedOut() const { return _timedOut; }
    std::chrono::milliseconds limit() const { return _limit; }
    bool timerActive() const { return _timer.isActive(); }
    // First call wins; stops the timer.
    void settle();
    // Deadlines whose timer still runs, process-wide (tests check that finished jobs leave none).
    static int running() { return _running; }

signals:
    void done();

private:
    QTimer _timer;
    std::chrono::milliseconds _limit;
    bool _settled = false;
    bool _timedOut = false;
    static inline int _running = 0;
};

namespace detail {

template <typename T> struct DeadlineState {
    explicit DeadlineState(std::chrono::milliseconds limit) : deadline(limit) {}
    Deadline deadline;
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<> feedDeadline(QCoro::Task<T> task, std::shared_ptr<DeadlineState<T>> state)
{
    try {
        T value = co_await task;
        if (!state->deadline.settled()) {
            state->value = std::move(value);
            state->deadline.settle();
        }
    } catch (...) {
        if (!state->deadline.settled()) {
            state->error = std::current_exception();
            state->deadline.settle();
        }
    }
}

} // namespace detail

// The job's value, its failure rethrown, or PrintTimeout once the limit has passed.
template <typename T> QCoro::Task<T> withinDeadline(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<detail::DeadlineState<T>>(limit);
    detail::feedDeadline(std::move(task), state); // runs on by itself when we stop waiting
    if (!state->deadline.settled())
        co_await qCoro(&state->deadline, &Deadline::done);
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->value)
        throw PrintTimeout(limit);
    co_return std::move(*state->value);
}

} // namespace tamrik
