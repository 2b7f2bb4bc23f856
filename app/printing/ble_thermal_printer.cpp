#include "printing/ble_thermal_printer.h"

#include "printing/receipt_raster.h"

namespace tamrik {

namespace {
QCoro::Task<bool> sendLe(QByteArray bytes)
{
    Q_UNUSED(bytes);
    co_return false; // no Bluetooth LE on this platform
}
} // namespace

BleThermalPrinter::BleThermalPrinter(QString bleId, QString bleService, QString bleChar, PaperWidth paperWidth)
    : _bleId(std::move(bleId)), _bleService(std::move(bleService)), _bleChar(std::move(bleChar)),
      _paperWidth(paperWidth)
{
}

SerialChain &BleThermalPrinter::_txChain()
{
    static SerialChain chain;
    return chain;
}

QCoro::Task<bool> BleThermalPrinter::printReceipt(ReceiptData data, bool openDrawer)
{
    QByteArray bytes = ReceiptRaster::build(data, openDrawer, _paperWidth);
    // Named rather than temporary: g++ 12 destroys lambda temporaries of a co_await expression twice.
    SerialChain::Job send = [bytes = std::move(bytes)] { return sendLe(bytes); };
    QCoro::Task<bool> sent = _txChain().enqueue(std::move(send));
    co_return co_await sent;
}

QCoro::Task<bool> BleThermalPrinter::enabled()
{
    co_return false;
}

QCoro::Task<QList<BleDevice>> BleThermalPrinter::scan()
{
    QCoro::Task<bool> check = enabled(); // named: g++ 12 leaks a task awaited inside a condition
    const bool on = co_await check;
    if (!on)
        co_return QList<BleDevice>();
    ++_scansStarted;
    co_return QList<BleDevice>();
}

} // namespace tamrik
