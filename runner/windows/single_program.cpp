#include "single_program.h"

#include <algorithm>

namespace tamrik {
namespace {

// Between looks for a first program whose window is not shown yet.
constexpr DWORD kLookAgainMs = 50;

} // namespace

SingleProgram::SingleProgram(const wchar_t *mutexName)
{
    _mutex = CreateMutexW(nullptr, FALSE, mutexName);
    const DWORD error = GetLastError();
    // A mutex made by a program running with other rights cannot be opened, yet it exists.
    _elsewhere = (_mutex && error == ERROR_ALREADY_EXISTS) || (!_mutex && error == ERROR_ACCESS_DENIED);
    if (_elsewhere && _mutex) {
        CloseHandle(_mutex);
        _mutex = nullptr;
    }
}

SingleProgram::~SingleProgram()
{
    if (_mutex)
        CloseHandle(_mutex);
}

bool SingleProgram::bringFirstToFront(const wchar_t *windowClass, std::chrono::milliseconds wait)
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(wait.count());
    for (;;) {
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
