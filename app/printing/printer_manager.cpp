/*
 * Turns each print request into a job that ends in true or false, even when the backend throws. A
 * request picks a backend, wraps the call in a lambda and passes it to flagWithin, which sets the
 * time limit and logs failures. Thermal receipts and kitchen tickets get there through the serial
 * chain, while A4 receipts and test prints start directly. The two-stage A4 invoice does its own
 * waiting and logging. Settings and the backend built from them are replaced together, and running
 * jobs hold their own pointer to the old backend.
 */
#include "printing/printer_manager.h"

#include "core/preferences.h"
#include "engine/log.h"
#include "printing/a4_printer.h"
#include "printing/ble_thermal_printer.h"
#include "printing/bluetooth_printer.h"
#include "printing/network_printer.h"
#include "printing/print_deadline.h"
#include "printing/terminal_inner_printer.h"
#include "printing/windows_printer.h"

namespace tamrik {

namespace {

// Needs a non-null pointer, as rethrowing a null one is undefined; callers pass only what a catch
// has stored. An exception outside the std::exception family has no text to read.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The backend travels with its job, so one that update() replaces lives until its job ends.
QCoro::Task<bool> printOn(std::shared_ptr<PrinterService> backend, ReceiptData data, bool openDrawer)
{
    co_return co_await backend->printReceipt(std::move(data), openDrawer);
}

// The job's flag within the limit; a failure or overrun logs with the prefix and gives false.
QCoro::Task<bool> flagWithin(PrinterManager::Job job, std::chrono::milliseconds limit, QString prefix)
{
    std::exception_ptr error;
    try {
        // job() is called inside the try, so a throw while the task is being made counts as a
        // failure too. A plain false from the backend passes through and is not logged here.
        QCoro::Task<bool> run = withinDeadline(job(), limit);
        co_return co_await run;
    } catch (...) {
        error = std::current_exception();
    }
    logLine(prefix + errorText(error));
    co_return false;
}

// After an overrun the render runs on with nobody waiting; the pointer held by this coroutine
// keeps the printer alive until it ends.
QCoro::Task<std::optional<QByteArray>> renderOn(std::shared_ptr<A4Printer> printer, ReceiptData data)
{
    co_return co_await printer->renderPdf(std::move(data));
}

QCoro::Task<bool> layoutOn(std::shared_ptr<A4Printer> printer, QByteArray pdf, QString title)
{
    co_return co_await printer->layoutPdfDoc(std::move(pdf), std::move(title));
}

} // namespace

QCoro::Task<std::unique_ptr<PrinterManager>> PrinterManager::create()
{
    co_return co_await create(Preferences::instance());
}

// The manager keeps a reference to the store, so the store must outlive it.
QCoro::Task<std::unique_ptr<PrinterManager>> PrinterManager::create(Preferences &store, BackendFactory factory,
                                                                    Timeouts timeouts)
{
    PrinterSettings settings = co_await PrinterSettings::load(store);
    SecondaryPrinterConfig kitchen = co_await SecondaryPrinterConfig::load(store);
    co_return std::make_unique<PrinterManager>(std::move(settings), std::move(kitchen), store, std::move(factory),
                                               timeouts);
}

PrinterManager::PrinterManager(PrinterSettings settings, SecondaryPrinterConfig kitchenConfig, Preferences &store,
                               BackendFactory factory, Timeouts timeouts)
    : _store(store), _factory(factory ? std::move(factory) : BackendFactory(&PrinterManager::defaultBackendFor)),
      _timeouts(timeouts), _settings(std::move(settings)), _kitchenConfig(std::move(kitchenConfig))
{
    _primary = _backendFor(_settings);
    _kitchen = _kitchenBackendFor(_kitchenConfig);
}

std::shared_ptr<PrinterService> PrinterManager::defaultBackendFor(const PrinterSettings &s)
{
    // The format is tested before the backend: with a4 and network both set, the A4 printer is
    // made and host and port go unused.
    if (s.format == PrintFormat::a4)
        return std::make_shared<A4Printer>(s.a4Format, s.a4PrinterName);
    switch (s.backend) {
    case PrinterBackend::network:
        return std::make_shared<NetworkPrinter>(s.host, s.port, s.paperWidth, NetworkPrinter::kTimeout);
    case PrinterBackend::bluetooth:
        return std::make_shared<BluetoothPrinter>(s.btAddress, s.paperWidth);
    case PrinterBackend::bluetoothLe:
        return std::make_shared<BleThermalPrinter>(s.bleId, s.bleService, s.bleChar, s.paperWidth);
    case PrinterBackend::terminal:
        return std::make_shared<TerminalInnerPrinter>(s.paperWidth);
    case PrinterBackend::system:
        break;
    }
    return std::make_shared<WindowsPrinter>(s.paperWidth);
}

std::shared_ptr<PrinterService> PrinterManager::_backendFor(const PrinterSettings &settings) const
{
    return _factory(settings);
}

std::shared_ptr<PrinterService> PrinterManager::_kitchenBackendFor(const SecondaryPrinterConfig &config) const
{
    if (!config.enabled)
        return nullptr;
    return _backendFor(config.toPrinterSettings());
}

QCoro::Task<bool> PrinterManager::_guarded(Job job)
{
    // Lambdas and tasks are named locals throughout: g++ 12 destroys temporaries of a co_await
    // expression twice when they hold lambdas.
    const auto limit = _timeouts.chain;
    // The limit begins when the chain calls this wrapper, so time spent queued before that is not
    // counted. At the default 30 s an overrunning job yields false and the wrapper ends, though
    // the backend may still be working.
    Job watched = [job = std::move(job), limit] {
        return flagWithin(job, limit, QStringLiteral("[PRINT] watchdog/failed: "));
    };
    QCoro::Task<bool> queued = _chain.enqueue(std::move(watched));
    co_return co_await queued;
}

// Bypasses the chain, so an A4 receipt with its default limit of 300 s does not hold up the jobs
// queued there.
QCoro::Task<bool> PrinterManager::_runStandalone(Job job)
{
    QCoro::Task<bool> run =
        flagWithin(std::move(job), _timeouts.standalone, QStringLiteral("[PRINT] standalone/failed: "));
    co_return co_await run;
}

QCoro::Task<bool> PrinterManager::printReceipt(ReceiptData data, bool openDrawer)
{
    // The lambda reads _primary through this, so the manager must outlive the queued job. The
    // route below, by contrast, is fixed by the format at the time of the call.
    Job job = [this, data = std::move(data), openDrawer] { return printOn(_primary, data, openDrawer); };
    QCoro::Task<bool> run =
        _settings.format == PrintFormat::a4 ? _runStandalone(std::move(job)) : _guarded(std::move(job));
    co_return co_await run;
}

ReceiptData PrinterManager::_kitchenData(const QDateTime &createdAt, const QString &invoiceNumber,
                                         const QList<ReceiptLine> &lines, const std::optional<QString> &orderTypeLabel,
                                         const QString &storeName, const std::optional<QString> &tableLabel)
{
    ReceiptData ticket;
    ticket.storeName = storeName;
    ticket.invoiceNumber = invoiceNumber;
    ticket.createdAt = createdAt;
    ticket.lines = lines;
    ticket.isKitchen = true;
    ticket.orderTypeLabel = orderTypeLabel;
    ticket.tableLabel = tableLabel;
    return ticket; // every other field keeps the record's defaults
}

QCoro::Task<bool> PrinterManager::printKitchenTicket(QDateTime createdAt, QString invoiceNumber,
                                                     QList<ReceiptLine> lines, std::optional<QString> orderTypeLabel,
                                                     QString storeName, std::optional<QString> tableLabel)
{
    // The ticket keeps the backend current now, even when the settings change while it waits.
    std::shared_ptr<PrinterService> backend = _kitchen;
    if (!backend)
        co_return false;
    ReceiptData ticket = _kitchenData(createdAt, invoiceNumber, lines, orderTypeLabel, storeName, tableLabel);
    Job job = [backend, ticket = std::move(ticket)] { return printOn(backend, ticket, false); };
    QCoro::Task<bool> run = _guarded(std::move(job));
    co_return co_await run;
}

QCoro::Task<bool> PrinterManager::printA4Dispatch(ReceiptData data)
{
    // The type of the live backend decides, not the format field, because an injected factory may
    // return something else for A4. The pointer also ties render and layout to one printer if
    // update() runs between them.
    auto a4 = std::dynamic_pointer_cast<A4Printer>(_primary);
    if (!a4) {
        QCoro::Task<bool> thermal = printReceipt(std::move(data), false);
        co_return co_await thermal;
    }
    const QString title = QStringLiteral("فاتورة ") + data.invoiceNumber;
    std::optional<QByteArray> pdf;
    std::exception_ptr error;
    try {
        // Rendering and layout have separate limits, by default 40 s and 300 s, so the two waits
        // can add up to 340 s.
        QCoro::Task<std::optional<QByteArray>> render =
            withinDeadline(renderOn(a4, std::move(data)), _timeouts.a4Render);
        pdf = co_await render;
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        logLine(QStringLiteral("[A4] render timeout/فشل: ") + errorText(error));
    // Empty after an error and also when the renderer itself returned nothing; the second case
    // adds no log line here.
    if (!pdf)
        co_return false;
    try {
        QCoro::Task<bool> layout = withinDeadline(layoutOn(a4, std::move(*pdf), title), _timeouts.a4Layout);
        co_return co_await layout;
    } catch (...) {
        error = std::current_exception();
    }
    logLine(QStringLiteral("[A4] print فشل: ") + errorText(error));
    co_return false;
}

QCoro::Task<bool> PrinterManager::printSampleWith(PrinterSettings settings, ReceiptData data)
{
    // Neither _settings nor _primary is touched, so trying out unsaved settings leaves the main
    // printer as it was.
    std::shared_ptr<PrinterService> backend = _backendFor(settings);
    Job job = [backend, data = std::move(data)] { return printOn(backend, data, false); };
    QCoro::Task<bool> run = flagWithin(std::move(job), _timeouts.test, QStringLiteral("[PRINT test] failed: "));
    co_return co_await run;
}

QCoro::Task<bool> PrinterManager::printKitchenSampleWith(SecondaryPrinterConfig config, ReceiptData data)
{
    // Calls _backendFor directly, as _kitchenBackendFor would give null for a config that is still
    // disabled.
    std::shared_ptr<PrinterService> backend = _backendFor(config.toPrinterSettings());
    Job job = [backend, data = std::move(data)] { return printOn(backend, data, false); };
    QCoro::Task<bool> run = flagWithin(std::move(job), _timeouts.test, QStringLiteral("[PRINT test kitchen] failed: "));
    co_return co_await run;
}

QCoro::Task<> PrinterManager::update(PrinterSettings settings)
{
    _settings = settings;
    // If the save below throws, settings and backend stay replaced in memory, while the store may
    // still hold older values.
    _primary = _backendFor(_settings);
    co_await settings.save(_store);
    notifyListeners();
}

QCoro::Task<> PrinterManager::updateKitchen(SecondaryPrinterConfig config)
{
    _kitchenConfig = config;
    _kitchen = _kitchenBackendFor(_kitchenConfig);
    co_await config.save(_store);
    notifyListeners();
}

QCoro::Task<> PrinterManager::autodetectTerminalPrinterIfNeeded()
{
    // Makes the function a coroutine, so callers get a finished task to await.
    co_return;
}

} // namespace tamrik
