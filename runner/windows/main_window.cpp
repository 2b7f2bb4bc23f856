#include "main_window.h"

#include "runner/common/plugin_order.h"
#include "runner/common/print_outcome.h"
#include "runner/common/shutdown_watch.h"

#include <cstdio>

namespace tamrik {
namespace {

// The Unix epoch in FILETIME's 100-nanosecond units, counted from 1601.
constexpr ULONGLONG kUnixEpochInFileTime = 116444736000000000ULL;

// One console line when the first frame has come, with the wall-clock time in milliseconds: whoever
// watches the window appear can tell that it was shown after its first frame, not before.
void reportFirstFrame()
{
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    std::fprintf(stderr, "Tamrik POS: first frame at %llu ms, showing the window\n",
                 (ticks - kUnixEpochInFileTime) / 10000);
    std::fflush(stderr);
}

} // namespace

MainWindow::MainWindow(EngineHost &host, EngineProject project, SpoolerFunctions spooler,
                       RawPrintChannel::WorkerStarter startWorker, TitleBarThemeFunctions theme)
    : Win32Window([&host](HMONITOR monitor) { return host.dpiForMonitor(monitor); }, std::move(theme)), _host(host),
      _project(std::move(project)), _spooler(std::move(spooler)), _startWorker(std::move(startWorker))
{
}

MainWindow::~MainWindow()
{
    releaseEngine();
}

void MainWindow::releaseEngine()
{
    _printChannel.reset();
    if (_hasController) {
        _hasController = false;
        const ShutdownStep step("engine");
        _host.shutDown();
    }
}

bool MainWindow::onCreated()
{
    if (!Win32Window::onCreated())
        return false;
    releaseEngine();
    const RECT area = clientArea();
    const HWND view = _host.createViewController(area.right - area.left, area.bottom - area.top, _project);
    if (!view)
        return false;
    _hasController = true;
    for (std::string_view name : pluginRegistrationOrder)
        _host.registerPlugin(name);
    _printChannel = std::make_unique<RawPrintChannel>(_host, handle(), _spooler, _startWorker);
    setContent(view);
    _host.setNextFrameCallback([this] {
        reportFirstFrame();
        show();
    });
    // A frame rendered before the callback was set would leave the window hidden for good.
    _host.forceRedraw();
    return true;
}

void MainWindow::onDestroyed()
{
    _destroyed = true;
    releaseEngine();
}

LRESULT MainWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == printOutcomeMessage) {
        RawPrintChannel::answerOutcome(wparam, lparam, _destroyed, _hasController);
        return 0;
    }
    if (_hasController) {
        if (const std::optional<LRESULT> result = _host.handleTopLevelWindowMessage(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && _hasController)
        _host.reloadSystemFonts();
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

} // namespace tamrik
