#pragma once
// The durable file writes in progress, so that the program's end never cuts one short: each write of a
// file that must not be lost runs inside a FileWrite, and the runner's hard end stops new writes and waits
// for those running before it ends the process.
#include <chrono>

namespace tamrik {

class FileWrite
{
public:
    FileWrite();
    ~FileWrite();
    FileWrite(const FileWrite &) = delete;
    FileWrite &operator=(const FileWrite &) = delete;

    // False once the writes have been stopped: the write must not begin.
    bool allowed() const { return _allowed; }

private:
    bool _allowed;
};

// Stops new writes and waits up to limit for those in progress; true when none is left.
bool stopFileWrites(std::chrono::milliseconds limit);

} // namespace tamrik
