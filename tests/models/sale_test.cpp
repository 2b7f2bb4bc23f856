/*
 * Checks how sales are built, both from service JSON and from values held on the device. The JSON
 * tests feed literals through the parsers and compare the resulting fields, covering conversions,
 * fallbacks and the kinds that are refused. The local test builds sales without JSON and checks
 * their substitute invoice text and unsynced mark. Results depend on process-wide settings, namely
 * the time zone, the language and the system clock, so tests set those through scope objects
 * before they build a sale.
 */
#include "core/format_error.h"
#include "json_util.h"
#include "models/pending_sale.h"
#include "models/sale.h"
#include "support/fake_clock.h"
#include "support/time_zone_scope.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {
using test::LanguageScope;
using test::obj;

// Installs a clock for the life of the scope. The destructor sets nullptr and not the clock that
// was there before, so these scopes must not be nested. Just the pointer is passed, so the clock
// has to outlive the scope.
class ClockScope
{
public:
    explicit ClockScope(const Clock *c) { Clock::setSystem(c); }
    ~ClockScope() { Clock::setSystem(nullptr); }
};

TEST(Sale, ReadsAFullServiceSale)
{
    // The zone must be fixed before parsing, because the expected local hour below depends on it.
    test::TimeZoneScope riyadh("Asia/Riyadh");
    const Sale s = Sale::fromJson(obj(R"({"id": "s1", "invoiceNumber": 1001, "subtotal": "100", "taxAmount": 15,
        "totalAmount": 115, "zatcaQrPayload": "QR", "createdAt": "2026-05-10T09:00:00Z",
        "customer": {"name": "Ali", "phone": null}, "status": "paid", "paymentMethod": "cash",
        "warehouse": {"name": "Main"}, "discountAmount": "5", "taxRate": 15, "paidAmount": 115,
        "items": [{"product": {"name": "Latte", "sku": "L1"}, "name": "ignored", "quantity": "2", "unitPrice": 50,
                   "discountAmount": 0, "totalPrice": 100, "notes": "hot"}],
        "customFields": {"a": null, "b": 5}})"));
    EXPECT_EQ(s.invoiceNumber, QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(s.subtotal, 100);
    EXPECT_EQ(s.createdAt.timeSpec(), Qt::LocalTime);
    // QDateTime equality compares moments, not time specs, so this would also pass for a time left
    // in UTC. The checks around it prove the conversion: 09:00 UTC is 12:00 in Riyadh, three hours
    // ahead.
    EXPECT_EQ(s.createdAt, QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(s.createdAt.time(), QTime(12, 0));
    EXPECT_EQ(s.customerName, QStringLiteral("Ali"));
    EXPECT_FALSE(s.customerPhone.has_value());
    EXPECT_EQ(s.warehouseName, QStringLiteral("Main"));
    EXPECT_FALSE(s.unsynced);
    ASSERT_EQ(s.items.size(), 1);
    // The name inside product wins over the line's own name, "ignored".
    EXPECT_EQ(s.items[0].name, QStringLiteral("Latte"));
    EXPECT_EQ(s.items[0].sku, QStringLiteral("L1"));
    EXPECT_DOUBLE_EQ(s.items[0].quantity, 2);
    // A custom field that is null keeps its key with a null text, and the number 5 becomes "5".
    // When customFields is not an object, as in the last check, the whole map is absent and
    // nothing is thrown.
    const CustomFields fields{{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QStringLiteral("5")}};
    EXPECT_EQ(s.customFields, fields);
    EXPECT_FALSE(Sale::fromJson(obj(R"({"customFields": "x"})")).customFields.has_value());
}

TEST(Sale, MissingOrBadTimeIsNowFromTheClock)
{
    // Declared before the scope, so that it is destroyed after it and the installed pointer never
    // outlives the clock.
    const test::FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    ClockScope scope(&clock);
    // A missing time, text that is no date and a number all take the clock's time. The fake clock
    // is set in UTC, so the local time spec shows that the fallback is converted as well.
    for (const char *json : {R"({})", R"({"createdAt": "soon"})", R"({"createdAt": 5})"}) {
        const Sale s = Sale::fromJson(obj(json));
        EXPECT_EQ(s.createdAt, clock.now()) << json;
        EXPECT_EQ(s.createdAt.timeSpec(), Qt::LocalTime) << json;
    }
}

TEST(Sale, WrongKindsFail)
{
    // A nested value of the wrong kind fails the whole sale, even deep inside an item. Null is
    // different: it counts as absent for the customer, the warehouse and the items alike.
    for (const char *json : {R"({"customer": "Ali"})", R"({"warehouse": 1})", R"({"items": {}})", R"({"items": [1]})",
                             R"({"items": [{"product": "x"}]})"})
        EXPECT_THROW(Sale::fromJson(obj(json)), FormatError) << json;
    EXPECT_NO_THROW(Sale::fromJson(obj(R"({"customer": null, "warehouse": null, "items": null})")));
}

// The language may be nullptr; the expected name is UTF-8 and is decoded before it is compared.
struct LineNameCase {
    const char *json;
    const char *language;
    const char *name;
};

class SaleLineName : public ::testing::TestWithParam<LineNameCase>
{
};

TEST_P(SaleLineName, FirstPresentNameElseItemInTheLanguage)
{
    LanguageScope language(GetParam().language);
    EXPECT_EQ(SaleItemLine::fromJson(obj(GetParam().json)).name, QString::fromUtf8(GetParam().name));
}

// A null product name falls through to the line's name "Tea", while the number 7 counts as present
// and becomes "7". With no name at all the word for an item is used, which is Arabic for both "ar"
// and a null language.
INSTANTIATE_TEST_SUITE_P(Cases, SaleLineName,
                         ::testing::Values(LineNameCase{R"({"product": {"name": null}, "name": "Tea"})", "ar", "Tea"},
                                           LineNameCase{R"({"product": {"name": 7}, "name": "Tea"})", "ar", "7"},
                                           LineNameCase{R"({"product": {}})", nullptr, "صنف"},
                                           LineNameCase{R"({"name": null})", "ar", "صنف"},
                                           LineNameCase{R"({})", "en", "Item"}));

TEST(Sale, LocalSubstitutes)
{
    test::TimeZoneScope riyadh("Asia/Riyadh");
    const QDateTime at(QDate(2026, 5, 10), QTime(15, 0), Qt::LocalTime);
    {
        // Confined to its own block so that this language scope has ended before the English one
        // begins. A null language gives the Arabic invoice text.
        LanguageScope none(nullptr);
        const Sale s = Sale::local(at, QStringLiteral("ref-1"), 100, 15, 115);
        EXPECT_EQ(s.invoiceNumber, QStringLiteral("غير متزامنة"));
        EXPECT_TRUE(s.unsynced);
        EXPECT_EQ(s.id, QStringLiteral("ref-1"));
        EXPECT_DOUBLE_EQ(s.totalAmount, 115);
        EXPECT_FALSE(s.status.has_value());
        EXPECT_TRUE(s.items.isEmpty());
    }
    LanguageScope english("en");
    EXPECT_EQ(Sale::local(at, QStringLiteral("r"), 0, 0, 0).invoiceNumber, QStringLiteral("Not synced"));
    PendingSale p;
    p.id = QStringLiteral("ref-2");
    p.createdAt = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);
    p.subtotal = 10;
    p.taxAmount = 1.5;
    p.totalAmount = 11.5;
    // A sale made from a pending one differs from Sale::local in two ways: its invoice text is
    // "Pending sync" and it has a status, where local leaves the status unset. The UTC creation
    // time becomes local but stays the same moment.
    const Sale q = Sale::fromPending(p);
    EXPECT_EQ(q.invoiceNumber, QStringLiteral("Pending sync"));
    EXPECT_EQ(q.status, QStringLiteral("pending_sync"));
    EXPECT_EQ(q.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(q.createdAt, p.createdAt);
    EXPECT_DOUBLE_EQ(q.taxAmount, 1.5);
    EXPECT_TRUE(q.unsynced);
}

} // namespace
} // namespace tamrik
