/*
 * Builds the same receipt contents at every call, with fixed dates and amounts, so output made
 * from separate calls can be compared. The amounts agree with each other, and the texts mix Arabic
 * and Latin. The logo is made in memory as base64 PNG, so no image file is needed.
 */
#pragma once
// Receipts the printing tests print: a full tax receipt, and a kitchen ticket.
#include "printing/receipt_data.h"

#include <QBuffer>
#include <QImage>

namespace tamrik::test {

inline QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it; it has to be open
    // before save can write.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A solid black 200 x 100 logo.
inline QString solidLogoBase64()
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::black);
    return pngBase64(logo);
}

inline ReceiptData sampleReceipt()
{
    ReceiptData r;
    r.storeName = QStringLiteral("مطعم الواحة");
    r.taxNumber = QStringLiteral("300000000000003");
    r.invoiceNumber = QStringLiteral("INV-2026-0042");
    // Local time keeps the clock reading 18:05 in whatever zone the tests run.
    r.createdAt = QDateTime(QDate(2026, 3, 14), QTime(18, 5), Qt::LocalTime);
    // The second line has a fractional quantity and a reduction: 1.5 x 9 = 13.5, less 1 gives
    // 12.5.
    r.lines = {
        {QStringLiteral("شاورما دجاج"), 2, 12, 24, QString(), 0},
        {QStringLiteral("عصير برتقال طازج"), 1.5, 9, 12.5, QStringLiteral("بدون ثلج"), 1},
        {QStringLiteral("Coffee"), 3, 7.25, 21.75, QString(), 0},
    };
    // The three line totals: 24 + 12.5 + 21.75 = 58.25. Less the discount of 5 this gives the
    // total of 53.25, which already contains the VAT: 53.25 x 15 / 115 is 6.95 when rounded.
    // Change one amount and the others must follow.
    r.subtotalGross = 58.25;
    r.discount = 5;
    r.vatAmount = 6.95;
    r.vatRate = 15;
    r.taxEnabled = true;
    r.total = 53.25;
    r.paymentLabel = QStringLiteral("نقدي");
    r.zatcaQr = QStringLiteral(
        "AQvZhdi32LnZhSDYp9mE2YjYp9it2KkCDzMwMDAwMDAwMDAwMDAwMwMUMjAyNi0wMy0xNFQxODowNTowMFoEBTUzLjI1BQQ2Ljk1");
    r.customerName = QStringLiteral("أحمد");
    r.notes = QStringLiteral("تسليم سريع");
    r.customFields = ReceiptCustomFields{{QStringLiteral("رقم الطاولة"), QStringLiteral("7")}};
    return r;
}

inline ReceiptData sampleKitchenTicket()
{
    ReceiptData k;
    k.storeName = QStringLiteral("مطعم الواحة");
    k.invoiceNumber = QStringLiteral("INV-2026-0042");
    k.createdAt = QDateTime(QDate(2026, 3, 14), QTime(18, 5), Qt::LocalTime);
    // The second quantity is fractional here too, 1.25 x 9 = 11.25, and only the first line
    // carries a note.
    k.lines = {
        {QStringLiteral("شاورما دجاج"), 2, 12, 24, QStringLiteral("حار"), 0},
        {QStringLiteral("عصير برتقال"), 1.25, 9, 11.25, QString(), 0},
    };
    k.isKitchen = true;
    k.orderTypeLabel = QStringLiteral("محلي");
    k.tableLabel = QStringLiteral("7");
    return k;
}

} // namespace tamrik::test
