// Stock rows per branch, paged, optionally for one branch ("warehouseId").
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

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
        return req.office.paged(req, rows, publicValue);
    });
}
