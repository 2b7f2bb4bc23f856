#include "network_information_connectivity.h"

#include "engine/log.h"

#include <QMetaMethod>

namespace tamrik {
namespace {

QNetworkInformation *loadBackend()
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return QNetworkInformation::instance();
    logLine(QStringLiteral("[connectivity] no network information backend with reachability"));
    return nullptr;
}

} // namespace

NetworkInformationConnectivity::NetworkInformationConnectivity(QObject *parent) : ConnectivityService(parent) {}

NetworkInformationConnectivity::NetworkInformationConnectivity(QNetworkInformation *information, QObject *parent)
    : ConnectivityService(parent)
{
    attach(information);
}

void NetworkInformationConnectivity::ensureBackend()
{
    if (!_backendLoaded)
        attach(loadBackend());
}

void NetworkInformationConnectivity::attach(QNetworkInformation *information)
{
    _backendLoaded = true;
    _information = information;
    if (!_information)
        return;
    auto notify = [this] {
        try {
            emit connectivityChanged(currentKinds());
        } catch (const ConnectivityError &) {
            // Unknown reachability is no change the listeners can act on.
        }
    };
    connect(_information, &QNetworkInformation::reachabilityChanged, this, notify);
    connect(_information, &QNetworkInformation::transportMediumChanged, this, notify);
}

void NetworkInformationConnectivity::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&ConnectivityService::connectivityChanged))
        ensureBackend();
    ConnectivityService::connectNotify(signal);
}

QStringList NetworkInformationConnectivity::kindsFor(QNetworkInformation::Reachability reachability,
                                                     QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    using T = QNetworkInformation::TransportMedium;
    switch (reachability) {
    case R::Unknown:
        throw ConnectivityError("the network reachability is unknown");
    case R::Disconnected:
        return {QStringLiteral("none")};
    case R::Local:
    case R::Site:
    case R::Online:
        break;
    }
    switch (medium) {
    case T::Ethernet:
        return {QStringLiteral("ethernet")};
    case T::WiFi:
        return {QStringLiteral("wifi")};
    case T::Cellular:
        return {QStringLiteral("mobile")};
    case T::Bluetooth:
        return {QStringLiteral("bluetooth")};
    case T::Unknown:
        break;
    }
    return {QStringLiteral("other")};
}

QStringList NetworkInformationConnectivity::currentKinds() const
{
    if (!_information)
        throw ConnectivityError("no network information backend is available");
    return kindsFor(_information->reachability(), _information->transportMedium());
}

QCoro::Task<QStringList> NetworkInformationConnectivity::checkConnectivity()
{
    ensureBackend();
    co_return currentKinds();
}

} // namespace tamrik
