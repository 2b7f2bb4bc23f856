#pragma once
// The program's own limits with a second of them made this long, so a slow office's pace can be told in the
// program's seconds without waiting them.
#include "core/api_client.h"

namespace tamrik::test {

// A time in the program's seconds, with a second made this long.
inline std::chrono::milliseconds scaledTime(std::chrono::milliseconds second, std::chrono::milliseconds programTime)
{
    return second * programTime.count() / 1000;
}

inline ApiTimeouts scaledLimits(std::chrono::milliseconds second)
{
    const auto scaled = [second](std::chrono::milliseconds limit) { return scaledTime(second, limit); };
    return {scaled(kApiTimeouts.connect), scaled(kApiTimeouts.send), scaled(kApiTimeouts.receive),
            scaled(kApiTimeouts.total), scaled(kApiTimeouts.getStall)};
}

} // namespace tamrik::test
