/*
 * Plays the engine for the runner: it logs what it is asked on standard output and replays a
 * script through the message queue of its own view. The constructor reads the mode and the script
 * from the environment, createViewController posts the first step, and runStep takes one command
 * and posts the next, so the runner's messages get their turn in between. Script calls go to the
 * handler set for the raw-printing channel, and pending replies are counted for "wait". Nothing
 * here is locked, so replies have to arrive on the thread that pumps the view's messages.
 */
#include "stub_engine_host.h"

#include "harness_wire.h"
#include "runner/common/print_raw_request.h"

#include <shellscalingapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tamrik {
namespace {

constexpr UINT drawMessage = WM_USER + 1;
constexpr UINT stepMessage = WM_USER + 2;
constexpr wchar_t viewClassName[] = L"TAMRIK_HARNESS_VIEW";

void logLine(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    // Output to a pipe is buffered by the C runtime; without the flush, lines would be lost when
    // the process is ended from outside or while it hangs.
    std::fflush(stdout);
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

StubEngineHost::StubEngineHost()
{
    const std::string mode = environment("TAMRIK_HARNESS_VIEW");
    // An unset or unknown value gives Normal.
    _mode = mode == "never-draws"   ? Mode::NeverDraws
            : mode == "draws-early" ? Mode::DrawsEarly
            : mode == "no-view"     ? Mode::NoView
                                    : Mode::Normal;
    _shutdownHangs = environment("TAMRIK_HARNESS_SHUTDOWN") == "hangs";
    // If the file cannot be opened, the loop reads nothing and the script stays empty.
    std::ifstream script(environment("TAMRIK_HARNESS_SCRIPT"));
    for (std::string line; std::getline(script, line);) {
        // A script with CRLF line ends works too, and blank lines take no turn of their own.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            _script.push_back(line);
    }

    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = viewProc;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = viewClassName;
    RegisterClassW(&viewClass);
}

StubEngineHost::~StubEngineHost()
{
    UnregisterClassW(viewClassName, GetModuleHandleW(nullptr));
}

HWND StubEngineHost::createViewController(int width, int height, const EngineProject &project)
{
    std::string arguments;
    // The arguments "first", "" and "third" give "first||third", so an empty one still shows in
    // the log.
    for (std::size_t i = 0; i < project.entryArguments.size(); ++i)
        arguments += (i ? "|" : "") + project.entryArguments[i];
    logLine("arguments " + arguments);
    if (_mode == Mode::NoView)
        return nullptr;
    // A child window needs a parent from the start; the message-only one serves until the runner
    // moves the view into its main window, which runStep then finds as the view's root.
    _view = CreateWindowExW(0, viewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    // Messages sent during CreateWindowExW come before this pointer is set; viewProc gives them to
    // DefWindowProcW.
    SetWindowLongPtrW(_view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (_mode == Mode::DrawsEarly)
        drawFrame(); // before anyone asked for the frame callback
    else if (_mode == Mode::Normal)
        PostMessageW(_view, drawMessage, 0, 0);
    // The script starts one turn later, behind whatever the runner posts while it sets the view up.
    PostMessageW(_view, stepMessage, 1, 0);
    return _view;
}

void StubEngineHost::forceRedraw()
{
    if (_mode != Mode::NeverDraws)
        PostMessageW(_view, drawMessage, 0, 0);
}

void StubEngineHost::reloadSystemFonts()
{
    logLine("fonts reloaded");
}

unsigned StubEngineHost::dpiForMonitor(HMONITOR monitor)
{
    UINT x = 96, y = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
        return 96;
    return x;
}

void StubEngineHost::registerPlugin(std::string_view name)
{
    logLine("plugin " + std::string(name));
}

// An empty handler removes the channel, and removing one that was not set does nothing. The map's
// std::less<> lets find take the string_view without building a string.
void StubEngineHost::setMessageHandler(std::string_view channel, MessageHandler handler)
{
    if (handler)
        _handlers[std::string(channel)] = std::move(handler);
    else if (auto it = _handlers.find(channel); it != _handlers.end())
        _handlers.erase(it);
}

void StubEngineHost::shutDown()
{
    logLine("shutdown");
    // Blocks the calling thread for good, but only once a view exists, so a run without a view
    // still ends.
    if (_shutdownHangs && _view)
        Sleep(INFINITE);
    // Drops whatever the handlers and the frame callback captured; with the script empty, a step
    // still in the queue does nothing.
    _handlers.clear();
    _nextFrame = nullptr;
    _script.clear();
}

void StubEngineHost::drawFrame()
{
    logLine("frame");
    // The callback is taken out before it runs, so it fires for one frame only and may itself set
    // the next one without that being overwritten.
    if (auto callback = std::exchange(_nextFrame, nullptr))
        callback();
}

void StubEngineHost::send(const wire::Bytes &message)
{
    const auto handler = _handlers.find(std::string_view(rawPrintChannelName));
    if (handler == _handlers.end()) {
        logLine("reply none");
        return;
    }
    // Counted before the handler runs: a reply given inside the call brings the count straight
    // back, a later one holds "wait" until it comes.
    ++_pendingReplies;
    handler->second(message, [this](const wire::Bytes &reply) {
        --_pendingReplies;
        logLine("reply " + hexText(reply));
    });
}

void StubEngineHost::runStep()
{
    if (_script.empty())
        return;
    std::istringstream line(_script.front());
    std::string command;
    line >> command;
    const HWND root = GetAncestor(_view, GA_ROOT);
    // The command stays at the front and is looked at again next turn, which lets posted outcomes
    // through. With nothing pending it is popped below and does nothing.
    if (command == "wait" && _pendingReplies > 0) {
        PostMessageW(_view, stepMessage, 0, 0); // again on a later turn
        return;
    }
    // Popped before it runs, since closing the window can lead to shutDown, which clears the
    // script; a pop afterwards would then hit an empty deque.
    _script.pop_front();
    if (command == "call") {
        std::string bytes;
        line >> bytes;
        send(bytesFromHex(bytes));
    } else if (command == "print") {
        std::size_t count = 0;
        line >> count;
        std::string printer;
        // Takes the rest of the line, so a name may contain spaces: "print 3 Tamrik File Printer"
        // gives 3 and "Tamrik File Printer". Without a name the "printer" argument is left out.
        std::getline(line >> std::ws, printer);
        std::vector<std::pair<std::string, wire::Value>> args{{"bytes", wire::Value::byteList(harnessJobBytes(count))}};
        if (!printer.empty())
            args.emplace_back("printer", wire::Value::string(printer));
        send(wire::encodeCall({"printRaw", wire::Value::map(std::move(args))}));
    } else if (command == "window") {
        RECT r{};
        GetWindowRect(root, &r);
        std::ostringstream out;
        out << "window " << r.left << ' ' << r.top << ' ' << r.right - r.left << ' ' << r.bottom - r.top
            << " visible=" << (IsWindowVisible(root) ? 1 : 0);
        logLine(out.str());
    } else if (command == "fontchange") {
        SendMessageW(root, WM_FONTCHANGE, 0, 0);
    } else if (command == "close") {
        PostMessageW(root, WM_CLOSE, 0, 0);
    } else if (command == "close-now") {
        SendMessageW(root, WM_CLOSE, 0, 0);
        return; // the view is gone with its window
    }
    PostMessageW(_view, stepMessage, 0, 0);
}

LRESULT CALLBACK StubEngineHost::viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *self = reinterpret_cast<StubEngineHost *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == drawMessage) {
        self->drawFrame();
        return 0;
    }
    if (self && message == stepMessage) {
        // The first step, posted with 1, only posts itself again with 0 and so falls in behind
        // messages queued in the meantime.
        if (wparam == 1)
            PostMessageW(window, stepMessage, 0, 0);
        else
            self->runStep();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

std::chrono::milliseconds StubEngineHost::exitLimit() const
{
    const std::string limit = environment("TAMRIK_HARNESS_EXIT_LIMIT_MS");
    return limit.empty() ? EngineHost::exitLimit() : std::chrono::milliseconds(std::stoll(limit));
}

std::unique_ptr<EngineHost> makeEngineHost()
{
    return std::make_unique<StubEngineHost>();
}

bool stopEngineFileWrites(std::chrono::milliseconds limit)
{
    const std::string write = environment("TAMRIK_HARNESS_FILE_WRITE_MS");
    const std::chrono::milliseconds takes(write.empty() ? 0 : std::stoll(write));
    // Sleeps for the shorter of the two times: a write of 500 ms against a limit of 200 ms returns
    // false after 200 ms, while one that takes exactly the limit counts as stopped.
    Sleep(DWORD(std::min(takes, limit).count()));
    logLine(takes <= limit ? "file writes stopped" : "a file write is still running");
    return takes <= limit;
}

} // namespace tamrik
