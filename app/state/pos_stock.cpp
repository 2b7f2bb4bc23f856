/*
 * Works out how much of each product is left to sell: inventory rows are summed per product, then
 * the quantities of sales still waiting in the queue are taken off. The functions share no state;
 * the caller passes the stock map from one to the next, and the rows must be summed before the
 * subtraction, which only changes entries that already exist. Modifier groups are carried between
 * product lists separately.
 */
#include "state/pos_stock.h"

#include <QJsonArray>
#include <QSet>
#include <QVariant>

namespace tamrik {

namespace {
// Gives numeric and textual ids one key, so 42 and "42" meet in the same entry.
QString idText(const QJsonValue &v)
{
    return v.isString() ? v.toString() : v.toVariant().toString();
}
} // namespace

QHash<QString, double> sumStockRows(const QList<QJsonObject> &rows)
{
    QHash<QString, double> stock;
    stock.reserve(rows.size());
    addStockRows(stock, rows);
    return stock;
}

void addStockRows(QHash<QString, double> &stock, const QList<QJsonObject> &rows)
{
    for (const QJsonObject &row : rows) {
        const QJsonValue id = row.value(QLatin1String("productId"));
        if (id.isUndefined() || id.isNull())
            continue;
        const QJsonValue qty = row.value(QLatin1String("currentQuantity"));
        double q = 0;
        if (qty.isDouble())
            q = qty.toDouble();
        else if (qty.isString())
            q = qty.toString().trimmed().toDouble();
        // A new key starts at 0, so quantities 2 and "3.5" for one product give 5.5. A row whose
        // quantity is neither number nor text still creates an entry, with 0.
        stock[idText(id)] += q;
    }
}

void subtractQueuedSales(QHash<QString, double> &stock, const QList<PendingSale> &queue, const QList<Product> &products,
                         const QString &branchId)
{
    QSet<QString> tracked;
    tracked.reserve(products.size());
    for (const Product &p : products) {
        if (p.trackInventory)
            tracked.insert(p.id);
    }
    for (const PendingSale &sale : queue) {
        if (idText(sale.payload.value(QLatin1String("warehouseId"))) != branchId)
            continue;
        const QJsonArray items = sale.payload.value(QLatin1String("items")).toArray();
        for (const QJsonValue &v : items) {
            if (!v.isObject())
                continue;
            const QJsonObject item = v.toObject();
            const QJsonValue idValue = item.value(QLatin1String("productId"));
            if (idValue.isUndefined() || idValue.isNull())
                continue;
            const QString id = idText(idValue);
            const auto it = stock.find(id);
            if (it == stock.end() || !tracked.contains(id))
                continue;
            // There is no floor at zero: 3 in stock with 5 queued gives -2.
            const double qty = item.value(QLatin1String("quantity")).toDouble(0);
            if (qty != 0)
                it.value() -= qty;
        }
    }
}

void carryModifierGroups(const QList<Product> &held, QList<Product> &fresh)
{
    QHash<QString, QList<ModifierGroup>> groups;
    for (const Product &p : held) {
        if (!p.modifierGroups.isEmpty())
            groups.insert(p.id, p.modifierGroups);
    }
    if (groups.isEmpty())
        return;
    for (Product &p : fresh) {
        // Groups that came with the new list win over the held ones.
        if (!p.modifierGroups.isEmpty())
            continue;
        const auto it = groups.constFind(p.id);
        if (it != groups.constEnd())
            p.modifierGroups = it.value();
    }
}

} // namespace tamrik
