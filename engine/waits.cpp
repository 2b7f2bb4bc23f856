/*
 * Builds awaitable Qt waits from a local SignalWait: connect the signals that end the wait,
 * suspend, then answer. Signals are not replayed, so the waits on an object also look at its state
 * and do not suspend for something that has already happened.
 */
#include "engine/waits.h"

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QProcess>

#include <algorithm>

namespace tamrik {

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration)
{
    // A negative duration would make SignalWait wait without limit, hence the clamp to zero.
    SignalWait wait(std::max(duration, std::chrono::milliseconds(0)));
    co_await wait;
}

QCoro::Task<void> waitForFinished(QNetworkReply *reply)
{
    SignalWait wait;
    wait.on(reply, &QNetworkReply::finished);
    // A reply that finished earlier emits nothing more, so the wait is settled by hand.
    if (reply && reply->isFinished())
        wait.settle();
    co_await wait;
}

QCoro::Task<bool> waitForStarted(QProcess &process, std::chrono::milliseconds timeout)
{
    if (process.state() == QProcess::Starting) {
        SignalWait wait(timeout);
        // errorOccurred ends the wait early when the program cannot be started; the state then
        // decides the answer.
        wait.on(&process, &QProcess::started).on(&process, &QProcess::errorOccurred);
        co_await wait;
    }
    co_return process.state() == QProcess::Running;
}

QCoro::Task<bool> waitForFinished(QProcess &process, std::chrono::milliseconds timeout)
{
    if (process.state() != QProcess::NotRunning) {
        SignalWait wait(timeout);
        wait.on(&process, &QProcess::finished);
        co_await wait;
    }
    co_return process.state() == QProcess::NotRunning;
}

QCoro::Task<bool> waitForBytesWritten(QAbstractSocket &socket, std::chrono::milliseconds timeout)
{
    SignalWait wait(timeout);
    wait.on(&socket, &QAbstractSocket::bytesWritten)
        .on(&socket, &QAbstractSocket::stateChanged)
        .on(&socket, &QAbstractSocket::errorOccurred);
    // With nothing pending no bytesWritten would come, and the wait could run to its time-out.
    if (socket.bytesToWrite() == 0 || socket.state() != QAbstractSocket::ConnectedState)
        co_return false;
    const SignalWait::Outcome outcome = co_await wait;
    co_return outcome == SignalWait::Outcome::Signalled;
}

} // namespace tamrik
