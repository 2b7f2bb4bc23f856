#pragma once
// A start of the program while another one of the same user runs: it only brings that one's window to the
// front and ends with code 0, so two programs never work on the same store. Shared by both runners.
#include <chrono>
#include <string>

namespace tamrik {

// The first program may still be starting, its window not shown yet.
inline constexpr std::chrono::milliseconds kFirstWindowWait{5000};

// The second start's one log line.
std::string secondStartLine(bool broughtToFront);

} // namespace tamrik
