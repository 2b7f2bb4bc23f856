// The thermal raster: a 10-line 80 mm receipt with logo and QR (target 80 ms), a 200-line one of about
// eight bands (target 1.5 s), and one 576 x 2048 band turned into its raster block (target 5 ms).
#include "core/fonts.h"
#include "printing/receipt_raster.h"
#include "printing/receipt_raster_detail.h"
#include "sample_receipt.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!registerAppFonts())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
