/*
 * Checks how a shift is assembled from its JSON, where a nested live object can override the
 * recorded figures, and how a shift opened offline is stored. The precedence rules run as a table;
 * separate tests cover totals, optional figures and rejected shapes. The offline test swaps the
 * process-wide clock, so it has to put it back before the fake goes out of scope.
 */
#include "core/format_error.h"
#include "json_util.h"
#include "models/pos_shift.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {
using test::obj;

struct ShiftCase {
    const char *json;
    const char *status;
    double expectedCash;
    // Empty when the JSON gives no expected cash, even though expectedCash itself then falls back
    // to the opening float.
    std::optional<double> recorded;
    double totalSales;
    int salesCount;
};

class ShiftReading : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P(ShiftReading, LiveFirstRules)
{
    const ShiftCase c = GetParam();
    const PosShift s = PosShift::fromJson(obj(c.json));
    EXPECT_EQ(s.status, QString::fromLatin1(c.status)) << c.json;
    EXPECT_DOUBLE_EQ(s.expectedCash, c.expectedCash) << c.json;
    EXPECT_EQ(s.recordedExpectedCash, c.recorded) << c.json;
    EXPECT_DOUBLE_EQ(s.totalSales, c.totalSales) << c.json;
    EXPECT_EQ(s.salesCount, c.salesCount) << c.json;
}

// Live expected cash wins whether the shift is open or closed: 250 replaces 100. Live total sales
// count only when the JSON itself says "open": the closed case keeps 7, and the case without a
// status keeps 9 although it reads as open. With no expected cash given, the opening float of 50
// or 20 stands in.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftReading,
    ::testing::Values(
        ShiftCase{R"({"status": "open", "expectedCash": 100, "totalSales": 7,
                      "live": {"expectedCash": 250, "totalSales": 40, "salesCount": 3}})",
                  "open", 250, 250, 40, 3},
        ShiftCase{R"({"status": "closed", "expectedCash": 100, "totalSales": 7, "salesCount": 1,
                      "live": {"expectedCash": 250, "totalSales": 40}})",
                  "closed", 250, 250, 7, 1},
        ShiftCase{R"({"openingFloat": 50, "totalSales": 9, "live": {"totalSales": 40, "expectedCash": null}})", "open",
                  50, std::nullopt, 9, 0},
        ShiftCase{R"({"status": "open", "openingFloat": 50, "expectedCash": "80", "live": {"totalSales": null}})",
                  "open", 80, 80, 0, 0},
        ShiftCase{R"({"status": "open", "openingFloat": 20, "live": null, "salesCount": "4"})", "open", 20,
                  std::nullopt, 0, 4}));

TEST(PosShift, TotalsTimesAndOptionalFigures)
{
    const PosShift s = PosShift::fromJson(obj(R"({"id": 5, "status": "closed", "openingFloat": "100",
        "totals": {"cash": {"count": 2, "paid": "30.5"}, "card": {}}, "live": {"totals": {"card": {"count": 1}}},
        "openedAt": "2026-05-10T06:00:00Z", "closedAt": "bad", "countedCash": 0, "difference": "-2.5"})"));
    EXPECT_EQ(s.id, QStringLiteral("5"));
    EXPECT_FALSE(s.isOpen());
    // Live totals replace the recorded ones as a whole, so the cash entry is gone instead of being
    // merged in.
    ASSERT_EQ(s.totals.size(), 1) << "live totals come first";
    EXPECT_EQ(s.totals.value(QStringLiteral("card")).count, 1);
    EXPECT_EQ(s.openedAt, QDateTime(QDate(2026, 5, 10), QTime(6, 0), Qt::UTC));
    EXPECT_FALSE(s.closedAt.has_value());
    // A counted 0 is a real figure and differs from a missing one.
    EXPECT_EQ(s.countedCash, 0.0);
    EXPECT_EQ(s.difference, -2.5);
    EXPECT_FALSE(s.offline);
    const PosShift bare = PosShift::fromJson(obj(R"({"totals": {"cash": {"count": 2, "paid": "30.5"}}})"));
    EXPECT_DOUBLE_EQ(bare.totals.value(QStringLiteral("cash")).paid, 30.5);
    EXPECT_FALSE(bare.countedCash.has_value());
    EXPECT_FALSE(bare.difference.has_value());
    EXPECT_TRUE(bare.isOpen());
    // Numbers are read leniently, but a container of the wrong kind throws.
    for (const char *json :
         {R"({"live": []})", R"({"totals": []})", R"({"totals": {"cash": 3}})", R"({"live": {"totals": "x"}})"})
        EXPECT_THROW(PosShift::fromJson(obj(json)), FormatError) << json;
}

TEST(PosShift, OfflineShiftRoundTrip)
{
    const test::FakeClock clock(QDateTime(QDate(2026, 5, 10), QTime(7, 30), Qt::UTC));
    Clock::setSystem(&clock);
    const PosShift opened = PosShift::localOpen(QStringLiteral("uuid-1"), 150);
    Clock::setSystem(nullptr);
    EXPECT_TRUE(opened.offline);
    EXPECT_TRUE(opened.isOpen());
    EXPECT_DOUBLE_EQ(opened.expectedCash, 150);
    EXPECT_EQ(opened.openedAt, clock.now());
    EXPECT_FALSE(opened.recordedExpectedCash.has_value());
    const QJsonObject written = opened.toJson();
    // Expected cash is not written; reading derives 150 again from the opening float, which keeps
    // the round trip equal.
    EXPECT_EQ(written, obj(R"({"id": "uuid-1", "status": "open", "openingFloat": 150,
                              "openedAt": "2026-05-10T07:30:00.000Z", "offline": true})"));
    EXPECT_EQ(PosShift::fromJson(written), opened);
    EXPECT_TRUE(PosShift().toJson().value(QStringLiteral("openedAt")).isNull());
}

} // namespace
} // namespace tamrik
