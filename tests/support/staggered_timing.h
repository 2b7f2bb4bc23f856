#pragma once
// Whether a timed wait is precise, without waiting seconds. Qt's coarse timers move an expiry by up to 5 %
// of the interval towards a round mark of the clock (every 100 ms for a 300 ms interval), early as often
// as late, by where they start. Runs of the same wait started at phases spread over more than one mark
// therefore show a coarse timer by one ending early; a precise one never does.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace tamrik::test {

inline constexpr std::chrono::milliseconds kProbeDuration{300};
inline constexpr int kStaggeredRuns = 12;
inline constexpr std::chrono::milliseconds kStagger{9}; // 12 runs cover 108 ms of phases

inline std::chrono::steady_clock::time_point steadyNow()
{
    return std::chrono::steady_clock::now();
}

// Runs the event loop without sleeping (a check as soon as anything happened) until pred() holds.
inline bool spinUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Calls start(run) for each run, kStagger after the one before, with the event loop running between.
inline void startStaggered(const std::function<void(int run)> &start)
{
    const auto first = steadyNow();
    for (int run = 0; run < kStaggeredRuns; ++run) {
        spinUntil([&] { return steadyNow() - first >= run * kStagger; }, kStagger * (kStaggeredRuns + 1));
        start(run);
    }
}

// The shortest of the measured spans, in milliseconds.
inline double shortestMs(const std::vector<std::chrono::steady_clock::duration> &spans)
{
    double shortest = 1e12;
    for (const auto span : spans)
        shortest = std::min(shortest, std::chrono::duration<double, std::milli>(span).count());
    return shortest;
}

} // namespace tamrik::test
