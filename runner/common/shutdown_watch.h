#pragma once
// The program's end, watched, for both runners: a log line when the close reaches the window and when each
// step of the shutdown begins and ends, with its time, and a watch thread that bounds the whole exit. Past
// its limit the watch names the steps still open and calls the runner's hard end, which stops the file
// writes and ends the process. Made by the runner's entry before its window; the parts that shut down
// reach it through current() and ShutdownStep.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tamrik {

// From the close's arrival to the process's end: well inside the ten seconds a cashier waits, with room
// for the two seconds wine takes to hide each window (the main one and the customer display).
inline constexpr std::chrono::milliseconds kExitLimit{6000};
// The step from the loop's end being asked for to its end, in both runners.
inline constexpr char kMessageLoopStep[] = "message loop";
// How long a hard end waits for a file write in progress: a write of the store takes milliseconds.
inline constexpr std::chrono::milliseconds kFileWriteFinishLimit{2000};

class ShutdownWatch
{
public:
    using Clock = std::chrono::steady_clock;

    struct Actions {
        std::function<void(const std::string &line)> log;
        // Stops the file writes and ends the process with the code; past the limit on the watch thread with
        // code 0, and from finish() when a part was left behind.
        std::function<void(int code)> hardEnd;
        // When the close arrives, so that a later start waits for this program's end.
        std::function<void()> announceEnding;
    };

    explicit ShutdownWatch(Actions actions, std::chrono::milliseconds limit = kExitLimit);
    ~ShutdownWatch();
    ShutdownWatch(const ShutdownWatch &) = delete;
    ShutdownWatch &operator=(const ShutdownWatch &) = delete;

    // The program's watch, or null where none was made.
    static ShutdownWatch *current();

    // The close has reached the window: logged once, and the exit's clock starts.
    void closeArrived();
    bool closing() const;
    // Steps may nest; the clock starts with the first one when no close came (a start that failed).
    void begin(const std::string &step);
    void end(const std::string &step);
    // A part that has not ended within its own limit and is left running.
    void leftBehind(const std::string &part, std::chrono::milliseconds limit);
    bool anythingLeftBehind() const;
    // The shutdown is done: its time is logged and the watch stops. When a part was left behind the hard
    // end follows with code, since the static destructors could wait for that part.
    void finish(int code);

private:
    void startClock(std::unique_lock<std::mutex> &lock);
    void watch();
    void log(const std::string &line) const;
    static long long msSince(Clock::time_point start);

    Actions _actions;
    std::chrono::milliseconds _limit;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::optional<Clock::time_point> _started;
    std::vector<std::pair<std::string, Clock::time_point>> _open;
    std::string _lastEnded;
    bool _closeArrived = false;
    bool _leftBehind = false;
    bool _done = false;
    std::thread _thread;
};

// One step of the program's shutdown on its watch, from construction to destruction; nothing without a watch.
class ShutdownStep
{
public:
    explicit ShutdownStep(std::string name);
    ~ShutdownStep();
    ShutdownStep(const ShutdownStep &) = delete;
    ShutdownStep &operator=(const ShutdownStep &) = delete;

private:
    ShutdownWatch *_watch;
    std::string _name;
};

// Destroys part, when there is one, as a step of the program's shutdown.
template <typename Part> void endStep(const std::string &name, std::unique_ptr<Part> &part)
{
    if (!part)
        return;
    const ShutdownStep step(name);
    part.reset();
}

} // namespace tamrik
