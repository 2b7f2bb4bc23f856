/*
 * Checks how a pending sale is read, written back and turned into its sync form. The stored form
 * nests the payload as one field, while the sync form spreads the payload's own keys beside the id
 * and creation time. Both write that time in UTC. Later changes of shift or attempt count go
 * through chained calls that carry the id and payload over.
 */
#include "core/format_error.h"
#include "json_util.h"
#include "models/pending_sale.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {
using test::obj;

TEST(PendingSale, AttemptsAndShiftIdAreWrittenOnlyWhenThere)
{
    const PendingSale bare = PendingSale::fromJson(obj(R"({"id": "a", "createdAt": "2026-05-10T09:00:00.000Z",
        "payload": {"clientRef": "a"}, "subtotal": 10, "taxAmount": 1.5, "totalAmount": 11.5, "shiftId": null})"));
    EXPECT_EQ(bare.attempts, 0);
    EXPECT_FALSE(bare.shiftId.has_value());
    const QJsonObject written = bare.toJson();
    // A count of 0 is left out, and reading a missing count gives 0 again, so nothing is lost.
    EXPECT_FALSE(written.contains(QStringLiteral("attempts")));
    EXPECT_FALSE(written.contains(QStringLiteral("shiftId")));
    EXPECT_EQ(written.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2026-05-10T09:00:00.000Z"));

    const PendingSale counted = PendingSale::fromJson(obj(R"({"id": "b", "attempts": 2.0, "shiftId": "s"})"));
    EXPECT_EQ(counted.attempts, 2);
    EXPECT_EQ(counted.toJson().value(QStringLiteral("attempts")).toInt(), 2);
    EXPECT_EQ(counted.toJson().value(QStringLiteral("shiftId")).toString(), QStringLiteral("s"));
    // Fractions are cut, 3.9 to 3, but text, booleans and arrays are refused instead of counting
    // as 0.
    EXPECT_EQ(PendingSale::fromJson(obj(R"({"attempts": 3.9})")).attempts, 3);
    for (const char *json : {R"({"attempts": "2"})", R"({"attempts": true})", R"({"attempts": []})"})
        EXPECT_THROW(PendingSale::fromJson(obj(json)), FormatError) << json;
}

TEST(PendingSale, RoundTripEqualsTheRecordInUtc)
{
    PendingSale p;
    p.id = QStringLiteral("ref");
    // Noon at UTC+3 is stored as 09:00:00.250Z; the times still compare equal because QDateTime
    // compares instants, not their zones.
    p.createdAt = QDateTime(QDate(2026, 5, 10), QTime(12, 0, 0, 250), Qt::OffsetFromUTC, 3 * 3600);
    p.payload = obj(R"({"clientRef": "ref", "items": [{"productId": "p", "quantity": 2, "notes": null}]})");
    p.subtotal = 20;
    p.taxAmount = 3;
    p.totalAmount = 23;
    p.shiftId = QStringLiteral("shift-1");
    p.attempts = 4;
    const PendingSale back = PendingSale::fromJson(p.toJson());
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.createdAt.timeSpec(), Qt::UTC);
    // A payload that is not an object reads as an empty one.
    EXPECT_EQ(PendingSale::fromJson(obj(R"({"payload": [1]})")).payload, QJsonObject());
}

TEST(PendingSale, SyncItemAddsIdTimeAndNonEmptyShift)
{
    PendingSale p;
    p.id = QStringLiteral("ref");
    p.createdAt = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);
    p.payload = obj(R"({"clientRef": "ref", "paymentMethod": "cash"})");
    // The optional holds an empty string here, which counts as no shift in the sync form.
    p.shiftId = QString();
    const QJsonObject item = p.toSyncJson();
    EXPECT_EQ(item, obj(R"({"clientRef": "ref", "paymentMethod": "cash", "id": "ref",
                           "createdAt": "2026-05-10T09:00:00.000Z"})"));
    EXPECT_EQ(p.withShiftId(QStringLiteral("s2")).toSyncJson().value(QStringLiteral("shiftId")).toString(),
              QStringLiteral("s2"));
    EXPECT_EQ(p.payload, obj(R"({"clientRef": "ref", "paymentMethod": "cash"})")) << "the payload stays as stored";
    const PendingSale moved = p.withShiftId(QStringLiteral("s2")).withAttempts(3);
    EXPECT_EQ(moved.attempts, 3);
    EXPECT_EQ(moved.id, p.id);
    EXPECT_EQ(moved.payload, p.payload);
}

} // namespace
} // namespace tamrik
