#pragma once
// A paired classic Bluetooth printer. This build has no Bluetooth device access: the paired list is
// empty and every send completes with false, after the receipt was drawn.
#include "printing/printer_service.h"
#include "printing/printer_settings.h"
#include "printing/serial_chain.h"

#include <QList>

namespace tamrik {

struct BtDevice {
    QString name;
    QString address;
};

class BluetoothPrinter : public PrinterService
{
public:
    BluetoothPrinter(QString btAddress, PaperWidth paperWidth);
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;

    static QCoro::Task<QList<BtDevice>> pairedDevices();
    // Shared by every instance: one send at a time to classic Bluetooth printers.
    static SerialChain &_txChain();

    const QString &btAddress() const { return _btAddress; }
    PaperWidth paperWidth() const { return _paperWidth; }

private:
    QString _btAddress;
    PaperWidth _paperWidth;
};

} // namespace tamrik
