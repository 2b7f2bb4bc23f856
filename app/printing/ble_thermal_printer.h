#pragma once
// A Bluetooth LE printer, written to through one GATT characteristic. This build has no Bluetooth:
// enabled() answers false, a scan finds nothing without scanning, and every send completes with false.
#include "printing/printer_service.h"
#include "printing/printer_settings.h"
#include "printing/serial_chain.h"

#include <QList>

namespace tamrik {

struct BleDevice {
    QString id;
    QString name;
};

class BleThermalPrinter : public PrinterService
{
public:
    BleThermalPrinter(QString bleId, QString bleService, QString bleChar, PaperWidth paperWidth);
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;

    static QCoro::Task<bool> enabled();
    static QCoro::Task<QList<BleDevice>> scan();
    // Scans actually started by scan(), process-wide.
    static int scansStarted() { return _scansStarted; }
    static SerialChain &_txChain();

    const QString &bleId() const { return _bleId; }
    const QString &bleService() const { return _bleService; }
    const QString &bleChar() const { return _bleChar; }
    PaperWidth paperWidth() const { return _paperWidth; }

private:
    QString _bleId;
    QString _bleService;
    QString _bleChar;
    PaperWidth _paperWidth;
    static inline int _scansStarted = 0;
};

} // namespace tamrik
