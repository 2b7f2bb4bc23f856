#pragma once
// The cashier's main window: hosts the engine's view, registers the seven platform plugins with the
// engine, owns the raw-printing channel and hands window messages to the engine first. Shown once the
// engine has rendered its first frame.
#include "engine_host.h"
#include "raw_print_channel.h"
#include "win32_window.h"

#include <memory>

namespace tamrik {

class MainWindow : public Win32Window
{
public:
    MainWindow(EngineHost &host, EngineProject project, SpoolerFunctions spooler,
               RawPrintChannel::WorkerStarter startWorker = RawPrintChannel::detachedThreads(),
               TitleBarThemeFunctions theme = systemTitleBarTheme());
    ~MainWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    void releaseEngine();

    EngineHost &_host;
    EngineProject _project;
    bool _hasController = false;
    std::unique_ptr<RawPrintChannel> _printChannel;
    bool _destroyed = false;
    SpoolerFunctions _spooler;
    RawPrintChannel::WorkerStarter _startWorker;
};

} // namespace tamrik
