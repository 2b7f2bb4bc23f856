#include "components/loading_body.h"
#include "screens/backoffice/back_office_list_fixture.h"
#include "screens/backoffice/shifts_screen.h"
#include "support/time_zone_scope.h"
#include "support/ui_helpers.h"

#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Fixture for the shifts page, with builders for its records and readers for its cells.
class ShiftsScreenTest : public BackOfficeListTest
{
protected:
    // Pins local time to UTC+3, so 06:00Z must show as 09:00 and 14:00Z as 17:00 on any machine.
    TimeZoneScope riyadh{"Asia/Riyadh"};

    // A closed shift in which only the difference and the expected cash vary. Counted cash stays
    // 99.99 whatever difference is passed, so the figures agree only for -0.01; the 0.01 row
    // passes only if the page shows the reported difference instead of subtracting.
    static QJsonObject closed(double difference, std::optional<double> expected = 100)
    {
        QJsonObject s{{QStringLiteral("status"), QStringLiteral("closed")},
                      {QStringLiteral("openedAt"), QStringLiteral("2026-01-15T06:00:00.000Z")},
                      {QStringLiteral("closedAt"), QStringLiteral("2026-01-15T14:00:00.000Z")},
                      {QStringLiteral("openingFloat"), 50},
                      {QStringLiteral("salesCount"), 3},
                      {QStringLiteral("totalSales"), 1200},
                      {QStringLiteral("countedCash"), 99.99},
                      {QStringLiteral("difference"), difference}};
        // Passing nullopt omits the field, which is not the same as reporting zero.
        if (expected)
            s.insert(QStringLiteral("expectedCash"), *expected);
        return s;
    }
    const RecordsModel *model(ShiftsScreen *screen) { return screen->grid()->records(); }
    // Reads a whole row as displayed, one string per column. Bidi marks are stripped because they
    // are invisible yet would make amounts with Arabic currency text compare unequal.
    QStringList shownRow(ShiftsScreen *screen, int r)
    {
        QStringList out;
        for (int c = 0; c < model(screen)->columnCount(); ++c)
            out.append(test::withoutBidiMarks(model(screen)->index(r, c).data().toString()));
        return out;
    }
    ShiftsScreen *openLoaded()
    {
        auto *screen = openPage<ShiftsScreen>();
        // A timeout is recorded without stopping the test, since a fatal assertion cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return !screen->body()->showsLoading(); }, kSlowMachineMs));
        return screen;
    }
};

} // namespace

TEST_F(ShiftsScreenTest, EachStatusShowsItsTimesCashAndExactlySignedDifference)
{
    // The route lists the last added first.
    office.setCollection(TestBackOffice::kShifts,
                         {closed(0.01), closed(0, std::nullopt), closed(-0.01),
                          QJsonObject{{QStringLiteral("status"), QStringLiteral("suspended")},
                                      {QStringLiteral("openedAt"), QStringLiteral("2026-01-15T06:00:00.000Z")},
                                      {QStringLiteral("closedAt"), QStringLiteral("2026-01-15T07:00:00.000Z")},
                                      {QStringLiteral("expectedCash"), 70},
                                      {QStringLiteral("countedCash"), 60},
                                      {QStringLiteral("difference"), -10}},
                          QJsonObject{{QStringLiteral("status"), QStringLiteral("open")},
                                      {QStringLiteral("openingFloat"), 50},
                                      {QStringLiteral("salesCount"), 2},
                                      {QStringLiteral("totalSales"), 200},
                                      {QStringLiteral("expectedCash"), 250}}});
    ShiftsScreen *screen = openLoaded();
    ASSERT_EQ(model(screen)->rowCount(), 5);
    const QString dash = QStringLiteral("—");
    // The open shift reports no opening time, so a dash stands above "Open now".
    EXPECT_EQ(shownRow(screen, 0),
              QStringList({dash + QStringLiteral("\nOpen now"), dash, QStringLiteral("50.00 ر.س"),
                           QStringLiteral("200.00 ر.س\n2 invoices"), QStringLiteral("250.00 ر.س"), dash, dash}));
    // A suspended shift still counts as open: its closing time, counted cash and difference are
    // all reported, yet show as dashes. Its missing float and sales figures show as zero, not as
    // dashes.
    EXPECT_EQ(shownRow(screen, 1),
              QStringList({QStringLiteral("2026-01-15  09:00\nOpen now"), dash, QStringLiteral("0.00 ر.س"),
                           QStringLiteral("0.00 ر.س\n0 invoices"), QStringLiteral("70.00 ر.س"), dash, dash}));
    EXPECT_EQ(shownRow(screen, 2),
              QStringList({QStringLiteral("2026-01-15  09:00"), QStringLiteral("2026-01-15  17:00"),
                           QStringLiteral("50.00 ر.س"), QStringLiteral("1,200.00 ر.س\n3 invoices"),
                           QStringLiteral("100.00 ر.س"), QStringLiteral("99.99 ر.س"),
                           QStringLiteral("-0.01 ر.س · Shortage")}));
    // Unlike a missing float, a missing expected cash must not pass for 0.00.
    EXPECT_EQ(model(screen)->index(3, 4).data().toString(), dash) << "no reported expected cash";

    // The three outcomes around zero. A hundredth either way must not be rounded into "Matched", a
    // surplus carries no plus sign, and it shares its colour with an exact match.
    const struct {
        int row;
        const char *text;
        QRgb color;
    } differences[] = {{2, "-0.01 ر.س · Shortage", 0xF44336},
                       {3, "0.00 ر.س · Matched", 0x16A34A},
                       {4, "0.01 ر.س · Surplus", 0x16A34A}};
    for (const auto &d : differences) {
        // The cell itself is read here, because colour and weight are checked along with the text.
        const RecordCell &cell = model(screen)->cell(d.row, 6);
        EXPECT_EQ(test::withoutBidiMarks(cell.text), QString::fromUtf8(d.text));
        EXPECT_EQ(cell.color, QColor(d.color)) << d.text;
        EXPECT_EQ(cell.weight, QFont::Bold);
    }

    // Set only after the first load has succeeded, so it is the refresh that fails, with five rows
    // already in the grid.
    office.setFault(QStringLiteral("/pos-shifts"),
                    BackOfficeFault::withStatus(503, QByteArrayLiteral("{\"message\":\"shifts are down\"}")));
    clickWidget(screen->refreshButton());
    // Loading must begin within the click itself. If it did not, the wait below could end at once
    // on the old state and the checks would run before the answer.
    EXPECT_TRUE(screen->body()->showsLoading());
    ASSERT_TRUE(waitUntil([&] { return !screen->body()->showsLoading(); }, kSlowMachineMs));
    EXPECT_EQ(screen->body()->currentWidget(), screen->body()->messageLabel()) << "the error, not the old rows";
    // The page's own heading comes first, and the service's message must appear in the text too.
    EXPECT_TRUE(screen->body()->messageLabel()->text().startsWith(QStringLiteral("Couldn't load shifts\n")));
    EXPECT_TRUE(screen->body()->messageLabel()->text().contains(QStringLiteral("shifts are down")));
}

TEST_F(ShiftsScreenTest, NoShiftsShowsTheEmptyText)
{
    // An empty collection is a successful answer, so the label must hold this text alone, with no
    // error heading.
    office.setCollection(TestBackOffice::kShifts, {});
    ShiftsScreen *screen = openLoaded();
    EXPECT_EQ(screen->body()->messageLabel()->text(), QStringLiteral("No shifts recorded"));
}
