#pragma once
// A network printer on loopback that reads its first connection as a script says: the peers a healthy
// printer never is (one that stops reading, reads slowly, resets or closes partway). Later connections
// are read whole. Its receive buffer is small, so what it has not read stays with the sender. Qt only,
// so the same printer serves the Linux tests and the Windows build under wine.
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <cerrno>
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
    // A peer still connected ends with the server, and its handlers would write into this printer's
    // members, gone by then: under wine a reset the printer never saw leaves one connected.
    ~ScriptedPrinter()
    {
        for (QTcpSocket *peer : server.findChildren<QTcpSocket *>())
            peer->disconnect();
    }
    ScriptedPrinter(const ScriptedPrinter &) = delete;
    ScriptedPrinter &operator=(const ScriptedPrinter &) = delete;
    int port() const { return server.serverPort(); }

    // The first connection's reader wakes up and reads all that still comes, until the connection ends.
    // Straight from the socket: Qt's reading, once stopped by a full buffer, need not start again under
    // wine when the connection was reset meanwhile.
    bool wake(int capMs = 5000)
    {
        if (ended.empty())
            return false;
        if (ended[0])
            return true;
        const qintptr fd = _first ? _first->socketDescriptor() : -1;
        if (fd < 0)
            return false;
        _first->findChild<QTimer *>()->stop();
        _first->disconnect(); // its end is seen here
        received[0] += _first->readAll();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
        char buffer[16384];
        while (std::chrono::steady_clock::now() < deadline) {
#ifdef _WIN32
            const int n = ::recv(SOCKET(fd), buffer, int(sizeof buffer), 0);
            const bool later = n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK;
#else
            const auto n = ::recv(int(fd), buffer, sizeof buffer, MSG_DONTWAIT);
            const bool later = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
#endif
            if (n > 0) {
                received[0].append(buffer, qsizetype(n));
            } else if (later) {
                QTest::qWait(1);
            } else {
                ended[0] = true;
                return true;
            }
        }
        return false;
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
    template <typename Value> static void setOption(qintptr fd, int option, const Value &value)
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
        if (scripted)
            _first = peer;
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
                    if (_script.then == Then::Reset) // linger 0: the close resets
                        setOption(peer->socketDescriptor(), SO_LINGER, linger{1, 0});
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

    Script _script;
    QPointer<QTcpSocket> _first;
};

} // namespace tamrik::test
