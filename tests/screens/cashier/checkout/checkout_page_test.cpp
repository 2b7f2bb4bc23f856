// The checkout page through its real widgets, over a real controller and the test back office.
#include "screens/cashier/checkout/checkout_page.h"

#include "components/app_toast.h"
#include "components/receipt_view.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "customer_display/customer_display_controller.h"
#include "printing/a4_printer.h"
#include "services/auth_service.h"
#include "state/auth_state.h"
#include "support/accessibility.h"
#include "support/contrast.h"
#include "support/fake_clock.h"
#include "support/pos_controller_fixture.h"
#include "support/review_shot.h"
#include "support/screen_scale.h"
#include "support/scroll_bar_look.h"
#include "support/ui_helpers.h"
#include "support/window_keys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Drives the checkout page with mouse and key events and checks the results in the widgets, in the
// sales posted to the test back office, and in the cart, customer display and receipt. SetUp signs
// the cashier in and shows a window; a test then shapes the back office, calls load() to start the
// controller and fill the cart, and open() to start the page as a detached task. Because the page
// runs alongside the test, results of a sale are waited for, not read at once. Widgets are found
// by object name. TearDown destroys the window while the cart and controller still exist.
class CheckoutPageTest : public PosControllerTest
{
protected:
    // Declared first, so of this class's members it is destroyed last. Tests in another language
    // put a second scope inside this one.
    LanguageScope english{QStringLiteral("en")};
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    // Handed to the page by address. It belongs to the fixture, not the window, so a sale that
    // finishes after the window is gone can still report here.
    CustomerDisplayController display{CustomerDisplaySettings{}};
    // Parent of the page, dialogs and toasts: resetting it takes them all down at once.
    std::unique_ptr<QWidget> window;
    // Held by pointer so that a test can destroy the ticket while the page is open, and TearDown
    // can choose when it goes.
    std::unique_ptr<CartState> cart = std::make_unique<CartState>();

    // The base class goes first because the API client and the token store used here come from it.
    // The login is a real one against the test back office; the cashier's name it brings is what
    // the automatic seller field later shows.
    void SetUp() override
    {
        PosControllerTest::SetUp();
        // Shared beyond this fixture, so TearDown puts the defaults back.
        toastDurations() = {1, 60000};
        authService = std::make_unique<AuthService>(*api, tokens);
        auth = std::make_unique<AuthState>(*authService, tokens);
        ASSERT_TRUE(await(auth->login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword), false)));
        makeWindow(QStringLiteral("en"));
    }

    // Also called in the middle of a test to change language. Assigning the new window destroys
    // the previous one together with any page still in it.
    void makeWindow(const QString &language)
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        // Texts and direction are set before the window is shown, so a page opened in it is laid
        // out for the right language from the start.
        AppLocalizations::install(window.get(), lookupAppLocalizations(language));
        window->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Key events and focus need an active window. A failed ASSERT here leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset(); // the page and dialogs go first; their tasks end
        // Gives the tasks that ended with the window a turn of the event loop while the cart and
        // controller they refer to still exist.
        spinFor(10);
        // Goes before the base class tears down, since the cart holds a function obtained from the
        // controller.
        cart.reset();
        A4Printer::needsTemplate = false;
        toastDurations() = {};
        PosControllerTest::TearDown();
    }

    // Loads the controller (after the test shaped the back office) and puts a 100.00 + 15% line in the cart.
    void load()
    {
        // Whatever the test set in the back office must be in place before this; a later change
        // needs a refresh of the controller.
        await(pos->init());
        cart->setSellableCap(pos->sellableCapFn());
        // With 15% tax this makes the 115.00 that most sums below start from.
        cart->addManual(QStringLiteral("Service"), 100);
    }

    void open()
    {
        // Holds plain pointers to objects the fixture owns, which therefore have to outlive the
        // page.
        PosScope scope{pos.get(), auth.get(), &display, nullptr, nullptr};
        // The dialog's task runs on by itself while the test continues. Its page must exist as
        // soon as this returns: the check below doesn't wait.
        startDetached(showCheckoutDialog(window.get(), scope, *cart));
        ASSERT_NE(page(), nullptr);
    }

    // Tests destroy the window on purpose, hence the guard. A null result is how they learn that
    // the page has closed.
    QDialog *page() const { return window ? window->findChild<QDialog *>(QStringLiteral("checkoutPage")) : nullptr; }
    // Records a failure and returns nullptr for an unknown name. The check is an EXPECT because
    // ASSERT can't be used in a function that returns a value.
    template <typename T = QWidget> T *get(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A widget that was not created counts as not shown, so this can't tell hidden from absent;
    // tests that care about the difference look the widget up themselves.
    bool shown(const QString &name) const
    {
        QWidget *w = window->findChild<QWidget *>(name);
        return w && w->isVisibleTo(window.get());
    }
    // A row's amount; its form as money is the summary's own test.
    QString value(const QString &row) const
    {
        // Drops direction marks and the currency suffix, leaving bare digits such as "115.00" to
        // compare.
        return withoutBidiMarks(get<QLabel>(QStringLiteral("sumValue_") + row)->text()).remove(currencySuffix());
    }
    // The event goes straight to the widget, even one scrolled out of view. Where position or
    // covering matters, tests use tap() instead.
    void click(const QString &name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    // Adds to what the field holds, it doesn't replace it: "50" followed by "0" makes 500. Call
    // clearField() first for a new value.
    void type(const QString &name, const QString &text)
    {
        // Key events that carry their text, so Arabic-Indic digits arrive as a keyboard sends them.
        QLineEdit *field = get<QLineEdit>(name);
        field->setFocus();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Deletes by key press as a person would. QLineEdit reports that as an edit by the user, which
    // setting the text from code wouldn't do, and the page treats edited and untouched amounts
    // differently.
    void clearField(const QString &name)
    {
        QLineEdit *field = get<QLineEdit>(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // Picks an item the way a cashier does: opens the list and clicks the entry.
    void pick(const QString &comboName, int index)
    {
        auto *combo = get<QComboBox>(comboName);
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        // The open list is a window of its own and has to be on screen before its rows have a
        // position to click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QRect r = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(combo->currentIndex(), index);
    }
    // A press where the cashier's finger lands: the window decides which widget takes it.
    void tap(const QString &name)
    {
        clickWidget(get(name));
        spinFor(20); // the layout follows
    }
    // Must run before load(), since the controller reads the modules when it starts.
    void enableKitchen()
    {
        QJsonObject modules = office.modules();
        modules.insert(QStringLiteral("kds"), true);
        office.setModules(modules);
    }
    // Position in window coordinates, so widgets with different parents can be compared and
    // unwanted movement noticed.
    QRect inWindow(QWidget *w) const { return QRect(w->mapTo(window.get(), QPoint()), w->size()); }
    // A hidden dialog counts as none, so a rejected receipt isn't mistaken for that of the next
    // sale while its object still exists.
    ReceiptDialog *receipt() const
    {
        auto *d = window->findChild<ReceiptDialog *>();
        return d && d->isVisible() ? d : nullptr;
    }
    // Waits for both halves of a finished sale, the page gone and the receipt up. Values read
    // before this could still belong to a sale on its way.
    bool issuedAndClosed()
    {
        return waitUntil([&] { return page() == nullptr && receipt() != nullptr; }, kSlowMachineMs);
    }
    // An empty object when nothing was posted, so a missing sale shows up as missing fields in the
    // checks.
    QJsonObject lastSale() const
    {
        const auto posts = office.requests("POST", QStringLiteral("/sales"));
        return posts.isEmpty() ? QJsonObject() : posts.last().json().object();
    }
    // The raw file, so that any rewrite with other content shows. A file that doesn't exist reads
    // as empty; a test comparing before and after should first make sure there is something in it.
    QByteArray queueBytes()
    {
        QFile f(filePath(QStringLiteral("queue.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList toastTexts() const
    {
        QStringList out;
        for (QWidget *toast : window->findChildren<QWidget *>(QStringLiteral("appToast")))
            for (QLabel *l : toast->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    out.append(l->text());
        return out;
    }
};

// Waiting for a customer, the issue button's text still reads on its pale fill.
TEST_F(CheckoutPageTest, TheWaitingIssueButtonsTextReadsOnItsFill)
{
    const ThemeScope theme;
    load();
    open();
    // Credit pays nothing now, so without a customer the button has to wait.
    click(QStringLiteral("method_credit"));
    auto *issue = get<QPushButton>(QStringLiteral("issueButton"));
    ASSERT_FALSE(issue->isEnabled());
    QLabel *text = nullptr; // the button's text is a label inside it
    for (QLabel *label : issue->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            text = label;
    ASSERT_NE(text, nullptr);
    // 4.5:1 is the usual accessibility minimum for normal text.
    EXPECT_GE(drawnColours(text).contrast, 4.5);
}

} // namespace

// Follows one sale from the opened page to the posted body, the emptied cart, the display and the
// receipt. The cashier types 120 for 115 due, so 5 in change must appear alike on the page and on
// the receipt.
TEST_F(CheckoutPageTest, CashSaleWithChangeRunsTheWholeRoad)
{
    load();
    open();
    EXPECT_EQ(value(QStringLiteral("subtotal")), QStringLiteral("100.00"));
    EXPECT_EQ(get(QStringLiteral("sumRow_tax"))->findChildren<QLabel *>().first()->text(), QStringLiteral("Tax (15%)"));
    EXPECT_EQ(value(QStringLiteral("total")), QStringLiteral("115.00"));
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("115.00"));
    EXPECT_FALSE(shown(QStringLiteral("sumRow_change")));
    EXPECT_FALSE(shown(QStringLiteral("sumRow_discount")));
    EXPECT_FALSE(shown(QStringLiteral("paidFull")));
    // The proposed amount is a placeholder, not text: the field is still empty, so typing doesn't
    // have to delete anything first.
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("paidField"))->placeholderText().trimmed(), QStringLiteral("115.00"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("discountField"))->text(), QStringLiteral("0"));
    EXPECT_TRUE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled()); // no customer needed

    click(QStringLiteral("method_cash"));                          // a button with the focus once
    type(QStringLiteral("paidField"), QString::fromUtf16(u"١٢٠")); // Arabic-Indic digits fold as typed
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("paidField"))->text(), QStringLiteral("120"));
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("120.00"));
    EXPECT_TRUE(shown(QStringLiteral("sumRow_change")));
    EXPECT_EQ(value(QStringLiteral("change")), QStringLiteral("5.00"));
    EXPECT_TRUE(shown(QStringLiteral("paidFull")));

    // Counted before the sale so that the reload of the shift afterwards can be recognised as a
    // new request.
    const int shiftLoads = office.requestCount("GET", QStringLiteral("/pos-shifts/current"));
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    const QJsonObject body = lastSale();
    EXPECT_EQ(body.value(QStringLiteral("paymentMethod")).toString(), QStringLiteral("cash"));
    EXPECT_EQ(body.value(QStringLiteral("paidAmount")).toDouble(), 120);
    EXPECT_EQ(body.value(QStringLiteral("warehouseId")).toString(), QStringLiteral("wh-main"));
    // A cash customer is left out of the body altogether, not sent as an empty id.
    EXPECT_FALSE(body.contains(QStringLiteral("customerId")));
    // The demo's fields: the empty reference is left out, the seller carries the cashier's name.
    EXPECT_EQ(body.value(QStringLiteral("customFields")).toObject(),
              (QJsonObject{{QStringLiteral("البائع"), QStringLiteral("سارة الكاشير")}}));
    EXPECT_TRUE(cart->isEmpty());
    // The display got the paid moment with the total of the cart before it was emptied.
    EXPECT_EQ(display.phase(), DisplayPhase::paid);
    // The cart is empty by now, so this total must have been taken before it was cleared.
    EXPECT_EQ(display.paidTotal(), 115);
    EXPECT_EQ(display.invoiceNumber(), receipt()->data().invoiceNumber);
    EXPECT_EQ(receipt()->change(), 5);
    EXPECT_TRUE(receipt()->printed());
    EXPECT_FALSE(receipt()->reprint());
    // The shift is reloaded in the background and may come after the receipt, hence the wait.
    EXPECT_TRUE(
        waitUntil([&] { return office.requestCount("GET", QStringLiteral("/pos-shifts/current")) > shiftLoads; }));
    EXPECT_TRUE(toastTexts().isEmpty()); // the receipt printed
}

// The receipt that follows a sale stands over the selling page dimmed, as every dialog of the window does.
TEST_F(CheckoutPageTest, TheReceiptDimsThePageBehindIt)
{
    const test::ThemeScope theme;
    // An opaque page under the dialogs, added before the checkout opens so that the checkout lies
    // above it. A child added to a visible window needs its own show().
    auto *selling = new QWidget(window.get());
    selling->setAutoFillBackground(true);
    selling->setGeometry(window->rect());
    selling->show();
    // One pixel near the corner, sampled before and after. The same spot must stay clear of the
    // receipt, which is asserted below, or the comparison would measure the dialog instead of the
    // dimming.
    const auto pixelBeside = [&] { return window->grab(QRect(4, 4, 1, 1)).toImage().pixelColor(0, 0); };
    const QColor page = pixelBeside();
    load();
    open();
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    spinFor(50);
    ASSERT_FALSE(QRect(receipt()->mapTo(window.get(), QPoint()), receipt()->size()).contains(QPoint(4, 4)));
    // At least a quarter darker, which a small difference in drawing wouldn't reach.
    EXPECT_LT(test::relativeLuminance(pixelBeside()), test::relativeLuminance(page) * 0.75)
        << "the page beside the receipt is not dimmed";
}

// One long session on a single page: each step starts from the state the previous one left, so
// steps can't be moved or removed freely. The sums are read right after each key or click, with no
// wait, because the summary has to follow at once.
TEST_F(CheckoutPageTest, AmountsFollowEveryKeystrokeAndChoice)
{
    load();
    open();
    // Short payment: the remaining amount needs a customer.
    type(QStringLiteral("paidField"), QStringLiteral("100"));
    // 115 due less the 100 typed.
    EXPECT_EQ(value(QStringLiteral("remaining")), QStringLiteral("15.00"));
    EXPECT_TRUE(shown(QStringLiteral("customerNeeded")));
    EXPECT_FALSE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());
    // Row 0 is the cash customer, so the real customers start at 1.
    pick(QStringLiteral("customerCombo"), 2); // "Sarah Johnson · 0559876543"
    EXPECT_EQ(test::withoutBidiMarks(get<QComboBox>(QStringLiteral("customerCombo"))->currentText()),
              QStringLiteral("Sarah Johnson · 0559876543"));
    EXPECT_EQ(cart->customer()->id, QStringLiteral("cus-002"));
    EXPECT_FALSE(shown(QStringLiteral("customerNeeded")));
    EXPECT_TRUE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());
    pick(QStringLiteral("customerCombo"), 0); // "Cash customer" drops it again
    EXPECT_FALSE(cart->customer().has_value());
    EXPECT_FALSE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());

    // Another method makes the amount automatic again although the text stays.
    click(QStringLiteral("method_card"));
    // The text staying while the amount turns automatic is deliberate in this check: the figure
    // comes from whether the field was edited under this method, not from what it shows.
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("paidField"))->text(), QStringLiteral("100"));
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("115.00"));
    EXPECT_FALSE(shown(QStringLiteral("sumRow_remaining")));
    click(QStringLiteral("method_credit"));
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("0.00"));
    EXPECT_EQ(value(QStringLiteral("remaining")), QStringLiteral("115.00"));
    EXPECT_FALSE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());

    // Emptying the field after typing counts 0; "Full" empties it and pays the due.
    click(QStringLiteral("method_cash"));
    // Added to the "100" still in the field. The number itself doesn't matter; the point is that
    // the field counts as edited before it is emptied.
    type(QStringLiteral("paidField"), QStringLiteral("5"));
    clearField(QStringLiteral("paidField"));
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("0.00"));
    click(QStringLiteral("paidFull"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("paidField"))->text(), QString());
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("115.00"));
    EXPECT_FALSE(shown(QStringLiteral("paidFull")));

    // Mixed: cash typed, the rest on card.
    click(QStringLiteral("method_mixed"));
    EXPECT_FALSE(shown(QStringLiteral("paidField")));
    type(QStringLiteral("cashField"), QStringLiteral("50"));
    // 115 due less 50 in cash.
    EXPECT_EQ(get<QLabel>(QStringLiteral("onCardValue"))->text(), QStringLiteral("65.00"));
    EXPECT_EQ(value(QStringLiteral("paid")), QStringLiteral("115.00"));
    EXPECT_FALSE(shown(QStringLiteral("sumRow_change")));
    type(QStringLiteral("cashField"), QStringLiteral("0")); // 500
    EXPECT_EQ(get<QLabel>(QStringLiteral("onCardValue"))->text(), QStringLiteral("0.00"));
    // 500 in cash against 115 due. The card share stops at zero and the surplus becomes change.
    EXPECT_EQ(value(QStringLiteral("change")), QStringLiteral("385.00"));

    // The discount goes to the cart, clamped there; the field keeps what was typed.
    clearField(QStringLiteral("discountField"));
    type(QStringLiteral("discountField"), QStringLiteral("5.5"));
    EXPECT_DOUBLE_EQ(cart->overallDiscount(), 5.5);
    EXPECT_EQ(value(QStringLiteral("discount")), QStringLiteral("-5.50"));
    // The tax follows the discount: 94.50 plus 15% is 108.675, shown rounded to cents.
    EXPECT_EQ(value(QStringLiteral("total")), QStringLiteral("108.68"));
    clearField(QStringLiteral("discountField"));
    type(QStringLiteral("discountField"), QStringLiteral("999"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("discountField"))->text(), QStringLiteral("999"));
    // The cart holds the discount at the 100 subtotal, so the total ends at zero and not below.
    EXPECT_DOUBLE_EQ(cart->overallDiscount(), 100);
    EXPECT_EQ(value(QStringLiteral("total")), QStringLiteral("0.00"));

    // Mixed tax rates keep the button disabled without a word here.
    clearField(QStringLiteral("discountField"));
    // A copy with another rate beside the 15% line gives the cart two tax rates, while the
    // controller's own product stays as it was.
    Product other = pos->products().first();
    other.taxRate = 5;
    cart->add(other);
    ASSERT_TRUE(cart->rateMixed());
    EXPECT_FALSE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());
}

// The field opens with the cart's discount and no needless decimals: 5.0 shows as "5", 5.5 as
// "5.5". Each round leaves with Back, which keeps the cart for the next.
TEST_F(CheckoutPageTest, DiscountFieldStartsFromTheCart)
{
    load();
    for (const auto &[discount, text] : {std::pair{5.0, "5"}, std::pair{5.5, "5.5"}}) {
        cart->setOverallDiscount(discount);
        open();
        EXPECT_EQ(get<QLineEdit>(QStringLiteral("discountField"))->text(), QLatin1String(text));
        click(QStringLiteral("checkoutBack"));
        ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
    }
}

TEST_F(CheckoutPageTest, RefusedSaleKeepsEverythingAndCanBeRetried)
{
    load();
    // Puts one sale in the queue file beforehand, so that "unchanged" is compared against real
    // content and not against a missing file.
    enqueueAll({queued(QStringLiteral("q-seed"))});
    const QByteArray before = queueBytes();
    ASSERT_FALSE(before.isEmpty());
    // A 422 is an answer from the service, so the sale must not be queued as it would be with the
    // service out of reach. The fault applies to one request, which lets the retry go through.
    office.setFault("POST", QStringLiteral("/sales"),
                    BackOfficeFault::withStatus(422, R"({"message":"Price list changed"})").only(1));
    open();
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutError")); }, kSlowMachineMs));
    EXPECT_EQ(get<QLabel>(QStringLiteral("checkoutError"))->text(), QStringLiteral("Price list changed"));
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(cart->lines().size(), 1);
    EXPECT_EQ(queueBytes(), before); // nothing queued
    EXPECT_TRUE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());
    EXPECT_TRUE(get<QPushButton>(QStringLiteral("checkoutBack"))->isEnabled());

    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    // The refused attempt and the retry: nothing was sent in between on its own.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 2);
}

TEST_F(CheckoutPageTest, UnreachableServiceQueuesTheSaleAsASuccess)
{
    load();
    // Syncing fails as well, so queued sales stay in the queue and the count can climb from 1 to
    // 3.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
    // The failures that let the sale go on from the queue: service unavailable, a 409 answer and a
    // dropped connection. To the cashier each one looks like a normal sale.
    const std::vector<std::pair<const char *, BackOfficeFault>> faults = {
        {"503", BackOfficeFault::withStatus(503)},
        {"409", BackOfficeFault::withStatus(409, R"({"message":"busy"})")},
        {"drop", BackOfficeFault::dropped()},
    };
    int expected = 0;
    for (const auto &[name, fault] : faults) {
        office.setFault("POST", QStringLiteral("/sales"), fault);
        // The round before emptied the cart by completing its sale.
        if (cart->isEmpty())
            cart->addManual(QStringLiteral("Service"), 100);
        open();
        click(QStringLiteral("issueButton"));
        ASSERT_TRUE(issuedAndClosed()) << name;
        EXPECT_EQ(queueIds().size(), ++expected) << name;
        EXPECT_TRUE(cart->isEmpty()) << name;
        // The old receipt has to go before the next round, or waiting for a receipt would be
        // satisfied by it.
        receipt()->reject();
        ASSERT_TRUE(waitUntil([&] { return receipt() == nullptr; }));
    }
}

TEST_F(CheckoutPageTest, DoublePressIssuesOnceAndTheCashierCannotLeaveMeanwhile)
{
    load();
    // The delay keeps the sale under way long enough for the second press, the Back check and
    // Escape to fall inside it.
    office.setFault("POST", QStringLiteral("/sales"), BackOfficeFault::delayed(300));
    open();
    click(QStringLiteral("issueButton"));
    click(QStringLiteral("issueButton"));
    EXPECT_FALSE(get<QPushButton>(QStringLiteral("checkoutBack"))->isEnabled());
    // Escape normally closes a dialog; while the sale is being issued it must not.
    QTest::keyClick(page(), Qt::Key_Escape);
    EXPECT_NE(page(), nullptr);
    ASSERT_TRUE(issuedAndClosed());
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 1);
}

// Guards against answers arriving out of order. The wallet request of the first customer returns
// after the cashier has moved on to another, and its late answer must not attach a wallet to the
// wrong customer.
TEST_F(CheckoutPageTest, WalletOfTheChosenCustomerOnlyAndItsShareIsSent)
{
    load();
    for (const Product &p : pos->products())
        if (p.id == QStringLiteral("prd-003"))
            cart->add(p); // mint tea, a drink the first customer's wallet covers
    // The first customer's answer comes late, after the second's.
    office.setFault(QStringLiteral("/crm/memberships/active"), BackOfficeFault::delayed(250).only(1));
    open();
    pick(QStringLiteral("customerCombo"), 1); // cus-001 with a wallet
    pick(QStringLiteral("customerCombo"), 2); // at once cus-002 without one
    // Both requests must have been sent before the wait below means anything.
    ASSERT_TRUE(waitUntil([&] { return office.requestCount("GET", QStringLiteral("/crm/memberships/active")) == 2; }));
    spinFor(500); // both answers are in
    EXPECT_EQ(cart->customer()->id, QStringLiteral("cus-002"));
    EXPECT_FALSE(cart->membership().has_value());
    EXPECT_FALSE(shown(QStringLiteral("sumRow_wallet")));

    office.clearFaults();
    pick(QStringLiteral("customerCombo"), 1);
    EXPECT_FALSE(shown(QStringLiteral("sumRow_wallet"))); // not before the answer
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sumRow_wallet")); }));
    // Kept before issuing, because the sale empties the cart and the covered amount with it.
    const double covered = cart->walletCovered();
    ASSERT_GT(covered, 0);
    EXPECT_EQ(value(QStringLiteral("wallet")), formatMoney(-covered));
    // What is left after the wallet is both due and paid, since nothing was typed.
    EXPECT_EQ(value(QStringLiteral("paid")), formatMoney(cart->total() - covered));
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    const QJsonObject body = lastSale();
    EXPECT_EQ(body.value(QStringLiteral("customerId")).toString(), QStringLiteral("cus-001"));
    EXPECT_EQ(body.value(QStringLiteral("customerPhone")).toString(), QStringLiteral("0551234567"));
    EXPECT_EQ(body.value(QStringLiteral("membershipId")).toString(), QStringLiteral("mem-001"));
    // The share is sent as its own amount beside the wallet's id, so the body can be checked
    // against what the summary showed.
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("membershipAmount")).toDouble(), covered);
}

// Covers the path from the back office's field settings to the posted values, with a required
// list, an automatic seller, a number, an empty note and two fields under one label. The kitchen
// order goes along in the same sale.
TEST_F(CheckoutPageTest, CustomFieldsAndKitchenOrder)
{
    auto field = [](const char *key, const char *label, const char *type, bool required) {
        return QJsonObject{{QStringLiteral("key"), QLatin1String(key)},
                           {QStringLiteral("label"), QLatin1String(label)},
                           {QStringLiteral("type"), QLatin1String(type)},
                           {QStringLiteral("required"), required}};
    };
    QJsonObject area = field("area", "Area", "select", true);
    area.insert(QStringLiteral("options"), QJsonArray{QStringLiteral("Hall"), QStringLiteral("Roof")});
    QJsonObject seller = field("seller", "Seller", "select", false);
    // The automatic source outweighs the "select" type: the page shows a disabled text field with
    // the cashier's name instead of a list.
    seller.insert(QStringLiteral("auto"), QStringLiteral("user"));
    QJsonObject settings = office.settings();
    settings.insert(QStringLiteral("saleFields"),
                    QJsonObject{{QStringLiteral("fields"),
                                 QJsonArray{area, seller, field("weight", "Weight", "number", false),
                                            field("note", "Note", "textarea", false),
                                            field("ref", "Ref", "text", false), field("ref2", "Ref", "text", false)}}});
    // Settings and modules are written back before load(), since the controller picks them up when
    // it starts.
    office.setSettings(settings);
    QJsonObject modules = office.modules();
    modules.insert(QStringLiteral("kds"), true);
    office.setModules(modules);
    load();
    open();

    // Nothing is chosen in advance, so a required list can't pass unnoticed with its first entry.
    EXPECT_EQ(get<QComboBox>(QStringLiteral("saleField_area"))->currentIndex(), -1);
    auto *sellerField = get<QLineEdit>(QStringLiteral("saleField_seller"));
    EXPECT_FALSE(sellerField->isEnabled());
    EXPECT_EQ(sellerField->text(), QStringLiteral("سارة الكاشير"));

    click(QStringLiteral("issueButton"));
    EXPECT_EQ(get<QLabel>(QStringLiteral("checkoutError"))->text(), QStringLiteral("The \"Area\" field is required"));
    // Gives a wrongly sent sale time to arrive before the count is taken as zero.
    spinFor(50);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0);

    pick(QStringLiteral("saleField_area"), 1);
    // Arabic-Indic digits with the Arabic decimal separator must turn into "12.5" in the field
    // itself, not only in the sent value.
    type(QStringLiteral("saleField_weight"), QString::fromUtf16(u"١٢٫٥"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("saleField_weight"))->text(), QStringLiteral("12.5"));
    type(QStringLiteral("saleField_ref"), QStringLiteral("first"));
    type(QStringLiteral("saleField_ref2"), QStringLiteral("  later "));

    ASSERT_TRUE(shown(QStringLiteral("kdsSection")));
    type(QStringLiteral("tableNumber"), QStringLiteral("7a"));
    // The table number takes digits; the letter is dropped as it is typed.
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("tableNumber"))->text(), QStringLiteral("7"));
    click(QStringLiteral("orderType_takeaway"));
    // Takeaway disables the table but keeps its number, so returning to dine-in brings the 7 back
    // without typing it again.
    EXPECT_FALSE(get(QStringLiteral("tableNumber"))->isEnabled());
    click(QStringLiteral("orderType_dine_in"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("tableNumber"))->text(), QStringLiteral("7"));

    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    const QJsonObject body = lastSale();
    // JSON objects compare without regard to order, so this checks content alone. The untouched
    // note is absent, and "later" replaces "first" under the shared label, with its spaces
    // trimmed.
    EXPECT_EQ(body.value(QStringLiteral("customFields")).toObject(),
              (QJsonObject{{QStringLiteral("Area"), QStringLiteral("Roof")},
                           {QStringLiteral("Seller"), QStringLiteral("سارة الكاشير")},
                           {QStringLiteral("Weight"), QStringLiteral("12.5")},
                           {QStringLiteral("Ref"), QStringLiteral("later")}}));
    EXPECT_TRUE(body.value(QStringLiteral("sendToKitchen")).toBool());
    EXPECT_EQ(body.value(QStringLiteral("orderType")).toString(), QStringLiteral("dine_in"));
    EXPECT_EQ(body.value(QStringLiteral("tableNumber")).toString(), QStringLiteral("7"));
}

TEST_F(CheckoutPageTest, KitchenOffShowsNoSectionAndSendsNoKitchenOrder)
{
    QJsonObject modules = office.modules();
    modules.insert(QStringLiteral("kds"), false);
    office.setModules(modules);
    load();
    open();
    // Looked up directly, because the section must not exist at all; shown() would also accept a
    // hidden one.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("kdsSection")), nullptr);
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    // The key is absent from the body, not sent as false.
    EXPECT_FALSE(lastSale().contains(QStringLiteral("sendToKitchen")));
}

TEST_F(CheckoutPageTest, BranchChoice)
{
    load();
    open();
    auto *branch = get<QComboBox>(QStringLiteral("branchCombo"));
    EXPECT_EQ(branch->currentText(), QStringLiteral("الفرع الرئيسي"));
    EXPECT_EQ(branch->parentWidget()->width(), 170);
    // The second branch, unlike the one already selected, so the id in the posted sale proves that
    // the choice was carried along.
    pick(QStringLiteral("branchCombo"), 1);
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    EXPECT_EQ(lastSale().value(QStringLiteral("warehouseId")).toString(), QStringLiteral("wh-north"));
}

// Two edges of the branch list. With a single branch there is nothing to choose and no list is
// built; with none the page still opens, and the sale fails with an error on the page before
// anything is posted.
TEST_F(CheckoutPageTest, OneBranchHidesTheChoiceAndNoBranchRefusesTheSale)
{
    office.setCollection(TestBackOffice::kWarehouses,
                         QJsonArray{office.collection(TestBackOffice::kWarehouses).first()});
    load();
    open();
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("branchCombo")), nullptr);
    click(QStringLiteral("checkoutBack"));
    ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));

    office.setCollection(TestBackOffice::kWarehouses, {});
    // The controller is already running with the old list, so the change in the back office
    // reaches it through a refresh.
    await(pos->refresh());
    ASSERT_TRUE(pos->warehouses().isEmpty());
    open();
    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutError")); }, kSlowMachineMs));
    EXPECT_EQ(get<QLabel>(QStringLiteral("checkoutError"))->text(),
              QStringLiteral("Bad state: No default branch/warehouse"));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0);
}

// The customer and discount are written to the cart as they are chosen, not when the sale is
// issued, so leaving with Back keeps them and sends nothing.
TEST_F(CheckoutPageTest, BackLeavesTheCustomerAndDiscountOnTheTicket)
{
    load();
    open();
    pick(QStringLiteral("customerCombo"), 2);
    clearField(QStringLiteral("discountField"));
    type(QStringLiteral("discountField"), QStringLiteral("10"));
    click(QStringLiteral("checkoutBack"));
    ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
    EXPECT_EQ(cart->customer()->id, QStringLiteral("cus-002"));
    EXPECT_DOUBLE_EQ(cart->overallDiscount(), 10);
    EXPECT_EQ(cart->lines().size(), 1);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0);
}

TEST_F(CheckoutPageTest, TwoColumnsFrom760)
{
    load();
    open();
    EXPECT_EQ(page()->geometry(), window->rect()); // fills the window
    EXPECT_TRUE(shown(QStringLiteral("checkoutSidePanel")));
    EXPECT_FALSE(shown(QStringLiteral("checkoutSummaryBox")));
    EXPECT_EQ(get(QStringLiteral("checkoutSidePanel"))->width(), 340);
    EXPECT_LE(get(QStringLiteral("checkoutForm"))->width(), 640);
    // One pixel below the limit: the side panel gives way to the summary box inside the form, and
    // at 760 it returns. The layout changes on an open page, so each resize is followed by a wait.
    window->resize(759, 720);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSummaryBox")); }));
    EXPECT_FALSE(shown(QStringLiteral("checkoutSidePanel")));
    EXPECT_TRUE(shown(QStringLiteral("issueButton")));
    window->resize(760, 720);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSidePanel")); }));
}

// The sale is already complete when printing fails, so the page closes as usual and the message
// has to appear on the window that stays.
TEST_F(CheckoutPageTest, FailedPrintShowsItsToastOnTheSellingWindow)
{
    load();
    printer.receiptResult = false;
    struct Case {
        bool needsTemplate;
        QString text;
    };
    // A missing A4 template has its own message, since the cashier can do something about it;
    // other failures share the general one.
    const std::vector<Case> cases = {
        {false, QStringLiteral("Automatic printing failed — this is an on-screen copy")},
        {true, QStringLiteral("The print template needs one online sync before A4 invoices can be printed")},
    };
    for (const Case &c : cases) {
        // A static flag that outlives the test unless reset, which TearDown does.
        A4Printer::needsTemplate = c.needsTemplate;
        if (cart->isEmpty())
            cart->addManual(QStringLiteral("Service"), 100);
        open();
        click(QStringLiteral("issueButton"));
        ASSERT_TRUE(issuedAndClosed());
        EXPECT_TRUE(waitUntil([&] { return toastTexts().contains(c.text); })) << c.text.toStdString();
        // True even though the printer reported a failure: the toast has already told the cashier,
        // and the dialog need not repeat it.
        EXPECT_TRUE(receipt()->printed()); // the dialog shows no banner of its own
        receipt()->reject();
        ASSERT_TRUE(waitUntil([&] { return receipt() == nullptr; }));
    }
}

// Destroying the window must not cancel a sale that has been sent. Afterwards only the cart, the
// back office and the display are asked, because the page and the receipt went with the window.
TEST_F(CheckoutPageTest, ASaleThatOutlivesItsWindowStillCompletesQuietly)
{
    load();
    office.setFault("POST", QStringLiteral("/sales"), BackOfficeFault::delayed(200));
    open();
    click(QStringLiteral("issueButton"));
    window.reset(); // the page goes while the sale is on its way
    ASSERT_TRUE(waitUntil([&] { return cart->isEmpty(); }, kSlowMachineMs)); // committed all the same
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 1);
    EXPECT_EQ(display.phase(), DisplayPhase::paid);
}

TEST_F(CheckoutPageTest, TheTicketGoingAwayClosesThePage)
{
    load();
    open();
    // Destroys the cart under the open page, which has to notice and close itself instead of going
    // on with a ticket that no longer exists.
    cart.reset();
    EXPECT_TRUE(waitUntil([&] { return page() == nullptr; }));
}

TEST_F(CheckoutPageTest, EveryControlHasAnAccessibleNameAndTheConfirmButtonItsLabel)
{
    QJsonObject modules = office.modules();
    modules.insert(QStringLiteral("kds"), true);
    office.setModules(modules);
    load();
    open();
    // Mixed brings up the cash field, so that it is among the controls checked.
    click(QStringLiteral("method_mixed"));
    EXPECT_EQ(unnamedControls(page()), "");
    // The button's visible text is a label inside it, so a screen reader gets a name only if the
    // button is given one.
    EXPECT_EQ(accessibleName(get(QStringLiteral("issueButton"))), QStringLiteral("Issue and print receipt"));
    EXPECT_EQ(accessibleName(get(QStringLiteral("cashField"))), QStringLiteral("Cash amount"));
}

// Enter issues the sale as the button does: only while the button may be pressed, once per press.
TEST_F(CheckoutPageTest, EnterIssuesAsTheButtonDoesOncePerPress)
{
    load();
    // Keeps the first sale under way while the repeats and the second press arrive; otherwise they
    // could fall on a page that is already closed.
    office.setFault("POST", QStringLiteral("/sales"), BackOfficeFault::delayed(300));
    open();
    tap(QStringLiteral("method_credit")); // no customer: the button is greyed, and so is Enter
    ASSERT_FALSE(get<QPushButton>(QStringLiteral("issueButton"))->isEnabled());
    // Sent to the window, not to a widget, so that Qt delivers it to whatever has the focus, as
    // with a real keyboard.
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    spinFor(50);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0);

    tap(QStringLiteral("method_cash"));
    get(QStringLiteral("checkoutBack"))->setFocus(); // Enter on the focused Back button issues nothing
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    spinFor(50);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0);

    tap(QStringLiteral("paidField"));
    typeIntoWindow(window.get(), QStringLiteral("120"));
    holdKey(window.get(), Qt::Key_Return, 3);                // the repeats of a held key
    QTest::keyClick(window->windowHandle(), Qt::Key_Return); // and a second press while issuing
    ASSERT_TRUE(issuedAndClosed());
    spinFor(100);
    // Three key events of a held Enter and one separate press still make a single sale.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 1);
    EXPECT_EQ(lastSale().value(QStringLiteral("paidAmount")).toDouble(), 120);
    EXPECT_EQ(receipt()->change(), 5);
}

// A code scanned by habit into the paid field, which has the focus, issues nothing: the field gets back the
// amount the cashier had typed and a toast says why. The same keys at a person's pace still issue the sale.
TEST_F(CheckoutPageTest, AScanIntoThePaidFieldIssuesNothingWhileTypingAtAPersonsPaceDoes)
{
    FakeClock clock;
    Clock::setSystem(&clock);
    // The clock is set for the whole program, so it is restored on every way out, including a
    // failed ASSERT.
    const auto restoreClock = qScopeGuard([] { Clock::setSystem(nullptr); });
    load();
    // Moves the fake clock by 150 ms before each character. The scan further down sends its
    // characters with no time between them, and that difference is what the page can tell them
    // apart by.
    const auto typeAtPersonsPace = [&](const QString &text) {
        for (const QChar c : text) {
            clock.advanceMs(150);
            typeIntoWindow(window.get(), QString(c));
        }
    };
    struct Case {
        QString language;
        QString toast;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ar"), QStringLiteral("تم تجاهل الرمز الممسوح: أغلق صفحة الدفع لإضافة منتجات")},
        {QStringLiteral("en"), QStringLiteral("Scanned code ignored: close the payment to add products")},
    };
    for (const Case &c : cases) {
        const std::string name = c.language.toStdString();
        const LanguageScope texts(c.language);
        makeWindow(c.language);
        if (cart->isEmpty())
            cart->addManual(QStringLiteral("Service"), 100);
        // Earlier rounds have already posted sales, so each round compares with its own starting
        // count.
        const qsizetype salesBefore = office.requests("POST", QStringLiteral("/sales")).size();
        open();
        auto *paid = get<QLineEdit>(QStringLiteral("paidField"));
        ASSERT_TRUE(waitUntil([&] { return paid->hasFocus(); }, kSlowMachineMs)) << name;
        typeAtPersonsPace(QStringLiteral("150"));
        // A clear pause between the typed amount and the scan, so that the two don't run together.
        clock.advanceMs(2000);
        scanIntoWindow(window.get(), QStringLiteral("6281000000059")); // the fake clock stands still meanwhile
        spinFor(50);
        EXPECT_EQ(office.requests("POST", QStringLiteral("/sales")).size(), salesBefore)
            << name << ": issued with paidAmount " << lastSale().value(QStringLiteral("paidAmount")).toDouble();
        ASSERT_NE(page(), nullptr) << name;
        EXPECT_EQ(paid->text(), QStringLiteral("150")) << name;
        // The change still follows the restored amount: 150 less 115.
        EXPECT_EQ(value(QStringLiteral("change")), QStringLiteral("35.00")) << name;
        EXPECT_TRUE(waitUntil([&] { return toastTexts().contains(c.toast); })) << name;

        // Continues after the restored "150" to make "150.00", which shows that the field still
        // takes typing after the scan was thrown out.
        typeAtPersonsPace(QStringLiteral(".00"));
        clock.advanceMs(150);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(issuedAndClosed()) << name;
        EXPECT_EQ(lastSale().value(QStringLiteral("paidAmount")).toDouble(), 150) << name;
        EXPECT_EQ(receipt()->change(), 35) << name;
        receipt()->reject();
        ASSERT_TRUE(waitUntil([&] { return receipt() == nullptr; })) << name;
        // The window goes while this round's language is still in force; the next round builds its
        // own.
        window.reset();
        spinFor(10);
    }
}

// Takeaway and delivery take no table: its field stays in its place, greyed, so nothing below it moves
// under a finger on its way to the paid field.
TEST_F(CheckoutPageTest, TheOrderTypeMovesNoFieldAndATapOnPaidLandsInPaid)
{
    enableKitchen();
    load();
    open();
    tap(QStringLiteral("tableNumber"));
    typeIntoWindow(window.get(), QStringLiteral("7"));
    // Measured before the order type changes; the later click uses this remembered place, not the
    // field's current one, just like a finger already on its way.
    const QRect paid = inWindow(get(QStringLiteral("paidField")));
    const QRect discount = inWindow(get(QStringLiteral("discountField")));
    for (const char *type : {"orderType_takeaway", "orderType_delivery"}) {
        tap(QLatin1String(type));
        EXPECT_FALSE(get(QStringLiteral("tableNumber"))->isEnabled()) << type;
        EXPECT_TRUE(shown(QStringLiteral("tableNumber"))) << type;
        EXPECT_EQ(inWindow(get(QStringLiteral("paidField"))), paid) << type;
        EXPECT_EQ(inWindow(get(QStringLiteral("discountField"))), discount) << type;
    }
    clickWindowAt(window.get(), paid.center());
    EXPECT_EQ(QApplication::focusWidget(), get(QStringLiteral("paidField")));
    typeIntoWindow(window.get(), QStringLiteral("50"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("paidField"))->text(), QStringLiteral("50"));
    // Had the form moved up, the click would have landed in another field and the 50 could have
    // become a discount.
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("discountField"))->text(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(cart->overallDiscount(), 0);

    tap(QStringLiteral("orderType_dine_in"));
    EXPECT_TRUE(get(QStringLiteral("tableNumber"))->isEnabled());
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("tableNumber"))->text(), QStringLiteral("7"));
}

// The table number takes typing, so it looks like the paid field beside it, caption included; greyed only
// while the order type takes no table.
TEST_F(CheckoutPageTest, TheTableFieldLooksLikeTheOtherFieldsUntilItIsDisabled)
{
    const test::ThemeScope theme;
    enableKitchen();
    load();
    open();
    // The same character in both fields, so their drawn text can be compared colour for colour.
    for (const char *name : {"tableNumber", "paidField"}) {
        tap(QLatin1String(name));
        typeIntoWindow(window.get(), QStringLiteral("7"));
    }
    tap(QStringLiteral("discountField")); // neither draws a focus border or a caret
    spinFor(20);
    auto *table = get(QStringLiteral("tableNumber"));
    auto *paid = get(QStringLiteral("paidField"));
    // Finds the caption through its buddy, the field a label is tied to, and not by its wording.
    const auto captionOf = [&](QWidget *field) {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == field)
                return drawnColours(label);
        ADD_FAILURE() << "no caption for " << field->objectName().toStdString();
        return DrawnColours{};
    };
    const DrawnColours enabled = drawnTextColours(paid, 4);
    const DrawnColours tableLook = drawnTextColours(table, 4);
    EXPECT_EQ(tableLook.background.name().toStdString(), enabled.background.name().toStdString());
    EXPECT_EQ(tableLook.ink.name().toStdString(), enabled.ink.name().toStdString());
    // Captions of other words: their strongest pixels come within a few steps of the text colour.
    const auto apart = [](const QColor &a, const QColor &b) {
        // The largest difference in any one channel. The words differ and so do their smoothed
        // edges, so an exact match can't be asked for; up to 8 steps count as the same colour.
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    EXPECT_LE(apart(captionOf(table).ink, captionOf(paid).ink), 8);

    tap(QStringLiteral("orderType_takeaway"));
    ASSERT_FALSE(table->isEnabled());
    EXPECT_NE(drawnTextColours(table, 4).background.name().toStdString(), enabled.background.name().toStdString())
        << "disabled looks it";
    // The same limit from the other side: the disabled caption must differ by more than drawing
    // noise.
    EXPECT_GT(apart(captionOf(table).ink, captionOf(paid).ink), 8);
}

// The page's scroll bar, a field's menu and, after the sale, the receipt's scroll bar wear the program's theme,
// not the platform's look.
TEST_F(CheckoutPageTest, ScrollBarsAndMenusWearTheTheme)
{
    const test::ThemeScope theme;
    enableKitchen();             // a form taller than the window
    for (int i = 0; i < 40; ++i) // a customer list longer than its drop-down
        office.addRecord(TestBackOffice::kCustomers, {{QStringLiteral("id"), QStringLiteral("cus-x%1").arg(i)},
                                                      {QStringLiteral("name"), QStringLiteral("Customer %1").arg(i)}});
    load();
    open();
    spinFor(20);
    // The first bar that is visible and has somewhere to scroll. A null result means the content
    // fitted, in which case the checks on its look would prove nothing.
    const auto scrollingBar = [](QWidget *in) -> QScrollBar * {
        for (auto *area : in->findChildren<QAbstractScrollArea *>())
            if (area->isVisible() && area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() > 0)
                return area->verticalScrollBar();
        return nullptr;
    };
    QScrollBar *bar = scrollingBar(page());
    ASSERT_TRUE(bar) << "the form scrolls";
    test::ScrollBarLook look = test::scrollBarLook(bar);
    EXPECT_EQ(look.handle.name().toStdString(), AppTheme::kScrollHandle.name().toStdString());
    EXPECT_EQ(look.track.name().toStdString(), "#f3f4f6") << "the page shows through the track";

    auto *customers = get<QComboBox>(QStringLiteral("customerCombo"));
    customers->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(customers->view()->window()));
    spinFor(20);
    bar = customers->view()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible() && bar->maximum() > 0) << "the list scrolls";
    look = test::scrollBarLook(bar);
    EXPECT_EQ(look.handle.name().toStdString(), AppTheme::kScrollHandle.name().toStdString()) << "drop-down list";
    EXPECT_EQ(look.track.name().toStdString(), "#ffffff") << "the list shows through the track";
    keepForReview(customers->view()->window()->grab().toImage(), QStringLiteral("checkout_customer_list_en"));
    // Closed before going on, because an open popup would take the clicks meant for the page.
    customers->hidePopup();

    tap(QStringLiteral("paidField"));
    typeIntoWindow(window.get(), QStringLiteral("120")); // the menu's rows for a text are on
    QWidget *paid = get(QStringLiteral("paidField"));
    // Sent through the window so that the field opens its own menu as it would for a real right
    // click.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, paid->mapTo(window.get(), paid->rect().center()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "the field's own menu";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const test::MenuLook menuLook = test::menuLook(menu);
    EXPECT_EQ(menuLook.surface.name().toStdString(), AppTheme::kSurface.name().toStdString());
    EXPECT_EQ(menuLook.highlight.name().toStdString(), AppTheme::kHighlightSoft.name().toStdString());
    EXPECT_GE(menuLook.highlightContrast, 4.5);
    keepForReview(menu->grab().toImage(), QStringLiteral("checkout_field_menu_en"));
    menu->close();

    click(QStringLiteral("issueButton"));
    ASSERT_TRUE(issuedAndClosed());
    window->resize(1280, 560); // a receipt taller than the window
    spinFor(50);
    bar = scrollingBar(receipt());
    ASSERT_TRUE(bar) << "the receipt scrolls";
    look = test::scrollBarLook(bar);
    EXPECT_EQ(look.handle.name().toStdString(), AppTheme::kScrollHandle.name().toStdString());
    EXPECT_EQ(look.track.name().toStdString(), "#ffffff") << "the receipt shows through the track";
    keepForReview(window.get(), QStringLiteral("receipt_after_checkout_en"));
}

// The cart holds the overall discount to the items' subtotal; the page says so when it cut the typed one.
TEST_F(CheckoutPageTest, ADiscountCutToTheSubtotalSaysSo)
{
    load();
    open();
    EXPECT_FALSE(shown(QStringLiteral("discountCapped")));
    QWidget *below = get(QStringLiteral("saleField_reference")); // the demo's first sale field
    // The reserved place of the notice is checked through the field under it, which must not shift
    // when the notice comes or goes.
    const QRect belowAtStart = inWindow(below);
    struct Case {
        const char *typed;
        bool capped;
    };
    // The subtotal is 100: exactly 100 is allowed in full and brings no notice, 100.5 is cut.
    // Going from cut to allowed and back also checks that the notice disappears again.
    for (const Case &c : {Case{"999", true}, Case{"100", false}, Case{"100.5", true}, Case{"40", false}}) {
        clearField(QStringLiteral("discountField"));
        type(QStringLiteral("discountField"), QLatin1String(c.typed));
        ASSERT_EQ(shown(QStringLiteral("discountCapped")), c.capped) << c.typed;
        spinFor(20);
        EXPECT_EQ(inWindow(below), belowAtStart) << c.typed << ": the field below moved";
        if (c.capped) {
            EXPECT_DOUBLE_EQ(cart->overallDiscount(), 100) << c.typed;
            EXPECT_EQ(withoutBidiMarks(get<QLabel>(QStringLiteral("discountCapped"))->text()),
                      QStringLiteral("The discount can't exceed the subtotal: 100.00 applied"))
                << c.typed;
        }
    }
}

// With credit and no customer the greyed button's reason stands right above it, in view at 720 px.
TEST_F(CheckoutPageTest, TheReasonForAGreyedButtonStandsWithTheButton)
{
    enableKitchen();
    load();
    // One size on each side of the 760 limit, so the rule is checked both for the side panel and
    // for the single column.
    for (const QSize size : {QSize(1280, 720), QSize(700, 720)}) {
        window->resize(size);
        open();
        spinFor(20);
        tap(QStringLiteral("method_credit"));
        auto *button = get(QStringLiteral("issueButton"));
        auto *reason = get(QStringLiteral("customerNeeded"));
        ASSERT_FALSE(button->isEnabled());
        ASSERT_TRUE(shown(QStringLiteral("customerNeeded")));
        const QRect b = inWindow(button);
        const QRect r = inWindow(reason);
        EXPECT_LE(r.bottom(), b.top()) << size.width();
        // Above and within 16 px, and sharing some width with the button, so the reason can't be
        // taken for a remark on something else.
        EXPECT_LE(b.top() - r.bottom(), 16) << size.width();
        EXPECT_TRUE(r.left() < b.right() && b.left() < r.right()) << size.width();
        if (size.width() >= 760) { // the side panel's foot never scrolls away
            EXPECT_TRUE(window->rect().contains(r) && !reason->visibleRegion().isEmpty());
        }
        click(QStringLiteral("checkoutBack"));
        ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
    }
}

// The highlighted row of the customer and branch lists reads as well as any other text.
TEST_F(CheckoutPageTest, TheHighlightedRowOfEachDropDownIsReadable)
{
    const test::ThemeScope theme;
    load();
    open();
    for (const char *name : {"customerCombo", "branchCombo"}) {
        auto *combo = get<QComboBox>(QLatin1String(name));
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        ASSERT_EQ(view->currentIndex().row(), 0) << name;
        // The list is its own window, so the key goes there and not to the page.
        QTest::keyClick(view->window()->windowHandle(), Qt::Key_Down); // the arrow key walks the list
        ASSERT_TRUE(waitUntil([&] { return view->currentIndex().row() == 1; })) << name;
        const QRect row = view->visualRect(view->currentIndex());
        spinFor(20);
        // Inside the row's edges, where its text stands.
        const QImage picture =
            view->viewport()->grab(row.adjusted(4, 4, -4, -4)).toImage().convertToFormat(QImage::Format_RGB32);
        // In a row of text the fill covers more pixels than the letters, so the most common colour
        // is the background.
        const QColor background = commonestColour(picture);
        double contrast = 1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                contrast = std::max(contrast, contrastRatio(QColor(picture.pixel(x, y)), background));
        EXPECT_GE(contrast, 4.5) << name << " row on " << background.name().toStdString();
        EXPECT_NE(background, QColor(Qt::white)) << name << ": the highlight shows";
        combo->hidePopup();
    }
}

// How the caret of an empty focused field stands to the placeholder, in device pixels: where the caret starts
// (the text's dark colour over a third of the line) and how many columns from there on hold ink before the
// first clear one. A caret alone is its own width; a caret drawn over the first digit runs on into it.
struct CaretInk {
    // Stays -1 when no column is dark enough, which the caller reports as a missing caret.
    int caret = -1;
    int run = 0;
};

// Scans a picture of the field column by column from the left. The first column dark over a third
// of its height is the caret, and counting goes on from there until a column holds no ink.
CaretInk caretInk(QLineEdit *field)
{
    const QImage image = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const QRect line(QPoint(field->textMargins().left() + 4, 4), QPoint(field->width() - 5, field->height() - 5));
    // Widget sizes are in logical pixels but the picture is in device pixels: at 150% a margin of
    // 4 covers 6 columns, so the area is scaled before it is scanned.
    const QRect box(line.topLeft() * ratio, line.size() * ratio);
    const auto dark = [](QColor c) { return std::max({c.red(), c.green(), c.blue()}) < 0x50; };
    const auto ink = [](QColor c) { // grey, so the orange focus border is left out
        return std::min({c.red(), c.green(), c.blue()}) < 0xE8 && std::abs(c.red() - c.blue()) < 24;
    };
    const auto count = [&](int x, auto what) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            n += what(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    CaretInk out;
    for (int x = box.left(); x <= box.right(); ++x) {
        // A third of the height sets the caret apart from the lighter placeholder and from short
        // dark marks.
        if (out.caret < 0 && count(x, dark) >= box.height() / 3)
            out.caret = x;
        if (out.caret >= 0) {
            if (count(x, ink) == 0)
                break;
            // The caret's own column counts too, so a caret one pixel wide with clear space after
            // it gives a run of 1.
            ++out.run;
        }
    }
    return out;
}

// At 100 %, 125 % and 150 %, in both languages, the paid field opens with its caret before the amount it
// proposes, not over the amount's first digit, and the amount reads at 4.5:1.
TEST_F(CheckoutPageTest, TheCaretStandsBeforeThePaidPlaceholderAtEveryScale)
{
    const ThemeScope theme;
    load();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 0 stops the blinking; otherwise a picture taken in the off phase would show
    // no caret. The setting belongs to the application, so the guard below restores it.
    QGuiApplication::styleHints()->setCursorFlashTime(0); // the caret stays drawn
    const auto restoreFlash = qScopeGuard([flash] { QGuiApplication::styleHints()->setCursorFlashTime(flash); });
    for (const qreal scale : {1.0, 1.25, 1.5})
        for (const QString language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            const std::string name = language.toStdString() + " " + std::to_string(int(scale * 100)) + "%";
            // Scale and language come before the window, which must be built under both.
            const ScreenScaleScope scaled(scale);
            const LanguageScope texts(language);
            makeWindow(language);
            open();
            ASSERT_TRUE(waitUntil([&] { return page() && page()->isVisible(); }, kSlowMachineMs)) << name;
            auto *paid = get<QLineEdit>(QStringLiteral("paidField"));
            ASSERT_TRUE(waitUntil([&] { return paid->hasFocus(); }, kSlowMachineMs)) << name;
            // The placeholder is drawn only while the field is empty, so text here would make the
            // measurement meaningless.
            ASSERT_TRUE(paid->text().isEmpty()) << name;
            spinFor(20);
            keepForReview(window.get(),
                          QStringLiteral("checkout-paid-caret-%1-%2").arg(language).arg(int(scale * 100)));
            keepForReview(paid->grab().toImage(),
                          QStringLiteral("checkout-paid-field-%1-%2").arg(language).arg(int(scale * 100)));
            const CaretInk drawn = caretInk(paid);
            ASSERT_GE(drawn.caret, 0) << name << ": no caret";
            // A caret of up to two logical pixels, rounded up to device pixels: 2 at 100%, 3 at
            // 125% and 3 at 150%. A longer run means that it touches the first digit.
            EXPECT_LE(drawn.run, std::ceil(2 * scale)) << name << ": the caret is drawn over the amount";
            // With the caret gone to another field, the proposed amount reads on the field's white.
            tap(QStringLiteral("discountField"));
            ASSERT_FALSE(paid->hasFocus()) << name;
            EXPECT_GE(drawnTextColours(paid, 4).contrast, 4.5) << name << ": the placeholder is faint";
            // Taken down before the scale and language scopes of this round end.
            window.reset();
            spinFor(10);
        }
}
