/*
 * Surrounds the picture with white, gives its grey pixels to a zbar scanner limited to QR codes,
 * and returns each symbol's text with its box moved back to the unpadded picture.
 */
#pragma once
// Finds QR codes in a decoded receipt picture with zbar, the way a phone camera would read the paper.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <zbar.h>

namespace tamrik::test {

struct FoundQr {
    QString text;
    QRect box; // in the coordinates of the given picture
};

inline QList<FoundQr> readQrCodes(const QImage &picture)
{
    // The white border gives a code at the picture's edge the quiet zone it needs.
    constexpr int pad = 32;
    QImage gray(picture.width() + 2 * pad, picture.height() + 2 * pad, QImage::Format_Grayscale8);
    gray.fill(255);
    const QImage src = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < src.height(); ++y)
        std::copy(src.constScanLine(y), src.constScanLine(y) + src.width(), gray.scanLine(y + pad) + pad);

    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // QImage aligns rows to four bytes but Y800 wants them packed: a 50-dot picture has 114-byte
    // rows, stored as 116.
    QByteArray pixels;
    pixels.reserve(qsizetype(gray.width()) * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());
    zbar::Image image(gray.width(), gray.height(), "Y800", pixels.constData(), pixels.size());
    scanner.scan(image);
    QList<FoundQr> found;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol) {
        FoundQr qr;
        qr.text = QString::fromStdString(symbol->get_data());
        QRect box;
        // Each point counts as a 1 x 1 rectangle, and uniting it with the empty starting box gives
        // the point itself.
        for (int i = 0; i < symbol->get_location_size(); ++i)
            box = box.united(QRect(symbol->get_location_x(i) - pad, symbol->get_location_y(i) - pad, 1, 1));
        qr.box = box;
        found.append(qr);
    }
    image.set_data(nullptr, 0);
    return found;
}

} // namespace tamrik::test
