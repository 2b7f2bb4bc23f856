// The network printer's Windows branch under wine, against the loopback printers of the Linux tests: one
// that never reads, reads half, resets or closes partway, reads slowly or reads all and closes. Says first
// whether the system counts the bytes the printer acknowledged or the small send buffer stands in.
//   qt_network_printer_test [CASE...]   only the cases named (NeverReads, ReadsHalfThenStops, ...)
#include "checks.h"
#include "printer_peer_cases.h"
#include "printing/delivery_watch.h"
#include "printing/network_printer.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <string>

namespace {

using namespace tamrik;

// About the size of a receipt with a logo on 80 mm paper.
constexpr qint64 kJobSize = 97507;

void reportCounting()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    socket.waitForConnected(5000);
    DeliveryWatch watch(socket);
    if (watch.progress(0))
        std::printf("acknowledged bytes: counted by the system\n");
    else
        std::printf("acknowledged bytes: not counted here, send buffer cut to %d bytes\n",
                    DeliveryWatch::kUnconfirmedSendBuffer);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::Checks checks;
    reportCounting();
    const QByteArray job(kJobSize, '\x55');
    const QStringList only = app.arguments().mid(1);
    qsizetype ran = 0;
    for (const test::PrinterPeerCase &c : test::printerPeerCases()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(c.name)))
            continue;
        ++ran;
        const test::PeerOutcome outcome =
            test::runPeerCase(c, job.size(), [&](int port, std::chrono::milliseconds timeout) {
                NetworkPrinter backend(QStringLiteral("127.0.0.1"), port, PaperWidth::mm80, timeout);
                auto socket = test::await(backend._connectWithRetry());
                return socket && test::await(backend._send(std::move(socket), job));
            });
        const std::string name = c.name;
        checks.expect((name + (c.printed ? ": printed" : ": failed")).c_str(), outcome.printed == c.printed);
        checks.expect((name + ": its connection ended").c_str(), outcome.woke);
        if (c.printed) {
            checks.expect((name + ": the printer got the whole job").c_str(), outcome.first == job);
            continue;
        }
        checks.expect((name + ": the failure is logged with its reason").c_str(), outcome.loggedFailure);
        checks.expect((name + ": the rest never reaches the printer").c_str(), outcome.first.size() < job.size());
        checks.expect((name + ": the next job goes out whole").c_str(), outcome.nextPrinted && outcome.next == job);
    }
    if (!only.isEmpty())
        checks.expect("every case named is known", ran == only.size());
    return checks.exitCode();
}
