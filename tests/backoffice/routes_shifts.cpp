// Cashier shifts: the current one with its running figures under "live", open, close and the log.
#include "route_helpers.h"

#include <QDateTime>

#include <algorithm>

using namespace tamrik;
using namespace tamrik::routes;

namespace {
QJsonObject withLive(const QJsonObject &shift)
{
    QJsonObject out = publicView(shift);
    if (shift.value(QStringLiteral("status")).toString() == QLatin1String("open")) {
        out.insert(QStringLiteral("live"),
                   QJsonObject{{QStringLiteral("salesCount"), shift.value(QStringLiteral("salesCount"))},
                               {QStringLiteral("expectedCash"), shift.value(QStringLiteral("expectedCash"))},
                               {QStringLiteral("totalSales"), shift.value(QStringLiteral("totalSales"))},
                               {QStringLiteral("totals"), shift.value(QStringLiteral("totals"))}});
    }
    return out;
}

// Gives the first match in stored order, which is enough because the open route refuses a second
// open shift for the same user. The result is a copy, so changing it doesn't touch the stored
// shift.
std::optional<QJsonObject> openShiftOf(const TestBackOffice &office, const QString &userId)
{
    for (const QJsonValue &v : office.collection(TestBackOffice::kShifts)) {
        const QJsonObject s = v.toObject();
        if (s.value(QStringLiteral("status")).toString() == QLatin1String("open") &&
            s.value(QStringLiteral("userId")).toString() == userId)
            return s;
    }
    return std::nullopt;
}
} // namespace

TAMRIK_BACKOFFICE_ROUTES(shifts)
{
    router.get(QStringLiteral("/pos-shifts/current"), [](BackOfficeRequest &req) {
        // A user without an open shift gets null data, not an error, so callers must test for
        // null.
        const auto shift = openShiftOf(req.office, req.userId);
        return BackOfficeReply::data(shift ? QJsonValue(withLive(*shift)) : QJsonValue(QJsonValue::Null));
    });

    router.post(QStringLiteral("/pos-shifts/open"), [](BackOfficeRequest &req) {
        const auto body = req.bodyObject();
        // isDouble() turns away a missing value and also a number sent as text, such as "50". Zero
        // is allowed. This runs before the conflict check, so a bad body gives 422 even when a
        // shift is already open.
        if (!body || !body->value(QStringLiteral("openingFloat")).isDouble() ||
            body->value(QStringLiteral("openingFloat")).toDouble() < 0)
            return BackOfficeReply::error(422, QStringLiteral("openingFloat must be a number of 0 or more"));
        // The limit is per user: another cashier's open shift doesn't block this one.
        if (openShiftOf(req.office, req.userId))
            return BackOfficeReply::error(409, QStringLiteral("A shift is already open"));
        const double opening = body->value(QStringLiteral("openingFloat")).toDouble();
        // The returned record carries the id that addRecord filled in, which the client needs for
        // closing. Expected cash starts at the opening float, so a float of 100 with no sales is
        // expected to count as 100.
        const QJsonObject shift =
            req.office.addRecord(TestBackOffice::kShifts,
                                 {{QStringLiteral("status"), QStringLiteral("open")},
                                  {QStringLiteral("userId"), req.userId},
                                  {QStringLiteral("openingFloat"), opening},
                                  {QStringLiteral("openedAt"), req.office.now().toUTC().toString(Qt::ISODateWithMs)},
                                  {QStringLiteral("closedAt"), QJsonValue::Null},
                                  {QStringLiteral("salesCount"), 0},
                                  {QStringLiteral("expectedCash"), opening},
                                  {QStringLiteral("totalSales"), 0},
                                  {QStringLiteral("totals"), QJsonObject{}},
                                  {QStringLiteral("countedCash"), QJsonValue::Null},
                                  {QStringLiteral("difference"), QJsonValue::Null}},
                                 QStringLiteral("shift"));
        return BackOfficeReply::data(withLive(shift), 201);
    });

    router.post(QStringLiteral("/pos-shifts/:id/close"), [](BackOfficeRequest &req) {
        const QString id = req.param(QStringLiteral("id"));
        const auto shift = req.office.record(TestBackOffice::kShifts, id);
        if (!shift)
            return notFound(QStringLiteral("Shift"));
        // Status is checked before the body, so closing twice gives 409 whatever the second body
        // holds.
        if (shift->value(QStringLiteral("status")).toString() != QLatin1String("open"))
            return BackOfficeReply::error(409, QStringLiteral("The shift is already closed"));
        const auto body = req.bodyObject();
        if (!body || !body->value(QStringLiteral("countedCash")).isDouble())
            return BackOfficeReply::error(422, QStringLiteral("countedCash must be a number"));
        const double counted = body->value(QStringLiteral("countedCash")).toDouble();
        const double expected = shift->value(QStringLiteral("expectedCash")).toDouble();
        // Only these four fields change; the sales figures stay on the record for the log. The
        // difference is counted minus expected: 95 counted against 100 expected gives -5, a
        // shortage, and a surplus is positive.
        req.office.updateRecord(TestBackOffice::kShifts, id,
                                {{QStringLiteral("status"), QStringLiteral("closed")},
                                 {QStringLiteral("closedAt"), req.office.now().toUTC().toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("countedCash"), counted},
                                 {QStringLiteral("difference"), cents(counted - expected)}});
        // The shift is read again because the earlier copy still says "open" and would be sent
        // with "live" figures. The lookup can be dereferenced since the same id was found above
        // and nothing here removes it.
        return BackOfficeReply::data(withLive(*req.office.record(TestBackOffice::kShifts, id)));
    });

    router.get(QStringLiteral("/pos-shifts"), [](BackOfficeRequest &req) {
        bool ok = false;
        // A missing limit becomes an empty string, which fails to parse, so it takes the default
        // just as "abc", 0 or -3 do.
        int limit = req.query(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
        if (!ok || limit < 1)
            limit = TestBackOffice::kDefaultPageLimit;
        const QJsonArray all = req.office.collection(TestBackOffice::kShifts);
        QJsonArray list;
        // Records are appended as shifts open, so walking from the end lists the newest first.
        // With five shifts and a limit of 2, indexes 4 and 3 are sent.
        for (qsizetype i = all.size() - 1; i >= 0 && list.size() < limit; --i)
            list.append(withLive(all.at(i).toObject()));
        return BackOfficeReply::data(list);
    });
}
