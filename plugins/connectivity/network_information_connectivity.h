#pragma once
// The connectivity plugin: QNetworkInformation with a backend that reports reachability. Without such a
// backend the check throws ConnectivityError and the caller decides what that means.
#include "engine/connectivity_service.h"

#include <QNetworkInformation>
#include <QPointer>

namespace tamrik {

class NetworkInformationConnectivity : public ConnectivityService
{
    Q_OBJECT
public:
    // Loads the platform backend by the Reachability feature.
    explicit NetworkInformationConnectivity(QObject *parent = nullptr);
    // Serves the given backend; none means the platform has none.
    NetworkInformationConnectivity(QNetworkInformation *information, QObject *parent);

    QCoro::Task<QStringList> checkConnectivity() override;

    // The connection kinds for a backend's answer; throws ConnectivityError when reachability is unknown.
    static QStringList kindsFor(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium medium);

private:
    QStringList currentKinds() const;

    QPointer<QNetworkInformation> _information;
};

} // namespace tamrik
