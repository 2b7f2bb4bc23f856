#pragma once
// Bluetooth for thermal printers: availability, paired (classic) devices and a Low Energy scan.
#include "engine/engine_export.h"
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

namespace tamrik {

struct BluetoothDevice {
    QString id; // address or platform device identifier
    QString name;
};

class TAMRIK_ENGINE_EXPORT BluetoothService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<QList<BluetoothDevice>> pairedDevices() = 0;
    // Scans for Low Energy devices until timeout or stopScan(); results arrive through scanResultsChanged.
    virtual QCoro::Task<void> startScan(std::chrono::milliseconds timeout) = 0;
    virtual QCoro::Task<void> stopScan() = 0;
    virtual QList<BluetoothDevice> scanResults() const = 0;
    virtual bool isScanning() const = 0;

signals:
    void scanResultsChanged(const QList<BluetoothDevice> &devices);
    void scanningChanged(bool scanning);
};

} // namespace tamrik
