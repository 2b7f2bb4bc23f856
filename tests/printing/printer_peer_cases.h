#pragma once
// The printers that do not take a whole job, and the one that takes it slowly: what each does with the
// first connection, whether the job counts as printed, and what the failure's log line says.
#include "scripted_printer.h"

#include <chrono>
#include <ostream>
#include <vector>

namespace tamrik::test {

struct PrinterPeerCase {
    const char *name;
    // Bytes of the job read before the script's end: a count, or a share of the job.
    qint64 readBytes;
    double readShare;
    ScriptedPrinter::Then then;
    std::chrono::milliseconds pace;
    bool printed;
    const char *logged; // in the failure's line
    std::chrono::milliseconds timeout;

    ScriptedPrinter::Script script(qint64 jobSize) const
    {
        const qint64 limit = readShare > 0 ? qint64(double(jobSize) * readShare) : readBytes;
        return {limit, then, pace};
    }
    friend void PrintTo(const PrinterPeerCase &c, std::ostream *os) { *os << c.name; }
};

inline std::vector<PrinterPeerCase> printerPeerCases()
{
    using namespace std::chrono_literals;
    using Then = ScriptedPrinter::Then;
    return {
        {"NeverReads", 0, 0, Then::Stop, 1ms, false, "timed out", 400ms},
        {"ReadsHalfThenStops", 0, 0.5, Then::Stop, 1ms, false, "timed out", 400ms},
        {"Reads30000ThenResets", 30000, 0, Then::Reset, 1ms, false, "closed the connection", 3000ms},
        {"Reads30000ThenCloses", 30000, 0, Then::Close, 1ms, false, "closed the connection", 3000ms},
        {"ReadsEverythingSlowly", -1, 0, Then::Stop, 3ms, true, "", 3000ms},
        {"ReadsEverythingThenCloses", 0, 1.0, Then::Close, 1ms, true, "", 3000ms},
    };
}

} // namespace tamrik::test
