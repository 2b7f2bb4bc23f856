#include "startup/app_main.h"

#include "core/detached_task.h"
#include "customer_display/customer_display_window.h"
#include "engine/connectivity_service.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/secure_storage.h"
#include "printing/windows_printer.h"
#include "startup/framework_error_hook.h"
#include "startup/multi_window_args.h"
#include "startup/preload.h"
#include "startup/startup_error_app.h"
#include "startup/tamrik_pos_app.h"
#include "theme/app_theme.h"

#include <QApplication>

namespace tamrik {

namespace {

template <typename T> T *findPlugin(Engine &engine)
{
    for (const QString &name : engine.plugins().names())
        if (auto *plugin = engine.plugins().find<T>(name))
            return plugin;
    return nullptr;
}

// Stand-in for the token store's load until it lands: waits for the secure store the same way (a store
// that does not answer holds the start up) and, like that load, never fails.
QCoro::Task<void> preloadSecureStore(SecureStorage *secure)
{
    if (!secure)
        co_return;
    try {
        co_await secure->read(QStringLiteral("tamrik_access"));
    } catch (const SecureStorageError &) {
    }
}

} // namespace

QCoro::Task<void> main(Engine &engine, StartupOptions options)
{
    installFrameworkErrorHook();
    WindowsPrinter::useMessenger(&engine.messenger());
    const QStringList arguments = engine.entryArguments();
    if (isMultiWindowStart(arguments)) {
        if (const auto start = parseMultiWindowArgs(arguments))
            runCustomerDisplayWindow(engine, start->windowId, start->args);
        co_return;
    }

    try {
        auto [signIn, locale, displaySettings] =
            co_await loadAllWithin(options.deadline, preloadSecureStore(findPlugin<SecureStorage>(engine)),
                                   LocaleController::load(), CustomerDisplaySettings::load());

        AppObjects objects;
        objects.store = std::make_unique<LocalStore>(QStringLiteral("shared"));
        objects.connectivity = std::make_unique<Connectivity2>(findPlugin<ConnectivityService>(engine));
        objects.locale = std::move(locale);
        objects.display = std::make_unique<CustomerDisplayController>(std::move(displaySettings));

        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::light().apply(*app);
        engine.runApp(new TamrikPosApp(std::move(objects)));
    } catch (...) {
        logLine(QStringLiteral("[main] fatal startup error: ") + exceptionText(std::current_exception()) +
                QStringLiteral("\n"));
        engine.runApp(new StartupErrorApp);
    }
}

} // namespace tamrik
