#pragma once
// Queued sales as a till writes them offline: five lines each, an Arabic note, a custom field.
#include "core/local_store.h"
#include "models/pending_sale.h"
#include "support/async.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace tamrik::bench {

inline PendingSale queuedSale(int n)
{
    PendingSale s;
    s.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(n);
    QJsonArray items;
    for (int line = 0; line < 5; ++line)
        items.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(line)},
                                 {"quantity", 2},
                                 {"unitPrice", 12.5},
                                 {"discountAmount", 0},
                                 {"taxRate", 15},
                                 {"notes", "بدون سكر"}});
    s.payload = QJsonObject{{"clientRef", s.id},
                            {"paymentMethod", "cash"},
                            {"items", items},
                            {"warehouseId", "w1"},
                            {"paidAmount", 143.75},
                            {"discountAmount", 0},
                            {"customFields", QJsonObject{{"Table", "4"}}}};
    s.subtotal = 125;
    s.taxAmount = 18.75;
    s.totalAmount = 143.75;
    s.shiftId = QStringLiteral("shift-1");
    return s;
}

inline QList<PendingSale> queuedSales(int count, int first = 0)
{
    QList<PendingSale> sales;
    sales.reserve(count);
    for (int i = 0; i < count; ++i)
        sales.append(queuedSale(first + i));
    return sales;
}

// The queue as the till holds it after a day offline: on disk and read once since.
inline void fillQueue(LocalStore &store, int length)
{
    test::await(store.saveQueue(queuedSales(length)));
    test::await(store.loadQueue());
}

} // namespace tamrik::bench
