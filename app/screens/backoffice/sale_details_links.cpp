// The addresses and names the sale details hand to other programs: the WhatsApp share link, the public
// invoice page and the PDF's file name.
#include "core/api_client.h"
#include "core/money.h"
#include "screens/backoffice/sale_details_screen.h"

#include <QTextBoundaryFinder>
#include <QUrl>

#include <stdexcept>

namespace tamrik {

namespace {

// The country code is kept without a plus sign, since the link carries digits alone.
const QString kSaudiCode = QStringLiteral("966");
constexpr qsizetype kMinPhoneDigits = 8;
constexpr qsizetype kMaxPhoneDigits = 15;
constexpr qsizetype kLocalMobileDigits = 9;

// File systems take names of up to 255 bytes; this leaves room for a copy's " (2)".
constexpr qsizetype kMaxFileNameBytes = 200;

// Matches control characters such as tab and newline by their Unicode category, and the printable
// ones by the list. The list is static because the test runs once for each character of a name.
bool unsafeInFileName(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || forbidden.contains(c);
}

// The longest start of text, in whole characters, whose UTF-8 takes at most maxBytes.
QString utf8Prefix(const QString &text, qsizetype maxBytes)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype bytes = 0;
    // toNextBoundary gives -1 at the end of the text, and at once for an empty one, which ends the
    // loop. Stepping by grapheme means a cut cannot split a surrogate pair or part a letter from
    // its combining marks.
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        bytes += QStringView(text).sliced(end, next - end).toUtf8().size();
        if (bytes > maxBytes)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

std::optional<QString> SaleDetailsScreen::_waPhone(const std::optional<QString> &phone)
{
    if (!phone)
        return std::nullopt;
    QString digits;
    for (const QChar c : *phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    // The order of these steps matters: 00966512345678 loses its 00 and stays 966512345678, while
    // 0512345678 has its single zero replaced and becomes the same number. Were the single zero
    // handled first, the former would turn into 9660966512345678.
    if (digits.startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    if (digits.startsWith(QLatin1Char('0')))
        digits.replace(0, 1, kSaudiCode);
    if (digits.startsWith(QLatin1Char('5')) && digits.size() == kLocalMobileDigits)
        digits.prepend(kSaudiCode);
    // The limits count the country code too: 01234 has become 9661234, seven digits, and gives
    // none.
    if (digits.size() < kMinPhoneDigits || digits.size() > kMaxPhoneDigits)
        return std::nullopt;
    return digits;
}

QByteArray SaleDetailsScreen::_whatsAppLink(const std::optional<QString> &phone, const QString &message)
{
    // Qt would escape ! * ' ( ) too; a URI component keeps them.
    const QByteArray text = QUrl::toPercentEncoding(message, QByteArrayLiteral("!*'()"));
    QByteArray link = QByteArray(kWhatsAppShareAddress.data(), kWhatsAppShareAddress.size()) + '/';
    if (phone)
        link += phone->toLatin1();
    return link + "?text=" + text;
}

QString SaleDetailsScreen::_whatsAppMessage(const Sale &sale, const std::optional<QByteArray> &invoicePage,
                                            bool english)
{
    QString message = (english ? QStringLiteral("Invoice ") : QStringLiteral("فاتورة ")) + sale.invoiceNumber +
                      (english ? QStringLiteral("\nTotal: ") : QStringLiteral("\nالإجمالي: ")) +
                      formatMoneyWithCurrency(sale.totalAmount);
    if (invoicePage)
        message += QLatin1Char('\n') + QString::fromLatin1(*invoicePage);
    return message;
}

std::optional<QByteArray> SaleDetailsScreen::_publicInvoiceUrl(const QString &baseUrl, const QString &saleId)
{
    if (saleId.isEmpty())
        return std::nullopt;
    QString segment;
    try {
        // An id that pathSegment refuses becomes none, so the WhatsApp message goes out without
        // its link line and the download reports that the page did not open.
        segment = ApiClient::pathSegment(saleId);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
    QString origin = baseUrl;
    // At most one suffix is cut, and a base URL with neither is used as it is.
    for (const QLatin1StringView suffix : {QLatin1StringView("/api/v1/"), QLatin1StringView("/api/v1")}) {
        if (origin.endsWith(suffix)) {
            origin.chop(suffix.size());
            break;
        }
    }
    return (origin + QStringLiteral("/invoice/") + segment).toUtf8();
}

QString SaleDetailsScreen::_pdfFileName(const QString &invoiceNumber)
{
    QString safe = invoiceNumber;
    for (QChar &c : safe)
        if (unsafeInFileName(c))
            c = QLatin1Char('-');
    const QString prefix = QStringLiteral("فاتورة-");
    const QString extension = QStringLiteral(".pdf");
    // The limit is in bytes, not letters: the Arabic prefix takes 13 and the extension 4, which
    // leaves 183 for the number. Cutting only the number keeps the extension whole.
    const qsizetype room = kMaxFileNameBytes - prefix.toUtf8().size() - extension.toUtf8().size();
    return prefix + utf8Prefix(safe, room) + extension;
}

} // namespace tamrik
