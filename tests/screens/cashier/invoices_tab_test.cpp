/*
 * Runs the cashier's invoices tab against a fake back office and the fixture's clock, and checks
 * what it loads, how its rows read and what a click opens. A test puts sales into the office,
 * shows the tab, which starts a load, and waits for loading() to fall before it looks at the rows.
 * Widgets are found by object name, and a row's name carries its sale's id. Two tests measure
 * drawn text, since the side a text stands on does not show in its string.
 */
#include "screens/cashier/invoices_tab.h"

#include "components/page_stack.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/cashier/cashier_window_fixture.h"
#include "support/contrast.h"
#include "support/glyph_ink.h"
#include "support/wait.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class InvoicesTabTest : public CashierWindowTest
{
protected:
    PageStack *stack = nullptr;
    QWidget *other = nullptr; // another tab of the pane
    InvoicesTab *tab = nullptr;

    void SetUp() override
    {
        CashierWindowTest::SetUp();
        Clock::setSystem(&clock);
        office.setCollection(TestBackOffice::kSales, {});
        auto *root = new QWidget;
        auto *column = new QVBoxLayout(root);
        tab = new InvoicesTab(scope(), root);
        // Showing a parent shows its children unless they were hidden outright. Without this,
        // stack->show() would show the tab in SetUp(), before a test has added its sales.
        tab->hide();
        other = new QWidget(root);
        column->addWidget(tab);
        column->addWidget(other);
        stack = new PageStack(root, host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(stack);
        stack->show();
    }
    void TearDown() override
    {
        CashierWindowTest::TearDown();
        Clock::setSystem(nullptr);
    }

    // Tax is zero and the subtotal equals the total. Id s1 gives the invoice number INV-s1. An
    // empty customer leaves the key out altogether, which the tab shows as a cash customer.
    QJsonObject addSale(const QString &id, const QDateTime &at, double total = 10, const QString &customer = {})
    {
        QJsonObject sale{{QStringLiteral("id"), id},
                         {QStringLiteral("invoiceNumber"), QStringLiteral("INV-") + id},
                         {QStringLiteral("subtotal"), total},
                         {QStringLiteral("taxAmount"), 0},
                         {QStringLiteral("totalAmount"), total},
                         {QStringLiteral("createdAt"), at.toUTC().toString(Qt::ISODateWithMs)}};
        if (!customer.isEmpty())
            sale.insert(QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), customer}});
        return office.addRecord(TestBackOffice::kSales, sale);
    }
    // Reads the ids back from the row names: the prefix has 11 characters, so mid(11) turns
    // invoiceRow_s1 into s1. The order is that of the widget tree, not of positions on screen, and
    // the tests expect it newest first.
    QStringList rowIds()
    {
        QStringList ids;
        const QList<QWidget *> all = tab->findChildren<QWidget *>();
        for (QWidget *w : all)
            if (w->objectName().startsWith(QLatin1String("invoiceRow_")))
                ids.append(w->objectName().mid(11));
        return ids;
    }
    // Relies on loading() being true by the time show() returns when a load is due; otherwise the
    // wait would end before the load began. A timeout fails the test but returns from this helper
    // alone, so the caller's next lines still run.
    void showTab()
    {
        tab->show();
        ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }, kSlowMachineMs));
    }
    int loads() { return office.requestCount("GET", QStringLiteral("/sales")); }
};

TEST_F(InvoicesTabTest, LoadsOnceAndOnlyThePillLoadsAgain)
{
    addSale(QStringLiteral("s1"), clock.now().addSecs(-600));
    // The late answer keeps the load running while the checks right after show() look at it.
    office.setFault("GET", QStringLiteral("/sales"), BackOfficeFault::delayed(150).only(1));
    tab->show();
    EXPECT_TRUE(tab->loading());
    EXPECT_TRUE(named(QStringLiteral("invoicesLoading"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }, kSlowMachineMs));
    EXPECT_FALSE(named(QStringLiteral("invoicesLoading"))->isVisible());
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("s1")});

    // A sale made meanwhile does not show on coming back to the tab.
    addSale(QStringLiteral("s2"), clock.now().addSecs(-60));
    tab->hide();
    tab->show();
    tab->ensureLoaded();
    // Gives a request that should not be there time to reach the office before the count is read.
    spinFor(50);
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("s1")});

    tab->reload();
    ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }, kSlowMachineMs));
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("s2"), QStringLiteral("s1")}));
}

TEST_F(InvoicesTabTest, KeepsTodaysTwelveNewestAndDropsAQueuedSaleOfYesterday)
{
    // s1 is 59 minutes old and s15 is 45, so a larger number is a newer sale. Twelve rows are s15
    // down to s4; s1 to s3 fall off the end.
    for (int i = 1; i <= 15; ++i)
        addSale(QStringLiteral("s%1").arg(i), clock.now().addSecs(-3600 + i * 60));
    // This sale waits in the local store and not in the office, so the office's own choice of
    // sales cannot be what keeps it out of the rows.
    PendingSale yesterday = queued(QStringLiteral("q-old"));
    yesterday.createdAt = clock.now().addDays(-1);
    await(store.enqueue(yesterday));
    showTab();
    QStringList newest;
    for (int i = 15; i >= 4; --i)
        newest.append(QStringLiteral("s%1").arg(i));
    EXPECT_EQ(rowIds(), newest);
}

TEST_F(InvoicesTabTest, RowsShowCustomerTimeAndAPlainTotal)
{
    const QDateTime at = clock.now().addSecs(-120);
    addSale(QStringLiteral("s1"), at, 1234.5);
    addSale(QStringLiteral("s2"), clock.now().addSecs(-60), 20, QStringLiteral("Ali"));
    showTab();
    auto rowLabel = [&](const QString &id, const char *name) {
        return test::withoutBidiMarks(
            named(QStringLiteral("invoiceRow_") + id)->findChild<QLabel *>(QLatin1String(name))->text());
    };
    const QString time =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(at.toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(rowLabel(QStringLiteral("s1"), "invoiceTitle"), QStringLiteral("INV-s1"));
    EXPECT_EQ(rowLabel(QStringLiteral("s1"), "invoiceSubtitle"), QStringLiteral("Cash customer · ") + time);
    EXPECT_EQ(rowLabel(QStringLiteral("s1"), "invoiceTotal"), QStringLiteral("1234.50 ر.س"));
    EXPECT_TRUE(rowLabel(QStringLiteral("s2"), "invoiceSubtitle").startsWith(QStringLiteral("Ali · ")));
}

// Right to left, a Latin invoice number and customer still stand at the row's start, above each other.
TEST_F(InvoicesTabTest, RightToLeftTheTextsStandAtTheRowsStart)
{
    host->setLayoutDirection(Qt::RightToLeft);
    addSale(QStringLiteral("s1"), clock.now().addSecs(-60), 20, QStringLiteral("Ali"));
    showTab();
    QWidget *row = named(QStringLiteral("invoiceRow_s1"));
    for (const char *name : {"invoiceTitle", "invoiceSubtitle"}) {
        const auto *label = row->findChild<QLabel *>(QLatin1String(name));
        // Measures the text as drawn, because a label's rectangle can reach the row's start while
        // its text stands at the far end. In a row 400 wide, the text's right edge must be at 380
        // or beyond.
        const QRect drawn = drawnTextRect(label);
        EXPECT_GE(label->mapTo(row, drawn.topRight()).x(), row->width() - 20) << name;
    }
}

// The customer line reads in the interface's direction whatever script the name is in: an Arabic name first
// in English (left of the time), a Latin one first in Arabic (right of the time).
TEST_F(InvoicesTabTest, TheCustomerLineReadsInTheInterfacesDirection)
{
    const test::ThemeScope theme;
    struct Case {
        const char *language;
        Qt::LayoutDirection direction;
        QString customer;
    };
    for (const Case &c : {Case{"en", Qt::LeftToRight, QStringLiteral("محمد السالم")},
                          Case{"ar", Qt::RightToLeft, QStringLiteral("Ali Hassan")}}) {
        LanguageScope texts{QLatin1StringView(c.language)};
        host->setLayoutDirection(c.direction);
        office.setCollection(TestBackOffice::kSales, {});
        addSale(QStringLiteral("s1"), clock.now().addSecs(-60), 20, c.customer);
        // On the second pass the tab is already visible and loaded, so show() would fetch nothing
        // and the first pass's customer would stay. reload() starts the load and showTab() waits
        // for it.
        tab->reload();
        showTab();
        auto *line = named(QStringLiteral("invoiceRow_s1"))->findChild<QLabel *>(QStringLiteral("invoiceSubtitle"));
        ASSERT_TRUE(line) << c.language;
        const QString shown = test::withoutBidiMarks(line->text());
        // Skips the three characters of the separator: in "Ali Hassan · 3:05 PM" it is found at
        // 10, so the time starts at 13.
        const QString time = shown.mid(shown.indexOf(QStringLiteral(" · ")) + 3);
        const int name = test::drawnAt(line, c.customer, line->font());
        const int at = test::drawnAt(line, time, line->font());
        ASSERT_GE(name, 0) << c.language << ": the name is not drawn whole";
        ASSERT_GE(at, 0) << c.language << ": the time is not drawn whole";
        if (c.direction == Qt::LeftToRight)
            EXPECT_LT(name, at) << c.language << ": the name should lead";
        else
            EXPECT_GT(name, at) << c.language << ": the name should lead";
    }
}

TEST_F(InvoicesTabTest, TheRowAndViewOpenTheInvoiceDetailsPage)
{
    addSale(QStringLiteral("s1"), clock.now().addSecs(-60));
    showTab();
    for (const QString &target : {QStringLiteral("invoiceRow_s1"), QStringLiteral("invoiceView_s1")}) {
        SCOPED_TRACE(target.toStdString());
        clickWidget(named(target));
        ASSERT_EQ(stack->depth(), 2);
        auto *page = qobject_cast<SaleDetailsScreen *>(stack->top());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->saleId(), QStringLiteral("s1"));
        EXPECT_EQ(test::withoutBidiMarks(page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text()),
                  QStringLiteral("Invoice details · INV-s1"));
        // Lets the page finish its own load before it is popped. The wait after the pop matters as
        // well: the next target's click expects depth 2, which holds only if it starts from 1.
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, kSlowMachineMs));
        stack->pop(page);
        ASSERT_TRUE(test::waitUntil([&] { return (stack->depth()) == (1); }, kSlowMachineMs)) << "stack->depth() == 1";
    }
}

TEST_F(InvoicesTabTest, NoSalesTodayShowsTheEmptyText)
{
    addSale(QStringLiteral("old"), clock.now().addDays(-2)); // the service leaves it out
    showTab();
    EXPECT_TRUE(rowIds().isEmpty());
    auto *empty = named<QLabel>(QStringLiteral("noInvoices"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No invoices today yet"));
}

} // namespace
