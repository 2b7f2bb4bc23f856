// WebP pictures in the Windows program, read the way its cards, logos and slides read pictures from outside:
// a WebP decodes to its own pixels, a truncated one and one claiming a huge canvas decode to nothing, and
// a WebP logo prints on a receipt as the same picture in PNG does. Writes the two receipts' byte streams
// into the output folder for the script to decode. Run under wine from the program's folder.
//   qt_webp_pictures_test <fixtures folder> <output folder>
#include "../../printing/sample_receipts.h"
#include "checks.h"
#include "core/fonts.h"
#include "core/raster_image.h"
#include "printing/printer_settings.h"
#include "printing/receipt_raster.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

using namespace tamrik;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The picture's four quadrants, in the order top left, top right, bottom left, bottom right.
bool showsQuadrants(const QImage &image)
{
    const QRgb expected[] = {qRgb(31, 111, 63), qRgb(216, 162, 26), qRgb(42, 63, 154), qRgb(184, 32, 42)};
    const QPoint points[] = {{5, 5}, {40, 5}, {5, 40}, {40, 40}};
    if (image.size() != QSize(48, 48))
        return false;
    for (int i = 0; i < 4; ++i)
        if (QRgb(image.pixel(points[i]) | 0xFF000000) != expected[i])
            return false;
    return true;
}

QByteArray receiptWithLogo(const QByteArray &logo, const char *mime)
{
    ReceiptData data = test::sampleReceipt();
    data.logo = QStringLiteral("data:%1;base64,").arg(QLatin1String(mime)) + QString::fromLatin1(logo.toBase64());
    return ReceiptRaster::build(data, false, PaperWidth::mm80);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    test::Checks checks;
    if (argc < 3) {
        checks.expect("the fixtures and output folders are given", false);
        return checks.exitCode();
    }
    const QDir fixtures(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QByteArray webp = fileBytes(fixtures.filePath(QStringLiteral("quadrants.webp")));
    const QByteArray png = fileBytes(fixtures.filePath(QStringLiteral("quadrants.png")));

    checks.expect("WebP is taken as a raster picture", rasterImageFormat(webp) == QByteArray("webp"));
    checks.expect("a WebP picture decodes to its pixels", showsQuadrants(decodeRasterImage(webp)));
    RasterImageReader scaled(webp);
    scaled.reader().setScaledSize(QSize(24, 24));
    checks.expect("and to a card's size", scaled.read().size() == QSize(24, 24));
    checks.expect("a truncated WebP decodes to nothing",
                  decodeRasterImage(fileBytes(fixtures.filePath(QStringLiteral("truncated.webp")))).isNull());
    checks.expect("a WebP claiming a 16384 x 16384 canvas decodes to nothing",
                  decodeRasterImage(fileBytes(fixtures.filePath(QStringLiteral("bomb.webp")))).isNull());

    checks.expect("the receipt font is there", registerAppFonts(defaultFontsDir()));
    checks.expect("a receipt with the WebP logo is written",
                  writeBytes(output.filePath(QStringLiteral("webp-logo.prn")), receiptWithLogo(webp, "image/webp")));
    checks.expect("a receipt with the PNG logo is written",
                  writeBytes(output.filePath(QStringLiteral("png-logo.prn")), receiptWithLogo(png, "image/png")));
    return checks.exitCode();
}
