// The main window in this process with a recording engine host and a scripted spooler: what it asks of
// the engine and in which order, and how the raw-printing channel answers from its workers.
#include "main_window.h"

#include "runner/common/print_raw_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace tamrik {
namespace {

// Writes the runner's requests into one log, so that a test can compare their order across
// methods. The frame callback and the message handler are only stored: the test fires them itself,
// at the moment it chooses.
class RecordingHost : public EngineHost
{
public:
    std::vector<std::string> log;
    std::function<void()> frameCallback;
    MessageHandler handler;
    HWND view = nullptr;

    HWND createViewController(int width, int height, const EngineProject &) override
    {
        log.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
        // The system's STATIC class spares registering one. The view starts under the message-only
        // parent, so finding it under the main window later proves that the window took it over.
        view =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, width, height, HWND_MESSAGE, nullptr, nullptr, nullptr);
        return view;
    }
    std::optional<LRESULT> handleTopLevelWindowMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        // One message is claimed with a recognisable answer; for the others nullopt leaves the
        // handling to the main window.
        if (message == WM_APP + 7)
            return 42; // consumed by the engine
        return std::nullopt;
    }
    void setNextFrameCallback(std::function<void()> callback) override
    {
        log.push_back("frame callback");
        frameCallback = std::move(callback);
    }
    void forceRedraw() override { log.push_back("redraw"); }
    void reloadSystemFonts() override { log.push_back("fonts"); }
    unsigned dpiForMonitor(HMONITOR) override { return 96; }
    void registerPlugin(std::string_view name) override { log.push_back(std::string(name)); }
    void setMessageHandler(std::string_view channel, MessageHandler h) override
    {
        log.push_back((h ? "handler " : "no handler ") + std::string(channel));
        // There is one slot whatever the channel, enough for the single channel the window sets;
        // removing the handler empties it.
        handler = std::move(h);
    }
    void shutDown() override { log.push_back("shutdown"); }
};

// Records the printer each job opened; a job can be held in its write until released.
struct ScriptedSpooler {
    // Guards the list of opened printers, since jobs on several workers may add to it at once; the
    // counters are atomic for the same reason.
    std::mutex mutex;
    std::vector<std::u16string> opened;
    std::atomic<int> defaultQueries{0};
    std::atomic<int> closed{0};
    // Manual-reset and signalled at first, so writes pass straight through until a test resets it,
    // and one SetEvent then frees all waiting jobs.
    HANDLE release = CreateEventW(nullptr, TRUE, TRUE, nullptr);

    ~ScriptedSpooler() { CloseHandle(release); }

    SpoolerFunctions functions()
    {
        // Only its address is used, as a handle that is not null. The functions below capture this
        // object, which therefore has to outlive the jobs that use them.
        static int printer;
        SpoolerFunctions f;
        f.openPrinter = [this](std::u16string_view name, SpoolerFunctions::Handle *h) {
            std::lock_guard lock(mutex);
            opened.emplace_back(name);
            *h = &printer;
            return true;
        };
        f.startDoc = [](SpoolerFunctions::Handle, std::u16string_view, std::u16string_view) { return true; };
        f.startPage = [](SpoolerFunctions::Handle) { return true; };
        f.write = [this](SpoolerFunctions::Handle, const std::uint8_t *, std::uint32_t size, std::uint32_t *n) {
            // The limit of 10 seconds keeps a failing test from holding a worker forever.
            WaitForSingleObject(release, 10000);
            *n = size;
            return true;
        };
        f.endPage = [](SpoolerFunctions::Handle) { return true; };
        f.endDoc = [](SpoolerFunctions::Handle) { return true; };
        f.closePrinter = [this](SpoolerFunctions::Handle) {
            ++closed;
            return true;
        };
        // Answers in two calls, as the Windows function does: a null buffer gets the size with the
        // terminator, 11 for "Front Desk", and false; the second call copies the name. One lookup
        // thus counts as two queries.
        f.getDefaultPrinter = [this](char16_t *buffer, std::uint32_t *size) {
            ++defaultQueries;
            const std::u16string name = u"Front Desk";
            if (!buffer) {
                *size = std::uint32_t(name.size() + 1);
                return false;
            }
            std::copy(name.begin(), name.end(), buffer);
            buffer[name.size()] = u'\0';
            return true;
        };
        return f;
    }
};

// Runs the thread's message loop until done() holds or the time is up. Without it, outcomes that
// workers post to the window would not be delivered and no reply would come.
template <typename P> bool pumpUntil(P done, DWORD timeoutMs = 10000)
{
    for (DWORD start = GetTickCount(); !done();) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (GetTickCount() - start > timeoutMs)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(1);
    }
    return true;
}

// With nullopt the "printer" argument is missing, with "" it is there but empty; the two are
// different messages.
wire::Bytes printCall(std::optional<std::string> printer)
{
    std::vector<std::pair<std::string, wire::Value>> args{{"bytes", wire::Value::byteList({0x1B, 0x40})}};
    if (printer)
        args.emplace_back("printer", wire::Value::string(*printer));
    return wire::encodeCall({"printRaw", wire::Value::map(std::move(args))});
}

// Each test declares its window as a local, so it is destroyed before the host and the spooler
// that it uses. The replies are stored without a lock and have to come on the test's thread.
class MainWindowTest : public ::testing::Test
{
protected:
    void call(const wire::Bytes &message)
    {
        host.handler(message, [this](const wire::Bytes &reply) { replies.push_back(reply); });
    }

    RecordingHost host;
    ScriptedSpooler spooler;
    std::vector<wire::Bytes> replies;
};

TEST_F(MainWindowTest, StartsTheEngineInOrderAndShowsOnTheFirstFrame)
{
    MainWindow window(host, EngineProject::fromDataFolder(L"data"), spooler.functions());
    ASSERT_TRUE(window.create(L"Tamrik POS", {10, 10}, {1280, 720}));
    // The view is made to fill the client area, which can be smaller than the 1280x720 asked for
    // the whole window.
    const RECT client = window.clientArea();
    // The redraw comes after the frame callback is set; the other way round, the frame could be
    // drawn with no one waiting for it and the window would stay hidden.
    std::vector<std::string> expected{"create " + std::to_string(client.right) + "x" + std::to_string(client.bottom),
                                      "network_connectivity",
                                      "secondary_windows",
                                      "secure_storage",
                                      "bluetooth_thermal_printing",
                                      "pdf_printing",
                                      "display_enumeration",
                                      "url_opening",
                                      "handler tamrik/printer",
                                      "frame callback",
                                      "redraw"};
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(GetParent(host.view), window.handle());
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    host.frameCallback();
    EXPECT_TRUE(IsWindowVisible(window.handle()));

    EXPECT_EQ(SendMessageW(window.handle(), WM_APP + 7, 0, 0), 42); // the engine's answer
    SendMessageW(window.handle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(host.log.back(), "fonts");

    DestroyWindow(window.handle());
    // The channel's handler is removed before the engine shuts down, so no call can reach the
    // window during the shutdown.
    expected.insert(expected.end(), {"fonts", "no handler tamrik/printer", "shutdown"});
    EXPECT_EQ(host.log, expected);
}

TEST_F(MainWindowTest, AsksForTheDefaultPrinterOnlyWithoutAName)
{
    MainWindow window(host, EngineProject::fromDataFolder(L"data"), spooler.functions());
    ASSERT_TRUE(window.create(L"Tamrik POS", {10, 10}, {1280, 720}));
    call(printCall("Kitchen"));
    ASSERT_TRUE(pumpUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(spooler.defaultQueries, 0);
    call(printCall(std::nullopt));
    call(printCall(""));
    ASSERT_TRUE(pumpUntil([&] { return replies.size() == 3; }));
    EXPECT_EQ(spooler.defaultQueries, 4); // the size, then the name, for each call
    // The jobs run on workers, so the order in which they open their printers is not fixed. By now
    // the three have replied.
    std::sort(spooler.opened.begin(), spooler.opened.end());
    EXPECT_EQ(spooler.opened, (std::vector<std::u16string>{u"Front Desk", u"Front Desk", u"Kitchen"}));
    for (const wire::Bytes &reply : replies)
        EXPECT_EQ(reply, printOutcomeReply(true));
}

TEST_F(MainWindowTest, WithoutAWorkerThreadTheCallFailsAtOnce)
{
    // This thread starter refuses to run the job. The reply is checked without pumping messages,
    // so it has to be given inside the call itself.
    MainWindow window(host, EngineProject::fromDataFolder(L"data"), spooler.functions(),
                      [](std::function<void()>) { return false; });
    ASSERT_TRUE(window.create(L"Tamrik POS", {10, 10}, {1280, 720}));
    call(printCall("Kitchen"));
    EXPECT_EQ(replies, std::vector<wire::Bytes>{printOutcomeReply(false)});
    EXPECT_TRUE(spooler.opened.empty());
}

TEST_F(MainWindowTest, AnOutcomeAfterTheWindowClosedIsNotAnswered)
{
    MainWindow window(host, EngineProject::fromDataFolder(L"data"), spooler.functions());
    ASSERT_TRUE(window.create(L"Tamrik POS", {10, 10}, {1280, 720}));
    // Holds the job in its write, so that the window is certain to be destroyed before the outcome
    // exists.
    ResetEvent(spooler.release);
    call(printCall("Kitchen"));
    DestroyWindow(window.handle());
    SetEvent(spooler.release);
    // Closing the printer shows that the released job ran through to its end, so a missing reply
    // cannot be put down to a job still held.
    ASSERT_TRUE(pumpUntil([&] { return spooler.closed == 1; }));
    // The worker's post comes right after the close; give it a moment to arrive, were it ever answered.
    EXPECT_FALSE(pumpUntil([&] { return !replies.empty(); }, 300));
}

} // namespace
} // namespace tamrik
