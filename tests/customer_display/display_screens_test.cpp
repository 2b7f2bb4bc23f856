// The four screens of the customer display, through CustomerDisplayView as the window shows it.
#include "customer_display/customer_display_view.h"
#include "customer_display/display_idle_view.h"
#include "customer_display/display_order_lines.h"
#include "customer_display/display_order_parts.h"
#include "customer_display/display_order_view.h"
#include "customer_display/display_paid_view.h"
#include "customer_display/display_payment_view.h"
#include "customer_display/display_qr.h"
#include "customer_display/display_status_mark.h"
#include "customer_display/display_text.h"

#include "core/screen_text.h"
#include "printing/qr_reader.h"
#include "support/staggered_timing.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QScrollArea>
#include <QScrollBar>

#include <qrcodegen/qrcodegen.hpp>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using namespace display_view;
using test::waitUntil;

// The key is also part of the name, and the total follows from the other two values: line("b",
// 0.5) costs 0.5 * 10 = 5.
DisplayLine line(const QString &key, double qty = 1, double price = 10)
{
    DisplayLine l;
    l.key = key;
    l.name = QStringLiteral("صنف ") + key;
    l.qty = qty;
    l.unitPrice = price;
    l.lineTotal = qty * price;
    return l;
}

// Titles are numbered from 1, matching the slide identities promo1, promo2 and so on. Text and
// image stay empty, and the phase keeps its default, which the idle tests rely on. The brand slide
// comes on top, so withPromos(2) gives three slides.
DisplaySnapshot withPromos(int count)
{
    DisplaySnapshot s;
    for (int i = 1; i <= count; ++i)
        s.promos.append(PromoSlide{QStringLiteral("عرض %1").arg(i), QString(), QString()});
    return s;
}

// Shows one 1280 by 720 view under shortened durations and puts the shared durations back
// afterwards. Tests drive it through setSnapshot and then look up widgets by object name or type.
class DisplayScreensTest : public ::testing::Test
{
protected:
    DisplayScreensTest() : saved(displayViewDurations())
    {
        // The values fill the struct in its declaration order, so reordering its fields would
        // silently change these timings. The first, 200 ms, is the slide interval that the 130 ms
        // updates further down are measured against.
        displayViewDurations() = {200ms, 20ms, 10ms, 120ms, 30ms, 20ms};
        view.resize(1280, 720);
        // The window must be shown, because shown() rests on isVisible(), which is false for any
        // child of a hidden window.
        view.show();
    }
    ~DisplayScreensTest() override { displayViewDurations() = saved; }

    // Null when the current screen is of another type. Ask again after a phase change, since the
    // screen then starts afresh.
    template <typename T> T *screen() const { return dynamic_cast<T *>(view.screen()); }
    // Returns a marker text when the widget is absent, so a wrong name fails the comparison
    // readably instead of crashing. Bidi marks are removed so that expected texts can be written
    // plainly. Visibility is not looked at: a hidden text still returns its content.
    QString textOf(const char *name) const
    {
        auto *t = view.findChild<DisplayText *>(QLatin1StringView(name));
        return t ? test::withoutBidiMarks(t->text()) : QStringLiteral("<missing>");
    }
    // An absent widget counts as not shown, so EXPECT_FALSE(shown(...)) also passes for a misspelt
    // name. Where possible, pair it with a case that expects the same name to be visible.
    bool shown(const char *name) const
    {
        auto *w = view.findChild<QWidget *>(QLatin1StringView(name));
        return w && w->isVisible();
    }

    DisplayViewDurations saved;
    CustomerDisplayView view;
};

TEST_F(DisplayScreensTest, EachPhaseHasItsScreenWhichStartsFreshOnAPhaseChange)
{
    DisplaySnapshot s = withPromos(2);
    // Only the first entry names std::pair; the list's element type is deduced from it and the
    // braced entries convert to that type.
    for (const auto &[phase, name] : {std::pair{DisplayPhase::idle, "IdleView"},
                                      {DisplayPhase::order, "OrderView"},
                                      {DisplayPhase::payment, "PaymentView"},
                                      {DisplayPhase::paid, "PaidView"}}) {
        s.phase = phase;
        view.setSnapshot(s);
        ASSERT_NE(view.screen(), nullptr);
        EXPECT_EQ(view.screen()->objectName(), QLatin1StringView(name));
        EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    }
    // The slideshow runs on, then an order and back: the brand slide again.
    s.phase = DisplayPhase::idle;
    view.setSnapshot(s);
    // Moves off the brand slide first; otherwise index 0 after the return would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return screen<DisplayIdleView>()->index() == 1; }));
    s.phase = DisplayPhase::order;
    view.setSnapshot(s);
    s.phase = DisplayPhase::idle;
    view.setSnapshot(s);
    // The screen is fetched again here rather than kept from before the order phase.
    EXPECT_EQ(screen<DisplayIdleView>()->index(), 0);
    EXPECT_EQ(screen<DisplayIdleView>()->slideIdentity(), "brand");
}

TEST_F(DisplayScreensTest, IdleWithoutPromosKeepsTheBrandSlideWithoutDotsOrTimer)
{
    DisplaySnapshot s;
    s.storeName = QStringLiteral("مقهى");
    // Two spaces, not an empty text, so the trimming itself is tested.
    s.promoText = QStringLiteral("  ");
    view.setSnapshot(s);
    auto *idle = screen<DisplayIdleView>();
    EXPECT_FALSE(idle->timerActive());
    EXPECT_FALSE(shown("slideDots"));
    EXPECT_EQ(textOf("brandStoreName"), QStringLiteral("مقهى"));
    // No welcome message was set, so this is the greeting the view falls back to.
    EXPECT_EQ(textOf("brandWelcome"), QStringLiteral("أهلاً وسهلاً"));
    EXPECT_FALSE(shown("brandPromo")); // blank after trimming
}

TEST_F(DisplayScreensTest, IdleRunsBrandThenEachPromoAndEveryUpdateRestartsTheInterval)
{
    view.setSnapshot(withPromos(2));
    auto *idle = screen<DisplayIdleView>();
    EXPECT_TRUE(idle->timerActive());
    EXPECT_TRUE(shown("slideDots"));
    // Starts with the slide already up, so the list records changes from the brand slide onwards.
    QStringList seen{idle->slideIdentity()};
    QStringList titles;
    ASSERT_TRUE(waitUntil([&] {
        // Polled repeatedly, so a slide is recorded only when its identity differs from the last
        // one. The title is read in the same pass, while that slide is current.
        if (seen.last() != idle->slideIdentity()) {
            seen.append(idle->slideIdentity());
            titles.append(textOf("promoTitle"));
        }
        return seen.size() == 4;
    }));
    EXPECT_EQ(seen, (QStringList{"brand", "promo1", "promo2", "brand"}));
    // Three titles were collected, the third on the return to the brand slide; only the first two
    // belong to promos.
    EXPECT_EQ(titles.mid(0, 2), (QStringList{QStringLiteral("عرض 1"), QStringLiteral("عرض 2")}));

    // Updates every two thirds of the interval keep the brand slide up.
    ASSERT_TRUE(waitUntil([&] { return idle->index() == 0; }));
    // Five rounds of 130 ms make 650 ms, over three intervals of 200 ms. If an update left the
    // running timer alone, the slide would turn during the second round.
    for (int i = 0; i < 5; ++i) {
        view.setSnapshot(withPromos(2));
        test::spinFor(130);
        ASSERT_EQ(idle->slideIdentity(), "brand");
    }
}

// Starts many slideshows at staggered moments and measures how long each takes to leave the brand
// slide. It does not use the fixture, so it saves and restores the durations itself.
TEST(DisplaySlideshow, TheIntervalNeverEndsEarly)
{
    const DisplayViewDurations saved = displayViewDurations();
    // Set before any snapshot is given, because the interval has to be in force when a slideshow
    // starts its timer.
    displayViewDurations().slide = test::kProbeDuration;
    std::vector<std::unique_ptr<CustomerDisplayView>> views;
    for (int run = 0; run < test::kStaggeredRuns; ++run)
        views.push_back(std::make_unique<CustomerDisplayView>());
    std::vector<std::chrono::steady_clock::time_point> armed(views.size());
    test::startStaggered([&](int run) {
        // The clock is read before the snapshot starts the timer, and again only after the turn is
        // seen. Both delays lengthen the measured interval, so a short reading cannot come from
        // the measuring.
        armed[run] = test::steadyNow();
        views[run]->setSnapshot(withPromos(1));
    });
    std::vector<std::chrono::steady_clock::duration> intervals;
    std::vector<bool> turned(views.size(), false);
    const bool allTurned = test::spinUntil(
        [&] {
            for (std::size_t run = 0; run < views.size(); ++run) {
                // The turned flag counts each view once; without it a view resting on index 1
                // would add another interval on every poll and end the wait too soon.
                if (!turned[run] && dynamic_cast<DisplayIdleView *>(views[run]->screen())->index() == 1) {
                    turned[run] = true;
                    intervals.push_back(test::steadyNow() - armed[run]);
                }
            }
            return intervals.size() == views.size();
        },
        5s);
    // Restored before the assertion, which would leave the function on failure and skip it.
    displayViewDurations() = saved;
    ASSERT_TRUE(allTurned);
    // The shortest interval decides, so a single early turn fails the test where an average would
    // hide it. One millisecond of tolerance is allowed.
    EXPECT_GE(test::shortestMs(intervals), test::kProbeDuration.count() - 1.0);
}

TEST_F(DisplayScreensTest, CuttingThePromosBelowTheShownSlideGoesBackToTheBrandSlide)
{
    view.setSnapshot(withPromos(3));
    auto *idle = screen<DisplayIdleView>();
    // Index 3 is the last of four slides. After the cut only indexes 0 and 1 exist, so the shown
    // slide has no counterpart.
    ASSERT_TRUE(waitUntil([&] { return idle->index() == 3; }));
    view.setSnapshot(withPromos(1));
    // Checked without waiting: the reset has to happen within setSnapshot. The idle pointer stays
    // usable because the phase did not change.
    EXPECT_EQ(idle->index(), 0);
    EXPECT_EQ(idle->slideIdentity(), "brand");
    EXPECT_EQ(idle->count(), 2);
}

TEST_F(DisplayScreensTest, OrderLayoutFollowsTheWidth)
{
    DisplaySnapshot s;
    s.phase = DisplayPhase::order;
    view.setSnapshot(s);
    struct Case {
        int width;
        int panel; // 0: no panel, the compact header instead
    };
    // 719 and 720 sit on either side of the switch to the compact header. The panel widths fit 35
    // percent held between 280 and 440: 720 gives 252, raised to 280; 1000 gives 350; 1400 gives
    // 490, lowered to 440.
    for (const Case c : {Case{719, 0}, Case{720, 280}, Case{1000, 350}, Case{1400, 440}}) {
        view.resize(c.width, 700);
        QCoreApplication::processEvents(); // the layouts follow the new panel width
        // The panel is found by name even at 719, where it exists but is hidden.
        auto *panel = view.findChild<QWidget *>(QStringLiteral("BrandPanel"));
        EXPECT_EQ(panel->isVisible(), c.panel > 0) << c.width;
        EXPECT_EQ(shown("CompactHeader"), c.panel == 0) << c.width;
        if (c.panel > 0) {
            EXPECT_EQ(panel->width(), c.panel) << c.width;
            // The panel is the first column: on the right.
            EXPECT_EQ(panel->geometry().right(), c.width - 1) << c.width;
        }
    }
}

TEST_F(DisplayScreensTest, AHugeBackOfficeTextShowsItsBeginningCutShort)
{
    // A name of a million characters: measured whole, every update held both windows for seconds.
    const QString start = QStringLiteral("متجر تمريك ");
    const QString huge = start + QString(1'000'000, QChar(u'ب'));
    const auto cutShort = [&](const QString &shown) {
        // One character beyond the limit is allowed for the mark that ends a cut text. chopped(1)
        // removes that mark, and the rest must be an unchanged beginning of the full name. The
        // uncut name fails on its length.
        return shown.size() <= kScreenTextLimit + 1 && shown.startsWith(start) && huge.startsWith(shown.chopped(1));
    };
    DisplaySnapshot s = withPromos(1);
    s.storeName = huge;
    s.welcomeMessage = huge;
    s.promos[0].title = huge;
    view.setSnapshot(s);
    for (const char *name : {"brandStoreName", "brandWelcome"})
        EXPECT_TRUE(cutShort(textOf(name))) << name;

    s.phase = DisplayPhase::order;
    DisplayLine l = line(QStringLiteral("a"));
    l.name = huge;
    l.notes = huge;
    s.lines = {l};
    view.setSnapshot(s);
    QCoreApplication::processEvents();
    for (const char *name : {"panelStoreName", "panelWelcome"})
        EXPECT_TRUE(cutShort(textOf(name))) << name;
    auto *lines = view.findChild<DisplayOrderLines *>();
    ASSERT_TRUE(lines);
    // Guards the [0] accesses below. They read the lines the widget holds, so the texts must be
    // cut before they are kept for measuring and drawing, not merely clipped on screen.
    ASSERT_EQ(lines->lines().size(), 1);
    EXPECT_TRUE(cutShort(lines->lines()[0].name));
    EXPECT_TRUE(cutShort(lines->lines()[0].notes));
}

TEST_F(DisplayScreensTest, OrderTextsCountsAndTotalRows)
{
    DisplaySnapshot s;
    s.phase = DisplayPhase::order;
    view.setSnapshot(s);
    // Zero takes the plural form, one the singular, and two the plural again.
    EXPECT_EQ(textOf("orderCount"), QStringLiteral("0 أصناف"));
    EXPECT_TRUE(shown("orderEmpty"));
    EXPECT_EQ(textOf("orderEmpty"), QStringLiteral("بانتظار الأصناف\u2026"));
    // With no store name the panel shows this heading instead.
    EXPECT_EQ(textOf("panelStoreName"), QStringLiteral("طلبك"));

    s.lines = {line("a")};
    s.subtotal = 10;
    s.total = 11.5;
    s.tax = 1.5;
    s.taxRate = 15;
    view.setSnapshot(s);
    EXPECT_EQ(textOf("orderCount"), QStringLiteral("1 صنف"));
    EXPECT_FALSE(shown("orderEmpty"));
    EXPECT_FALSE(shown("discountRow"));
    EXPECT_TRUE(shown("taxRow"));
    EXPECT_EQ(textOf("taxRowLabel"), QStringLiteral("ضريبة القيمة المضافة (15%)"));
    EXPECT_EQ(textOf("subtotalRowValue"), QStringLiteral("10.00 ر.س"));
    // The row's amount carries no currency, unlike the subtotal text: 10 + 1.5 gives 11.50.
    EXPECT_EQ(view.findChild<DisplayTotalRow *>()->amount(), "11.50");

    s.lines = {line("a"), line("b", 0.5)};
    s.discount = 2;
    s.taxRate = 7.5;
    // The tax amount is still 1.5 here, so it is this switch that hides the row.
    s.showTax = false;
    view.setSnapshot(s);
    // Counts lines, not quantities: 1 and 0.5 still make two items.
    EXPECT_EQ(textOf("orderCount"), QStringLiteral("2 أصناف"));
    EXPECT_TRUE(shown("discountRow"));
    // The discount is given as a positive number; the row adds U+2212, the minus sign, not a
    // hyphen.
    EXPECT_EQ(textOf("discountRowValue"), QStringLiteral("\u2212 2.00 ر.س"));
    EXPECT_FALSE(shown("taxRow"));
    // Called directly because the tax row is now hidden. A whole rate has no decimals, as in 15%,
    // while a fractional one gets two.
    EXPECT_EQ(DisplayTotalBar::taxLabel(7.5), QStringLiteral("ضريبة القيمة المضافة (7.50%)"));
    EXPECT_EQ(DisplayOrderLines::qtyText(line("b", 0.5)), QStringLiteral("×0.5"));
}

TEST_F(DisplayScreensTest, OnlyANewLastAddedKeyPulsesAndScrollsToTheEnd)
{
    DisplaySnapshot s;
    s.phase = DisplayPhase::order;
    s.accentColor = 0xFF2563EB;
    // Thirty rows are more than the window can hold, so the list has something to scroll.
    for (int i = 0; i < 30; ++i)
        s.lines.append(line(QString::number(i)));
    view.setSnapshot(s);
    auto *order = screen<DisplayOrderView>();
    auto *lines = view.findChild<DisplayOrderLines *>();
    QScrollBar *bar = order->list()->verticalScrollBar();
    EXPECT_FALSE(order->pulseRunning()); // no key yet

    s.lastAddedKey = QStringLiteral("29");
    view.setSnapshot(s);
    EXPECT_TRUE(order->pulseRunning());
    // Full opacity at once: the pulse is set up inside setSnapshot, before any event runs.
    EXPECT_DOUBLE_EQ(lines->barOpacity(), 1.0);
    // The bar on the last added line's right edge, in the accent, while the pulse starts.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    const QRect row = lines->rowRect(29);
    // Mapped only after the scroll has finished, because scrolling moves the lines widget inside
    // the view. The point lies one pixel inside the row's right edge.
    const QPoint barPoint = lines->mapTo(&view, QPoint(row.right() - 1, row.center().y()));
    // Waiting for the scroll may outlast the short pulse, and then there is no bar left to sample.
    // The accent's red is 37 against white's 255, so a value below 200 needs the bar to be more
    // than about a quarter opaque.
    if (order->pulseRunning()) {
        EXPECT_LT(QColor(test::pixelAt(&view, barPoint)).red(), 200); // blue over white
    }
    ASSERT_TRUE(waitUntil([&] { return !order->pulseRunning(); }));
    EXPECT_DOUBLE_EQ(lines->barOpacity(), 0.0);
    EXPECT_EQ(test::pixelAt(&view, barPoint), 0xFFFFFFFFu); // faded out: no bar drawn

    // The same key again (a merge into that line): no pulse, no scroll.
    bar->setValue(0);
    s.lines[29].qty = 2;
    view.setSnapshot(s);
    EXPECT_FALSE(order->pulseRunning());
    // The scroll may come after setSnapshot has returned, so it gets time to happen before its
    // absence is checked.
    test::spinFor(80);
    EXPECT_EQ(bar->value(), 0);

    // Another key pulses and scrolls to the end even when its line is not the last.
    s.lastAddedKey = QStringLiteral("3");
    view.setSnapshot(s);
    EXPECT_TRUE(order->pulseRunning());
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }));
}

TEST_F(DisplayScreensTest, PaymentWithoutAPaymentWaitsInTheAccentForTheTotal)
{
    DisplaySnapshot s;
    s.phase = DisplayPhase::payment;
    s.total = 42;
    s.accentColor = 0xFF16A34A;
    // No payment is set, so the amount comes from the order total and the method stays hidden.
    view.setSnapshot(s);
    auto *mark = view.findChild<DisplayStatusMark *>();
    EXPECT_EQ(mark->kind(), DisplayStatusMark::Kind::waiting);
    EXPECT_EQ(mark->color().rgba(), 0xFF16A34Au);
    EXPECT_EQ(textOf("paymentAmount"), QStringLiteral("42.00 ر.س"));
    EXPECT_EQ(textOf("paymentStatus"), QStringLiteral("بانتظار الدفع"));
    EXPECT_FALSE(shown("paymentMethod"));

    // 40 differs from the total of 42 to show that the payment's own amount takes over once there
    // is one. Its message likewise replaces the standard status text.
    s.payment = PaymentView{PaymentPhase::declined, 40, QStringLiteral("مدى"), QStringLiteral("رُفضت البطاقة")};
    view.setSnapshot(s);
    // The same mark widget is still in use, as the phase has not changed. A decline turns it red
    // whatever the accent.
    EXPECT_EQ(mark->kind(), DisplayStatusMark::Kind::cross);
    EXPECT_EQ(mark->color().rgba(), kStatusRed);
    EXPECT_EQ(textOf("paymentAmount"), QStringLiteral("40.00 ر.س"));
    EXPECT_EQ(textOf("paymentStatus"), QStringLiteral("رُفضت البطاقة"));
    EXPECT_EQ(textOf("paymentMethod"), QStringLiteral("مدى"));
}

TEST_F(DisplayScreensTest, PaidShowsOnlyWhatItHas)
{
    DisplaySnapshot s;
    s.phase = DisplayPhase::paid;
    // A zero total hides the amount line altogether instead of showing 0.00.
    s.total = 0;
    s.zatcaQr.reset();
    view.setSnapshot(s);
    EXPECT_TRUE(shown("paidThanks"));
    EXPECT_FALSE(shown("paidAmount"));
    EXPECT_FALSE(shown("paidNumber"));
    EXPECT_FALSE(shown("paidQr"));

    s.total = 57.5;
    s.invoiceNumber = QStringLiteral("INV-0042");
    s.zatcaQr = QStringLiteral("AQVUYW1yaWsCDzMwMDAwMDAwMDAwMDAwMw==");
    view.setSnapshot(s);
    EXPECT_EQ(textOf("paidAmount"), QStringLiteral("57.50 ر.س"));
    EXPECT_EQ(textOf("paidNumber"), QStringLiteral("فاتورة رقم INV-0042"));
    // Stops here if the code is hidden, since the picture read below would then hold none.
    ASSERT_TRUE(shown("paidQr"));

    const QList<test::FoundQr> found = test::readQrCodes(view.grab().toImage());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, *s.zatcaQr);
    // The reader's box covers the modules alone, so the quiet margin is taken off both sides. Six
    // pixels of difference are accepted.
    EXPECT_NEAR(found[0].box.width(), DisplayQr::kCode - 2 * DisplayQr::kQuiet, 6);

    // The QR text is still present, so the switch alone must hide the code.
    s.showQr = false;
    view.setSnapshot(s);
    EXPECT_FALSE(shown("paidQr"));
}

TEST(DisplayQrCode, StaysAtLevelLowInTheSmallestVersion)
{
    // encodeText would raise a short text to a higher level in the same version.
    const auto code = encodeDisplayQr(QStringLiteral("hello"));
    // The encoder returns a pointer that may be null, so this comes before the first use.
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getErrorCorrectionLevel(), qrcodegen::QrCode::Ecc::LOW);
    EXPECT_EQ(code->getVersion(), 1);
    // Checks the premise: if the library's plain call also stayed at low, the level check above
    // would no longer show that encodeDisplayQr does anything different.
    EXPECT_NE(qrcodegen::QrCode::encodeText("hello", qrcodegen::QrCode::Ecc::LOW).getErrorCorrectionLevel(),
              qrcodegen::QrCode::Ecc::LOW);
}

} // namespace
} // namespace tamrik
