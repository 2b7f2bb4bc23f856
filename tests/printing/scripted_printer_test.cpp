// The loopback printer the network printer's tests stand on, here and under wine: it ends cleanly whatever
// its peers still do.
#include "scripted_printer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tamrik {
namespace {

// Under wine a printer that never saw a sender's reset keeps that connection open to its end, whose
// handlers then wrote into the printer's members already gone: a heap written after it was freed.
TEST(ScriptedPrinter, EndsWhileASenderIsStillConnected)
{
    QTcpSocket sender;
    {
        test::ScriptedPrinter printer({-1, test::ScriptedPrinter::Then::Stop, 1ms});
        sender.connectToHost(QHostAddress::LocalHost, quint16(printer.port()));
        ASSERT_TRUE(sender.waitForConnected(5000));
        const QByteArray job(1000, '\x55');
        sender.write(job);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !printer.received.empty() && printer.received[0] == job; }, 5000));
    }
    EXPECT_TRUE(sender.state() == QAbstractSocket::UnconnectedState || sender.waitForDisconnected(5000))
        << "the printer's end left the connection open";
}

} // namespace
} // namespace tamrik
