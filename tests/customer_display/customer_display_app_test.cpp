/*
 * Runs the customer window inside the test process, from the cashier's cart to the widget on the
 * second display. The manager opens a window through the window service, the window's root widget
 * starts from a seed snapshot, and later snapshots reach it as "update" calls. These pass through
 * the event loop after short delays, so the tests poll for the result. Besides following the cart,
 * they cover the closing shortcut, the fade on a change of look and the parsing of seeds.
 */
#include "customer_display/customer_display_app.h"

#include "customer_display/customer_display_controller.h"
#include "customer_display/customer_display_window.h"
#include "customer_display/customer_display_window_manager.h"
#include "engine/display_service.h"
#include "engine/engine.h"
#include "plugins/secondary_windows/widget_window_service.h"
#include "startup/multi_window_args.h"
#include "state/cart_state.h"

#include "support/async.h"
#include "support/display_window_starter.h"
#include "support/pos_controller_fixture.h"

#include <QTest>
#include <QVariantAnimation>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using test::await;
using test::waitUntil;

// A is the primary and B sits directly to its right, from x = 1920, so there is a second display
// to open on.
class TwoDisplays : public DisplayService
{
public:
    QCoro::Task<QList<DisplayInfo>> displays() override
    {
        DisplayInfo a;
        a.id = QStringLiteral("A");
        a.size = QSize(1920, 1080);
        a.primary = true;
        DisplayInfo b;
        b.id = QStringLiteral("B");
        b.size = QSize(1280, 1024);
        b.visiblePosition = QPoint(1920, 0);
        const QList<DisplayInfo> list{a, b};
        co_return list;
    }
    QCoro::Task<DisplayInfo> primaryDisplay() override
    {
        // Relies on displays() listing the primary first.
        const QList<DisplayInfo> list = co_await displays();
        co_return list.first();
    }
};

// The cashier window's manager and a display window started through the real window entry.
class DisplayWindowTest : public ::testing::Test
{
protected:
    // The durations are cut to a few milliseconds so that pushes arrive quickly.
    DisplayWindowTest()
        : windows(test::displayWindowStarter()), manager(&windows, &screens, DisplayWindowDurations{10ms, 10ms, 1ms}),
          display(CustomerDisplaySettings{})
    {
        display.bind(&cart, std::nullopt);
    }
    // Lets work already posted run while the members it may use still exist.
    ~DisplayWindowTest() override { test::spinFor(20); }

    // Looks the widget up anew on each call, since a reopened window has another one. Gives null
    // when the manager has no window or the service no longer knows it.
    CustomerDisplayApp *app() const
    {
        QWidget *w = manager.windowId() ? windows.window(*manager.windowId()) : nullptr;
        return w ? w->findChild<CustomerDisplayApp *>() : nullptr;
    }

    // Members are destroyed in reverse order: the cart goes before the controller bound to it, and
    // the manager before the services it points to.
    WidgetWindowService windows;
    TwoDisplays screens;
    CustomerDisplayWindowManager manager;
    CustomerDisplayController display;
    CartState cart;
};

TEST_F(DisplayWindowTest, TheWindowStartsFromItsSeedAndFollowsTheCashier)
{
    cart.addManual(QStringLiteral("Tea"), 10);
    await(manager.open(&display, -1));
    ASSERT_NE(app(), nullptr);
    // The line was added before the window opened, so it must already be in the seed.
    EXPECT_EQ(app()->snapshot(), display.snapshot());

    cart.addManual(QStringLiteral("Cake"), 4);
    // The push is debounced and arrives later, so it is polled for.
    ASSERT_TRUE(waitUntil([&] { return app()->snapshot().lines.size() == 2; }));
    EXPECT_EQ(app()->snapshot(), display.snapshot());

    // Text that does not decode leaves the shown snapshot alone.
    const DisplaySnapshot before = app()->snapshot();
    await(windows.invokeMethod(*manager.windowId(), QStringLiteral("update"), QStringLiteral("not json")));
    await(windows.invokeMethod(*manager.windowId(), QStringLiteral("other"), before.encode()));
    test::spinFor(20);
    EXPECT_EQ(app()->snapshot(), before);
}

TEST_F(DisplayWindowTest, OnlyControlAltQClosesTheWindow)
{
    await(manager.open(&display, -1));
    CustomerDisplayApp *root = app();
    ASSERT_NE(root, nullptr);
    // Kept because the next open replaces the manager's id, and the two windows must be told
    // apart.
    const qint64 id = *manager.windowId();
    // Each combination misses one part of the shortcut: Alt, then Control, then the Q key.
    for (const auto &[key, mods] : {std::pair{Qt::Key_Q, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                    std::pair{Qt::Key_Q, Qt::KeyboardModifiers(Qt::AltModifier)},
                                    std::pair{Qt::Key_W, Qt::ControlModifier | Qt::AltModifier}}) {
        QTest::keyClick(root, key, mods);
        test::spinFor(10);
        EXPECT_NE(windows.window(id), nullptr);
    }
    QTest::keyClick(root, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return windows.window(id) == nullptr; }));

    // The manager learns it on its next open, which makes a new window with a fresh seed.
    cart.addManual(QStringLiteral("Tea"), 10);
    await(manager.open(&display, -1));
    ASSERT_NE(*manager.windowId(), id);
    ASSERT_NE(app(), nullptr);
    EXPECT_EQ(app()->snapshot().lines.size(), 1);
}

TEST_F(DisplayWindowTest, OnlyALookChangeFadesTheOldPictureOut)
{
    await(manager.open(&display, -1));
    CustomerDisplayApp *root = app();
    ASSERT_NE(root, nullptr);
    const qint64 id = *manager.windowId();
    // Searched by object name each time, so null means that no fade is running.
    const auto overlay = [&] { return root->findChild<QWidget *>(QStringLiteral("crossFade")); };
    // Waits until the widget shows the new snapshot, so that a check of the overlay comes after
    // the change and not before it.
    const auto send = [&](const DisplaySnapshot &next) {
        await(windows.invokeMethod(id, QStringLiteral("update"), next.encode()));
        ASSERT_TRUE(waitUntil([&] { return root->snapshot() == next; }));
    };

    // Carried through the whole test: each step alters one field of the last snapshot sent, so a
    // fade can be put down to that field alone.
    DisplaySnapshot next = root->snapshot();
    next.storeName = QStringLiteral("Other name");
    send(next);
    EXPECT_EQ(overlay(), nullptr);

    for (const auto &change :
         std::vector<std::function<void(DisplaySnapshot &)>>{[](DisplaySnapshot &s) { s.theme = DisplayTheme::dark; },
                                                             [](DisplaySnapshot &s) { s.accentColor = 0xFF0EA5E9; }}) {
        // Taken before the change, as the picture the overlay must show. The overlay's image is
        // converted to this one's format so that only the pixels are compared.
        const QImage before = root->grab().toImage();
        change(next);
        send(next);
        QWidget *fade = overlay();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->geometry(), root->rect());
        // It starts as the old look, fully opaque, over the new one.
        EXPECT_EQ(fade->grab().toImage().convertToFormat(before.format()), before);
        auto *animation = fade->findChild<QVariantAnimation *>();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->duration(), 200);
        // Driven to its end by hand rather than waited for.
        animation->setCurrentTime(animation->duration());
        // The overlay must be gone before the next change, or overlay() could find the old one.
        ASSERT_TRUE(waitUntil([&] { return overlay() == nullptr; }));
    }
}

TEST(DisplaySeed, MissingOrBadSeedsGiveTheDefaultSnapshot)
{
    DisplaySnapshot paid;
    paid.phase = DisplayPhase::paid;
    // A good seed that differs from the default proves that the seed is really read; otherwise the
    // cases below would pass for nothing.
    EXPECT_EQ(CustomerDisplayApp::seedFrom({{"seed", paid.encode()}}), paid);
    // In turn: no seed, empty text, text that is not JSON, a number in place of text, and JSON
    // whose lines are not a list.
    for (const QJsonObject &args : {QJsonObject{}, QJsonObject{{"seed", ""}}, QJsonObject{{"seed", "not json"}},
                                    QJsonObject{{"seed", 5}}, QJsonObject{{"seed", R"({"lines": 3})"}}})
        EXPECT_EQ(CustomerDisplayApp::seedFrom(args), DisplaySnapshot());
}

} // namespace
} // namespace tamrik
