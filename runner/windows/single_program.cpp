#include "single_program.h"

#include <algorithm>

namespace tamrik {
namespace {

// Between looks for a first program whose window is not shown yet.
constexpr DWORD kLookAgainMs = 50;

} // namespace

SingleProgram::SingleProgram(const wchar_t *mutexName) : _endingName(std::wstring(mutexName) + L".ending")
{
    // Owned, so that a later start can wait for the first one's end; a name that exists already is opened
    // without ownership.
    _mutex = CreateMutexW(nullptr, TRUE, mutexName);
    const DWORD error = GetLastError();
    // A mutex made by a program running with other rights cannot be opened, yet it exists.
    _elsewhere = (_mutex && error == ERROR_ALREADY_EXISTS) || (!_mutex && error == ERROR_ACCESS_DENIED);
    _owned = _mutex && !_elsewhere;
}

SingleProgram::~SingleProgram()
{
    if (_owned)
        ReleaseMutex(_mutex);
    if (_mutex)
        CloseHandle(_mutex);
    if (_ending)
        CloseHandle(_ending);
}

void SingleProgram::announceEnding()
{
    if (_owned && !_ending)
        _ending = CreateEventW(nullptr, TRUE, TRUE, _endingName.c_str());
}

bool SingleProgram::earlierIsEnding() const
{
    const HANDLE ending = OpenEventW(SYNCHRONIZE, FALSE, _endingName.c_str());
    if (!ending)
        return false;
    CloseHandle(ending);
    return true;
}

StartTurn SingleProgram::awaitTurn(const wchar_t *windowClass, std::chrono::milliseconds windowWait,
                                   std::chrono::milliseconds endWait)
{
    if (!earlierIsEnding()) {
        if (bringFirstToFront(windowClass, windowWait, [this] { return earlierIsEnding(); }))
            return StartTurn::BroughtToFront;
        if (!earlierIsEnding())
            return StartTurn::NotShown;
    }
    if (!_mutex)
        return StartTurn::StillEnding;
    // Abandoned is the usual way: the first program's thread ends with its process.
    const DWORD waited = WaitForSingleObject(_mutex, DWORD(endWait.count()));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        return StartTurn::StillEnding;
    _owned = true;
    _elsewhere = false;
    return StartTurn::EarlierEnded;
}

bool SingleProgram::bringFirstToFront(const wchar_t *windowClass, std::chrono::milliseconds wait,
                                      const std::function<bool()> &giveUp)
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(wait.count());
    for (;;) {
        // Before the window: an ending program's window may still show for a moment.
        if (giveUp && giveUp())
            return false;
        const HWND window = FindWindowW(windowClass, nullptr);
        if (window && IsWindowVisible(window)) {
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
            // This start is the foreground program: it hands that right on, so the first's own activation
            // may take the foreground too.
            DWORD first = 0;
            GetWindowThreadProcessId(window, &first);
            AllowSetForegroundWindow(first);
            // Activation alone can leave the window under one that covers it (wine does): raise it first.
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return SetForegroundWindow(window) != FALSE;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        Sleep(DWORD(std::min<ULONGLONG>(deadline - now, kLookAgainMs)));
    }
}

} // namespace tamrik
