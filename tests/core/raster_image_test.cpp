/*
 * Feeds encoded pictures to the raster decoder and checks which formats it accepts, judging by the
 * bytes, since no file name is passed. PNG, JPEG, BMP and GIF must decode, and WebP where Qt can
 * handle it. SVG, XPM, ICO, plain text and empty input must give no format and a null image, even
 * where Qt itself could read them.
 */
#include "core/raster_image.h"

#include "support/svg_picture.h"

#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// The sides differ, so a swapped width and height would show. If Qt lacks the writer, the check
// fails here, near the cause.
QByteArray written(const char *format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

// One red pixel; Qt reads GIF but does not write it.
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ff000000000021f90400000000002c000000000100010000"
                                            "02024401003b");

TEST(RasterImage, RasterFormatsAreReadAndEveryOtherFormatIsNoPicture)
{
    QTemporaryDir folder;
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *format; // none: refused
    };
    QList<Case> cases{
        {"png", written("png"), "png"},
        {"jpeg", written("jpeg"), "jpeg"},
        {"bmp", written("bmp"), "bmp"},
        {"gif", kGif, "gif"},
        {"svg drawing a local file", test::svgDrawingLocalFile(folder.path()), nullptr},
        {"svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>",
         nullptr},
        {"xpm", written("xpm"), nullptr},
        {"ico", written("ico"), nullptr},
        {"text", "just text", nullptr},
        {"nothing", QByteArray(), nullptr},
    };
    // WebP comes with an optional plugin. Both directions are needed, because the sample is
    // written here before it is read.
    if (QImageReader::supportedImageFormats().contains("webp") &&
        QImageWriter::supportedImageFormats().contains("webp"))
        cases.append({"webp", written("webp"), "webp"});
    for (const Case &c : cases) {
        const QImage image = decodeRasterImage(c.bytes);
        if (c.format) {
            EXPECT_EQ(rasterImageFormat(c.bytes), QByteArray(c.format)) << c.name;
            // Stops before the pixel is read, which a null image does not have.
            ASSERT_FALSE(image.isNull()) << c.name;
            // JPEG is lossy, so red may come back slightly below 255.
            EXPECT_GT(image.pixelColor(0, 0).red(), 240) << c.name;
        } else {
            EXPECT_EQ(rasterImageFormat(c.bytes), std::nullopt) << c.name;
            EXPECT_TRUE(image.isNull()) << c.name;
        }
    }
}

TEST(RasterImage, TheReadersOptionsApply)
{
    RasterImageReader raster(written("png"));
    EXPECT_EQ(raster.reader().size(), QSize(6, 4));
    // Scaling has to be set before read(), which applies it while decoding: the 6 by 4 picture
    // comes out as 3 by 2.
    raster.reader().setScaledSize(QSize(3, 2));
    EXPECT_EQ(raster.read().size(), QSize(3, 2));

    QTemporaryDir folder;
    RasterImageReader svg(test::svgDrawingLocalFile(folder.path()));
    // A refused picture still has a reader that can be asked; it reports no valid size.
    EXPECT_FALSE(svg.reader().size().isValid());
    EXPECT_TRUE(svg.read().isNull());
}

} // namespace
} // namespace tamrik
