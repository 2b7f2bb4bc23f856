// The display window on a desk of three monitors (S0 primary, S1 at 1.5×, S2), with the real display and
// window services and the window's own entry.
#include "customer_display/customer_display_app.h"
#include "customer_display/customer_display_controller.h"
#include "customer_display/customer_display_window.h"
#include "customer_display/customer_display_window_manager.h"
#include "engine/engine.h"
#include "plugins/display/screen_display_service.h"
#include "plugins/secondary_windows/widget_window_service.h"
#include "screens/display/customer_display_settings_screen.h"
#include "startup/multi_window_args.h"

#include "support/async.h"
#include "support/display_window_starter.h"
#include "support/wait.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using test::await;

// Returns null when no screen has that name, so a caller must check before using the result. The
// screen belongs to QGuiApplication.
QScreen *screenNamed(const char *name)
{
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->name() == QLatin1StringView(name))
            return s;
    }
    return nullptr;
}

class ThreeScreens : public ::testing::Test
{
protected:
    ThreeScreens()
        : windows(test::displayWindowStarter()), manager(&windows, &screens, DisplayWindowDurations{10ms, 10ms, 1ms}),
          display(CustomerDisplaySettings{})
    {
    }
    ~ThreeScreens() override
    {
        // The close must finish while the window service still exists, and the short spin lets
        // work queued by it run before the members are destroyed.
        await(manager.close());
        test::spinFor(20);
    }
    // Gives null while the manager has no window id, which is how a test sees that opening failed.
    QWidget *window() const { return manager.windowId() ? windows.window(*manager.windowId()) : nullptr; }

    // The manager is given the addresses of both services, so they are declared before it: members
    // are destroyed in reverse order, and the manager goes first.
    WidgetWindowService windows;
    ScreenDisplayService screens;
    CustomerDisplayWindowManager manager;
    CustomerDisplayController display;
};

TEST_F(ThreeScreens, TheDeskIsTheScreensFile)
{
    const QList<DisplayInfo> all = await(screens.displays());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].id, "S0");
    EXPECT_TRUE(all[0].primary);
    EXPECT_EQ(all[1].scaleFactor, 1.5);
    // Positions are in logical pixels: S1 starts at x = 1920, where the 1920-wide S0 ends,
    // whatever S1's own scale is.
    EXPECT_EQ(all[1].visiblePosition, QPoint(1920, 0));
    EXPECT_EQ(await(screens.primaryDisplay()).id, "S0");
}

TEST_F(ThreeScreens, TheWindowFillsTheChosenMonitorScaledOrNot)
{
    struct Case {
        int displayIndex;
        const char *screen;
    };
    // -1 and the primary's index both give the first other monitor.
    for (const Case c : {Case{1, "S1"}, Case{2, "S2"}, Case{-1, "S1"}, Case{0, "S1"}}) {
        await(manager.open(&display, c.displayIndex));
        ASSERT_NE(window(), nullptr) << c.displayIndex;
        QScreen *target = screenNamed(c.screen);
        ASSERT_NE(target, nullptr);
        // Both rectangles are in logical pixels, so S1's factor of 1.5 must not be applied a
        // second time.
        EXPECT_EQ(window()->geometry(), target->availableGeometry()) << c.displayIndex;
        EXPECT_EQ(window()->screen(), target) << c.displayIndex;
        // Closing after each case makes the next open create its window afresh instead of moving
        // one that is already there.
        await(manager.close());
        test::spinFor(10);
    }
}

TEST_F(ThreeScreens, TheSettingsPageListsEveryMonitorByItsLogicalSize)
{
    // The page's scope carries no window manager, so the process-wide one is given this fixture's
    // services before the page is built.
    CustomerDisplayWindowManager::instance().setServices(&windows, &screens);
    CustomerDisplaySettingsScreen page(PosScope{nullptr, nullptr, &display, nullptr, nullptr});
    auto *combo = page.findChild<QComboBox *>(QStringLiteral("displayMonitor"));
    // Three monitors plus the automatic choice make four entries. The list is filled
    // asynchronously, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return combo->count() == 4; }));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("تلقائي (الشاشة الثانية)"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("شاشة 1 — 1920×1080"));
    // Labels count from 1 while monitor indexes count from 0, so this entry is S1. Its size is
    // logical: at 1.5× it covers 2880×1620 device pixels.
    EXPECT_EQ(combo->itemText(2), QStringLiteral("شاشة 2 — 1920×1080"));
    EXPECT_EQ(combo->itemText(3), QStringLiteral("شاشة 3 — 1280×1024"));
    // The shared manager outlives the fixture, so its pointers must be cleared before the services
    // are destroyed.
    CustomerDisplayWindowManager::instance().setServices(nullptr, nullptr);
}

} // namespace
} // namespace tamrik
