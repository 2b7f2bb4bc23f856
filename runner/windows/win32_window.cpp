/*
 * Ties a native window to its C++ object: create passes the object to Windows, windowProc stores
 * it with the window on WM_NCCREATE, and later messages go from there to the virtual
 * handleMessage. Closing runs from WM_CLOSE through the default procedure to WM_DESTROY, which
 * drops the handle, runs destroy and may end the message loop. A count of live objects, shared by
 * all windows, decides when the window class is given back. The handle is therefore valid only
 * between WM_NCCREATE and WM_DESTROY.
 */
#include "win32_window.h"

#include "message_loop.h"
#include "runner/common/shutdown_watch.h"
#include "runner/common/window_placement.h"

namespace tamrik {
namespace {

constexpr int iconResourceId = 101;
// Begin on WM_CLOSE and end on WM_DESTROY must name the same step, so both use this constant.
const char kWindowStep[] = "main window";
int liveWindows = 0;

// Registers the one window class on first use and forgets it when the last window is gone.
class WindowClassRegistrar
{
public:
    static WindowClassRegistrar &instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t *name(WNDPROC procedure)
    {
        if (!_registered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconResourceId));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = className;
            RegisterClassW(&windowClass);
            _registered = true;
        }
        return className;
    }

    void unregister()
    {
        UnregisterClassW(className, GetModuleHandleW(nullptr));
        _registered = false;
    }

    // Public because a later start of the program searches for the first one's window by this
    // name, through windowClassName.
    static constexpr wchar_t className[] = L"TAMRIK_POS_WINDOW";

private:
    bool _registered = false;
};

// Newer systems scale the title bar and borders of per-monitor-aware windows themselves; older ones
// have only this call, and some have neither.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI *)(HWND);
    if (auto enable = reinterpret_cast<EnableFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window(DpiQuery dpi, TitleBarThemeFunctions theme) : _dpi(std::move(dpi)), _theme(std::move(theme))
{
    ++liveWindows;
}

Win32Window::~Win32Window()
{
    // The count falls before destroy runs, so the last object sees zero there and unregisters the
    // class. Overrides of a derived class are no longer reached from here; one that needs its
    // onDestroyed must call destroy in its own destructor.
    --liveWindows;
    destroy();
}

int Win32Window::liveWindowCount()
{
    return liveWindows;
}

const wchar_t *Win32Window::windowClassName()
{
    return WindowClassRegistrar::className;
}

bool Win32Window::create(const std::wstring &title, Point origin, Size size)
{
    if (_window)
        destroy();
    const wchar_t *className = WindowClassRegistrar::instance().name(windowProc);
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    // At 144 DPI an origin of 10, 10 and a size of 1280 by 720 become 15, 15 and 1920 by 1080.
    const WindowRect rect = mainWindowRect(origin.x, origin.y, size.width, size.height, _dpi(monitor));
    const HWND window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, rect.x, rect.y, rect.width,
                                        rect.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applyTitleBarTheme(window, _theme);
    return onCreated();
}

bool Win32Window::show()
{
    // ShowWindow tells whether the window was visible before, so the first call on a hidden window
    // returns false even though it works.
    return ShowWindow(_window, SW_SHOWNORMAL);
}

void Win32Window::destroy()
{
    // DestroyWindow sends WM_DESTROY before it returns, and that handler calls destroy again, so
    // an override of onDestroyed must bear a second run.
    onDestroyed();
    if (_window) {
        DestroyWindow(_window);
        _window = nullptr;
    }
    // This has to follow DestroyWindow, as Windows refuses to unregister a class that still has a
    // window.
    if (liveWindows == 0)
        WindowClassRegistrar::instance().unregister();
}

void Win32Window::setContent(HWND content)
{
    _content = content;
    SetParent(content, _window);
    const RECT area = clientArea();
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::clientArea() const
{
    RECT area{};
    GetClientRect(_window, &area);
    return area;
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<Win32Window *>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        // Set here and not after CreateWindowExW returns, because messages sent during creation
        // already use the handle.
        self->_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        // The last message of the window: nothing after it may reach an object that may be gone.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no object and get the
    // default handling.
    if (self)
        return self->handleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CLOSE:
        // Logged, so that a program still running after a close tells whether the close ever came; the
        // window's own end is a step, as hiding it can take a while (wine waits for a window manager).
        if (ShutdownWatch *watch = ShutdownWatch::current(); watch && _quitWhenClosed) {
            watch->closeArrived();
            watch->begin(kWindowStep);
        }
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_DESTROY:
        if (ShutdownWatch *watch = ShutdownWatch::current(); watch && _quitWhenClosed)
            watch->end(kWindowStep);
        // Windows is already destroying the window, so the handle is cleared first and destroy
        // does not call DestroyWindow again.
        _window = nullptr;
        destroy();
        if (_quitWhenClosed)
            endMessageLoop(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests a rectangle for the new DPI as edges, so left 100 and right 1380 give a
        // width of 1280.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (_content) {
            const RECT area = clientArea();
            MoveWindow(_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (_content)
            SetFocus(_content);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window, _theme);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace tamrik
