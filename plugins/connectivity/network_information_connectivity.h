#pragma once
// The connectivity plugin: QNetworkInformation with a backend that reports reachability. Without such a
// backend the check throws ConnectivityError and the caller decides what that means. The backend is
// loaded on first use (a check or a listener), not while the program starts, and on a thread of its
// own: loading it calls into the system, and a system service that hangs must not hold the UI thread.
// A check that the backend has not answered within a time limit throws ConnectivityError too.
#include "engine/connectivity_service.h"

#include <QNetworkInformation>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace tamrik {

class NetworkInformationConnectivity : public ConnectivityService
{
    Q_OBJECT
public:
    // Runs on the backend's thread; gives the loaded backend, or none when the platform has none.
    using BackendLoader = std::function<QNetworkInformation *()>;

    // How long a check waits for the backend's first answer.
    static constexpr std::chrono::milliseconds kAnswerLimit{3000};
    // A backend call that never returns keeps its thread busy; the program does not wait longer than this
    // for it when it ends.
    static constexpr std::chrono::milliseconds kStopLimit{1000};

    // Loads the platform backend by the Reachability feature when first needed.
    explicit NetworkInformationConnectivity(QObject *parent = nullptr);
    NetworkInformationConnectivity(BackendLoader load, std::chrono::milliseconds answerLimit, QObject *parent);
    ~NetworkInformationConnectivity() override;

    QCoro::Task<QStringList> checkConnectivity() override;
    // Ends the backend's thread, waiting up to limit for it; false when it is still busy and left running
    // (destroying a running thread would abort the program). The destructor does it, unless it was left
    // running already.
    bool stop(std::chrono::milliseconds limit = kStopLimit);

    // The connection kinds for a backend's answer; throws ConnectivityError when reachability is unknown.
    static QStringList kindsFor(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium medium);

signals:
    // The backend has answered: loaded (its state follows) or found missing.
    void backendAnswered();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    struct State {
        QNetworkInformation::Reachability reachability;
        QNetworkInformation::TransportMedium medium;
    };

    void ensureBackend();
    void onAnswer(bool found);
    void onState(QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);
    QStringList currentKinds() const;

    BackendLoader _load;
    std::chrono::milliseconds _answerLimit;
    QThread *_thread = nullptr;
    bool _leftRunning = false;
    bool _answered = false;
    std::optional<State> _state;
};

} // namespace tamrik
