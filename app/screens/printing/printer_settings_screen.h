#pragma once
// The page on which the cashier chooses how receipts print: thermal or A4, the thermal printer's port,
// paper and drawer, the A4 invoice kind and printer, and the kitchen printer. It edits working copies of
// the printer manager's two records, prints tests with them as they stand, and hands them to the manager
// only on Save. Pushed by the selling screen's header with the screen's scope.
#include "printing/ble_thermal_printer.h"
#include "printing/bluetooth_printer.h"
#include "printing/printer_settings.h"
#include "printing/receipt_data.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tamrik {

class PageTitleBar;

class PrinterSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxBodyWidth = 560;
    static constexpr int kDefaultPort = 9100;

    // scope.printers must be set.
    explicit PrinterSettingsScreen(PosScope scope, QWidget *parent = nullptr);

    const PrinterSettings &workingSettings() const { return _s; }
    const SecondaryPrinterConfig &workingKitchen() const { return _k; }

    // The test receipt, a tax invoice, and the kitchen test ticket, in the language of english.
    static ReceiptData _sampleReceipt(bool english, const QDateTime &now);
    static ReceiptData _sampleKitchen(bool english, const QDateTime &now);

    QList<PrinterBackend> _visibleBackends() const;
    QString _backendHint(PrinterBackend backend) const;
    // Copies the text fields into the working copies: hosts trimmed, ports as integers (9100 when not one).
    void _syncControllers();

    QCoro::Task<void> _save();
    QCoro::Task<void> _testPrint();
    QCoro::Task<void> _testKitchen();
    QCoro::Task<void> _pickA4Printer();
    QCoro::Task<void> _loadBtDevices();
    QCoro::Task<void> _scanBle();
    QCoro::Task<void> _detectTerminalPrinter();

protected:
    void changeEvent(QEvent *event) override;

private:
    QString text(const QString &english, const QString &arabic) const;
    void _toast(const QString &message, bool error = false);
    // Remakes the body from the working copies; the four text fields move over with what they hold.
    void _rebuild();
    void addSection(QVBoxLayout *column, const QString &title);
    void addFormatSection(QVBoxLayout *column);
    void addA4Section(QVBoxLayout *column);
    void addThermalSection(QVBoxLayout *column);
    void addKitchenSection(QVBoxLayout *column);
    void addAddressFields(QVBoxLayout *column, QLineEdit *host, QLineEdit *port, const QString &hostHint);
    void addButton(QVBoxLayout *column, const QString &name, const QString &label, bool busy, bool filled,
                   QCoro::Task<void> (PrinterSettingsScreen::*run)());
    void chooseBackend(PrinterBackend backend);

    PosScope _scope;
    PrinterSettings _s;
    SecondaryPrinterConfig _k;
    QLineEdit *_host;
    QLineEdit *_port;
    QLineEdit *_kHost;
    QLineEdit *_kPort;
    QList<BtDevice> _btDevices;
    bool _btLoading = false;
    QList<BleDevice> _bleResults;
    bool _scanning = false;
    bool _terminalDetected = false;
    bool _printing = false;
    bool _kitchenPrinting = false;
    PageTitleBar *_titleBar;
    QWidget *_bodyHolder;
    QWidget *_body = nullptr;
};

} // namespace tamrik
