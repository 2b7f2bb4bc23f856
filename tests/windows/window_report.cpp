// window_report <title> [X Y W H]: where the top-level window of that title stands, its client area and the
// engine's view inside it, each as "x y width height" in screen pixels:
//   window X Y W H
//   client X Y W H
//   view X Y W H
// Given a rectangle, the window is first moved and sized to it. Exit code 1 when there is no such window or
// no view in it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// What the program takes to lay its view out again after a resize.
constexpr DWORD kSettleMilliseconds = 1000;

void print(const char *what, const RECT &rect)
{
    std::printf("%s %ld %ld %ld %ld\n", what, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The deepest first child: the engine's own window inside the runner's view window.
HWND innermost(HWND window)
{
    HWND child = GetWindow(window, GW_CHILD);
    return child ? innermost(child) : window;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: window_report <title> [X Y W H]\n");
        return 2;
    }
    // Physical pixels, as the program under test sees them.
    SetProcessDPIAware();
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        return 1;
    if (argc == 6) {
        // From another process, as the system moves a window: a DPI change's suggested rectangle would
        // not cross the process boundary under wine.
        SetWindowPos(window, nullptr, _wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Sleep(kSettleMilliseconds);
    }
    RECT outer{};
    GetWindowRect(window, &outer);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&client), 2);
    const HWND view = innermost(window);
    if (view == window)
        return 1;
    RECT inner{};
    GetWindowRect(view, &inner);
    print("window", outer);
    print("client", client);
    print("view", inner);
    return 0;
}
