#pragma once
// One Tamrik POS per user session on Windows: the first start creates a named mutex of the session and owns
// it, and Windows hands it on however the process ends; a later start finds the first one's main window by
// its class, brings it to the front and ends. A first program whose close has come announces that it is
// ending (a second named object beside the mutex): a later start then waits for the mutex, that is for the
// first program's end, and runs in its place.
#include "runner/common/second_start.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace tamrik {

class SingleProgram
{
public:
    static constexpr const wchar_t *kMutexName = L"Local\\com.tamrik.TamrikPOS.single-program";

    explicit SingleProgram(const wchar_t *mutexName = kMutexName);
    ~SingleProgram();
    SingleProgram(const SingleProgram &) = delete;
    SingleProgram &operator=(const SingleProgram &) = delete;

    // Another program of this session holds the mutex. When it cannot be made at all this start runs as the
    // only one: refusing it would leave the shop without a till.
    bool runsElsewhere() const { return _elsewhere; }
    // A later start: brings the first program's window of windowClass to the front, waiting up to
    // windowWait for it to show; when the first is ending, or starts to end meanwhile, waits up to endWait
    // for its end and takes the mutex over.
    StartTurn awaitTurn(const wchar_t *windowClass, std::chrono::milliseconds windowWait,
                        std::chrono::milliseconds endWait);
    // The first program: its close has come, so a later start waits for its end.
    void announceEnding();
    // Waits up to wait for a shown window of windowClass, restores it when minimised, raises it above the
    // other windows and makes it the foreground window; true when it did. Gives up once giveUp is true.
    static bool bringFirstToFront(const wchar_t *windowClass, std::chrono::milliseconds wait,
                                  const std::function<bool()> &giveUp = {});

private:
    bool earlierIsEnding() const;

    std::wstring _endingName;
    HANDLE _mutex = nullptr;
    HANDLE _ending = nullptr;
    bool _owned = false;
    bool _elsewhere = false;
};

} // namespace tamrik
