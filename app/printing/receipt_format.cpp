/*
 * Turns quantities, VAT rates and times into the short texts that receipts show.
 */
#include "printing/receipt_format.h"

#include <QLocale>

#include <cmath>

namespace tamrik {

namespace {
bool isWhole(double v)
{
    // Infinity equals its own floor, so the finite check keeps it from counting as whole.
    return std::isfinite(v) && v == std::floor(v);
}
} // namespace

QString receiptQty(double qty)
{
    if (isWhole(qty))
        return QString::number(qty, 'f', 0);
    QString text = QString::number(qty, 'f', 3);
    // 1.500 becomes 1.5; 0.0001 is rounded to 0.000 and ends as 0.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString receiptVatRate(double rate)
{
    return isWhole(rate) ? QString::number(rate, 'f', 0) : QString::number(rate, 'f', 2);
}

QString receiptTime(const QDateTime &createdAt)
{
    // The English locale keeps the digits 0-9 whatever the system language.
    return QLocale(QLocale::English).toString(createdAt.toLocalTime(), QStringLiteral("yyyy-MM-dd  HH:mm"));
}

} // namespace tamrik
