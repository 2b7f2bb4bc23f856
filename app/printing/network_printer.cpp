#include "printing/network_printer.h"

#include "engine/log.h"
#include "engine/waits.h"
#include "printing/receipt_raster.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace tamrik {

namespace {

// Input left unread in the kernel turns the close into a reset, which drops bytes still queued for the
// printer; so whatever the printer said goes first, also what Qt has not fetched yet.
void discardInput(QTcpSocket &socket)
{
    socket.readAll();
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return;
    char scratch[4096];
    for (;;) {
#ifdef Q_OS_WIN
        const int n = ::recv(SOCKET(fd), scratch, int(sizeof scratch), 0);
#else
        const auto n = ::recv(int(fd), scratch, sizeof scratch, MSG_DONTWAIT);
#endif
        if (n <= 0)
            break;
    }
}

// A receipt reported as failed must not come out later: with linger 0 the close is a reset, which drops
// what the kernel still holds for a printer that stalled and might read again.
void resetConnection(QTcpSocket &socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd >= 0) {
        const linger now{1, 0};
#ifdef Q_OS_WIN
        ::setsockopt(SOCKET(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&now), int(sizeof now));
#else
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &now, sizeof now);
#endif
    }
    socket.abort();
}

} // namespace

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
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
            co_await qCoro(socket.get(), &QAbstractSocket::stateChanged, left);
        }
        if (socket->state() == QAbstractSocket::ConnectedState)
            co_return socket;
        error = socket->state() == QAbstractSocket::UnconnectedState
                    ? socket->errorString()
                    : QStringLiteral("timed out after %1 ms").arg(_timeout.count());
        socket->abort();
    }
    logLine(where() + QStringLiteral(" connect failed: ") + error);
    co_return std::unique_ptr<QTcpSocket>();
}

QCoro::Task<bool> NetworkPrinter::_send(std::unique_ptr<QTcpSocket> socket, QByteArray bytes)
{
    auto fail = [&](const QString &error) {
        logLine(where() + QStringLiteral(" send failed: ") + error);
        resetConnection(*socket);
        return false;
    };
    if (socket->write(bytes) != bytes.size())
        co_return fail(socket->errorString());
    QDeadlineTimer deadline(_timeout);
    while (socket->bytesToWrite() > 0) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            co_return fail(socket->errorString());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (deadline.hasExpired() || left.count() <= 0)
            co_return fail(QStringLiteral("flush timed out after %1 ms").arg(_timeout.count()));
        co_await waitForBytesWritten(*socket, left);
    }
    co_await sleepFor(kLinger);
    discardInput(*socket);
    socket->close();
    co_return true;
}

} // namespace tamrik
