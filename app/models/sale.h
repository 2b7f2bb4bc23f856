#pragma once
// A sale as the service returns it, or a local stand-in for a sale that waits in the offline queue.
#include "models/custom_fields.h"
#include "models/sale_item_line.h"

#include <QDateTime>
#include <QList>

namespace tamrik {

struct PendingSale;

struct Sale {
    QString id;
    QString invoiceNumber;
    double subtotal = 0;
    double taxAmount = 0;
    double totalAmount = 0;
    std::optional<QString> zatcaQrPayload;
    QDateTime createdAt; // local time
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> status;
    std::optional<QString> paymentMethod;
    std::optional<QString> warehouseName;
    std::optional<QString> notes;
    double discountAmount = 0;
    double taxRate = 0;
    double paidAmount = 0;
    double membershipAmount = 0; // the part paid from the customer's membership wallet; 0 when none
    QList<SaleItemLine> items;
    std::optional<CustomFields> customFields; // in the order of the service's JSON object as Qt reads it
    bool unsynced = false;

    // Throws FormatError for a non-object "customer"/"warehouse", a non-array "items" or a bad line.
    static Sale fromJson(const QJsonObject &json);
    // What a checkout returns when its sale went to the queue ("غير متزامنة" / "Not synced").
    static Sale local(const QDateTime &createdAt, const QString &id, double subtotal, double taxAmount,
                      double totalAmount);
    // How the sales lists show a queued sale ("بانتظار المزامنة" / "Pending sync", status "pending_sync").
    static Sale fromPending(const PendingSale &pending);
    bool operator==(const Sale &) const = default;
};

} // namespace tamrik
