// Customer relations: follow-ups, appointments, leads and memberships with their wallets.
#include "route_helpers.h"

#include <QDateTime>

using namespace tamrik;
using namespace tamrik::routes;

namespace {
// The kinds that /crm/:kind may list. The name from the path is used directly as the collection
// name, so this check is what keeps the route from listing other collections, such as users.
const QStringList kKinds = {QStringLiteral("followups"), QStringLiteral("appointments"), QStringLiteral("memberships"),
                            QStringLiteral("leads")};

// Adds the customer's name beside a "customerId", as the service's lists carry it.
void attachCustomer(const TestBackOffice &office, QJsonObject &record)
{
    // text() lets a customerId sent as a number find its record. When no customer has that id, the
    // record is left unchanged. The name and phone are copied, so a later change to the customer
    // does not show in records made before it.
    const QString id = text(record.value(QStringLiteral("customerId")));
    if (const auto c = office.record(TestBackOffice::kCustomers, id))
        record.insert(QStringLiteral("customer"),
                      QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("name"), c->value(QStringLiteral("name"))},
                                  {QStringLiteral("phone"), c->value(QStringLiteral("phone"))}});
}

// Makes the POST handler for one kind of record. The handler captures its three arguments by
// value, because it runs long after the temporaries passed in at registration are gone.
BackOfficeHandler creator(const QString &kind, const QString &prefix, const QJsonObject &defaults)
{
    return [kind, prefix, defaults](BackOfficeRequest &req) {
        auto body = req.bodyObject();
        if (!body)
            return BackOfficeReply::error(400, QStringLiteral("A JSON object is required"));
        // An id sent by the client is dropped before the record is added, so a request cannot
        // choose its own.
        body->remove(QStringLiteral("id"));
        // Defaults fill only the keys that are absent. A lead sent with the status "lost" keeps
        // it, and a key sent as null counts as present.
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!body->contains(it.key()))
                body->insert(it.key(), it.value());
        // Set after the client's fields, so it replaces any createdAt the client sent.
        body->insert(QStringLiteral("createdAt"), req.office.now().toUTC().toString(Qt::ISODateWithMs));
        attachCustomer(req.office, *body);
        return BackOfficeReply::data(publicView(req.office.addRecord(kind, *body, prefix)), 201);
    };
}
} // namespace

TAMRIK_BACKOFFICE_ROUTES(crm)
{
    router.get(QStringLiteral("/crm/:kind"), [](BackOfficeRequest &req) {
        const QString kind = req.param(QStringLiteral("kind"));
        if (!kKinds.contains(kind))
            return notFound(QStringLiteral("List"));
        bool ok = false;
        int limit = req.query(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
        // A limit that is missing, not a number or below 1 falls back to the default page size.
        if (!ok || limit < 1)
            limit = TestBackOffice::kDefaultPageLimit;
        const QJsonArray all = req.office.collection(kind);
        QJsonArray list;
        // Walks from the end so that the records added last come first. With A, B and C stored and
        // limit=2, the answer is C, B.
        for (qsizetype i = all.size() - 1; i >= 0 && list.size() < limit; --i)
            list.append(publicView(all.at(i).toObject()));
        return BackOfficeReply::data(list);
    });

    router.post(QStringLiteral("/crm/followups"),
                creator(TestBackOffice::kFollowUps, QStringLiteral("fu"), {{QStringLiteral("completed"), false}}));
    router.post(QStringLiteral("/crm/appointments"),
                creator(TestBackOffice::kAppointments, QStringLiteral("apt"),
                        {{QStringLiteral("status"), QStringLiteral("scheduled")}}));
    router.post(QStringLiteral("/crm/leads"), creator(TestBackOffice::kLeads, QStringLiteral("lead"),
                                                      {{QStringLiteral("status"), QStringLiteral("new")}}));
    router.post(QStringLiteral("/crm/memberships"),
                creator(TestBackOffice::kMemberships, QStringLiteral("mem"),
                        {{QStringLiteral("status"), QStringLiteral("active")}, {QStringLiteral("walletBalance"), 0}}));

    router.patch(QStringLiteral("/crm/followups/:id/complete"), [](BackOfficeRequest &req) {
        const QString id = req.param(QStringLiteral("id"));
        // The update reports whether the id exists, so the record can be read back below without
        // another test. Completing a follow-up again succeeds and moves completedAt to the new
        // time.
        if (!req.office.updateRecord(
                TestBackOffice::kFollowUps, id,
                {{QStringLiteral("completed"), true},
                 {QStringLiteral("completedAt"), req.office.now().toUTC().toString(Qt::ISODateWithMs)}}))
            return notFound(QStringLiteral("Follow-up"));
        return BackOfficeReply::data(publicView(*req.office.record(TestBackOffice::kFollowUps, id)));
    });

    router.patch(QStringLiteral("/crm/leads/:id"), [](BackOfficeRequest &req) {
        auto body = req.bodyObject();
        if (!body)
            return BackOfficeReply::error(400, QStringLiteral("A JSON object is required"));
        // The id is taken from the path alone. If the body could change it, reading the record
        // back by the old id would find nothing to dereference.
        body->remove(QStringLiteral("id"));
        const QString id = req.param(QStringLiteral("id"));
        if (!req.office.updateRecord(TestBackOffice::kLeads, id, *body))
            return notFound(QStringLiteral("Lead"));
        return BackOfficeReply::data(publicView(*req.office.record(TestBackOffice::kLeads, id)));
    });

    router.post(QStringLiteral("/crm/leads/:id/convert"), [](BackOfficeRequest &req) {
        const QString id = req.param(QStringLiteral("id"));
        const auto lead = req.office.record(TestBackOffice::kLeads, id);
        if (!lead)
            return notFound(QStringLiteral("Lead"));
        const QJsonValue converted = lead->value(QStringLiteral("convertedCustomerId"));
        // A null link and a missing one both mean not converted yet. A second attempt gets the 409
        // before anything is added, so one lead does not turn into two customers.
        if (!converted.isNull() && !converted.isUndefined())
            return BackOfficeReply::error(409, QStringLiteral("The lead is already converted"));
        // The customer is added first, because the lead is linked by the id that the new record
        // receives. A field the lead lacks reads as undefined, which QJsonObject leaves out, so a
        // lead without an email gives a customer without that key.
        const QJsonObject customer =
            req.office.addRecord(TestBackOffice::kCustomers,
                                 {{QStringLiteral("name"), lead->value(QStringLiteral("name"))},
                                  {QStringLiteral("phone"), lead->value(QStringLiteral("phone"))},
                                  {QStringLiteral("email"), lead->value(QStringLiteral("email"))},
                                  {QStringLiteral("creditLimit"), 0},
                                  {QStringLiteral("isActive"), true}},
                                 QStringLiteral("cus"));
        // The lead keeps its sales status; the link to the new customer marks it converted.
        req.office.updateRecord(TestBackOffice::kLeads, id,
                                {{QStringLiteral("convertedCustomerId"), customer.value(QStringLiteral("id"))}});
        return BackOfficeReply::data(publicView(customer), 201);
    });

    router.get(QStringLiteral("/crm/memberships/active"), [](BackOfficeRequest &req) {
        const QString customerId = req.query(QStringLiteral("customerId")).value_or(QString());
        // The first active membership in stored order is the answer, even if the customer has
        // several.
        for (const QJsonValue &v : req.office.collection(TestBackOffice::kMemberships)) {
            const QJsonObject m = v.toObject();
            if (text(m.value(QStringLiteral("customerId"))) == customerId &&
                m.value(QStringLiteral("status")).toString() == QLatin1String("active"))
                return BackOfficeReply::data(publicView(m));
        }
        // Having no active membership is a normal result, so the data is null and not a "not
        // found" error.
        return BackOfficeReply::data(QJsonValue::Null);
    });

    router.post(QStringLiteral("/crm/memberships/:id/topup"), [](BackOfficeRequest &req) {
        const auto body = req.bodyObject();
        // Both amounts must be JSON numbers: the text "50" is refused, and so is a credit of 0 or
        // less. Only creditedAmount changes the wallet, so paying 100 for a credit of 120 adds
        // 120.
        if (!body || !body->value(QStringLiteral("creditedAmount")).isDouble() ||
            !body->value(QStringLiteral("paidAmount")).isDouble() ||
            body->value(QStringLiteral("creditedAmount")).toDouble() <= 0)
            return BackOfficeReply::error(422, QStringLiteral("creditedAmount and paidAmount must be numbers"));
        const QString id = req.param(QStringLiteral("id"));
        const auto m = req.office.record(TestBackOffice::kMemberships, id);
        if (!m)
            return notFound(QStringLiteral("Membership"));
        // Rounding to cents at each top-up keeps binary fractions from piling up: 0.1 + 0.2 is
        // stored as 0.3 and not 0.30000000000000004. A membership without a balance starts from 0.
        const double balance = cents(number(m->value(QStringLiteral("walletBalance"))) +
                                     body->value(QStringLiteral("creditedAmount")).toDouble());
        req.office.updateRecord(TestBackOffice::kMemberships, id, {{QStringLiteral("walletBalance"), balance}});
        return BackOfficeReply::data(publicView(*req.office.record(TestBackOffice::kMemberships, id)));
    });
}
