#pragma once
// A picture of one colour as PNG bytes, as the service serves product pictures.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tamrik::test {

inline QByteArray pngBytes(QColor color, QSize size = QSize(600, 400))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace tamrik::test
