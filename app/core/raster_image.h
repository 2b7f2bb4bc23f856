#pragma once
// Pictures that come from outside the program (logos, promo slides, product pictures, whatever a data URI or an
// address brings) are read in raster formats only: a vector picture such as SVG may draw files of this machine
// into what it shows, so it counts as no picture at all. Used by every place that decodes such a picture; the
// program's own icons are drawn elsewhere.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <optional>

namespace tamrik {

// The format of the bytes, judged by their content, when it is PNG, JPEG, GIF, BMP or WebP (where Qt reads
// WebP); none for any other format and for bytes that are no picture.
std::optional<QByteArray> rasterImageFormat(const QByteArray &bytes);

// A QImageReader over the bytes, pinned to their raster format. Bytes in any other format give it no format,
// so read() gives a null image. Callers may set the reader's options (scaled size, transform) before reading.
class RasterImageReader
{
public:
    explicit RasterImageReader(const QByteArray &bytes);
    RasterImageReader(const RasterImageReader &) = delete;
    RasterImageReader &operator=(const RasterImageReader &) = delete;

    QImageReader &reader() { return _reader; }
    QImage read();

private:
    QByteArray _bytes;
    QBuffer _buffer;
    QImageReader _reader;
    bool _accepted = false;
};

// The first frame of the bytes as a picture; a null image when they hold no accepted raster picture.
QImage decodeRasterImage(const QByteArray &bytes);

} // namespace tamrik
