// Does the runner's own message loop (GetMessageW / DispatchMessageW, not QApplication::exec) drive Qt?
// Starts Qt's timers, zero timers, queued calls, deferred deletes, a loopback TCP exchange, one of our
// coroutine pauses and the painting of a shown window, then runs the runner's loop until all of them have
// happened or a native watchdog gives up. Exit code 0 when every one happened; each is reported on stdout.
#include "engine/waits.h"
#include "message_loop.h"

#include <QApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace std::chrono_literals;

std::map<std::string, bool> happened;

void mark(const std::string &what)
{
    happened[what] = true;
    for (const auto &[name, done] : happened)
        if (!done)
            return;
    PostQuitMessage(0);
}

class PaintProbe : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { mark("paint"); }
};

QCoro::Task<void> pause()
{
    co_await tamrik::sleepFor(20ms);
    mark("coroutine pause");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (const char *name :
         {"timer", "zero timer", "queued call", "deferred delete", "tcp exchange", "coroutine pause", "paint"})
        happened[name] = false;

    QTimer::singleShot(30, [] { mark("timer"); });
    QTimer::singleShot(0, [] { mark("zero timer"); });
    QMetaObject::invokeMethod(
        &app, [] { mark("queued call"); }, Qt::QueuedConnection);
    // Handed over inside a Qt event, as the program's objects are: Qt deletes it when that event returns.
    QTimer::singleShot(0, [] {
        auto *doomed = new QObject;
        QObject::connect(doomed, &QObject::destroyed, [] { mark("deferred delete"); });
        doomed->deleteLater();
    });

    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket *peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
            if (peer->readAll().contains("ping"))
                peer->write("pong");
        });
    });
    QTcpSocket client;
    QObject::connect(&client, &QTcpSocket::connected, [&client] { client.write("ping"); });
    QObject::connect(&client, &QTcpSocket::readyRead, [&client] {
        if (client.readAll().contains("pong"))
            mark("tcp exchange");
    });
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());

    QCoro::Task<void> pausing = pause();
    PaintProbe window;
    window.resize(200, 100);
    window.show();

    // Native, so it fires even when Qt's timers do not.
    SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(2); });
    const int code = tamrik::runMessageLoop();
    bool all = true;
    for (const auto &[name, done] : happened) {
        std::printf("%s: %s\n", name.c_str(), done ? "yes" : "NO");
        all = all && done;
    }
    std::fflush(stdout);
    return all && code == 0 ? 0 : 1;
}
