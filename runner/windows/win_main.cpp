// The Win32 entry of tamrik_pos: console, one program per session, COM, the engine project with the
// command-line arguments, the main window "Tamrik POS" and the message loop. Exit code 1 when the window or
// the engine's view cannot be made, else the code the loop ended with: 0 when the window closed or when
// another program already ran.
#include "console.h"
#include "engine_host.h"
#include "main_window.h"
#include "message_loop.h"
#include "runner/common/second_start.h"
#include "runner/common/utf.h"
#include "single_program.h"
#include "system_spooler.h"
#include "win32_window.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>

namespace {

// A command line that cannot be split gives the application no arguments.
std::vector<std::string> commandLineArguments()
{
    int count = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return {};
    std::vector<std::u16string_view> units;
    for (int i = 0; i < count; ++i)
        units.emplace_back(reinterpret_cast<const char16_t *>(argv[i]));
    std::vector<std::string> arguments = tamrik::entryArgumentsFromArgv(units);
    LocalFree(argv);
    return arguments;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    tamrik::prepareConsole();
    // Before anything of the app touches the store.
    const tamrik::SingleProgram single;
    if (single.runsElsewhere()) {
        const bool front =
            tamrik::SingleProgram::bringFirstToFront(tamrik::Win32Window::windowClassName(), tamrik::kFirstWindowWait);
        std::fprintf(stderr, "%s\n", tamrik::secondStartLine(front).c_str());
        std::fflush(stderr);
        return 0;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::unique_ptr<tamrik::EngineHost> host = tamrik::makeEngineHost();
    tamrik::EngineProject project = tamrik::EngineProject::fromDataFolder(L"data");
    project.entryArguments = commandLineArguments();
    auto window = std::make_unique<tamrik::MainWindow>(*host, std::move(project), tamrik::systemSpooler());
    // COM stays initialised on this path: the process ends at once.
    if (!window->create(L"Tamrik POS", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window->setQuitWhenClosed(true);

    const int code = tamrik::runMessageLoop();
    CoUninitialize();
    window.reset();
    return code;
}
