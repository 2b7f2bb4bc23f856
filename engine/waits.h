#pragma once
// Awaitable forms of the Qt waits the program uses (a pause, a network reply, a child process, a socket's
// writes, a future), each one coroutine over a SignalWait. They never block the event loop.
#include "engine/signal_wait.h"

#include <QCoroTask>
#include <QFuture>
#include <QFutureWatcher>

#include <chrono>

class QAbstractSocket;
class QNetworkReply;
class QProcess;

namespace tamrik {

// Resumes from the event loop after `duration` (a negative one counts as zero).
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration);

// Resumes once the reply has finished, at once when it already has or is null, and when it is destroyed.
QCoro::Task<void> waitForFinished(QNetworkReply *reply);

// True once the process runs; false when it failed to start or `timeout` ran out first.
QCoro::Task<bool> waitForStarted(QProcess &process, std::chrono::milliseconds timeout);

// True once the process is no longer running; false when `timeout` ran out first.
QCoro::Task<bool> waitForFinished(QProcess &process, std::chrono::milliseconds timeout);

// True when the socket woke the wait (bytes written, a change of state, an error) before `timeout` ran out;
// false at once when nothing is pending or it is not connected.
QCoro::Task<bool> waitForBytesWritten(QAbstractSocket &socket, std::chrono::milliseconds timeout);

// The future's result once it has one.
template <typename T> QCoro::Task<T> resultOf(QFuture<T> future)
{
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        SignalWait wait;
        wait.on(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(future);
        co_await wait;
    }
    co_return future.result();
}

} // namespace tamrik
