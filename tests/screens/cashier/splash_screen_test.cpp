/*
 * Runs the splash screen on shortened real timers and checks its animation, its completion
 * callback and its Arabic labels. The callback must come once, no earlier than its delay, and not
 * at all when the splash was deleted or hidden first.
 */
#include "screens/cashier/splash_screen.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "support/ui_helpers.h"
#include "support/wait.h"

using namespace tamrik;
using tamrik::test::kSlowMachineMs;

namespace {
constexpr SplashDurations kFast{.animationMs = 120, .doneMs = 200};
}

TEST(SplashScreen, CallsOnDoneOnceAfterItsDelayWithTheMarkAtFullSize)
{
    int calls = 0;
    QElapsedTimer clock;
    qint64 calledAt = -1;
    SplashScreen splash(
        [&] {
            ++calls;
            calledAt = clock.elapsed();
        },
        kFast);
    splash.resize(600, 400);
    // Started right before the splash is shown, so the time stored by the callback is measured
    // from there.
    clock.start();
    splash.show();
    auto *mark = splash.findChild<BrandMark *>(QStringLiteral("splashMark"));
    auto *content = splash.findChild<QWidget *>(QStringLiteral("splashContent"));
    ASSERT_TRUE(mark && content);
    EXPECT_DOUBLE_EQ(mark->markScale(), 0.8);

    auto *fade = static_cast<QGraphicsOpacityEffect *>(content->graphicsEffect());
    QElapsedTimer deadline;
    deadline.start();
    // Polls until both the fade and the scaling are finished. The deadline only ends the loop; the
    // checks after it report an animation that never got there.
    while (deadline.elapsed() < kSlowMachineMs && (fade->opacity() < 1.0 || mark->markScale() != 1.0)) {
        QTest::qWait(2);
    }
    EXPECT_DOUBLE_EQ(mark->markScale(), 1.0);
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);

    ASSERT_TRUE(test::waitUntil([&] { return (calls) == (1); }, kSlowMachineMs)) << "calls == 1";
    EXPECT_GE(calledAt, kFast.doneMs);
    splash.hide();
    splash.show(); // showing again neither restarts nor repeats it
    // Waits 250 ms, longer than the 200 ms delay, so a timer restarted by the second show would
    // have fired.
    QTest::qWait(kFast.doneMs + 50);
    EXPECT_EQ(calls, 1);
}

TEST(SplashScreen, NeverCallsOnDoneOnceRemoved)
{
    int calls = 0;
    constexpr SplashDurations slow{.animationMs = 120, .doneMs = 400};
    auto *deleted = new SplashScreen([&] { ++calls; }, slow);
    deleted->show();
    auto *hidden = new SplashScreen([&] { ++calls; }, slow);
    hidden->show();
    delete deleted;
    hidden->hide();
    // Waits 500 ms against a delay of 400. One splash is deleted and the other still alive but
    // hidden, so both ways of removing it are covered.
    QTest::qWait(slow.doneMs + 100);
    EXPECT_EQ(calls, 0);
    delete hidden;
}

TEST(SplashScreen, NamesTheProductInTheProcessLanguage)
{
    SplashScreen splash([] {}, kFast);
    splash.show();
    EXPECT_EQ(splash.findChild<QLabel *>(QStringLiteral("splashName"))->text(), QStringLiteral("تمريك"));
    EXPECT_EQ(splash.findChild<QLabel *>(QStringLiteral("splashSubtitle"))->text(), QStringLiteral("نظام الكاشير"));
}
