#include "printing/network_printer.h"

#include "engine/log.h"
#include "engine/waits.h"
#include "printing/delivery_watch.h"
#include "printing/receipt_raster.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTcpSocket>

namespace tamrik {

// The socket's own signals resume these coroutines, and Qt still uses the socket once the emission
// returns (Qt for Windows does at once): a socket is never deleted while they run, only handed to
// deleteLater.

NetworkPrinter::NetworkPrinter(QString host, int port, PaperWidth paperWidth, std::chrono::milliseconds timeout)
    : _host(std::move(host)), _port(port), _paperWidth(paperWidth), _timeout(timeout)
{
}

QString NetworkPrinter::where() const
{
    return QStringLiteral("[PRINT net] %1:%2").arg(_host).arg(_port);
}

QCoro::Task<bool> NetworkPrinter::printReceipt(ReceiptData data, bool openDrawer)
{
    const QByteArray bytes = ReceiptRaster::build(data, openDrawer, _paperWidth);
    auto socket = co_await _connectWithRetry();
    if (!socket)
        co_return false;
    co_return co_await _send(std::move(socket), bytes);
}

QCoro::Task<std::unique_ptr<QTcpSocket>> NetworkPrinter::_connectWithRetry()
{
    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            co_await sleepFor(kRetryDelay);
        auto socket = std::make_unique<QTcpSocket>();
        // Woken by every state change, so a refused port fails at once instead of after the time-out.
        socket->connectToHost(_host, quint16(_port));
        QDeadlineTimer deadline(_timeout);
        while (socket->state() != QAbstractSocket::ConnectedState &&
               socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            // Not QCoro's signal wait: it is woken through queued calls, and a change queued before the first
            // was taken reached that wait after it had gone (under wine, writing into freed memory).
            SignalWait change(std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
            change.on(socket.get(), &QAbstractSocket::stateChanged);
            co_await change;
        }
        if (socket->state() == QAbstractSocket::ConnectedState)
            co_return socket;
        error = socket->state() == QAbstractSocket::UnconnectedState
                    ? socket->errorString()
                    : QStringLiteral("timed out after %1 ms").arg(_timeout.count());
        socket->abort();
        socket.release()->deleteLater();
    }
    logLine(where() + QStringLiteral(" connect failed: ") + error);
    co_return std::unique_ptr<QTcpSocket>();
}

QCoro::Task<bool> NetworkPrinter::_send(std::unique_ptr<QTcpSocket> socket, QByteArray bytes)
{
    const auto handOver = qScopeGuard([&socket] { socket.release()->deleteLater(); }); // see above
    DeliveryWatch watch(*socket); // before the write: where it cannot count, it shrinks the send buffer
    auto fail = [&](const QString &error) {
        logLine(where() + QStringLiteral(" send failed: ") + error);
        watch.reset();
        return false;
    };
    const qint64 total = bytes.size();
    // Qt empties its buffer when the connection fails, so only what it reports written has left.
    qint64 written = 0;
    const QObject counting; // ends the count with this frame; the socket itself lives on a little
    QObject::connect(socket.get(), &QIODevice::bytesWritten, &counting, [&written](qint64 n) { written += n; });
    if (socket->write(bytes) != total)
        co_return fail(socket->errorString());
    QDeadlineTimer deadline(_timeout);
    const auto timedOut = [&] {
        // Where the kernel cannot count, only what Qt still holds is known.
        const auto progress = watch.progress(written);
        return fail(QStringLiteral("flush timed out after %1 ms, %2 of %3 bytes not taken by the printer")
                        .arg(_timeout.count())
                        .arg(socket->bytesToWrite() + (progress ? progress->unacknowledged : 0))
                        .arg(total));
    };
    const auto closed = [&](qint64 unacknowledged, const QString &why) {
        return fail(QStringLiteral("the printer closed the connection with %1 of %2 bytes not taken%3")
                        .arg(unacknowledged)
                        .arg(total)
                        .arg(why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    };
    while (socket->bytesToWrite() > 0) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            co_return closed(total - written, socket->errorString());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (deadline.hasExpired() || left.count() <= 0)
            co_return timedOut();
        co_await waitForBytesWritten(*socket, left);
    }
    if (written < total)
        co_return closed(total - written, socket->errorString());
    // The kernel takes a whole receipt at once on a LAN, so only the printer's acknowledgement of every
    // byte counts as flushed. The kernel signals none of it: it is polled.
    while (const auto progress = watch.progress(written)) {
        if (!progress->open)
            co_return closed(progress->unacknowledged, QString());
        if (progress->unacknowledged == 0)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (deadline.hasExpired() || left.count() <= 0)
            co_return timedOut();
        co_await sleepFor(std::min(kAcknowledgementPoll, left));
    }
    co_await sleepFor(kLinger);
    watch.finish();
    co_return true;
}

} // namespace tamrik
