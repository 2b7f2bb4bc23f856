/*
 * Builds the same receipt for a given line count on every call, with fixed texts and date, so
 * timings are comparable between runs. The logo is drawn in memory and encoded as a base64 PNG
 * data URI, which needs no image file.
 */
#pragma once
// The receipt the printing benchmarks print: a tax receipt of a given number of lines, with logo and QR.
#include "printing/receipt_data.h"

#include <QBuffer>
#include <QImage>

namespace tamrik::bench {

inline QString logoBase64()
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

inline ReceiptData sampleReceipt(int lines)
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
    // Each line is 2 x 12 = 24 and the VAT is contained in it, not added: ten lines give a
    // subtotal and total of 240, with 31.3 of VAT.
    r.subtotalGross = 24.0 * lines;
    r.vatAmount = 3.13 * lines;
    r.total = 24.0 * lines;
    r.paymentLabel = QStringLiteral("نقدي");
    r.zatcaQr = QStringLiteral("AQvZhdi32LnZhSDYp9mE2YjYp9it2KkCDzMwMDAwMDAwMDAwMDAwMwMUMjAyNi0wMy0xNFQxODowNTowMFo=");
    r.logo = logoBase64();
    return r;
}

} // namespace tamrik::bench
