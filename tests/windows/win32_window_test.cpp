// The base window in this process: its title bar through a recorded function table, the live-window
// count and the window class that goes with the last window.
#include "win32_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tamrik {
namespace {

// Exercises real windows in this process, with the registry read and the title bar call replaced
// by functions that answer from, and write to, a ThemeRecorder. A test sets the theme, creates or
// messages a window, then compares the recorded calls. The functions keep a pointer to their
// recorder, so it must stay in place and outlive the windows using it; declaring it first ensures
// that.
struct ThemeRecorder {
    std::optional<DWORD> lightTheme;
    std::vector<std::pair<DWORD, BOOL>> set; // attribute, value
    std::vector<DWORD> sizes;

    TitleBarThemeFunctions functions()
    {
        return {[this](HKEY, LPCWSTR, LPCWSTR, DWORD, LPDWORD, PVOID data, LPDWORD size) -> LSTATUS {
                    // An unset theme plays the part of a missing registry value, which is
                    // different from a stored 0.
                    if (!lightTheme)
                        return ERROR_FILE_NOT_FOUND;
                    *static_cast<DWORD *>(data) = *lightTheme;
                    *size = sizeof(DWORD);
                    return ERROR_SUCCESS;
                },
                [this](HWND, DWORD attribute, LPCVOID value, DWORD size) -> HRESULT {
                    set.emplace_back(attribute, *static_cast<const BOOL *>(value));
                    sizes.push_back(size);
                    return S_OK;
                }};
    }
};

// Fixes the answer at 96, the DPI of 100% scaling, so the tests do not depend on the monitor's
// scale.
Win32Window::DpiQuery dpi96()
{
    return [](HMONITOR) { return 96u; };
}

TEST(Win32WindowTest, TitleBarFollowsTheAppThemeAtCreationAndOnColorizationChange)
{
    ThemeRecorder recorder;
    Win32Window missing(dpi96(), recorder.functions());
    ASSERT_TRUE(missing.create(L"t", {10, 10}, {100, 100}));
    EXPECT_TRUE(recorder.set.empty()); // nothing to follow: the system's default stays

    recorder.lightTheme = 1;
    Win32Window window(dpi96(), recorder.functions());
    ASSERT_TRUE(window.create(L"t", {10, 10}, {100, 100}));
    recorder.lightTheme = 0;
    SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    // The value is the opposite of the light theme: 1 at creation records FALSE, then 0 at the
    // message records TRUE. The message goes to this window alone, so the other one sharing the
    // recorder adds nothing.
    EXPECT_EQ(recorder.set, (std::vector<std::pair<DWORD, BOOL>>{{20, FALSE}, {20, TRUE}}));
    EXPECT_EQ(recorder.sizes, (std::vector<DWORD>{4, 4}));
    EXPECT_FALSE(IsWindowVisible(window.handle())); // created hidden
}

TEST(Win32WindowTest, ReadsAppsUseLightThemeOfTheCurrentUser)
{
    const wchar_t key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    const DWORD dark = 0;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &dark, sizeof dark),
              ERROR_SUCCESS);
    ThemeRecorder recorder;
    TitleBarThemeFunctions functions = recorder.functions();
    // Only the read becomes the real one; the title bar call is still recorded, so the stored 0
    // can be followed through to TRUE.
    functions.regGetValue = RegGetValueW;
    Win32Window window(dpi96(), functions);
    ASSERT_TRUE(window.create(L"t", {10, 10}, {100, 100}));
    EXPECT_EQ(recorder.set, (std::vector<std::pair<DWORD, BOOL>>{{20, TRUE}}));
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
}

TEST(Win32WindowTest, TheClassGoesWithTheLastWindow)
{
    WNDCLASSW info;
    {
        Win32Window first(dpi96());
        Win32Window second(dpi96());
        // Both count before create is called, so the number follows the objects and not their
        // system windows.
        EXPECT_EQ(Win32Window::liveWindowCount(), 2);
        ASSERT_TRUE(first.create(L"a", {0, 0}, {50, 50}));
        ASSERT_TRUE(second.create(L"b", {0, 0}, {50, 50}));
        first.destroy();
        // The second window still uses the class, so destroying the first must not take it away.
        EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), Win32Window::windowClassName(), &info));
    }
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), Win32Window::windowClassName(), &info));
}

TEST(Win32WindowTest, ContentFillsTheClientArea)
{
    Win32Window window(dpi96());
    ASSERT_TRUE(window.create(L"t", {10, 10}, {400, 300}));
    // A child window needs a parent from the start, so it begins under the message-only parent
    // until setContent moves it into the window.
    HWND content = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    window.setContent(content);
    // Resizing after setContent checks that the content follows a later change and not just its
    // first placement.
    SetWindowPos(window.handle(), nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = window.clientArea(), inner{};
    GetWindowRect(content, &inner);
    EXPECT_EQ(GetParent(content), window.handle());
    // A client area starts at 0,0, so its right and bottom are its width and height, while the
    // content's screen rectangle needs the subtraction.
    EXPECT_EQ(inner.right - inner.left, client.right);
    EXPECT_EQ(inner.bottom - inner.top, client.bottom);
}

TEST(Win32WindowTest, MovesToTheRectangleSuggestedForANewDpi)
{
    Win32Window window(dpi96());
    ASSERT_TRUE(window.create(L"t", {10, 10}, {400, 300}));
    // The new DPI of 144 is 1.5 times 96, and the rectangle is 600 by 450, 1.5 times 400 by 300.
    // SendMessageW returns after the message is handled, so a pointer to this local stays valid
    // throughout.
    RECT suggested{100, 50, 700, 500};
    EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)),
              0);
    RECT now{};
    GetWindowRect(window.handle(), &now);
    EXPECT_EQ((std::vector<LONG>{now.left, now.top, now.right, now.bottom}), (std::vector<LONG>{100, 50, 700, 500}));
}

} // namespace
} // namespace tamrik
