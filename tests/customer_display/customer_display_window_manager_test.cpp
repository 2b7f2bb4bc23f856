/*
 * Tests the manager that opens the customer window on a second display, seeds it and keeps it up
 * to date. A cart change makes the controller publish, the manager debounces this and sends an
 * "update" call, and the fixture records the call in place of the window's own code. The window
 * service is the real one with a log of frames, while the list of displays is scripted and can be
 * slow or fail. The tests cover placement, bursts, overlapping opens, windows that vanish,
 * closing, and the lengths of the waits.
 */
#include "customer_display/customer_display_window_manager.h"

#include "core/detached_task.h"
#include "customer_display/customer_display_controller.h"
#include "engine/display_service.h"
#include "engine/engine.h"
#include "engine/waits.h"
#include "plugins/display/screen_display_service.h"
#include "plugins/secondary_windows/widget_window_service.h"
#include "state/cart_state.h"

#include "support/async.h"
#include "support/pos_controller_fixture.h"
#include "support/staggered_timing.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using test::await;
using test::waitUntil;

// The real secondary-window plugin; it also notes every frame it is given.
class RecordingWindows : public WidgetWindowService
{
public:
    using WidgetWindowService::WidgetWindowService;
    QList<QRect> frames;
    // Kept for each window, since the timing test opens many windows through one service.
    QHash<qint64, QList<std::chrono::steady_clock::time_point>> framedAt;
    int centred = 0;
    QCoro::Task<void> setFrame(qint64 windowId, QRect frame) override
    {
        // Logged before the real call, so the time is that of the manager's request and not of its
        // completion.
        frames.append(frame);
        framedAt[windowId].append(test::steadyNow());
        co_await WidgetWindowService::setFrame(windowId, frame);
    }
    QCoro::Task<void> center(qint64 windowId) override
    {
        ++centred;
        co_await WidgetWindowService::center(windowId);
    }
};

// Monitors the test lays out: the first is primary unless told otherwise.
class ScriptedDisplays : public DisplayService
{
public:
    QList<DisplayInfo> list;
    // Counts each call on entry, including those that then throw.
    int listings = 0;
    // The number of the first listing to fail; all later ones fail as well.
    int failFromListing = 0;            // 0: never
    std::chrono::milliseconds delay{0}; // a listing that takes a while, as a real platform's may
    QCoro::Task<QList<DisplayInfo>> displays() override
    {
        ++listings;
        if (delay.count() > 0)
            co_await sleepFor(delay);
        if (failFromListing > 0 && listings >= failFromListing)
            throw DisplayServiceError("gone");
        const QList<DisplayInfo> copy = list;
        co_return copy;
    }
    QCoro::Task<DisplayInfo> primaryDisplay() override
    {
        // The first entry stands in when none is marked primary, and an empty list gives a default
        // value.
        DisplayInfo primary = list.value(0);
        for (const DisplayInfo &d : list) {
            if (d.primary)
                primary = d;
        }
        co_return primary;
    }
};

// The visible area equals the full size and the scale is 1, so a window's expected frame is simply
// the rectangle given here.
DisplayInfo display(const char *id, QPoint at, QSize size, bool primary = false)
{
    DisplayInfo d;
    d.id = QString::fromLatin1(id);
    d.size = size;
    d.visiblePosition = at;
    d.visibleSize = size;
    d.scaleFactor = 1.0;
    d.primary = primary;
    return d;
}

// The three stand side by side: B starts at 1920 and C at 1920 + 1280 = 3200.
const DisplayInfo kPrimary = display("A", {0, 0}, {1920, 1080}, true);
const DisplayInfo kB = display("B", {1920, 0}, {1280, 1024});
const DisplayInfo kC = display("C", {3200, 0}, {1024, 768});

struct Call {
    qint64 window;
    QString method;
    QString argument;
    // Filled in when the record is made, which is when the call arrives; the timing test depends
    // on it.
    std::chrono::steady_clock::time_point at = test::steadyNow();
};

class WindowManagerTest : public ::testing::Test
{
protected:
    // The callback uses seeds and calls, which are constructed after windows. That works because
    // it runs only when a window is opened.
    WindowManagerTest()
        : windows([this](Engine *engine) {
              // The second entry argument is the window id and the third is the text that carries
              // the seed.
              const qint64 id = engine->entryArguments().value(1).toLongLong();
              seeds.append(engine->entryArguments().value(2));
              // Stands in for the display end: it records what arrives at its window.
              windows.setMethodHandler(id, [this, id](const QString &method, const QString &argument) {
                  calls.append({id, method, argument});
              });
              return 0;
          }),
          display(CustomerDisplaySettings{})
    {
        displays.list = {kPrimary, kB, kC};
        display.bind(&cart, std::nullopt);
    }
    ~WindowManagerTest() override
    {
        // The manager goes first, while the services and the controller it uses still exist.
        manager.reset();
        test::spinFor(20); // pushes already posted end before the services go
    }

    // The first duration is the debounce; the others are short waits during opening. A manager
    // from an earlier call is destroyed by the assignment.
    void makeManager(DisplayWindowDurations durations = {40ms, 10ms, 5ms})
    {
        manager = std::make_unique<CustomerDisplayWindowManager>(&windows, &displays, durations);
    }
    QList<Call> updates() const
    {
        QList<Call> out;
        for (const Call &c : calls) {
            if (c.method == QLatin1StringView("update"))
                out.append(c);
        }
        return out;
    }
    // Asks the service and not the manager, so it counts the windows that really exist.
    int openWindows() { return int(await(windows.windowIds()).size()); }

    RecordingWindows windows;
    ScriptedDisplays displays;
    CustomerDisplayController display;
    CartState cart;
    std::unique_ptr<CustomerDisplayWindowManager> manager;
    QStringList seeds;
    QList<Call> calls;
};

TEST_F(WindowManagerTest, OpensOnTheFirstOtherDisplayWithTheSeedThenPushesTheCurrentSnapshot)
{
    makeManager();
    cart.addManual(QStringLiteral("Tea"), 10);
    EXPECT_TRUE(await(manager->hasSecondScreen()));
    await(manager->open(&display, -1));

    ASSERT_TRUE(manager->isOpen());
    ASSERT_EQ(seeds.size(), 1);
    // The seed is nested: the argument is a JSON object whose "seed" field is text, and that text
    // is the encoded snapshot.
    const QJsonObject seedArg = QJsonDocument::fromJson(seeds[0].toUtf8()).object();
    EXPECT_EQ(DisplaySnapshot::decode(seedArg.value(QStringLiteral("seed")).toString()), display.snapshot());
    const qint64 id = *manager->windowId();
    EXPECT_EQ(windows.window(id)->windowTitle(), QStringLiteral("شاشة العميل — تمريك"));
    EXPECT_TRUE(windows.window(id)->isVisible());
    // The manager sets the same frame twice, with a wait in between.
    EXPECT_EQ(windows.frames, (QList<QRect>{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}));

    // The first push is sent even though nothing has changed since the seed.
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 1; }));
    EXPECT_EQ(updates()[0].window, id);
    EXPECT_EQ(DisplaySnapshot::decode(updates()[0].argument), display.snapshot());
}

TEST_F(WindowManagerTest, PicksTheTargetDisplay)
{
    struct Case {
        int index;
        QRect frame;
    };
    // With -1 nothing is chosen and the first display that is not primary is used. 2 names C. 5 is
    // past the end of the list and 0 is the primary, so both fall back to B.
    const QList<Case> cases{{-1, QRect(1920, 0, 1280, 1024)},
                            {2, QRect(3200, 0, 1024, 768)},
                            {5, QRect(1920, 0, 1280, 1024)},
                            {0, QRect(1920, 0, 1280, 1024)}};
    for (const Case &c : cases) {
        makeManager();
        // The service is shared by all cases, so the log must not keep frames from the one before.
        windows.frames.clear();
        await(manager->open(&display, c.index));
        ASSERT_FALSE(windows.frames.isEmpty()) << c.index;
        EXPECT_EQ(windows.frames.last(), c.frame) << c.index;
        await(manager->close());
    }

    // The display list failing after the second-screen test: the fallback frame, centred.
    makeManager();
    windows.frames.clear();
    // The next listing, number +1, is the second-screen test and must succeed for the window to
    // open at all. Number +2, which looks for the target, then throws.
    displays.failFromListing = displays.listings + 2;
    await(manager->open(&display, -1));
    // The fallback frame is set only once, unlike a frame on a known display.
    EXPECT_EQ(windows.frames, QList<QRect>{QRect(0, 0, 1024, 768)});
    EXPECT_EQ(windows.centred, 1);
}

TEST(WindowManagerFrame, VisibleRectangleTimesTheScale)
{
    DisplayInfo d = display("B", {1920, 0}, {1280, 1024});
    d.scaleFactor = 1.5;
    // Position and size are both scaled: 1920 × 1.5 = 2880, 1280 × 1.5 = 1920 and 1024 × 1.5 =
    // 1536.
    EXPECT_EQ(CustomerDisplayWindowManager::frameFor(d), QRect(2880, 0, 1920, 1536));
    // A scale of 0 counts as 1; otherwise the window would have no size.
    d.scaleFactor = 0;
    EXPECT_EQ(CustomerDisplayWindowManager::frameFor(d), QRect(1920, 0, 1280, 1024));
    // With the optional values absent, the scale is 1, the position the origin and the size that
    // of the whole display.
    d.scaleFactor.reset();
    d.visiblePosition.reset();
    d.visibleSize.reset();
    d.size = QSize(800, 600);
    EXPECT_EQ(CustomerDisplayWindowManager::frameFor(d), QRect(0, 0, 800, 600));
}

TEST_F(WindowManagerTest, ABurstOfPublishesSendsOnlyItsLast)
{
    makeManager({300ms, 1ms, 1ms}); // far above the 20 ms gaps, even on a loaded machine
    await(manager->open(&display, -1));
    // The first push must be over, so that the entry at index 1 can only come from the burst.
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 1; }));
    // Ten changes 20 ms apart take about 200 ms, so the whole burst fits within one debounce of
    // 300 ms.
    for (int i = 0; i < 10; ++i) {
        cart.addManual(QStringLiteral("Item %1").arg(i), 1 + i);
        QTest::qWait(20);
    }
    ASSERT_TRUE(waitUntil([&] { return updates().size() >= 2; }));
    // Longer than the debounce, so a further push would have shown up by now.
    test::spinFor(400);
    ASSERT_EQ(updates().size(), 2);
    const DisplaySnapshot last = DisplaySnapshot::decode(updates()[1].argument);
    EXPECT_EQ(last.lines.size(), 10);
    EXPECT_EQ(last, display.snapshot());
}

TEST_F(WindowManagerTest, OpenWhileOpenFeedsTheWindowAtOnce)
{
    // With a debounce of 10 s, a quick second update cannot have come from the debounced path.
    makeManager({10s, 1ms, 1ms});
    await(manager->open(&display, -1));
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 1; }));
    cart.addManual(QStringLiteral("Tea"), 10); // waits on the (long) debounce
    await(manager->open(&display, -1));
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 2; }));
    EXPECT_EQ(DisplaySnapshot::decode(updates()[1].argument), display.snapshot());
    EXPECT_EQ(openWindows(), 1);
    // A single seed means that the window's entry ran only once, so the second open reused the
    // window.
    EXPECT_EQ(seeds.size(), 1);
}

TEST_F(WindowManagerTest, ASecondOpenWhileTheFirstMakesTheWindowWaitsAndOnlyFeedsIt)
{
    makeManager({10s, 40ms, 20ms});
    displays.delay = 30ms; // both opens are under way before the first has made its window
    bool firstDone = false;
    bool secondDone = false;
    // Not awaited, so the second open can start while this one is still held up in the slow
    // listing.
    startDetached([&]() -> QCoro::Task<void> {
        co_await manager->open(&display, -1);
        firstDone = true;
    });
    cart.addManual(QStringLiteral("Tea"), 10); // the settings page asks while the window is being placed
    startDetached([&]() -> QCoro::Task<void> {
        co_await manager->open(&display, -1);
        secondDone = true;
    });
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
    EXPECT_EQ(openWindows(), 1);
    EXPECT_EQ(seeds.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 2; })); // the first push, then the second open's
    // The line was added after the first open had begun, so the second open must send the state as
    // it is now and not the one from the start.
    EXPECT_EQ(DisplaySnapshot::decode(updates()[1].argument).lines.size(), 1);
}

TEST_F(WindowManagerTest, AWindowThatWentIsForgotten)
{
    makeManager();
    await(manager->open(&display, -1));
    const qint64 first = *manager->windowId();
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 1; }));

    // The customer closed it; the next open makes a new one with a fresh seed.
    windows.window(first)->close();
    cart.addManual(QStringLiteral("Tea"), 10);
    await(manager->open(&display, -1));
    ASSERT_TRUE(manager->isOpen());
    // The id tells the new window from the old one, which the manager found to be gone.
    EXPECT_NE(*manager->windowId(), first);
    ASSERT_EQ(seeds.size(), 2);
    EXPECT_EQ(DisplaySnapshot::decode(
                  QJsonDocument::fromJson(seeds[1].toUtf8()).object().value(QStringLiteral("seed")).toString())
                  .lines.size(),
              1);

    // Closed again: the next push fails with a platform error and the manager is closed.
    windows.window(*manager->windowId())->close();
    // Gives the close time to take effect before the next publish.
    test::spinFor(5);
    cart.addManual(QStringLiteral("Cake"), 5);
    // Nothing tells the manager about the closing; it finds out when the debounced push fails.
    ASSERT_TRUE(waitUntil([&] { return !manager->isOpen(); }));
    // It also takes its callback off the controller, so later changes are no longer sent anywhere.
    EXPECT_FALSE(display.hasOnSnapshot());
}

TEST_F(WindowManagerTest, CloseDetaches)
{
    makeManager();
    await(manager->open(&display, -1));
    ASSERT_TRUE(waitUntil([&] { return updates().size() == 1; }));
    await(manager->close());
    EXPECT_FALSE(manager->isOpen());
    EXPECT_FALSE(display.hasOnSnapshot());
    // The window may disappear only after close has finished, so this is polled for.
    EXPECT_TRUE(waitUntil([&] { return openWindows() == 0; }));
    cart.addManual(QStringLiteral("Tea"), 10);
    // Twice the 40 ms debounce, enough for a stray push to appear.
    test::spinFor(80);
    EXPECT_EQ(updates().size(), 1);
}

TEST_F(WindowManagerTest, NoneOfItsWaitsEndsEarly)
{
    // One manager, cart and controller per run, so each window's frames, first push and debounced push
    // are its own.
    std::vector<std::unique_ptr<CartState>> carts;
    std::vector<std::unique_ptr<CustomerDisplayController>> controllers;
    std::vector<std::unique_ptr<CustomerDisplayWindowManager>> managers;
    // All three waits get the same length, so one bound serves for each measurement.
    const DisplayWindowDurations probe{test::kProbeDuration, test::kProbeDuration, test::kProbeDuration};
    for (int run = 0; run < test::kStaggeredRuns; ++run) {
        carts.push_back(std::make_unique<CartState>());
        controllers.push_back(std::make_unique<CustomerDisplayController>(CustomerDisplaySettings{}));
        controllers.back()->bind(carts.back().get(), std::nullopt);
        managers.push_back(std::make_unique<CustomerDisplayWindowManager>(&windows, &displays, probe));
    }
    test::startStaggered([&](int run) {
        startDetached(
            [m = managers[run].get(), c = controllers[run].get()]() -> QCoro::Task<void> { co_await m->open(c, -1); });
    });
    const auto updatesOf = [&](qint64 window) {
        QList<Call> out;
        for (const Call &c : updates()) {
            if (c.window == window)
                out.append(c);
        }
        return out;
    };
    // True once every manager has a window and that window has had at least the given number of
    // updates.
    const auto pushed = [&](qsizetype each) {
        for (const auto &m : managers) {
            if (!m->windowId() || updatesOf(*m->windowId()).size() < each)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(test::spinUntil([&] { return pushed(1); }, 10s));
    std::vector<std::chrono::steady_clock::duration> settles;
    std::vector<std::chrono::steady_clock::duration> firstPushes;
    for (const auto &m : managers) {
        const QList<std::chrono::steady_clock::time_point> framed = windows.framedAt.value(*m->windowId());
        ASSERT_EQ(framed.size(), 2);
        // The wait between the two frames; the line below takes the wait from the second frame to
        // the first update.
        settles.push_back(framed[1] - framed[0]);
        firstPushes.push_back(updatesOf(*m->windowId()).first().at - framed[1]);
    }
    EXPECT_GE(test::shortestMs(settles), test::kProbeDuration.count() - 1.0) << "between the two frames";
    EXPECT_GE(test::shortestMs(firstPushes), test::kProbeDuration.count() - 1.0) << "before the first push";

    std::vector<std::chrono::steady_clock::time_point> published(managers.size());
    test::startStaggered([&](int run) {
        // Noted before the cart changes, so the span can only be measured too long and never too
        // short.
        published[run] = test::steadyNow();
        carts[run]->addManual(QStringLiteral("Tea"), 10);
    });
    ASSERT_TRUE(test::spinUntil([&] { return pushed(2); }, 10s));
    std::vector<std::chrono::steady_clock::duration> debounces;
    // Index 0 is the push made after opening, so index 1 is the debounced one.
    for (std::size_t run = 0; run < managers.size(); ++run)
        debounces.push_back(updatesOf(*managers[run]->windowId()).at(1).at - published[run]);
    EXPECT_GE(test::shortestMs(debounces), test::kProbeDuration.count() - 1.0) << "the debounce";
    // The managers go while the controllers, the carts and the window service they use still
    // exist.
    managers.clear();
}

TEST_F(WindowManagerTest, WithOneDisplayNothingOpens)
{
    ScreenDisplayService screens; // the offscreen platform has one screen
    manager = std::make_unique<CustomerDisplayWindowManager>(&windows, &screens);
    EXPECT_FALSE(await(manager->hasSecondScreen()));
    await(manager->open(&display, -1));
    EXPECT_FALSE(manager->isOpen());
    EXPECT_EQ(openWindows(), 0);
    // Leaves time for a push that should not come.
    test::spinFor(50);
    EXPECT_TRUE(calls.isEmpty());

    // From here every listing throws; the manager must report no second screen instead of passing
    // the error on.
    displays.failFromListing = 1;
    // This also destroys the manager that points to screens, a local that ends with this test,
    // before the fixture is torn down.
    manager = std::make_unique<CustomerDisplayWindowManager>(&windows, &displays);
    EXPECT_FALSE(await(manager->hasSecondScreen()));
    EXPECT_FALSE(await(CustomerDisplayWindowManager::instance().hasSecondScreen())); // no services given
}

} // namespace
} // namespace tamrik
