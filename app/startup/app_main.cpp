/*
 * Starts one window of the program. A customer-display start is recognised by its arguments and
 * returns early; a cashier start loads the stored state under one deadline, builds the service
 * objects over it and hands them to the UI root. An exception on the way there ends in the error
 * screen. AppObjects is filled step by step, with later objects built over earlier ones, so the
 * order of the steps matters.
 */
#include "startup/app_main.h"

#include "core/detached_task.h"
#include "core/preferences.h"
#include "customer_display/customer_display_window.h"
#include "customer_display/customer_display_window_manager.h"
#include "engine/connectivity_service.h"
#include "engine/display_service.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/pdf_printing.h"
#include "engine/secure_storage.h"
#include "engine/url_opener.h"
#include "engine/window_service.h"
#include "printing/a4_printer.h"
#include "printing/receipt_raster.h"
#include "printing/windows_printer.h"
#include "screens/cashier/pos_screen.h"
#include "screens/cashier/splash_screen.h"
#include "startup/framework_error_hook.h"
#include "startup/multi_window_args.h"
#include "startup/preload.h"
#include "startup/startup_error_app.h"
#include "startup/tamrik_pos_app.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <vector>

namespace tamrik {

namespace {

template <typename T> T *findPlugin(Engine &engine)
{
    // The first registered plugin that is a T wins; the result is null when there is none, which
    // callers must expect.
    for (const QString &name : engine.plugins().names())
        if (auto *plugin = engine.plugins().find<T>(name))
            return plugin;
    return nullptr;
}

// Builds the cashier window's objects over the preloaded ones, in the order the other objects rely on.
void buildGraph(AppObjects &objects, Engine &engine)
{
    // tokens and printer must be set already: both are dereferenced in this function.
    objects.api = std::make_unique<ApiClient>(*objects.tokens);
    objects.authService = std::make_unique<AuthService>(*objects.api, *objects.tokens);
    objects.catalog = std::make_unique<CatalogService>(*objects.api);
    objects.sales = std::make_unique<SalesService>(*objects.api);
    objects.shifts = std::make_unique<ShiftService>(*objects.api);
    objects.store = std::make_unique<LocalStore>(QStringLiteral("shared"));
    objects.connectivity = std::make_unique<Connectivity2>(findPlugin<ConnectivityService>(engine));
    objects.templates = std::make_unique<TemplateCache>(*objects.api);
    // The cache is a heap object, so this raw pointer, like the one captured for onUnauthorized
    // below, stays valid when the AppObjects holding it is moved into the UI root.
    globalTemplateCache = objects.templates.get();
    // Runs on its own; start-up does not wait for the templates.
    startDetached(objects.templates->sync());
    objects.auth = std::make_unique<AuthState>(*objects.authService, *objects.tokens);
    // AuthState is built over AuthService, which is built over the client, so the client cannot be
    // given it at construction and gets this callback afterwards.
    objects.api->onUnauthorized = [auth = objects.auth.get()] { auth->forceLogout(); };
    objects.posPrinting = std::make_unique<ManagerPosPrinting>(*objects.printer);
    objects.pdfPrinting = findPlugin<PdfPrinting>(engine);
    A4Printer::usePdfPrinting(objects.pdfPrinting);
    objects.urlOpener = findPlugin<UrlOpener>(engine);
}

} // namespace

QCoro::Task<void> main(Engine &engine, StartupOptions options)
{
    // Comes first so that Qt's messages from the steps below, in either kind of window, reach the
    // log.
    installFrameworkErrorHook();
    const QStringList arguments = engine.entryArguments();
    if (isMultiWindowStart(arguments)) {
        if (const auto start = parseMultiWindowArgs(arguments))
            runCustomerDisplayWindow(engine, start->windowId, start->args);
        co_return;
    }
    // The raw-printing channel is the runner's, on the cashier window's engine only.
    WindowsPrinter::useMessenger(&engine.messenger());

    // Declared outside the try so that the catch block can still keep it.
    auto built = std::make_unique<AppObjects>();
    try {
        SecureStorage *secure = findPlugin<SecureStorage>(engine);
        if (!secure)
            throw std::runtime_error("no secure storage plugin registered");
        AppObjects &objects = *built;
        objects.tokens = std::make_unique<TokenStore>(*secure, Preferences::instance());
        // The names follow the order of the loads passed in, so adding or moving a load means
        // changing both lists.
        auto [loaded, printer, locale, displaySettings] =
            co_await loadAllWithin(options.deadline, objects.tokens->load(), PrinterManager::create(),
                                   LocaleController::load(), CustomerDisplaySettings::load());
        objects.printer = std::move(printer);
        objects.locale = std::move(locale);
        buildGraph(objects, engine);
        objects.display = std::make_unique<CustomerDisplayController>(std::move(displaySettings));
        CustomerDisplayWindowManager::instance().setServices(findPlugin<WindowService>(engine),
                                                             findPlugin<DisplayService>(engine));

        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::light().apply(*app);
        // Taken before the move below, which empties objects; the PrinterManager itself stays at
        // its address.
        PrinterManager *printers = objects.printer.get();
        SignedInSwitch::SellingPage sellingPage = options.sellingPage;
        if (!sellingPage)
            sellingPage = [](PosScope scope) -> QWidget * { return new PosScreen(scope); };
        engine.runApp(new TamrikPosApp(std::move(*built), std::move(sellingPage)));
        startDetached(printers->autodetectTerminalPrinterIfNeeded());
        // Once the splash has stopped moving and before anyone can sell, so the first receipt is drawn as fast
        // as the next ones.
        QTimer::singleShot(kSplashAnimationMs, printers, [printers] {
            // Read when the timer fires, so settings changed since start-up count. With printers
            // as the context object, the timer does nothing once the manager is gone.
            if (printers->settings().format == PrintFormat::thermal)
                ReceiptRaster::warmUp(printers->settings().paperWidth);
        });
    } catch (...) {
        logLine(QStringLiteral("[main] fatal startup error: ") + exceptionText(std::current_exception()) +
                QStringLiteral("\n"));
        // What was built stays: a load that is still running (past the deadline) works on it.
        static std::vector<std::unique_ptr<AppObjects>> leftAfterFailedStarts;
        // Held in a static for the rest of the process; globalTemplateCache and the detached
        // template sync may point into it as well.
        leftAfterFailedStarts.push_back(std::move(built));
        engine.runApp(new StartupErrorApp);
    }
}

} // namespace tamrik
