// Every way back to the catalog gives the search field the focus: the scanner's next code lands on the ticket,
// whichever dialog, page, ticket or language the cashier came back from, in both languages.
#include "screens/cashier/pos_screen_fixture.h"

#include "components/language_switch.h"
#include "components/page_stack.h"
#include "components/window_overlay.h"
#include "state/cart_state.h"
#include "support/review_shot.h"
#include "support/window_keys.h"

#include <QDialog>
#include <QMenu>
#include <QTimer>

using namespace tamrik;
using namespace tamrik::test;

namespace {

const QString kCroissant = QStringLiteral("6281000000059"); // prd-005

// One row of the table below. The two flags tell the test what to prepare before it calls go: an
// open shift, or a line on the ticket. As go is a plain function pointer, its lambdas capture
// nothing and reach the test through their parameter.
struct WayBack {
    const char *name;
    bool shiftOpen;
    bool lineOnTicket;
    void (*go)(struct PosScreenFocusTest &);
};

// The using declarations make these protected members of the base public, because the lambdas in
// the table are not members of the fixture and could not call them otherwise.
struct PosScreenFocusTest : public PosScreenTest,
                            public ::testing::WithParamInterface<std::tuple<WayBack, const char *>> {
    using PosScreenTest::click;
    using PosScreenTest::find;
    using PosScreenTest::screen;
    using PosScreenTest::settle;
    using PosScreenTest::stack;
    using PosScreenTest::window;

    // Takes the last entry of the overlay's open dialogs as the top one and gives null when none
    // is open, so the waits below can poll it at any time.
    QDialog *topDialog() const
    {
        const QList<QDialog *> open = WindowOverlay::of(window.get())->openDialogs();
        return open.isEmpty() ? nullptr : open.last();
    }
    // A failed assertion here leaves only this helper; the calling way runs on, and the test body
    // looks for the failure once the way has returned.
    void waitForDialog(const char *name)
    {
        ASSERT_TRUE(
            waitUntil([&] { return topDialog() && topDialog()->objectName() == QLatin1String(name); }, kSlowMachineMs))
            << name;
        settle();
    }
    void waitForNoDialog()
    {
        ASSERT_TRUE(waitUntil([&] { return topDialog() == nullptr; }, kSlowMachineMs));
        settle();
    }
    // The key goes to the native window and not to a chosen widget, so it lands wherever the focus
    // really is, as a key from the keyboard would.
    void pressKey(Qt::Key key)
    {
        QTest::keyClick(window->windowHandle(), key);
        settle();
    }
    // A page pushed by a header button, left by its own Back.
    void pageAndBack(const QString &button)
    {
        click(button);
        // Depth 2 is the selling screen plus the page just pushed; any other value means that the
        // button opened nothing, or more than one page.
        ASSERT_EQ(stack->depth(), 2);
        clickWidget(stack->top()->findChild<QWidget *>(QStringLiteral("pageBack")));
        ASSERT_TRUE(waitUntil([&] { return stack->depth() == 1; }, kSlowMachineMs));
        settle();
    }
    // The globe's menu runs its own loop: the choice is clicked from inside it.
    void chooseOtherLanguage()
    {
        auto *globe = window->findChild<LanguageToggleButton *>();
        ASSERT_TRUE(globe);
        // What the UI root does when the language changes.
        QObject::connect(locale.get(), &ChangeNotifier::changed, window.get(),
                         [this] { setLanguage(locale->languageCode()); });
        // Picks the language the screen is not in, judged by its direction: right to left means
        // Arabic is showing, so English is chosen, and the other way round.
        QAction *other = screen->layoutDirection() == Qt::RightToLeft ? globe->englishAction() : globe->arabicAction();
        // The timer has to be armed before the globe is clicked, since that click does not return
        // while the menu is open. If the menu is not visible after 50 ms, nothing is chosen.
        QTimer::singleShot(50, globe, [globe, other] {
            QMenu *menu = globe->menu();
            if (menu && menu->isVisible())
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(other).center());
        });
        clickWidget(globe);
        ASSERT_TRUE(waitUntil([&] { return globe->menu()->isHidden(); }, kSlowMachineMs));
        ASSERT_TRUE(waitUntil([&] { return other->isChecked(); }, kSlowMachineMs));
        settle();
    }
    // Asks for the current ticket at each call, so after a switch of tickets it counts on the one
    // the next scan should reach.
    int croissants() const { return int(screen->currentCart()->qtyInCart(QStringLiteral("prd-005"))); }
};

const WayBack kWays[] = {
    {"OpenShiftConfirmed", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("shiftButton"));
         t.waitForDialog("openShiftDialog");
         t.click(QStringLiteral("openShiftConfirm"));
         t.waitForNoDialog();
     }},
    {"OpenShiftEscaped", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("shiftButton"));
         t.waitForDialog("openShiftDialog");
         t.pressKey(Qt::Key_Escape);
         t.waitForNoDialog();
     }},
    {"CloseShiftCancelled", true, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("shiftButton"));
         t.waitForDialog("closeShiftDialog");
         t.click(QStringLiteral("closeShiftCancel"));
         t.waitForNoDialog();
     }},
    {"CheckoutBack", true, true,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("paymentButton"));
         t.waitForDialog("checkoutPage");
         t.click(QStringLiteral("checkoutBack"));
         t.waitForNoDialog();
     }},
    {"CheckoutEscaped", true, true,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("paymentButton"));
         t.waitForDialog("checkoutPage");
         t.pressKey(Qt::Key_Escape);
         t.waitForNoDialog();
     }},
    {"PickerCancelled", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("productCard_prd-001"));
         // The picker is awaited as any open dialog, without a check of its object name.
         ASSERT_TRUE(waitUntil([&] { return t.topDialog() != nullptr; }, kSlowMachineMs));
         t.settle();
         t.click(QStringLiteral("modCancel"));
         t.waitForNoDialog();
     }},
    {"PickerDismissedBeside", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("productCard_prd-001"));
         ASSERT_TRUE(waitUntil([&] { return t.topDialog() != nullptr; }, kSlowMachineMs));
         t.settle();
         // Five pixels in from the left and bottom edges of the window, a point beside the dialog.
         clickWindowAt(t.window.get(), QPoint(5, t.window->height() - 5));
         t.waitForNoDialog();
     }},
    {"LogoutCancelled", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("logoutButton"));
         t.waitForDialog("logoutDialog");
         t.click(QStringLiteral("logoutCancel"));
         t.waitForNoDialog();
     }},
    {"HubBack", false, false, [](PosScreenFocusTest &t) { t.pageAndBack(QStringLiteral("menuButton")); }},
    {"SalesBack", false, false, [](PosScreenFocusTest &t) { t.pageAndBack(QStringLiteral("salesButton")); }},
    {"TicketSwitched", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("newTicket"));
         // The tap goes to the label inside the chip, which keeps it off the close mark that
         // stands there once two tickets are open.
         clickWidget(t.find(QStringLiteral("ticketChip_1"))->findChild<QWidget *>(QStringLiteral("ticketLabel")));
         t.settle();
         ASSERT_EQ(t.screen->currentIndex(), 0);
     }},
    {"TicketClosed", false, false,
     [](PosScreenFocusTest &t) {
         t.click(QStringLiteral("newTicket"));
         t.click(QStringLiteral("ticketClose_2"));
         ASSERT_EQ(t.screen->ticketCount(), 1);
     }},
    {"LanguageSwitched", false, false, [](PosScreenFocusTest &t) { t.chooseOtherLanguage(); }},
    {"ToastDismissed", false, false,
     [](PosScreenFocusTest &t) {
         scanIntoWindow(t.window.get(), QStringLiteral("6281000000097")); // three in stock: the fourth is refused
         scanIntoWindow(t.window.get(), QStringLiteral("6281000000097"));
         scanIntoWindow(t.window.get(), QStringLiteral("6281000000097"));
         scanIntoWindow(t.window.get(), QStringLiteral("6281000000097"));
         QWidget *toast = nullptr;
         ASSERT_TRUE(
             waitUntil([&] { return (toast = t.window->findChild<QWidget *>(QStringLiteral("appToast"))) != nullptr; },
                       kSlowMachineMs));
         // The fixture sets the toast's slide to 20 ms and its life to 200 ms, so after 50 ms it
         // has slid in but has not yet gone by itself.
         spinFor(50);
         clickWidget(toast);
         t.settle();
     }},
};

} // namespace

TEST_P(PosScreenFocusTest, TheNextScanLands)
{
    const auto &[way, language] = GetParam();
    open({1280, 720}, QString::fromLatin1(language));
    if (way.shiftOpen) {
        // The shift is opened through the controller and not the dialog, so no dialog has come and
        // gone before the way under test; an empty result means success.
        ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
        settle();
    }
    if (way.lineOnTicket) {
        scanIntoWindow(window.get(), QStringLiteral("6281000000035"));
        ASSERT_TRUE(waitUntil([&] { return !screen->currentCart()->isEmpty(); }, kSlowMachineMs));
    }
    way.go(*this);
    // Without this stop, a way that broke halfway would also report a lost scan, hiding the step
    // that really failed.
    if (HasFatalFailure())
        return;
    // Counted after the way has run, because the way may have changed the current ticket; the scan
    // must then add exactly one.
    const int before = croissants();
    scanIntoWindow(window.get(), kCroissant);
    EXPECT_TRUE(waitUntil([&] { return croissants() == before + 1; }, 2000)) << way.name;
    QWidget *focused = QApplication::focusWidget();
    // The fallback word keeps the comparison readable, and free of a null pointer, when no widget
    // has the focus.
    EXPECT_EQ(focused ? focused->objectName().toStdString() : "nothing", "productSearch") << way.name;
    keepForReview(window.get(),
                  QStringLiteral("scan-after-%1-%2").arg(QLatin1String(way.name), QLatin1String(language)));
}

// Fourteen ways in two languages make 28 tests.
INSTANTIATE_TEST_SUITE_P(Ways, PosScreenFocusTest,
                         ::testing::Combine(::testing::ValuesIn(kWays), ::testing::Values("ar", "en")),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ; joining way and language gives for example HubBack_ar and
                             // HubBack_en.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });
