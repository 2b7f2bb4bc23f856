/*
 * Builds the text of an invoice QR code: each field becomes a tag byte, a length byte and its
 * UTF-8 bytes, and the joined records are encoded as Base64. qrForSale() prefers the text stored
 * on the sale and falls back to buildPhase1Qr() with the company's details and the sale's time and
 * amounts. No state is kept, so the result depends on the arguments alone.
 */
#include "services/zatca.h"

#include "models/company.h"
#include "models/sale.h"

namespace tamrik {

namespace {

void tlv(QByteArray &out, char tag, const QString &value)
{
    QByteArray bytes = value.toUtf8();
    if (bytes.size() > 255) {
        // Byte 255 is the first one to be dropped. If it is a continuation byte (10xxxxxx), step
        // back to the lead byte so that the whole character goes: 128 two-byte letters are 256
        // bytes, i moves from 255 to 254, and 127 letters stay.
        qsizetype i = 255;
        while (i > 0 && (static_cast<unsigned char>(bytes.at(i)) & 0xC0) == 0x80)
            --i;
        bytes.truncate(i);
    }
    out.append(tag);
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
}

QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// ISO-8601 in UTC with milliseconds; QDateTime holds no microseconds, so the optional three digits never show.
QString utcStamp(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return pad(d.year(), 4) + QLatin1Char('-') + pad(d.month(), 2) + QLatin1Char('-') + pad(d.day(), 2) +
           QLatin1Char('T') + pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2) + QLatin1Char(':') +
           pad(t.second(), 2) + QLatin1Char('.') + pad(t.msec(), 3) + QLatin1Char('Z');
}

// Always "." and no grouping, whatever the locale; a negative zero reads as 0.00.
QString amount(double value)
{
    // The sign is tested after rounding, because a value such as -0.004 becomes "-0.00" only here.
    const QString text = QString::number(value, 'f', 2);
    return text == QStringLiteral("-0.00") ? QStringLiteral("0.00") : text;
}

} // namespace

std::optional<QString> buildPhase1Qr(const QString &sellerName, const QDateTime &time, const QString &vatNumber,
                                     double total, double vat)
{
    if (sellerName.isEmpty() && vatNumber.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(128);
    // An empty field still gets a record, with length 0, so tags 1 to 5 are all present and in
    // order.
    tlv(bytes, 1, sellerName);
    tlv(bytes, 2, vatNumber);
    tlv(bytes, 3, utcStamp(time));
    tlv(bytes, 4, amount(total));
    tlv(bytes, 5, amount(vat));
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QString> qrForSale(const Sale &sale, const Company *company)
{
    if (sale.zatcaQrPayload && !sale.zatcaQrPayload->isEmpty())
        return *sale.zatcaQrPayload;
    if (company && company->taxEnabled && !company->taxNumber.trimmed().isEmpty())
        return buildPhase1Qr(company->name, sale.createdAt, company->taxNumber, sale.totalAmount, sale.taxAmount);
    return std::nullopt;
}

std::optional<QString> qrForSale(const Sale &sale, const std::optional<Company> &company)
{
    return qrForSale(sale, company ? &*company : nullptr);
}

} // namespace tamrik
