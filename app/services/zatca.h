#pragma once
// The ZATCA phase-1 QR text of a simplified tax invoice: Base64 of the TLV records 1-5 (seller, VAT number,
// time, total, VAT). Receipts, invoices and the customer display draw it; this only makes the text.
#include <QDateTime>
#include <QString>

#include <optional>

namespace tamrik {

struct Company;
struct Sale;

// The service's QR text when the sale carries a non-empty one; otherwise a locally built text for a company
// with tax enabled and a VAT number that is not blank; otherwise none.
std::optional<QString> qrForSale(const Sale &sale, const std::optional<Company> &company);
std::optional<QString> qrForSale(const Sale &sale, const Company *company);

// None only when both the seller name and the VAT number are empty. Values over 255 UTF-8 bytes are cut
// back to a character boundary.
std::optional<QString> buildPhase1Qr(const QString &sellerName, const QDateTime &time, const QString &vatNumber,
                                     double total, double vat);

} // namespace tamrik
