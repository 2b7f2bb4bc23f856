/*
 * Reports the kind of network connection from Qt's network information backend, which is loaded
 * and watched on a thread of its own so that a slow load does not block the caller. The first
 * listener or the first check starts the thread; a BackendWatch on it sends the state, then
 * whether a backend was found. Queued signals bring both to the service, which keeps the last
 * state, wakes waiting checks and passes later states on as changes. A check that gets no answer
 * in time throws, while the thread goes on and may still serve a later one.
 */
#include "network_information_connectivity.h"

#include "engine/log.h"
#include "engine/signal_wait.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QThread>

namespace tamrik {
namespace {

QNetworkInformation *loadBackend()
{
    // Asks for reachability alone, so a backend may leave the transport medium unknown; kindsFor
    // then gives "other".
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return QNetworkInformation::instance();
    return nullptr;
}

// Lives on the backend's thread: loads the backend there and reports its state, first once and then on
// every change, through queued signals (so the UI side may go away at any time).
class BackendWatch : public QObject
{
    Q_OBJECT
public:
    explicit BackendWatch(NetworkInformationConnectivity::BackendLoader load) : _load(std::move(load)) {}

    // Must run on the watch's thread, as the backend belongs to the thread that loads it.
    void start()
    {
        QNetworkInformation *information = _load();
        if (information) {
            auto report = [this, information] {
                emit state(information->reachability(), information->transportMedium());
            };
            connect(information, &QNetworkInformation::reachabilityChanged, this, report);
            connect(information, &QNetworkInformation::transportMediumChanged, this, report);
            // The state goes out before answered, and queued signals from one thread arrive in
            // order, so a check woken by the answer finds the state in place.
            report();
        }
        emit answered(information != nullptr);
    }

signals:
    void state(QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);
    void answered(bool found);

private:
    NetworkInformationConnectivity::BackendLoader _load;
};

} // namespace

NetworkInformationConnectivity::NetworkInformationConnectivity(QObject *parent)
    : NetworkInformationConnectivity(loadBackend, kAnswerLimit, parent)
{
}

NetworkInformationConnectivity::NetworkInformationConnectivity(BackendLoader load,
                                                               std::chrono::milliseconds answerLimit, QObject *parent)
    : ConnectivityService(parent), _load(std::move(load)), _answerLimit(answerLimit)
{
}

NetworkInformationConnectivity::~NetworkInformationConnectivity()
{
    // A thread left running once is not waited for again: the program is ending.
    if (!_leftRunning)
        stop();
}

// Ends the thread, or returns false when it is still busy after limit. quit() takes effect in the
// event loop, so a load in progress must return first. A later call may try again.
bool NetworkInformationConnectivity::stop(std::chrono::milliseconds limit)
{
    if (!_thread)
        return true;
    _thread->quit();
    if (!_thread->wait(QDeadlineTimer(limit))) {
        // The thread object is kept, since destroying a running QThread aborts the program; the
        // exchange logs this once.
        if (!std::exchange(_leftRunning, true))
            logLine(QStringLiteral("[connectivity] the network information backend is still busy; left running"));
        return false;
    }
    delete _thread;
    _thread = nullptr;
    _leftRunning = false;
    return true;
}

void NetworkInformationConnectivity::ensureBackend()
{
    if (_thread)
        return;
    _thread = new QThread;
    _thread->setObjectName(QStringLiteral("network information"));
    // Made without a parent, because an object with a parent cannot be moved to another thread.
    auto *watch = new BackendWatch(_load);
    watch->moveToThread(_thread);
    // Deletes the watch on its own thread, once the event loop has ended.
    connect(_thread, &QThread::finished, watch, &QObject::deleteLater);
    connect(watch, &BackendWatch::state, this, &NetworkInformationConnectivity::onState);
    connect(watch, &BackendWatch::answered, this, &NetworkInformationConnectivity::onAnswer);
    _thread->start();
    // Posted, so it runs when the new thread's event loop does, and the caller does not wait for
    // the load.
    QMetaObject::invokeMethod(watch, &BackendWatch::start, Qt::QueuedConnection);
}

void NetworkInformationConnectivity::onAnswer(bool found)
{
    if (!found)
        logLine(QStringLiteral("[connectivity] no network information backend with reachability"));
    // Set before the signal: waiting checks resume inside the emit, and a check begun there must
    // not wait for an answer that has already come.
    _answered = true;
    emit backendAnswered();
}

void NetworkInformationConnectivity::onState(QNetworkInformation::Reachability reachability,
                                             QNetworkInformation::TransportMedium medium)
{
    // Stored even when no change is announced, as checks answer from it.
    _state = State{reachability, medium};
    if (!_answered)
        return; // the first state is the backend's answer, not a change
    try {
        emit connectivityChanged(currentKinds());
    } catch (const ConnectivityError &) {
        // Unknown reachability is no change the listeners can act on.
    }
}

// Starts the backend when the first listener connects, so that listeners hear of changes without a
// check.
void NetworkInformationConnectivity::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&ConnectivityService::connectivityChanged))
        ensureBackend();
    ConnectivityService::connectNotify(signal);
}

// Disconnected wins over the medium: with Ethernet it still gives "none". Local and Site count as
// connected, so Local with WiFi gives "wifi"; a medium not named here gives "other".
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
    // Once the backend has answered, an empty state means that none was found.
    if (!_state)
        throw ConnectivityError("no network information backend is available");
    return kindsFor(_state->reachability, _state->medium);
}

QCoro::Task<QStringList> NetworkInformationConnectivity::checkConnectivity()
{
    ensureBackend();
    if (!_answered) {
        // QCoro's signal wait is queued: an answer posted just before its time-out ran out would still be
        // delivered to the finished wait. SignalWait's connections die with it.
        SignalWait wait(_answerLimit);
        wait.on(this, &NetworkInformationConnectivity::backendAnswered);
        switch (co_await wait) {
        case SignalWait::Outcome::SenderDestroyed:
            // The service is being destroyed at this point, so no member may be used; the time-out
            // case can still read _answerLimit.
            throw ConnectivityError("the connectivity service went away");
        case SignalWait::Outcome::TimedOut:
            throw ConnectivityError("the network information backend did not answer within " +
                                    std::to_string(_answerLimit.count()) + " ms");
        default:
            break;
        }
    }
    co_return currentKinds();
}

} // namespace tamrik

#include "network_information_connectivity.moc"
