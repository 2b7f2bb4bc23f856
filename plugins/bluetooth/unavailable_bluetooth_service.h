#pragma once
// The Bluetooth plugin of this desktop build: Bluetooth counts as unavailable, so a scan finds nothing and
// there are no paired printers. This is the whole behaviour, not a placeholder.
#include "engine/bluetooth_service.h"

namespace tamrik {

class UnavailableBluetoothService : public BluetoothService
{
    Q_OBJECT
public:
    using BluetoothService::BluetoothService;

    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<QList<BluetoothDevice>> pairedDevices() override { co_return {}; }
    QCoro::Task<void> startScan(std::chrono::milliseconds) override { co_return; }
    QCoro::Task<void> stopScan() override { co_return; }
    QList<BluetoothDevice> scanResults() const override { return {}; }
    bool isScanning() const override { return false; }
};

} // namespace tamrik
