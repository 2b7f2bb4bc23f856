/*
 * Drives the selling screen in a real window and checks its tickets, its layout at different
 * widths, its header and its logout question. The fixtures build on PosScreenTest, whose open()
 * loads the catalog and shows the screen; a test then acts through clicks and keys, through the
 * controller or a cart, or by changing what the test back office answers. Much of the screen
 * updates in queued work, so settle() or waitUntil() comes between an action and the check that
 * depends on it. Widgets are found by object name, which makes those names part of what is tested.
 */
#include "screens/cashier/pos_screen_fixture.h"

#include "components/window_overlay.h"
#include "screens/cashier/catalog_pane.h"
#include "screens/cashier/invoice_pane.h"
#include "screens/cashier/pos_header.h"
#include "screens/cashier/status_chip.h"
#include "screens/cashier/ticket_chip.h"
#include "screens/display/customer_display_settings_screen.h"
#include "state/cart_state.h"
#include "support/accessibility.h"
#include "support/contrast.h"
#include "support/review_shot.h"
#include "support/scaled_limits.h"

#include <QDialog>
#include <QPushButton>
#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class PosScreenTickets : public PosScreenTest
{
protected:
    // A tap on the chip's number, beside its close mark.
    void selectChip(int n)
    {
        auto *chip = find<TicketChip>(QStringLiteral("ticketChip_%1").arg(n));
        ASSERT_TRUE(chip);
        clickWidget(chip->findChild<QWidget *>(QStringLiteral("ticketLabel")));
        settle();
    }
    // Lists the visible chips by object name with a star on the current one, for example
    // ticketChip_1 and ticketChip_2* after a new ticket. Sorting makes the result independent of
    // the order in which the window holds its children. The sort is textual, so a tenth chip would
    // come before the second.
    QStringList chipNames() const
    {
        QStringList names;
        for (auto *chip : window->findChildren<TicketChip *>())
            if (chip->isVisible())
                names.append(chip->objectName() + (chip->isCurrent() ? QStringLiteral("*") : QString()));
        names.sort();
        return names;
    }
};

} // namespace

TEST_F(PosScreenTickets, CloseMarksOnlyWithSeveralTicketsAndNewTicketsComeLastAndCurrent)
{
    open();
    EXPECT_EQ(chipNames(), QStringList{QStringLiteral("ticketChip_1*")});
    // Looks for the widget itself and not for its visibility: with a single ticket the close mark
    // must not exist at all, hidden or otherwise.
    EXPECT_FALSE(find(QStringLiteral("ticketClose_1")));

    // Leaves the products tab first; otherwise the check that a new ticket brings it back would
    // pass without any change.
    click(QStringLiteral("tabInvoices"));
    ASSERT_EQ(screen->tab(), PosTab::invoices);
    click(QStringLiteral("newTicket"));
    EXPECT_EQ(chipNames(), (QStringList{QStringLiteral("ticketChip_1"), QStringLiteral("ticketChip_2*")}));
    EXPECT_TRUE(shown(QStringLiteral("ticketClose_1")));
    EXPECT_TRUE(shown(QStringLiteral("ticketClose_2")));
    EXPECT_EQ(screen->tab(), PosTab::products) << "a new ticket brings the products back";

    // Selecting a ticket leaves the tab alone.
    click(QStringLiteral("tabInvoices"));
    selectChip(1);
    EXPECT_EQ(screen->currentIndex(), 0);
    EXPECT_EQ(screen->tab(), PosTab::invoices);
}

// A screen reader reads the close mark by what it does, in the screen's language.
TEST_F(PosScreenTickets, EachCloseMarkIsNamedForItsTicket)
{
    open();
    click(QStringLiteral("newTicket"));
    EXPECT_EQ(find(QStringLiteral("ticketClose_1"))->accessibleName(), QStringLiteral("إغلاق الفاتورة #1"));
    EXPECT_EQ(find(QStringLiteral("ticketClose_2"))->accessibleName(), QStringLiteral("إغلاق الفاتورة #2"));
    // The chips are already built, so this also shows that a change of language renames existing
    // close marks.
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(find(QStringLiteral("ticketClose_2"))->accessibleName(), QStringLiteral("Close invoice #2"));
    EXPECT_EQ(find(QStringLiteral("ticketClose_2"))->toolTip(), QStringLiteral("Close invoice #2"));
}

TEST_F(PosScreenTickets, ClosingFollowsTheIndexRules)
{
    // With #2 of three current, closing #1 shifts the rest down, so the same ticket becomes #1.
    // Closing #3 touches nothing before it, so #2 stays #2. Closing #2 itself lets the old #3
    // slide into its place and become current.
    struct Case {
        int close;        // 1-based, as shown
        int currentAfter; // 1-based
        int sameTicketAs; // which of the original tickets (1-based) is current afterwards
    };
    // Three tickets with #2 current.
    const QList<Case> cases{{1, 1, 2}, {3, 2, 2}, {2, 2, 3}};
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.close);
        // The cases share one screen, so each begins by closing tickets until one is left; two new
        // ones then make three again.
        while (screen->ticketCount() > 1)
            screen->_closeTicket(0);
        click(QStringLiteral("newTicket"));
        click(QStringLiteral("newTicket"));
        ASSERT_EQ(screen->ticketCount(), 3);
        // The carts are remembered by address, which tells whether the same ticket stayed current
        // even though its number changed. One of them is closed below, and its pointer is not
        // followed afterwards.
        QList<CartState *> original{screen->ticket(0), screen->ticket(1), screen->ticket(2)};
        selectChip(2);
        ASSERT_EQ(screen->currentIndex(), 1);
        click(QStringLiteral("ticketClose_%1").arg(c.close));
        EXPECT_EQ(screen->ticketCount(), 2);
        EXPECT_EQ(screen->currentIndex() + 1, c.currentAfter);
        EXPECT_EQ(screen->currentCart(), original.at(c.sameTicketAs - 1));
        EXPECT_TRUE(find<TicketChip>(QStringLiteral("ticketChip_%1").arg(c.currentAfter))->isCurrent());
        EXPECT_EQ(screen->invoicePane()->cart(), screen->currentCart()) << "the pane follows the current ticket";
    }

    // The last ticket, current, closed: the one before it takes over; the last one left is replaced.
    selectChip(2);
    // Remembered to show first that this ticket takes over, and later that another cart has
    // replaced it.
    CartState *first = screen->ticket(0);
    click(QStringLiteral("ticketClose_2"));
    EXPECT_EQ(screen->currentCart(), first);
    // Gives the last ticket a line, so that an empty cart afterwards can only come from the
    // closing.
    screen->currentCart()->addManual(QStringLiteral("x"), 1);
    // Called directly, because a single ticket has no close mark to click.
    screen->_closeTicket(0);
    settle();
    ASSERT_EQ(screen->ticketCount(), 1);
    EXPECT_TRUE(screen->currentCart()->isEmpty());
    EXPECT_NE(screen->currentCart(), first);
}

// Category and query are set while the first ticket is current. Opening a second ticket and going
// back gives both switches a chance to reset them, and neither may.
TEST_F(PosScreenTickets, CategoryQueryAndTabBelongToTheScreenNotToATicket)
{
    open();
    click(QStringLiteral("categoryChip_cat-drinks"));
    auto *search = find<QLineEdit>(QStringLiteral("productSearch"));
    search->setText(QStringLiteral("قهوة"));
    click(QStringLiteral("newTicket"));
    selectChip(1);
    EXPECT_EQ(screen->catalog()->selectedCategory(), QStringLiteral("cat-drinks"));
    EXPECT_EQ(search->text(), QStringLiteral("قهوة"));
}

namespace {

// Adds nothing to the base fixture; it only gives the layout tests a suite of their own.
class PosScreenLayout : public PosScreenTest
{
};

} // namespace

TEST_F(PosScreenLayout, WideFrom900PixelsWithThePaneFirstInReadingOrder)
{
    for (const QString &lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        // Only the first pass, in Arabic, loads the catalog; the controller keeps it for the
        // English window.
        open({900, 700}, lang, lang == QLatin1String("ar"));
        InvoicePane *pane = screen->invoicePane();
        QWidget *catalog = screen->catalog();
        ASSERT_TRUE(pane->isVisible());
        EXPECT_EQ(pane->width(), kInvoicePaneWidth);
        EXPECT_FALSE(shown(QStringLiteral("cartFab")));
        // Both positions are mapped into the window, since x values relative to different parents
        // could not be compared.
        const int paneX = pane->mapTo(window.get(), QPoint()).x();
        const int catalogX = catalog->mapTo(window.get(), QPoint()).x();
        if (lang == QLatin1String("ar"))
            EXPECT_GT(paneX, catalogX) << "Arabic: the pane is on the right";
        else
            EXPECT_LT(paneX, catalogX) << "English: the pane is on the left";
        // The old screen has to go before the next open(), which replaces the language controller
        // that the screen points to.
        window.reset();
    }
}

TEST_F(PosScreenLayout, NarrowShowsTheCartButtonWhoseSheetHoldsThePane)
{
    // One pixel below the 900 at which the pane stands beside the catalog.
    open({899, 700});
    EXPECT_FALSE(screen->invoicePane()->isVisible());
    ASSERT_TRUE(shown(QStringLiteral("cartFab")));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("cartFab"))->text(), QStringLiteral("الفاتورة (0)"));
    // The product goes straight into the cart, so the count on the button has to follow the cart's
    // own change and not a tap on a product card.
    screen->currentCart()->add(product(QStringLiteral("prd-003")));
    settle();
    EXPECT_EQ(find<QPushButton>(QStringLiteral("cartFab"))->text(), QStringLiteral("الفاتورة (1)"));

    click(QStringLiteral("cartFab"));
    QWidget *sheet = find(QStringLiteral("cartSheet"));
    ASSERT_TRUE(sheet && sheet->isVisible());
    auto *pane = sheet->findChild<InvoicePane *>();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->cart(), screen->currentCart());
    // 92 percent of the 700-pixel window is 644; two pixels of rounding are allowed either way.
    EXPECT_NEAR(sheet->height(), 700 * 0.92, 2);
    EXPECT_EQ(sheet->mapTo(window.get(), QPoint(0, sheet->height())).y(), 700) << "it sits on the bottom edge";
    // The row of the line added before the sheet was opened: the pane in the sheet shows what the
    // ticket already holds.
    EXPECT_TRUE(pane->findChild<QWidget *>(QStringLiteral("lineRow_l0")));

    // Wide again: the pane is back and the button gone.
    window->resize(1000, 700);
    settle();
    EXPECT_TRUE(screen->invoicePane()->isVisible());
    EXPECT_FALSE(shown(QStringLiteral("cartFab")));
}

TEST_F(PosScreenLayout, BeforeTheCatalogASpinnerOrTheErrorViewWithRetryAndNoHeader)
{
    // The fault is in place before anything is loaded, and open() is told not to load, so the test
    // can look at the spinner first and start the failing load itself.
    office.setFault(QStringLiteral("/products"), BackOfficeFault::withStatus(500));
    open({1280, 720}, QStringLiteral("en"), false);
    EXPECT_FALSE(shown(QStringLiteral("posHeader")));
    EXPECT_FALSE(shown(QStringLiteral("errorView")));
    EXPECT_TRUE(shown(QStringLiteral("spinner")));

    // The load ends with the error stored in the controller and not with a failed wait; the screen
    // has to pick it up from there.
    await(pos->init());
    settle();
    ASSERT_FALSE(pos->catalogLoaded());
    ASSERT_TRUE(pos->loadError());
    EXPECT_TRUE(shown(QStringLiteral("errorView")));
    EXPECT_FALSE(shown(QStringLiteral("posHeader")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("errorText"))->text(), *pos->loadError());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("retryButton"))->text(), QStringLiteral("Retry"));

    // The fault is lifted before the tap, so the retry is the first load that can succeed.
    office.clearFaults();
    click(QStringLiteral("retryButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("posHeader")); }, kSlowMachineMs));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("productGrid")));
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("productSearch")))
        << "the catalog's first show focuses the search";
}

TEST_F(PosScreenLayout, BesideTheSpinnerHowManyProductsWereReadOfHowManyAsPagesArrive)
{
    office.addBulkProducts(450); // 461 with the demo's own, in five pages
    struct Case {
        QString language;
        QString title;
        QStringList counts;
    };
    const QList<Case> cases{
        {QStringLiteral("en"),
         QStringLiteral("Loading products"),
         {QStringLiteral("100 of 461"), QStringLiteral("200 of 461"), QStringLiteral("300 of 461"),
          QStringLiteral("400 of 461"), QStringLiteral("461 of 461")}},
        {QStringLiteral("ar"),
         QStringLiteral("جارٍ تحميل المنتجات"),
         {QStringLiteral("100 من 461"), QStringLiteral("200 من 461"), QStringLiteral("300 من 461"),
          QStringLiteral("400 من 461"), QStringLiteral("461 من 461")}},
    };
    for (const Case &c : cases) {
        // The second pass needs a controller without a catalog. The window goes first because its
        // screen points to the old controller, and the backup copy is removed with the file so
        // that neither can supply the products.
        if (window) { // a first sign-in again: nothing held, nothing cached
            window.reset();
            for (const QString &name : {QStringLiteral("catalog.json"), QStringLiteral("catalog.json.bak")})
                QFile::remove(filePath(name));
            makeController();
        }
        open({1280, 720}, c.language, false);
        auto *label = find<QLabel>(QStringLiteral("loadingProgress"));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), c.title) << "before the first page";

        QStringList shownTexts;
        // Reads the label within the progress notification itself, so short-lived texts are caught
        // too. Qt calls slots in the order of their connection, and this one is added after the
        // screen was built. With the window as context, the connection ends before the next pass,
        // when these local variables are gone.
        QObject::connect(&pos->catalogProgress(), &ChangeNotifier::changed, window.get(), [&] {
            if (!label->isVisible())
                return;
            shownTexts.append(label->text());
            // Keeps a single picture for each language, at the second text.
            if (shownTexts.size() == 2)
                keepForReview(label, QStringLiteral("pos_loading_progress_") + c.language);
        });
        await(pos->init());
        settle();
        QStringList expected;
        for (const QString &count : c.counts)
            expected.append(c.title + QLatin1Char('\n') + count);
        // Joined into one string, the whole sequence is compared at once: a text that is missing,
        // repeated or out of order fails, and the message shows both sequences in full.
        EXPECT_EQ(shownTexts.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        EXPECT_TRUE(shown(QStringLiteral("productGrid")));
    }
}

namespace {

// A shop's server that serves one request at a time, taking the waiting ones in no order, as threads that
// wait for one lock do; the program's own limits, a second of them this long.
constexpr std::chrono::milliseconds kSerialSecond(20);

class PosScreenAtASerialOffice : public PosScreenTest
{
protected:
    // Set in the constructor, which runs before SetUp, so the short limits already hold when the
    // fixture is set up.
    PosScreenAtASerialOffice() { apiTimeouts = scaledLimits(kSerialSecond); }
};

} // namespace

TEST_F(PosScreenAtASerialOffice, TheFirstSignInCountsThePagesAsTheyComeAndEndsWithTheWholeCatalog)
{
    using namespace std::chrono_literals;
    office.addBulkProducts(1950); // 1961 with the demo's own, in twenty pages
    const QJsonArray all = office.collection(TestBackOffice::kProducts);
    const qsizetype products = all.size();
    // Progress counts every product the office holds, but the controller's list is expected to
    // keep only the active ones, so the two totals are worked out separately.
    const auto active = std::count_if(all.begin(), all.end(), [](const QJsonValue &p) {
        return p.toObject().value(QStringLiteral("isActive")).toBool();
    });
    // Two seeds give the office two sequences of random picks; the trace names the seed of a
    // failing pass.
    for (const quint32 seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        if (window) { // a first sign-in again: nothing held, nothing cached
            window.reset();
            for (const QString &name : {QStringLiteral("catalog.json"), QStringLiteral("catalog.json.bak")})
                QFile::remove(filePath(name));
            makeController();
        }
        office.setSerial(scaledTime(kSerialSecond, 3500ms), TestBackOffice::Connections::keptAlive,
                         {TestBackOffice::Picking::atRandom, seed});
        open({1280, 720}, QStringLiteral("en"), false);
        auto *label = find<QLabel>(QStringLiteral("loadingProgress"));
        ASSERT_TRUE(label);
        QStringList shownTexts;
        // Only texts that are really on view are collected; a notification that comes while the
        // label is hidden adds nothing.
        QObject::connect(&pos->catalogProgress(), &ChangeNotifier::changed, window.get(), [&] {
            if (label->isVisible())
                shownTexts.append(label->text());
        });
        await(pos->init());
        settle();
        const QLocale english(QLocale::English);
        QStringList expected;
        // For 1961 products the loop runs from 100 to 2000, twenty texts for twenty pages. The
        // last value is cut to the total and reads "1,961 of 1,961", with the separator of the
        // English locale. The bound of one page beyond the total keeps that last, partly filled
        // page in.
        for (qsizetype read = 100; read < products + 100; read += 100)
            expected.append(QStringLiteral("Loading products\n%1 of %2")
                                .arg(english.toString(std::min(read, products)), english.toString(products)));
        EXPECT_EQ(shownTexts.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        EXPECT_FALSE(pos->loadError());
        EXPECT_EQ(pos->products().size(), active) << "every active product";
        EXPECT_TRUE(shown(QStringLiteral("productGrid")));
    }
}

TEST_F(PosScreenLayout, EveryTicketTakesTheCompanysTaxAfterTheFrame)
{
    // JSON objects are copied by value, so the changed company has to be put back into the
    // settings, and the settings back into the office, before a change counts.
    QJsonObject settings = office.settings();
    QJsonObject company = settings.value(QStringLiteral("company")).toObject();
    company.insert(QStringLiteral("taxEnabled"), false);
    company.insert(QStringLiteral("taxInclusivePricing"), true);
    settings.insert(QStringLiteral("company"), company);
    office.setSettings(settings);
    open();
    // With tax disabled, the rate is 0 and prices do not count as inclusive, although the
    // company's flag for inclusive pricing is set.
    EXPECT_EQ(screen->currentCart()->taxRate(), 0);
    EXPECT_FALSE(screen->currentCart()->taxInclusive());
    click(QStringLiteral("newTicket"));
    EXPECT_EQ(screen->currentCart()->taxRate(), 0);
    EXPECT_FALSE(screen->currentCart()->taxInclusive());
    // The cap follows the controller's stock on every ticket.
    EXPECT_TRUE(bool(screen->currentCart()->sellableCap()));

    // The inclusive flag is still set from before. Enabling tax is what makes it count, together
    // with the rate of 5.
    company.insert(QStringLiteral("taxEnabled"), true);
    company.insert(QStringLiteral("defaultTaxRate"), 5);
    settings.insert(QStringLiteral("company"), company);
    office.setSettings(settings);
    await(pos->refresh());
    // The refresh brings the new settings to the controller, and the ticket takes them over in
    // queued work, so reading at once could still show the old rate.
    settle();
    EXPECT_EQ(screen->currentCart()->taxRate(), 5);
    EXPECT_TRUE(screen->currentCart()->taxInclusive());
}

namespace {

class PosScreenHeader : public PosScreenTest
{
};

} // namespace

// Tests the choice of look without a window. Online with an empty queue there is no chip; online
// with 2 waiting it is orange, shows 2 and syncs on a tap. Offline it is amber: with nothing
// waiting it has no number and no action, with 3 waiting it shows 3 and syncs.
TEST(SyncChipLook, FollowsTheConnectionAndTheQueue)
{
    struct Case {
        bool online;
        int pending;
        bool shown;
        QRgb color;
        std::optional<int> count;
        bool syncs;
    };
    const QList<Case> cases{{true, 0, false, 0, {}, false},
                            {true, 2, true, 0xFFF97316, 2, true},
                            {false, 0, true, 0xFFD97706, {}, false},
                            {false, 3, true, 0xFFD97706, 3, true}};
    for (const Case &c : cases) {
        const SyncChipLook look = syncChipLook(c.online, c.pending);
        EXPECT_EQ(look.shown, c.shown);
        // A hidden chip has no look to compare, so the colour, count and action in that row are
        // mere fillers.
        if (!c.shown)
            continue;
        EXPECT_EQ(look.color, c.color);
        EXPECT_EQ(look.count, c.count);
        EXPECT_EQ(look.syncsOnTap, c.syncs);
        // The icon depends on the connection alone, not on the length of the queue.
        EXPECT_EQ(look.icon, c.online ? AppIcon::CloudSync : AppIcon::CloudOff);
    }
    EXPECT_EQ(syncChipLook(false, 0).tooltipEnglish,
              QStringLiteral("Offline — selling still works; invoices sync when the connection returns"));
    EXPECT_EQ(syncChipLook(true, 1).tooltipArabic,
              QStringLiteral("فواتير معلّقة بانتظار المزامنة — اضغط للمزامنة الآن"));
}

TEST_F(PosScreenHeader, OfflineWithAnEmptyQueueIsAnAmberChipThatDoesNothing)
{
    open();
    EXPECT_FALSE(shown(QStringLiteral("syncChip")));
    EXPECT_FALSE(shown(QStringLiteral("failedChip")));
    watcher.change({QStringLiteral("none")});
    // The controller learns of the lost connection some time after the watcher reports it, so the
    // test waits for its state before looking at the chip.
    ASSERT_TRUE(waitUntil([&] { return !pos->online(); }, kSlowMachineMs));
    settle();
    auto *chip = find<StatusChip>(QStringLiteral("syncChip"));
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->color(), QColor(0xFFD97706));
    EXPECT_TRUE(chip->text().isEmpty());
    // Forgets the requests made at the start, so that a sync found below could only come from the
    // tap.
    office.clearRequests();
    click(QStringLiteral("syncChip"));
    // Gives an unwanted request time to reach the office; checking at once would prove nothing.
    spinFor(50);
    EXPECT_TRUE(office.requests("POST", QStringLiteral("/sales/sync")).isEmpty());
}

TEST_F(PosScreenHeader, QueuedSalesShowTheirNumberAndATapSyncsThem)
{
    enqueueAll({queued(QStringLiteral("q1")), queued(QStringLiteral("q2"))});
    // Set before open(), because the start tries to send the queue as well; the 503 keeps both
    // sales waiting.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
    open();
    auto *chip = find<StatusChip>(QStringLiteral("syncChip"));
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), QStringLiteral("2"));
    EXPECT_EQ(chip->color(), QColor(0xFFF97316));
    EXPECT_EQ(chip->toolTip(), QStringLiteral("فواتير معلّقة بانتظار المزامنة — اضغط للمزامنة الآن"));
    office.clearFaults();
    click(QStringLiteral("syncChip"));
    ASSERT_TRUE(waitUntil([&] { return pos->pendingCount() == 0; }, kSlowMachineMs));
    settle();
    EXPECT_FALSE(chip->isVisible());
}

TEST_F(PosScreenHeader, TooltipsCustomerPillAndShiftButton)
{
    open({1280, 720}, QStringLiteral("en"));
    struct Tip {
        const char *name;
        const char *tooltip;
    };
    for (const Tip &tip : {Tip{"newTicket", "New invoice"}, Tip{"menuButton", "Menu"}, Tip{"shiftsButton", "Shifts"},
                           Tip{"salesButton", "Sales"}, Tip{"printerSettingsButton", "Printer settings"},
                           Tip{"logoutButton", "Log out"}})
        EXPECT_EQ(find(QLatin1String(tip.name))->toolTip(), QString::fromUtf8(tip.tooltip)) << tip.name;
    // This tooltip is expected in Arabic on the English screen too, and again after the switch
    // below.
    EXPECT_EQ(find(QStringLiteral("customerDisplayButton"))->toolTip(), QStringLiteral("شاشة العميل"));

    auto *pill = find<QPushButton>(QStringLiteral("tabCustomer"));
    EXPECT_EQ(pill->text(), QStringLiteral("Customer"));
    Customer customer;
    customer.id = QStringLiteral("c1");
    customer.name = QStringLiteral("Abdulrahman Al-"); // 15 characters
    screen->currentCart()->setCustomer(customer);
    settle();
    // The first twelve characters are "Abdulrahman" and the space after it; "Al-" is cut off and
    // the ellipsis follows the space. Direction marks are removed before comparing, as they are
    // invisible in a failure message.
    EXPECT_EQ(test::withoutBidiMarks(pill->text()), QStringLiteral("Customer · Abdulrahman …"));

    auto *shift = find<QPushButton>(QStringLiteral("shiftButton"));
    // The expected text is taken from the controller's shift, so the check holds whether or not a
    // shift is open at the start.
    const bool shiftOpen = pos->shift() && pos->shift()->isOpen();
    EXPECT_EQ(shift->text(), shiftOpen ? QStringLiteral("Close shift") : QStringLiteral("Open shift"));

    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(find(QStringLiteral("menuButton"))->toolTip(), QStringLiteral("القائمة"));
    EXPECT_EQ(test::withoutBidiMarks(pill->text()), QStringLiteral("العميل · Abdulrahman …"));
    EXPECT_EQ(find(QStringLiteral("customerDisplayButton"))->toolTip(), QStringLiteral("شاشة العميل"));
}

// Twelve characters pass unchanged. The thirteenth is replaced by the ellipsis, so a name of 13
// still comes out 13 characters long. An empty text stays empty.
TEST(ShortText, CutsAfterTwelveCharacters)
{
    EXPECT_EQ(shortText(QStringLiteral("123456789012")), QStringLiteral("123456789012"));
    EXPECT_EQ(shortText(QStringLiteral("1234567890123")), QStringLiteral("123456789012…"));
    EXPECT_EQ(shortText(QString()), QString());
}

namespace {

// Adds access to the dialog on top, which the logout tests wait for and answer.
class PosScreenLogout : public PosScreenTest
{
protected:
    QDialog *dialog() const
    {
        const QList<QDialog *> open = WindowOverlay::of(window.get())->openDialogs();
        return open.isEmpty() ? nullptr : open.last();
    }
    // Waits for any dialog and does not check which; the tests identify it by the widgets they
    // then look for.
    void waitForDialog()
    {
        ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, kSlowMachineMs));
    }
};

} // namespace

TEST_F(PosScreenLogout, ASyncThatSendsEverythingLeavesThePlainQuestionAndConfirmSignsOut)
{
    signIn();
    enqueueAll({queued(QStringLiteral("q1"))});
    BackOfficeFault once = BackOfficeFault::withStatus(503);
    once.times = 1; // the start's flush fails, the one before signing out goes through
    office.setFault(QStringLiteral("/sales/sync"), once);
    open({1280, 720}, QStringLiteral("en"));
    // Proves that the start used up the single fault and left the sale queued. Otherwise the sync
    // before the question would have nothing to send.
    ASSERT_EQ(pos->pendingCount(), 1);
    office.clearRequests();
    click(QStringLiteral("logoutButton"));
    waitForDialog();
    EXPECT_FALSE(office.requests("POST", QStringLiteral("/sales/sync")).isEmpty()) << "it syncs first";
    EXPECT_EQ(find<QLabel>(QStringLiteral("logoutText"))->text(),
              QStringLiteral("Do you want to log out of the cashier account?"));
    auto *confirm = find<QPushButton>(QStringLiteral("logoutConfirm"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Log out"));
    EXPECT_EQ(confirm->property("color").value<QColor>(), QColor(0xFFDC2626));
    clickWidget(confirm);
    // Signing out finishes after the click has returned, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !auth->isLoggedIn(); }, kSlowMachineMs));
}

TEST_F(PosScreenLogout, SalesStillQueuedAfterTheSyncAreCountedAndCancelKeepsTheCashier)
{
    signIn();
    enqueueAll({queued(QStringLiteral("q1")), queued(QStringLiteral("q2")), queued(QStringLiteral("q3"))});
    // This fault has no limit on its uses, so both the flush at the start and the one before the
    // question fail, and all three sales stay queued.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
    open();
    click(QStringLiteral("logoutButton"));
    waitForDialog();
    EXPECT_TRUE(find<QLabel>(QStringLiteral("logoutText"))->text().startsWith(QStringLiteral("لديك 3 فاتورة")));
    auto *confirm = find<QPushButton>(QStringLiteral("logoutConfirm"));
    EXPECT_EQ(confirm->text(), QStringLiteral("خروج رغم وجود فواتير معلّقة"));
    // Amber here, where the plain question has a red button.
    EXPECT_EQ(confirm->property("color").value<QColor>(), QColor(0xFFD97706));
    click(QStringLiteral("logoutCancel"));
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }, kSlowMachineMs));
    // The dialog has already closed; the pause lets a sign-out that wrongly followed it show
    // itself.
    spinFor(50);
    EXPECT_TRUE(auth->isLoggedIn());

    // A tap beside the dialog is no yes either.
    click(QStringLiteral("logoutButton"));
    waitForDialog();
    clickWindowAt(window.get(), QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }, kSlowMachineMs));
    spinFor(50);
    EXPECT_TRUE(auth->isLoggedIn());
}

#include "screens/backoffice/failed_sales_screen.h"
#include "screens/backoffice/sales_screen.h"
#include "screens/backoffice/shifts_screen.h"
#include "screens/printing/printer_settings_screen.h"

TEST_F(PosScreenHeader, TheDisplayButtonOpensTheDisplaySettingsOnTheScreensController)
{
    open();
    click(QStringLiteral("customerDisplayButton"));
    // The cast gives null for a page of another class, so the next line checks both that a page
    // opened and that it is the right one.
    auto *page = qobject_cast<CustomerDisplaySettingsScreen *>(stack->top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->settings(), display.settings());
    stack->pop(page);
    settle();
    EXPECT_EQ(stack->top(), screen);
}

TEST_F(PosScreenHeader, ThePrinterButtonOpensThePrinterSettingsAboveTheScreen)
{
    open();
    click(QStringLiteral("printerSettingsButton"));
    auto *page = qobject_cast<PrinterSettingsScreen *>(stack->top());
    ASSERT_TRUE(page);
    // The page starts from the settings of the printer manager that was handed to the screen.
    EXPECT_EQ(page->workingSettings(), printers.settings());
    stack->pop(page);
    settle();
    EXPECT_EQ(stack->top(), screen);
}

TEST_F(PosScreenHeader, SalesAndShiftsOpenTheirPagesAboveTheScreen)
{
    open();
    click(QStringLiteral("salesButton"));
    ASSERT_TRUE(qobject_cast<SalesScreen *>(stack->top()));
    // The page covers the header, so it has to go before the next button can be clicked.
    stack->pop(stack->top());
    settle();
    click(QStringLiteral("shiftsButton"));
    ASSERT_TRUE(qobject_cast<ShiftsScreen *>(stack->top()));
}

TEST_F(PosScreenHeader, FailedSalesShowARedChipThatOpensTheirPage)
{
    // Stored before open(), so the chip has to show sales that failed before this start.
    await(store.addFailed(queued(QStringLiteral("f1"))));
    await(store.addFailed(queued(QStringLiteral("f2"))));
    open();
    auto *chip = find<StatusChip>(QStringLiteral("failedChip"));
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), QStringLiteral("2"));
    EXPECT_EQ(chip->color(), QColor(0xFFDC2626));
    // The failed chip has no tooltip, unlike the one for queued sales.
    EXPECT_TRUE(chip->toolTip().isEmpty());
    click(QStringLiteral("failedChip"));
    ASSERT_TRUE(qobject_cast<FailedSalesScreen *>(stack->top()));
}

TEST_F(PosScreenTickets, TheCustomerDisplayFollowsTheCurrentTicket)
{
    open();
    EXPECT_EQ(display.cart(), screen->currentCart());
    ASSERT_TRUE(display.company());
    // Compared by name and not by address, so the display may hold its own copy of the company.
    EXPECT_EQ(display.company()->name, pos->company()->name);
    click(QStringLiteral("newTicket"));
    EXPECT_EQ(display.cart(), screen->currentCart());
    selectChip(1);
    EXPECT_EQ(display.cart(), screen->ticket(0));
}

TEST_F(PosScreenLayout, EveryStartChecksForAnUpdateAfterTheFirstFrame)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return !office.requests("GET", QStringLiteral("/downloads/latest.json")).isEmpty(); },
                          kSlowMachineMs));
    settle();
    // Counted only after the first request has arrived and queued work has run, so that a second
    // check soon after it would be seen.
    EXPECT_EQ(office.requests("GET", QStringLiteral("/downloads/latest.json")).size(), 1);
}

#include "screens/cashier/home_screen.h"

TEST_F(PosScreenHeader, MenuOpensTheModuleHubAboveTheScreen)
{
    signIn();
    open();
    click(QStringLiteral("menuButton"));
    EXPECT_TRUE(qobject_cast<HomeScreen *>(stack->top()));
}

#include "screens/cashier/customer_tab.h"

TEST_F(PosScreenHeader, TheInvoicesPillLoadsTodaysInvoicesOnEveryTap)
{
    open();
    office.clearRequests();
    // Counts the reads of the sales list since the requests were cleared, so the first tap has to
    // bring it to 1.
    auto loads = [&] { return office.requests("GET", QStringLiteral("/sales")).size(); };
    click(QStringLiteral("tabInvoices"));
    ASSERT_TRUE(waitUntil([&] { return loads() == 1; }, kSlowMachineMs));
    // The tab is already showing, so this tap changes no tab and still has to load again.
    click(QStringLiteral("tabInvoices"));
    ASSERT_TRUE(waitUntil([&] { return loads() == 2; }, kSlowMachineMs));
    EXPECT_EQ(screen->tab(), PosTab::invoices);
    click(QStringLiteral("newTicket"));
    settle();
    EXPECT_EQ(loads(), 2) << "only the pill reloads";
}

TEST_F(PosScreenHeader, AttachingACustomerReturnsToTheProductsAndNamesThemInThePill)
{
    open();
    click(QStringLiteral("tabCustomer"));
    ASSERT_EQ(screen->tab(), PosTab::customer);
    EXPECT_EQ(screen->customerTab()->cart(), screen->currentCart());
    // Attaches through the tab's own method instead of a click in its list, which keeps the test
    // on what the screen does afterwards.
    screen->customerTab()->attach(pos->customers().first());
    settle();
    EXPECT_EQ(screen->tab(), PosTab::products);
    EXPECT_EQ(test::withoutBidiMarks(find<QPushButton>(QStringLiteral("tabCustomer"))->text()),
              QStringLiteral("العميل · ") + shortText(pos->customers().first().name));
    click(QStringLiteral("newTicket"));
    // The new ticket has no customer: the tab moves to its cart, and the pill goes back to its
    // bare title.
    EXPECT_EQ(screen->customerTab()->cart(), screen->currentCart());
    EXPECT_EQ(test::withoutBidiMarks(find<QPushButton>(QStringLiteral("tabCustomer"))->text()),
              QStringLiteral("العميل"));
}

TEST_F(PosScreenHeader, TheShiftButtonOpensTheDialogThatFitsTheShift)
{
    open();
    ASSERT_FALSE(pos->shift() && pos->shift()->isOpen());
    auto *overlay = WindowOverlay::of(window.get());
    click(QStringLiteral("shiftButton"));
    ASSERT_TRUE(waitUntil([&] { return !overlay->openDialogs().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(overlay->openDialogs().last()->objectName(), QStringLiteral("openShiftDialog"));
    // Rejecting closes the dialog without opening a shift, so the one opened below is the first.
    overlay->openDialogs().last()->reject();
    ASSERT_TRUE(waitUntil([&] { return overlay->openDialogs().isEmpty(); }, kSlowMachineMs));

    // An empty result means that the shift was opened; the header needs the settling to follow
    // before its button is used again.
    ASSERT_EQ(await(pos->openShift(50)), std::nullopt);
    settle();
    click(QStringLiteral("shiftButton"));
    ASSERT_TRUE(waitUntil([&] { return !overlay->openDialogs().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(overlay->openDialogs().last()->objectName(), QStringLiteral("closeShiftDialog"));
}

TEST_F(PosScreenTickets, TheScreenGoingEndsTheDisplaysPaidMoment)
{
    open();
    display.showPaid(QStringLiteral("INV-1"), std::nullopt, 11.5);
    ASSERT_EQ(display.phase(), DisplayPhase::paid);
    // The display controller belongs to the fixture and outlives the window, so without the
    // screen's own clean-up it would stay in the paid phase.
    window.reset();
    EXPECT_NE(display.phase(), DisplayPhase::paid);
}

TEST_F(PosScreenLogout, TheQuestionGoesWithTheScreenThatAskedIt)
{
    signIn();
    open();
    click(QStringLiteral("logoutButton"));
    waitForDialog();
    // The window stays alive when the stack is deleted, so its overlay can still be asked whether
    // the question has gone.
    QWidget *root = window.get();
    // A forced sign-out takes the screen away while the question is open.
    delete stack;
    // Both members now point to deleted widgets; clearing them keeps later code from following
    // them.
    stack = nullptr;
    screen = nullptr;
    settle();
    ASSERT_TRUE(waitUntil([&] { return WindowOverlay::of(root)->openDialogs().isEmpty(); }, kSlowMachineMs));
    spinFor(50);
    EXPECT_TRUE(auth->isLoggedIn()) << "nothing signs out afterwards";
}

TEST_F(PosScreenLayout, TheCartSheetClosesWithItsTicket)
{
    open({899, 700});
    click(QStringLiteral("newTicket"));
    click(QStringLiteral("cartFab"));
    auto *overlay = WindowOverlay::of(window.get());
    ASSERT_EQ(overlay->openDialogs().size(), 1);
    // Index 1 is the new, current ticket, whose cart the sheet is showing.
    screen->_closeTicket(1);
    settle();
    EXPECT_TRUE(waitUntil([&] { return overlay->openDialogs().isEmpty(); }, kSlowMachineMs));
}

// The text buttons of the cart, the customer card and today's invoices, as the program's theme draws them.
TEST_F(PosScreenHeader, TextButtonsReadOnTheSurfaceTheyStandOn)
{
    const ThemeScope theme;
    // Stamped with the present time, so that the record counts among today's invoices.
    office.addRecord(TestBackOffice::kSales,
                     {{QStringLiteral("id"), QStringLiteral("today-1")},
                      {QStringLiteral("invoiceNumber"), QStringLiteral("INV-1")},
                      {QStringLiteral("totalAmount"), 10},
                      {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
    open();
    screen->currentCart()->add(pos->products().first());
    screen->currentCart()->setCustomer(pos->customers().first());
    settle();
    // Checks three things on the button as drawn: ink and background contrast by at least 3 to 1;
    // the ink is as light as the expected colour, where 1.0 would be equal and 1.1 is the limit;
    // and the background's luminance is above 0.8 on a scale from 0 to 1.
    auto expectReadable = [&](const QString &name, const QColor &text) {
        auto *button = find<QPushButton>(name);
        ASSERT_TRUE(button && button->isVisible()) << name.toStdString();
        const DrawnColours drawn = drawnColours(button);
        EXPECT_GE(drawn.contrast, 3.0) << name.toStdString();
        EXPECT_LT(contrastRatio(drawn.ink, text), 1.1) << name.toStdString();
        EXPECT_GT(relativeLuminance(drawn.background), 0.8) << name.toStdString() << " stands on a light surface";
    };
    expectReadable(QStringLiteral("invoiceClear"), AppTheme::kError);

    click(QStringLiteral("tabCustomer"));
    expectReadable(QStringLiteral("removeCustomer"), AppTheme::kError);

    click(QStringLiteral("tabInvoices"));
    // The list is loaded from the office after the tap, so the button has to be awaited before it
    // can be measured.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("invoiceView_today-1")); }, kSlowMachineMs));
    settle();
    expectReadable(QStringLiteral("invoiceView_today-1"), AppTheme::kTextButtonText);
}

// Screen readers and driving tools find every control by name: icon-only buttons by their tooltip, the
// cart line's fields by what they hold.
TEST_F(PosScreenHeader, EveryControlOfTheScreenHasAnAccessibleName)
{
    open({1280, 720}, QStringLiteral("en"));
    screen->currentCart()->add(pos->products().first());
    find<QLineEdit>(QStringLiteral("productSearch"))->setText(QStringLiteral("zzz")); // shows its clear mark
    settle();
    // An empty result means that no control is without a name; comparing with an empty text makes
    // a failure print what was found.
    EXPECT_EQ(unnamedControls(window.get()), "");
    EXPECT_EQ(accessibleName(find(QStringLiteral("menuButton"))), QStringLiteral("Menu"));
    click(QStringLiteral("tabCustomer"));
    find<QLineEdit>(QStringLiteral("customerSearch"))->setText(QStringLiteral("zzz"));
    settle();
    EXPECT_EQ(unnamedControls(window.get()), "");
    // The names are checked again after the change, since a name could be lost or left behind when
    // the texts are replaced.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(accessibleName(find(QStringLiteral("menuButton"))), QStringLiteral("القائمة"));
    EXPECT_EQ(unnamedControls(window.get()), "");
}

// Without a mouse: Tab reaches the ticket chips, Space on one makes it current, and the scanner's field has the
// focus again.
TEST_F(PosScreenTickets, TabReachesAChipAndSpaceMakesItsTicketCurrent)
{
    open();
    click(QStringLiteral("newTicket"));
    ASSERT_EQ(screen->currentIndex(), 1);
    auto *first = find(QStringLiteral("ticketChip_1"));
    // At most 40 presses, so a chip that Tab cannot reach makes the next check fail instead of
    // looping forever.
    for (int i = 0; i < 40 && QApplication::focusWidget() != first; ++i)
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    // Sent to the window like the Tab presses, so it acts on the chip only because the chip has
    // the focus.
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    settle();
    EXPECT_EQ(screen->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("productSearch")));
}
