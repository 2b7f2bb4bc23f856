/*
 * Checks how a controller turns a bound cart, a company and display settings into snapshots, and
 * when it publishes them. The phase is idle for an empty cart and order for one with lines;
 * showPaid lays a timed paid phase over both, after which the cart decides again. The fixture
 * stores each published snapshot, so tests can compare how many went out and what the last one
 * held with what snapshot() returns on request. Timers are real but shortened, and the last test
 * runs many controllers to measure the paid moment.
 */
#include "customer_display/customer_display_controller.h"
#include "customer_display/payment_provider.h"
#include "state/cart_state.h"
#include "support/staggered_timing.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace std::chrono_literals;

namespace {

// The paid moment shortened so the timer's effect can be observed without real seconds.
constexpr auto kPaid = 60ms;

struct DisplayFixture : ::testing::Test {
    DisplayFixture() : display(CustomerDisplaySettings{})
    {
        display.setPaidDuration(kPaid);
        // Keeps every published snapshot in order, so a test can also prove that nothing was
        // published by comparing sizes.
        display.setOnSnapshot([this](const DisplaySnapshot &s) { pushed.append(s); });
    }
    // Lets the event loop run past the (shortened) paid moment.
    static void waitPastPaidMoment() { QTest::qWait(int(kPaid.count()) * 3); }

    // The cart is declared last and so destroyed first, while the controller bound to it and the
    // list its callback fills still exist.
    CustomerDisplayController display;
    QList<DisplaySnapshot> pushed;
    CartState cart;
};

Company company(QString name, bool taxEnabled = true)
{
    Company c;
    c.name = std::move(name);
    c.taxEnabled = taxEnabled;
    return c;
}

} // namespace

TEST_F(DisplayFixture, StartsIdleAndFollowsTheBoundCart)
{
    EXPECT_EQ(display.phase(), DisplayPhase::idle);
    display.bind(&cart, company(QStringLiteral("Shop")));
    // Binding publishes by itself, even though the phase stays idle.
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.last().phase, DisplayPhase::idle);
    EXPECT_EQ(pushed.last().storeName, QStringLiteral("Shop"));

    cart.addManual(QStringLiteral("Tea"), 10);
    EXPECT_EQ(display.phase(), DisplayPhase::order);
    EXPECT_EQ(pushed.last().phase, DisplayPhase::order);
    ASSERT_EQ(pushed.last().lines.size(), 1);
    EXPECT_EQ(pushed.last().lastAddedKey, cart.lastAddedKey());

    cart.clear();
    EXPECT_EQ(display.phase(), DisplayPhase::idle);
    EXPECT_EQ(pushed.last().total, 0);
}

TEST_F(DisplayFixture, BindPublishesOnlyForAnotherCartOrCompany)
{
    // Watches the change signal beside the snapshot callback; both must fire once for the three
    // binds below.
    QSignalSpy observed(&display, &ChangeNotifier::changed);
    display.bind(&cart, company(QStringLiteral("A")));
    // A missing company keeps A, so nothing differs from the bind before.
    display.bind(&cart, std::nullopt);
    // This is a newly built company with the same content, so it has to be recognised by its
    // values.
    display.bind(&cart, company(QStringLiteral("A")));
    EXPECT_EQ(pushed.size(), 1);
    EXPECT_EQ(observed.size(), 1);

    display.bind(&cart, company(QStringLiteral("B")));
    EXPECT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed.last().storeName, QStringLiteral("B"));
    // A missing company keeps the held one.
    CartState other;
    // Another cart is enough to publish, and the snapshot still carries the name from B.
    display.bind(&other, std::nullopt);
    EXPECT_EQ(pushed.last().storeName, QStringLiteral("B"));
}

TEST_F(DisplayFixture, TheOldCartNoLongerDrivesTheDisplay)
{
    CartState other;
    display.bind(&cart, std::nullopt);
    display.bind(&other, std::nullopt);
    // Counted after the second bind, which publishes too, so only the old cart could add to it.
    const qsizetype before = pushed.size();
    cart.addManual(QStringLiteral("Tea"), 10);
    EXPECT_EQ(pushed.size(), before);
    EXPECT_EQ(display.phase(), DisplayPhase::idle);
}

TEST_F(DisplayFixture, PaidMomentSurvivesTheCheckoutClearAndEndsByItself)
{
    display.bind(&cart, std::nullopt);
    cart.addManual(QStringLiteral("Tea"), 10);
    // Read before the cart is cleared, which brings its own total to 0.
    const double total = cart.total();
    // The order of a checkout: the sale is shown as paid first and the cart is emptied after. The
    // clear must not push the display back to idle.
    display.showPaid(QStringLiteral("INV-7"), QStringLiteral("QR"), total);
    cart.clear();

    DisplaySnapshot s = display.snapshot();
    EXPECT_EQ(s.phase, DisplayPhase::paid);
    // The total handed to showPaid, since the cart is already empty.
    EXPECT_EQ(s.total, total);
    EXPECT_EQ(s.invoiceNumber, QStringLiteral("INV-7"));
    EXPECT_EQ(s.zatcaQr, QStringLiteral("QR"));
    EXPECT_EQ(pushed.last().phase, DisplayPhase::paid);

    waitPastPaidMoment();
    s = display.snapshot();
    EXPECT_EQ(s.phase, DisplayPhase::idle);
    EXPECT_EQ(s.total, 0);
    EXPECT_FALSE(s.invoiceNumber);
    EXPECT_FALSE(s.zatcaQr);
    // The end of the paid moment is published, not just visible to those who ask.
    EXPECT_EQ(pushed.last(), s);
}

TEST_F(DisplayFixture, ALineDuringThePaidMomentEndsItAtOnce)
{
    display.bind(&cart, std::nullopt);
    // The cart is still empty here; the paid phase does not need lines.
    display.showPaid(QStringLiteral("INV-1"), std::nullopt, 5);
    cart.addManual(QStringLiteral("Tea"), 10);
    EXPECT_EQ(display.phase(), DisplayPhase::order);
    EXPECT_FALSE(display.paidTimerActive());
    EXPECT_FALSE(display.invoiceNumber());
    // Counted after the new line. Waiting past the point where the timer would have fired shows
    // that it was really stopped.
    const qsizetype before = pushed.size();
    waitPastPaidMoment();
    EXPECT_EQ(pushed.size(), before);
}

TEST_F(DisplayFixture, ASecondShowPaidRestartsTheTimer)
{
    display.bind(&cart, std::nullopt);
    // With 600 ms the first moment would end at 600 and the restarted one, shown at 400, at 1000.
    // The check at about 800 falls between them, and the last one comes at about 1500.
    display.setPaidDuration(600ms);
    display.showPaid(QStringLiteral("INV-1"), std::nullopt, 5);
    QTest::qWait(400);
    display.showPaid(QStringLiteral("INV-2"), std::nullopt, 6);
    QTest::qWait(400); // past the first moment's end, inside the second's
    EXPECT_EQ(display.phase(), DisplayPhase::paid);
    EXPECT_EQ(display.invoiceNumber(), QStringLiteral("INV-2"));
    QTest::qWait(700);
    EXPECT_EQ(display.phase(), DisplayPhase::idle);
}

TEST_F(DisplayFixture, BindingAnotherTicketEndsThePaidMoment)
{
    display.bind(&cart, std::nullopt);
    display.showPaid(QStringLiteral("INV-1"), QStringLiteral("QR"), 5);
    CartState other;
    // The other cart already has a line, so the display goes straight from paid to order.
    other.addManual(QStringLiteral("Cake"), 3);
    display.bind(&other, std::nullopt);
    EXPECT_EQ(display.phase(), DisplayPhase::order);
    EXPECT_FALSE(display.paidTimerActive());
    EXPECT_FALSE(pushed.last().invoiceNumber);
    EXPECT_EQ(pushed.last().total, other.total());
}

TEST_F(DisplayFixture, ResetFollowsTheCart)
{
    // A reset with no cart bound must do no harm.
    EXPECT_NO_THROW(display.reset());
    EXPECT_EQ(display.phase(), DisplayPhase::idle);
    display.bind(&cart, std::nullopt);
    cart.addManual(QStringLiteral("Tea"), 10);
    display.showPaid(QStringLiteral("INV-1"), std::nullopt, 10);
    // The cart still holds its line, so the reset leads to order and not to idle.
    display.reset();
    EXPECT_EQ(display.phase(), DisplayPhase::order);
    EXPECT_FALSE(display.paidTotal());
    EXPECT_FALSE(display.paidTimerActive());
}

TEST_F(DisplayFixture, ACartThatGoesAwayLeavesAnEmptyDisplay)
{
    // On the heap so that it can be deleted while still bound.
    auto *ticket = new CartState;
    display.bind(ticket, std::nullopt);
    ticket->addManual(QStringLiteral("Tea"), 10);
    delete ticket;
    // The controller must notice the deletion; a pointer kept to the old cart would be read by the
    // next snapshot.
    EXPECT_EQ(display.cart(), nullptr);
    EXPECT_TRUE(display.snapshot().lines.isEmpty());
    display.reset();
    EXPECT_EQ(display.phase(), DisplayPhase::idle);
}

TEST_F(DisplayFixture, SnapshotTakesLinesTotalsAndSettings)
{
    CustomerDisplaySettings settings;
    settings.accentColorValue = 0xFF00FF00;
    settings.theme = DisplayTheme::dark;
    settings.logoShape = LogoShape::rounded;
    settings.welcomeMessage = QStringLiteral("Welcome");
    settings.promoText = QStringLiteral("Promo");
    settings.logoDataUri = QStringLiteral("data:image/png;base64,AA");
    settings.promos = {{QStringLiteral("T"), QString(), QString()}};
    display.updateSettings(settings);
    // New settings are published even before a cart is bound.
    EXPECT_EQ(pushed.size(), 1);

    display.bind(&cart, company(QStringLiteral("Shop")));
    cart.addManual(QStringLiteral("Tea"), 10);
    // Copied, so the calls below keep addressing this line.
    const QString key = *cart.lastAddedKey();
    cart.setQuantity(key, 3);
    cart.setLineDiscount(key, 5);
    cart.setOverallDiscount(2);

    const DisplaySnapshot s = display.snapshot();
    EXPECT_EQ(s.storeName, QStringLiteral("Shop"));
    EXPECT_EQ(s.currency, QStringLiteral("ر.س"));
    EXPECT_EQ(s.accentColor, 0xFF00FF00);
    EXPECT_EQ(s.theme, DisplayTheme::dark);
    EXPECT_EQ(s.logoShape, LogoShape::rounded);
    EXPECT_EQ(s.welcomeMessage, QStringLiteral("Welcome"));
    EXPECT_EQ(s.promoText, QStringLiteral("Promo"));
    EXPECT_EQ(s.promos, settings.promos);
    EXPECT_EQ(s.logoDataUri, settings.logoDataUri);
    ASSERT_EQ(s.lines.size(), 1);
    EXPECT_EQ(s.lines[0].qty, 3);
    EXPECT_EQ(s.lines[0].unitPrice, 10);
    // 3 at 10 each, less the line discount of 5.
    EXPECT_EQ(s.lines[0].lineTotal, 25);
    EXPECT_EQ(s.subtotal, cart.itemsSubtotal());
    // Only the overall discount; the 5 on the line is already in its total.
    EXPECT_EQ(s.discount, 2);
    EXPECT_TRUE(s.showTax);
    EXPECT_EQ(s.tax, cart.taxAmount());
    // Without this the comparison of the taxes could pass with both at 0.
    EXPECT_GT(s.tax, 0);
    EXPECT_EQ(s.taxRate, cart.taxRateEffective());
    EXPECT_EQ(s.total, cart.total());
    EXPECT_FALSE(s.payment);
}

TEST_F(DisplayFixture, TaxNeedsTheSettingAndTheCompanyAndTheLogoNeedsShowLogo)
{
    CustomerDisplaySettings settings;
    settings.logoDataUri = QStringLiteral("data:image/png;base64,AA");
    settings.showLogo = false;
    display.updateSettings(settings);
    // First half: the setting allows tax but the company does not. The second half turns this
    // round, and tax stays hidden both times.
    display.bind(&cart, company(QStringLiteral("Shop"), false));
    cart.addManual(QStringLiteral("Tea"), 10);

    DisplaySnapshot s = display.snapshot();
    EXPECT_FALSE(s.showTax);
    EXPECT_EQ(s.tax, 0);
    EXPECT_EQ(s.taxRate, 0);
    // The settings do hold a logo; it is left out because showLogo is off.
    EXPECT_FALSE(s.logoDataUri);
    EXPECT_FALSE(s.showLogo);

    settings.showLogo = true;
    settings.showTax = false;
    display.updateSettings(settings);
    // Only the company's tax flag differs from the last bind, and that is enough for it to be
    // taken over.
    display.bind(&cart, company(QStringLiteral("Shop"), true));
    s = display.snapshot();
    EXPECT_FALSE(s.showTax);
    EXPECT_EQ(s.tax, 0);
    EXPECT_EQ(s.logoDataUri, settings.logoDataUri);
}

TEST_F(DisplayFixture, DisposedControllerIsSilent)
{
    display.bind(&cart, std::nullopt);
    EXPECT_EQ(display.paymentProvider().id(), QStringLiteral("mock"));
    display.dispose();
    const qsizetype before = pushed.size();
    cart.addManual(QStringLiteral("Tea"), 10);
    // Still callable after dispose; neither this nor the cart change publishes anything.
    display.showPaid(QStringLiteral("INV"), std::nullopt, 1);
    EXPECT_EQ(pushed.size(), before);
}

TEST(DisplayPaidTimer, ThePaidMomentNeverEndsEarly)
{
    // Held by pointer because the controllers cannot be moved when the vector grows.
    std::vector<std::unique_ptr<CustomerDisplayController>> displays;
    std::vector<std::chrono::steady_clock::time_point> shown(test::kStaggeredRuns);
    std::vector<std::chrono::steady_clock::duration> spans;
    for (int run = 0; run < test::kStaggeredRuns; ++run) {
        auto &display = displays.emplace_back(std::make_unique<CustomerDisplayController>(CustomerDisplaySettings{}));
        display->setPaidDuration(test::kProbeDuration);
        // The run number is captured by value, since the loop variable is gone by the time the
        // callback fires.
        display->setOnSnapshot([&, run](const DisplaySnapshot &s) {
            // Skips the snapshot published by showPaid itself, so what is measured is the end of
            // the moment.
            if (s.phase != DisplayPhase::paid)
                spans.push_back(test::steadyNow() - shown[run]);
        });
    }
    test::startStaggered([&](int run) {
        // Noted before the call, so the measured span can come out slightly too long but not too
        // short.
        shown[run] = test::steadyNow();
        displays[run]->showPaid(QStringLiteral("INV-1"), std::nullopt, 5);
    });
    ASSERT_TRUE(test::spinUntil([&] { return spans.size() == displays.size(); }, 5s));
    // The shortest span decides, as a single early end would be a failure; 1 ms is allowed as
    // tolerance.
    EXPECT_GE(test::shortestMs(spans), test::kProbeDuration.count() - 1.0);
}
