#pragma once
// The stock and catalog arithmetic of the controller's refresh, kept apart so that it can be measured:
// summing the inventory rows, taking the still-queued sales off, carrying fetched modifier groups over.
#include "models/pending_sale.h"
#include "models/product.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tamrik {

// "currentQuantity" summed per "productId" (its text form); rows without a product id are skipped.
QHash<QString, double> sumStockRows(const QList<QJsonObject> &rows);
// The same, adding rows to what earlier pages summed.
void addStockRows(QHash<QString, double> &stock, const QList<QJsonObject> &rows);

// Subtracts the quantities of the queued sales of the given branch from the stock of the products that
// track inventory and have an entry. Sales of other branches never touch this branch's stock.
void subtractQueuedSales(QHash<QString, double> &stock, const QList<PendingSale> &queue, const QList<Product> &products,
                         const QString &branchId);

// Products of the new list that come without modifier groups take the groups held for the same id.
void carryModifierGroups(const QList<Product> &held, QList<Product> &fresh);

} // namespace tamrik
