/*
 * Finds a picture's format from its bytes, checks it against a fixed list and pins a QImageReader
 * to it. A refused format is remembered in a flag, which makes read() return a null image without
 * asking the reader.
 */
#include "core/raster_image.h"

namespace tamrik {

std::optional<QByteArray> rasterImageFormat(const QByteArray &bytes)
{
    static const QList<QByteArray> accepted{"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    // A buffer of its own, so detection cannot move the read position of the one RasterImageReader
    // decodes from.
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (!accepted.contains(format))
        return std::nullopt;
    return format;
}

RasterImageReader::RasterImageReader(const QByteArray &bytes) : _bytes(bytes)
{
    // Points at the member and not the parameter, so the bytes stay valid after the caller's array
    // is gone.
    _buffer.setBuffer(&_bytes);
    _buffer.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> format = rasterImageFormat(_bytes);
    _accepted = format.has_value();
    _reader.setDevice(&_buffer);
    // Only the handler of the format found may read: no second guess from the content.
    _reader.setAutoDetectImageFormat(false);
    _reader.setFormat(format.value_or(QByteArray()));
}

QImage RasterImageReader::read()
{
    return _accepted ? _reader.read() : QImage();
}

QImage decodeRasterImage(const QByteArray &bytes)
{
    return RasterImageReader(bytes).read();
}

} // namespace tamrik
