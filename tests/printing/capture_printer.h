/*
 * Listens on a loopback port and gathers what a print job sends, so that a test can compare the
 * bytes and their timing. The socket handlers run from the Qt event loop, so nothing is recorded
 * until the test spins it, for instance through waitClosed. Times are milliseconds since
 * construction.
 */
#pragma once
// A network printer on loopback for tests: takes one connection and records every byte and when the
// connection closed.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace tamrik::test {

class CapturePrinter
{
public:
    CapturePrinter()
    {
        // Port 0 lets the system choose a free port, which port() then reports.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                ++connections;
                QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] {
                    received += peer->readAll();
                    lastByteMs = clock.elapsed();
                });
                QObject::connect(peer, &QTcpSocket::disconnected, [this, peer] {
                    // Takes bytes still buffered when the peer hangs up, before the socket is
                    // deleted.
                    received += peer->readAll();
                    closedMs = clock.elapsed();
                    closed = true;
                    peer->deleteLater();
                });
            }
        });
        clock.start();
    }
    int port() const { return server.serverPort(); }
    bool waitClosed(int capMs = 5000)
    {
        return QTest::qWaitFor([this] { return closed; }, capMs);
    }

    QTcpServer server;
    QElapsedTimer clock;
    QByteArray received;
    // -1 until the first byte arrives.
    qint64 lastByteMs = -1;
    qint64 closedMs = -1;
    bool closed = false;
    int connections = 0;
};

} // namespace tamrik::test
