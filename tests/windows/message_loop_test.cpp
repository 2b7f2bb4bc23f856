// The end of the message loop: at once when nothing is pending, and within its limit when a window keeps
// posting to itself, which holds the quit message back for as long as it does.
#include "message_loop.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

constexpr UINT kAgain = WM_APP + 7;
// How long the window keeps posting: far past the limit under test, so the limit alone ends the loop.
constexpr ULONGLONG kPostingMs = 5000;

struct Poster {
    HWND window = nullptr;
    ULONGLONG until = 0;
    int posted = 0;
};

LRESULT CALLBACK posterProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kAgain) {
        auto *poster = reinterpret_cast<Poster *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (GetTickCount64() < poster->until) {
            ++poster->posted;
            PostMessageW(window, kAgain, 0, 0);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST(MessageLoopTest, EndsAtOnceWhenNothingIsPending)
{
    endMessageLoop(3);
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(runMessageLoop(10s), 3);
    EXPECT_LT(GetTickCount64() - started, 2000u);
}

TEST(MessageLoopTest, MessagesThatKeepComingHoldItsEndOnlyUntilTheLimit)
{
    constexpr wchar_t className[] = L"TAMRIK_MESSAGE_LOOP_TEST";
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = posterProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    Poster poster;
    poster.window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(poster.window, nullptr);
    SetWindowLongPtrW(poster.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&poster));
    poster.until = GetTickCount64() + kPostingMs;
    PostMessageW(poster.window, kAgain, 0, 0);

    endMessageLoop(7);
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(runMessageLoop(100ms), 7);
    const ULONGLONG took = GetTickCount64() - started;
    EXPECT_LT(took, kPostingMs - 1000) << "the loop waited for the posting to stop";
    EXPECT_GT(poster.posted, 0);

    DestroyWindow(poster.window);
    UnregisterClassW(className, GetModuleHandleW(nullptr));
    // The quit message left behind: the next loop of this thread ends at once.
    EXPECT_EQ(runMessageLoop(10s), 7);
}

} // namespace
} // namespace tamrik
