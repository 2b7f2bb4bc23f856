// Stock rows per branch, paged, optionally for one branch ("warehouseId"). Stored rows name their product
// and branch by id; the answer carries them as the service does: "product" with its reorder point and
// "warehouse" {"id","name"}, attached where a row has none of its own.
#include "route_helpers.h"

#include <QHash>

#include <memory>

using namespace tamrik;
using namespace tamrik::routes;

namespace {

QJsonObject served(QJsonObject row, const TestBackOffice &office)
{
    const QJsonValue reorderPoint = row.value(QStringLiteral("reorderPoint"));
    const std::optional<QJsonObject> product =
        office.record(TestBackOffice::kProducts, text(row.value(QStringLiteral("productId"))));
    if (!row.value(QStringLiteral("product")).isObject() && product && !product->isEmpty())
        row.insert(QStringLiteral("product"),
                   QJsonObject{{QStringLiteral("id"), product->value(QStringLiteral("id"))},
                               {QStringLiteral("name"), product->value(QStringLiteral("name"))},
                               {QStringLiteral("sku"), product->value(QStringLiteral("sku"))}});
    if (row.value(QStringLiteral("product")).isObject() && !reorderPoint.isUndefined()) {
        QJsonObject embedded = row.value(QStringLiteral("product")).toObject();
        if (!embedded.contains(QStringLiteral("reorderPoint"))) {
            embedded.insert(QStringLiteral("reorderPoint"), reorderPoint);
            row.insert(QStringLiteral("product"), embedded);
        }
    }
    const std::optional<QJsonObject> warehouse =
        office.record(TestBackOffice::kWarehouses, text(row.value(QStringLiteral("warehouseId"))));
    if (!row.value(QStringLiteral("warehouse")).isObject() && warehouse && !warehouse->isEmpty())
        row.insert(QStringLiteral("warehouse"),
                   QJsonObject{{QStringLiteral("id"), warehouse->value(QStringLiteral("id"))},
                               {QStringLiteral("name"), warehouse->value(QStringLiteral("name"))}});
    return publicView(row);
}

QJsonArray servedRows(const TestBackOffice &office, const std::optional<QString> &warehouse)
{
    QJsonArray rows;
    for (const QJsonValue &v : office.collection(TestBackOffice::kInventory)) {
        const QJsonObject row = v.toObject();
        if (warehouse && text(row.value(QStringLiteral("warehouseId"))) != *warehouse)
            continue;
        rows.append(served(row, office));
    }
    return rows;
}

// The served rows of each branch asked for, kept until a record changes: a shop's stock is read a page
// at a time, and every page would otherwise walk the whole inventory again.
struct KeptRows {
    quint64 revision = 0;
    QHash<QString, QJsonArray> byBranch; // "=" + branch id; "" for every branch
};

} // namespace

TAMRIK_BACKOFFICE_ROUTES(inventory)
{
    router.get(QStringLiteral("/inventory"), [kept = std::make_shared<KeptRows>()](BackOfficeRequest &req) {
        if (kept->revision != req.office.recordsRevision()) {
            kept->byBranch.clear();
            kept->revision = req.office.recordsRevision();
        }
        const auto warehouse = req.query(QStringLiteral("warehouseId"));
        const QString key = warehouse ? QLatin1Char('=') + *warehouse : QString();
        auto rows = kept->byBranch.find(key);
        if (rows == kept->byBranch.end())
            rows = kept->byBranch.insert(key, servedRows(req.office, warehouse));
        return req.office.paged(req, *rows);
    });
}
