#pragma once
// What the main window does with a print outcome posted back by a worker (WM_APP + 42).
#include <cstdint>

namespace tamrik {

inline constexpr unsigned printOutcomeMessage = 0x8000 + 42; // WM_APP + 42

enum class PrintOutcomeAction {
    Ignore,              // no pending reply came with the message
    ReleaseWithoutReply, // the window is being destroyed, or the engine is gone
    ReplySuccess,
    ReplyFailed,
};

// hasReply: lparam carries a pending reply; wparam is 1 when the job printed, 0 when it failed.
PrintOutcomeAction printOutcomeAction(bool hasReply, bool destroyed, bool hasController, std::uintptr_t wparam);

} // namespace tamrik
