// The shutdown's log and bound: the lines a whole exit writes, and a hang past the limit ended through the
// hard end, named by the steps it was in.
#include "runner/common/shutdown_watch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// What a watch did: its log lines and the hard end's code, if it came.
struct Record {
    // The watch can call the actions from another thread while the test waits, so lines and
    // hardEnd are written under this lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::optional<int> hardEnd;
    int announced = 0;

    // The callbacks capture this record by address, so it must outlive the watch. The tests
    // therefore declare the record first, and destruction in reverse order ends the watch before
    // it.
    ShutdownWatch::Actions actions()
    {
        return {[this](const std::string &line) {
                    const std::lock_guard lock(mutex);
                    lines.push_back(line);
                },
                [this](int code) {
                    const std::lock_guard lock(mutex);
                    hardEnd = code;
                    changed.notify_all();
                },
                [this] { ++announced; }};
    }
    // Bounded: a watch that never ends the exit fails the test instead of holding it.
    bool waitForHardEnd()
    {
        std::unique_lock lock(mutex);
        // The predicate also catches a hard end that came before the wait began, whose
        // notification nobody heard. After 10 s without one the result is false.
        return changed.wait_for(lock, 10s, [this] { return hardEnd.has_value(); });
    }
    std::vector<std::string> linesWithoutTimes()
    {
        const std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (std::string line : lines) {
            // Durations differ from run to run, so "engine: ended in 3 ms" becomes "engine: ended
            // in _ ms". A line such as "in message loop: ending the process" also holds " in " but
            // does not end with " ms", so it stays whole.
            const auto in = line.rfind(" in ");
            if (in != std::string::npos && line.ends_with(" ms"))
                line = line.substr(0, in) + " in _ ms";
            out.push_back(line);
        }
        return out;
    }
};

TEST(ShutdownWatchTest, AnExitThatEndsLogsTheCloseAndEachStepAndNeedsNoHardEnd)
{
    Record record;
    {
        ShutdownWatch watch(record.actions(), 10s);
        ASSERT_EQ(ShutdownWatch::current(), &watch);
        EXPECT_FALSE(watch.closing());
        watch.closeArrived();
        watch.closeArrived(); // a second close is the same exit
        EXPECT_TRUE(watch.closing());
        {
            // The steps are given no watch, yet their lines must land in this record. Their
            // destructors run in reverse order, so "app view" ends before "engine".
            const ShutdownStep engine("engine");
            const ShutdownStep view("app view");
        }
        watch.begin("message loop");
        watch.end("message loop");
        // Ending a step that was not begun must add no line; the full list below would show it.
        watch.end("never begun");
        watch.finish(0);
    }
    EXPECT_EQ(ShutdownWatch::current(), nullptr);
    EXPECT_EQ(record.linesWithoutTimes(), (std::vector<std::string>{
                                              "[shutdown] the close reached the window",
                                              "[shutdown] engine: begins",
                                              "[shutdown] app view: begins",
                                              "[shutdown] app view: ended in _ ms",
                                              "[shutdown] engine: ended in _ ms",
                                              "[shutdown] message loop: begins",
                                              "[shutdown] message loop: ended in _ ms",
                                              "[shutdown] ended in _ ms",
                                          }));
    // Two closes were reported, but the announcement must come once.
    EXPECT_EQ(record.announced, 1);
    EXPECT_FALSE(record.hardEnd);
}

TEST(ShutdownWatchTest, APartLeftBehindEndsTheProcessHardWithTheExitsCode)
{
    Record record;
    ShutdownWatch watch(record.actions(), 10s);
    watch.closeArrived();
    watch.leftBehind("connectivity thread", 1000ms);
    EXPECT_TRUE(watch.anythingLeftBehind());
    // Nothing hangs here: the part left behind is what makes finish call the hard end, with the
    // exit's own code 3.
    watch.finish(3);
    EXPECT_EQ(record.hardEnd, 3);
    // Index 0 is the line of the close, so the part's line is the second.
    EXPECT_EQ(record.linesWithoutTimes().at(1),
              "[shutdown] connectivity thread has not ended within 1000 ms: left behind");
}

TEST(ShutdownWatchTest, AnExitPastItsLimitIsEndedHardNamingWhereItHung)
{
    struct Case {
        std::vector<std::string> ended, open;
        std::string where;
    };
    // Open steps are named from outer to inner, joined with " > ". With none open the last ended
    // step is named, and with no step at all the text says so.
    const std::vector<Case> cases{
        {{}, {"engine", "plugin connectivity"}, "in engine > plugin connectivity"},
        {{"engine"}, {"message loop"}, "in message loop"},
        {{"engine", "message loop"}, {}, "after message loop"},
        {{}, {}, "before its first step"},
    };
    for (const Case &c : cases) {
        Record record;
        {
            ShutdownWatch watch(record.actions(), 50ms);
            watch.closeArrived();
            for (const std::string &step : c.ended) {
                watch.begin(step);
                watch.end(step);
            }
            for (const std::string &step : c.open)
                watch.begin(step);
            ASSERT_TRUE(record.waitForHardEnd()) << c.where;
            // The list's last line is checked below, so finish must not add an "ended" line after
            // the hard end.
            watch.finish(0); // the hung step ending late changes nothing
        }
        EXPECT_EQ(record.hardEnd, 0);
        const std::vector<std::string> lines = record.linesWithoutTimes();
        EXPECT_EQ(lines.back(), "[shutdown] the exit has not ended within 50 ms, " + c.where + ": ending the process");
    }
}

TEST(ShutdownWatchTest, AStartThatFailsStartsTheClockWithItsFirstStep)
{
    Record record;
    ShutdownWatch watch(record.actions(), 50ms);
    // No close is reported here, so begin alone has to start the 50 ms limit, and nothing is
    // announced.
    watch.begin("engine");
    ASSERT_TRUE(record.waitForHardEnd());
    EXPECT_EQ(record.announced, 0);
}

} // namespace
} // namespace tamrik
