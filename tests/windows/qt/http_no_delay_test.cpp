// Do the shipped Qt's HTTP connections send without Nagle's delay? Without it a request body's last short
// piece waits for the server's delayed acknowledgement (40 to 200 ms), once per sync batch. A plain and
// an encrypted request go to a loopback listener; the client's end of each connection is found among the
// process's sockets by its port and its TCP_NODELAY read. Run under wine; exit code 0 when both have it.
#include "checks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <optional>

namespace {

constexpr int kLimitMs = 10000;

// Runs the event loop until done() holds or the limit runs out.
template <typename Done>
bool waitFor(Done done, int limitMs = kLimitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The process's TCP socket whose local port is port; Winsock hands out socket handles as small multiples of 4.
std::optional<SOCKET> socketOnLocalPort(quint16 port)
{
    for (UINT_PTR handle = 4; handle < (1u << 20); handle += 4) {
        sockaddr_storage address{};
        int length = sizeof address;
        if (getsockname(SOCKET(handle), reinterpret_cast<sockaddr *>(&address), &length) != 0)
            continue;
        if (address.ss_family == AF_INET && ntohs(reinterpret_cast<sockaddr_in &>(address).sin_port) == port)
            return SOCKET(handle);
    }
    return std::nullopt;
}

bool noDelayOn(SOCKET socket)
{
    DWORD value = 0;
    int length = sizeof value;
    return getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char *>(&value), &length) == 0 &&
           value != 0;
}

// Starts a POST of a sync-sized body to url on the listener and reports whether the client's end of the
// connection the listener accepted carries no-delay (Qt sets its options once the connection is up).
void checkConnection(tamrik::test::Checks &checks, const char *what, const QString &scheme)
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost)) {
        checks.expect(what, false);
        return;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("%1://127.0.0.1:%2/api/v1/sales/sync").arg(scheme).arg(listener.serverPort())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network.post(request, QByteArray(52000, 'x'));
    if (!waitFor([&] { return listener.hasPendingConnections(); })) {
        std::printf("%s: no connection came\n", what);
        checks.expect(what, false);
        return;
    }
    QTcpSocket *accepted = listener.nextPendingConnection();
    // The client's first bytes (the request, or the encrypted hello) come after its end is set up.
    waitFor([&] { return accepted->bytesAvailable() > 0; });
    const std::optional<SOCKET> client = socketOnLocalPort(accepted->peerPort());
    if (!client) {
        std::printf("%s: the client's socket was not found\n", what);
        checks.expect(what, false);
        return;
    }
    const bool noDelay = waitFor([&] { return noDelayOn(*client); }, 2000);
    checks.expect(what, noDelay);
    reply->abort();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tamrik::test::Checks checks;
    checkConnection(checks, "an http connection sends without delay", QStringLiteral("http"));
    checkConnection(checks, "an https connection sends without delay", QStringLiteral("https"));
    return checks.exitCode();
}
