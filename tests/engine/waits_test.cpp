/*
 * Checks coroutine waits for timers, network replies, processes, socket writes and futures while
 * test helpers drive the Qt event loop. Small coroutines set a caller-owned flag right after their
 * co_await, so a test can see whether the wait has resumed. Other waits yield a value and are run
 * to completion with await. A local TCP server answers only on demand, which lets the reply tests
 * fix the order of connecting, waiting and finishing.
 */
#include "engine/waits.h"

#include "support/async.h"
#include "support/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPromise>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using test::await;

// The flag is held by reference across the suspension, so it must outlive the coroutine.
QCoro::Task<void> pauseInto(std::chrono::milliseconds duration, bool &done)
{
    co_await sleepFor(duration);
    done = true;
}

TEST(Waits, SleepResumesFromTheEventLoopEvenForZero)
{
    for (const auto duration : {0ms, 5ms, -5ms}) {
        bool done = false;
        QCoro::Task<void> task = pauseInto(duration, done);
        // A QCoro task runs eagerly up to its first suspension, so a sleep of 0 or -5 ms that
        // completed synchronously would already have set the flag here.
        EXPECT_FALSE(done) << duration.count();
        ASSERT_TRUE(test::waitUntil([&] { return done; }, 2000)) << duration.count();
    }
}

// A server that accepts and answers each request only when told to.
class HeldServer
{
public:
    HeldServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { peer = server.nextPendingConnection(); });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())); }
    // Needs a peer, so callers wait for the connection first.
    void answer()
    {
        // Content-Length 2 matches the body "ok", which lets the client finish the reply without
        // the socket being closed.
        peer->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        peer->flush();
    }
    QTcpServer server;
    QTcpSocket *peer = nullptr;
};

QCoro::Task<void> replyInto(QNetworkReply *reply, bool &done)
{
    co_await waitForFinished(reply);
    done = true;
}

TEST(Waits, ReplyFinishedBeforeTheAwaitResumesAtOnce)
{
    HeldServer server;
    QNetworkAccessManager http;
    // The manager is the parent of its replies, so the owning pointer is declared after it and
    // deletes the reply first.
    std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(server.url())));
    ASSERT_TRUE(test::waitUntil([&] { return server.peer != nullptr; }));
    server.answer();
    // The finished signal has already fired when the wait begins, so a wait relying on that signal
    // alone would hang.
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    bool done = false;
    QCoro::Task<void> task = replyInto(reply.get(), done);
    EXPECT_TRUE(done);
    EXPECT_EQ(reply->readAll(), QByteArray("ok"));
}

TEST(Waits, ReplyAwaitedUntilItFinishesOrIsDestroyed)
{
    HeldServer server;
    QNetworkAccessManager http;
    std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(server.url())));
    bool done = false;
    QCoro::Task<void> task = replyInto(reply.get(), done);
    ASSERT_TRUE(test::waitUntil([&] { return server.peer != nullptr; }));
    // The request has arrived but is unanswered, so turning the loop must leave the wait
    // suspended.
    test::spinFor(20);
    EXPECT_FALSE(done);
    server.answer();
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(reply->readAll(), QByteArray("ok"));

    std::unique_ptr<QNetworkReply> dropped(http.get(QNetworkRequest(server.url())));
    bool droppedDone = false;
    QCoro::Task<void> second = replyInto(dropped.get(), droppedDone);
    test::spinFor(20);
    EXPECT_FALSE(droppedDone);
    // Deleting the reply has to resume the coroutine synchronously: the flag is checked with no
    // turn of the loop in between.
    dropped.reset();
    EXPECT_TRUE(droppedDone);

    bool nullDone = false;
    QCoro::Task<void> third = replyInto(nullptr, nullDone);
    EXPECT_TRUE(nullDone);
}

TEST(Waits, ProcessStartsEndsOrTimesOut)
{
    QProcess missing;
    missing.start(QStringLiteral("/nonexistent/tamrik-no-such-program"));
    EXPECT_FALSE(await(waitForStarted(missing, 5000ms)));

    QProcess quick;
    quick.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    EXPECT_TRUE(await(waitForStarted(quick, 5000ms)));
    EXPECT_TRUE(await(waitForFinished(quick, 5000ms)));
    EXPECT_EQ(quick.exitCode(), 3);
    EXPECT_TRUE(await(waitForFinished(quick, 5000ms))) << "an ended process stays ended";

    QProcess slow;
    slow.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    EXPECT_TRUE(await(waitForStarted(slow, 5000ms)));
    // Against a 30 second sleep the 30 ms limit gives false and leaves the process running, so it
    // is killed and awaited again.
    EXPECT_FALSE(await(waitForFinished(slow, 30ms)));
    slow.kill();
    EXPECT_TRUE(await(waitForFinished(slow, 5000ms)));
}

TEST(Waits, SocketWritesAreAwaitedAndNothingPendingAnswersAtOnce)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    EXPECT_FALSE(await(waitForBytesWritten(socket, 1000ms))) << "not connected";
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_FALSE(await(waitForBytesWritten(socket, 1000ms))) << "nothing pending";
    socket.write(QByteArray(4096, 'x'));
    EXPECT_TRUE(await(waitForBytesWritten(socket, 5000ms)));
    // A true result need not mean an empty buffer, because Qt can write in parts, so draining is
    // awaited separately.
    EXPECT_TRUE(test::waitUntil([&] { return socket.bytesToWrite() == 0; }));
}

TEST(Waits, FutureResultBeforeAndAfterTheAwait)
{
    QPromise<int> early;
    early.start();
    early.addResult(4);
    early.finish();
    EXPECT_EQ(await(resultOf(early.future())), 4);

    QPromise<int> late;
    late.start();
    // The promise has started but holds no result, so the task stays pending until addResult and
    // finish.
    QCoro::Task<int> waiting = resultOf(late.future());
    test::spinFor(10);
    EXPECT_FALSE(waiting.isReady());
    late.addResult(9);
    late.finish();
    EXPECT_EQ(await(std::move(waiting)), 9);
}

} // namespace
} // namespace tamrik
