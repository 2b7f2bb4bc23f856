/*
 * Builds an uncompromisingly plain PNG in memory: a signature, then header, pixel and end chunks,
 * each framed by chunk() with its length and checksum.
 */
#include "png_image.h"

#include <QtEndian>

namespace tamrik {
namespace {
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    // The length counts the data alone, while the checksum also covers the type.
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}
} // namespace

QByteArray solidPng(int width, int height, quint8 red, quint8 green, quint8 blue)
{
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header += char(8); // bit depth
    header += char(2); // truecolour RGB
    header += QByteArray(3, '\0');

    QByteArray raw;
    // One filter byte plus three per pixel: 145 bytes a row at width 48.
    raw.reserve(height * (1 + 3 * width));
    for (int y = 0; y < height; ++y) {
        raw += char(0); // no filter
        for (int x = 0; x < width; ++x) {
            raw += char(red);
            raw += char(green);
            raw += char(blue);
        }
    }
    // qCompress is a zlib stream behind a 4-byte length of its own.
    const QByteArray idat = qCompress(raw).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat) +
           chunk("IEND", QByteArray());
}

} // namespace tamrik
