// Stock rows per branch, paged, optionally for one branch ("warehouseId"). Stored rows name their product
// and branch by id; the answer carries them as the service does: "product" with its reorder point and
// "warehouse" {"id","name"}, attached where a row has none of its own.
#include "route_helpers.h"

#include <QHash>

using namespace tamrik;
using namespace tamrik::routes;

namespace {

// A hash, not a QJsonObject: that keeps its keys sorted, one insert at a time, per page asked for.
using RecordsById = QHash<QString, QJsonObject>;

RecordsById byId(const QJsonArray &records)
{
    RecordsById map;
    map.reserve(records.size());
    for (const QJsonValue &v : records)
        map.insert(text(v.toObject().value(QStringLiteral("id"))), v.toObject());
    return map;
}

QJsonObject served(QJsonObject row, const RecordsById &products, const RecordsById &warehouses)
{
    const QJsonValue reorderPoint = row.value(QStringLiteral("reorderPoint"));
    const QJsonObject product = products.value(text(row.value(QStringLiteral("productId"))));
    if (!row.value(QStringLiteral("product")).isObject() && !product.isEmpty())
        row.insert(QStringLiteral("product"),
                   QJsonObject{{QStringLiteral("id"), product.value(QStringLiteral("id"))},
                               {QStringLiteral("name"), product.value(QStringLiteral("name"))},
                               {QStringLiteral("sku"), product.value(QStringLiteral("sku"))}});
    if (row.value(QStringLiteral("product")).isObject() && !reorderPoint.isUndefined()) {
        QJsonObject embedded = row.value(QStringLiteral("product")).toObject();
        if (!embedded.contains(QStringLiteral("reorderPoint"))) {
            embedded.insert(QStringLiteral("reorderPoint"), reorderPoint);
            row.insert(QStringLiteral("product"), embedded);
        }
    }
    const QJsonObject warehouse = warehouses.value(text(row.value(QStringLiteral("warehouseId"))));
    if (!row.value(QStringLiteral("warehouse")).isObject() && !warehouse.isEmpty())
        row.insert(QStringLiteral("warehouse"),
                   QJsonObject{{QStringLiteral("id"), warehouse.value(QStringLiteral("id"))},
                               {QStringLiteral("name"), warehouse.value(QStringLiteral("name"))}});
    return publicView(row);
}

} // namespace

TAMRIK_BACKOFFICE_ROUTES(inventory)
{
    router.get(QStringLiteral("/inventory"), [](BackOfficeRequest &req) {
        const auto warehouse = req.query(QStringLiteral("warehouseId"));
        QJsonArray rows;
        for (const QJsonValue &v : req.office.collection(TestBackOffice::kInventory)) {
            const QJsonObject row = v.toObject();
            if (warehouse && text(row.value(QStringLiteral("warehouseId"))) != *warehouse)
                continue;
            rows.append(row);
        }
        const RecordsById products = byId(req.office.collection(TestBackOffice::kProducts));
        const RecordsById warehouses = byId(req.office.collection(TestBackOffice::kWarehouses));
        return req.office.paged(req, rows, [&](const QJsonValue &row) -> QJsonValue {
            return served(row.toObject(), products, warehouses);
        });
    });
}
