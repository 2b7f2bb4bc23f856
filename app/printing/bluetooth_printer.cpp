#include "printing/bluetooth_printer.h"

#include "printing/receipt_raster.h"

namespace tamrik {

namespace {
QCoro::Task<bool> sendClassic(QString address, QByteArray bytes)
{
    Q_UNUSED(address);
    Q_UNUSED(bytes);
    co_return false; // no classic Bluetooth on this platform
}
} // namespace

BluetoothPrinter::BluetoothPrinter(QString btAddress, PaperWidth paperWidth)
    : _btAddress(std::move(btAddress)), _paperWidth(paperWidth)
{
}

SerialChain &BluetoothPrinter::_txChain()
{
    static SerialChain chain;
    return chain;
}

QCoro::Task<bool> BluetoothPrinter::printReceipt(ReceiptData data, bool openDrawer)
{
    QByteArray bytes = ReceiptRaster::build(data, openDrawer, _paperWidth);
    // Named rather than temporary: g++ 12 destroys lambda temporaries of a co_await expression twice.
    SerialChain::Job send = [address = _btAddress, bytes = std::move(bytes)] { return sendClassic(address, bytes); };
    QCoro::Task<bool> sent = _txChain().enqueue(std::move(send));
    co_return co_await sent;
}

QCoro::Task<QList<BtDevice>> BluetoothPrinter::pairedDevices()
{
    co_return QList<BtDevice>();
}

} // namespace tamrik
