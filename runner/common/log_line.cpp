#include "runner/common/log_line.h"

#include <cstdio>
#include <string>

namespace tamrik {

void writeLogLine(std::string_view line)
{
    // A text of several lines would break "one line per entry" readers: keep it whole.
    std::string single;
    single.reserve(line.size() + 1);
    for (const char c : line) {
        if (c == '\n')
            single += "\\n";
        else
            single += c;
    }
    single += '\n';
    // One call: the C library locks the stream for it.
    std::fwrite(single.data(), 1, single.size(), stderr);
    std::fflush(stderr);
}

} // namespace tamrik
