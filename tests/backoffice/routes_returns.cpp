// Returns of sales: the list, the lines of a sale that can still be returned, and a new return.
#include "route_helpers.h"

#include <QDateTime>

using namespace tamrik;
using namespace tamrik::routes;

namespace {
// Quantity already returned per sale line id.
QHash<QString, double> returnedQuantities(const TestBackOffice &office, const QString &saleId)
{
    // Starts empty; operator[] adds a line at 0 on first sight, so two returns of 1 and 2 for the
    // same line add up to 3.
    QHash<QString, double> out;
    for (const QJsonValue &v : office.collection(TestBackOffice::kReturns)) {
        const QJsonObject r = v.toObject();
        if (r.value(QStringLiteral("saleId")).toString() != saleId)
            continue;
        // Reads "lineId" and "quantity" from the items as POST /returns stored them, so those two
        // names must stay the same in both places.
        for (const QJsonValue &i : r.value(QStringLiteral("items")).toArray())
            out[text(i.toObject().value(QStringLiteral("lineId")))] +=
                number(i.toObject().value(QStringLiteral("quantity")));
    }
    return out;
}
} // namespace

// The returnable list and the new return both take their figures from returnedQuantities, so what
// is offered and what is accepted rest on the same stored returns.
TAMRIK_BACKOFFICE_ROUTES(returns)
{
    router.get(QStringLiteral("/returns"), [](BackOfficeRequest &req) {
        bool ok = false;
        int limit = req.query(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
        if (!ok || limit < 1)
            limit = TestBackOffice::kDefaultPageLimit;
        // Walks from the end, so the last stored return comes first. A limit that is missing, not
        // a number or below 1 has already become kDefaultPageLimit.
        const QJsonArray all = req.office.collection(TestBackOffice::kReturns);
        QJsonArray list;
        for (qsizetype i = all.size() - 1; i >= 0 && list.size() < limit; --i)
            list.append(publicView(all.at(i).toObject()));
        return BackOfficeReply::data(list);
    });

    router.get(QStringLiteral("/returns/returnable"), [](BackOfficeRequest &req) {
        const QString saleId = req.query(QStringLiteral("saleId")).value_or(QString());
        const auto sale = req.office.record(TestBackOffice::kSales, saleId);
        if (!sale)
            return notFound(QStringLiteral("Sale"));
        const auto returned = returnedQuantities(req.office, saleId);
        QJsonArray lines;
        // Each sale line is copied with its own fields and gains "lineId", the name under which
        // POST /returns expects the line's id.
        for (const QJsonValue &v : sale->value(QStringLiteral("items")).toArray()) {
            QJsonObject line = v.toObject();
            const QString lineId = line.value(QStringLiteral("id")).toString();
            const double qty = number(line.value(QStringLiteral("quantity")));
            line.insert(QStringLiteral("lineId"), lineId);
            // With 5 sold and 2 returned this gives 3. A line with no returns reads as 0 from the
            // hash, and one returned in full stays in the list with 0, since max() keeps the
            // figure from going negative.
            line.insert(QStringLiteral("returnableQuantity"), std::max(0.0, qty - returned.value(lineId)));
            lines.append(line);
        }
        return BackOfficeReply::data(lines);
    });

    router.post(QStringLiteral("/returns"), [](BackOfficeRequest &req) {
        const auto body = req.bodyObject();
        // A return needs at least one item. This and the checks below answer before addRecord, so
        // a refused request stores nothing.
        if (!body || !body->value(QStringLiteral("items")).isArray() ||
            body->value(QStringLiteral("items")).toArray().isEmpty())
            return BackOfficeReply::error(422, QStringLiteral("items must be a non-empty array"));
        const QString saleId = text(body->value(QStringLiteral("saleId")));
        const auto sale = req.office.record(TestBackOffice::kSales, saleId);
        if (!sale)
            return BackOfficeReply::error(422, QStringLiteral("unknown saleId"));
        // Taken once before the loop, so each item is measured against the returns already stored
        // for this sale.
        const auto returned = returnedQuantities(req.office, saleId);
        // Sale lines keyed by their id, so that each returned item finds its line directly and an
        // id from another sale is refused.
        QHash<QString, QJsonObject> lines;
        for (const QJsonValue &v : sale->value(QStringLiteral("items")).toArray())
            lines.insert(v.toObject().value(QStringLiteral("id")).toString(), v.toObject());
        double total = 0;
        for (const QJsonValue &v : body->value(QStringLiteral("items")).toArray()) {
            const QString lineId = text(v.toObject().value(QStringLiteral("lineId")));
            const double qty = number(v.toObject().value(QStringLiteral("quantity")));
            if (!lines.contains(lineId))
                return BackOfficeReply::error(422, QStringLiteral("unknown lineId %1").arg(lineId));
            const QJsonObject line = lines.value(lineId);
            // The 1e-9 allows for rounding in doubles: with 0.3 sold and 0.1 returned, 0.3 - 0.1
            // comes out slightly below 0.2, and returning the last 0.2 would otherwise be refused.
            if (qty <= 0 || qty > number(line.value(QStringLiteral("quantity"))) - returned.value(lineId) + 1e-9)
                return BackOfficeReply::error(422, QStringLiteral("quantity is more than can be returned"));
            const double lineQty = number(line.value(QStringLiteral("quantity")));
            // The line's price is shared out by quantity: for a line of 4 with totalPrice 20,
            // returning 1 adds 20 * 1 / 4 = 5. A discount on the line is thereby spread over its
            // units.
            total += number(line.value(QStringLiteral("totalPrice"))) * qty / lineQty;
        }
        const double rate = number(sale->value(QStringLiteral("taxRate")));
        // The number follows the count of stored returns: with 4 stored, the next is RET-000005.
        const int n = int(req.office.collection(TestBackOffice::kReturns).size()) + 1;
        // The items are stored as sent, because later calls of returnedQuantities read them back.
        // "type" becomes "sale" when the body gives no string for it.
        const QJsonObject stored = req.office.addRecord(
            TestBackOffice::kReturns,
            {{QStringLiteral("returnNumber"), QStringLiteral("RET-%1").arg(n, 6, 10, QLatin1Char('0'))},
             {QStringLiteral("type"), body->value(QStringLiteral("type")).toString(QStringLiteral("sale"))},
             {QStringLiteral("saleId"), saleId},
             {QStringLiteral("sale"),
              QJsonObject{{QStringLiteral("id"), saleId},
                          {QStringLiteral("invoiceNumber"), sale->value(QStringLiteral("invoiceNumber"))}}},
             {QStringLiteral("warehouse"), sale->value(QStringLiteral("warehouse"))},
             {QStringLiteral("totalAmount"), cents(total * (1 + rate / 100))},
             {QStringLiteral("items"), body->value(QStringLiteral("items"))},
             {QStringLiteral("createdAt"), req.office.now().toUTC().toString(Qt::ISODateWithMs)}},
            QStringLiteral("ret"));
        return BackOfficeReply::data(publicView(stored), 201);
    });
}
