/*
 * Checks that starting the selling screen opens the customer display window only when the display
 * settings enable it. The process-wide window manager gets a window service that counts its starts
 * and a display service that reports two fixed monitors. The screen is then built twice over one
 * controller, first with the display disabled, then enabled.
 */
#include "screens/cashier/pos_screen_fixture.h"

#include "customer_display/customer_display_window_manager.h"
#include "engine/display_service.h"
#include "engine/engine.h"
#include "plugins/secondary_windows/widget_window_service.h"

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Two monitors, the first one primary.
class TwoDisplays : public DisplayService
{
public:
    QCoro::Task<QList<DisplayInfo>> displays() override
    {
        const QList<DisplayInfo> copy = list();
        co_return copy;
    }
    QCoro::Task<DisplayInfo> primaryDisplay() override
    {
        const DisplayInfo first = list().first();
        co_return first;
    }
    static QList<DisplayInfo> list()
    {
        DisplayInfo a;
        a.id = QStringLiteral("A");
        a.size = {1920, 1080};
        a.primary = true;
        DisplayInfo b;
        b.id = QStringLiteral("B");
        b.size = {1280, 1024};
        // B starts at x = 1920, where A's 1920 pixels end, so the two monitors stand side by side
        // without overlapping.
        b.visiblePosition = QPoint(1920, 0);
        b.visibleSize = b.size;
        return {a, b};
    }
};

class PosScreenDisplay : public PosScreenTest
{
protected:
    int started = 0;
    WidgetWindowService windows{[this](Engine *) {
        ++started;
        return 0;
    }};
    TwoDisplays displays;

    void TearDown() override
    {
        // The manager outlives this fixture while the two services are its members, so it closes
        // its window first and then lets go of both pointers, before they are destroyed.
        CustomerDisplayWindowManager &manager = CustomerDisplayWindowManager::instance();
        await(manager.close());
        manager.setServices(nullptr, nullptr);
        PosScreenTest::TearDown();
    }
};

} // namespace

TEST_F(PosScreenDisplay, TheDisplayOpensAtStartOnlyWhenItsSettingsAskForIt)
{
    CustomerDisplayWindowManager::instance().setServices(&windows, &displays);
    open();
    spinFor(100);
    EXPECT_FALSE(CustomerDisplayWindowManager::instance().isOpen()) << "not enabled";
    window.reset();

    CustomerDisplaySettings settings = display.settings();
    settings.enabled = true;
    display.updateSettings(settings);
    // The first open has already loaded the catalog into the controller, which survives the
    // window, so the load is skipped here.
    open({1280, 720}, QStringLiteral("ar"), false);
    ASSERT_TRUE(waitUntil([] { return CustomerDisplayWindowManager::instance().isOpen(); }, kSlowMachineMs));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(display.cart(), screen->currentCart());
    // The opening ends with its first push; the process's manager keeps its own durations.
    ASSERT_TRUE(waitUntil([&] { return display.hasOnSnapshot(); }, kSlowMachineMs));
    spinFor(int(DisplayWindowDurations{}.firstPush.count()) + 100);
}
