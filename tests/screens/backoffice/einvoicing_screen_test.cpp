/*
 * Opens the e-invoicing page on the fixture's host, against a fake back office, and checks what
 * its banner, invoice table, send log and tabs show. A test first fills the office's collections
 * or sets faults, then calls open(), waits on settled() and reads the widgets. That order matters,
 * since the page starts its reads by itself once it is open. Office data and faults last through a
 * test, so a second open() meets whatever the first part left behind unless the test clears it.
 * Texts follow the process-wide language, so tests that compare them hold a LanguageScope while
 * the page is built and read.
 */
#include "screens/backoffice/einvoicing_screen.h"

#include "screens/cashier/pos_colors.h"

#include "components/records_grid.h"
#include "components/records_model.h"
#include "screens/cashier/cashier_window_fixture.h"
#include "support/application_direction.h"
#include "support/contrast.h"
#include "support/glyph_ink.h"
#include "support/time_zone_scope.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace tamrik {
namespace {

class EInvoicingScreenTest : public test::CashierWindowTest
{
protected:
    // The host is the page's parent and may destroy it first; the QPointer then reads null, and a
    // later delete does nothing.
    QPointer<EInvoicingScreen> screen;

    // The page was built from the fixture's scope() and host, so it has to go before the base
    // class takes those down.
    void TearDown() override
    {
        delete screen;
        test::CashierWindowTest::TearDown();
    }
    // Replaces the page of an earlier call, so a test can open it again in a loop. The host's
    // rectangle is copied once: resize the host before this call, not after it.
    EInvoicingScreen *open()
    {
        delete screen;
        screen = new EInvoicingScreen(scope(), host);
        screen->setGeometry(host->rect());
        screen->show();
        return screen;
    }
    // Gives false when the time runs out, so callers assert on it. It would also return at once if
    // reading() were not yet true after open(), and the checks would then meet a page without its
    // answers.
    bool settled()
    {
        return test::waitUntil([&] { return !screen->reading(); }, test::kSlowMachineMs);
    }
    // The label's object name is the tab's name with "Message" added: "einvoicesTab" looks up
    // "einvoicesTabMessage".
    QString message(const char *tab)
    {
        return named<QLabel>(QLatin1StringView(tab) + QStringLiteral("Message"))->text();
    }
    // The banner test takes any index other than 0 to mean that this tab has its own answer,
    // whatever the other reads are doing.
    int shownPage(const char *tab) { return named<QStackedWidget>(QLatin1StringView(tab))->currentIndex(); }
};

TEST_F(EInvoicingScreenTest, BannerShowsUnlessOnboardedIsTheBooleanTrue)
{
    struct Case {
        const char *name;
        QJsonValue onboarded;
        bool banner;
    };
    // Only a JSON boolean true hides the banner. The text "true" and the number 1 must not pass
    // for it through a lenient conversion.
    const QList<Case> cases{{"true", true, false},
                            {"false", false, true},
                            {"the text true", QStringLiteral("true"), true},
                            {"the number 1", 1, true},
                            {"missing", QJsonValue::Undefined, true}};
    for (const Case &c : cases) {
        QJsonObject status{{QStringLiteral("enabled"), true}};
        // The last case sends a document without the key at all, which is not the same as sending
        // false or null.
        if (!c.onboarded.isUndefined())
            status.insert(QStringLiteral("onboarded"), c.onboarded);
        office.setDocument(TestBackOffice::kEInvoiceStatusDoc, status);
        office.clearRequests();
        open();
        ASSERT_TRUE(settled()) << c.name;
        // The banner is waited for by itself, not taken to be in place the moment reading() ends.
        ASSERT_TRUE(test::waitUntil([&] { return screen->bannerShown() == c.banner; }, test::kSlowMachineMs)) << c.name;
        EXPECT_EQ(named(QStringLiteral("zatcaBanner"))->isVisible(), c.banner) << c.name;
    }

    // Not while the read runs, and not after it failed.
    office.setDocument(TestBackOffice::kEInvoiceStatusDoc, {{QStringLiteral("onboarded"), false}});
    // The status answer comes 300 ms late while the two lists answer at once. That opens a gap in
    // which both tabs are filled and the page is still reading.
    office.setFault(QStringLiteral("/einvoicing/status"), BackOfficeFault::delayed(300));
    open();
    // Once both tabs have left page 0, only the status read is open, so the next two checks fall
    // inside the gap.
    ASSERT_TRUE(test::waitUntil([&] { return shownPage("einvoicesTab") != 0 && shownPage("submissionsTab") != 0; },
                                test::kSlowMachineMs));
    EXPECT_TRUE(screen->reading());
    EXPECT_FALSE(named(QStringLiteral("zatcaBanner"))->isVisible());
    // The delay must go first, or the 404 below would be held back as well.
    office.clearFaults();
    office.removeDocument(TestBackOffice::kEInvoiceStatusDoc); // answers 404
    open();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(screen->bannerShown());
    EXPECT_FALSE(named(QStringLiteral("zatcaBanner"))->isVisible());
}

TEST_F(EInvoicingScreenTest, InvoiceRowsAndSendLogEntries)
{
    // The first row has every value, its total sent as text. The second lacks number, total and
    // ICV and has a date that can't be parsed, so it shows what each column falls back to.
    office.setCollection(TestBackOffice::kEInvoices,
                         {QJsonObject{{"invoiceNumber", "INV-7"},
                                      {"createdAt", "2025-01-02T21:30:00Z"},
                                      {"totalAmount", "1250.5"},
                                      {"zatcaIcv", 12},
                                      {"zatcaStatus", "cleared"}},
                          QJsonObject{{"createdAt", "not a date"}, {"zatcaStatus", "rejected"}}});
    office.setCollection(TestBackOffice::kEInvoiceSubmissions,
                         {QJsonObject{{"invoiceNumber", "INV-7"}, {"type", "simplified"}, {"status", "reported"}},
                          QJsonObject{{"type", "compliance"}, {"createdAt", "2025-01-02T21:30:00Z"}},
                          QJsonObject{{"status", "failed"}}});
    test::LanguageScope english(QStringLiteral("en"));
    // Dates stay in their own zone, whatever the machine's.
    test::TimeZoneScope riyadh("Asia/Riyadh");
    open();
    ASSERT_TRUE(settled());

    auto *table = named<RecordsGrid>(QStringLiteral("einvoiceTable"));
    ASSERT_EQ(table->records()->rowCount(), 2);
    // The route serves the newest first.
    const auto cell = [&](int row, int column) {
        // Direction marks are invisible but count in a string comparison, so they are taken out
        // before the texts are compared.
        return test::withoutBidiMarks(table->records()->cell(row, column).text);
    };
    // INV-7 was put in first and is served last, hence row 1.
    EXPECT_EQ(cell(1, 0), QStringLiteral("INV-7"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("2025-01-02  21:30"));
    // A total that arrives as the text "1250.5" still gets its thousands separator and two
    // decimals.
    EXPECT_EQ(cell(1, 2), QStringLiteral("1,250.50 ر.س"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("12"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("Cleared"));
    // The fallbacks differ by column: a dash for the number and the ICV, nothing for an unreadable
    // date, zero for the total, and the raw word for a status without a text of its own.
    EXPECT_EQ(cell(0, 0), QStringLiteral("—"));
    EXPECT_EQ(cell(0, 1), QString());
    EXPECT_EQ(cell(0, 2), QStringLiteral("0.00 ر.س"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("—"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("rejected"));
    EXPECT_EQ(table->records()->columns().at(3), QStringLiteral("ICV"));

    QStringList titles;
    QStringList dates;
    for (int i = 0; i < 3; ++i) {
        QWidget *entry = named(QStringLiteral("submission_%1").arg(i));
        titles.append(entry->findChild<QLabel *>(QStringLiteral("submissionTitle"))->text());
        dates.append(entry->findChild<QLabel *>(QStringLiteral("submissionDate"))->text());
    }
    // A title is the invoice number, else the type, else a dash. The first entry sent has both
    // number and type and shows INV-7; the last has neither.
    EXPECT_EQ(titles, (QStringList{"—", "compliance", "INV-7"}));
    EXPECT_EQ(dates, (QStringList{"", "2025-01-02  21:30", ""}));
}

// At a shop's screen size, in the program's theme and both directions: the columns share the width, each
// heading stands at the same side of its column as its values (the status heading over its pills), and the
// tabs have the program's look. Read from the drawn picture.
TEST_F(EInvoicingScreenTest, ColumnsShareTheWidthHeadingsStandOverTheirValuesAndTabsTakeTheTheme)
{
    const test::ThemeScope theme;
    office.setCollection(TestBackOffice::kEInvoices, {QJsonObject{{"invoiceNumber", "INV-001011"},
                                                                  {"createdAt", "2026-12-16T13:06:00Z"},
                                                                  {"totalAmount", "17.25"},
                                                                  {"zatcaIcv", 11},
                                                                  {"zatcaStatus", "pending"}}});
    for (const char *language : {"ar", "en"}) {
        const test::LanguageScope texts{QLatin1StringView(language)};
        const bool rtl = QLatin1StringView(language) == QLatin1StringView("ar");
        // Both directions are set before open(), so the page is built in the direction it is
        // measured in.
        const test::ApplicationDirectionScope program(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        window->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        window->resize(1280, 720);
        // open() takes its size from the host, so the host has to follow the window's new size
        // first.
        host->setGeometry(window->rect());
        open();
        ASSERT_TRUE(settled()) << language;
        // Pending layout requests are carried out now; otherwise the widths and tab rectangles
        // read below could still be the old ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *table = named<QTableView>(QStringLiteral("einvoiceTable"));
        ASSERT_TRUE(table && table->isVisible()) << language;
        QHeaderView *header = table->horizontalHeader();
        // An equal share is the yardstick, and a column may take from half to twice of it. With a
        // viewport of 1200 px and five columns the share is 240, so 120 to 480 passes.
        const int share = table->viewport()->width() / header->count();
        for (int c = 0; c < header->count(); ++c) {
            EXPECT_GE(header->sectionSize(c), share / 2) << language << " column " << c << " is crammed";
            EXPECT_LE(header->sectionSize(c), share * 2) << language << " column " << c << " takes the rest";
        }

        // Each heading and its first value start at the same side of their column, in view coordinates.
        for (int c = 0; c < header->count(); ++c) {
            // The grabbed piece starts at x 0, so the ink found in it is moved back by the
            // section's x. Only then can heading and value be compared.
            const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
            const QRect heading = test::inkBounds(test::inkOf(header->viewport()->grab(section).toImage()), 0.3f)
                                      .translated(section.x(), 0);
            // Without the row's divider along the bottom edge; a pill's tint is faint, hence the low threshold.
            const QRect cell = table->visualRect(table->model()->index(0, c)).adjusted(0, 0, 0, -3);
            const QRect value =
                test::inkBounds(test::inkOf(table->viewport()->grab(cell).toImage()), 0.05f).translated(cell.x(), 0);
            ASSERT_FALSE(heading.isEmpty() || value.isEmpty()) << language << " column " << c;
            // Text starts at the right edge in Arabic and at the left in English, so that edge is
            // compared. A heading at x 300 over a value at 312 is 12 px apart and passes.
            const int apart = rtl ? std::abs(heading.right() - value.right()) : std::abs(heading.left() - value.left());
            EXPECT_LE(apart, 16) << language << ": heading " << c << " stands " << apart << " px from its values";
        }

        // Tabs: on the page's own surface, the chosen one marked in the brand colour.
        QTabBar *tabs = named<QTabWidget>(QStringLiteral("einvoicingTabs"))->tabBar();
        const QImage bar = test::grabInPlace(tabs);
        // Background covers more of the bar than text does, so the commonest colour is its
        // surface. A ratio of 1 means no contrast with the window colour.
        EXPECT_LT(test::contrastRatio(test::commonestColour(bar), screen->palette().color(QPalette::Window)), 1.05)
            << language << ": the tabs stand on a surface of their own";
        const QImage chosen = bar.copy(tabs->tabRect(tabs->currentIndex()));
        // One pixel close to the brand colour is enough, and both loops stop at it.
        bool marked = false;
        for (int y = 0; y < chosen.height() && !marked; ++y)
            for (int x = 0; x < chosen.width() && !marked; ++x)
                marked = test::contrastRatio(chosen.pixelColor(x, y), AppTheme::kPrimary) < 1.05;
        EXPECT_TRUE(marked) << language << ": the chosen tab is not marked";
    }
}

TEST_F(EInvoicingScreenTest, EachReadFailsOnItsOwn)
{
    // One tab gets an empty list and the other an error, so the two messages are told apart on the
    // same page.
    office.setCollection(TestBackOffice::kEInvoiceSubmissions, {});
    office.setFault(QStringLiteral("/einvoicing/invoices"),
                    BackOfficeFault::withStatus(500, R"({"message":"Exception: ledger offline"})"));
    test::LanguageScope english(QStringLiteral("en"));
    open();
    ASSERT_TRUE(settled());
    // Loads keep the error's whole text.
    EXPECT_EQ(message("einvoicesTab"), QStringLiteral("Loading failed\nException: ledger offline"));
    EXPECT_EQ(message("submissionsTab"), QStringLiteral("No send log"));
    // The failed invoice read must not hold back the banner, which hangs on the status read alone.
    ASSERT_TRUE(test::waitUntil([&] { return screen->bannerShown(); }, test::kSlowMachineMs));

    // The roles are now swapped. Without clearing the faults, the invoice read would fail again.
    office.clearFaults();
    office.setCollection(TestBackOffice::kEInvoices, {});
    office.setFault(QStringLiteral("/einvoicing/submissions"), BackOfficeFault::dropped());
    office.clearRequests();
    open();
    ASSERT_TRUE(settled());
    EXPECT_EQ(message("einvoicesTab"), QStringLiteral("No invoices"));
    // Only the heading is compared, since the text after it depends on how the dropped connection
    // is reported.
    EXPECT_TRUE(message("submissionsTab").startsWith(QStringLiteral("Loading failed\n")));
}

TEST_F(EInvoicingScreenTest, ZatcaStatusesFollowTheProcessWideTexts)
{
    struct Case {
        QJsonValue status;
        QRgb color;
        QString english;
        QString arabic;
    };
    // Known statuses have a text in each language. An unknown one appears as it was sent, empty
    // and null give a dash, and the number 7 reads "7"; all of these are grey.
    const QList<Case> cases{
        {QStringLiteral("cleared"), kSuccessGreen, QStringLiteral("Cleared"), QStringLiteral("مُصفّاة")},
        {QStringLiteral("reported"), kSuccessGreen, QStringLiteral("Reported"), QStringLiteral("مُبلّغة")},
        {QStringLiteral("pending"), kWarningAmber, QStringLiteral("Sending"), QStringLiteral("قيد الإرسال")},
        {QStringLiteral("failed"), kAlertRed, QStringLiteral("Failed"), QStringLiteral("فشلت")},
        {QStringLiteral("rejected"), kSecondaryGrey, QStringLiteral("rejected"), QStringLiteral("rejected")},
        {QString(), kSecondaryGrey, QStringLiteral("—"), QStringLiteral("—")},
        {QJsonValue(), kSecondaryGrey, QStringLiteral("—"), QStringLiteral("—")},
        {7, kSecondaryGrey, QStringLiteral("7"), QStringLiteral("7")}};
    for (const Case &c : cases) {
        {
            // The inner block ends the English scope before the Arabic one starts, so the two
            // never overlap.
            test::LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(EInvoicingScreen::_zatcaStatus(c.status).label, c.english);
            EXPECT_EQ(EInvoicingScreen::_zatcaStatus(c.status).color.rgba(), c.color) << c.english.toStdString();
        }
        test::LanguageScope arabic(QStringLiteral("ar"));
        EXPECT_EQ(EInvoicingScreen::_zatcaStatus(c.status).label, c.arabic);
    }
}

} // namespace
} // namespace tamrik
