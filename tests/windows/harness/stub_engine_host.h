#pragma once
// The engine stand-in of tamrik_pos_harness.exe: a child window that "renders" a frame on a posted
// message, a log of what the runner asks of the engine on standard output, and a script of channel calls
// to replay. Harness-only variables:
//   TAMRIK_HARNESS_VIEW   normal | never-draws | draws-early (only before the frame callback is set) | no-view
//   TAMRIK_HARNESS_SHUTDOWN          hangs: the engine's shutdown never returns, as a hung teardown would not
//   TAMRIK_HARNESS_EXIT_LIMIT_MS     the program's exit limit, shorter than the shipped one
//   TAMRIK_HARNESS_FILE_WRITE_MS     a file write in progress ends this long after the writes are stopped
//   TAMRIK_HARNESS_SCRIPT a file of commands, one a line, run one per turn of the message loop:
//     call <hex>            the bytes as a message on "tamrik/printer"
//     print <count> [name]  a "printRaw" call of count bytes (i % 251), with "printer" when a name is given
//     wait                  until every reply so far has come
//     window                logs "window <x> <y> <width> <height> visible=<0|1>"
//     fontchange            sends WM_FONTCHANGE to the main window
//     close                 posts WM_CLOSE; close-now sends it, so the window is gone before the next turn
// Log lines: "arguments <a>|<b>|...", "plugin <name>", "frame", "reply <hex>", "fonts reloaded", "shutdown",
// "file writes stopped" (or "a file write is still running" when it outlasts the stop's limit).
#include "engine_host.h"

#include <deque>
#include <map>
#include <string>

namespace tamrik {

class StubEngineHost : public EngineHost
{
public:
    StubEngineHost();
    ~StubEngineHost() override;

    HWND createViewController(int width, int height, const EngineProject &project) override;
    std::optional<LRESULT> handleTopLevelWindowMessage(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
    void setNextFrameCallback(std::function<void()> callback) override { _nextFrame = std::move(callback); }
    void forceRedraw() override;
    void reloadSystemFonts() override;
    unsigned dpiForMonitor(HMONITOR monitor) override;
    void registerPlugin(std::string_view name) override;
    void setMessageHandler(std::string_view channel, MessageHandler handler) override;
    void shutDown() override;
    std::chrono::milliseconds exitLimit() const override;

private:
    enum class Mode { Normal, NeverDraws, DrawsEarly, NoView };
    static LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void drawFrame();
    void runStep();
    void send(const wire::Bytes &message);

    Mode _mode = Mode::Normal;
    bool _shutdownHangs = false;
    HWND _view = nullptr;
    std::function<void()> _nextFrame;
    std::map<std::string, MessageHandler, std::less<>> _handlers;
    std::deque<std::string> _script;
    int _pendingReplies = 0;
};

} // namespace tamrik
