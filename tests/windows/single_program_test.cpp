// One program per session: the mutex in this process, and a second start of the harness (the real entry)
// beside a first one that runs.
#include "runner/common/second_start.h"
#include "single_program.h"
#include "win32_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// Checks who may run when the program is started twice, first with objects in this process and
// then with real harness processes. The process tests set environment variables, which each
// harness inherits at its start, and send its output to a file beside the test program. They wait
// for a shown window or a line of that output before the next step, so that each start or close
// meets the first till in the intended state. Windows are found by class name across processes, so
// a till left running would disturb the tests after it.
TEST(SingleProgramTest, OnlyTheFirstHoldsTheMutexAndItEndsWithIt)
{
    const wchar_t *name = L"Local\\com.tamrik.single-program-test";
    {
        // The inner scope ends both objects before the third is made. The second must go too,
        // since a named mutex lives as long as any handle to it is open.
        const SingleProgram first(name);
        EXPECT_FALSE(first.runsElsewhere());
        const SingleProgram second(name);
        EXPECT_TRUE(second.runsElsewhere());
    }
    const SingleProgram afterwards(name);
    EXPECT_FALSE(afterwards.runsElsewhere());
}

TEST(SingleProgramTest, OnlyAShownWindowIsBroughtToTheFront)
{
    constexpr wchar_t className[] = L"TAMRIK_SINGLE_PROGRAM_TEST";
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, className, L"first", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(SingleProgram::bringFirstToFront(className, 100ms)); // still starting: hidden
    // A minimized window still counts as visible to IsWindowVisible, so this one can be found, and
    // it must then be restored and not merely raised.
    ShowWindow(window, SW_SHOWMINIMIZED);
    EXPECT_TRUE(SingleProgram::bringFirstToFront(className, 100ms));
    EXPECT_FALSE(IsIconic(window));
    DestroyWindow(window);
    // Comes after DestroyWindow, because a class cannot be unregistered while a window of it
    // exists.
    UnregisterClassW(className, GetModuleHandleW(nullptr));
}

std::wstring beside(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // The + 1 keeps the backslash: C:\\t\\a.exe with the name b.txt gives C:\\t\\b.txt. Without
    // any backslash, npos + 1 wraps to 0 and the bare name is returned.
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// Starts the harness with its output into a file; the harness runs an empty script and stays open.
PROCESS_INFORMATION startHarness(const std::wstring &output)
{
    // The child gets the file handle only if the handle is marked inheritable here and
    // CreateProcessW is also told to inherit.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    // Read sharing lets the tests look into the output while the harness is still writing it.
    // CREATE_ALWAYS drops the text of an earlier run, which a wait could otherwise mistake for new
    // output.
    const HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION process{};
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
    // its command line, so it gets a mutable buffer.
    std::wstring commandLine = L"\"" + beside(L"tamrik_pos_harness.exe") + L"\"";
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        ADD_FAILURE() << "the harness did not start: " << GetLastError();
    // The child holds its own inherited handle, so closing this one does not cut off its output.
    CloseHandle(file);
    return process;
}

// Waits for the process, closes both of its handles and returns its exit code, so it may be called
// just once for each start. A wait of 0 asks whether the process has already ended. On a timeout
// the test fails and the process is ended with code 99, so that it cannot disturb later tests.
DWORD endOf(const PROCESS_INFORMATION &process, DWORD waitMs)
{
    DWORD code = 0xFFFF;
    if (WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the harness did not end";
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess only begins the end; without this wait the exit code could still read
        // as that of a running process.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

std::string contentOf(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top-level window that shows at a point of the screen.
HWND topWindowAt(POINT point)
{
    const HWND window = WindowFromPoint(point);
    // The point may hit a child window, such as a view inside the till, so the search climbs to
    // the root before windows are compared.
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

// Another program's window over the middle of the till, in front.
HWND coverOver(HWND window)
{
    constexpr wchar_t className[] = L"TAMRIK_SINGLE_PROGRAM_COVER";
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    RECT till{};
    GetWindowRect(window, &till);
    // The cover is inset by 50 pixels on each side, so it lies over the middle. A till of 800 by
    // 600 at 0,0 gets a cover of 700 by 500 at 50,50, which contains the point 400,300.
    const HWND cover = CreateWindowExW(0, className, L"cover", WS_OVERLAPPEDWINDOW | WS_VISIBLE, till.left + 50,
                                       till.top + 50, till.right - till.left - 100, till.bottom - till.top - 100,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(cover);
    return cover;
}

TEST(SingleProgramTest, ASecondStartBringsTheFirstWindowToTheFrontAndEnds)
{
    const std::wstring script = beside(L"single_program_script.txt");
    std::ofstream(script.c_str(), std::ios::trunc).close();
    // Set in this process before the start, because a harness receives a copy of the environment
    // as it is at that moment.
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SCRIPT", script.c_str());
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_VIEW", L"normal");

    const PROCESS_INFORMATION first = startHarness(beside(L"single_program_first.txt"));
    HWND window = nullptr;
    // Looks up to 600 times with 50 ms between, about 30 seconds. The window exists before it
    // shows, so finding it is not enough.
    for (int i = 0; i < 600 && !(window && IsWindowVisible(window)); ++i, Sleep(50))
        window = FindWindowW(Win32Window::windowClassName(), nullptr);
    ASSERT_TRUE(window && IsWindowVisible(window));
    const HWND cover = coverOver(window);
    RECT till{};
    GetWindowRect(window, &till);
    const POINT middle{(till.left + till.right) / 2, (till.top + till.bottom) / 2};
    // Without this the check after the second start could pass with the till never having been
    // covered.
    ASSERT_EQ(topWindowAt(middle), cover) << "the till is not covered to begin with";

    const std::wstring secondOutput = beside(L"single_program_second.txt");
    // The second process has ended before its output is read, so the text is complete.
    EXPECT_EQ(endOf(startHarness(secondOutput), 60000), 0u);
    const std::string said = contentOf(secondOutput);
    EXPECT_NE(said.find(turnLine(StartTurn::BroughtToFront)), std::string::npos) << said;
    EXPECT_EQ(said.find("arguments"), std::string::npos) << "the second start ran the engine: " << said;
    EXPECT_EQ(topWindowAt(middle), window) << "the till stayed under the other window";
    EXPECT_EQ(GetForegroundWindow(), window);

    DestroyWindow(cover);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(endOf(first, 60000), 0u);
}

// Bounded: a line that never comes fails the test instead of holding it.
bool waitForText(const std::wstring &path, const std::string &text, DWORD waitMs)
{
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    // The text is looked for before the deadline is checked, so even a wait of 0 reads the file
    // once. A file that does not exist yet reads as empty and is tried again.
    while (contentOf(path).find(text) == std::string::npos) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(50);
    }
    return true;
}

HWND waitForShownWindow()
{
    HWND window = nullptr;
    for (int i = 0; i < 600 && !(window && IsWindowVisible(window)); ++i, Sleep(50))
        window = FindWindowW(Win32Window::windowClassName(), nullptr);
    // The loop can run out with a window that is found but hidden, which is returned as null like
    // no window at all.
    return window && IsWindowVisible(window) ? window : nullptr;
}

// A till whose engine hangs as it ends holds the mutex until its exit's limit: a start made meanwhile waits
// for that end instead of being refused, and then runs.
TEST(SingleProgramTest, AStartWhileTheFirstIsEndingWaitsForItsEndAndRuns)
{
    const std::wstring script = beside(L"single_program_script.txt");
    std::ofstream(script.c_str(), std::ios::trunc).close();
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SCRIPT", script.c_str());
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_VIEW", L"normal");
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SHUTDOWN", L"hangs");
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_EXIT_LIMIT_MS", L"4000");
    const std::wstring firstOutput = beside(L"single_program_ending_first.txt");
    const PROCESS_INFORMATION first = startHarness(firstOutput);
    // The first harness keeps its own copy, so clearing these now leaves its slow end in place
    // while the second start gets an ordinary one.
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SHUTDOWN", nullptr);
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_EXIT_LIMIT_MS", nullptr);
    const HWND firstWindow = waitForShownWindow();
    ASSERT_NE(firstWindow, nullptr);
    PostMessageW(firstWindow, WM_CLOSE, 0, 0);
    // The second start must come after the shutdown has begun; earlier, it could meet a till that
    // still runs and bring that to the front.
    ASSERT_TRUE(waitForText(firstOutput, "[shutdown] engine: begins", 30000)) << contentOf(firstOutput);

    const std::wstring secondOutput = beside(L"single_program_ending_second.txt");
    const PROCESS_INFORMATION second = startHarness(secondOutput);
    EXPECT_TRUE(waitForText(secondOutput, "arguments", 30000))
        << "the second start did not run: " << contentOf(secondOutput);
    // A wait of 0 makes this a check of order: the first must already be gone by the time the
    // second has written its line.
    EXPECT_EQ(endOf(first, 0), 0u) << "the second ran beside the first";
    const std::string said = contentOf(secondOutput);
    EXPECT_NE(said.find(turnLine(StartTurn::EarlierEnded)), std::string::npos) << said;
    EXPECT_EQ(said.find("already running"), std::string::npos) << said;

    // The first process has ended, so the window found now belongs to the second.
    const HWND secondWindow = waitForShownWindow();
    ASSERT_NE(secondWindow, nullptr);
    PostMessageW(secondWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(endOf(second, 60000), 0u);
}

// A till whose end takes its whole watch (the exit's limit, then the hard end's wait for a file write,
// both shortened) and a start waiting as its close comes: the start outwaits that end and the process's own
// end after it, and runs. The till's window never shows, so the start is still looking for it then.
TEST(SingleProgramTest, AStartMadeAsTheFirstEndsOutwaitsItsWholeEnd)
{
    constexpr auto exitLimit = 1500ms;
    constexpr auto fileWrite = 500ms;
    const std::wstring script = beside(L"single_program_script.txt");
    std::ofstream(script.c_str(), std::ios::trunc).close();
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SCRIPT", script.c_str());
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_VIEW", L"never-draws");
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SHUTDOWN", L"hangs");
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_EXIT_LIMIT_MS", std::to_wstring(exitLimit.count()).c_str());
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_FILE_WRITE_MS", std::to_wstring(fileWrite.count()).c_str());
    const std::wstring firstOutput = beside(L"single_program_whole_end_first.txt");
    const PROCESS_INFORMATION first = startHarness(firstOutput);
    // Cleared as soon as the harness has its copy, so that harnesses started by later tests do not
    // inherit them.
    for (const wchar_t *name : {L"TAMRIK_HARNESS_VIEW", L"TAMRIK_HARNESS_SHUTDOWN", L"TAMRIK_HARNESS_EXIT_LIMIT_MS",
                                L"TAMRIK_HARNESS_FILE_WRITE_MS"})
        SetEnvironmentVariableW(name, nullptr);
    ASSERT_TRUE(waitForText(firstOutput, "arguments", 30000)) << contentOf(firstOutput);
    // FindWindowW also finds hidden windows, which this needs since the till is never shown.
    const HWND window = FindWindowW(Win32Window::windowClassName(), nullptr);
    ASSERT_NE(window, nullptr);

    // The waiting start is played by this process, so its verdict can be checked directly. It is
    // made before the close is posted, while the first surely holds the mutex.
    SingleProgram later;
    ASSERT_TRUE(later.runsElsewhere());
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The wait is worked out from the same two limits the harness received, here 1500 ms and 500
    // ms. Changing them in one place only would break the match between the till's end and the
    // wait for it.
    EXPECT_EQ(later.awaitTurn(Win32Window::windowClassName(), kFirstWindowWait, earlierEndWait(exitLimit, fileWrite)),
              StartTurn::EarlierEnded)
        << contentOf(firstOutput);
    EXPECT_EQ(endOf(first, 10000), 0u);
    const std::string said = contentOf(firstOutput);
    EXPECT_NE(said.find("the exit has not ended within " + std::to_string(exitLimit.count()) + " ms"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("file writes stopped"), std::string::npos) << said;
}

} // namespace
} // namespace tamrik
