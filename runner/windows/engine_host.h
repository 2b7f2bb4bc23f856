#pragma once
// What the Win32 runner needs of the UI engine's Windows embedding, and nothing more. The shipping program
// fills it with a Qt adapter; the harness under tests/windows fills it with a stub.
#include "runner/common/shutdown_watch.h"
#include "runner/common/wire_form.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// What the engine loads, relative to the program's folder.
struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appLibraryPath;
    // The command-line arguments after the program name, as UTF-8, in order.
    std::vector<std::string> entryArguments;

    // The layout of the shipped "data" folder: data\assets, data\icudtl.dat, data\app.dll.
    static EngineProject fromDataFolder(const std::wstring &dataFolder);
};

class EngineHost
{
public:
    using Reply = std::function<void(const wire::Bytes &reply)>;
    using MessageHandler = std::function<void(const wire::Bytes &message, Reply reply)>;

    virtual ~EngineHost() = default;

    // Starts the engine with the project and makes its view controller for a client area of this size,
    // replacing an earlier one. The view's child window, or null when the engine or its view cannot be made.
    virtual HWND createViewController(int width, int height, const EngineProject &project) = 0;
    // A message of the top-level window, offered to the engine first; its result when the engine consumed it.
    virtual std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                               LPARAM lparam) = 0;
    // Called once, on the window thread, after the next frame has been rendered.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    virtual void forceRedraw() = 0;
    virtual void reloadSystemFonts() = 0;
    virtual unsigned dpiForMonitor(HMONITOR monitor) = 0;
    virtual void registerPlugin(std::string_view name) = 0;
    // Messages on channel go to handler, on the window thread; an empty handler removes it. A reply is
    // answered or dropped on the window thread only.
    virtual void setMessageHandler(std::string_view channel, MessageHandler handler) = 0;
    // Releases the view controller and shuts the engine down.
    virtual void shutDown() = 0;
    // How long the program's exit may take, from the close's arrival to the process's end.
    virtual std::chrono::milliseconds exitLimit() const { return kExitLimit; }
};

// Defined by the program that links the runner: the shipping program or the harness.
std::unique_ptr<EngineHost> makeEngineHost();
// Stops the engine's durable file writes and waits up to limit for those in progress; true when none is
// left. Called from any thread, also while the engine host is being destroyed.
bool stopEngineFileWrites(std::chrono::milliseconds limit);

} // namespace tamrik
