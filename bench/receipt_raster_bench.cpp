// The thermal raster: a 10-line 80 mm receipt with logo and QR (target 80 ms), a 200-line one of about
// eight bands (target 1.5 s), and one 576 x 2048 band turned into its raster block (target 5 ms).
#include "core/fonts.h"
#include "printing/receipt_raster.h"
#include "printing/receipt_raster_detail.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {

QString logoBase64()
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

ReceiptData receipt(int lines)
{
    ReceiptData r;
    r.storeName = QStringLiteral("مطعم الواحة");
    r.taxNumber = QStringLiteral("300000000000003");
    r.taxEnabled = true;
    r.invoiceNumber = QStringLiteral("INV-2026-0042");
    r.createdAt = QDateTime(QDate(2026, 3, 14), QTime(18, 5));
    for (int i = 0; i < lines; ++i)
        r.lines.append({QStringLiteral("شاورما دجاج %1").arg(i), 2, 12, 24, i % 3 ? QString() : QStringLiteral("حار"),
                        i % 4 ? 0.0 : 1.0});
    r.subtotalGross = 24.0 * lines;
    r.vatAmount = 3.13 * lines;
    r.total = 24.0 * lines;
    r.paymentLabel = QStringLiteral("نقدي");
    r.zatcaQr = QStringLiteral("AQvZhdi32LnZhSDYp9mE2YjYp9it2KkCDzMwMDAwMDAwMDAwMDAwMwMUMjAyNi0wMy0xNFQxODowNTowMFo=");
    r.logo = logoBase64();
    return r;
}

void BM_Build10LineReceipt80mm(benchmark::State &state)
{
    const ReceiptData r = receipt(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptRaster::build(r, true, PaperWidth::mm80));
}
BENCHMARK(BM_Build10LineReceipt80mm)->Unit(benchmark::kMillisecond);

void BM_Build200LineReceipt80mm(benchmark::State &state)
{
    const ReceiptData r = receipt(200);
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
