#pragma once
// Platform network-connectivity watcher: the current connection kinds and a stream of changes.
#include "engine/engine_export.h"
#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <stdexcept>

namespace tamrik {

class ConnectivityError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TAMRIK_ENGINE_EXPORT ConnectivityService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Connection kinds as lower-case names: "wifi", "ethernet", "mobile", "vpn", "bluetooth", "other", "none".
    // Throws ConnectivityError when the platform cannot tell.
    virtual QCoro::Task<QStringList> checkConnectivity() = 0;

signals:
    void connectivityChanged(const QStringList &kinds);
};

} // namespace tamrik
