#pragma once
// A start of the program while another one of the same user runs: it only brings that one's window to the
// front and ends with code 0, so two programs never work on the same store. While the other one is ending
// it waits for that end instead, and then runs. Shared by both runners.
#include "runner/common/shutdown_watch.h"

#include <chrono>
#include <string>

namespace tamrik {

// The first program may still be starting, its window not shown yet.
inline constexpr std::chrono::milliseconds kFirstWindowWait{5000};
// Once its shutdown is done, an ending program's process still has to go: under wine on two busy cores that
// took up to 3.8 s.
inline constexpr std::chrono::milliseconds kProcessEndRoom{5000};
// An ending program ends within its exit limit, then the hard end's wait for a file write, then its
// process's own end.
constexpr std::chrono::milliseconds earlierEndWait(std::chrono::milliseconds exitLimit,
                                                   std::chrono::milliseconds fileWriteLimit)
{
    return exitLimit + fileWriteLimit + kProcessEndRoom;
}
inline constexpr std::chrono::milliseconds kEarlierEndWait = earlierEndWait(kExitLimit, kFileWriteFinishLimit);

// What a later start found of the first one.
enum class StartTurn {
    BroughtToFront, // it runs: its window is in front now
    NotShown,       // it runs, but showed no window in time
    EarlierEnded,   // it was ending and has ended: this start runs
    StillEnding,    // it was ending and has not ended in time
};

// The later start's one log line.
std::string turnLine(StartTurn turn);

} // namespace tamrik
