// Kitchen orders: the open ones (not yet served) and the step along the kitchen status.
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

// Lists kitchen orders that are not yet served and sets the kitchen status of one order. An order
// leaves the list once its status becomes "served", while its record stays in the collection.
TAMRIK_BACKOFFICE_ROUTES(kds)
{
    router.get(QStringLiteral("/kds/orders"), [](BackOfficeRequest &req) {
        QJsonArray open;
        // An order with no kitchenStatus reads as an empty string, so it counts as open.
        for (const QJsonValue &v : req.office.collection(TestBackOffice::kKdsOrders))
            if (v.toObject().value(QStringLiteral("kitchenStatus")).toString() != QLatin1String("served"))
                open.append(publicView(v.toObject()));
        return BackOfficeReply::data(open);
    });

    router.patch(QStringLiteral("/kds/orders/:id/status"), [](BackOfficeRequest &req) {
        static const QStringList statuses = {QStringLiteral("pending"), QStringLiteral("preparing"),
                                             QStringLiteral("ready"), QStringLiteral("served")};
        const auto body = req.bodyObject();
        // A missing or non-object body gives an empty status, which is not in the list, so it gets
        // the same 422 as an unknown word.
        const QString status = body ? body->value(QStringLiteral("status")).toString() : QString();
        if (!statuses.contains(status))
            return BackOfficeReply::error(422, QStringLiteral("status must be one of %1").arg(statuses.join(u", ")));
        const QString id = req.param(QStringLiteral("id"));
        // Only kitchenStatus is passed on from the body; other fields the client sends are
        // ignored.
        if (!req.office.updateRecord(TestBackOffice::kKdsOrders, id, {{QStringLiteral("kitchenStatus"), status}}))
            return notFound(QStringLiteral("Order"));
        return BackOfficeReply::data(publicView(*req.office.record(TestBackOffice::kKdsOrders, id)));
    });
}
