// dpi_change <title> <dpi> <x> <y> <width> <height>: tells the top-level window of that title that its DPI
// changed, as when it moves to a monitor of another scale, with that rectangle (screen pixels) suggested.
// Exit code 1 when there is no such window or the message could not be delivered.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: dpi_change <title> <dpi> <x> <y> <width> <height>\n");
        return 2;
    }
    // Physical pixels in and out: a process that is not aware has its coordinates scaled by wine.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        return 1;
    const WORD dpi = WORD(std::wcstol(argv[2], nullptr, 10));
    const LONG x = std::wcstol(argv[3], nullptr, 10), y = std::wcstol(argv[4], nullptr, 10);
    const RECT suggested{x, y, x + std::wcstol(argv[5], nullptr, 10), y + std::wcstol(argv[6], nullptr, 10)};

    // The message carries a pointer that the system does not carry across processes: the rectangle is
    // written into the window's own process, where its window procedure reads it.
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return 1;
    void *remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD_PTR result = 0;
    const bool delivered = remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr) &&
                           SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                               reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000, &result);
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return delivered ? 0 : 1;
}
