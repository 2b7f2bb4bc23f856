// Linux host runner: opens the main window, lends the platform plugins and starts data/app.so.
#include "engine/app_loader.h"
#include "engine/engine.h"
#include "entry_arguments.h"
#include "main_window.h"
#include "raw_print_channel.h"
#include "runner/common/plugin_order.h"
#include "runner/common/second_start.h"
#include "runner/host/platform_plugins.h"
#include "single_program.h"

#include "engine/log.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "Tamrik POS: %s\n", qPrintable(why));
    return 1;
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
        tamrik::logLine(
            QString::fromStdString(tamrik::secondStartLine(single.bringFirstToFront(tamrik::kFirstWindowWait))));
        return 0;
    }

    tamrik::AppLoader loader;
    if (!loader.load())
        return fail(loader.errorText());

    tamrik::PlatformPlugins plugins(loader.entry());
    tamrik::Engine engine(entryArguments);
    tamrik::MainWindow window(engine);
    single.serve(&window);
    for (std::string_view name : tamrik::pluginRegistrationOrder)
        plugins.registerPlugin(engine, QString::fromLatin1(name.data(), qsizetype(name.size())));
    tamrik::RawPrintChannel printChannel(engine.messenger());

    if (const int code = loader.entry()(&engine); code != 0)
        return fail(QStringLiteral("the application did not start (code %1)").arg(code));
    return app.exec() == 0 ? 0 : 1;
}
