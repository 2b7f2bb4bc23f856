// Linux host runner: opens the main window, lends the platform plugins and starts data/app.so. The exit
// after the close is watched and bounded (ShutdownWatch).
#include "engine/app_loader.h"
#include "engine/engine.h"
#include "engine/file_writes.h"
#include "entry_arguments.h"
#include "main_window.h"
#include "raw_print_channel.h"
#include "runner/common/plugin_order.h"
#include "runner/common/second_start.h"
#include "runner/common/shutdown_watch.h"
#include "runner/host/platform_plugins.h"
#include "single_program.h"

#include "engine/log.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "Tamrik POS: %s\n", qPrintable(why));
    return 1;
}

void logText(const std::string &line)
{
    tamrik::logLine(QString::fromStdString(line));
}

// No static destructor runs after it: a part left running could hold what they wait for.
[[noreturn]] void endHard(int code)
{
    if (!tamrik::stopFileWrites(tamrik::kFileWriteFinishLimit))
        logText("[shutdown] a file write has not ended within " +
                std::to_string(tamrik::kFileWriteFinishLimit.count()) + " ms: ending all the same");
    std::fflush(nullptr);
    ::_exit(code);
}

} // namespace

int main(int argc, char **argv)
{
    // Before QApplication takes out the Qt options it recognises.
    const QStringList entryArguments = tamrik::entryArgumentsFrom(argc, argv);
    // Before anything looks up the app-data folder, which is named after them.
    QCoreApplication::setOrganizationName(QStringLiteral("com.tamrik"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamrik POS"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything of the app touches the store.
    tamrik::SingleProgram single(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (single.runsElsewhere()) {
        const tamrik::StartTurn turn = single.awaitTurn(tamrik::kFirstWindowWait, tamrik::kEarlierEndWait);
        logText(tamrik::turnLine(turn));
        if (turn != tamrik::StartTurn::EarlierEnded)
            return 0;
    }

    tamrik::AppLoader loader;
    if (!loader.load())
        return fail(loader.errorText());

    tamrik::ShutdownWatch watch({logText, endHard, [&single] { single.announceEnding(); }});
    auto plugins = std::make_unique<tamrik::PlatformPlugins>(loader.entry());
    auto engine = std::make_unique<tamrik::Engine>(entryArguments);
    auto window = std::make_unique<tamrik::MainWindow>(*engine);
    single.serve(window.get());
    for (std::string_view name : tamrik::pluginRegistrationOrder)
        plugins->registerPlugin(*engine, QString::fromLatin1(name.data(), qsizetype(name.size())));
    auto printChannel = std::make_unique<tamrik::RawPrintChannel>(engine->messenger());

    if (const int code = loader.entry()(engine.get()); code != 0)
        return fail(QStringLiteral("the application did not start (code %1)").arg(code));
    const int code = app.exec() == 0 ? 0 : 1;
    watch.end(tamrik::kMessageLoopStep);
    printChannel.reset();
    // The app's root goes with the window: the application library's objects, its store among them.
    tamrik::endStep("app view", window);
    tamrik::endStep("main engine", engine);
    tamrik::endStep("plugins", plugins);
    watch.finish(code);
    return code;
}
