// Starts tamrik_pos_harness.exe (the real entry, window and raw-printing channel, with the stub engine)
// and checks what it logs, where its window stands, what reaches the printer and how it ends.
#include "harness/file_printer.h"
#include "harness/harness_wire.h"
#include "runner/common/print_raw_request.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace tamrik {
namespace {

struct HarnessRun {
    // A value that no test expects, so a run that could not start does not pass for one that ended
    // with 0 or 1.
    DWORD exitCode = 0xFFFF;
    std::vector<std::string> lines;

    std::vector<std::string> starting(const std::string &prefix) const
    {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
};

std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // "C:\t\tests.exe" becomes "C:\t": the name goes together with its backslash. The harness
    // program is expected in this same folder.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// argumentsTail follows the quoted program name on the command line as it stands.
HarnessRun runHarness(const std::string &script, const wchar_t *view = L"normal",
                      const std::wstring &argumentsTail = L"")
{
    const std::wstring scriptPath = programFolder() + L"\\harness_script.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the harness opens it.
    std::ofstream(scriptPath.c_str(), std::ios::binary | std::ios::trunc) << script;
    // The harness inherits this process's environment, so both variables have to be set before
    // CreateProcessW. They stay set until the next run overwrites them.
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_SCRIPT", scriptPath.c_str());
    SetEnvironmentVariableW(L"TAMRIK_HARNESS_VIEW", view);

    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    HarnessRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    // Both ends were created inheritable; this leaves just the write end for the child to inherit.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence a modifiable string. The quotes keep a
    // folder with spaces in one argument.
    std::wstring commandLine = L"\"" + programFolder() + L"\\tamrik_pos_harness.exe\"" + argumentsTail;
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The child has its own copy by now. While this one stayed open, ReadFile would not see the
    // end of the pipe and the join below would wait forever.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        ADD_FAILURE() << "the harness did not start: " << GetLastError();
        return run;
    }
    std::string output;
    // Reads while the child runs: with nobody reading, a full pipe would block the child in a
    // write and the wait below would time out.
    std::thread reader([&] {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0)
            output.append(buffer, n);
    });
    // A harness that hangs fails the test after 60 seconds and is ended with code 99. The second
    // wait makes sure it is gone, so that its end of the pipe is closed and its exit code is
    // final.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the harness did not end";
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // The output belongs to the reader thread until this returns.
    reader.join();
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    std::size_t start = 0;
    // Keeps only lines that end in a newline, and drops the carriage return that text-mode output
    // puts before it: "a\r\nb" yields just "a".
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

// Builds the line that StubEngineHost::send logs for a reply, so that replies are compared as
// text.
std::string replyLine(const wire::Bytes &reply)
{
    return "reply " + hexText(reply);
}

// In the order of registration, which comparing the vectors checks as well.
const std::vector<std::string> pluginLines{
    "plugin network_connectivity", "plugin secondary_windows",
    "plugin secure_storage",       "plugin bluetooth_thermal_printing",
    "plugin pdf_printing",         "plugin display_enumeration",
    "plugin url_opening",
};

TEST(HarnessTest, StaysHiddenUntilAFrameAndEndsWithZeroAfterClose)
{
    struct Case {
        const wchar_t *view;
        const char *window;
    };
    // draws-early renders only before the frame callback is set: the forced redraw is what shows it.
    const std::vector<Case> cases{
        {L"normal", "window 10 10 1280 720 visible=1"},
        {L"draws-early", "window 10 10 1280 720 visible=1"},
        {L"never-draws", "window 10 10 1280 720 visible=0"},
    };
    for (const Case &c : cases) {
        const HarnessRun run = runHarness("window\nfontchange\nclose\n", c.view);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.starting("plugin "), pluginLines);
        EXPECT_EQ(run.starting("window "), std::vector<std::string>{c.window});
        EXPECT_EQ(run.starting("fonts reloaded").size(), 1u);
        // The runner's own "[shutdown] " lines start with a bracket and are not counted here.
        EXPECT_EQ(run.starting("shutdown").size(), 1u);
    }
}

// An environment variable of the harness while it lives.
class ScopedVariable
{
public:
    // Works for harness runs started while the object lives, as they inherit the variable. The
    // destructor removes the variable; it does not bring back an earlier value.
    ScopedVariable(const wchar_t *name, const wchar_t *value) : _name(name) { SetEnvironmentVariableW(name, value); }
    ~ScopedVariable() { SetEnvironmentVariableW(_name, nullptr); }

private:
    // Kept as a pointer, so the name has to outlive the object, as a string literal does.
    const wchar_t *_name;
};

// The shutdown's lines without their times ("engine: ended in 3 ms" becomes "engine: ended").
std::vector<std::string> shutdownLines(const HarnessRun &run)
{
    std::vector<std::string> lines;
    for (std::string line : run.starting("[shutdown] ")) {
        line = line.substr(std::string("[shutdown] ").size());
        // Both conditions are needed: "the exit has not ended within 4000 ms, in engine: ending
        // the process" also contains " in ", but does not end in " ms" and so stays whole.
        if (const auto in = line.rfind(" in "); in != std::string::npos && line.ends_with(" ms"))
            line.erase(in);
        lines.push_back(line);
    }
    return lines;
}

// A closed till logs each step of its end and ends itself, its file writes stopped first; one whose engine
// never ends its shutdown still ends within its limit, with code 0, naming the step it hung in.
TEST(HarnessTest, AClosedTillLogsEachStepOfItsEndAndEndsWithinItsLimit)
{
    const HarnessRun closed = runHarness("close\n");
    EXPECT_EQ(closed.exitCode, 0u);
    EXPECT_EQ(
        shutdownLines(closed),
        (std::vector<std::string>{"the close reached the window", "main window: begins", "main window: ended",
                                  "engine: begins", "engine: ended", "message loop: begins", "message loop: ended",
                                  "COM: begins", "COM: ended", "engine host: begins", "engine host: ended", "ended"}));
    // The process ends itself once its shutdown is done, its file writes stopped first.
    ASSERT_FALSE(closed.lines.empty());
    EXPECT_EQ(closed.lines.back(), "file writes stopped");

    // Set only after the first run, which has to end normally; both variables are gone again when
    // the test returns.
    const ScopedVariable hangs(L"TAMRIK_HARNESS_SHUTDOWN", L"hangs");
    const ScopedVariable limit(L"TAMRIK_HARNESS_EXIT_LIMIT_MS", L"4000");
    const ULONGLONG started = GetTickCount64();
    const HarnessRun hung = runHarness("close\n");
    // Leaves ample room above the 4000 ms limit for starting the process, yet stays well below the
    // 60 seconds after which runHarness ends it by force.
    EXPECT_LT(GetTickCount64() - started, 30000u);
    EXPECT_EQ(hung.exitCode, 0u);
    EXPECT_EQ(shutdownLines(hung),
              (std::vector<std::string>{"the close reached the window", "main window: begins", "main window: ended",
                                        "engine: begins",
                                        "the exit has not ended within 4000 ms, in engine: ending the process"}));
    ASSERT_FALSE(hung.lines.empty());
    EXPECT_EQ(hung.lines.back(), "file writes stopped");
}

TEST(HarnessTest, EndsWithOneWhenTheViewCannotBeMade)
{
    // Without a view, createViewController returns before it posts a step, so the script does not
    // run and no "window" line can appear.
    const HarnessRun run = runHarness("window\nclose\n", L"no-view");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(run.starting("plugin ").empty());
    EXPECT_TRUE(run.starting("window ").empty());
}

TEST(HarnessTest, HandsOverTheArgumentsAfterTheProgramName)
{
    struct Case {
        std::wstring tail;
        const char *logged;
    };
    // The empty quotes are an argument of their own, logged as nothing between two bars. The
    // surrogate's literal is split because the "c" of "cond" would otherwise be read as another
    // hex digit of the escape. U+0641 is logged as its UTF-8 bytes D9 81.
    const std::vector<Case> cases{
        {L"", "arguments "},
        {L" first \"\" third", "arguments first||third"},
        {L" first se\xD800"
         L"cond third",
         "arguments first||third"}, // a lone surrogate in the second
        {L" \"two words\" \x0641", "arguments two words|\xD9\x81"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runHarness("close\n", L"normal", c.tail).starting("arguments"), std::vector<std::string>{c.logged});
}

// LogPixels is prefix-wide and read when a process starts.
void setLogPixels(DWORD dpi)
{
    // ASSERT_EQ leaves only this helper, not the test that calls it; the test is marked as failed
    // but goes on.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi),
              ERROR_SUCCESS);
}

TEST(HarnessTest, PlacesTheWindowAtTheMonitorsScale)
{
    struct Case {
        DWORD dpi;
        const char *window;
    };
    // Sizes and position scale by dpi / 96: at 120 that is 1.25, so 1280x720 becomes 1600x900 and
    // 10 becomes 12.5, placed at 12. The case of 96 comes last and leaves the prefix at that scale
    // for later tests.
    const std::vector<Case> cases{
        {120, "window 12 12 1600 900 visible=1"},
        {144, "window 15 15 1920 1080 visible=1"},
        {96, "window 10 10 1280 720 visible=1"},
    };
    for (const Case &c : cases) {
        setLogPixels(c.dpi);
        EXPECT_EQ(runHarness("window\nclose\n").starting("window "), std::vector<std::string>{c.window}) << c.dpi;
    }
}

TEST(HarnessTest, AnswersCallsThatPrintNothingAtOnce)
{
    using wire::Value;
    // The "wait" after each call lets its reply arrive before the next call, which fixes the order
    // of the reply lines.
    auto call = [](const wire::Call &c) { return "call " + hexText(wire::encodeCall(c)) + "\nwait\n"; };
    // In order: a method the channel does not know, arguments that are no map, "bytes" given as a
    // list of numbers instead of a byte list, and a message that is no call at all.
    const std::string script =
        call({"printPdf", Value::map({})}) + call({"printRaw", Value::null()}) +
        call({"printRaw", Value::map({{"bytes", Value::list({Value::number(27), Value::number(64)})}})}) +
        "call ff\nwait\nclose\n";
    const HarnessRun run = runHarness(script);
    EXPECT_EQ(run.starting("reply"),
              (std::vector<std::string>{
                  replyLine(wire::notImplemented()), replyLine(replyWithoutPrinting(PrintRawRequest::Kind::BadArgs)),
                  replyLine(replyWithoutPrinting(PrintRawRequest::Kind::NoData)), replyLine(badCallReply())}));
    EXPECT_EQ(run.exitCode, 0u);
}

const std::string outputUnixPath = TAMRIK_WINDOWS_BUILD_DIR "/file_printer.prn";
constexpr wchar_t printerName[] = L"Tamrik File Printer";

void installFilePrinter()
{
    const std::string error = test::installFilePrinter(printerName, outputUnixPath);
    ASSERT_TRUE(error.empty()) << error;
}

std::vector<std::uint8_t> printedBytes()
{
    // Reads the file through wine's Z: drive; if it cannot be opened, the result is empty.
    std::ifstream file(test::windowsPath(outputUnixPath).c_str(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TEST(HarnessTest, PrintsEachJobWholeOnTheSpooler)
{
    const std::string printed = replyLine(printOutcomeReply(true));
    const std::string failed = replyLine(printOutcomeReply(false));

    // A fresh prefix has no printer: the default cannot start a document.
    const HarnessRun noPrinter = runHarness("print 10\nwait\nprint 10 No Such Printer\nwait\nclose\n");
    EXPECT_EQ(noPrinter.starting("reply"), (std::vector<std::string>{failed, failed}));

    // Installed only now, because the run above needs a prefix without printers and this changes
    // the default for the runs that follow.
    installFilePrinter();
    // The ASSERT in the helper returns from the helper alone, so the test has to stop here by
    // itself.
    if (HasFatalFailure())
        return;
    // A job of more than 64 KiB. Byte 65536 is 65536 % 251 = 25, so data that started over at 0
    // there would not compare equal.
    const HarnessRun toDefault = runHarness("print 70000\nwait\nclose\n");
    EXPECT_EQ(toDefault.starting("reply"), std::vector<std::string>{printed});
    EXPECT_EQ(printedBytes(), harnessJobBytes(70000));

    const HarnessRun byName = runHarness("print 3 Tamrik File Printer\nwait\nclose\n");
    EXPECT_EQ(byName.starting("reply"), std::vector<std::string>{printed});
    // Equality with three bytes also shows that nothing of the 70000 from the job before is left
    // in the file.
    EXPECT_EQ(printedBytes(), harnessJobBytes(3));

    // The window goes before the job ends: no answer, and a clean end.
    const HarnessRun closed = runHarness("print 5\nclose-now\n");
    EXPECT_TRUE(closed.starting("reply").empty());
    EXPECT_EQ(closed.exitCode, 0u);
}

} // namespace
} // namespace tamrik
