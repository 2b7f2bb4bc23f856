#pragma once
// One Tamrik POS per user session on Windows: the first start creates a named mutex of the session, which
// Windows releases however the process ends; a later start finds the first one's main window by its class,
// brings it to the front and ends.
#include <windows.h>

#include <chrono>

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
    // Waits up to wait for a shown window of windowClass, restores it when minimised, raises it above the
    // other windows and makes it the foreground window; true when it did.
    static bool bringFirstToFront(const wchar_t *windowClass, std::chrono::milliseconds wait);

private:
    HANDLE _mutex = nullptr;
    bool _elsewhere = false;
};

} // namespace tamrik
