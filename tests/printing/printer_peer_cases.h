#pragma once
// The printers that do not take a whole job, and the one that takes it slowly: what each does with the
// first connection, whether the job counts as printed, and what the failure's log line says; and one run
// of a case, shared by the Linux tests and the Windows build's test under wine.
#include "printing/network_printer.h"
#include "scripted_printer.h"
#include "support/log_capture.h"

#include <functional>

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

// What a printer of a case saw of two jobs: the one the case is about, and after a failure the next one.
struct PeerOutcome {
    bool printed = false;
    bool loggedFailure = false; // the "send failed" line of this printer, with the case's reason
    bool woke = false;          // the first connection ended once its printer read again
    QByteArray first;           // all the first connection ever delivered
    bool nextPrinted = false;
    QByteArray next;
};

// `print` sends `job` to the printer on the port within the time-out and gives its result.
inline PeerOutcome runPeerCase(const PrinterPeerCase &c, qint64 jobSize,
                               const std::function<bool(int port, std::chrono::milliseconds timeout)> &print)
{
    ScriptedPrinter printer(c.script(jobSize));
    LogCapture log;
    PeerOutcome outcome;
    outcome.printed = print(printer.port(), c.timeout);
    const QString failed = QStringLiteral("[PRINT net] 127.0.0.1:%1 send failed: ").arg(printer.port());
    for (const QString &line : log.lines())
        outcome.loggedFailure =
            outcome.loggedFailure || (line.startsWith(failed) && line.contains(QString::fromLatin1(c.logged)));
    outcome.woke = printer.wake();
    outcome.first = printer.received.empty() ? QByteArray() : printer.received[0];
    if (!outcome.printed) {
        // The woken printer is a healthy one: the next job gets the time-out a real printer gets, since
        // the case's short one is about the first job's peer, not about how fast a busy machine sends.
        outcome.nextPrinted = print(printer.port(), NetworkPrinter::kTimeout);
        if (printer.waitEnded(2) && printer.received.size() == 2)
            outcome.next = printer.received[1];
    }
    return outcome;
}

} // namespace tamrik::test
