// Pictures of the customer display's settings: downscaling, the JPEG quality ladder and the fallback for
// files the codecs cannot read.
#include "screens/display/display_image_files.h"
#include "screens/display/promo_editor_dialog.h"

#include "support/log_capture.h"
#include "support/svg_picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// A quality of -1 leaves the choice to the codec. The tests use this one helper for their source
// files and for the JPEG sizes they expect.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return out;
}

// The fixed seed gives the same pixels on every run. Noise compresses badly, so the JPEG sizes
// differ clearly between qualities. The mask sets the alpha byte to opaque.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Asks the reader for the size without decoding the picture. The data is set before the buffer
// opens, since QBuffer ignores setData() while open.
QSize sizeOf(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

TEST(DisplayImageFiles, TheLongerSideComesDownTo1280)
{
    struct Case {
        QSize in;
        QSize out;
    };
    // 4000×3000 shrinks by 1280/4000 = 0.32, which makes the short side 960, and the upright
    // picture gives the mirrored result. A longer side of exactly 1280 or less is left alone,
    // never enlarged. One flat colour compresses so well that the first quality, 82, is enough.
    for (const Case c : {Case{{4000, 3000}, {1280, 960}}, Case{{3000, 4000}, {960, 1280}},
                         Case{{1280, 1280}, {1280, 1280}}, Case{{640, 200}, {640, 200}}}) {
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        const auto jpeg = _downscaleToJpeg(encoded(image, "png"), kStoredImageBytes);
        ASSERT_TRUE(jpeg.has_value());
        EXPECT_EQ(sizeOf(jpeg->bytes), c.out) << c.in.width() << "x" << c.in.height();
        EXPECT_EQ(jpeg->quality, 82);
    }
}

TEST(DisplayImageFiles, TheFirstQualityWithinTheLimitIsTakenAndFortyWhateverItsSize)
{
    const QImage picture = noise(300, 200);
    const QByteArray source = encoded(picture, "png");
    // The sizes each quality gives this picture, so the limits can sit between them.
    QMap<int, qsizetype> sizes;
    // At 300×200 nothing is scaled and PNG loses nothing, so encoding the picture here gives the
    // same sizes as the function reaches from the source.
    for (const int q : kJpegQualities)
        sizes[q] = encoded(picture, "jpeg", q).size();
    ASSERT_GT(sizes[82], sizes[70]);
    ASSERT_GT(sizes[55], sizes[40]);
    struct Case {
        qsizetype limit;
        int quality;
    };
    // A limit equal to a size still accepts it, and one byte less than the size at 82 moves on to
    // 70. Below the size at 40 there is no lower step, so 40 is returned even for a limit of 1
    // byte.
    for (const Case c : {Case{sizes[82], 82}, Case{sizes[82] - 1, 70}, Case{sizes[55], 55}, Case{sizes[40], 40},
                         Case{sizes[40] - 1, 40}, Case{1, 40}}) {
        const auto jpeg = _downscaleToJpeg(source, c.limit);
        ASSERT_TRUE(jpeg.has_value());
        EXPECT_EQ(jpeg->quality, c.quality) << "limit " << c.limit;
        EXPECT_EQ(jpeg->bytes.size(), sizes[c.quality]);
    }
    EXPECT_FALSE(_downscaleToJpeg("not a picture", kStoredImageBytes).has_value());
}

TEST(DisplayImageFiles, AnSvgIsNoPicture)
{
    QTemporaryDir folder;
    const QByteArray svg = test::svgDrawingLocalFile(folder.path());
    EXPECT_FALSE(_downscaleToJpeg(svg, kStoredImageBytes).has_value());
    EXPECT_TRUE(croppedDataUriPixmap(test::svgDataUri(svg), QSize(40, 40), 4, 1).isNull());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(encoded(image, "png").toBase64());
    // The same call with a PNG gives a pixmap, which shows that the null above comes from the
    // format and not from the size or the other arguments.
    EXPECT_FALSE(croppedDataUriPixmap(png, QSize(40, 40), 4, 1).isNull());
}

TEST(DisplayImageFiles, UnreadableFilesAreKeptWithTheTypeOfTheirNameUpToTheCap)
{
    struct Case {
        QString name;
        QString mime;
    };
    // Only the part after the last dot counts, in any case, so "a.b.JpG" is a JPEG. A name without
    // a dot, even "jpg" itself, and an unknown ending such as tiff fall back to image/png.
    for (const Case &c : {Case{"logo.WEBP", "image/webp"}, Case{"logo", "image/png"}, Case{"a.b.JpG", "image/jpeg"},
                          Case{"shop.jpeg", "image/jpeg"}, Case{"x.gif", "image/gif"}, Case{"x.tiff", "image/png"},
                          Case{"jpg", "image/png"}})
        EXPECT_EQ(mimeForFileName(c.name), c.mime) << c.name.toStdString();

    const QByteArray bytes("RIFF....WEBPVP8 not really");
    EXPECT_EQ(imageDataUri({QStringLiteral("logo.WEBP"), bytes}),
              QStringLiteral("data:image/webp;base64,") + QString::fromLatin1(bytes.toBase64()));
    // A readable picture always becomes a JPEG.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(imageDataUri({QStringLiteral("logo.png"), encoded(image, "png")})
                    ->startsWith(QStringLiteral("data:image/jpeg;base64,")));
    EXPECT_FALSE(imageDataUri({QStringLiteral("empty.png"), QByteArray()}).has_value());

    // Bigger than the cap: nothing is kept, one line says why.
    test::LogCapture log;
    // The cap counts the file's own bytes, not the longer base64 text: exactly the cap is kept,
    // one byte more is refused. The single log line below also shows that the accepted file logged
    // nothing.
    EXPECT_TRUE(imageDataUri({QStringLiteral("big.webp"), QByteArray(kUnconvertedImageCap, 'x')}).has_value());
    EXPECT_FALSE(imageDataUri({QStringLiteral("big.webp"), QByteArray(kUnconvertedImageCap + 1, 'x')}).has_value());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[CustomerDisplay] ")));
}

} // namespace
} // namespace tamrik
