#pragma once
// A top-level Win32 window: the class registration, creation hidden at the DPI of its monitor, the window
// procedure, one child content window filling the client area, the themed title bar, and the end of the
// message loop when it closes. MainWindow builds on it.
#include "title_bar_theme.h"

#include <windows.h>

#include <functional>
#include <string>

namespace tamrik {

class Win32Window
{
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };
    // The DPI of a monitor, as the engine embedding reports it.
    using DpiQuery = std::function<unsigned(HMONITOR monitor)>;

    explicit Win32Window(DpiQuery dpi, TitleBarThemeFunctions theme = systemTitleBarTheme());
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the native window hidden, with origin and size in logical pixels scaled by the monitor's
    // DPI / 96; the result of onCreated, or false when no window could be created.
    bool create(const std::wstring &title, Point origin, Size size);
    bool show();
    // Runs onDestroyed, destroys the native window if one is held, and unregisters the window class once
    // no Win32Window is left.
    void destroy();
    void setContent(HWND content);
    RECT clientArea() const;
    void setQuitWhenClosed(bool quit) { _quitWhenClosed = quit; }
    HWND handle() const { return _window; }

    static int liveWindowCount();
    static const wchar_t *windowClassName();

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool onCreated() { return true; }
    virtual void onDestroyed() {}

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool _quitWhenClosed = false;
    HWND _window = nullptr;
    HWND _content = nullptr;
    DpiQuery _dpi;
    TitleBarThemeFunctions _theme;
};

} // namespace tamrik
