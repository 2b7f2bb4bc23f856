// The print model of a sale loaded in the sale details, for its reprint and its PDF.
#include "l10n/app_localizations.h"
#include "printing/receipt_seller.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/backoffice/sale_labels.h"
#include "services/zatca.h"

namespace tamrik {

ReceiptData SaleDetailsScreen::_receiptFor(const Sale &sale, const std::optional<Company> &company)
{
    ReceiptData r;
    // The product word is Arabic in both languages, like everything printed.
    r.storeName = company && !company->name.isEmpty() ? company->name : QStringLiteral("تمريك");
    r.taxNumber = company ? company->taxNumber : QString();
    r.invoiceNumber = sale.invoiceNumber;
    r.createdAt = sale.createdAt;
    for (const SaleItemLine &item : sale.items) {
        ReceiptLine line;
        line.name = item.name;
        line.qty = item.quantity;
        line.unitPrice = item.unitPrice;
        line.lineTotal = item.totalPrice;
        line.notes = textOf(item.notes);
        line.lineDiscount = item.discountAmount;
        r.lines.append(line);
    }
    r.subtotalGross = sale.subtotal + sale.discountAmount;
    r.discount = sale.discountAmount;
    r.vatAmount = sale.taxAmount;
    r.vatRate = sale.taxRate;
    r.taxEnabled = sale.taxAmount > 0 || sale.taxRate > 0;
    r.total = sale.totalAmount;
    r.paymentLabel = payLabel(sale.paymentMethod, lookupAppLocalizations(QStringLiteral("ar")));
    r.zatcaQr = qrForSale(sale, company);
    r.unsynced = false; // a reprint is of a sale already made, queued or not
    if (company)
        applySeller(r, *company);
    r.customerName = sale.customerName;
    r.notes = sale.notes;
    r.statusLabel = statusLabelAr(textOf(sale.status));
    r.paid = sale.paidAmount;
    r.membershipAmount = sale.membershipAmount;
    r.customFields = sale.customFields;
    r.isKitchen = false;
    return r;
}

} // namespace tamrik
