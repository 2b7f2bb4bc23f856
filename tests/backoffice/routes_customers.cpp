// Customers: paged list with an optional "search", create, update and delete.
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

// Serves the customer records kept in the test back office, with each handler reading or changing
// the kCustomers collection through req.office. Create and update share two habits: a client-sent
// "id" is dropped before the body reaches the store, and the answer is built from the stored
// record through publicView, not from the request body. A refused request returns its error before
// the collection is changed.
TAMRIK_BACKOFFICE_ROUTES(customers)
{
    router.get(QStringLiteral("/customers"), [](BackOfficeRequest &req) {
        const QString search = req.query(QStringLiteral("search")).value_or(QString()).trimmed();
        QJsonArray list;
        // Filtering comes before paged(), so the pages are cut from the matches and not from the
        // full collection. A blank search, or one of spaces only, keeps every customer.
        for (const QJsonValue &v : req.office.collection(TestBackOffice::kCustomers)) {
            const QJsonObject c = v.toObject();
            if (!search.isEmpty() &&
                !c.value(QStringLiteral("name")).toString().contains(search, Qt::CaseInsensitive) &&
                !c.value(QStringLiteral("phone")).toString().contains(search))
                continue;
            list.append(c);
        }
        return req.office.paged(req, list, publicValue);
    });

    router.post(QStringLiteral("/customers"), [](BackOfficeRequest &req) {
        auto body = req.bodyObject();
        // The trim serves the check only: a name of spaces is refused, but an accepted name is
        // stored as sent.
        if (!body || body->value(QStringLiteral("name")).toString().trimmed().isEmpty())
            return BackOfficeReply::error(422, QStringLiteral("Name is required"));
        const QString phone = body->value(QStringLiteral("phone")).toString();
        // Customers without a phone may repeat; a given one must differ from every stored phone as
        // an exact string.
        if (!phone.isEmpty()) {
            for (const QJsonValue &v : req.office.collection(TestBackOffice::kCustomers))
                if (v.toObject().value(QStringLiteral("phone")).toString() == phone)
                    return BackOfficeReply::error(409, QStringLiteral("A customer with this phone already exists"));
        }
        body->remove(QStringLiteral("id"));
        if (!body->contains(QStringLiteral("isActive")))
            body->insert(QStringLiteral("isActive"), true);
        if (!body->contains(QStringLiteral("creditLimit")))
            body->insert(QStringLiteral("creditLimit"), 0);
        const QJsonObject stored = req.office.addRecord(TestBackOffice::kCustomers, *body, QStringLiteral("cus"));
        return BackOfficeReply::data(publicView(stored), 201);
    });

    router.patch(QStringLiteral("/customers/:id"), [](BackOfficeRequest &req) {
        auto body = req.bodyObject();
        if (!body)
            return BackOfficeReply::error(400, QStringLiteral("A JSON object is required"));
        body->remove(QStringLiteral("id"));
        const QString id = req.param(QStringLiteral("id"));
        // A false result means there is no such customer. It must be tested first, because the
        // reply below dereferences record() for the same id.
        if (!req.office.updateRecord(TestBackOffice::kCustomers, id, *body))
            return notFound(QStringLiteral("Customer"));
        return BackOfficeReply::data(publicView(*req.office.record(TestBackOffice::kCustomers, id)));
    });

    router.del(QStringLiteral("/customers/:id"), [](BackOfficeRequest &req) {
        if (!req.office.removeRecord(TestBackOffice::kCustomers, req.param(QStringLiteral("id"))))
            return notFound(QStringLiteral("Customer"));
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("success"), true}});
    });
}
