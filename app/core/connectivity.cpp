/*
 * Turns the watcher's lists of link kinds into one online flag, by a query or as a filtered
 * signal; both paths decide through _connected.
 */
#include "core/connectivity.h"

namespace tamrik {

OnlineStream::OnlineStream(ConnectivityService *watcher)
{
    if (watcher)
        connect(watcher, &ConnectivityService::connectivityChanged, this, &OnlineStream::_onKinds);
}

void OnlineStream::_onKinds(const QStringList &kinds)
{
    const bool online = Connectivity2::_connected(kinds);
    // _last starts empty, which equals neither true nor false, so the first event passes even when
    // it reports offline.
    if (_last == online)
        return;
    _last = online;
    emit onlineChanged(online);
}

Connectivity2::Connectivity2(ConnectivityService *watcher) : _watcher(watcher) {}

QCoro::Task<bool> Connectivity2::isOnline() const
{
    // Copied into the coroutine frame before the first suspension; after the await only a static
    // function runs, so the resumed code does not touch this object.
    QPointer<ConnectivityService> watcher = _watcher;
    if (!watcher)
        throw ConnectivityError("no connectivity backend");
    const QStringList kinds = co_await watcher->checkConnectivity();
    co_return _connected(kinds);
}

std::unique_ptr<OnlineStream> Connectivity2::onlineChanges() const
{
    return std::make_unique<OnlineStream>(_watcher.data());
}

bool Connectivity2::_connected(const QStringList &kinds)
{
    // An empty list counts as offline, as does one holding only "none"; "none" beside another kind
    // is online.
    for (const QString &kind : kinds)
        if (kind != QLatin1String("none"))
            return true;
    return false;
}

} // namespace tamrik
