// Peak memory of the self-update download: an installer-sized answer from a loopback server that writes
// as fast as the socket takes it (in a thread of its own, as a real server would), refused at the end by
// its digest, and an answer over the size limit without a Content-Length, refused once it passes it.
// peak_growth_MB is how far the process's peak resident size rose over its size before the download. No
// target figure: the row shows that the download is streamed, its rise far below the answer's size.
#include "qt_benchmark_main.h"
#include "services/update_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <future>
#include <memory>

using namespace tamrik;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Serves `size` filler bytes to every request, with or without a Content-Length.
class FillerServer
{
public:
    FillerServer(qint64 size, bool declared)
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        _thread.reset(QThread::create([size, declared, &port] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost);
            QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, size, declared] {
                QTcpSocket *s = server.nextPendingConnection();
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, size, declared] {
                    s->readAll();
                    QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
                    if (declared)
                        head += "Content-Length: " + QByteArray::number(size) + "\r\n";
                    s->write(head + "\r\n");
                    auto sent = std::make_shared<qint64>(0);
                    const auto pump = [s, size, sent] {
                        while (*sent < size && s->bytesToWrite() < 4 * kMiB) {
                            const QByteArray piece(int(std::min<qint64>(kMiB, size - *sent)), 'x');
                            s->write(piece);
                            *sent += piece.size();
                        }
                        if (*sent == size)
                            s->disconnectFromHost();
                    };
                    QObject::connect(s, &QTcpSocket::bytesWritten, s, pump);
                    pump();
                });
            });
            port.set_value(server.serverPort());
            QEventLoop loop;
            loop.exec();
        }));
        _thread->start();
        _port = listening.get();
    }
    ~FillerServer()
    {
        _thread->quit();
        _thread->wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(_port); }

private:
    std::unique_ptr<QThread> _thread;
    quint16 _port = 0;
};

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when it cannot be read.
qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void clearPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// waitFor never returns from a task that throws: the refusal is caught inside.
QCoro::Task<void> downloadOnce(UpdateService &updates, UpdateInfo info)
{
    try {
        co_await updates.downloadAndInstall(std::move(info));
    } catch (const UpdateError &) {
        // refused by its digest or its size, as meant
    }
}

void BM_UpdateDownloadPeak(benchmark::State &state)
{
    const qint64 size = state.range(0) * kMiB;
    const bool declared = state.range(1) != 0;
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    FillerServer server(size, declared);
    UpdateService updates([](const QString &, const QStringList &) { return true; });
    const UpdateInfo info{QStringLiteral("1.2.0"), server.url(), {}, false, QStringLiteral("00")};
    double growthMb = 0;
    for (auto _ : state) {
        clearPeak();
        const qint64 before = statusKb("VmRSS");
        QCoro::waitFor(downloadOnce(updates, info));
        growthMb = double(statusKb("VmHWM") - before) / 1024.0;
    }
    state.counters["peak_growth_MB"] = growthMb;
}

} // namespace

BENCHMARK(BM_UpdateDownloadPeak)
    ->Args({290, 1})
    ->Args({400, 0})
    ->ArgNames({"MiB", "declared"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
