#pragma once
// A network printer on loopback that reads its first connection as a script says: the peers a healthy
// printer never is (one that stops reading, reads slowly, resets or closes partway). Later connections
// are read whole. Its receive buffer is small, so what it has not read stays with the sender. Qt only,
// so the same printer serves the Linux tests and the Windows build under wine.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <algorithm>
#include <chrono>
#include <vector>

namespace tamrik::test {

class ScriptedPrinter
{
public:
    enum class Then { Stop, Reset, Close };
    struct Script {
        qint64 readLimit = -1; // bytes read before `then`; -1 reads everything
        Then then = Then::Stop;
        std::chrono::milliseconds pace{1}; // between reads of kChunk
    };
    static constexpr int kReceiveBuffer = 4096;
    static constexpr qint64 kChunk = 4096;

    explicit ScriptedPrinter(Script script) : _script(script)
    {
        server.listen(QHostAddress::LocalHost, 0);
        // Connections accepted from now on take it.
        setOption(server.socketDescriptor(), SO_RCVBUF, kReceiveBuffer);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection())
                take(peer);
        });
    }
    int port() const { return server.serverPort(); }

    // The first connection's reader wakes up and reads all that still comes, until the connection ends.
    bool wake(int capMs = 5000)
    {
        _script.readLimit = -1;
        return QTest::qWaitFor([this] { return !ended.empty() && ended[0]; }, capMs);
    }
    // Until `count` connections have ended.
    bool waitEnded(int count, int capMs = 5000)
    {
        return QTest::qWaitFor([this, count] { return std::count(ended.begin(), ended.end(), true) >= count; }, capMs);
    }

    QTcpServer server;
    std::vector<QByteArray> received; // by connection
    std::vector<bool> ended;          // by connection

private:
    static void setOption(qintptr fd, int option, int value)
    {
#ifdef _WIN32
        ::setsockopt(SOCKET(fd), SOL_SOCKET, option, reinterpret_cast<const char *>(&value), int(sizeof value));
#else
        ::setsockopt(int(fd), SOL_SOCKET, option, &value, sizeof value);
#endif
    }

    void take(QTcpSocket *peer)
    {
        const size_t index = received.size();
        const bool scripted = index == 0;
        received.emplace_back();
        ended.push_back(false);
        // Qt reads no more from the kernel than its buffer holds, so the kernel's window closes when the
        // script stops reading.
        peer->setReadBufferSize(kChunk);
        auto *timer = new QTimer(peer);
        timer->setInterval(scripted ? _script.pace : std::chrono::milliseconds(1));
        QObject::connect(timer, &QTimer::timeout, peer, [this, peer, timer, index, scripted] {
            const qint64 limit = scripted ? _script.readLimit : -1;
            if (limit >= 0 && received[index].size() >= limit) {
                if (_script.then != Then::Stop) {
                    timer->stop();
                    if (_script.then == Then::Reset)
                        resetOnClose(peer);
                    peer->abort();
                }
                return;
            }
            const qint64 want = limit < 0 ? kChunk : std::min(kChunk, limit - received[index].size());
            received[index] += peer->read(want);
        });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, [this, peer, index, timer] {
            timer->stop();
            received[index] += peer->readAll();
            ended[index] = true;
            peer->deleteLater();
        });
        timer->start();
    }

    static void resetOnClose(QTcpSocket *peer)
    {
        const qintptr fd = peer->socketDescriptor();
        const linger now{1, 0};
#ifdef _WIN32
        ::setsockopt(SOCKET(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&now), int(sizeof now));
#else
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &now, sizeof now);
#endif
    }

    Script _script;
};

} // namespace tamrik::test
