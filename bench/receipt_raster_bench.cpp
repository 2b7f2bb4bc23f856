// The thermal raster: a 10-line 80 mm receipt with logo and QR (target 10 ms), the same with one product name of
// 100,000 characters (within the plain one's time), and a 200-line one of about
// eight bands (target 100 ms), each as the first build of a fresh process after the program's start-up
// warm-up (what a cashier meets after start-up, timed in a child process of this program, the warm-up's
// own time beside it) and in steady state; one 576 x 2048 band turned
// into its raster block (target 5 ms); and the first 1600 rows of a printed receipt turned into theirs, at
// least 25 times as fast as the npm peer @node-escpos/core packing the same picture (run with node).
#include "core/fonts.h"
#include "printing/receipt_raster.h"
#include "printing/receipt_raster_detail.h"
#include "sample_receipt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace tamrik;

namespace {

void BM_Build10LineReceipt80mm(benchmark::State &state)
{
    const ReceiptData r = bench::sampleReceipt(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptRaster::build(r, true, PaperWidth::mm80));
}
BENCHMARK(BM_Build10LineReceipt80mm)->Unit(benchmark::kMillisecond);

void BM_Build200LineReceipt80mm(benchmark::State &state)
{
    const ReceiptData r = bench::sampleReceipt(200);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray stream = ReceiptRaster::build(r, false, PaperWidth::mm80);
        bytes = stream.size();
        benchmark::DoNotOptimize(stream);
    }
    state.counters["bands"] = double((bytes - 11) / (72 * 2048 + 8) + 1);
}
BENCHMARK(BM_Build200LineReceipt80mm)->Unit(benchmark::kMillisecond);

// A 10-line receipt whose first product name has 100,000 characters: within the time of the plain 10-line one
// above, since every text is cut to what a line holds before layout.
void BM_Build10LineReceiptWithEndlessName80mm(benchmark::State &state)
{
    ReceiptData r = bench::sampleReceipt(10);
    r.lines[0].name = QStringLiteral("شاورما دجاج ").repeated(100'000 / 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptRaster::build(r, true, PaperWidth::mm80));
}
BENCHMARK(BM_Build10LineReceiptWithEndlessName80mm)->Unit(benchmark::kMillisecond);

void BM_RasterBlock576x2048(benchmark::State &state)
{
    QImage band(576, 2048, QImage::Format_RGBA8888);
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            band.setPixel(x, y, ((x / 7 + y / 5) % 3) ? 0xFFFFFFFF : 0xFF202020);
    for (auto _ : state)
        benchmark::DoNotOptimize(receipt_raster::_rasterBlock(band.constBits(), band.bytesPerLine(), 576, 2048));
}
BENCHMARK(BM_RasterBlock576x2048)->Unit(benchmark::kMillisecond);

constexpr int kPictureWidth = 576;
constexpr int kPictureRows = 1600;

// The top of a 200-line receipt as the printer path draws it: logo, header, lines.
QImage receiptPicture()
{
    using namespace receipt_raster;
    const ReceiptData r = bench::sampleReceipt(200);
    const Ops ops = _layout(r, kPictureWidth, _decodeLogo(r.logo));
    return _renderBand(ops, kPictureWidth, kPictureRows, 0).copy();
}

void BM_RasterBlock576x1600(benchmark::State &state)
{
    const QImage picture = receiptPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            receipt_raster::_rasterBlock(picture.constBits(), picture.bytesPerLine(), kPictureWidth, kPictureRows));
}
BENCHMARK(BM_RasterBlock576x1600)->Unit(benchmark::kMillisecond);

// The peer's median over its rounds, or why there is none.
double peerRasterMs(const QImage &picture, QString &error)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString peer = QStringLiteral(TAMRIK_SOURCE_DIR "/third_party/escpos-peer");
    if (node.isEmpty() || !QFile::exists(peer + QStringLiteral("/.version"))) {
        error = QStringLiteral("node or the peer is missing: run scripts/setup");
        return -1;
    }
    QTemporaryFile dots;
    if (!dots.open()) {
        error = QStringLiteral("no temporary file for the picture");
        return -1;
    }
    for (int y = 0; y < picture.height(); ++y)
        dots.write(reinterpret_cast<const char *>(picture.constScanLine(y)), qint64(picture.width()) * 4);
    dots.close();
    QProcess child;
    child.start(node, {QStringLiteral(TAMRIK_SOURCE_DIR "/bench/escpos_peer_raster.cjs"), peer, dots.fileName(),
                       QString::number(picture.width()), QString::number(picture.height()), QStringLiteral("30")});
    const bool finished =
        child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    bool parsed = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&parsed);
    if (finished && parsed)
        return ms;
    error = QStringLiteral("the peer gave no figure: ") + QString::fromLocal8Bit(child.readAllStandardError());
    return -1;
}

// Fresh processes per row: each run of a child is one figure, so the rows show how far the runs spread.
#ifdef NDEBUG
constexpr int kChildRuns = 5;
#else
constexpr int kChildRuns = 2;
#endif

void registerPeerRaster()
{
    benchmark::RegisterBenchmark("BM_PeerRaster576x1600",
                                 [](benchmark::State &state) {
                                     const QImage picture = receiptPicture();
                                     for (auto _ : state) {
                                         QString error;
                                         const double ms = peerRasterMs(picture, error);
                                         if (ms < 0) {
                                             state.SkipWithError(error.toStdString().c_str());
                                             return;
                                         }
                                         state.SetIterationTime(ms / 1000);
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(kChildRuns)
        ->Unit(benchmark::kMillisecond);
}

const char kFirstBuildArg[] = "--first-build-lines=";

// In the child: the warm-up the program runs after start-up, then one build of a receipt of that many
// lines; the milliseconds of both on standard output.
int timeFirstBuild(int lines)
{
    const ReceiptData r = bench::sampleReceipt(lines);
    QElapsedTimer timer;
    timer.start();
    ReceiptRaster::warmUp(PaperWidth::mm80);
    const double warmUpMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const QByteArray stream = ReceiptRaster::build(r, false, PaperWidth::mm80);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.3f %.3f\n", warmUpMs, stream.isEmpty() ? -1.0 : ms);
    return 0;
}

struct FirstBuild {
    double warmUpMs;
    double buildMs;
};

// Starts this program again for one first build; none when the child gave no figure.
std::optional<FirstBuild> firstBuildInChild(const QString &program, int lines)
{
    QProcess child;
    child.start(program, {QLatin1String(kFirstBuildArg) + QString::number(lines)});
    if (!child.waitForFinished(60000))
        return std::nullopt;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2 || figures[0].toDouble() < 0 || figures[1].toDouble() < 0)
        return std::nullopt;
    return FirstBuild{figures[0].toDouble(), figures[1].toDouble()};
}

// Each iteration is the first build of a fresh child process.
void registerFirstBuild(const QString &program, int lines)
{
    benchmark::RegisterBenchmark(QStringLiteral("BM_FirstBuild%1LineReceipt80mm").arg(lines).toStdString().c_str(),
                                 [program, lines](benchmark::State &state) {
                                     double warmUpMs = 0;
                                     for (auto _ : state) {
                                         const std::optional<FirstBuild> run = firstBuildInChild(program, lines);
                                         if (!run) {
                                             state.SkipWithError("the child process gave no figure");
                                             return;
                                         }
                                         state.SetIterationTime(run->buildMs / 1000);
                                         warmUpMs += run->warmUpMs;
                                     }
                                     state.counters["warm_up_ms"] = warmUpMs / double(state.iterations());
                                 })
        ->UseManualTime()
        ->Iterations(kChildRuns)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!registerAppFonts())
        return 1;
    const QString first = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    if (first.startsWith(QLatin1String(kFirstBuildArg)))
        return timeFirstBuild(first.mid(int(qstrlen(kFirstBuildArg))).toInt());
    for (const int lines : {10, 200})
        registerFirstBuild(QCoreApplication::applicationFilePath(), lines);
    registerPeerRaster();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
