#pragma once
// The connectivity plugin: QNetworkInformation with a backend that reports reachability. Without such a
// backend the check throws ConnectivityError and the caller decides what that means. The backend is
// loaded on first use (a check or a listener), not while the program starts: loading it costs tens of
// milliseconds that nobody waits for before a cashier signs in.
#include "engine/connectivity_service.h"

#include <QNetworkInformation>
#include <QPointer>

namespace tamrik {

class NetworkInformationConnectivity : public ConnectivityService
{
    Q_OBJECT
public:
    // Loads the platform backend by the Reachability feature when first needed.
    explicit NetworkInformationConnectivity(QObject *parent = nullptr);
    // Serves the given backend; none means the platform has none.
    NetworkInformationConnectivity(QNetworkInformation *information, QObject *parent);

    QCoro::Task<QStringList> checkConnectivity() override;

    // The connection kinds for a backend's answer; throws ConnectivityError when reachability is unknown.
    static QStringList kindsFor(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium medium);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void attach(QNetworkInformation *information);
    void ensureBackend();
    QStringList currentKinds() const;

    bool _backendLoaded = false;
    QPointer<QNetworkInformation> _information;
};

} // namespace tamrik
