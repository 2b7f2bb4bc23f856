/*
 * Feeds a returns list from a test back office and checks what its table shows after a load, a
 * search and a failure. The tests prepare the office first and then call openLoaded, because the
 * page is opened there and waited for until its loading state ends. The checks then read the table
 * by row, by column or by its message label.
 */
#include "screens/backoffice/back_office_list_fixture.h"
#include "screens/backoffice/returns_screen.h"
#include "support/time_zone_scope.h"

using namespace tamrik;
using namespace tamrik::test;

namespace {

class ReturnsScreenTest : public BackOfficeListTest
{
protected:
    // Riyadh is three hours ahead of UTC, so a time wrongly converted to local time would show
    // 13:05 in place of 10:05 and fail the first row.
    TimeZoneScope riyadh{"Asia/Riyadh"};

    ReturnsScreen *openLoaded()
    {
        auto *screen = openPage<ReturnsScreen>();
        // A failed load also ends the loading state, so this wait serves the error test too. A
        // timeout is recorded as a failure, but the screen is still returned.
        EXPECT_TRUE(waitUntil([&] { return !screen->table()->showsLoading(); }, kSlowMachineMs));
        return screen;
    }
};

} // namespace

TEST_F(ReturnsScreenTest, RecordsReadLenientlyWithDatesAsSentAndSearchByNumberOrDocument)
{
    // The route lists the newest (last added) first.
    office.setCollection(
        TestBackOffice::kReturns,
        {QJsonObject{{QStringLiteral("returnNumber"), 7}, {QStringLiteral("createdAt"), QStringLiteral("soon")}},
         QJsonObject{{QStringLiteral("returnNumber"), QStringLiteral("RET-2")},
                     {QStringLiteral("type"), QStringLiteral("purchase")},
                     {QStringLiteral("purchase"), QJsonObject{{QStringLiteral("poNumber"), QStringLiteral("PO-77")}}},
                     {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T13:00:00")}},
         QJsonObject{{QStringLiteral("returnNumber"), QStringLiteral("RET-1")},
                     {QStringLiteral("type"), QStringLiteral("sale")},
                     {QStringLiteral("sale"), QJsonObject{{QStringLiteral("invoiceNumber"), QStringLiteral("INV-9")}}},
                     {QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Main")}}},
                     {QStringLiteral("totalAmount"), QStringLiteral("12.5")},
                     {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T10:05:00.000Z")}}});
    ReturnsScreen *screen = openLoaded();
    RecordsTable *table = screen->table();
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(row(table, 0),
              QStringList({QStringLiteral("RET-1"), QStringLiteral("Sale"), QStringLiteral("INV-9"),
                           QStringLiteral("Main"), QStringLiteral("12.50 ر.س"), QStringLiteral("2026-01-15  10:05")}))
        << "a UTC time shows in UTC";
    // This time carries no zone and is shown as it came. A missing warehouse gives a dash and a
    // missing total gives zero.
    EXPECT_EQ(row(table, 1),
              QStringList({QStringLiteral("RET-2"), QStringLiteral("Purchase"), QStringLiteral("PO-77"),
                           QStringLiteral("—"), QStringLiteral("0.00 ر.س"), QStringLiteral("2026-01-15  13:00")}));
    // A numeric return number becomes text, a missing type reads as a sale, and a date that cannot
    // be parsed leaves its cell empty.
    EXPECT_EQ(row(table, 2), QStringList({QStringLiteral("7"), QStringLiteral("Sale"), QStringLiteral("—"),
                                          QStringLiteral("—"), QStringLiteral("0.00 ر.س"), QString()}));

    // Typed text is trimmed and matched without regard to case, anywhere in the number or
    // document: 7 finds the return numbered 7 and also RET-2, through PO-77. The warehouse name is
    // not searched, so main finds nothing.
    const QList<std::pair<QString, QStringList>> searches{
        {QStringLiteral(" po-77"), {QStringLiteral("RET-2")}},
        {QStringLiteral("ret-"), {QStringLiteral("RET-1"), QStringLiteral("RET-2")}},
        {QStringLiteral("7"), {QStringLiteral("RET-2"), QStringLiteral("7")}},
        {QStringLiteral("main"), {}},
    };
    for (const auto &[typed, numbers] : searches) {
        typeInto(table->searchField(), typed);
        EXPECT_EQ(column(table, 0), numbers) << typed.toStdString();
    }
    // Relies on the last search having left the table empty.
    EXPECT_EQ(table->messageLabel()->text(), QStringLiteral("No returns"));
}

TEST_F(ReturnsScreenTest, AFailedLoadShowsTheWholeErrorText)
{
    office.setFault(QStringLiteral("/returns"),
                    BackOfficeFault::withStatus(500, QByteArrayLiteral("{\"message\":\"returns are down\"}")));
    ReturnsScreen *screen = openLoaded();
    const QString text = screen->table()->messageLabel()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Loading failed\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("returns are down"))) << text.toStdString();
}
