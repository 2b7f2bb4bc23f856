/*
 * Checks reading of ISO date texts into instants and writing them in one fixed UTC form. The parse
 * table compares results through the writer, so an error in either can fail a case.
 */
#include "models/iso_date_time.h"
#include "support/time_zone_scope.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

struct ParseCase {
    const char *text;
    const char *utc; // expected instant written in UTC; nullptr: unreadable
};

class IsoParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(IsoParse, ReadsTheIsoForms)
{
    // Text without an offset is read as local time, so the zone is pinned to UTC+3 to give fixed
    // results.
    test::TimeZoneScope riyadh("Asia/Riyadh");
    const auto parsed = parseIsoDateTime(QString::fromLatin1(GetParam().text));
    if (!GetParam().utc) {
        EXPECT_FALSE(parsed.has_value()) << GetParam().text;
        return;
    }
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(toIsoUtc(*parsed), QString::fromLatin1(GetParam().utc)) << GetParam().text;
}

// Offsets are removed by subtraction: 12:30 at -01:30 is 14:00 UTC. A bare date means local
// midnight, which is 21:00 UTC the day before, and digits beyond milliseconds are cut, .123456 to
// .123. An impossible date such as 30 February is refused, not rolled over into March.
INSTANTIATE_TEST_SUITE_P(Cases, IsoParse,
                         ::testing::Values(ParseCase{"2026-05-10T12:30:00Z", "2026-05-10T12:30:00.000Z"},
                                           ParseCase{"2026-05-10 12:30:00.5Z", "2026-05-10T12:30:00.500Z"},
                                           ParseCase{"2026-05-10T12:30:00.123456+02:00", "2026-05-10T10:30:00.123Z"},
                                           ParseCase{"2026-05-10T12:30-0130", "2026-05-10T14:00:00.000Z"},
                                           ParseCase{"2026-05-10T12:30:00", "2026-05-10T09:30:00.000Z"}, // local, UTC+3
                                           ParseCase{"2026-05-10", "2026-05-09T21:00:00.000Z"},
                                           ParseCase{"2026-02-30T00:00:00Z", nullptr},
                                           ParseCase{"2026-05-10T25:00:00Z", nullptr}, ParseCase{"10/05/2026", nullptr},
                                           ParseCase{"", nullptr}, ParseCase{"yesterday", nullptr}));

TEST(IsoWrite, AlwaysUtcWithMillisecondsAndZ)
{
    const QDateTime offset(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::OffsetFromUTC, 3 * 3600);
    EXPECT_EQ(toIsoUtc(offset), QStringLiteral("2026-01-02T00:04:05.006Z"));
}

} // namespace
} // namespace tamrik
