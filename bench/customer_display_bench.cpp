// Targets, with 100 lines, a logo and 3 slides of 300 KiB JPEG data URIs (about 1.65 MB of text): encode
// <= 20 ms, decode <= 10 ms, a cached image hit on a 410,000-character key <= 1 ms, decode + rebuild +
// paint of the order screen at 1920x1080 <= 50 ms, and a 4000x3000 photo downscaled to a stored JPEG <= 1 s.
#include "customer_display/customer_display_view.h"
#include "customer_display/display_view_detail.h"
#include "screens/display/display_image_files.h"

#include "qt_benchmark_main.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

using namespace tamrik;

namespace {

// 300 KiB of JPEG: noise keeps the encoder from squeezing it.
QString jpegDataUri(int seed)
{
    QImage image(640, 640, QImage::Format_RGB32);
    // A fixed seed gives the same pixels on every run, and the fixture's seeds 1 to 4 give four
    // different images, so a cache keyed by the text can't answer one with another.
    QRandomGenerator random(seed);
    // Format_RGB32 expects an alpha byte of 0xFF, which the OR puts over the random top byte.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    // A longer encoding is cut to 307,200 bytes, a shorter one passes whole. The cut length
    // divides by 3, so base64 gives 409,600 characters without padding, and the 23-character
    // prefix makes the key 409,623 long.
    bytes = bytes.left(300 * 1024);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

const DisplaySnapshot &fixture()
{
    // Built on the first call and kept; the benchmarks call it before their loops, so making the
    // four images is never timed.
    static const DisplaySnapshot snapshot = [] {
        DisplaySnapshot s;
        s.storeName = QStringLiteral("مقهى تمريك");
        s.phase = DisplayPhase::order;
        s.logoDataUri = jpegDataUri(1);
        for (int i = 0; i < 3; ++i)
            s.promos.append(
                PromoSlide{QStringLiteral("عرض %1").arg(i), QStringLiteral("وصف العرض"), jpegDataUri(2 + i)});
        // Quantities run 1, 2, 3 and repeat, 199 in all, so the subtotal is 1,492.5, the tax
        // 223.875 and the total 1,716.375. Every fourth line from k0 carries the extra text, 25 of
        // them.
        for (int i = 0; i < 100; ++i) {
            const double qty = 1 + i % 3;
            s.lines.append(DisplayLine{QStringLiteral("k%1").arg(i), QStringLiteral("منتج رقم %1").arg(i), qty, 7.5,
                                       qty * 7.5, i % 4 ? QString() : QStringLiteral("بدون سكر")});
            s.subtotal += qty * 7.5;
        }
        // Must name the last line appended above: change it along with the number of lines.
        s.lastAddedKey = QStringLiteral("k99");
        s.tax = s.subtotal * 0.15;
        s.taxRate = 15;
        s.total = s.subtotal + s.tax;
        return s;
    }();
    return snapshot;
}

void BM_Encode(benchmark::State &state)
{
    const DisplaySnapshot &s = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.encode());
    state.counters["chars"] = double(s.encode().size());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State &state)
{
    const QString text = fixture().encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(DisplaySnapshot::decode(text));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_CachedImageHit(benchmark::State &state)
{
    const QString key = *fixture().logoDataUri;
    // Decoded once before the timing, so the loop does not pay for the first decode.
    display_view::_decodeDataUriCached(key);
    for (auto _ : state) {
        // A fresh copy each time, as every decoded update brings a new string.
        const QString copy(key.constData(), key.size());
        // The copy has a buffer of its own, so the lookup can't match it by a shared pointer and
        // must read the characters. Making the copy is timed too.
        benchmark::DoNotOptimize(display_view::_decodeDataUriCached(copy));
    }
    state.counters["keyChars"] = double(key.size());
}
BENCHMARK(BM_CachedImageHit)->Unit(benchmark::kMicrosecond);

void BM_OrderScreenUpdate(benchmark::State &state)
{
    const QString text = fixture().encode();
    CustomerDisplayView view(fixture());
    view.resize(1920, 1080);
    view.show();
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Events pending after the new snapshot run before render draws the view into the image.
        // The painter ends with each pass, as an image takes one active painter at a time.
        view.setSnapshot(DisplaySnapshot::decode(text));
        QCoreApplication::processEvents();
        QPainter painter(&target);
        view.render(&painter);
    }
}
BENCHMARK(BM_OrderScreenUpdate)->Unit(benchmark::kMillisecond);

void BM_DownscalePhoto(benchmark::State &state)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(250, 120, 30));
    gradient.setColorAt(1, QColor(40, 90, 200));
    painter.fillRect(photo.rect(), gradient);
    // Positions wrap inside the photo: rectangle 50 starts at x 850 (4,850 less 4,000) and y 50.
    // The hue wraps at 360 because fromHsv takes at most 359.
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect((i * 97) % 4000, (i * 61) % 3000, 120, 80), QColor::fromHsv(i % 360, 180, 200));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 92);
    for (auto _ : state)
        benchmark::DoNotOptimize(_downscaleToJpeg(bytes, kStoredImageBytes));
}
BENCHMARK(BM_DownscalePhoto)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
