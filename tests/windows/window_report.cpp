// window_report <title>: where the top-level window of that title stands, its client area and the engine's
// view inside it, each as "x y width height" in screen pixels:
//   window X Y W H
//   client X Y W H
//   view X Y W H
// Exit code 1 when there is no such window or no view in it.
#include <windows.h>

#include <cstdio>

namespace {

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_report <title>\n");
        return 2;
    }
    // Physical pixels, as the program under test sees them.
    SetProcessDPIAware();
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        return 1;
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
