/*
 * Pumps the calling thread's messages until a quit message or an overdue end. The end request is
 * kept per thread, shared by the asking function and the loop, which clears it on leaving.
 */
#include "message_loop.h"

#include "runner/common/shutdown_watch.h"

#include <windows.h>

#include <optional>

namespace tamrik {
namespace {

struct EndRequest {
    ULONGLONG at;
    int code;
};
thread_local std::optional<EndRequest> endRequest;

void endLoopStep()
{
    // A quit message posted without endMessageLoop began no step, so none is ended.
    if (ShutdownWatch *watch = ShutdownWatch::current(); watch && endRequest)
        watch->end(kMessageLoopStep);
}

} // namespace

void endMessageLoop(int code)
{
    // Repeated requests keep the first time, so they cannot prolong the wait.
    if (!endRequest) {
        endRequest = EndRequest{GetTickCount64(), code};
        if (ShutdownWatch *watch = ShutdownWatch::current())
            watch->begin(kMessageLoopStep);
    }
    PostQuitMessage(code);
}

int runMessageLoop(std::chrono::milliseconds endLimit)
{
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // Checked after each dispatch: at a 1000 ms limit, 1001 ms elapsed leaves the loop.
        if (endRequest && GetTickCount64() - endRequest->at > ULONGLONG(endLimit.count())) {
            if (ShutdownWatch *watch = ShutdownWatch::current())
                watch->leftBehind("the messages still coming", endLimit);
            endLoopStep();
            const int code = endRequest->code;
            endRequest.reset();
            return code;
        }
    }
    endLoopStep();
    endRequest.reset();
    // GetMessageW gives -1 on failure, which becomes code 1.
    return got == 0 ? int(message.wParam) : 1;
}

} // namespace tamrik
