#include "printing/network_printer.h"
#include "printing/receipt_raster.h"

#include "cairo_fonts.h"
#include "capture_printer.h"
#include "printer_peer_cases.h"
#include "sample_receipts.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tamrik;
using namespace std::chrono_literals;
using tamrik::test::await;

namespace {

// A raw listening socket on loopback, for the peers that QTcpServer cannot play.
struct RawListener {
    int fd = -1;
    int port = 0;
    std::vector<int> clients;

    explicit RawListener(int receiveBuffer = 0)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) // before listen, so accepted connections inherit it
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        ::listen(fd, 0);
    }
    // Non-blocking clients that fill the accept queue, so the kernel drops every later SYN.
    void fillBacklog(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(c, F_SETFL, O_NONBLOCK);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(quint16(port));
            ::connect(c, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            clients.push_back(c);
        }
    }
    ~RawListener()
    {
        for (int c : clients)
            ::close(c);
        ::close(fd);
    }
};

class NetworkPrinterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::registerCairoFonts()); }
};

TEST_F(NetworkPrinterTest, DeliversTheWholeStreamAndClosesAfterTheLinger)
{
    test::CapturePrinter printer;
    NetworkPrinter backend(QStringLiteral("127.0.0.1"), printer.port(), PaperWidth::mm80, 200ms);
    const ReceiptData receipt = test::sampleReceipt();
    EXPECT_TRUE(await(backend.printReceipt(receipt, true)));
    ASSERT_TRUE(printer.waitClosed());
    EXPECT_EQ(printer.connections, 1);
    EXPECT_EQ(printer.received, ReceiptRaster::build(receipt, true, PaperWidth::mm80));
    EXPECT_TRUE(printer.received.startsWith(QByteArray("\x1B\x70\x00\x19\xFA\x1B\x40\x1D\x76\x30\x00\x48\x00", 13)));
    EXPECT_TRUE(printer.received.endsWith(QByteArray("\x0A\x0A\x0A\x0A\x0A\x0A\x1D\x56\x00", 9)));
    EXPECT_GE(printer.closedMs - printer.lastByteMs, 200);
}

TEST_F(NetworkPrinterTest, WhatThePrinterSaysDoesNotResetTheConnection)
{
    // A printer that answers status bytes at once: unread input at close would reset the connection.
    test::CapturePrinter printer;
    QObject::connect(&printer.server, &QTcpServer::newConnection, [&printer] {
        for (QTcpSocket *peer : printer.server.findChildren<QTcpSocket *>())
            peer->write(QByteArray(64, '\x12'));
    });
    NetworkPrinter backend(QStringLiteral("127.0.0.1"), printer.port(), PaperWidth::mm58, 200ms);
    EXPECT_TRUE(await(backend.printReceipt(test::sampleKitchenTicket(), false)));
    ASSERT_TRUE(printer.waitClosed());
    EXPECT_EQ(printer.received, ReceiptRaster::build(test::sampleKitchenTicket(), false, PaperWidth::mm58));
}

TEST_F(NetworkPrinterTest, RefusedConnectionTriesTwiceThenFailsAtOnce)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();

    // The real 6 s time-out: a refusal must not wait for it (drawing the receipt is not timed here).
    test::LogCapture log;
    NetworkPrinter backend(QStringLiteral("127.0.0.1"), port, PaperWidth::mm80);
    EXPECT_FALSE(await(backend.printReceipt(test::sampleReceipt(), false)));
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT net] 127.0.0.1:%1 connect failed: ").arg(port)));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(await(backend._connectWithRetry()));
    EXPECT_GE(clock.elapsed(), 140); // the pause between the attempts; coarse timers may fire a little early
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(NetworkPrinterTest, SilentHostGivesUpAfterTwoTimeouts)
{
    RawListener listener;
    listener.fillBacklog(2);
    test::LogCapture log;
    NetworkPrinter backend(QStringLiteral("127.0.0.1"), listener.port, PaperWidth::mm80, 200ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(await(backend._connectWithRetry()));
    // Two attempts of 200 ms and the 150 ms pause between them; Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 520);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT net] 127.0.0.1:%1 connect failed: ").arg(listener.port)));
    EXPECT_FALSE(await(backend.printReceipt(test::sampleReceipt(), false)));
}

TEST_F(NetworkPrinterTest, PeerThatNeverReadsFailsTheFlushInTime)
{
    RawListener listener(4096);
    test::LogCapture log;
    NetworkPrinter backend(QStringLiteral("127.0.0.1"), listener.port, PaperWidth::mm80, 200ms);
    auto socket = await(backend._connectWithRetry());
    ASSERT_TRUE(socket);
    const QByteArray payload(32 * 1024 * 1024, '\x55');
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(await(backend._send(std::move(socket), payload)));
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_LT(clock.elapsed(), 10000); // only "it gave up": loaded machines stretch the copy and the timers
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT net] 127.0.0.1:%1 send failed: ").arg(listener.port)));

    // The printer wakes up and reads: it gets what sat in its own buffer, then a reset, never the rest
    // of a receipt already reported as failed.
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    const timeval patience{5, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char buffer[65536];
    qint64 received = 0;
    ssize_t n = 0;
    while ((n = ::recv(peer, buffer, sizeof buffer, 0)) > 0)
        received += n;
    const int error = errno;
    ::close(peer);
    EXPECT_EQ(n, -1) << "a clean end after " << received << " bytes";
    EXPECT_EQ(error, ECONNRESET);
    EXPECT_LT(received, payload.size());
}

// Handed to the kernel is not printed: each printer below takes less than the receipt, or takes it slowly.
class NetworkPrinterPeerTest : public NetworkPrinterTest, public ::testing::WithParamInterface<test::PrinterPeerCase>
{
};

TEST_P(NetworkPrinterPeerTest, CountsAsPrintedOnlyWhatThePrinterTook)
{
    const test::PrinterPeerCase &c = GetParam();
    const ReceiptData receipt = test::sampleReceipt();
    const QByteArray stream = ReceiptRaster::build(receipt, false, PaperWidth::mm80);
    QElapsedTimer clock;
    qint64 firstMs = -1;
    const test::PeerOutcome outcome =
        test::runPeerCase(c, stream.size(), [&](int port, std::chrono::milliseconds timeout) {
            NetworkPrinter backend(QStringLiteral("127.0.0.1"), port, PaperWidth::mm80, timeout);
            clock.start();
            const bool printed = await(backend.printReceipt(receipt, false));
            if (firstMs < 0)
                firstMs = clock.elapsed();
            return printed;
        });
    EXPECT_EQ(outcome.printed, c.printed);
    // A printer that stops is given the time-out, no more; one that resets or closes is not waited out.
    const bool waitedOut = std::string(c.logged) == "timed out";
    EXPECT_LT(firstMs, waitedOut ? c.timeout.count() + 2000 : c.timeout.count());
    ASSERT_TRUE(outcome.woke);
    if (c.printed) {
        EXPECT_EQ(outcome.first, stream);
        return;
    }
    EXPECT_TRUE(outcome.loggedFailure);
    // The connection was reset: a printer that reads again never gets the rest of a failed receipt.
    EXPECT_LT(outcome.first.size(), stream.size());
    // The next receipt goes out whole on a connection of its own.
    EXPECT_TRUE(outcome.nextPrinted);
    EXPECT_EQ(outcome.next, stream);
}

INSTANTIATE_TEST_SUITE_P(Printers, NetworkPrinterPeerTest, ::testing::ValuesIn(test::printerPeerCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
