// The Win32 entry of tamrik_pos: console, one program per session, COM, the engine project with the
// command-line arguments, the main window "Tamrik POS" and the message loop. Exit code 1 when the window or
// the engine's view cannot be made, else the code the loop ended with: 0 when the window closed or when
// another program already ran. The exit after the close is watched and bounded (ShutdownWatch), and the
// process ends once the program's own shutdown is done.
#include "console.h"
#include "engine_host.h"
#include "main_window.h"
#include "message_loop.h"
#include "runner/common/log_line.h"
#include "runner/common/second_start.h"
#include "runner/common/shutdown_watch.h"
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

// The process's end, with the file writes stopped first. No static destructor and no library's detach
// code runs after it: those run once ExitProcess has ended every other thread, and under wine one of them
// has waited there for ever after a till's close (a process of one thread that no debugger could attach).
[[noreturn]] void endProcess(int code)
{
    if (!tamrik::stopEngineFileWrites(tamrik::kFileWriteFinishLimit))
        tamrik::writeLogLine("[shutdown] a file write has not ended within " +
                             std::to_string(tamrik::kFileWriteFinishLimit.count()) + " ms: ending all the same");
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
    ExitProcess(UINT(code)); // not reached: TerminateProcess of this process does not return
}

// A later start: brings the running program to the front, or takes its place once it has ended; true when
// this start is to run.
bool takeTurn(tamrik::SingleProgram &single)
{
    const tamrik::StartTurn turn =
        single.awaitTurn(tamrik::Win32Window::windowClassName(), tamrik::kFirstWindowWait, tamrik::kEarlierEndWait);
    tamrik::writeLogLine(tamrik::turnLine(turn));
    return turn == tamrik::StartTurn::EarlierEnded;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    tamrik::prepareConsole();
    // Before anything of the app touches the store.
    tamrik::SingleProgram single;
    if (single.runsElsewhere() && !takeTurn(single))
        return 0;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    std::unique_ptr<tamrik::EngineHost> host = tamrik::makeEngineHost();
    tamrik::ShutdownWatch watch({tamrik::writeLogLine, endProcess, [&single] { single.announceEnding(); }},
                                host->exitLimit());
    tamrik::EngineProject project = tamrik::EngineProject::fromDataFolder(L"data");
    project.entryArguments = commandLineArguments();
    auto window = std::make_unique<tamrik::MainWindow>(*host, std::move(project), tamrik::systemSpooler());
    // COM stays initialised on this path: the process ends at once.
    if (!window->create(L"Tamrik POS", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window->setQuitWhenClosed(true);

    const int code = tamrik::runMessageLoop();
    {
        const tamrik::ShutdownStep step("COM");
        CoUninitialize();
    }
    window.reset();
    // The Qt application, after the engine it served.
    tamrik::endStep("engine host", host);
    watch.finish(code);
    // Everything of the program's is closed by now.
    endProcess(code);
}
