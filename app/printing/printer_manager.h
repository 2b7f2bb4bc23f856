#pragma once
// The one object through which the application prints. Holds the printer settings, the backends built
// from them and the serial chain on which receipts and kitchen tickets print one at a time. Made once at
// start by the entry; the controller, the sale details and the printer settings screen call it. Every
// print completes with true or false within its time limit and never throws.
#include "core/change_notifier.h"
#include "printing/printer_service.h"
#include "printing/printer_settings.h"
#include "printing/serial_chain.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamrik {

class Preferences;

// Every wait of the printer manager has a name; tests shorten them.
struct PrintTimeouts {
    std::chrono::milliseconds chain{30'000};       // each job on the chain
    std::chrono::milliseconds standalone{300'000}; // receipts in the A4 format
    std::chrono::milliseconds a4Render{40'000};
    std::chrono::milliseconds a4Layout{300'000};
    std::chrono::milliseconds test{30'000}; // test prints
};

class PrinterManager : public ChangeNotifier
{
    Q_OBJECT
public:
    using BackendFactory = std::function<std::shared_ptr<PrinterService>(const PrinterSettings &)>;
    using Job = SerialChain::Job;

    using Timeouts = PrintTimeouts;

    // Loads both records from the preferences and builds the backends; never fails.
    static QCoro::Task<std::unique_ptr<PrinterManager>> create();
    static QCoro::Task<std::unique_ptr<PrinterManager>> create(Preferences &store, BackendFactory factory = {},
                                                               Timeouts timeouts = {});

    PrinterManager(PrinterSettings settings, SecondaryPrinterConfig kitchenConfig, Preferences &store,
                   BackendFactory factory = {}, Timeouts timeouts = {});

    const PrinterSettings &settings() const { return _settings; }
    const SecondaryPrinterConfig &kitchenConfig() const { return _kitchenConfig; }
    std::shared_ptr<PrinterService> primary() const { return _primary; }
    std::shared_ptr<PrinterService> kitchen() const { return _kitchen; } // none while disabled
    bool isNative() const { return true; }
    const Timeouts &timeouts() const { return _timeouts; }

    // A sale's receipt or a reprint on the main printer; primary is read when the job starts.
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer);
    // False at once, queueing nothing, while the kitchen printer is disabled.
    QCoro::Task<bool> printKitchenTicket(QDateTime createdAt, QString invoiceNumber, QList<ReceiptLine> lines,
                                         std::optional<QString> orderTypeLabel, QString storeName,
                                         std::optional<QString> tableLabel);
    // An A4 invoice when the main printer is A4, else a thermal receipt without the drawer.
    QCoro::Task<bool> printA4Dispatch(ReceiptData data);
    // Test prints with settings that need not be saved: a fresh backend, off the chain, never the drawer.
    QCoro::Task<bool> printSampleWith(PrinterSettings settings, ReceiptData data);
    QCoro::Task<bool> printKitchenSampleWith(SecondaryPrinterConfig config, ReceiptData data);

    // Adopt at once, save, then notify. A store failure throws PrinterSettingsSaveError, unnotified.
    QCoro::Task<> update(PrinterSettings settings);
    QCoro::Task<> updateKitchen(SecondaryPrinterConfig config);

    // No terminal printer exists on a desktop: completes at once and changes nothing.
    QCoro::Task<> autodetectTerminalPrinterIfNeeded();

    // The backend that the settings describe; making one never contacts a printer.
    static std::shared_ptr<PrinterService> defaultBackendFor(const PrinterSettings &settings);

    std::shared_ptr<PrinterService> _backendFor(const PrinterSettings &settings) const;
    std::shared_ptr<PrinterService> _kitchenBackendFor(const SecondaryPrinterConfig &config) const;
    QCoro::Task<bool> _guarded(Job job);
    QCoro::Task<bool> _runStandalone(Job job);
    static ReceiptData _kitchenData(const QDateTime &createdAt, const QString &invoiceNumber,
                                    const QList<ReceiptLine> &lines, const std::optional<QString> &orderTypeLabel,
                                    const QString &storeName, const std::optional<QString> &tableLabel);
    const SerialChain &chain() const { return _chain; }

private:
    Preferences &_store;
    BackendFactory _factory;
    Timeouts _timeouts;
    PrinterSettings _settings;
    std::shared_ptr<PrinterService> _primary;
    SecondaryPrinterConfig _kitchenConfig;
    std::shared_ptr<PrinterService> _kitchen;
    SerialChain _chain;
};

} // namespace tamrik
