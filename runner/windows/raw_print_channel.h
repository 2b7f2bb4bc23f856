#pragma once
// The raw-printing channel "tamrik/printer" on the main engine: each "printRaw" call becomes one RAW
// spooler job on a detached worker thread of its own, whose outcome comes back to the window thread as
// the private message WM_APP + 42 (wparam 1 printed, 0 failed; lparam the pending reply). No queue, no
// retry, no time-out: the application keeps its own.
#include "engine_host.h"
#include "runner/common/spooler.h"

#include <windows.h>

#include <functional>

namespace tamrik {

class RawPrintChannel
{
public:
    // Starts work on a new detached thread; false when no thread could be started.
    using WorkerStarter = std::function<bool(std::function<void()> work)>;
    static WorkerStarter detachedThreads();

    // window receives the outcome messages; the handler is installed on host at once.
    RawPrintChannel(EngineHost &host, HWND window, SpoolerFunctions spooler,
                    WorkerStarter startWorker = detachedThreads());
    ~RawPrintChannel();
    RawPrintChannel(const RawPrintChannel &) = delete;
    RawPrintChannel &operator=(const RawPrintChannel &) = delete;

    // On the window thread, for the outcome message: answers the reply, or only releases it when the
    // window is being destroyed or its engine is gone.
    static void answerOutcome(WPARAM wparam, LPARAM lparam, bool destroyed, bool hasController);

private:
    void handleCall(const wire::Bytes &message, EngineHost::Reply reply);

    EngineHost &_host;
    HWND _window;
    SpoolerFunctions _spooler;
    WorkerStarter _startWorker;
};

} // namespace tamrik
