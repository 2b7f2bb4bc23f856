#pragma once
// Connectivity2 tells the controller whether some network link is up, once on demand and as a stream of
// changes. A thin layer over the platform watcher; it says nothing about whether the back office answers.
#include "engine/connectivity_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace tamrik {

// One subscriber's view of the watcher's change events: consecutive equal values are dropped, the first
// always passes. Deleting the stream cancels the subscription.
class OnlineStream : public QObject
{
    Q_OBJECT
public:
    explicit OnlineStream(ConnectivityService *watcher);

signals:
    void onlineChanged(bool online);

private:
    void _onKinds(const QStringList &kinds);
    std::optional<bool> _last;
};

class Connectivity2
{
public:
    // watcher may be null (no platform backend): isOnline then fails and no change ever comes.
    explicit Connectivity2(ConnectivityService *watcher);

    // Throws ConnectivityError when the watcher cannot tell (or there is none).
    QCoro::Task<bool> isOnline() const;
    // A new stream over the watcher's change events on every call.
    std::unique_ptr<OnlineStream> onlineChanges() const;

    static bool _connected(const QStringList &kinds);

private:
    QPointer<ConnectivityService> _watcher;
};

} // namespace tamrik
