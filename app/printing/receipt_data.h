#pragma once
// The print model of one receipt or kitchen ticket. Filled once by the checkout, the printer manager,
// the sale details or the printer test; every printed or on-screen form reads only this record.
#include "models/custom_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tamrik {

struct ReceiptLine {
    QString name;
    double qty = 0;
    double unitPrice = 0;
    double lineTotal = 0;
    QString notes; // "" when none, never absent
    double lineDiscount = 0;
};

using ReceiptCustomFields = CustomFields;

struct ReceiptData {
    QString storeName;
    QString taxNumber;
    QString invoiceNumber;
    QDateTime createdAt;
    QList<ReceiptLine> lines;
    double subtotalGross = 0;
    double discount = 0;
    double vatAmount = 0;
    double vatRate = 15;
    bool taxEnabled = false;
    double total = 0;
    QString paymentLabel;
    std::optional<QString> zatcaQr;
    bool unsynced = false;
    std::optional<QString> address;
    std::optional<QString> phone;
    std::optional<QString> crNumber;
    std::optional<QString> nameEn;
    std::optional<QString> addressEn;
    std::optional<QString> logo; // a data URI or bare Base64
    std::optional<QString> customerName;
    std::optional<QString> notes;
    std::optional<QString> statusLabel;
    double paid = 0;
    std::optional<QString> stamp;
    double stampX = 0.83;
    double stampY = 0.78;
    double stampScale = 1;
    std::optional<ReceiptCustomFields> customFields;
    bool isKitchen = false;
    std::optional<QString> orderTypeLabel;
    std::optional<QString> tableLabel;
    // The part of the total paid from the customer's membership wallet, 0 when none; it is not in `paid`.
    double membershipAmount = 0;

    // VAT is charged and a VAT number (ignoring surrounding blanks) is known.
    bool taxInvoice() const { return taxEnabled && !taxNumber.trimmed().isEmpty(); }
};

// Arabic label of a sale status by its wire name; none for any status outside the known set.
std::optional<QString> statusLabelAr(const QString &status);

// An absent text reads like an empty one.
inline QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace tamrik
