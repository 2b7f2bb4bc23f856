#pragma once
// The verdicts of a test program that runs outside GoogleTest (it needs its own event loop or QApplication):
// one line per check on stdout, and the exit code 1 when any failed.
#include <cstdio>

namespace tamrik::test {

class Checks
{
public:
    void expect(const char *what, bool ok)
    {
        std::printf("%s: %s\n", what, ok ? "ok" : "FAILED");
        std::fflush(stdout);
        _failed = _failed || !ok;
    }
    int exitCode() const { return _failed ? 1 : 0; }

private:
    bool _failed = false;
};

} // namespace tamrik::test
