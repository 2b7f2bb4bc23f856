#pragma once
// The Win32 runner's logging function, free of Qt: the same single lines on standard error as the engine's
// logLine, each written whole, so that lines from the shutdown's watch thread never mix with others.
#include <string_view>

namespace tamrik {

void writeLogLine(std::string_view line);

} // namespace tamrik
