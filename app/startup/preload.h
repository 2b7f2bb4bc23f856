#pragma once
// Runs start-up loads side by side under one deadline. A failed load fails the whole wait only after every
// load has finished; a load that hangs fails it when the deadline passes (StartupTimeout).
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace tamrik {

class StartupTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

template <typename T> using PreloadValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

namespace detail {

// Counts finished loads; reports once, either when all have finished or when the deadline passed.
class PreloadBarrier : public QObject
{
    Q_OBJECT
public:
    PreloadBarrier(int count, std::chrono::milliseconds deadline);
    void finishOne();
    bool reported() const { return _reported; }
    bool timedOut() const { return _timedOut; }

signals:
    void finished(bool timedOut);

private:
    void report(bool timedOut);
    int _remaining;
    bool _reported = false;
    bool _timedOut = false;
    QTimer _deadline;
};

template <typename T> struct PreloadSlot {
    std::optional<PreloadValue<T>> value;
    std::exception_ptr error;
};

template <typename... Ts> struct PreloadState {
    PreloadState(std::chrono::milliseconds deadline) : barrier(int(sizeof...(Ts)), deadline) {}
    std::tuple<PreloadSlot<Ts>...> results;
    PreloadBarrier barrier;
};

template <std::size_t I, typename T, typename State>
QCoro::Task<void> watchPreload(QCoro::Task<T> task, std::shared_ptr<State> state)
{
    auto &slot = std::get<I>(state->results);
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            slot.value.emplace();
        } else {
            slot.value.emplace(co_await std::move(task));
        }
    } catch (...) {
        slot.error = std::current_exception();
    }
    state->barrier.finishOne();
}

template <typename State, std::size_t... I> void rethrowFirstError(State &state, std::index_sequence<I...>)
{
    std::exception_ptr first;
    ((first = first ? first : std::get<I>(state.results).error), ...);
    if (first)
        std::rethrow_exception(first);
}

} // namespace detail

template <typename... Ts>
QCoro::Task<std::tuple<PreloadValue<Ts>...>> loadAllWithin(std::chrono::milliseconds deadline, QCoro::Task<Ts>... tasks)
{
    using State = detail::PreloadState<Ts...>;
    auto state = std::make_shared<State>(deadline);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        // Detached watchers: a hanging load keeps its watcher (and the shared state) alive, nothing else.
        (detail::watchPreload<I, Ts>(std::move(tasks), state), ...);
    }
    (std::index_sequence_for<Ts...>{});
    if (!state->barrier.reported())
        co_await qCoro(&state->barrier, &detail::PreloadBarrier::finished);
    if (state->barrier.timedOut())
        throw StartupTimeout("start-up loads did not finish within " + std::to_string(deadline.count()) + " ms");
    detail::rethrowFirstError(*state, std::index_sequence_for<Ts...>{});
    co_return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::tuple<PreloadValue<Ts>...>(std::move(*std::get<I>(state->results).value)...);
    }
    (std::index_sequence_for<Ts...>{});
}

} // namespace tamrik
