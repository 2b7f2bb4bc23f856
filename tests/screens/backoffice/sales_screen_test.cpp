#include "screens/backoffice/back_office_list_fixture.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/backoffice/sales_screen.h"
#include "support/drawn_text.h"
#include "support/review_shot.h"
#include "support/time_zone_scope.h"

#include <QComboBox>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Fixture for the sales page. The page itself belongs to the test's page stack, so helpers hand
// out plain pointers that are good only until that page is popped.
class SalesScreenTest : public BackOfficeListTest
{
protected:
    TimeZoneScope riyadh{"Asia/Riyadh"}; // UTC+3: dates show in local time
    // Sales of today as the service holds them, age seconds ago; the queued sale is older (the test clock).
    QJsonObject sale(const QString &id, const QString &number, const QString &status, int age,
                     std::optional<QString> customer = {})
    {
        // The amount goes in as the text "1234.5", while the row is expected to read 1,234.50, so
        // grouping and the second decimal come from the screen.
        QJsonObject s{
            {QStringLiteral("id"), id},
            {QStringLiteral("invoiceNumber"), number},
            {QStringLiteral("status"), status},
            {QStringLiteral("paymentMethod"), QStringLiteral("card")},
            {QStringLiteral("totalAmount"), QStringLiteral("1234.5")},
            {QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Main")}}},
            {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().addSecs(-age).toString(Qt::ISODateWithMs)}};
        // Without a customer the key is left out altogether, not sent as null or as an empty
        // object.
        if (customer)
            s.insert(QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), *customer}});
        return s;
    }
    SalesScreen *openLoaded()
    {
        auto *screen = openPage<SalesScreen>();
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function returning a pointer. After a timeout the test therefore goes on with a page
        // that is still loading.
        EXPECT_TRUE(waitUntil([&] { return !screen->table()->showsLoading(); }, kSlowMachineMs));
        return screen;
    }
};

} // namespace

TEST_F(SalesScreenTest, QueuedAndServiceSalesFilterSearchAndOpenTheTappedOneOfTheFilteredList)
{
    office.setCollection(
        TestBackOffice::kSales,
        {sale(QStringLiteral("s1"), QStringLiteral("INV-0001"), QStringLiteral("paid"), 3, QStringLiteral("Sara Ali")),
         sale(QStringLiteral("s2"), QStringLiteral("INV-0002"), QStringLiteral("draft"), 2),
         sale(QStringLiteral("s3"), QStringLiteral("INV-0003"), QStringLiteral("paid"), 1, QStringLiteral("Omar"))});
    // This sale is only in the local queue, so the expected four rows are three from the service
    // plus this one.
    enqueueAll({queued(QStringLiteral("q1"))});
    SalesScreen *screen = openLoaded();
    RecordsTable *table = screen->table();
    ASSERT_EQ(table->model()->rowCount(), 4);
    EXPECT_EQ(row(table, 3), QStringList({QStringLiteral("Pending sync"), QStringLiteral("Cash customer"),
                                          QStringLiteral("—"), QStringLiteral("pending_sync"), QStringLiteral("—"),
                                          QStringLiteral("10.00 ر.س"), QStringLiteral("2026-01-15  13:30")}));
    // Newest first: INV-0003 is one second old and leads. Only the first six columns are compared,
    // since the seventh is the date, which depends on when the test runs.
    EXPECT_EQ(row(table, 0).mid(0, 6),
              QStringList({QStringLiteral("INV-0003"), QStringLiteral("Omar"), QStringLiteral("Main"),
                           QStringLiteral("Paid"), QStringLiteral("Card"), QStringLiteral("1,234.50 ر.س")}));

    // One combination of drop-down status and typed text, with the invoice numbers that must
    // remain, in display order.
    struct Case {
        QString status;
        QString typed;
        QStringList invoices;
    };
    // The typed text is trimmed and matched without regard to case: "  inv-000 " finds all three
    // service invoices, and "ALI" finds Sara Ali's. The last case shows that both filters must
    // hold at once: the queued row reads "Pending sync" but is not a draft, and the draft does not
    // contain "pending".
    const QList<Case> cases{
        {QStringLiteral("paid"), QString(), {QStringLiteral("INV-0003"), QStringLiteral("INV-0001")}},
        {QString(),
         QStringLiteral("  inv-000 "),
         {QStringLiteral("INV-0003"), QStringLiteral("INV-0002"), QStringLiteral("INV-0001")}},
        {QString(), QStringLiteral("ALI"), {QStringLiteral("INV-0001")}},
        {QString(), QStringLiteral("main"), {}}, // the branch is not searched
        {QStringLiteral("draft"), QStringLiteral("pending"), {}},
    };
    // Each pass sets both filters, so nothing carries over from the case before. The final case
    // must be one that leaves no rows, because the empty-list message is checked right after the
    // loop.
    for (const Case &c : cases) {
        screen->statusFilter()->setCurrentIndex(int(SalesScreen::statusFilters().indexOf(c.status)));
        typeInto(table->searchField(), c.typed);
        EXPECT_EQ(column(table, 0), c.invoices) << c.status.toStdString() << " / " << c.typed.toStdString();
    }
    EXPECT_EQ(table->messageLabel()->text(), QStringLiteral("No invoices"));

    screen->statusFilter()->setCurrentIndex(int(SalesScreen::statusFilters().indexOf(QStringLiteral("paid"))));
    typeInto(table->searchField(), QString());
    // Fatal, because the click below needs row 1 to exist. The filtered rows are INV-0003 and
    // INV-0001, so row 1 is s1; in the unfiltered list row 1 is s2, and a tap resolved against
    // that list would open the wrong sale.
    ASSERT_EQ(table->model()->rowCount(), 2);
    const QRect second = table->tableView()->visualRect(table->model()->index(1, 0));
    clickWidget(table->tableView()->viewport(), second.center());
    auto *page = qobject_cast<SaleDetailsScreen *>(stack->top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->saleId(), QStringLiteral("s1"));
    EXPECT_EQ(test::withoutBidiMarks(page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text()),
              QStringLiteral("Invoice details · INV-0001"));
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, kSlowMachineMs));
    stack->pop(page);
    // The count covers the whole test, so filtering, searching and returning from the details must
    // all work on the rows already loaded.
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/sales")), 1) << "nothing reloads when the details close";
}

TEST_F(SalesScreenTest, APageClosedMidRequestDropsTheAnswer)
{
    BackOfficeFault slow;
    slow.delayMs = 300;
    office.setFault(QStringLiteral("/sales"), slow);
    QPointer<SalesScreen> screen = openPage<SalesScreen>();
    // The page must not be closed until the service has counted the request; otherwise there might
    // be no answer under way to drop.
    ASSERT_TRUE(waitUntil([&] { return office.requestCount("GET", QStringLiteral("/sales")) == 1; }, kSlowMachineMs));
    stack->pop(screen);
    // Deferred deletions normally wait for the event loop, so they are flushed here. The QPointer
    // turns null only once the page is really destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    // 500 ms outlasts the 300 ms delay, so the late answer has its chance to raise a toast before
    // the check.
    spinFor(500); // the answer arrives for a page that is gone
    EXPECT_TRUE(toasts().isEmpty());
}

namespace {

struct FilterLabelCase {
    const char *language;
    QString drawn; // left to right on the screen
};

class SalesFilterLabel : public SalesScreenTest, public ::testing::WithParamInterface<FilterLabelCase>
{
};

} // namespace

TEST_P(SalesFilterLabel, StandsVisibleOverTheStatusDropDown)
{
    // The language is chosen before the page is opened, so the page is built with it.
    useLanguage(QString::fromLatin1(GetParam().language));
    SalesScreen *screen = openLoaded();
    QApplication::processEvents();
    QComboBox *filter = screen->statusFilter();
    // The drop-down's rectangle in the screen's own coordinates. With its top at 100, the band
    // read below covers y 76 to 99 and stops just short of the box.
    const QRect box(filter->mapTo(screen, QPoint()), filter->size());
    // Whatever the screen draws in the band just over the drop-down, across its width.
    EXPECT_EQ(drawnLines(screen, QRect(box.left(), box.top() - 24, box.width(), 24)), GetParam().drawn);
    keepForReview(screen, QStringLiteral("sales_filter_") + QLatin1String(GetParam().language));
}

// The language code becomes the test name's suffix, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, SalesFilterLabel,
                         ::testing::Values(FilterLabelCase{"en", QStringLiteral("Filter by status")},
                                           // Drawn right to left: its last word leftmost.
                                           FilterLabelCase{"ar", QStringLiteral("الحالة حسب تصفية")}),
                         [](const auto &info) { return std::string(info.param.language); });
